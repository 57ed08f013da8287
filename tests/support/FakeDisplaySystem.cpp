/*
 * Builds the scripted standard adapter and answers desktop-mode and device requests from the
 * adapter list, recording the parameters of each device request.
 */
#include "tests/support/FakeDisplaySystem.h"

plat::DisplayAdapter FakeDisplaySystem::standardAdapter() {
    using gfx::PixelFormat;
    plat::DisplayAdapter a;
    a.description = "fake adapter";
    a.desktop = plat::DisplayMode{1280, 1024, PixelFormat::X8R8G8B8, 60};
    a.modes = {{1280, 1024, PixelFormat::X8R8G8B8, 60},
               {1024, 768, PixelFormat::X8R8G8B8, 75},
               {1024, 768, PixelFormat::R5G6B5, 75}};
    a.fullscreenFormats = {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5};
    a.depthStencilFormats = {PixelFormat::D16, PixelFormat::D24S8};
    return a;
}

bool FakeDisplaySystem::desktopMode(uint32_t adapter, plat::DisplayMode& out) {
    // An index past the end of the list fails and leaves out untouched.
    if (adapter >= list.size()) {
        return false;
    }
    out = list[adapter].desktop;
    return true;
}

std::unique_ptr<gfx::RenderDevice> FakeDisplaySystem::createDevice(
    plat::Window& window, const gfx::PresentParams& params) {
    (void)window;
    // The parameters are recorded before the failure switch, so a failed creation still shows what
    // was asked for; only successful creations are counted and become lastDevice.
    lastParams = params;
    if (failDeviceCreation) {
        return nullptr;
    }
    ++devicesCreated;
    auto device = std::make_unique<gfx::RecordingDevice>(
        params.backBufferWidth, params.backBufferHeight, params.autoDepthStencil);
    lastDevice = device.get();
    return device;
}
