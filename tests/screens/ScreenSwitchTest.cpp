/*
 * Tests the screen manager switching between the startup, main menu, lobby and game screens,
 * driven frame by frame against the global application clock. The fixture builds the manager with
 * a startup screen and three logging screens that all append "name event" entries to one shared
 * log. Each test can therefore assert the exact order of show, hide, back, pause and resume calls.
 * A test sets gAppTime, calls a switch method, then steps frames with frameAt or runUntilIdle. It
 * then checks the switch state, the fades chosen for each pair of screens, back links, focus and
 * input grabbing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppClock.h"
#include "screens/OVScreen.h"
#include "screens/OVScreenManager.h"
#include "screens/OVScreenStartup.h"
#include "tests/support/RecordingScreenApplication.h"
#include "tests/support/ResourceScope.h"
#include "ui/UIApplication.h"

namespace {

// A screen that writes its screen operations into a shared log.
class LoggingScreen : public OVScreen {
public:
    LoggingScreen(std::string screenName, std::vector<std::string>& sharedLog)
        : name(std::move(screenName)), log(sharedLog) {}
    // The base handler runs first, so the log entry and the onShown hook both see the screen
    // already shown; onShown lets a test act from inside the show.
    void onScreenShown() override {
        OVScreen::onScreenShown();
        log.push_back(name + " shown");
        if (onShown) {
            onShown();
        }
    }
    void onScreenHidden() override {
        OVScreen::onScreenHidden();
        log.push_back(name + " hidden");
    }
    void onBack() override { log.push_back(name + " back"); }
    void onPause() override { log.push_back(name + " pause"); }
    void onResume() override { log.push_back(name + " resume"); }

    std::string name;
    std::vector<std::string>& log;
    std::function<void()> onShown;
};

class ScreenSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts the clock at 100 s, the same time reachMainMenu passes to its first frame.
        gAppTime.store(100.0);
        manager.setApp(&app);
        manager.setDevice(&scope.device());
        // The third argument becomes each screen's bottom and the fourth its right, as
        // ScreensFillTheManagersRectangle shows with 599 and 799.
        manager.setRect(0, 0, 767, 1023);
        manager.screenApp = &screenApp;
        app.input.root = &manager;
        manager.initDeviceObjects();
        manager.restoreDeviceObjects();
        auto make = [this](const char* name) {
            auto s = std::make_unique<LoggingScreen>(name, log);
            return s;
        };
        auto startupOwned = std::make_unique<OVScreenStartup>();
        auto menuOwned = make("menu");
        auto lobbyOwned = make("lobby");
        auto gameOwned = make("game");
        // Raw pointers are taken before ownership passes to the manager, and the tests use them to
        // reach the screens afterwards.
        startup = startupOwned.get();
        menu = menuOwned.get();
        lobby = lobbyOwned.get();
        game = gameOwned.get();
        manager.setScreens(std::move(startupOwned), std::move(menuOwned), std::move(lobbyOwned),
                           std::move(gameOwned));
    }
    // gAppTime is global, so resetting it keeps one test's clock from carrying into the next.
    void TearDown() override { gAppTime.store(0.0); }

    // One frame at the given clock.
    void frameAt(double now) {
        gAppTime.store(now);
        manager.frameMoveAll(0.05f);
    }
    // Frames every 10 ms from `from` until the manager is idle; the clock of
    // the frame that found it idle.
    double runUntilIdle(double from) {
        double now = from;
        // The state is checked before each step, so a manager that is already idle returns `from`
        // unchanged; the cap of 1000 frames bounds the wait at 10 s of clock.
        for (int i = 0; i < 1000 && manager.getSwitchState() != eSwitchIdle; ++i) {
            now += 0.01;
            frameAt(now);
        }
        return now;
    }
    // Leaves the startup screen and waits for the main menu to be idle.
    void reachMainMenu() {
        // The first frame at 100.0 starts the interface and the switch to the menu; clearing the
        // log afterwards drops "menu shown", so tests see only their own entries.
        frameAt(100.0);
        runUntilIdle(100.0);
        log.clear();
    }

    ResourceScope scope;
    UIApplication app;
    RecordingScreenApplication screenApp;
    OVScreenManager manager;
    std::vector<std::string> log;
    OVScreen* startup = nullptr;
    LoggingScreen* menu = nullptr;
    LoggingScreen* lobby = nullptr;
    LoggingScreen* game = nullptr;
};

TEST_F(ScreenSwitch, StartupIsCurrentAndOnlyItIsEnabled) {
    EXPECT_EQ(manager.getCurrentScreen(), startup);
    EXPECT_EQ(startup->nextScreen, menu);
    EXPECT_TRUE(startup->visible);
    EXPECT_TRUE(startup->enabled);
    for (OVScreen* s : {static_cast<OVScreen*>(menu), static_cast<OVScreen*>(lobby),
                        static_cast<OVScreen*>(game)}) {
        EXPECT_FALSE(s->visible);
        EXPECT_FALSE(s->enabled);
        EXPECT_EQ(s->manager, &manager);
    }
    EXPECT_EQ(app.input.focus, startup);
    EXPECT_EQ(manager.getSwitchState(), eSwitchIdle);
    EXPECT_FALSE(screenApp.interfaceStarted);
}

TEST_F(ScreenSwitch, StartupReachesMainMenuNextFrameAndFadesInFromWhite) {
    frameAt(100.0);
    // The first idle frame starts the interface and the switch.
    EXPECT_TRUE(screenApp.interfaceStarted);
    EXPECT_EQ(manager.getSwitchState(), eSwitchLeaving);
    EXPECT_EQ(manager.getLeavingFade(), LeavingFade::None);
    EXPECT_EQ(manager.getEnteringFade(), EnteringFade::FromWhite);
    // The entry points already see the main menu.
    EXPECT_EQ(manager.getCurrentScreen(), menu);
    EXPECT_TRUE(manager.grabsChildInput);
    EXPECT_EQ(app.input.focus, &manager);

    frameAt(100.01);
    EXPECT_EQ(log, (std::vector<std::string>{"menu shown"}));
    EXPECT_EQ(manager.getSwitchState(), eSwitchEntering);
    EXPECT_EQ(manager.getFader().mode, eOverlayFadeFromWhite);
    // Entering a screen links it back to the screen it replaced, here the startup screen.
    EXPECT_EQ(menu->backScreen, startup);
    EXPECT_FALSE(startup->visible);
    EXPECT_TRUE(menu->visible && menu->enabled);
    // Input stays blocked through the fade.
    EXPECT_EQ(manager.hitTest({500, 400}), &manager);

    // The fade that began at 100.01 is still running half a second later, and the state turns idle
    // only on the first frame after the fader ends.
    frameAt(100.50);
    EXPECT_EQ(manager.getSwitchState(), eSwitchEntering);
    frameAt(100.52);  // the fader finishes here ...
    EXPECT_EQ(manager.getSwitchState(), eSwitchEntering);
    frameAt(100.53);  // ... and the manager sees it one frame later
    EXPECT_EQ(manager.getSwitchState(), eSwitchIdle);
    EXPECT_FALSE(manager.grabsChildInput);
    EXPECT_EQ(manager.hitTest({500, 400}), menu);
}

TEST_F(ScreenSwitch, FadesByPairOfScreens) {
    reachMainMenu();
    struct Step {
        OVScreen* to;
        LeavingFade leaving;
        EnteringFade entering;
    };
    // Each row switches from the previous row's target, starting at the menu; only the pairs that
    // involve the game screen fade through black.
    const Step steps[] = {
        {lobby, LeavingFade::None, EnteringFade::None},         // menu -> lobby
        {game, LeavingFade::ToBlack, EnteringFade::FromBlack},  // lobby -> game
        {menu, LeavingFade::ToBlack, EnteringFade::FromBlack},  // game -> menu
        {lobby, LeavingFade::None, EnteringFade::None},         // menu -> lobby
    };
    double now = 200.0;
    for (const Step& step : steps) {
        gAppTime.store(now);
        manager.switchToScreen(step.to, true);
        EXPECT_EQ(manager.getLeavingFade(), step.leaving);
        EXPECT_EQ(manager.getEnteringFade(), step.entering);
        now = runUntilIdle(now);
        EXPECT_EQ(manager.getCurrentScreen(), step.to);
        // A one-second gap puts each switch on a clock strictly later than the last frame of the
        // previous one.
        now += 1.0;
    }
}

TEST_F(ScreenSwitch, GameScreenFadesThroughBlackForOneTenthEachWay) {
    reachMainMenu();
    gAppTime.store(200.0);
    manager.switchToGameScreen(true);
    EXPECT_EQ(manager.getFader().mode, eOverlayFadeToBlack);
    EXPECT_EQ(manager.getCurrentScreen(), game);

    // The fade to black began at 200.0 and is complete by 200.105, but the manager notices it only
    // at 200.115. On that frame it hides the menu, shows the game and starts the fade from black.
    // That fade likewise ends by 200.225, and the manager is found idle at 200.235.
    frameAt(200.05);
    frameAt(200.09);
    EXPECT_TRUE(log.empty());  // still fading out
    frameAt(200.105);          // the fade ends (the fader now fully black) ...
    EXPECT_TRUE(log.empty());
    frameAt(200.115);  // ... and is seen: the screen changes and the fade in starts
    EXPECT_EQ(log, (std::vector<std::string>{"menu hidden", "game shown"}));
    EXPECT_EQ(manager.getSwitchState(), eSwitchEntering);
    EXPECT_EQ(manager.getFader().mode, eOverlayFadeFromBlack);
    EXPECT_EQ(game->backScreen, menu);

    frameAt(200.21);
    EXPECT_EQ(manager.getSwitchState(), eSwitchEntering);
    frameAt(200.225);
    EXPECT_EQ(manager.getSwitchState(), eSwitchEntering);
    frameAt(200.235);
    EXPECT_EQ(manager.getSwitchState(), eSwitchIdle);
}

TEST_F(ScreenSwitch, GoBackRunsOnBackFirstAndKeepsTheBackLinkOfTheScreenReturnedTo) {
    reachMainMenu();
    manager.switchToGameScreen(true);
    runUntilIdle(200.0);
    log.clear();
    ASSERT_EQ(game->backScreen, menu);

    gAppTime.store(300.0);
    // goBack calls the current screen's onBack before starting the switch to its back screen, so
    // "game back" is logged before any hide or show.
    manager.goBack();
    EXPECT_EQ(log, (std::vector<std::string>{"game back"}));
    EXPECT_EQ(manager.getLeavingFade(), LeavingFade::ToBlack);
    runUntilIdle(300.0);
    EXPECT_EQ(manager.getCurrentScreen(), menu);
    // Returning to a screen does not overwrite its back link with the screen just left.
    EXPECT_EQ(menu->backScreen, startup);  // not the game screen
}

TEST_F(ScreenSwitch, GoBackWithoutBackScreenRunsOnBackOnly) {
    reachMainMenu();
    menu->backScreen = nullptr;
    // With no back screen, goBack still calls onBack but starts no switch.
    manager.goBack();
    EXPECT_EQ(log, (std::vector<std::string>{"menu back"}));
    EXPECT_EQ(manager.getSwitchState(), eSwitchIdle);
}

TEST_F(ScreenSwitch, SwitchWithoutTargetDoesNothing) {
    reachMainMenu();
    manager.switchToScreen(nullptr, true);
    EXPECT_EQ(manager.getSwitchState(), eSwitchIdle);
    EXPECT_FALSE(manager.grabsChildInput);
    EXPECT_EQ(manager.getCurrentScreen(), menu);
}

TEST_F(ScreenSwitch, SwitchBegunWhileShowingAScreenIsNotLost) {
    reachMainMenu();
    // The lobby moves straight on to the game screen when it is shown.
    lobby->onShown = [this] { manager.switchToGameScreen(false); };
    manager.switchToInternetMenu(true);
    double now = runUntilIdle(200.0);
    (void)now;
    EXPECT_EQ(manager.getCurrentScreen(), game);
    EXPECT_EQ(log, (std::vector<std::string>{"menu hidden", "lobby shown", "lobby hidden",
                                             "game shown"}));
    EXPECT_FALSE(manager.grabsChildInput);
}

TEST_F(ScreenSwitch, SecondSwitchDuringASwitchRestartsFromTheCurrentScreen) {
    reachMainMenu();
    gAppTime.store(200.0);
    manager.switchToGameScreen(true);
    // At 200.05 the switch to the game is still fading out, and the menu has not been hidden yet.
    frameAt(200.05);
    // The new switch replaces the pending one and takes its fades from the menu, still the shown
    // screen, to the lobby, so no fade to black remains and the game is never shown.
    manager.switchToInternetMenu(true);
    EXPECT_EQ(manager.getLeavingFade(), LeavingFade::None);
    EXPECT_EQ(manager.getCurrentScreen(), lobby);
    runUntilIdle(200.05);
    EXPECT_EQ(manager.getCurrentScreen(), lobby);
    EXPECT_EQ(log, (std::vector<std::string>{"menu hidden", "lobby shown"}));
}

TEST_F(ScreenSwitch, PauseAndResumeReachTheCurrentScreen) {
    reachMainMenu();
    manager.pauseCurrentScreen();
    manager.resumeCurrentScreen();
    EXPECT_EQ(log, (std::vector<std::string>{"menu pause", "menu resume"}));
}

TEST_F(ScreenSwitch, ScreensFillTheManagersRectangle) {
    // Resizing after setup passes the new size down to the screens at once.
    manager.setRect(0, 0, 599, 799);
    for (OVScreen* s : {startup, static_cast<OVScreen*>(menu), static_cast<OVScreen*>(game)}) {
        EXPECT_EQ(s->rect.right, 799);
        EXPECT_EQ(s->rect.bottom, 599);
    }
}

}  // namespace
