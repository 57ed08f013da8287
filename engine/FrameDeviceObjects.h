#pragma once

#include <array>
#include <cstdint>

namespace gfx {
class RenderDevice;
}

// Pixel rectangle, inclusive as the interface's rectangles are.
struct FrameRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const FrameRect&) const = default;
};

// Where the loading bar and the seven loading pictures go on a back buffer,
// with each picture's starting alpha.
struct LoadingLayout {
    static constexpr int kFrameCount = 7;
    FrameRect bar;
    std::array<FrameRect, kFrameCount> frames{};
    std::array<uint8_t, kFrameCount> alpha{};
};

LoadingLayout computeLoadingLayout(uint32_t backBufferWidth, uint32_t backBufferHeight);

/*
================================================================================
FrameDeviceObjects

The framework's own device objects: the four interface fonts, the arrow and
I-beam cursor pictures and the seven loading pictures. The application frame
runs their device cycle at fixed points (device created, device reset,
device released); the objects themselves belong to the application, which
hands the frame an implementation.
================================================================================
*/
class FrameDeviceObjects {
public:
    virtual ~FrameDeviceObjects() = default;
    // A new device: fonts and pictures get it, the loading pictures their
    // layout, the cursor pictures the cursor position (client pixels).
    virtual void createDeviceObjects(gfx::RenderDevice& device, const LoadingLayout& layout,
                                     int cursorX, int cursorY) = 0;
    // The device was reset: everything is rebuilt in place (the loading
    // pictures keep their layout).
    virtual void resetDeviceObjects(gfx::RenderDevice& device) = 0;
    // The device is going away: the loading and cursor pictures release theirs.
    virtual void releaseDeviceObjects() = 0;
};
