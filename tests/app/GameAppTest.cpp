#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/LoadingScreen.h"
#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "dialogs/ChatServices.h"
#include "dialogs/GameChatDlg.h"
#include "engine/CD3DApplication.h"
#include "net/CMNLobbyMessages.h"
#include "platform/ProgramLauncher.h"
#include "screens/OVScreen.h"
#include "screens/OVScreenGame.h"
#include "screens/OVScreenManager.h"
#include "tests/support/ResourceScope.h"
#include "ui/OVButton.h"
#include "ui/OVInputLine.h"

namespace {

// The frame clock the tests turn.
double gTestClock = 0;
double testClock() {
    return gTestClock;
}

// Records the argument lists instead of starting programs.
class RecordingLauncher : public plat::ProgramLauncher {
public:
    explicit RecordingLauncher(std::vector<std::vector<std::string>>& sharedLaunches)
        : launches(sharedLaunches) {}
    bool launch(const std::vector<std::string>& arguments, int& error) override {
        launches.push_back(arguments);
        error = 0;
        return true;
    }
    std::vector<std::vector<std::string>>& launches;
};

// A widget that records the keys it is given.
class KeyRecorder : public OVWidget {
public:
    explicit KeyRecorder(std::vector<std::string>& sharedLog) : log(sharedLog) { focusable = true; }
    void onKey(uint32_t code, bool isCharacter) override {
        log.push_back((isCharacter ? "char " : "key ") + std::to_string(code));
    }
    std::vector<std::string>& log;
};

// The application without a window: its frame steps, keys and entry points
// run as the frame would call them.
class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTestClock = 5.0;
        savedTotal = gLoadingProgressTotal.load();
        savedCount = gLoadingProgressCount.load();
        app = std::make_unique<GameApp>();
        app->frameClock = &testClock;
    }
    void TearDown() override {
        app.reset();
        gLoadingProgressTotal = savedTotal;
        gLoadingProgressCount = savedCount;
        gAppTime.store(0);
        gFrameDelta.store(0);
    }
    void frameAt(double now) {
        gTestClock = now;
        app->frameMove();
    }
    // Runs the loading animation to its end with the loading counted as done.
    double finishLoading(double from) {
        gLoadingProgressTotal = 10;
        gLoadingProgressCount = 10;
        double now = from;
        for (int i = 0; i < 100 && !(app->getLoadingScreen() && app->getLoadingScreen()->isDone());
             ++i) {
            frameAt(now);
            now += 0.1;
        }
        return now;
    }

    // Builds the tree and runs frames until the main menu is current and idle;
    // the clock of the next frame.
    double reachMainMenu() {
        app->OneTimeSceneInit();
        double now = finishLoading(5.0);
        OVScreenManager* root = app->getRootWidget();
        for (int i = 0; i < 100 && !(root->getCurrentScreen() == root->getMainMenuScreen() &&
                                     root->getSwitchState() == eSwitchIdle);
             ++i) {
            frameAt(now);
            now += 0.1;
        }
        return now;
    }
    double runUntilIdle(double now) {
        OVScreenManager* root = app->getRootWidget();
        for (int i = 0; i < 100 && root->getSwitchState() != eSwitchIdle; ++i) {
            frameAt(now);
            now += 0.05;
        }
        return now;
    }

    ResourceScope scope;
    std::unique_ptr<GameApp> app;
    int32_t savedTotal = 0;
    int32_t savedCount = 0;
};

TEST_F(GameAppTest, TheFirstFrameDeltaIsTheWidenedSinglePrecisionHundredThousandth) {
    frameAt(5.0);
    EXPECT_EQ(gAppTime.load(), 5.0);
    EXPECT_NEAR(gFrameDelta.load(), 9.999999747e-6, 1e-15);
    EXPECT_NE(gFrameDelta.load(), 1e-5);
    frameAt(5.25);
    EXPECT_DOUBLE_EQ(gFrameDelta.load(), 0.25);
}

TEST_F(GameAppTest, TheLastFrameTimeIsKeptInSinglePrecision) {
    frameAt(1000.1);
    frameAt(1000.2);
    EXPECT_DOUBLE_EQ(gFrameDelta.load(), 1000.2 - static_cast<double>(1000.1f));
}

// The window title and the framework's error boxes (a device that cannot be
// created, a failure that forces a quit) are the English texts, not empty.
TEST_F(GameAppTest, TheWindowTitleAndStartUpErrorBoxesReadTheStringTable) {
    EXPECT_EQ(app->config.windowTitle, u"Trellane Tables");
    CD3DApplication& frame = *app;
    for (const char16_t* key : {u"d3dapp.error", u"d3dapp.couldNotInit3D", u"d3dapp.no3DFound",
                                u"d3dapp.errorOrvaneRecommends", u"d3dapp.notEnoughMemory",
                                u"netLoginDlg.generalFailureContact"}) {
        const TString text = frame.getText(key);
        EXPECT_FALSE(text.empty()) << TString(key).toUtf8();
        EXPECT_EQ(text, scope.manager().getText(key)) << TString(key).toUtf8();
    }
    EXPECT_TRUE(frame.getText(u"d3dapp.noSuchText").empty());
}

TEST_F(GameAppTest, TheWidgetTreeWaitsForTheLoadingAnimation) {
    app->OneTimeSceneInit();
    OVScreenManager* root = app->getRootWidget();
    ASSERT_NE(root, nullptr);
    // 0.15 s fade-in, a frame of progress, 0.7 s fade-out, 0.3 s slide.
    for (double t = 5.0; t < 6.0; t += 0.05) {
        frameAt(t);
        EXPECT_FALSE(app->isInterfaceStarted()) << "at " << t;
    }
    EXPECT_EQ(app->getLoadingScreen()->state(), LoadingScreen::eSlide);

    const double now = finishLoading(6.0);
    EXPECT_FALSE(app->isInterfaceStarted());
    frameAt(now);
    // The startup screen's first idle frame starts the interface.
    EXPECT_TRUE(app->isInterfaceStarted());
}

TEST_F(GameAppTest, AFinishedBuildFillsTheBarWhateverItCounted) {
    // The build counted fewer steps than expected; it has ended all the same.
    gLoadingProgressTotal = 1382;
    gLoadingProgressCount = 12;
    frameAt(5.0);
    frameAt(5.2);  // fade-in over
    ASSERT_EQ(app->getLoadingScreen()->state(), LoadingScreen::eProgress);
    frameAt(5.3);
    EXPECT_EQ(app->getLoadingScreen()->state(), LoadingScreen::eFadeOut);
}

TEST_F(GameAppTest, FunctionKeysActOnlyWithAFocusWidget) {
    app->OneTimeSceneInit();
    std::vector<std::string> keys;
    auto* recorder = static_cast<KeyRecorder*>(
        app->getRootWidget()->addChild(std::make_unique<KeyRecorder>(keys)));

    app->input.setKeyboardFocus(nullptr, false);
    ASSERT_EQ(app->input.focus, nullptr);
    app->onKey(GameApp::kKeyF11, false);
    app->onKey(GameApp::kKeyF1, false);
    EXPECT_FALSE(app->isScreenshotRequested());
    EXPECT_FALSE(app->isStatisticsShown());

    app->input.setKeyboardFocus(recorder, false);
    // A text field has the focus: it gets the key first, the screenshot is
    // still asked for.
    app->onKey(GameApp::kKeyF11, false);
    EXPECT_TRUE(app->isScreenshotRequested());
    app->onKey(GameApp::kKeyF1, false);
    EXPECT_TRUE(app->isStatisticsShown());
    app->onKey(GameApp::kKeyF1, false);
    EXPECT_FALSE(app->isStatisticsShown());
    // The character 'z' has F11's code and is only a character.
    app->onKey(GameApp::kKeyF1, true);
    EXPECT_FALSE(app->isStatisticsShown());
    EXPECT_EQ(keys, (std::vector<std::string>{"key 122", "key 112", "key 112", "char 112"}));
}

TEST_F(GameAppTest, F3FadesTheWholeWindowInFromWhiteOverFiveSeconds) {
    app->OneTimeSceneInit();
    gAppTime.store(50.0);
    app->onKey(GameApp::kKeyF3, false);
    EXPECT_EQ(app->getRootWidget()->getFader().mode, eOverlayFadeFromWhite);
}

TEST_F(GameAppTest, ASecondLobbyListReplacesTheFirst) {
    auto first = std::make_unique<CMNLobbyListMessage>();
    const CMNLobbyListMessage* firstRaw = first.get();
    app->onLobbyListReceived(first);
    EXPECT_EQ(first, nullptr);  // kept: the session must not delete it
    EXPECT_EQ(app->getLobbyList(), firstRaw);

    auto second = std::make_unique<CMNLobbyListMessage>();
    const CMNLobbyListMessage* secondRaw = second.get();
    app->onLobbyListReceived(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(app->getLobbyList(), secondRaw);
}

TEST_F(GameAppTest, GameScreenCallsWithoutAWidgetTreeAreDropped) {
    // Start-up or shut-down: nothing to pass them to, and nothing breaks.
    app->setUndoEnabled(true);
    app->showHintResult(false);
    app->showHoldButtonCountdown(3.0);
    app->setDisconnectReason(4);
    app->switchToGameScreen(true);
    app->onNetworkError(1);
    EXPECT_TRUE(app->isConnectCancelled());
    EXPECT_FALSE(app->isConnectingToLobby());
}

TEST_F(GameAppTest, AnEmptyCardBackSettingGivesTheSixthBack) {
    EXPECT_EQ(app->getCardBackTexture(), TString(u"cardBack06.png"));
    app->setCardBackTexture(u"cardBack02.png");
    EXPECT_EQ(app->getCardBackTexture(), TString(u"cardBack02.png"));
    EXPECT_EQ(gConfig.getConfigValue(u"cbtexture", u""), TString(u"cardBack02.png"));
    gConfig.setConfigValue(u"cbtexture", u"");
}

TEST_F(GameAppTest, DevicesMustBlendTextureAlpha) {
    struct Case {
        const char* name;
        bool textureAlpha;
        uint32_t major, minor;
        uint32_t behaviour;
        bool accepted;
    };
    const Case cases[] = {
        {"software vertices, alpha", true, 0, 0, 0x20, true},
        {"software vertices, no alpha", false, 1, 1, 0x20, false},
        {"hardware vertices, shaders 1.1", true, 1, 1, 0x40, true},
        {"hardware vertices, shaders 1.0", true, 1, 0, 0x40, false},
        {"mixed vertices, no shaders", true, 0, 0, 0x80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::DeviceCaps caps;
        caps.textureAlpha = c.textureAlpha;
        caps.vertexShaderVersionMajor = c.major;
        caps.vertexShaderVersionMinor = c.minor;
        EXPECT_EQ(app->confirmDevice(caps, c.behaviour, gfx::PixelFormat{}) == 0, c.accepted);
    }
}

TEST_F(GameAppTest, TheClearColourIsTheTablesGreenOnlyOnTheGameScreen) {
    double now = reachMainMenu();
    OVScreenManager* root = app->getRootWidget();
    ASSERT_EQ(root->getCurrentScreen(), root->getMainMenuScreen());
    EXPECT_EQ(app->clearColour(), 0xFFFFFFFFu);
    root->switchToGameScreen(true);
    // From the start of the fade the game screen counts as current.
    EXPECT_EQ(app->clearColour(), 0xFF377A25u);
    now = runUntilIdle(now);
    EXPECT_EQ(app->clearColour(), 0xFF377A25u);
    root->goBack();
    EXPECT_EQ(app->clearColour(), 0xFFFFFFFFu);
    runUntilIdle(now);
}

TEST_F(GameAppTest, ANetworkErrorOnTheGameScreenLeavesForTheMainMenuAsATimeOutWhenFlagged) {
    double now = reachMainMenu();
    OVScreenManager* root = app->getRootWidget();
    root->switchToGameScreen(true);
    now = runUntilIdle(now);
    ASSERT_EQ(root->getCurrentScreen(), root->getGameScreen());
    // Main menu entry points do not act here.
    EXPECT_TRUE(app->isConnectCancelled());
    EXPECT_FALSE(app->isConnectingToLobby());

    app->flagNextNetError();
    EXPECT_TRUE(root->isNextNetErrorTimeout());
    app->onNetworkError(5);
    EXPECT_FALSE(root->isNextNetErrorTimeout());
    EXPECT_EQ(root->getCurrentScreen(), root->getMainMenuScreen());
    runUntilIdle(now);
    EXPECT_EQ(root->getCurrentScreen(), root->getMainMenuScreen());
    // Not remembered: the main menu still leads back to the startup screen.
    EXPECT_EQ(root->getMainMenuScreen()->backScreen, root->getStartupScreen());
}

// The end of a build enables the Menu button at once: a new load that
// disables it before the next frame keeps it disabled through that frame.
TEST_F(GameAppTest, TheMenuButtonFollowsTheLastCallAtOnce) {
    const double now = reachMainMenu();
    OVScreenGame* game = app->getRootWidget()->getGame();
    ASSERT_NE(game, nullptr);
    app->disableGameMenuButton();
    ASSERT_FALSE(game->getMenuButton()->enabled);
    app->enableGameMenuButton();
    EXPECT_TRUE(game->getMenuButton()->enabled);

    app->disableGameMenuButton();
    frameAt(now);
    EXPECT_FALSE(game->getMenuButton()->enabled);
}

// The network session, the screens and the dialogs all reach the chat
// services through the application, which keeps one filter and one flood
// limit on its own clock.
TEST_F(GameAppTest, ChatLinesAreMaskedAndSendsLimitedOnTheApplicationClock) {
    SessionApplication& session = *app;
    TString received(u"Holy SHIT, Scunthorpe");
    session.filterChatText(received);
    EXPECT_EQ(received, u"Holy ****, S****horpe");

    gAppTime.store(20.0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(app->allowChatSend()) << i;
    }
    EXPECT_FALSE(app->allowChatSend());
    gAppTime.store(29.9);
    EXPECT_FALSE(app->allowChatSend());
    gAppTime.store(30.0);
    EXPECT_TRUE(app->allowChatSend());

    app->buildChatWordList();
    TString again(u"shit");
    app->filterChatText(again);
    EXPECT_EQ(again, u"****") << "building the list again keeps it";
}

// The update page goes to xdg-open as one argument, whatever the address
// holds: no shell ever reads it.
TEST_F(GameAppTest, TheUpdatePageIsHandedToXdgOpenAsOneArgument) {
    const struct {
        const char16_t* site;  // null: not set
        const char* expected;
    } cases[] = {
        {nullptr, "https://www.trellanetables.invalid/updates.html?v=1.60"},
        {u"", "https://www.trellanetables.invalid/updates.html?v=1.60"},
        {u"https://example.org/tt/", "https://example.org/tt/updates.html?v=1.60"},
        {u"https://example.org/tt", "https://example.org/tt/updates.html?v=1.60"},
        {u"https://example.org/a b;touch x$(id)/",
         "https://example.org/a b;touch x$(id)/updates.html?v=1.60"},
    };
    for (const auto& c : cases) {
        if (c.site) {
            gConfig.setConfigValue(kUpdateSiteKey, c.site);
        }
        std::vector<std::vector<std::string>> launches;
        app->setProgramLauncher(std::make_unique<RecordingLauncher>(launches));
        app->openUpdatePage();
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", c.expected}));
    }
}

// The program builds the game screen with the in-game chat box, which asks
// the application's flood limit: once the application refuses, Send leaves
// the box open with its text.
TEST_F(GameAppTest, TheGameScreensChatBoxAsksTheApplicationsFloodLimit) {
    reachMainMenu();
    auto* chat = dynamic_cast<GameChatDlg*>(app->getRootWidget()->getGame()->getChatPanel());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(app->getDialogHost()->getChatServices(), static_cast<ChatServices*>(app.get()));

    gAppTime.store(20.0);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(app->allowChatSend()) << i;
    }
    chat->show();
    chat->getChatInput()->setText(u"hello", true);
    chat->onSendButton();
    EXPECT_TRUE(chat->visible);
    EXPECT_EQ(chat->getText(), u"hello");
    gAppTime.store(30.0);
    chat->onSendButton();
    EXPECT_FALSE(chat->visible);
    EXPECT_EQ(chat->getText(), u"");
}

}  // namespace
