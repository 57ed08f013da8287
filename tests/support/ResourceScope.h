#pragma once

#include <memory>

#include "engine/ResourceManager.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/support/TempHome.h"

// Builds gResourceManager for one test over the generated data directory
// beside the test programs, with the English texts open and a recording
// device, and tears it down afterwards.
class ResourceScope {
public:
    explicit ResourceScope(gfx::RenderDevice* device = nullptr);
    ~ResourceScope();
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

    ResourceManager& manager() { return *gResourceManager; }
    // The device the manager was given: the caller's, or a recording one.
    gfx::RenderDevice& device() { return *activeDevice; }
    gfx::RecordingDevice& recording() { return *recordingDevice; }

    const TempHome& home() const { return tempHome; }

private:
    TempHome tempHome;
    std::unique_ptr<gfx::RecordingDevice> recordingDevice;
    gfx::RenderDevice* activeDevice = nullptr;
};
