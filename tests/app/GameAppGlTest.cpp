/*
 * Runs the whole application in SDL's offscreen window with dummy audio and drives it through the
 * frame's own message loop by way of runLoopUntil. SetUp creates the application, each test runs
 * loop passes until the interface is started and the screen manager idle, and TearDown destroys
 * it. One test checks that the root widget spans the back buffer and that a quit ends the loop
 * with exit code 0; the other checks that F11 writes a BMP the size of the back buffer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/LoadingScreen.h"
#include "engine/ResourceManager.h"
#include "platform/gfx/Image.h"
#include "screens/OVScreen.h"
#include "screens/OVScreenManager.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/TempHome.h"

namespace {

// The whole application in an offscreen window: create, the loading
// animation, the startup screen, a screenshot and the close, through the
// frame's own message loop.
class GameAppGl : public ::testing::Test {
protected:
    void SetUp() override {
        // An overwrite flag of 0 keeps any driver the environment already names.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        app = std::make_unique<GameApp>();
        ASSERT_GE(app->create(), 0);
    }
    void TearDown() override { app.reset(); }

    template <class Condition>
    bool runUntil(Condition done, int passes = 200000) {
        return runLoopUntil(*app, done, passes);
    }
    bool interfaceIdle() {
        OVScreenManager* root = app->getRootWidget();
        return app->isInterfaceStarted() && root && root->getSwitchState() == eSwitchIdle;
    }

    ResourceScope scope;
    std::unique_ptr<GameApp> app;
};

TEST_F(GameAppGl, StartsThroughTheLoadingAnimationAndClosesCleanly) {
    ASSERT_TRUE(runUntil([&] { return interfaceIdle(); }));
    EXPECT_TRUE(app->getLoadingScreen()->isDone());
    OVScreenManager* root = app->getRootWidget();
    // Windowed: the client rectangle with right and bottom one past the last pixel.
    EXPECT_EQ(root->rect.left, 0);
    EXPECT_EQ(root->rect.top, 0);
    EXPECT_EQ(root->rect.right, static_cast<int>(app->getBackBufferDesc().width));
    EXPECT_EQ(root->rect.bottom, static_cast<int>(app->getBackBufferDesc().height));

    app->requestQuit();
    // The condition never holds, so false here means the loop stopped because of the quit.
    EXPECT_FALSE(runUntil([] { return false; }));
    EXPECT_EQ(app->exitCode(), 0);
}

TEST_F(GameAppGl, F11SavesTheNextFrameIntoTheScreenshotFile) {
    ASSERT_TRUE(runUntil([&] { return interfaceIdle(); }));
    // Function keys act only while some widget has the keyboard focus.
    ASSERT_NE(app->input.focus, nullptr);
    app->onKey(GameApp::kKeyF11, false);
    // The request flag clears only once a later frame has been saved.
    ASSERT_TRUE(runUntil([&] { return !app->isScreenshotRequested(); }));

    const std::string path =
        (gResourceManager->getScreenshotDirectory() + TString(u"TLScreenShot01.bmp")).toUtf8();
    // An empty result means no file was written at this path.
    const std::string bytes = readFileText(path);
    ASSERT_FALSE(bytes.empty()) << path;
    gfx::Image image;
    ASSERT_TRUE(
        gfx::decodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    EXPECT_EQ(image.width, app->getBackBufferDesc().width);
    EXPECT_EQ(image.height, app->getBackBufferDesc().height);
}

}  // namespace
