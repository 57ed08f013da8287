#pragma once

#include <memory>
#include <thread>
#include <unordered_map>

#include "platform/gfx/RenderDevice.h"

namespace gfx {

struct GlFunctions;
class GlProgramCache;

/*
================================================================================
GlRenderDevice

The RenderDevice over OpenGL (Mesa, compatibility context) made through SDL2.
Drawing goes into an off-screen back buffer (colour, and depth-stencil when
asked for) of the presented size; present() copies it to the window, scaled to
the largest rectangle of its shape the window's drawable holds, centred
(gfx::fitPicture), with the rest of the drawable black. Under
SDL_VIDEODRIVER=offscreen the context comes from EGL and Mesa's software
rasteriser, with no display.

The thread that calls create() is the drawing thread: every draw, clear,
present, reset and back-buffer read must come from it.

How Direct3D 8's conventions map onto GL:
  - row-vector matrices as given; depth 0..1 (clip control);
  - culling is by winding as seen on screen;
  - stencil Incr/Decr wrap around;
  - pre-transformed vertices keep Direct3D's pixel centres (a vertex at
    x lands at GL window x + 0.5), so quads written for it cover the same
    pixels;
  - filters None and Point sample the nearest texel, Linear and
    Anisotropic filter linearly (Direct3D's default maximum anisotropy of one:
    no extra samples along a slant); the mip filter picks (Point) or
    blends (Linear) the texture's levels, except under a minification
    filter of None, which samples the top level unfiltered; Modulate4x
    scales by four and saturates;
  - a stage without a texture samples opaque white;
  - point sprites are sized as viewport height × size × √(1 / (A + B·d + C·d²)).

  gfx::GlDeviceSettings s;        // window: an SDL_Window* made with SDL_WINDOW_OPENGL,
  s.window = sdlWindow;           // or null for a hidden window of the device's own
  s.width = 1024; s.height = 768; s.depthStencil = true;
  auto device = gfx::GlRenderDevice::create(s);
  if (!device) fail();            // logged
================================================================================
*/
struct GlDeviceSettings {
    void* window = nullptr;  // SDL_Window*, not owned; null: the device makes a hidden one
    uint32_t width = 1024;
    uint32_t height = 768;
    bool depthStencil = true;
    bool windowed = true;
};

class GlRenderDevice : public RenderDevice {
public:
    // Null (with a log line saying why) when no GL context of version 3.3 or
    // later with clip control can be made.
    static std::unique_ptr<GlRenderDevice> create(const GlDeviceSettings& settings);
    ~GlRenderDevice() override;

    // The GL renderer's name ("llvmpipe (LLVM ...)").
    const char* rendererName() const;
    // Waits until everything drawn so far is on the back buffer (benchmarks).
    void finish();

    // On (the default), where no pixel can come out differently:
    //   - blending and the alpha test stay off for draws whose every fragment
    //     provably has alpha 1;
    //   - a draw whose stencil test fails on the value the last clear of the
    //     whole stencil left is scissored to the pixels that draws changing
    //     the stencil have reached since (their vertices' screen rectangle);
    //   - vertices from the caller's memory go one after another into one
    //     streaming buffer.
    // Off draws every state as given and gives each draw from the caller's
    // memory fresh storage: the reference the pixel tests compare with.
    void setDrawShortcuts(bool on);

    // For tests: while `frame` is set, every present() also reads the whole
    // drawable as it drew it (bars included) into `frame`, before the swap
    // leaves the window's buffer undefined. Null stops it.
    void copyPresentedFramesInto(Image* frame);

    // GL calls made so far by the devices of this process (benchmarks).
    static uint64_t glCallCount();
    // Draws submitted so far to the devices of this process (benchmarks).
    static uint64_t drawCount();

protected:
    bool backendClear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    bool backendDraw(const DrawCall& call) override;
    bool backendPresent() override;
    bool backendReset(const PresentParams& params) override;
    bool backendReadBackBuffer(Image& out) override;
    void backendForget(const GpuResource* resource) override;
    bool onDrawingThread() const override;

private:
    struct Impl;
    GlRenderDevice(const PresentParams& params, const DeviceCaps& caps, std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl;
};

}  // namespace gfx
