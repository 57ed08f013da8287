#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/gfx/GlRenderDevice.h"

// The GL device of the test program, reset to a back buffer of the given
// size with every state at its default. Without a display the SDL offscreen
// driver (EGL, Mesa's software rasteriser) is used; when no context can be
// made this returns null and the calling test fails: a GL test never passes
// without drawing.
//
// One device serves the whole test program (a context per test is slow).
inline gfx::GlRenderDevice* glTestDevice(uint32_t width = 64, uint32_t height = 64) {
    static gfx::GlRenderDevice* device = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gfx::GlDeviceSettings settings;
        settings.width = 64;
        settings.height = 64;
        settings.depthStencil = true;
        return gfx::GlRenderDevice::create(settings).release();
    }();
    if (device == nullptr) {
        return nullptr;
    }
    gfx::PresentParams params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.autoDepthStencil = true;
    params.depthStencilFormat = gfx::PixelFormat::D24S8;
    device->setDisplayLost(false);
    if (!device->reset(params)) {
        return nullptr;
    }
    return device;
}

#define ASSERT_GL_DEVICE(device)                                                           \
    ASSERT_NE(device, nullptr) << "no GL context: the offscreen driver with EGL and Mesa " \
                                  "is needed (packages libegl-mesa0, libgl1-mesa-dri)"
