#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/gfx/GlRenderDevice.h"
#include "platform/gfx/PictureRect.h"
#include "platform/window/Window.h"

using namespace gfx;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;
constexpr uint32_t kBlack = 0xFF000000u;

// Clears the viewport's rectangle of the back buffer to `colour`.
void fill(RenderDevice& device, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour) {
    ASSERT_TRUE(device.setViewport(Viewport{x, y, w, h, 0.0f, 1.0f}));
    ASSERT_TRUE(device.clear(clear::kTarget, colour, 1.0f, 0));
}

struct Counts {
    int wrong = 0;
    int firstX = -1, firstY = -1;
    uint32_t firstColour = 0;
};

// Every pixel of the frame against what it should show: black outside
// `shown`, the picture's top half blue and its bottom half green inside
// (the two rows where linear filtering blends the halves are left out).
Counts compare(const Image& frame, const PictureRect& shown) {
    Counts c;
    const int seam = shown.y + shown.height / 2;
    for (int y = 0; y < static_cast<int>(frame.height); ++y) {
        for (int x = 0; x < static_cast<int>(frame.width); ++x) {
            const bool inside = x >= shown.x && x < shown.x + shown.width && y >= shown.y &&
                                y < shown.y + shown.height;
            if (inside && (y == seam || y == seam - 1)) {
                continue;
            }
            const uint32_t expected = !inside ? kBlack : y < seam ? kBlue : kGreen;
            const uint32_t got = frame.at(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (got != expected && c.wrong++ == 0) {
                c.firstX = x;
                c.firstY = y;
                c.firstColour = got;
            }
        }
    }
    return c;
}

}  // namespace

// A window's drawable of each shape, as full screen gives on the desktops of
// players: the 1024 x 768 picture shows in the rectangle fitPicture gives,
// its top at the top, and every other pixel is black in each frame, even
// where an earlier frame of the window's whole size drew red.
TEST(PresentPixels, ThePictureKeepsItsShapeBetweenBlackBars) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::pair<int, int> drawables[] = {{1920, 1080}, {1280, 1024}, {1280, 800}, {800, 480}};
    for (const auto& [w, h] : drawables) {
        SCOPED_TRACE(testing::Message() << "drawable " << w << " x " << h);
        plat::WindowSettings ws;
        ws.title = "present";
        ws.width = w;
        ws.height = h;
        ws.resizable = false;
        std::unique_ptr<plat::Window> window = plat::Window::create(ws);
        ASSERT_NE(window, nullptr);
        GlDeviceSettings settings;
        settings.window = window->nativeHandle();
        settings.width = static_cast<uint32_t>(w);
        settings.height = static_cast<uint32_t>(h);
        settings.depthStencil = false;
        std::unique_ptr<GlRenderDevice> device = GlRenderDevice::create(settings);
        ASSERT_NE(device, nullptr) << "no GL device: the offscreen driver with EGL and Mesa "
                                      "is needed (packages libegl-mesa0, libgl1-mesa-dri)";
        Image frame;
        device->copyPresentedFramesInto(&frame);

        // A frame of the window's own size covers it all.
        fill(*device, 0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h), kRed);
        ASSERT_TRUE(device->present());
        ASSERT_EQ(frame.width, static_cast<uint32_t>(w));
        ASSERT_EQ(frame.height, static_cast<uint32_t>(h));
        EXPECT_EQ(frame.at(0, 0), kRed);

        // Then the 1024 x 768 picture, as after the switch to full screen.
        PresentParams params = device->presentParams();
        params.backBufferWidth = 1024;
        params.backBufferHeight = 768;
        params.windowed = false;
        ASSERT_TRUE(device->reset(params));
        fill(*device, 0, 0, 1024, 384, kBlue);
        fill(*device, 0, 384, 1024, 384, kGreen);
        for (int present = 0; present < 2; ++present) {
            SCOPED_TRACE(testing::Message() << "present " << present);
            frame = Image{};
            ASSERT_TRUE(device->present());
            ASSERT_EQ(frame.width, static_cast<uint32_t>(w));
            ASSERT_EQ(frame.height, static_cast<uint32_t>(h));
            PictureRect shown;
            ASSERT_TRUE(fitPicture(1024, 768, w, h, shown));
            const Counts c = compare(frame, shown);
            EXPECT_EQ(c.wrong, 0) << "first at (" << c.firstX << ", " << c.firstY
                                  << "): " << std::hex << c.firstColour;
        }
        device->copyPresentedFramesInto(nullptr);
        device.reset();
    }
}
