/*
 * Renders a panel and a flat button through a real offscreen GL device and checks read-back pixels
 * on and just outside their edges. One lazily created device is shared by every call to glDevice.
 * A root widget sized to the 96 × 96 target hosts both controls, which are initialised and
 * restored before one scene is drawn and read back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/gfx/GlRenderDevice.h"
#include "platform/gfx/Image.h"
#include "tests/support/ResourceScope.h"
#include "ui/OVButton.h"
#include "ui/OVPanel.h"
#include "ui/UIApplication.h"

namespace {

// Built on the first call only. setenv with overwrite 0 keeps an SDL_VIDEODRIVER already set in
// the environment, and release keeps the device for the rest of the process, so a null result
// stays null on every later call.
gfx::GlRenderDevice* glDevice() {
    static gfx::GlRenderDevice* device = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gfx::GlDeviceSettings settings;
        settings.width = 96;
        settings.height = 96;
        return gfx::GlRenderDevice::create(settings).release();
    }();
    return device;
}

// Keeps the low 24 bits, so comparisons ignore the top byte of the read-back pixel.
uint32_t rgb(const gfx::Image& image, uint32_t x, uint32_t y) {
    return image.at(x, y) & 0xFFFFFFu;
}

}  // namespace

TEST(ControlPixels, PanelFrameAndFillAndAFlatButtonCoverTheirPixels) {
    gfx::GlRenderDevice* device = glDevice();
    ASSERT_NE(device, nullptr) << "no GL context: the offscreen driver with EGL and Mesa is needed";
    ResourceScope scope(device);
    UIApplication app;
    OVWidget root;
    root.setApp(&app);
    root.setDevice(device);
    root.setRect(0, 0, 95, 95);

    auto panel = std::make_unique<OVPanel>();
    panel->applyRect({10, 10, 50, 40});
    auto button = std::make_unique<OVButton>(4);
    button->applyRect({60, 50, 89, 70});
    root.addChild(std::move(panel));
    root.addChild(std::move(button));
    root.initDeviceObjectsAll();
    root.restoreDeviceObjectsAll();

    device->clear(gfx::clear::kTarget | gfx::clear::kDepth, 0xFF000000u, 1.0f, 0);
    device->beginScene();
    root.renderAll();
    device->endScene();
    gfx::Image frame;
    ASSERT_TRUE(device->readBackBuffer(frame));

    EXPECT_EQ(rgb(frame, 30, 10), 0x105E7Du);  // frame, top edge
    EXPECT_EQ(rgb(frame, 50, 25), 0x105E7Du);  // frame, right edge
    EXPECT_EQ(rgb(frame, 5, 5), 0u);
    // Grey at alpha 100 over black.
    const uint32_t fill = rgb(frame, 30, 25);
    // Only the low byte is checked: 0x4B × 100 / 255 is 29 in integer arithmetic, with 2 either
    // way allowed for blending rounding.
    EXPECT_NEAR(static_cast<int>(fill & 0xFF), 0x4B * 100 / 255, 2);

    // Both corners of {60, 50, 89, 70} are painted and the pixels one step past each edge stay
    // black, so the right and bottom edges are inclusive.
    EXPECT_EQ(rgb(frame, 60, 50), 0x49ACDEu);
    EXPECT_EQ(rgb(frame, 89, 70), 0x49ACDEu);
    EXPECT_EQ(rgb(frame, 90, 60), 0u);
    EXPECT_EQ(rgb(frame, 59, 60), 0u);
    EXPECT_EQ(rgb(frame, 75, 71), 0u);
    root.deleteDeviceObjectsAll();
}
