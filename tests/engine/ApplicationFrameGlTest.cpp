/*
 * Runs the application frame end to end on a real display system: creation, loading, resizing,
 * full screen, a screenshot and quitting. A second test checks that closing during loading stops
 * the init build before the device is released. The FrameTestApp logs each stage as a string, and
 * the tests take that log in slices to check counts and order. Its init build waits on the gate
 * until a test sets it, so the loading animation can be seen first. Each test runs in a temporary
 * home, with the shared config cleared before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/OVConfig.h"
#include "platform/gfx/Image.h"
#include "tests/engine/FrameTestApp.h"
#include "tests/support/TempHome.h"

// The frame on the real display system: SDL's offscreen driver and the GL
// device (Mesa's software rasteriser), no display needed.

using Calls = std::vector<std::string>;

namespace {

struct ApplicationFrameGl : ::testing::Test {
    TempHome home;
    void SetUp() override { gConfig.clearConfig(); }
    void TearDown() override { gConfig.clearConfig(); }
};

// Counts the exact matches of one log entry.
int countOf(const Calls& calls, const std::string& entry) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
}

}  // namespace

TEST_F(ApplicationFrameGl, OpensLoadsDrawsResizesTogglesAndTakesAScreenshot) {
    FrameTestApp app;
    ASSERT_EQ(app.create(), 0) << "no GL device: the offscreen driver with EGL and Mesa is needed";
    ASSERT_NE(app.getDevice(), nullptr);
    EXPECT_TRUE(app.isLoading());

    // The loading animation draws while the init thread waits.
    app.runFrames(3);
    // Three loading frames, each logged as render.loading, while the build is still held at the
    // gate.
    EXPECT_EQ(countOf(app.log.take(), "render.loading"), 3);

    app.gate.set();
    ASSERT_TRUE(app.waitForInitDone(CD3DApplication::kDeviceChangeWaitMs));
    EXPECT_TRUE(app.isActive());
    // Once the gate is released, the build logs init, restore and highScores in that order.
    EXPECT_EQ(app.log.take(), (Calls{"init", "restore", "highScores"}));
    app.runFrames(2);
    EXPECT_EQ(app.log.take(), (Calls{"frameMove", "render", "frameMove", "render"}));

    // A new client size resets the device to it, in order.
    plat::WindowPlacement p = app.window()->placement();
    // The placement changes before the size message, so the device resets to the same 1000 x 720
    // client.
    p.normal.right = p.normal.left + 1000;
    p.normal.bottom = p.normal.top + 720;
    app.window()->setPlacement(p);
    app.send(plat::Msg::Size, plat::kSizeRestored, plat::packPoint(1000, 720));
    EXPECT_EQ(app.log.take(), (Calls{"invalidate", "frame.reset", "restore"}));
    EXPECT_EQ(app.getDevice()->backBufferDesc().width, 1000u);
    EXPECT_EQ(app.getDevice()->backBufferDesc().height, 720u);
    app.runFrames(1);

    // Full screen draws the 1024 x 768 mode on the desktop; back again the
    // window has the placement stored before the switch (as the options
    // dialog stores it).
    app.saveWindowState();
    ASSERT_EQ(app.toggleFullscreen(), 0);
    EXPECT_TRUE(app.window()->isFullscreen());
    EXPECT_EQ(app.getDevice()->backBufferDesc().width, 1024u);
    EXPECT_EQ(app.getDevice()->backBufferDesc().height, 768u);
    app.runFrames(1);
    // Toggling back restores the 1000-wide window from the state saved before the switch.
    ASSERT_EQ(app.toggleFullscreen(), 0);
    EXPECT_FALSE(app.window()->isFullscreen());
    EXPECT_EQ(app.getDevice()->backBufferDesc().width, 1000u);
    app.log.take();

    // The screenshot is the frame.
    app.clearColor = 0xFF204060;
    app.runFrames(1);
    const std::string path = home.path() + "/shot.bmp";
    ASSERT_TRUE(app.saveScreenshot(TString::fromUtf8(path)));
    gfx::Image frame, shot;
    ASSERT_TRUE(app.getDevice()->readBackBuffer(frame));
    ASSERT_TRUE(gfx::loadImageFile(path, shot));
    ASSERT_EQ(shot.width, frame.width);
    ASSERT_EQ(shot.height, frame.height);
    // Only the colour channels are compared: the alpha byte is masked off in both images.
    EXPECT_EQ(shot.at(0, 0) & 0xFFFFFF, 0x204060u);
    bool same = true;
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        same = same && (shot.pixels[i] & 0xFFFFFF) == (frame.pixels[i] & 0xFFFFFF);
    }
    EXPECT_TRUE(same);
    EXPECT_NE(app.getFrameStats().size(), 0u) << "more than a second of game time was drawn";

    app.requestQuit();
    EXPECT_EQ(app.Run(), 0);
    // After the quit request Run returns 0 and the device is released; the window is recorded as
    // not maximised.
    EXPECT_EQ(app.getDevice(), nullptr);
    EXPECT_EQ(gConfig.getConfigValue(u"cfgIsMaximized", u""), TString(u"0"));
}

TEST_F(ApplicationFrameGl, ClosesCleanlyWhileTheInitThreadIsLoading) {
    FrameTestApp app;
    ASSERT_EQ(app.create(), 0);
    app.runFrames(2);
    ASSERT_TRUE(app.isLoading());
    ASSERT_TRUE(app.buildStarted.wait(CD3DApplication::kDeviceChangeWaitMs));
    app.window()->postMessage(plat::WindowMessage{plat::Msg::Close, 0, 0});
    EXPECT_EQ(app.Run(), 0);
    const Calls calls = app.log.take();
    const auto at = [&](const std::string& e) {
        return std::find(calls.begin(), calls.end(), e) - calls.begin();
    };
    // The build stops exactly once, and before the frame releases the device.
    ASSERT_EQ(countOf(calls, "init.stopped"), 1);
    EXPECT_LT(at("init.stopped"), at("frame.release"));
    EXPECT_EQ(calls.back(), "finalCleanup");
    EXPECT_EQ(app.getDevice(), nullptr);
}
