/*
 * Builds the SDL-backed DisplaySystem. adapters() starts SDL video on demand and turns each
 * display into a DisplayAdapter: SDL's mode list is mapped through modeOf and formatOf, modes it
 * cannot express are dropped, and the list is topped up by withStandardModes. The full-screen and
 * depth-stencil format lists are fixed, not queried. createDevice hands the window handle and a
 * few present parameters to the GL render device.
 */
#include "platform/window/DisplaySystem.h"

#include <SDL.h>

#include <algorithm>

#include "platform/PlatformLog.h"
#include "platform/gfx/GlRenderDevice.h"
#include "platform/window/Window.h"

namespace plat {

DisplaySystem::~DisplaySystem() = default;

// A mode counts as listed when its width, height and format match, whatever its refresh rate. The
// additions are appended after the existing modes, X8R8G8B8 first.
std::vector<DisplayMode> withStandardModes(std::vector<DisplayMode> modes,
                                           const DisplayMode& desktop) {
    constexpr uint32_t kWidth = 1024, kHeight = 768;
    for (gfx::PixelFormat format : {gfx::PixelFormat::X8R8G8B8, gfx::PixelFormat::R5G6B5}) {
        const bool listed = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& m) {
            return m.width == kWidth && m.height == kHeight && m.format == format;
        });
        if (!listed) {
            modes.push_back(DisplayMode{kWidth, kHeight, format, desktop.refreshRate});
        }
    }
    return modes;
}

namespace {

// The listed 32- and 24-bit layouts other than ARGB8888 become X8R8G8B8, including those with an
// alpha channel. Anything not listed becomes Unknown, which adapters() then drops.
gfx::PixelFormat formatOf(uint32_t sdlFormat) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_ARGB8888:
            return gfx::PixelFormat::A8R8G8B8;
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_BGRX8888:
        case SDL_PIXELFORMAT_RGBA8888:
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_BGRA8888:
        case SDL_PIXELFORMAT_RGB24:
        case SDL_PIXELFORMAT_BGR24:
            return gfx::PixelFormat::X8R8G8B8;
        case SDL_PIXELFORMAT_RGB565:
        case SDL_PIXELFORMAT_BGR565:
            return gfx::PixelFormat::R5G6B5;
        case SDL_PIXELFORMAT_RGB555:
        case SDL_PIXELFORMAT_BGR555:
            return gfx::PixelFormat::X1R5G5B5;
        case SDL_PIXELFORMAT_ARGB1555:
            return gfx::PixelFormat::A1R5G5B5;
        default:
            return gfx::PixelFormat::Unknown;
    }
}

// SDL reports sizes and refresh rate as ints; negatives are clamped to 0, and a refresh rate of 0
// means unknown.
DisplayMode modeOf(const SDL_DisplayMode& m) {
    return DisplayMode{static_cast<uint32_t>(std::max(m.w, 0)),
                       static_cast<uint32_t>(std::max(m.h, 0)), formatOf(m.format),
                       static_cast<uint32_t>(std::max(m.refresh_rate, 0))};
}

class SdlDisplaySystem : public DisplaySystem {
public:
    std::vector<DisplayAdapter> adapters() override {
        std::vector<DisplayAdapter> list;
        // Video is initialized only when it is not already running. If that fails, the list comes
        // back empty instead of partial.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            plat::logLine("DisplaySystem::adapters--> SDL video failed: %s", SDL_GetError());
            return list;
        }
        const int displays = SDL_GetNumVideoDisplays();
        for (int d = 0; d < displays; ++d) {
            DisplayAdapter adapter;
            const char* name = SDL_GetDisplayName(d);
            adapter.description =
                std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") +
                " display " + (name ? name : std::to_string(d));
            // A display whose desktop mode cannot be read is left out of the list entirely.
            if (!desktopMode(static_cast<uint32_t>(d), adapter.desktop)) {
                continue;
            }
            const int count = SDL_GetNumDisplayModes(d);
            for (int i = 0; i < count; ++i) {
                SDL_DisplayMode m;
                if (SDL_GetDisplayMode(d, i, &m) == 0) {
                    const DisplayMode mode = modeOf(m);
                    // Modes with no size or an unmapped format are dropped.
                    if (mode.width > 0 && mode.height > 0 &&
                        mode.format != gfx::PixelFormat::Unknown) {
                        adapter.modes.push_back(mode);
                    }
                }
            }
            adapter.modes = withStandardModes(std::move(adapter.modes), adapter.desktop);
            // The GL device draws into a 32-bit back buffer of its own and
            // shows it on the desktop, so every listed format serves.
            adapter.fullscreenFormats = {gfx::PixelFormat::A8R8G8B8, gfx::PixelFormat::X8R8G8B8,
                                         gfx::PixelFormat::R5G6B5, gfx::PixelFormat::X1R5G5B5,
                                         gfx::PixelFormat::A1R5G5B5};
            adapter.depthStencilFormats = {gfx::PixelFormat::D16, gfx::PixelFormat::D24X8,
                                           gfx::PixelFormat::D24S8};
            list.push_back(std::move(adapter));
        }
        return list;
    }

    bool desktopMode(uint32_t adapter, DisplayMode& out) override {
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &m) != 0) {
            return false;
        }
        out = modeOf(m);
        // An unmapped desktop format is reported as X8R8G8B8, so callers always get a format they
        // can match against.
        if (out.format == gfx::PixelFormat::Unknown) {
            out.format = gfx::PixelFormat::X8R8G8B8;
        }
        return true;
    }

    std::unique_ptr<gfx::RenderDevice> createDevice(Window& window,
                                                    const gfx::PresentParams& params) override {
        // Only the window handle, back-buffer size, depth-stencil flag and windowed flag are
        // passed on; other present parameters are not used here.
        gfx::GlDeviceSettings settings;
        settings.window = window.nativeHandle();
        settings.width = params.backBufferWidth;
        settings.height = params.backBufferHeight;
        settings.depthStencil = params.autoDepthStencil;
        settings.windowed = params.windowed;
        return gfx::GlRenderDevice::create(settings);
    }
};

}  // namespace

std::unique_ptr<DisplaySystem> createSdlDisplaySystem() {
    return std::make_unique<SdlDisplaySystem>();
}

}  // namespace plat
