#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/RecordingDevice.h"
#include "platform/window/DisplaySystem.h"

// A display system with a scripted adapter list whose devices are recording
// devices (or none, to see a failed device creation). `lastDevice` points at
// the newest device made (owned by the caller of createDevice).
class FakeDisplaySystem : public plat::DisplaySystem {
public:
    // One adapter with 1024 x 768 at 75 Hz in 32 and 16 bits, on a
    // 1280 x 1024 32-bit desktop, that renders in a window.
    static plat::DisplayAdapter standardAdapter();

    explicit FakeDisplaySystem(std::vector<plat::DisplayAdapter> adapters = {standardAdapter()})
        : list(std::move(adapters)) {}

    std::vector<plat::DisplayAdapter> adapters() override { return list; }
    bool desktopMode(uint32_t adapter, plat::DisplayMode& out) override;
    std::unique_ptr<gfx::RenderDevice> createDevice(plat::Window& window,
                                                    const gfx::PresentParams& params) override;

    std::vector<plat::DisplayAdapter> list;
    bool failDeviceCreation = false;
    int devicesCreated = 0;
    gfx::PresentParams lastParams;
    gfx::RecordingDevice* lastDevice = nullptr;
};
