#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/AnimatedMove.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "dialogs/ChecklistDlg.h"
#include "dialogs/DialogText.h"
#include "dialogs/InputDlg.h"
#include "dialogs/LessonDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/PlayNowDlg.h"
#include "engine/CD3DFont.h"
#include "engine/SoundManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/PlayerZone.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNLobbyMessages.h"
#include "platform/Places.h"
#include "rules/CLIHighScoreFile.h"
#include "rules/CMNMovePlanner.h"
#include "rules/CMNPlayer.h"
#include "screens/ChecklistPanel.h"
#include "screens/OVScreenGame.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tests/client/ClientTestHelpers.h"
#include "tests/screens/ScreenFakes.h"
#include "tests/support/ClientGameFixture.h"
#include "tests/support/RecordingScreenApplication.h"
#include "tutorial/CLITutorial.h"
#include "tutorial/lessons/ScriptedLesson.h"
#include "tutorial/lessons/SpyingLesson.h"
#include "ui/OVButton.h"
#include "ui/OVImage.h"
#include "ui/OVLabel.h"
#include "ui/OVMenu.h"
#include "ui/OVTextBox.h"
#include "ui/UIApplication.h"

namespace {

std::string text(const char16_t* key) {
    return dialogText(key).toUtf8();
}

std::string messageOf(const MessageBoxDlg* box) {
    return box->getTextBox()->getText().toUtf8();
}

// The client game's requests to the game screen, passed on as the
// application's forwarders do, and recorded. It can hold the loader in the
// middle of a build.
class ForwardingClientApplication : public BuildHoldingApplication {
public:
    using BuildHoldingApplication::BuildHoldingApplication;

    void setUndoEnabled(bool enabled) override {
        RecordingClientApplication::setUndoEnabled(enabled);
        screen->setUndoEnabled(enabled);
    }
    void setHintEnabled(bool enabled) override {
        RecordingClientApplication::setHintEnabled(enabled);
        screen->setHintEnabled(enabled);
    }
    void setGameMenuOpen(bool open) override {
        RecordingClientApplication::setGameMenuOpen(open);
        screen->setGameMenuOpen(open);
    }
    void setChatEnabled(bool enabled) override {
        RecordingClientApplication::setChatEnabled(enabled);
        screen->setChatEnabled(enabled);
    }
    void setTutorialEnabled(bool enabled) override {
        RecordingClientApplication::setTutorialEnabled(enabled);
        screen->setTutorialEnabled(enabled);
    }
    void setHintButtonVisible(bool visible) override {
        RecordingClientApplication::setHintButtonVisible(visible);
        screen->setHintButtonVisible(visible);
    }
    void setUndoButtonVisible(bool visible) override {
        RecordingClientApplication::setUndoButtonVisible(visible);
        screen->setUndoButtonVisible(visible);
    }
    void disableGameMenuButton() override {
        RecordingClientApplication::disableGameMenuButton();
        screen->disableGameMenuButton();
    }
    void enableGameMenuButton() override {
        RecordingClientApplication::enableGameMenuButton();
        screen->enableGameMenuButton();
    }
    void setRestartPending(bool pending) override {
        RecordingClientApplication::setRestartPending(pending);
        screen->setRestartPending(pending);
    }
    void hideThinkingBox() override {
        RecordingClientApplication::hideThinkingBox();
        screen->hideThinkingBox();
    }
    void showHintResult(bool moveFound) override {
        RecordingClientApplication::showHintResult(moveFound);
        screen->showHintResult(moveFound);
    }
    void showHighScoreEntry() override {
        RecordingClientApplication::showHighScoreEntry();
        screen->showHighScoreEntry();
    }
    void hideHighScoreEntry() override {
        RecordingClientApplication::hideHighScoreEntry();
        screen->hideHighScoreEntry();
    }
    void showHoldButtonCountdown(double seconds) override {
        RecordingClientApplication::showHoldButtonCountdown(seconds);
        screen->showHoldButtonCountdown(seconds);
    }
    void hideHoldButtonCountdown() override {
        RecordingClientApplication::hideHoldButtonCountdown();
        screen->hideHoldButtonCountdown();
    }

    OVScreenGame* screen = nullptr;
};

}  // namespace

// A local Klondike game (two players, Normal, one game, unless a test sets
// otherwise) on the game screen, which the screen manager made current the
// way the main menu's quick start does. The tree runs on the recording
// device; the tutorial driver, checklist, lesson box and chat input are
// recording fakes.
class GameScreen : public ClientGameFixture {
protected:
    void SetUp() override {
        for (auto& f : fonts) {
            f->initDeviceObjects(&resources.device());
            f->restoreDeviceObjects();
        }
        manager = std::make_unique<OVScreenManager>();
        manager->setRect(0, 0, 767, 1023);
        manager->setApp(&ui);
        manager->setDevice(&resources.device());
        manager->setCamera(&camera);
        manager->setSmallBoldFont(fonts[0].get());
        manager->setSmallFont(fonts[1].get());
        manager->setMediumFont(fonts[2].get());
        manager->setLargeFont(fonts[3].get());
        manager->screenApp = &screenApp;
        ui.input.root = manager.get();

        auto owned = std::make_unique<OVScreenGame>();
        screen = owned.get();
        screen->clientGame = game.get();
        screen->session = &session;
        screen->particleManager = &particles;
        auto chatOwned = std::make_unique<RecordingChatPanel>();
        chat = chatOwned.get();
        screen->setChatPanel(std::move(chatOwned));
        auto checklistOwned = std::make_unique<RecordingChecklist>();
        checklist = checklistOwned.get();
        auto lessonOwned = std::make_unique<OVWidget>();
        lessonBox = lessonOwned.get();
        if (withLessons) {
            // The tutorial of the game, as the application builds it: the
            // real driver with its lessons, checklist and lesson box.
            gTutorial = std::make_unique<CLITutorial>();
            gTutorial->game = game.get();
            game->setTutorial(gTutorial.get());
            screen->setTutorial(gTutorial.get(), std::make_unique<ChecklistPanel>(),
                                std::make_unique<LessonDlg>());
        } else {
            screen->setTutorial(withTutorial ? &tutorial : nullptr, std::move(checklistOwned),
                                std::move(lessonOwned));
        }
        forwarding.screen = screen;
        game->app = &forwarding;

        manager->setScreens(std::make_unique<OVScreen>(), nullptr, nullptr, std::move(owned));
        for (const auto& s : manager->getChildren()) {
            s->oneTimeSceneInitAll();
        }
        manager->initDeviceObjectsAll();
        manager->restoreDeviceObjectsAll();
        ASSERT_TRUE(startGame(gameType, numPlayers, difficulty, duration));
        manager->switchToGameScreen(true);
        for (int i = 0; i < 8; ++i) {
            frame(0.05);
        }
        ASSERT_EQ(manager->getCurrentScreen(), screen);
        ASSERT_EQ(manager->getSwitchState(), eSwitchIdle);
        sound.clear();
    }
    void TearDown() override {
        // A new round the tutorial's end started may still be building; the
        // forwarding application goes before the game does.
        game->waitUntilLoaded(kLoadWaitMs);
        game->app = &app;
        if (withLessons && gTutorial) {
            // The lessons play on this game, and the lesson box goes with the screen.
            gTutorial->clearLessons();
            gTutorial->setLessonDialog(nullptr);
            game->setTutorial(nullptr);
        }
        manager.reset();
        if (withLessons) {
            gTutorial.reset();
        }
        for (auto& f : fonts) {
            f->deleteDeviceObjects();
        }
    }

    void frame(double seconds) {
        setTime(gAppTime.load() + seconds);
        manager->frameMoveAll(static_cast<float>(seconds));
    }

    int played(int id) const {
        const std::string file = TString(SoundManager::getSoundFileName(id)).toUtf8();
        return static_cast<int>(std::count(sound.played().begin(), sound.played().end(), file));
    }

    bool dimmed() const { return screen->getDimQuad().mode == eOverlayLevel; }
    OVWidget* topModal() const { return ui.input.topModal; }
    OVMenuItem* menuItem(const char16_t* key) const {
        OVMenu* menu = screen->getGameMenu();
        for (int i = 0; i < menu->itemCount(); ++i) {
            if (menu->item(i)->caption == dialogText(key)) {
                return menu->item(i);
            }
        }
        return nullptr;
    }

    // Puts a game chat line into the session's list as the server's message would.
    void receiveChat(int32_t senderId, const char16_t* line) {
        auto message = std::make_unique<CMNChatMessage>();
        message->senderId = senderId;
        message->chatText = line;
        message->kind = 1;
        std::unique_ptr<CMNNetMessage> received = std::move(message);
        session.handleMessage(received);
    }

    bool withTutorial = true;
    bool withLessons = false;  // the real tutorial instead of the scripted stand-in
    GameType gameType = GameType::Klondike;
    int32_t numPlayers = 2;
    int32_t difficulty = eDifficultyNormal;
    int32_t duration = eDurationOneGame;
    UIApplication ui;
    std::unique_ptr<CD3DFont> fonts[4] = {std::make_unique<CD3DFont>(u"Arial", 9, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 9, 0u),
                                          std::make_unique<CD3DFont>(u"Arial", 10, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 48, kFontBold)};
    RecordingScreenApplication screenApp;
    ForwardingClientApplication forwarding{game->quitEvent};
    ScriptedTutorial tutorial;
    std::unique_ptr<OVScreenManager> manager;
    OVScreenGame* screen = nullptr;           // owned by the manager
    RecordingChatPanel* chat = nullptr;       // owned by the screen
    RecordingChecklist* checklist = nullptr;  // owned by the screen
    OVWidget* lessonBox = nullptr;            // owned by the screen
};

// --- Layout -----------------------------------------------------------------------------------

TEST_F(GameScreen, ButtonsLineTheBottomLeftCorner) {
    const OVButton* menu = screen->getMenuButton();
    EXPECT_EQ(menu->rect.left, 0);
    EXPECT_EQ(menu->rect.bottom, 767);
    EXPECT_EQ(menu->width(), 51);
    EXPECT_EQ(menu->height(), 24);
    // Chat (online) and Tutorial (local) share one place.
    EXPECT_EQ(screen->getChatButton()->rect.left, menu->rect.right);
    EXPECT_EQ(screen->getTutorialButton()->rect.left, menu->rect.right);
    EXPECT_EQ(screen->getHintButton()->rect.left, screen->getTutorialButton()->rect.right);
    EXPECT_EQ(screen->getUndoButton()->rect.left, screen->getHintButton()->rect.right);
    for (const OVButton* b : {screen->getChatButton(), screen->getTutorialButton(),
                              screen->getHintButton(), screen->getUndoButton()}) {
        EXPECT_EQ(b->rect.top, menu->rect.top);
    }
    EXPECT_EQ(screen->getCountdownLabel()->rect.left, 100);
    EXPECT_EQ(screen->getCountdownLabel()->rect.top, 500);
    EXPECT_EQ(screen->getHighScoreEntry()->rect.left, 250);
    EXPECT_EQ(screen->getHighScoreEntry()->rect.top, 150);
}

TEST_F(GameScreen, ALocalGameShowsTutorialAndHelpsButNoChat) {
    EXPECT_FALSE(screen->getChatButton()->visible);
    EXPECT_TRUE(screen->getTutorialButton()->visible);
    EXPECT_TRUE(screen->getHintButton()->visible);
    EXPECT_TRUE(screen->getUndoButton()->visible);
    EXPECT_TRUE(menuItem(u"gameScreen.startNewGame")->visible);
    EXPECT_NE(menuItem(u"gameScreen.quitToMainMenu"), nullptr);
}

TEST_F(GameScreen, OnlineTheMenuQuitsToTheLobbyAndHidesTheHelps) {
    session.setSessionState(eSessionLoggedIn);
    screen->onScreenShown();
    EXPECT_FALSE(menuItem(u"gameScreen.startNewGame")->visible);
    EXPECT_EQ(menuItem(u"gameScreen.quitToMainMenu"), nullptr);
    ASSERT_NE(menuItem(u"gameScreen.quitToLobby"), nullptr);
    screen->setUndoEnabled(true);
    screen->setHintEnabled(true);
    screen->setTutorialEnabled(true);
    screen->setChatEnabled(true);
    EXPECT_FALSE(screen->getUndoButton()->visible);
    EXPECT_FALSE(screen->getHintButton()->visible);
    EXPECT_FALSE(screen->getTutorialButton()->visible);
    EXPECT_TRUE(screen->getChatButton()->visible);

    // Back to a local game: the captions return.
    session.setSessionState(eSessionIdle);
    screen->onScreenShown();
    EXPECT_TRUE(menuItem(u"gameScreen.startNewGame")->visible);
    EXPECT_NE(menuItem(u"gameScreen.quitToMainMenu"), nullptr);
}

// --- The menu -----------------------------------------------------------------------------------

TEST_F(GameScreen, EscapeOpensTheMenuDimsTheTableAndEscapeClosesIt) {
    screen->onKey(kKeyEscape, true);
    EXPECT_TRUE(screen->isMenuOpen());
    EXPECT_TRUE(screen->getGameMenu()->visible);
    EXPECT_TRUE(dimmed());
    EXPECT_FLOAT_EQ(screen->getDimQuad().getAlpha(), 0.5f);
    EXPECT_EQ(played(eSoundPauseIn), 1);
    EXPECT_FALSE(screen->getMenuButton()->enabled);
    EXPECT_FALSE(screen->getUndoButton()->enabled);
    EXPECT_TRUE(ui.input.focus == screen->getGameMenu()->item(0));

    // While the menu is open the table gets no input.
    screenApp.rayOrigin = gfx::Vec3{7, 7, 7};
    screen->onMouseMove({300, 300});
    screen->onKey(u'x', true);
    EXPECT_NE(screen->getPickRay().origin.x, 7.0f);
    EXPECT_TRUE(screen->isMenuOpen());

    screen->onKey(kKeyEscape, true);
    EXPECT_FALSE(screen->isMenuOpen());
    EXPECT_FALSE(screen->getGameMenu()->visible);
    EXPECT_FALSE(dimmed());
    EXPECT_EQ(played(eSoundPauseOut), 1);
    EXPECT_TRUE(screen->getMenuButton()->enabled);
}

TEST_F(GameScreen, OpeningTheMenuTwiceChangesNothing) {
    screen->setGameMenuOpen(true);
    screen->setGameMenuOpen(true);
    EXPECT_EQ(played(eSoundPauseIn), 1);
    screen->setGameMenuOpen(false);
    screen->setGameMenuOpen(false);
    EXPECT_EQ(played(eSoundPauseOut), 1);
}

TEST_F(GameScreen, TheMenuOffersStartingAnotherGameOnlyWhilePlaying) {
    game->setState(GameState::Playing);
    screen->onPause();
    EXPECT_TRUE(menuItem(u"gameScreen.startNewGame")->enabled);
    screen->onResume();
    game->setState(GameState::Countdown);
    screen->onPause();
    EXPECT_FALSE(menuItem(u"gameScreen.startNewGame")->enabled);
    EXPECT_TRUE(menuItem(u"gameScreen.quitToMainMenu")->enabled);
}

TEST_F(GameScreen, QuittingALocalGameGoesBackAtOnce) {
    menuItem(u"gameScreen.quitToMainMenu")->fireOnClick();
    EXPECT_EQ(game->getState(), GameState::NotStarted);
    EXPECT_EQ(manager->getSwitchState(), eSwitchLeaving);
    EXPECT_FALSE(screen->getQuitToLobbyPrompt()->visible);
}

TEST_F(GameScreen, QuittingAnOnlineGameAsksFirst) {
    session.setSessionState(eSessionLoggedIn);
    screen->onScreenShown();
    menuItem(u"gameScreen.quitToLobby")->fireOnClick();
    MessageBoxDlg* prompt = screen->getQuitToLobbyPrompt();
    EXPECT_TRUE(prompt->visible);
    EXPECT_EQ(topModal(), prompt);
    EXPECT_EQ(messageOf(prompt), text(u"gameScreen.promptExitToLobby"));
    EXPECT_EQ(prompt->getTitle(), dialogText(u"gameScreen.endGame"));
    EXPECT_EQ(manager->getSwitchState(), eSwitchIdle);
    prompt->onCancelButton();
    EXPECT_FALSE(prompt->visible);
    EXPECT_EQ(topModal(), nullptr);
    menuItem(u"gameScreen.quitToLobby")->fireOnClick();
    prompt->onOkButton();
    EXPECT_EQ(manager->getSwitchState(), eSwitchLeaving);
}

TEST_F(GameScreen, ExitAsksThenLeavesTheProgram) {
    menuItem(u"gameScreen.exitGameEntirely")->fireOnClick();
    MessageBoxDlg* prompt = screen->getExitPrompt();
    EXPECT_EQ(topModal(), prompt);
    EXPECT_EQ(messageOf(prompt), text(u"gameScreen.promptExitEntirely"));
    EXPECT_TRUE(screenApp.calls.empty());
    prompt->onOkButton();
    EXPECT_EQ(screenApp.calls, std::vector<std::string>{"exitGameEntirely"});
    EXPECT_EQ(game->getState(), GameState::NotStarted);
    EXPECT_EQ(game->getID(), -1);
}

// The application always owns a session; a screen without one must still
// never call through it.
TEST_F(GameScreen, WithoutASessionNothingCallsThroughIt) {
    screen->session = nullptr;
    screen->onScreenShown();
    screen->refreshChatLines();
    screen->onBack();
    menuItem(u"gameScreen.exitGameEntirely")->fireOnClick();
    screen->getExitPrompt()->onOkButton();
    EXPECT_EQ(screenApp.calls, std::vector<std::string>{"exitGameEntirely"});
    EXPECT_EQ(screen->getShownChatLineCount(), 0);
}

// --- The helps ----------------------------------------------------------------------------------

TEST_F(GameScreen, OfferTextsNameTheCountAndTheCost) {
    EXPECT_EQ(OVScreenGame::undoOfferText(1, 500).toUtf8(),
              text(u"gameScreen.canUndoMoveOneTime") + "\n" + "Undoing a move costs 500 points.");
    const std::string three = OVScreenGame::undoOfferText(3, 500).toUtf8();
    EXPECT_NE(three.find('3'), std::string::npos);
    EXPECT_EQ(three.find("%*%"), std::string::npos);
    EXPECT_EQ(OVScreenGame::hintOfferText(1, 500).toUtf8(),
              text(u"gameScreen.canGetHintOneTime") + "\n" + "A hint costs 500 points.");
    EXPECT_EQ(OVScreenGame::hintOfferText(2, 500).toUtf8(),
              "You can get a hint 2 more times.\nA hint costs 500 points.");
}

TEST_F(GameScreen, UndoOfferDimsAndBlocksUntilAnswered) {
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        screen->getUndoButton()->fireOnClick();
        MessageBoxDlg* offer = screen->getUndoOffer();
        EXPECT_TRUE(screen->isUndoPromptOpen());
        EXPECT_TRUE(offer->visible);
        EXPECT_EQ(topModal(), offer);
        EXPECT_TRUE(dimmed());
        EXPECT_FALSE(screen->getMenuButton()->enabled);
        EXPECT_EQ(messageOf(offer),
                  OVScreenGame::undoOfferText(game->getUndosLeft(), game->getHelpCost()).toUtf8());
        // Keys do nothing while the offer is open.
        screen->onKey(kKeyEscape, true);
        EXPECT_FALSE(screen->isMenuOpen());

        if (accept) {
            offer->onOkButton();
        } else {
            offer->onCancelButton();
        }
        EXPECT_FALSE(screen->isUndoPromptOpen());
        EXPECT_FALSE(offer->visible);
        EXPECT_EQ(topModal(), nullptr);
        EXPECT_FALSE(dimmed());
        EXPECT_TRUE(screen->getMenuButton()->enabled);
    }
}

// The undo builds the table again: the Menu button, whose pause would reach
// into the table the loader is building, stays disabled until the build has
// ended and the frame update has handed its end over. An undo with nothing to
// go back to builds nothing and leaves the button enabled.
TEST_F(GameScreen, AfterAnUndoTheMenuButtonWaitsForTheTableToBeBuilt) {
    for (bool reload : {true, false}) {
        SCOPED_TRACE(reload ? "a reload" : "nothing to go back to");
        game->setState(GameState::Playing);
        game->resetUndoRing();
        if (reload) {
            game->saveUndoSnapshot();
            forwarding.holdNextBuild();
        }
        screen->getUndoButton()->fireOnClick();
        screen->getUndoOffer()->onOkButton();
        EXPECT_FALSE(screen->isUndoPromptOpen());
        EXPECT_EQ(game->isLoaded(), !reload);
        EXPECT_EQ(screen->getMenuButton()->enabled, !reload);
        if (reload) {
            ASSERT_TRUE(forwarding.waitUntilHeld());
            frame(0.05);
            EXPECT_FALSE(screen->getMenuButton()->enabled);
            forwarding.letGo();
            ASSERT_TRUE(game->waitUntilLoaded(kLoadWaitMs));
            EXPECT_FALSE(screen->getMenuButton()->enabled);
            frame(0.05);
        }
        EXPECT_TRUE(screen->getMenuButton()->enabled);
    }
}

TEST_F(GameScreen, AHintFoundCanBeKeptOrTakenBack) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        screen->getHintButton()->fireOnClick();
        EXPECT_TRUE(screen->isHintPromptOpen());
        EXPECT_EQ(topModal(), screen->getHintOffer());
        EXPECT_EQ(messageOf(screen->getHintOffer()),
                  OVScreenGame::hintOfferText(game->getHintsLeft(), game->getHelpCost()).toUtf8());

        screen->getHintOffer()->onOkButton();
        EXPECT_FALSE(screen->getHintOffer()->visible);
        EXPECT_EQ(topModal(), screen->getThinkingBox());
        EXPECT_TRUE(screen->getThinkingBox()->showSpinner);
        EXPECT_EQ(messageOf(screen->getThinkingBox()), text(u"gameScreen.thinkingOfMove"));

        screen->showHintResult(true);
        MessageBoxDlg* prompt = screen->getKeepPrompt();
        EXPECT_EQ(topModal(), prompt);
        EXPECT_FALSE(screen->getThinkingBox()->visible);
        EXPECT_EQ(messageOf(prompt), text(u"gameScreen.wantToKeepMove"));
        EXPECT_EQ(prompt->getOkButton()->caption, dialogText(u"gameScreen.keep"));
        EXPECT_EQ(prompt->getCancelButton()->caption, dialogText(u"gameScreen.takeBack"));
        if (keep) {
            prompt->onOkButton();
        } else {
            prompt->onCancelButton();
        }
        EXPECT_FALSE(screen->isHintPromptOpen());
        EXPECT_FALSE(prompt->visible);
        EXPECT_EQ(topModal(), nullptr);
        EXPECT_FALSE(dimmed());
        // Taking the move back builds the table again: Menu waits for the
        // end of that build, which the next frame hands over.
        EXPECT_EQ(screen->getMenuButton()->enabled, keep);
        if (!keep) {
            ASSERT_TRUE(game->waitUntilLoaded(kLoadWaitMs));
            frame(0.05);
        }
        EXPECT_TRUE(screen->getMenuButton()->enabled);
    }
}

TEST_F(GameScreen, NoHintFoundOrACancelledHintEndsTheHint) {
    screen->getHintButton()->fireOnClick();
    screen->getHintOffer()->onOkButton();
    screen->showHintResult(false);
    MessageBoxDlg* none = screen->getNoMoveBox();
    EXPECT_EQ(topModal(), none);
    EXPECT_EQ(messageOf(none), text(u"gameScreen.unableToFindMove"));
    none->onOkButton();
    EXPECT_FALSE(screen->isHintPromptOpen());
    EXPECT_EQ(topModal(), nullptr);

    // Cancelling the offer, or the search.
    screen->getHintButton()->fireOnClick();
    screen->getHintOffer()->onCancelButton();
    EXPECT_FALSE(screen->isHintPromptOpen());
    EXPECT_EQ(topModal(), nullptr);
    screen->getHintButton()->fireOnClick();
    screen->getHintOffer()->onOkButton();
    screen->getThinkingBox()->onCancelButton();
    EXPECT_FALSE(screen->isHintPromptOpen());
    EXPECT_FALSE(screen->getThinkingBox()->visible);
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_FALSE(dimmed());
}

TEST_F(GameScreen, AHintResultWhileTheOfferIsStillOpenReplacesIt) {
    screen->getHintButton()->fireOnClick();
    screen->showHintResult(true);
    EXPECT_FALSE(screen->getHintOffer()->visible);
    EXPECT_EQ(topModal(), screen->getKeepPrompt());
    screen->getKeepPrompt()->onOkButton();
    EXPECT_EQ(topModal(), nullptr);
}

TEST_F(GameScreen, HoldButtonCountdownCountsInRedThenSaysReleaseInGreen) {
    struct Case {
        double seconds;
        std::string shown;
        uint32_t colour;
    };
    const Case cases[] = {
        {2.4, text(u"lesson.holdButtonDown") + " 2", 0xFFFF0000u},
        {2.6, text(u"lesson.holdButtonDown") + " 3", 0xFFFF0000u},
        {0.2, text(u"lesson.holdButtonDown") + " 1", 0xFFFF0000u},
        {0.0, text(u"lesson.releaseButton"), 0xFF00FF00u},
        {-1.0, text(u"lesson.releaseButton"), 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        screen->showHoldButtonCountdown(c.seconds);
        EXPECT_EQ(screen->getCountdownLabel()->text.toUtf8(), c.shown);
        EXPECT_EQ(screen->getCountdownLabel()->colour, c.colour);
        EXPECT_TRUE(screen->getCountdownLabel()->visible);
    }
    screen->hideHoldButtonCountdown();
    EXPECT_FALSE(screen->getCountdownLabel()->visible);
}

TEST_F(GameScreen, TheLessonBoxMovesBetweenItsTwoPlaces) {
    EXPECT_EQ(lessonBox->rect.left, 400);
    screen->setLessonDialogLeft(true);
    EXPECT_EQ(lessonBox->rect.left, 30);
    EXPECT_EQ(lessonBox->rect.top, 30);
    EXPECT_EQ(lessonBox->width(), 451);
    EXPECT_EQ(lessonBox->rect.bottom, 150);
    screen->setLessonDialogLeft(false);
    EXPECT_EQ(lessonBox->rect.left, 400);
}

// --- The high-score entry -----------------------------------------------------------------------

TEST_F(GameScreen, TheHighScoreEntryStartsWithThePlayerNameAndStoresTheTypedOne) {
    gConfig.setConfigValue(u"playername", u"Ann");
    screen->showHighScoreEntry();
    InputDlg* entry = screen->getHighScoreEntry();
    EXPECT_TRUE(entry->visible);
    EXPECT_EQ(topModal(), entry);
    EXPECT_EQ(entry->getText(), TString(u"Ann"));
    entry->setText(u"Annie");
    entry->onOkButton();
    EXPECT_EQ(game->highScoreName, TString(u"Annie"));
    EXPECT_TRUE(game->highScoreNameEntered);
    EXPECT_FALSE(entry->visible);
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_EQ(ui.input.focus, screen);
}

// --- Chat
// ------------------------------------------------------------------------------------------

TEST_F(GameScreen, ChatLinesShowTheNewestFourForThirteenSeconds) {
    session.setSessionState(eSessionLoggedIn);
    screen->onScreenShown();
    auto ann = std::make_unique<CMNLobbyPlayer>();
    ann->playerId = 77;
    ann->name = u"Ann";
    game->lobbyGame.options.maxPlayers = 4;
    ASSERT_TRUE(game->lobbyGame.addPlayer(ann));
    const double t0 = gAppTime.load();
    for (int i = 0; i < 5; ++i) {
        setTime(t0 + i);
        receiveChat(i == 4 ? 77 : 999, std::u16string(1, char16_t(u'a' + i)).c_str());
    }
    screen->onChatReceived(0, 1);
    EXPECT_EQ(screen->getShownChatLineCount(), 4);
    const std::string separator = text(u"gameScreen.chatSeparator");
    EXPECT_EQ(screen->getChatLabel(0)->text.toUtf8(),
              text(u"gameScreen.unknown") + " " + separator + "b");
    EXPECT_EQ(screen->getChatLabel(3)->text.toUtf8(), "Ann " + separator + "e");
    EXPECT_DOUBLE_EQ(screen->getChatExpiry(), t0 + 1 + 13);
    EXPECT_EQ(played(eSoundItemAppear), 1);

    setTime(t0 + 1 + 13.5);  // "b" is older than 13 s
    screen->refreshChatLines();
    EXPECT_EQ(screen->getShownChatLineCount(), 3);
    EXPECT_EQ(screen->getChatLabel(0)->text.toUtf8(),
              text(u"gameScreen.unknown") + " " + separator + "c");
    setTime(t0 + 30);
    screen->refreshChatLines();
    EXPECT_EQ(screen->getShownChatLineCount(), 0);
}

TEST_F(GameScreen, ChatLinesMoveDownWhileTheStatisticsLineShows) {
    screen->layoutChatLines();
    EXPECT_EQ(screen->getChatLabel(0)->rect.top, 10);
    screenApp.statisticsShown = true;
    screen->layoutChatLines();
    EXPECT_EQ(screen->getChatLabel(0)->rect.top, 24);
    EXPECT_EQ(screen->getChatLabel(1)->rect.top, screen->getChatLabel(0)->rect.bottom + 5);
}

TEST_F(GameScreen, OnlineChatKeysOpenTheChatOrTellAGuestToRegister) {
    session.setSessionState(eSessionLoggedIn);
    screen->onScreenShown();
    screen->onKey(u'c', true);
    EXPECT_TRUE(chat->visible);
    chat->send();  // not logged in for real: the session refuses quietly
    chat->hide();

    screenApp.registeredUser = false;
    screen->onKey(kKeyTab, true);
    EXPECT_FALSE(chat->visible);
    auto* box = dynamic_cast<MessageBoxDlg*>(topModal());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), TString(u"Must Create Login to Chat"));
    EXPECT_EQ(messageOf(box),
              "Sorry, guests can't chat.  To chat please create a free login at the main menu!");
}

TEST_F(GameScreen, TheWheelRaisesOrLowersTheCamera) {
    CameraSlot* slot = camera.current();
    ASSERT_NE(slot, nullptr);
    slot->eye.y = 300.0f;
    int32_t away = 120 << 16;
    screen->onMouseWheel(away);
    EXPECT_FLOAT_EQ(camera.current()->eye.y, 320.0f);
    int32_t toward = static_cast<int32_t>(static_cast<uint32_t>(-120 & 0xFFFF) << 16);
    screen->onMouseWheel(toward);
    screen->onMouseWheel(toward);
    EXPECT_FLOAT_EQ(camera.current()->eye.y, 280.0f);
}

// --- Table input
// ----------------------------------------------------------------------------------------

// Presses on the table come through the application's input as a player's do.
// A slow frame stands between a press and its handling, so a card pressed a
// second after a stock click can be handled within the double-click time of
// that click; it is the player's own press on the card, not a double click.
TEST_F(GameScreen, OnlyASecondPressOnTheSameSpotIsADoubleClick) {
    game->setState(GameState::Playing);
    CMNPlayer* me = game->getLocalPlayer();
    ASSERT_NE(me, nullptr);
    auto* stock = dynamic_cast<CLIStack*>(me->getStock());
    auto* column = dynamic_cast<CLIStack*>(me->getTableau(0));
    ASSERT_TRUE(stock != nullptr && column != nullptr);
    ASSERT_EQ(column->getNumCards(), 1);
    // An ace: a double click would send it to a foundation at once.
    column->getTopCard()->setRank(1);
    auto foundationCards = [this] {
        int32_t cards = 0;
        for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
            cards += game->getCommonStack(i)->getNumCards();
        }
        return cards;
    };
    const int32_t onFoundations = foundationCards();
    // The pointer at a window pixel, the pick ray straight down onto the pile.
    auto pressOn = [this](const CLIStack& pile, UIPoint at, uint32_t ms) {
        const CLICard* top = pile.topCard();
        screenApp.rayOrigin = top->position + gfx::Vec3{0, 500, 0};
        screenApp.rayDirection = {0, -1, 0};
        ui.input.onMouseMove(at);
        ui.input.onLeftMouseDown(at, ms);
    };
    const UIPoint onStock{120, 360};
    const UIPoint onAce{900, 520};

    pressOn(*stock, onStock, 10000);
    ui.input.onLeftMouseUp(onStock);
    ASSERT_EQ(game->heldHand, nullptr);
    pressOn(*column, onAce, 10400);
    ASSERT_NE(game->heldHand, nullptr) << "the press on the ace lifted nothing";
    EXPECT_EQ(game->heldHand->getTopCard()->getRank(), 1);
    EXPECT_EQ(foundationCards(), onFoundations);
    EXPECT_TRUE(column->isEmpty());
    // A quick release puts it back at once.
    ui.input.onLeftMouseUp(onAce);
    EXPECT_EQ(game->heldHand, nullptr);
    ASSERT_EQ(column->getNumCards(), 1);

    // A second press on it, a moment later, is a double click that plays it.
    pressOn(*column, UIPoint{onAce.x + 2, onAce.y - 2}, 10700);
    ui.input.onLeftMouseUp(onAce);
    EXPECT_EQ(game->heldHand, nullptr);
    EXPECT_TRUE(column->isEmpty());
    EXPECT_EQ(foundationCards(), onFoundations + 1);
}

// --- The tutorial
// --------------------------------------------------------------------------------------

TEST_F(GameScreen, TheTutorialRunsFromItsQuestionThroughTheChecklistToTheLesson) {
    screen->getTutorialButton()->fireOnClick();
    MessageBoxDlg* question = screen->getTutorialStartPrompt();
    EXPECT_EQ(topModal(), question);
    EXPECT_TRUE(screen->isTutorialStartPending());
    EXPECT_EQ(messageOf(question), text(u"gameScreen.quitToDoTutorial"));
    EXPECT_TRUE(dimmed());

    question->onOkButton();
    EXPECT_FALSE(question->visible);
    EXPECT_FALSE(screen->isTutorialStartPending());
    EXPECT_EQ(checklist->rows, (std::vector<std::string>{"1) Common stacks", "2) Tableaus"}));
    EXPECT_EQ(checklist->current, 0);
    EXPECT_EQ(checklist->title, "Klondike Tutorial");
    EXPECT_EQ(checklist->okText, text(u"gameScreen.startLesson"));
    EXPECT_EQ(checklist->cancelText, text(u"gameScreen.endTutorial"));
    EXPECT_EQ(topModal(), checklist);
    EXPECT_EQ(tutorial.state, eTutorialLessonIntro);

    checklist->pressOk();
    EXPECT_EQ(tutorial.state, eTutorialLessonRunning);
    EXPECT_FALSE(checklist->visible);
    EXPECT_TRUE(lessonBox->visible);
    EXPECT_EQ(tutorial.calls.back(), "startCurrentLesson");
    EXPECT_EQ(tutorial.lessonDialog, lessonBox);

    // The lesson is done: the next frame shows the checklist again, advanced.
    tutorial.state = eTutorialLessonReady;
    tutorial.advanced = true;
    frame(0.016);
    EXPECT_EQ(checklist->current, 1);
    EXPECT_TRUE(checklist->visible);
    EXPECT_EQ(tutorial.state, eTutorialLessonIntro);
}

TEST_F(GameScreen, CancellingTheTutorialQuestionReturnsToTheGame) {
    screen->getTutorialButton()->fireOnClick();
    screen->getTutorialStartPrompt()->onCancelButton();
    EXPECT_FALSE(screen->isTutorialPromptOpen());
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_FALSE(dimmed());
    EXPECT_TRUE(screen->getMenuButton()->enabled);
    EXPECT_EQ(played(eSoundPauseOut), 1);
}

TEST_F(GameScreen, EndingTheTutorialRestoresTheSettingsAndStartsAnotherGame) {
    screen->getTutorialButton()->fireOnClick();
    screen->getTutorialStartPrompt()->onOkButton();
    checklist->pressCancel();
    MessageBoxDlg* quit = screen->getQuitTutorialPrompt();
    EXPECT_EQ(topModal(), quit);
    EXPECT_EQ(quit->getOkButton()->caption, dialogText(u"common.yes"));
    quit->onCancelButton();  // "no": back to the checklist
    EXPECT_EQ(topModal(), checklist);

    tutorial.saved.difficulty = eDifficultyHard;
    checklist->pressCancel();
    quit->onOkButton();
    EXPECT_EQ(tutorial.state, eTutorialOff);
    EXPECT_NE(std::find(tutorial.calls.begin(), tutorial.calls.end(), "clearLessons"),
              tutorial.calls.end());
    EXPECT_EQ(game->getSettingsRef().difficulty, eDifficultyHard);
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_FALSE(checklist->visible);
    EXPECT_FALSE(quit->visible);
}

TEST_F(GameScreen, TheClosingBoxCongratulatesOrReportsALoadError) {
    screen->getTutorialButton()->fireOnClick();
    screen->getTutorialStartPrompt()->onOkButton();
    checklist->pressOk();
    tutorial.state = eTutorialAllLessonsDone;
    frame(0.016);
    MessageBoxDlg* closing = screen->getClosingBox();
    EXPECT_EQ(topModal(), closing);
    EXPECT_EQ(closing->getTitle(), dialogText(u"gameScreen.congratualations"));
    EXPECT_EQ(messageOf(closing), text(u"gameScreen.readyToStartPlaying"));
    EXPECT_TRUE(closing->getQuestionImage()->visible);
    EXPECT_EQ(tutorial.state, eTutorialFinished);
    closing->onOkButton();
    EXPECT_EQ(tutorial.state, eTutorialOff);
    EXPECT_EQ(topModal(), nullptr);

    tutorial.stateAfterStart = eTutorialLoadError;
    screen->getTutorialButton()->fireOnClick();
    screen->getTutorialStartPrompt()->onOkButton();
    EXPECT_EQ(topModal(), closing);
    EXPECT_EQ(messageOf(closing), "An error occured loading the tutorial data.");
    EXPECT_TRUE(closing->getExclamationImage()->visible);
    EXPECT_TRUE(checklist->rows.size() == 2u);  // not refilled after the failed start
}

// A device reset (F8, a resize) while a box is open leaves it where it
// opened and as high as its text, and the chat lines being read stay.
TEST_F(GameScreen, ADeviceResetLeavesTheOpenBoxAndTheChatLinesAsTheyWere) {
    const auto resetKeeps = [&](OVWidget* box, const std::string& message) {
        ASSERT_TRUE(box->visible);
        const UIRect before = box->rect;
        manager->invalidateDeviceObjectsAll();
        manager->restoreDeviceObjectsAll();
        EXPECT_EQ(box->rect.left, before.left);
        EXPECT_EQ(box->rect.top, before.top);
        EXPECT_EQ(box->rect.right, before.right);
        EXPECT_EQ(box->rect.bottom, before.bottom);
        if (auto* messageBox = dynamic_cast<MessageBoxDlg*>(box)) {
            EXPECT_EQ(messageOf(messageBox), message);
        }
    };
    {
        SCOPED_TRACE("undo offer");
        screen->getUndoButton()->fireOnClick();
        resetKeeps(screen->getUndoOffer(),
                   OVScreenGame::undoOfferText(game->getUndosLeft(), game->getHelpCost()).toUtf8());
        screen->getUndoOffer()->onCancelButton();
    }
    {
        SCOPED_TRACE("hint offer");
        screen->getHintButton()->fireOnClick();
        resetKeeps(screen->getHintOffer(),
                   OVScreenGame::hintOfferText(game->getHintsLeft(), game->getHelpCost()).toUtf8());
        screen->getHintOffer()->onCancelButton();
    }
    {
        SCOPED_TRACE("lesson checklist");
        screen->getTutorialButton()->fireOnClick();
        screen->getTutorialStartPrompt()->onOkButton();
        resetKeeps(checklist, "");
        checklist->pressOk();
    }
    {
        SCOPED_TRACE("closing box");
        tutorial.state = eTutorialAllLessonsDone;
        frame(0.016);
        resetKeeps(screen->getClosingBox(), text(u"gameScreen.readyToStartPlaying"));
        screen->getClosingBox()->onOkButton();
    }
    {
        SCOPED_TRACE("chat lines");
        session.setSessionState(eSessionLoggedIn);
        screen->onScreenShown();
        receiveChat(999, u"hello");
        screen->onChatReceived(0, 1);
        const std::string line = screen->getChatLabel(0)->text.toUtf8();
        ASSERT_NE(line, "");
        manager->invalidateDeviceObjectsAll();
        manager->restoreDeviceObjectsAll();
        EXPECT_EQ(screen->getShownChatLineCount(), 1);
        EXPECT_EQ(screen->getChatLabel(0)->text.toUtf8(), line);
        EXPECT_TRUE(screen->getChatLabel(0)->visible);
    }
}

// --- Helps, boxes and the clock, played ----------------------------------------------------------

// Play Solitaire Now as a player plays it: one player, Easy (four hints and
// four undos), an unlimited series, the countdown run out by the frames.
// Buttons are clicked and keys pressed through the application's input, so a
// key goes where a real one goes: to the widget holding the keyboard focus.
// The hint's search is a queue of moves the test fills.
class GameScreenPlayed : public GameScreen {
protected:
    void SetUp() override {
        numPlayers = seats;
        difficulty = eDifficultyEasy;
        duration = eDurationUnlimited;
        GameScreen::SetUp();
        ASSERT_TRUE(playUntil([this] { return game->getState() == GameState::Playing; }));
        me = game->getLocalClientPlayer();
        ASSERT_NE(me, nullptr);
    }

    void click(const OVWidget* widget) {
        const UIPoint at{(widget->rect.left + widget->rect.right) / 2,
                         (widget->rect.top + widget->rect.bottom) / 2};
        pressMs += 1000;  // never the second press of a double click
        ui.input.onMouseMove(at);
        ui.input.onLeftMouseDown(at, pressMs);
        ui.input.onLeftMouseUp(at);
    }
    void press(uint32_t character) { ui.input.onKey(character, true); }
    void middleClickOnTable() {
        const UIPoint onTable{900, 520};
        ui.input.onMouseMove(onTable);
        ui.input.onMiddleMouseDown(onTable);
        ui.input.onMiddleMouseUp(onTable);
    }
    void play(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            frame(kFrame);
        }
    }
    // Frames until the condition holds, at most the seconds given.
    template <class Condition>
    bool playUntil(Condition done, double seconds = 120.0) {
        for (double t = 0; t < seconds && !done(); t += kFrame) {
            frame(kFrame);
        }
        return done();
    }
    // An undo or a take-back builds the table again on the loader thread.
    bool waitForRebuild() {
        if (!game->waitUntilLoaded(kLoadWaitMs)) {
            return false;
        }
        play(0.1);
        me = game->getLocalClientPlayer();
        return me != nullptr;
    }
    bool settled() const { return game->animatedMoves.empty() && game->heldHand == nullptr; }

    CLIStack* tableau(uint8_t index) const {
        return dynamic_cast<CLIStack*>(me->getTableau(index));
    }
    // Makes the top card of the tableau an ace, trading places with the real one.
    void putAceOn(uint8_t index, Suit suit) {
        CLIStack* pile = tableau(index);
        game->setCardAt(1, suit, PileKind::Tableau, index, pile->getNumCards() - 1, 0);
    }
    // The player double-clicks the top card of the tableau: the game plays it
    // where it fits, and the frames land it.
    void doubleClickTopOf(uint8_t index) {
        const CLIStack* pile = tableau(index);
        screenApp.rayOrigin = pile->topCard()->position + gfx::Vec3{0, 500, 0};
        screenApp.rayDirection = {0, -1, 0};
        const UIPoint onTable{900, 520};
        for (int i = 0; i < 2; ++i) {
            pressMs += 100;
            ui.input.onMouseMove(onTable);
            ui.input.onLeftMouseDown(onTable, pressMs);
            ui.input.onLeftMouseUp(onTable);
        }
        ASSERT_TRUE(playUntil([this] { return settled(); }, 10.0));
    }

    // The player drags the top card of one pile over another with the mouse
    // and lets go; the frames land it, or fly it back.
    void dragTopOnto(const CLIStack* from, const CLIStack* to) {
        const UIPoint at{600, 500};
        screenApp.rayOrigin = from->topCard()->position + gfx::Vec3{0, 500, 0};
        screenApp.rayDirection = {0, -1, 0};
        pressMs += 1000;
        ui.input.onMouseMove(at);
        ui.input.onLeftMouseDown(at, pressMs);
        ASSERT_NE(game->heldHand, nullptr);
        frame(kFrame);
        const gfx::Vec3 over = to->isEmpty() ? to->position : to->topCard()->position;
        screenApp.rayOrigin = over + gfx::Vec3{0, 500, 0};
        ui.input.onMouseMove({610, 480});
        frame(kFrame);
        ui.input.onLeftMouseUp({610, 480});
        ASSERT_TRUE(playUntil([this] { return settled(); }, 10.0));
    }

    // With the tutorial the application gives the game (withLessons).
    LessonDlg* lessonBox() const { return dynamic_cast<LessonDlg*>(screen->getLessonDialog()); }
    // Start Lesson on the checklist, once it is up.
    void clickStartLesson() {
        ASSERT_TRUE(
            playUntil([this] { return topModal() != nullptr && topModal()->visible; }, 5.0));
        auto* panel = dynamic_cast<ChecklistPanel*>(topModal());
        ASSERT_NE(panel, nullptr) << "the lesson checklist is up";
        click(panel->getChecklist()->getOkButton());
        play(0.2);
    }

    // OK on the hint offer; the search finds the moves queued; the frames play
    // them until the keep question is asked, and a little longer.
    void acceptHint(const std::vector<QueuedPlanner::Move>& moves) {
        ASSERT_TRUE(screen->getHintOffer()->visible);
        click(screen->getHintOffer()->getOkButton());
        planner.moves.assign(moves.begin(), moves.end());
        ASSERT_TRUE(playUntil([this] { return screen->getKeepPrompt()->visible; }, 30.0));
        play(2.0);
    }

    // What the player sees of the game and its boxes.
    std::string seen() const {
        std::string boxes;
        const OVWidget* const shown[] = {screen->getUndoOffer(),
                                         screen->getHintOffer(),
                                         screen->getThinkingBox(),
                                         screen->getKeepPrompt(),
                                         screen->getNoMoveBox(),
                                         screen->getTutorialStartPrompt(),
                                         screen->getQuitTutorialPrompt(),
                                         screen->getExitPrompt(),
                                         screen->getGameMenu()};
        for (const OVWidget* box : shown) {
            boxes += box->visible ? "1" : "0";
        }
        CMNPlayer* local = game->getLocalPlayer();
        return "state " + std::to_string(static_cast<int>(game->getState())) + ", loaded " +
               std::to_string(game->isLoaded()) + ", points " +
               std::to_string(local ? local->getPoints() : -1) + ", undos left " +
               std::to_string(game->getUndosLeft()) + ", hints left " +
               std::to_string(game->getHintsLeft()) + ", tutorial " +
               std::to_string(game->tutorialMode) + "/" + std::to_string(tutorial.state) +
               ", boxes " + boxes + ", calls " + std::to_string(screenApp.calls.size());
    }

    // The local player's hint takes the moves queued in the fixture's
    // planner; the computer players find nothing to do yet, unless a test
    // gives them a move.
    class HintsFromTheQueue : public CMNMovePlanner {
    public:
        explicit HintsFromTheQueue(QueuedPlanner& hintMoves) : hints(hintMoves) {
            setMovePlanner(this);
        }
        ~HintsFromTheQueue() override { setMovePlanner(&hints); }
        HintsFromTheQueue(const HintsFromTheQueue&) = delete;
        HintsFromTheQueue& operator=(const HintsFromTheQueue&) = delete;

        void takeNextMove(uint8_t player, uint8_t& source, uint8_t& destination,
                          uint8_t& count) override {
            if (player == 0) {
                hints.takeNextMove(player, source, destination, count);
                return;
            }
            computerMove(source, destination, count);
        }
        void replan(uint8_t) override {}
        virtual void computerMove(uint8_t&, uint8_t&, uint8_t& count) { count = 255; }

        QueuedPlanner& hints;
    };

    static constexpr double kFrame = 0.05;
    int32_t seats = 1;
    QueuedPlanner planner;
    CLIPlayer* me = nullptr;
    uint32_t pressMs = 100000;
};

// The tutorial's question stops the shot clock at the seconds it showed when
// Tutorial was pressed, also in a game paused earlier; Cancel runs it on from
// there.
TEST_F(GameScreenPlayed, TheTutorialQuestionHoldsTheClockWhereItStood) {
    for (bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "after a pause in the menu" : "never paused");
        if (pausedBefore) {
            press(kKeyEscape);
            ASSERT_TRUE(screen->isMenuOpen());
            play(3.0);
            press(kKeyEscape);
            ASSERT_FALSE(screen->isMenuOpen());
        }
        play(4.0);
        const int32_t shown = game->getTimeLeft();
        ASSERT_GT(shown, 10);

        click(screen->getTutorialButton());
        ASSERT_TRUE(screen->getTutorialStartPrompt()->visible);
        EXPECT_EQ(game->getTimeLeft(), shown);
        play(5.0);
        EXPECT_EQ(game->getTimeLeft(), shown);

        click(screen->getTutorialStartPrompt()->getCancelButton());
        EXPECT_FALSE(screen->getTutorialStartPrompt()->visible);
        play(0.5);
        EXPECT_EQ(game->getState(), GameState::Playing);
        EXPECT_EQ(game->getTimeLeft(), shown - 1);
    }
}

// A box that was answered and closed answers no later key: Space and Enter
// then do what they do with no box open, which during play is nothing.
TEST_F(GameScreenPlayed, AnAnsweredBoxAnswersNoLaterKey) {
    putAceOn(1, Suit::Hearts);
    doubleClickTopOf(1);  // a move to undo
    ASSERT_TRUE(screen->getUndoButton()->enabled);
    struct Case {
        const char* answer;
        std::function<void()> steps;
    };
    const Case cases[] = {
        {"Undo, Cancel",
         [&] {
             click(screen->getUndoButton());
             click(screen->getUndoOffer()->getCancelButton());
         }},
        {"Undo, OK",
         [&] {
             click(screen->getUndoButton());
             click(screen->getUndoOffer()->getOkButton());
             ASSERT_TRUE(waitForRebuild());
         }},
        {"Tutorial, Cancel",
         [&] {
             click(screen->getTutorialButton());
             click(screen->getTutorialStartPrompt()->getCancelButton());
         }},
        {"Hint, Cancel",
         [&] {
             click(screen->getHintButton());
             click(screen->getHintOffer()->getCancelButton());
         }},
        {"Hint, OK, Cancel while searching",
         [&] {
             click(screen->getHintButton());
             click(screen->getHintOffer()->getOkButton());
             play(0.5);
             click(screen->getThinkingBox()->getCancelButton());
         }},
        {"Menu, Exit, Cancel, Escape",
         [&] {
             click(screen->getMenuButton());
             click(menuItem(u"gameScreen.exitGameEntirely"));
             click(screen->getExitPrompt()->getCancelButton());
             press(kKeyEscape);
         }},
        {"Tutorial, OK, End Tutorial, No",
         [&] {
             click(screen->getTutorialButton());
             click(screen->getTutorialStartPrompt()->getOkButton());
             checklist->pressCancel();  // the checklist is a recording stand-in
             click(screen->getQuitTutorialPrompt()->getCancelButton());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        c.steps();
        const std::string before = seen();
        press(kKeySpace);
        press(kKeyEnter);
        play(0.5);
        EXPECT_EQ(seen(), before);
    }
}

// An undo offer answered Cancel, then the shot clock runs out: the key that
// answers "Press any key" starts the next game of the series with a fresh
// deal, and does not bring the finished one back.
TEST_F(GameScreenPlayed, AKeyOnTheResultsStartsTheNextGameWithAFreshDeal) {
    putAceOn(1, Suit::Hearts);
    doubleClickTopOf(1);
    click(screen->getUndoButton());
    click(screen->getUndoOffer()->getCancelButton());
    ASSERT_TRUE(playUntil([this] { return game->getState() == GameState::Over; }));
    ASSERT_TRUE(playUntil([this] { return game->endStage == 5; }, 30.0));

    press(kKeySpace);
    ASSERT_TRUE(waitForRebuild());
    EXPECT_EQ(game->getState(), GameState::Countdown);
    EXPECT_EQ(me->getPoints(), 0);
    EXPECT_EQ(game->getUndosLeft(), 4);
    EXPECT_FALSE(screen->getUndoButton()->enabled);
}

// Each kept hint costs 500 points and one hint, whatever flights its move
// causes: the card it uncovers turning over, a run's cards landing one after
// another, a stock click played first. At no hints left the Hint button is
// disabled.
TEST_F(GameScreenPlayed, AKeptHintIsPaidOnce) {
    using Move = QueuedPlanner::Move;
    const auto pile = &QueuedPlanner::pile;
    const Move stockClick{pile(PileKind::Stock, 0), pile(PileKind::Waste, 0), 1};
    // 9 of diamonds on tableau 0; 8 of spades and 7 of hearts face up on
    // tableau 6 over five face-down cards.
    game->setCardAt(9, Suit::Diamonds, PileKind::Tableau, 0, 0, 0);
    game->setCardAt(8, Suit::Spades, PileKind::Tableau, 6, 5, 0);
    game->setCardAt(7, Suit::Hearts, PileKind::Tableau, 6, 6, 0);
    tableau(6)->getCard(5)->setFaceUp(true);
    tableau(6)->layoutCards(false);
    putAceOn(1, Suit::Clubs);
    putAceOn(2, Suit::Spades);
    putAceOn(3, Suit::Hearts);
    struct Case {
        const char* move;
        std::vector<Move> moves;
        uint8_t from;
        int32_t scores;
    };
    const Case cases[] = {
        {"an ace onto a foundation, turning over the card under it",
         {{pile(PileKind::Tableau, 1), pile(PileKind::Common, 0), 1}},
         1,
         500},
        {"a two-card run onto a tableau, turning over the card under it",
         {{pile(PileKind::Tableau, 6), pile(PileKind::Tableau, 0), 2}},
         6,
         20},
        {"a stock click, then an ace onto a foundation",
         {stockClick, {pile(PileKind::Tableau, 2), pile(PileKind::Common, 1), 1}},
         2,
         500},
        {"the last hint: an ace onto a foundation",
         {{pile(PileKind::Tableau, 3), pile(PileKind::Common, 2), 1}},
         3,
         500},
    };
    int32_t hintsLeft = game->getHintsLeft();
    ASSERT_EQ(hintsLeft, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        const int32_t points = me->getPoints();
        const int32_t cards = tableau(c.from)->getNumCards();
        ASSERT_TRUE(screen->getHintButton()->enabled);
        click(screen->getHintButton());
        EXPECT_EQ(messageOf(screen->getHintOffer()),
                  OVScreenGame::hintOfferText(hintsLeft, 500).toUtf8());
        acceptHint(c.moves);
        click(screen->getKeepPrompt()->getOkButton());
        ASSERT_TRUE(playUntil([this] { return settled(); }, 10.0));
        play(2.0);

        --hintsLeft;
        EXPECT_LT(tableau(c.from)->getNumCards(), cards);
        EXPECT_TRUE(tableau(c.from)->getTopCard()->isFaceUp()) << "the card under it turned";
        EXPECT_EQ(me->getPoints(), points + c.scores - 500);
        EXPECT_EQ(game->getHintsLeft(), hintsLeft);
    }
    EXPECT_EQ(game->getHintsLeft(), 0);
    EXPECT_FALSE(screen->getHintButton()->enabled);
    click(screen->getHintButton());
    EXPECT_FALSE(screen->getHintOffer()->visible);
}

// Undo takes the common-stack bonus back to what it was before the undone
// move, and taking a hint back to what it was before the hint: neither wipes
// the bonus of the whole game.
TEST_F(GameScreenPlayed, UndoAndTakeBackKeepTheBonusOfTheMovesBefore) {
    putAceOn(1, Suit::Hearts);
    putAceOn(2, Suit::Spades);
    putAceOn(3, Suit::Clubs);
    doubleClickTopOf(1);
    const int32_t afterOne = game->getCommonStackBonus();
    ASSERT_GT(afterOne, 0);
    doubleClickTopOf(2);
    ASSERT_GT(game->getCommonStackBonus(), afterOne);

    click(screen->getUndoButton());
    click(screen->getUndoOffer()->getOkButton());
    ASSERT_TRUE(waitForRebuild());
    EXPECT_EQ(game->getCommonStackBonus(), afterOne);

    click(screen->getHintButton());
    acceptHint(
        {{QueuedPlanner::pile(PileKind::Tableau, 3), QueuedPlanner::pile(PileKind::Common, 1), 1}});
    ASSERT_GT(game->getCommonStackBonus(), afterOne);
    click(screen->getKeepPrompt()->getCancelButton());  // Take Back
    ASSERT_TRUE(waitForRebuild());
    EXPECT_EQ(game->getCommonStackBonus(), afterOne);
}

// A hint whose move plays the player's last card ends the game. The results
// stand: no charge follows them and no keep question comes over them, so
// nothing can take the finished game back, and the next key starts the next
// game.
TEST_F(GameScreenPlayed, AHintThatEndsTheGameLeavesItOver) {
    putAceOn(0, Suit::Hearts);
    emptyPile(*game, me->getStock());
    emptyPile(*game, me->getWaste());
    for (uint8_t i = 1; i < 7; ++i) {
        emptyPile(*game, me->getTableau(i));
    }
    click(screen->getHintButton());
    click(screen->getHintOffer()->getOkButton());
    planner.moves.push_back(
        {QueuedPlanner::pile(PileKind::Tableau, 0), QueuedPlanner::pile(PileKind::Common, 0), 1});
    ASSERT_TRUE(playUntil([this] { return game->getState() == GameState::Over; }, 10.0));
    play(3.0);
    EXPECT_FALSE(screen->getKeepPrompt()->visible);
    EXPECT_EQ(game->getState(), GameState::Over);
    ASSERT_NE(game->getGameOverMessage(), nullptr);
    EXPECT_EQ(me->getPoints(), game->getGameOverMessage()->results.front().points);
    EXPECT_FALSE(game->hintMode);
    EXPECT_TRUE(screen->getMenuButton()->enabled);

    ASSERT_TRUE(playUntil([this] { return game->endStage == 5; }, 30.0));
    press(kKeySpace);
    ASSERT_TRUE(waitForRebuild());
    EXPECT_EQ(game->getState(), GameState::Countdown);
}

// A pause asked for while the hint's own move plays, with Escape or the
// middle button, in flight or in the second after it lands, is refused: the
// hint holds the game until it is answered. Under the keep question the clock
// stands and Menu stays disabled; Keep runs the clock on from where it stood,
// Take Back from the seconds the position had when Hint was pressed.
TEST_F(GameScreenPlayed, APauseDuringAHintsMoveLeavesTheGameHeldByTheHint) {
    using Move = QueuedPlanner::Move;
    const auto pile = &QueuedPlanner::pile;
    putAceOn(1, Suit::Hearts);
    putAceOn(2, Suit::Spades);
    putAceOn(3, Suit::Clubs);
    struct Case {
        const char* pause;
        bool middleButton;
        bool afterLanding;
        bool keep;
        Move move;
    };
    const Case cases[] = {
        {"Escape while the card flies, then Keep",
         false,
         false,
         true,
         {pile(PileKind::Tableau, 1), pile(PileKind::Common, 0), 1}},
        {"the middle button while the card flies, then Take Back",
         true,
         false,
         false,
         {pile(PileKind::Tableau, 2), pile(PileKind::Common, 1), 1}},
        {"Escape in the second after it lands, then Take Back",
         false,
         true,
         false,
         {pile(PileKind::Tableau, 2), pile(PileKind::Common, 1), 1}},
        {"the middle button in the second after it lands, then Keep",
         true,
         true,
         true,
         {pile(PileKind::Tableau, 3), pile(PileKind::Common, 1), 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pause);
        play(2.0);
        const int32_t atHint = game->getTimeLeft();
        click(screen->getHintButton());
        click(screen->getHintOffer()->getOkButton());
        planner.moves.assign({c.move});
        // State 5: the hint's card flies; 6: it landed and the hint is charged.
        const int32_t pausedIn = c.afterLanding ? 6 : 5;
        ASSERT_TRUE(playUntil([&] { return game->hintState == pausedIn; }, 10.0));
        play(0.2);
        if (c.middleButton) {
            middleClickOnTable();
        } else {
            press(kKeyEscape);
        }
        EXPECT_FALSE(screen->isMenuOpen());
        play(0.5);
        press(kKeyEscape);  // as the player closes the menu the pause would have opened

        ASSERT_TRUE(playUntil([this] { return screen->getKeepPrompt()->visible; }, 10.0));
        const int32_t held = game->getTimeLeft();
        EXPECT_GE(held, atHint);
        play(5.0);
        EXPECT_EQ(game->getTimeLeft(), held);
        EXPECT_FALSE(screen->isMenuOpen());
        EXPECT_FALSE(screen->getMenuButton()->enabled);
        if (c.keep) {
            click(screen->getKeepPrompt()->getOkButton());
            play(0.5);
            EXPECT_EQ(game->getTimeLeft(), held - 1);
        } else {
            click(screen->getKeepPrompt()->getCancelButton());
            ASSERT_TRUE(waitForRebuild());
            EXPECT_GE(game->getTimeLeft(), atHint - 1);
            EXPECT_LE(game->getTimeLeft(), atHint);
        }
        EXPECT_TRUE(screen->getMenuButton()->enabled);
        const int32_t resumed = game->getTimeLeft();
        play(2.0);
        EXPECT_LT(game->getTimeLeft(), resumed) << "the clock runs on";
    }
}

// A second pause while the menu is open, as when the window loses the focus
// and gets it back, leaves the effects on the table stopped for the whole time
// the menu was open.
TEST_F(GameScreenPlayed, TheWindowLosingTheFocusInTheMenuKeepsTheEffectsStopped) {
    particles.addFire(0.0f, 0.0f, 0.0f);
    ASSERT_FALSE(particles.emitters.empty());
    const double started = particles.emitters.front()->startTime;
    press(kKeyEscape);
    ASSERT_TRUE(screen->isMenuOpen());
    play(3.0);
    ui.input.onAppDeactivate();
    play(2.0);
    ui.input.onAppActivate();
    play(1.0);
    press(kKeyEscape);
    ASSERT_FALSE(screen->isMenuOpen());
    EXPECT_NEAR(particles.emitters.front()->startTime, started + 6.0, 1e-3);
}

// The computer's side of the same hold: it makes no play under the keep
// question, whatever pause was asked for during the hint's move, and plays on
// once the hint is kept.
class GameScreenPlayedWithAComputer : public GameScreenPlayed {
protected:
    GameScreenPlayedWithAComputer() { seats = 2; }

    // The computer clicks its stock whenever it thinks; the local player's
    // hint plays the moves queued in the fixture's planner.
    class ComputerClicksStock : public HintsFromTheQueue {
    public:
        using HintsFromTheQueue::HintsFromTheQueue;

        void computerMove(uint8_t& source, uint8_t& destination, uint8_t& count) override {
            ++computerPlays;
            source = QueuedPlanner::pile(PileKind::Stock, 0);
            destination = QueuedPlanner::pile(PileKind::Waste, 0);
            count = 1;
        }

        int computerPlays = 0;
    };
};

TEST_F(GameScreenPlayedWithAComputer, APauseDuringAHintsMoveKeepsTheComputerWaiting) {
    ComputerClicksStock plans(planner);
    putAceOn(1, Suit::Hearts);
    ASSERT_TRUE(playUntil([&] { return plans.computerPlays >= 2; }, 30.0));
    const CMNCardStack* computerStock = player(1)->getStock();

    click(screen->getHintButton());
    click(screen->getHintOffer()->getOkButton());
    planner.moves.push_back(
        {QueuedPlanner::pile(PileKind::Tableau, 1), QueuedPlanner::pile(PileKind::Common, 0), 1});
    ASSERT_TRUE(playUntil([this] { return game->hintState == 5; }, 10.0));
    play(0.2);
    press(kKeyEscape);
    play(0.5);
    press(kKeyEscape);
    ASSERT_TRUE(playUntil([this] { return screen->getKeepPrompt()->visible; }, 10.0));

    const int plays = plans.computerPlays;
    const int32_t stockCards = computerStock->getNumCards();
    play(8.0);
    EXPECT_EQ(plans.computerPlays, plays);
    EXPECT_EQ(computerStock->getNumCards(), stockCards);

    click(screen->getKeepPrompt()->getOkButton());
    EXPECT_TRUE(playUntil([&] { return plans.computerPlays > plays; }, 30.0));
}

// Speed Frog against two computer players, Easy: the shared deck plays a
// card onto a shared pile left alone for 10 s, and each pile shows the
// seconds it has left. The computer players find nothing to do; the local
// player's hint plays the moves the test queues.
class GameScreenPlayedSpeedFrog : public GameScreenPlayed {
protected:
    GameScreenPlayedSpeedFrog() {
        seats = 3;
        gameType = GameType::SpeedFrog;
    }

    CLIStack* shared(int index) const {
        return dynamic_cast<CLIStack*>(game->getSpeedFrogCommonStack(index));
    }
    int sharedCount() const { return game->getNumSpeedFrogCommonStacks(); }
    // The seconds each shared pile has left before the deck plays onto it,
    // as its timer shows them.
    std::vector<double> secondsLeft() const {
        std::vector<double> left;
        for (int i = 0; i < sharedCount(); ++i) {
            left.push_back(game->speedFrogSecondsLeft(*shared(i)));
        }
        return left;
    }
    static void expectSecondsNear(const std::vector<double>& actual,
                                  const std::vector<double>& expected, double margin,
                                  const char* when) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i], expected[i], margin) << "shared pile " << i << ", " << when;
        }
    }

    // Makes the top card of the tableau one that the shared pile takes, trading
    // places with one of the player's own cards: of the two ranks next to the
    // pile's top, the one the player holds more of. False when the player
    // holds neither.
    bool fitTopTo(uint8_t tableauIndex, int sharedIndex) {
        const int32_t below = shared(sharedIndex)->getTopCard()->getRank();
        const Suit suits[] = {Suit::Diamonds, Suit::Hearts, Suit::Clubs, Suit::Spades};
        auto held = [&](int32_t rank) {
            return static_cast<int>(
                std::count_if(std::begin(suits), std::end(suits),
                              [&](Suit suit) { return me->findCard(rank, suit) != nullptr; }));
        };
        // An ace takes only a two, a king only a queen.
        const int32_t up = below == 13 ? 0 : below + 1;
        const int32_t down = below == 1 ? 0 : below - 1;
        const int32_t rank = held(up) >= held(down) ? up : down;
        if (rank == 0 || held(rank) == 0) {
            return false;
        }
        for (Suit suit : suits) {
            if (me->findCard(rank, suit) != nullptr) {
                game->setCardAt(rank, suit, PileKind::SpeedFrogTableau, tableauIndex,
                                tableau(tableauIndex)->getNumCards() - 1, 0);
                break;
            }
        }
        return true;
    }
    // The first shared pile the tableau's top card can be made to fit; -1,
    // with a failure, when there is none.
    int fitTopToSomePile(uint8_t tableauIndex) {
        for (int i = 0; i < sharedCount(); ++i) {
            if (fitTopTo(tableauIndex, i)) {
                return i;
            }
        }
        ADD_FAILURE() << "the player holds no card a shared pile takes";
        return -1;
    }
    // The player drags the top card of the tableau onto the shared pile with
    // the mouse, and the frames land it.
    void dragTopTo(uint8_t tableauIndex, int sharedIndex) {
        ASSERT_TRUE(fitTopTo(tableauIndex, sharedIndex))
            << "no card for shared pile " << sharedIndex;
        const CLIStack* to = shared(sharedIndex);
        const int32_t cards = to->getNumCards();
        ASSERT_NO_FATAL_FAILURE(dragTopOnto(tableau(tableauIndex), to));
        ASSERT_EQ(to->getNumCards(), cards + 1) << "the card stays on the shared pile";
    }
    // The player's moves leave the shared piles at different ages.
    void playOntoEachSharedPile() {
        for (int i = 0; i < sharedCount(); ++i) {
            dragTopTo(static_cast<uint8_t>(i), (i + sharedCount() - 1) % sharedCount());
            play(1.3);
        }
    }
    bool deckCardInFlight() const {
        return std::any_of(game->animatedMoves.begin(), game->animatedMoves.end(),
                           [](const std::unique_ptr<AnimatedMove>& move) {
                               return move->source->getKind() == PileKind::SpeedFrogDeck;
                           });
    }

    HintsFromTheQueue plans{planner};
};

// An undo brings each shared pile's timer back to what it showed when the
// undone move was made, and a take-back to what it showed when Hint was
// pressed; from there the timers count down.
TEST_F(GameScreenPlayedSpeedFrog, UndoAndTakeBackGiveTheSharedPilesTheirAges) {
    ASSERT_EQ(sharedCount(), 4);
    const auto pile = &QueuedPlanner::pile;
    struct Case {
        const char* help;
        std::function<void()> steps;
    };
    std::vector<double> before;
    const Case cases[] = {
        {"a move, then Undo and OK",
         [&] {
             before = secondsLeft();
             dragTopTo(4, 2);
             click(screen->getUndoButton());
             click(screen->getUndoOffer()->getOkButton());
         }},
        {"a move, then Undo and OK, and the menu opened while the table is built",
         [&] {
             before = secondsLeft();
             dragTopTo(5, 3);
             forwarding.holdNextBuild();
             click(screen->getUndoButton());
             click(screen->getUndoOffer()->getOkButton());
             ASSERT_TRUE(forwarding.waitUntilHeld());
             middleClickOnTable();
             ASSERT_TRUE(screen->isMenuOpen());
             forwarding.letGo();
             ASSERT_TRUE(game->waitUntilLoaded(kLoadWaitMs));
             play(2.0);
             press(kKeyEscape);
             ASSERT_FALSE(screen->isMenuOpen());
         }},
        {"Hint, OK, then Take Back",
         [&] {
             const int target = fitTopToSomePile(5);
             ASSERT_GE(target, 0);
             const int32_t cards = shared(target)->getNumCards();
             before = secondsLeft();
             click(screen->getHintButton());
             acceptHint({{pile(PileKind::SpeedFrogTableau, 5),
                          pile(PileKind::SpeedFrogCommon, static_cast<uint8_t>(target)), 1}});
             ASSERT_EQ(shared(target)->getNumCards(), cards + 1) << "the hint's card landed";
             click(screen->getKeepPrompt()->getCancelButton());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        playOntoEachSharedPile();
        c.steps();
        ASSERT_TRUE(waitForRebuild());
        // The timers stood through the rebuild; the frames since it ended
        // and the move's flight are all the time that has passed.
        expectSecondsNear(secondsLeft(), before, 0.3, "after the rebuild");
        std::vector<double> runOn = before;
        for (double& left : runOn) {
            left -= 1.0;
        }
        play(1.0);
        expectSecondsNear(secondsLeft(), runOn, 0.3, "a second later");
    }
}

// A pile whose cards change while the pile timers stand starts its wait
// afresh when play runs on; the piles left alone run on from where they
// stood. The hint's kept move lands while they stand, and so does a card the
// shared deck had sent on its way when the undo offer or the tutorial's
// question opened.
TEST_F(GameScreenPlayedSpeedFrog, APileThatChangedWhileTheTimersStoodStartsAfresh) {
    const auto pile = &QueuedPlanner::pile;
    struct Case {
        const char* hold;
        std::function<std::vector<int>()> open;  // the shared piles that change under it
        std::function<void()> close;
    };
    // The button is clicked while the deck's cards fly to the piles left
    // alone too long; they land under the box it opens.
    const auto clickWhileTheDeckPlays = [&](const OVButton* button, const OVWidget* box) {
        std::vector<int> changing;
        EXPECT_TRUE(playUntil([&] { return deckCardInFlight(); }, 12.0));
        for (const std::unique_ptr<AnimatedMove>& move : game->animatedMoves) {
            for (int i = 0; i < sharedCount(); ++i) {
                if (move->dest == shared(i)) {
                    changing.push_back(i);
                }
            }
        }
        click(button);
        EXPECT_TRUE(box->visible);
        return changing;
    };
    const Case cases[] = {
        {"Hint, OK, Keep",
         [&] {
             play(3.0);  // the piles age before the hint
             const int target = fitTopToSomePile(1);
             if (target < 0) {
                 return std::vector<int>{};
             }
             click(screen->getHintButton());
             acceptHint({{pile(PileKind::SpeedFrogTableau, 1),
                          pile(PileKind::SpeedFrogCommon, static_cast<uint8_t>(target)), 1}});
             return std::vector<int>{target};
         },
         [&] { click(screen->getKeepPrompt()->getOkButton()); }},
        {"the deck's cards land under the undo offer, Cancel",
         [&] {
             dragTopTo(0, 0);  // a move to undo
             return clickWhileTheDeckPlays(screen->getUndoButton(), screen->getUndoOffer());
         },
         [&] { click(screen->getUndoOffer()->getCancelButton()); }},
        {"the deck's cards land under the tutorial's question, Cancel",
         [&] {
             return clickWhileTheDeckPlays(screen->getTutorialButton(),
                                           screen->getTutorialStartPrompt());
         },
         [&] { click(screen->getTutorialStartPrompt()->getCancelButton()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold);
        const std::vector<int> changing = c.open();
        ASSERT_FALSE(changing.empty());
        play(2.0);
        ASSERT_FALSE(deckCardInFlight());
        const std::vector<double> held = secondsLeft();
        for (int i : changing) {
            EXPECT_EQ(game->speedFrogTimerShown(*shared(i)), 9) << "changed pile " << i << ", held";
        }
        play(3.0);
        expectSecondsNear(secondsLeft(), held, 1e-9, "while the timers stand");
        c.close();
        play(0.5);
        std::vector<double> expected = held;
        for (double& left : expected) {
            left -= 0.5;
        }
        for (int i : changing) {
            expected[static_cast<size_t>(i)] = 10.0 - 0.5;
        }
        expectSecondsNear(secondsLeft(), expected, 0.06, "half a second after");
    }
}

// The same game with the tutorial the application gives it.
class GameScreenPlayedSpeedFrogLessons : public GameScreenPlayedSpeedFrog {
protected:
    GameScreenPlayedSpeedFrogLessons() { withLessons = true; }

    // The press of the left button over another player's seat, held.
    UIPoint pressOverSeat(int32_t seat) {
        for (const PlayerZone* zone : sceneObjectsOf<PlayerZone>(*game)) {
            if (zone->zonePlayer != nullptr && zone->zonePlayer->getSeat() == seat) {
                gfx::Vec3 low;
                gfx::Vec3 high;
                zone->getWorldBox(low, high);
                screenApp.rayOrigin = {(low.x + high.x) / 2, 1000, (low.z + high.z) / 2};
                screenApp.rayDirection = {0, -1, 0};
            }
        }
        const UIPoint at{500, 200};
        pressMs += 1000;
        ui.input.onMouseMove(at);
        ui.input.onLeftMouseDown(at, pressMs);
        return at;
    }
    std::string aim() const {
        return "camera slot " + std::to_string(camera.currentSlot) + ", aiming " +
               std::to_string(game->aimingAtPlayer);
    }
};

// Lesson 5 of Speed Frog, reached as the player reaches it: Tutorial, OK,
// Start Lesson, and Skip Lesson and Yes four times. The player holds the
// button over the second player and presses Escape two seconds in; the try-
// again box opens and takes the release. The pause counted as the release:
// the countdown is gone and the lesson is back at the start of its part, and
// a whole hold then moves it on.
TEST_F(GameScreenPlayedSpeedFrogLessons, APauseWhileHoldingOverAPlayerCountsAsTheRelease) {
    click(screen->getTutorialButton());
    click(screen->getTutorialStartPrompt()->getOkButton());
    clickStartLesson();
    for (int skipped = 0; skipped < 4; ++skipped) {
        SCOPED_TRACE(skipped);
        click(lessonBox()->getButton());  // Skip Lesson
        ASSERT_TRUE(lessonBox()->getConfirmBox()->visible);
        click(lessonBox()->getConfirmBox()->getOkButton());  // Yes
        clickStartLesson();
    }
    auto* spying = dynamic_cast<SpyingLesson*>(gTutorial->getCurrentLesson());
    ASSERT_NE(spying, nullptr) << "the fifth lesson runs";
    ASSERT_EQ(spying->step, 1);
    const std::string startOfPart = lessonBox()->getText().toUtf8();

    const UIPoint held = pressOverSeat(1);
    ASSERT_EQ(spying->step, 2) << aim();
    play(2.0);
    EXPECT_TRUE(screen->getCountdownLabel()->visible);
    press(kKeyEscape);
    auto* tryAgain = dynamic_cast<MessageBoxDlg*>(topModal());
    ASSERT_NE(tryAgain, nullptr) << "the try-again box opens";
    ui.input.onLeftMouseUp(held);
    play(0.5);
    click(tryAgain->getOkButton());
    play(0.5);

    EXPECT_FALSE(screen->getCountdownLabel()->visible);
    EXPECT_EQ(spying->step, 1);
    EXPECT_EQ(lessonBox()->getText().toUtf8(), startOfPart);
    EXPECT_NE(spying->hintLabelA, nullptr) << "the area hint shows again";
    EXPECT_EQ(aim(), "camera slot 0, aiming 0");

    ui.input.onLeftMouseUp(pressOverSeat(1));  // a click is no hold
    EXPECT_EQ(spying->step, 1);
    const UIPoint again = pressOverSeat(1);
    play(5.2);
    ui.input.onLeftMouseUp(again);
    EXPECT_EQ(spying->step, 3) << "a whole hold moves the lesson on";
    EXPECT_FALSE(screen->getCountdownLabel()->visible);
}

// Outside the tutorial, the menu opened while the button is held over another
// player leaves nothing aimed: the release went to the menu.
TEST_F(GameScreenPlayedSpeedFrogLessons, APauseWhileHoldingOverAPlayerEndsTheView) {
    const UIPoint held = pressOverSeat(2);
    ASSERT_TRUE(game->aimingAtPlayer);
    play(1.0);
    press(kKeyEscape);
    ASSERT_TRUE(screen->isMenuOpen());
    ui.input.onLeftMouseUp(held);
    press(kKeyEscape);
    ASSERT_FALSE(screen->isMenuOpen());
    play(0.5);
    EXPECT_EQ(aim(), "camera slot 0, aiming 0");
}

// Klondike against two computer players with the tutorial the application
// gives it.
class GameScreenPlayedKlondikeLessons : public GameScreenPlayed {
protected:
    GameScreenPlayedKlondikeLessons() {
        withLessons = true;
        seats = 3;
    }

    // Each of the learner's tableaux and the first common stack: the count
    // and the top card.
    std::string piles() const {
        std::string out;
        std::vector<const CMNCardStack*> all;
        for (uint8_t i = 0; i < 7; ++i) {
            all.push_back(tableau(i));
        }
        all.push_back(game->getCommonStack(0));
        for (const CMNCardStack* pile : all) {
            out += std::to_string(pile->getNumCards());
            if (const CMNCard* top = pile->getTopCard()) {
                out += ":" + std::to_string(top->getRank()) + "/" +
                       std::to_string(static_cast<int>(top->getSuit()));
            }
            out += " ";
        }
        return out;
    }
};

// The first lesson, reached as a player reaches it (Tutorial, OK, Start
// Lesson), waits for the ace of hearts on the first common stack. The two of
// diamonds, which the empty stack does not take, dropped there or
// double-clicked, goes up and flies back: the lesson stays at its step and
// one try-again box tells the goal. After OK the ace dropped there moves the
// lesson on.
TEST_F(GameScreenPlayedKlondikeLessons, ADropTheRulesRefuseOpensTheTryAgainBox) {
    click(screen->getTutorialButton());
    click(screen->getTutorialStartPrompt()->getOkButton());
    ASSERT_NO_FATAL_FAILURE(clickStartLesson());
    auto* first = dynamic_cast<ScriptedLesson*>(gTutorial->getCurrentLesson());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->step, 1);
    me = game->getLocalClientPlayer();
    ASSERT_NE(me, nullptr);
    const CLIStack* common = dynamic_cast<CLIStack*>(game->getCommonStack(0));
    ASSERT_TRUE(common->isEmpty());
    ASSERT_EQ(tableau(4)->getTopCard()->getRank(), 2);
    ASSERT_EQ(tableau(4)->getTopCard()->getSuit(), Suit::Diamonds);
    ASSERT_EQ(tableau(0)->getTopCard()->getRank(), 1);
    const std::string goal = lessonBox()->getText().toUtf8();

    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"dropped on the empty common stack", [&] { dragTopOnto(tableau(4), common); }},
        {"double-clicked", [&] { doubleClickTopOf(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = piles();
        ASSERT_NO_FATAL_FAILURE(c.act());
        EXPECT_EQ(piles(), before) << "the two is back on its pile";
        EXPECT_EQ(first->step, 1);
        auto* tryAgain = dynamic_cast<MessageBoxDlg*>(topModal());
        ASSERT_NE(tryAgain, nullptr) << "the try-again box opens";
        EXPECT_EQ(messageOf(tryAgain), goal);
        click(tryAgain->getOkButton());
        play(0.2);
        EXPECT_EQ(topModal(), nullptr) << "one box, closed by OK";
    }

    ASSERT_NO_FATAL_FAILURE(dragTopOnto(tableau(0), common));
    EXPECT_EQ(common->getNumCards(), 1);
    EXPECT_EQ(first->step, 2);
    EXPECT_EQ(topModal(), nullptr);
}

// Play Solitaire Now, two aces played and the game ended from the menu: the
// score makes the high-score table, so the name box opens over the results.
// "Press any key" does not show under it, since the keys go to the name; it
// shows once the name is entered, and blinks from there.
TEST_F(GameScreenPlayed, TheContinuePromptWaitsForTheHighScoreName) {
    CLIHighScoreFile store;
    store.setDirectory(TString::fromUtf8(plat::dataWriteDirectory()));
    ASSERT_TRUE(store.openFile());
    gHighScoreStore = &store;
    struct Unset {
        ~Unset() { gHighScoreStore = nullptr; }
    } unset;
    putAceOn(1, Suit::Hearts);
    putAceOn(2, Suit::Spades);
    doubleClickTopOf(1);
    doubleClickTopOf(2);
    click(screen->getMenuButton());
    click(menuItem(u"gameScreen.startNewGame"));

    // The frames draw the table too: the results open the name box as they draw.
    bool promptUnderTheBox = false;
    const auto showFrame = [&] {
        frame(kFrame);
        manager->renderAll();
        promptUnderTheBox = promptUnderTheBox ||
                            (screen->getHighScoreEntry()->visible && game->continuePromptShown);
    };
    for (double t = 0; t < 30.0 && !screen->getHighScoreEntry()->visible; t += kFrame) {
        showFrame();
    }
    ASSERT_TRUE(screen->getHighScoreEntry()->visible);
    ASSERT_EQ(game->endStage, 5);
    for (double t = 0; t < 3.0; t += kFrame) {
        showFrame();
    }
    EXPECT_FALSE(promptUnderTheBox);

    for (char16_t key : std::u16string(u"Ann")) {
        press(key);
    }
    press(kKeyEnter);
    showFrame();
    EXPECT_FALSE(screen->getHighScoreEntry()->visible);
    EXPECT_EQ(game->highScoreName, TString(u"Ann"));
    EXPECT_TRUE(game->continuePromptShown);
    int hidden = 0;
    for (double t = 0; t < 16.0; t += kFrame) {
        const bool before = game->continuePromptShown;
        showFrame();
        hidden += before && !game->continuePromptShown ? 1 : 0;
    }
    EXPECT_EQ(hidden, 1) << "the prompt blinks";
}

class GameScreenWithoutTutorial : public GameScreen {
protected:
    void SetUp() override {
        withTutorial = false;
        GameScreen::SetUp();
    }
};

TEST_F(GameScreenWithoutTutorial, TheTutorialButtonSaysItIsNotThereYet) {
    screen->getTutorialButton()->fireOnClick();
    auto* box = dynamic_cast<MessageBoxDlg*>(topModal());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(messageOf(box), text(u"gameScreen.tutorialNotAvailable"));
    EXPECT_FALSE(screen->isTutorialPromptOpen());
    EXPECT_FALSE(game->tutorialMode);
}

// --- Quick start from the main menu --------------------------------------------------------------

class MainMenuQuickStart : public ClientGameFixture {};

TEST_F(MainMenuQuickStart, PlayNowStartsAnEasyUnlimitedKlondikeAndShowsTheGameScreen) {
    struct Case {
        int mode;
        int32_t players;
    };
    for (const Case c :
         {Case{PlayNowDlg::ePlayNowModeTrellane, 3}, Case{PlayNowDlg::ePlayNowModeSolitaire, 1}}) {
        SCOPED_TRACE(c.players);
        game->resetGame();  // as the game screen does when it is left
        UIApplication ui;
        RecordingScreenApplication screenApp;
        OVScreenManager manager;
        manager.setRect(0, 0, 767, 1023);
        manager.setApp(&ui);
        manager.screenApp = &screenApp;
        auto owned = std::make_unique<OVScreenMainMenu>();
        OVScreenMainMenu* menu = owned.get();
        menu->clientGame = game.get();
        auto gameScreen = std::make_unique<OVScreen>();
        OVScreen* table = gameScreen.get();
        manager.setScreens(std::make_unique<OVScreen>(), std::move(owned), nullptr,
                           std::move(gameScreen));
        menu->oneTimeSceneInitAll();
        manager.switchToMainMenu(true);
        manager.frameMove(0.0f);

        menu->getPlayNowDlg()->setMode(c.mode);
        menu->getPlayNowDlg()->onPlayButton();
        ASSERT_TRUE(waitForLoad());
        EXPECT_EQ(game->getNumPlayers(), c.players);
        EXPECT_EQ(game->getSettingsRef().requestedGameType, GameType::Klondike);
        EXPECT_EQ(game->getSettingsRef().difficulty, eDifficultyEasy);
        EXPECT_EQ(game->getSettingsRef().duration, eDurationUnlimited);
        EXPECT_EQ(manager.getCurrentScreen(), table);
        setTime(gAppTime.load() + 0.2);  // the fade to black ends
        manager.frameMove(0.0f);
        manager.frameMove(0.0f);
        EXPECT_EQ(table->backScreen, menu);
    }
}

// --- The checklist slot over the tutorial's checklist box
// ---------------------------------------------

TEST(ChecklistPanelSlot, PassesRowsCaptionsAndPlaceToTheChecklistBox) {
    ResourceScope resources;
    UIApplication ui;
    OVWidget root;
    root.setApp(&ui);
    root.setDevice(&resources.device());
    root.setRect(0, 0, 767, 1023);
    auto owned = std::make_unique<ChecklistPanel>();
    ChecklistPanel* panel = owned.get();
    root.addChild(std::move(owned));
    panel->setOkText(u"Start Lesson");
    panel->oneTimeSceneInitAll();
    int oks = 0;
    struct Counter {
        int* count;
        void hit() { ++*count; }
    } counter{&oks};
    panel->setOnOk(makeCallback(&counter, &Counter::hit));

    panel->setRect(200, 200, 600, 760);
    EXPECT_EQ(panel->getChecklist()->rect.left, 200);
    EXPECT_EQ(panel->getChecklist()->rect.bottom, 600);
    panel->clear();
    panel->addItem(u"1) Common stacks");
    panel->addItem(u"2) Tableaus");
    panel->advance();
    panel->setTitle(u"Klondike Tutorial");
    EXPECT_EQ(panel->getChecklist()->getItemCount(), 2);
    EXPECT_EQ(panel->getChecklist()->getCurrentItem(), 0);
    EXPECT_EQ(panel->getChecklist()->title, TString(u"Klondike Tutorial"));
    EXPECT_EQ(panel->getChecklist()->getOkButton()->caption, TString(u"Start Lesson"));
    panel->getChecklist()->onOkButton();
    EXPECT_EQ(oks, 1);
}
