#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "core/OVConfig.h"
#include "dialogs/OptionsDlg.h"
#include "engine/InputHandler.h"
#include "engine/ResourceManager.h"
#include "platform/gfx/Image.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tests/app/MessageLoop.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/SdlMouseEvents.h"
#include "ui/OVMenu.h"
#include "ui/OVMenuItem.h"

namespace {

constexpr int kDesktopWidth = 1920, kDesktopHeight = 1080;
// The 1024 x 768 picture on that desktop: 1440 x 1080 from x = 240.
constexpr int kPictureLeft = 240;
constexpr double kPictureScale = 1080.0 / 768.0;

// The game on a 1920 x 1080 desktop. SDL's offscreen driver has one desktop
// of 1024 x 768, which desktop full screen would fill exactly; here the
// window is made at the wide desktop's size and full screen leaves it so, as
// SDL's desktop full screen does on such a desktop, instead of asking SDL.
class WideDesktopApp : public GameApp {
public:
    int32_t AdjustWindowForChange() override {
        if (isWindowed()) {
            return GameApp::AdjustWindowForChange();
        }
        window()->setRelativeMouse(true);
        return 0;
    }
};

// The program as it starts with full screen set in its settings, on the wide
// desktop, at the main menu; the pointer comes as SDL's events.
class FullScreenGl : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        app = std::make_unique<WideDesktopApp>();
        gConfig.setConfigValue(u"cfgIsFullscreen", u"1");
        app->config.creationWidth = kDesktopWidth;
        app->config.creationHeight = kDesktopHeight;
        gInputHandler = std::make_unique<InputHandler>();
        gInputHandler->setHost(app.get());
        ASSERT_GE(app->create(), 0);
        ASSERT_TRUE(gInputHandler->createMouse());
        ASSERT_TRUE(runLoopUntil(*app, [&] { return menuShown(); }));
        windowId = SDL_GetWindowID(static_cast<SDL_Window*>(app->window()->nativeHandle()));
    }
    void TearDown() override {
        if (gInputHandler) {
            gInputHandler->releaseMouse();
        }
        app.reset();
        gInputHandler.reset();
        gConfig.clearConfig();
    }

    bool menuShown() {
        OVScreenManager* root = app->getRootWidget();
        return app->isInterfaceStarted() && root && root->getSwitchState() == eSwitchIdle &&
               root->getCurrentScreen() == root->getMainMenuScreen();
    }
    // Every message waiting is handled, then two frames are drawn (the
    // software cursor follows the mouse in the frames).
    void handleInput() {
        plat::WindowMessage m;
        while (app->window()->peekMessage(m, false)) {
            ASSERT_TRUE(app->runOnce());
        }
        ASSERT_TRUE(app->runOnce());
        ASSERT_TRUE(app->runOnce());
    }
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void moveTo(int x, int y) {
        SDL_Event event = mouseEvent(SDL_MOUSEMOTION, windowId, x, y);
        event.motion.xrel = x - pointerX;
        event.motion.yrel = y - pointerY;
        pointerX = x;
        pointerY = y;
        push(event);
    }
    void button(uint32_t type) { push(mouseEvent(type, windowId, pointerX, pointerY)); }
    void focusGained() {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId;
        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        push(event);
    }
    OVMenuItem* menuItem(const char16_t* key) {
        OVMenu* items = app->getRootWidget()->getMainMenu()->getMenu();
        for (int i = 0; items->item(i); ++i) {
            if (items->item(i)->caption == gResourceManager->getText(key)) {
                return items->item(i);
            }
        }
        return nullptr;
    }

    ResourceScope scope;
    std::unique_ptr<WideDesktopApp> app;
    uint32_t windowId = 0;
    int pointerX = kDesktopWidth / 2, pointerY = kDesktopHeight / 2;
};

}  // namespace

// The window covers the desktop and the picture is 1024 x 768 in its middle.
// The software cursor stops at the picture's edges, however far the mouse
// goes. A pointer over the Options item where the screen shows it (x =
// 240 + 1.40625 x, y = 1.40625 y of the picture) puts the cursor on the item
// when the window takes the focus back, and the click there opens Options.
// F11 still saves the 1024 x 768 picture.
TEST_F(FullScreenGl, TheCursorStaysOnThePictureAndClicksLandWhereTheItemIsShown) {
    ASSERT_FALSE(app->isWindowed());
    ASSERT_EQ(app->window()->client(), (plat::WindowRect{0, 0, kDesktopWidth, kDesktopHeight}));
    ASSERT_EQ(app->getBackBufferDesc().width, 1024u);
    ASSERT_EQ(app->getBackBufferDesc().height, 768u);

    for (int i = 0; i < 3; ++i) {
        moveTo(pointerX + 200, pointerY + 200);
    }
    handleInput();
    EXPECT_EQ(app->getCursorPosition().x, 1022);
    EXPECT_EQ(app->getCursorPosition().y, 766);

    OVMenuItem* options = menuItem(u"mainMenu.options");
    ASSERT_NE(options, nullptr);
    const UIPoint item{(options->rect.left + options->rect.right) / 2,
                       (options->rect.top + options->rect.bottom) / 2};
    const int shownX = kPictureLeft + static_cast<int>(std::lround(item.x * kPictureScale));
    const int shownY = static_cast<int>(std::lround(item.y * kPictureScale));
    moveTo(shownX, shownY);
    handleInput();
    focusGained();
    handleInput();
    const UIPoint cursor = app->getCursorPosition();
    EXPECT_LE(std::abs(cursor.x - item.x), 1) << cursor.x << " for the item's " << item.x;
    EXPECT_LE(std::abs(cursor.y - item.y), 1) << cursor.y << " for the item's " << item.y;
    button(SDL_MOUSEBUTTONDOWN);
    button(SDL_MOUSEBUTTONUP);
    handleInput();
    OptionsDlg* dialog = app->getRootWidget()->getMainMenu()->getOptionsDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(runLoopUntil(
        *app, [&] { return dialog->visible; }, 2000))
        << "the click at (" << shownX << ", " << shownY << ") did not open Options";

    app->onKey(GameApp::kKeyF11, false);
    ASSERT_TRUE(runLoopUntil(*app, [&] { return !app->isScreenshotRequested(); }));
    const std::string path =
        (gResourceManager->getScreenshotDirectory() + TString(u"TLScreenShot01.bmp")).toUtf8();
    gfx::Image shot;
    ASSERT_TRUE(gfx::loadImageFile(path, shot)) << path;
    EXPECT_EQ(shot.width, 1024u);
    EXPECT_EQ(shot.height, 768u);
}
