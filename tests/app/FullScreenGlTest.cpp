#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "client/CLIGameInstance.h"
#include "core/OVConfig.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/PlayNowDlg.h"
#include "engine/InputHandler.h"
#include "engine/ResourceManager.h"
#include "platform/Places.h"
#include "platform/gfx/Image.h"
#include "screens/OVScreenGame.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/SdlMouseEvents.h"
#include "tests/support/X11Desktop.h"
#include "ui/OVButton.h"
#include "ui/OVCheckBox.h"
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

// The program started, at the main menu; the pointer comes as SDL's events.
// A derived fixture says which application, on which desktop.
class FullScreenProgram : public ::testing::Test {
protected:
    void startToTheMenu(std::unique_ptr<GameApp> made, int pointerStartX, int pointerStartY) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        app = std::move(made);
        pointerX = pointerStartX;
        pointerY = pointerStartY;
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
    // The pointer goes to the screen position where the picture position `at`
    // is shown, the window takes the focus back (which places the software
    // cursor under the pointer), and the cursor is read.
    // The picture is as high as the screen, from x = pictureLeft.
    UIPoint pointAt(UIPoint at, int pictureLeft, double scale) {
        moveTo(pictureLeft + static_cast<int>(std::lround(at.x * scale)),
               static_cast<int>(std::lround(at.y * scale)));
        handleInput();
        focusGained();
        handleInput();
        return app->getCursorPosition();
    }
    void click() {
        button(SDL_MOUSEBUTTONDOWN);
        button(SDL_MOUSEBUTTONUP);
        handleInput();
    }
    // The item of `key` in `menu`, the main menu's by default.
    OVMenuItem* menuItem(const char16_t* key, OVMenu* menu = nullptr) {
        OVMenu* items = menu ? menu : app->getRootWidget()->getMainMenu()->getMenu();
        for (int i = 0; items->item(i); ++i) {
            if (items->item(i)->caption == gResourceManager->getText(key)) {
                return items->item(i);
            }
        }
        return nullptr;
    }
    static UIPoint centreOf(const UIRect& r) {
        return UIPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // F11's screenshot of the picture drawn last.
    bool screenshot(gfx::Image& shot) {
        app->onKey(GameApp::kKeyF11, false);
        if (!runLoopUntil(*app, [&] { return !app->isScreenshotRequested(); })) {
            return false;
        }
        const std::string path =
            (gResourceManager->getScreenshotDirectory() + TString(u"TLScreenShot01.bmp")).toUtf8();
        return gfx::loadImageFile(path, shot);
    }

    ResourceScope scope;
    std::unique_ptr<GameApp> app;
    uint32_t windowId = 0;
    int pointerX = 0, pointerY = 0;
};

// The program as it starts with full screen set in its settings, on the wide
// desktop.
class FullScreenGl : public FullScreenProgram {
protected:
    void SetUp() override {
        auto wide = std::make_unique<WideDesktopApp>();
        gConfig.setConfigValue(u"cfgIsFullscreen", u"1");
        wide->config.creationWidth = kDesktopWidth;
        wide->config.creationHeight = kDesktopHeight;
        startToTheMenu(std::move(wide), kDesktopWidth / 2, kDesktopHeight / 2);
    }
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
    const UIPoint item = centreOf(options->rect);
    const UIPoint cursor = pointAt(item, kPictureLeft, kPictureScale);
    EXPECT_LE(std::abs(cursor.x - item.x), 1) << cursor.x << " for the item's " << item.x;
    EXPECT_LE(std::abs(cursor.y - item.y), 1) << cursor.y << " for the item's " << item.y;
    click();
    OptionsDlg* dialog = app->getRootWidget()->getMainMenu()->getOptionsDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(runLoopUntil(
        *app, [&] { return dialog->visible; }, 2000))
        << "the click at (" << pointerX << ", " << pointerY << ") did not open Options";

    gfx::Image shot;
    ASSERT_TRUE(screenshot(shot));
    EXPECT_EQ(shot.width, 1024u);
    EXPECT_EQ(shot.height, 768u);
}

// F8 in a full-screen game goes to a window without the device dialog. The
// score panel the frame draws keeps its rows, one per player and the Bonus
// row, then and when the player resizes the window, whose back buffer follows
// it. After Quit to Main Menu the options panel shows the Full screen box
// unticked, as the display is; ticking it goes back to full screen and shows
// it ticked. Only the panel writes the setting.
TEST_F(FullScreenGl, F8InAGameKeepsTheScorePanelAndOptionsShowsTheWindow) {
    OVScreenManager* root = app->getRootWidget();
    OVMenuItem* playNow = menuItem(u"mainMenu.playTrellane");
    ASSERT_NE(playNow, nullptr);
    pointAt(centreOf(playNow->rect), kPictureLeft, kPictureScale);
    click();
    PlayNowDlg* panel = root->getMainMenu()->getPlayNowDlg();
    ASSERT_TRUE(runLoopUntil(
        *app, [&] { return panel->visible && !panel->getFrame().isSliding(); }, 20000));
    pointAt(centreOf(panel->getPlayButton()->rect), kPictureLeft, kPictureScale);
    click();
    CLIGameInstance& game = app->getClientGame();
    const UIQuadManager& list = game.hudQuads[CLIGameInstance::kHudPlayerList];
    // The build is over once the list has a row per player.
    ASSERT_TRUE(runLoopWithin(
        *app,
        [&] {
            return root->getCurrentScreen() == root->getGameScreen() &&
                   root->getSwitchState() == eSwitchIdle && game.isLoaded() &&
                   game.getState() == GameState::Playing && game.getNumPlayers() > 0 &&
                   list.getExtraRows() == game.getNumPlayers();
        },
        120))
        << "no game started";
    const int players = game.getNumPlayers();
    const auto panelBottom = [&] {
        return list.getTop() +
               (list.getBottom() - list.getTop()) * static_cast<float>(list.getExtraRows() + 1);
    };
    EXPECT_FLOAT_EQ(panelBottom(), 18.0f * static_cast<float>(players + 2));

    app->onKey(GameApp::kKeyF8, false);
    handleInput();
    ASSERT_TRUE(app->isWindowed());
    EXPECT_EQ(list.getExtraRows(), players);
    EXPECT_FLOAT_EQ(panelBottom(), 18.0f * static_cast<float>(players + 2));
    EXPECT_EQ(gConfig.getConfigValue(u"cfgIsFullscreen", u""), TString(u"1"));
    // The player drags the window larger: the back buffer follows it.
    SDL_SetWindowSize(static_cast<SDL_Window*>(app->window()->nativeHandle()), 1100, 800);
    handleInput();
    EXPECT_EQ(app->getBackBufferDesc().width, 1100u);
    EXPECT_EQ(app->getBackBufferDesc().height, 800u);
    EXPECT_EQ(list.getExtraRows(), players);

    // In a window the back buffer is the client area: the pointer's pixel is
    // the picture's.
    auto* gameScreen = static_cast<OVScreenGame*>(root->getGameScreen());
    pointAt(centreOf(gameScreen->getMenuButton()->rect), 0, 1.0);
    click();
    OVMenu* gameMenu = gameScreen->getGameMenu();
    ASSERT_TRUE(runLoopUntil(
        *app, [&] { return gameMenu->visible; }, 20000));
    OVMenuItem* quit = menuItem(u"gameScreen.quitToMainMenu", gameMenu);
    ASSERT_NE(quit, nullptr);
    pointAt(centreOf(quit->rect), 0, 1.0);
    click();
    ASSERT_TRUE(runLoopWithin(
        *app, [&] { return menuShown(); }, 60))
        << "no main menu";

    OVMenuItem* options = menuItem(u"mainMenu.options");
    ASSERT_NE(options, nullptr);
    pointAt(centreOf(options->rect), 0, 1.0);
    click();
    OptionsDlg* dialog = root->getMainMenu()->getOptionsDlg();
    ASSERT_TRUE(runLoopUntil(
        *app, [&] { return dialog->visible && !dialog->getFrame().isSliding(); }, 20000));
    OVCheckBox* fullScreen = dialog->getFullscreenBox();
    EXPECT_FALSE(fullScreen->checked) << "the box says full screen in a window";

    pointAt(centreOf(fullScreen->rect), 0, 1.0);
    click();
    EXPECT_FALSE(app->isWindowed());
    EXPECT_TRUE(fullScreen->checked);
    EXPECT_EQ(gConfig.getConfigValue(u"cfgIsFullscreen", u""), TString(u"1"));
}

namespace {

struct SmallDesktop {
    const char* name;
    int width, height;
    bool fullScreenSet;             // in the settings already; otherwise a fresh home
    int pictureLeft, pictureWidth;  // where the picture shows: the screen's height
};
void PrintTo(const SmallDesktop& d, std::ostream* out) {
    *out << d.name;
}

// The game, its system message boxes written down instead of shown: on a
// real X display SDL's box would wait for a click.
class BoxRecordingApp : public GameApp {
public:
    void showMessageBox(const TString& caption, const TString& text) override {
        boxes.push_back(caption.toUtf8() + " | " + text.toUtf8());
    }
    std::vector<std::string> boxes;
};

// The program on a desktop smaller than its 1024 x 768 window, a private X
// display under a window manager, started with a fresh home or with full
// screen set.
class SmallDesktopGl : public FullScreenProgram,
                       public ::testing::WithParamInterface<SmallDesktop> {
protected:
    void SetUp() override {
        const SmallDesktop& d = GetParam();
        desktop = std::make_unique<X11Desktop>(d.width, d.height);
        ASSERT_TRUE(desktop->ready()) << desktop->failure();
        if (d.fullScreenSet) {
            gConfig.setConfigValue(u"cfgIsFullscreen", u"1");
            gConfig.saveConfigValue(u"cfgIsFullscreen");
        }
        auto game = std::make_unique<BoxRecordingApp>();
        const std::vector<std::string>& boxes = game->boxes;
        startToTheMenu(std::move(game), d.width / 2, d.height / 2);
        ASSERT_FALSE(HasFatalFailure()) << "boxes shown: " << ::testing::PrintToString(boxes);
    }
    void TearDown() override {
        FullScreenProgram::TearDown();
        desktop.reset();
    }

    static std::string settingsFile() { return readFileText(plat::settingsFilePath()); }
    double scale() const { return GetParam().pictureWidth / 1024.0; }
    std::unique_ptr<X11Desktop> desktop;
};

// Mean colour of a block of 0xRRGGBB pixels, per channel.
struct Mean {
    double r = 0, g = 0, b = 0;
};
template <class Pixel>
Mean meanOf(int left, int top, int right, int bottom, Pixel pixel) {
    Mean m;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint32_t p = pixel(x, y);
            m.r += (p >> 16) & 0xFF;
            m.g += (p >> 8) & 0xFF;
            m.b += p & 0xFF;
        }
    }
    const double n = static_cast<double>((right - left) * (bottom - top));
    return Mean{m.r / n, m.g / n, m.b / n};
}

}  // namespace

// The game starts in full screen and stores it. The screen shows the whole
// picture scaled down to its height, centred, and black beside it: the
// picture's blocks of 64 x 64 pixels match F11's screenshot of the same frame
// block by block. The pointer moved onto Options opens it; there, unticking
// Full screen says the screen is too small and leaves the box ticked and the
// game in full screen; F8 keeps full screen too.
TEST_P(SmallDesktopGl, StartsInFullScreenShowingTheWholePictureScaledToFit) {
    const SmallDesktop& d = GetParam();
    ASSERT_FALSE(app->isWindowed());
    EXPECT_NE(settingsFile().find("\ncfgIsFullscreen=1\n"), std::string::npos);
    ASSERT_TRUE(runLoopWithin(
        *app,
        [&] {
            return app->window()->client() == plat::WindowRect{0, 0, d.width, d.height};
        }))
        << "the window manager keeps the window at " << app->window()->client().width() << " x "
        << app->window()->client().height();
    ASSERT_EQ(app->getBackBufferDesc().width, 1024u);
    ASSERT_EQ(app->getBackBufferDesc().height, 768u);

    // The frame F11 saved is the one on the screen: the loop stops after it.
    gfx::Image shot;
    ASSERT_TRUE(screenshot(shot));
    ASSERT_EQ(shot.width, 1024u);
    ASSERT_EQ(shot.height, 768u);
    std::vector<uint32_t> screen;
    const auto screenPixel = [&](int x, int y) {
        return screen[static_cast<size_t>(y) * static_cast<size_t>(d.width) +
                      static_cast<size_t>(x)];
    };
    const auto shotPixel = [&](int x, int y) {
        return shot.at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFFu;
    };
    ASSERT_TRUE(desktop->grabScreen(screen));
    int barPixelsLit = 0;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            const bool bar = x < d.pictureLeft || x >= d.pictureLeft + d.pictureWidth;
            barPixelsLit += bar && screenPixel(x, y) != 0;
        }
    }
    EXPECT_EQ(barPixelsLit, 0);
    const int block = 64;
    const int shown = static_cast<int>(block * scale());
    int blocksOff = 0;
    for (int by = 0; by < 768 / block; ++by) {
        for (int bx = 0; bx < 1024 / block; ++bx) {
            const Mean want =
                meanOf(bx * block, by * block, (bx + 1) * block, (by + 1) * block, shotPixel);
            const int left = d.pictureLeft + bx * shown, top = by * shown;
            const Mean got = meanOf(left, top, left + shown, top + shown, screenPixel);
            const double off = std::max(
                {std::abs(want.r - got.r), std::abs(want.g - got.g), std::abs(want.b - got.b)});
            if (off > 6.0) {
                ++blocksOff;
                ADD_FAILURE() << "block (" << bx << ", " << by << ") is off by " << off;
            }
        }
    }
    EXPECT_EQ(blocksOff, 0);

    OVMenuItem* options = menuItem(u"mainMenu.options");
    ASSERT_NE(options, nullptr);
    const UIPoint item = centreOf(options->rect);
    const UIPoint cursor = pointAt(item, d.pictureLeft, scale());
    EXPECT_LE(std::abs(cursor.x - item.x), 2) << cursor.x << " for the item's " << item.x;
    EXPECT_LE(std::abs(cursor.y - item.y), 2) << cursor.y << " for the item's " << item.y;
    click();
    OptionsDlg* dialog = app->getRootWidget()->getMainMenu()->getOptionsDlg();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(
        runLoopWithin(*app, [&] { return dialog->visible && !dialog->getFrame().isSliding(); }))
        << "the click at (" << pointerX << ", " << pointerY << ") did not open Options";

    OVCheckBox* fullScreen = dialog->getFullscreenBox();
    ASSERT_TRUE(fullScreen->checked);
    pointAt(centreOf(fullScreen->rect), d.pictureLeft, scale());
    click();
    std::vector<std::string> boxes;
    for (const auto& child : dialog->getChildren()) {
        if (auto* box = dynamic_cast<MessageBoxDlg*>(child.get()); box && box->visible) {
            boxes.push_back(box->getTitle().toUtf8());
        }
    }
    EXPECT_EQ(boxes, std::vector<std::string>{
                         gResourceManager->getText(u"optionsDlg.fullscreenOnly").toUtf8()});
    EXPECT_TRUE(fullScreen->checked);
    EXPECT_FALSE(app->isWindowed());
    EXPECT_NE(settingsFile().find("\ncfgIsFullscreen=1\n"), std::string::npos);

    app->onKey(GameApp::kKeyF8, false);
    handleInput();
    EXPECT_FALSE(app->isWindowed());
    EXPECT_EQ(app->window()->client(), (plat::WindowRect{0, 0, d.width, d.height}));
}

// 1024 x 600: the picture is 800 x 600 with bars of 112 pixels; 800 x 600:
// it fills the screen.
INSTANTIATE_TEST_SUITE_P(
    SmallerThanTheWindow, SmallDesktopGl,
    ::testing::Values(SmallDesktop{"FreshHomeOn800x600", 800, 600, false, 0, 800},
                      SmallDesktop{"FullScreenSetOn1024x600", 1024, 600, true, 112, 800}),
    [](const ::testing::TestParamInfo<SmallDesktop>& param) {
        return std::string(param.param.name);
    });
