#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/RenderDevice.h"

namespace plat {

class Window;

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    gfx::PixelFormat format = gfx::PixelFormat::Unknown;
    uint32_t refreshRate = 0;  // Hz; 0 when the system does not say
    bool operator==(const DisplayMode&) const = default;
};

// One graphics adapter as the game's device enumeration sees it.
struct DisplayAdapter {
    std::string description;
    DisplayMode desktop;
    std::vector<DisplayMode> modes;
    gfx::DeviceCaps caps;
    bool hardwareTransformAndLighting = true;
    bool pureDevice = true;
    // Formats the adapter can show full screen as display and back buffer.
    std::vector<gfx::PixelFormat> fullscreenFormats;
    // Depth-stencil formats it can pair with any of its back-buffer formats.
    std::vector<gfx::PixelFormat> depthStencilFormats;
};

/*
================================================================================
DisplaySystem

Where the adapters, their display modes and the render device come from: SDL
and the GL device in the game, a scripted list in tests.

The SDL list (createSdlDisplaySystem) has one adapter per display. Its modes
are the ones SDL reports, plus 1024 x 768 at 32 and at 16 bits: full screen
is the desktop's own mode (desktop full screen), so the game's fixed
1024 x 768 back buffer is shown scaled with its shape kept, whatever the
display lists and however small the desktop is. SDL's offscreen driver gets
the same.
================================================================================
*/
class DisplaySystem {
public:
    virtual ~DisplaySystem();
    virtual std::vector<DisplayAdapter> adapters() = 0;
    // The adapter's desktop mode now; false when it cannot be read.
    virtual bool desktopMode(uint32_t adapter, DisplayMode& out) = 0;
    // Null (logged) when no device can be made for the window.
    virtual std::unique_ptr<gfx::RenderDevice> createDevice(Window& window,
                                                            const gfx::PresentParams& params) = 0;
};

std::unique_ptr<DisplaySystem> createSdlDisplaySystem();

// `modes` with 1024 x 768 at X8R8G8B8 and R5G6B5 (at the desktop's refresh
// rate) added where they are missing, whatever the desktop's size.
std::vector<DisplayMode> withStandardModes(std::vector<DisplayMode> modes,
                                           const DisplayMode& desktop);

}  // namespace plat
