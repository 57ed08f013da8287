/*
 * Tests the main menu screen: its eleven items and their layout, the rule that at most one panel
 * is open, the drifting clouds, the version label and the key handling, then the Internet
 * conversation. That conversation covers the busy box text at each connection step, the lobby list
 * and lobby entry, cancellation, and the result boxes for account creation and password reminders.
 * Each fixture builds the manager with the main menu and shows it. Network events are driven by
 * calling the menu's callbacks directly, in the order the session would report them, and message
 * boxes are found by scanning the children of the menu screen or of the login panel.
 */
#include <algorithm>
#include <thread>

#include "core/Constants.h"
#include "core/OVConfig.h"
#include "core/TextUtils.h"
#include "dialogs/ChooseGameDlg.h"
#include "dialogs/DialogText.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/PlayNowDlg.h"
#include "engine/InputHandler.h"
#include "platform/Places.h"
#include "tests/screens/MainMenuFixture.h"
#include "tests/support/TempHome.h"
#include "ui/OVImage.h"
#include "ui/OVLabel.h"
#include "ui/OVTextBox.h"

// Reads the box's text as UTF-8 so that it can be compared with plain strings.
std::string MainMenuFixture::messageOf(const MessageBoxDlg* box) {
    return box->getTextBox()->getText().toUtf8();
}

namespace {

// Expectations are built from the same dialog text tables as the screen, so they follow the tables
// and not fixed wording.
std::string text(const char16_t* key) {
    return dialogText(key).toUtf8();
}

// Two texts joined by two spaces, the form failure boxes use for a message followed by the general
// contact line.
std::string joined(const char16_t* first, const char16_t* second) {
    return text(first) + "  " + text(second);
}

CMNLobbyInfo lobbyInfo(int32_t id, const char16_t* name, const char16_t* address, int32_t port) {
    CMNLobbyInfo info;
    info.lobbyId = id;
    info.lobbyName = name;
    info.serverAddress = address;
    info.port = port;
    return info;
}

bool hasExclamation(const MessageBoxDlg* box) {
    // A box can hold the exclamation image and still hide it, so both the pointer and its
    // visibility are checked.
    return box->getExclamationImage() && box->getExclamationImage()->visible;
}

}  // namespace

// --- Items, panels and layout ---------------------------------------------------------------

class MainMenu : public MainMenuFixture {
protected:
    void SetUp() override {
        MainMenuFixture::SetUp();
        // The recording login panel is built in, and showMenu asserts that the menu became the
        // current screen.
        build();
        showMenu();
    }
};

TEST_F(MainMenu, HoldsElevenItemsWithTheirCaptionsAndKinds) {
    struct Expected {
        const char16_t* key;
        int type;
    };
    // Rows follow item index: indices 3 to 7 are the game sub-items, and every other index is a
    // main item.
    const Expected expected[] = {
        {u"mainMenu.playTrellane", kMenuItemMain},  {u"mainMenu.playSolitaire", kMenuItemMain},
        {u"mainMenu.chooseGame", kMenuItemMain},    {u"chooseGame.playTraditional", kMenuItemSub},
        {u"chooseGame.playGolf", kMenuItemSub},     {u"chooseGame.play13InMiddle", kMenuItemSub},
        {u"chooseGame.playFreecell", kMenuItemSub}, {u"chooseGame.playSpeedFrog", kMenuItemSub},
        {u"mainMenu.internetGame", kMenuItemMain},  {u"mainMenu.options", kMenuItemMain},
        {u"mainMenu.exit", kMenuItemMain},
    };
    OVMenu* menu = menuScreen->getMenu();
    ASSERT_EQ(menu->itemCount(), 11);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        // The emptiness check comes first so that a key with no text fails even when both sides
        // compare equal.
        EXPECT_FALSE(item(i)->caption.empty());
        EXPECT_EQ(item(i)->caption, dialogText(expected[i].key));
        EXPECT_EQ(item(i)->style, expected[i].type);
        // The game sub-items wait for the choose-game item to reveal them.
        EXPECT_EQ(item(i)->visible, expected[i].type == kMenuItemMain);
    }
    // The sub-items follow directly after the choose-game item at index 2.
    EXPECT_EQ(menuScreen->getChooseGameItemIndex(), 2);
    EXPECT_EQ(menu->rect.left, 12);
    EXPECT_EQ(menu->rect.top, 174);
}

TEST_F(MainMenu, ShowingFocusesTheFirstItemTurnsTheCameraAndRestartsTheMenuMusic) {
    // Showing the menu puts focus on item 0 and moves the camera to slot 8.
    EXPECT_EQ(app.input.focus, item(0));
    EXPECT_EQ(camera.currentSlot, 8);
    EXPECT_EQ(std::count(sounds.played().begin(), sounds.played().end(),
                         TString(SoundManager::getSoundFileName(eSoundMenu)).toUtf8()),
              1);

    // Back from another screen: the music starts again from its beginning.
    menuScreen->onScreenHidden();
    menuScreen->onScreenShown();
    // The count rising to two shows that onScreenShown plays the menu music again rather than
    // leaving it running.
    EXPECT_EQ(std::count(sounds.played().begin(), sounds.played().end(),
                         TString(SoundManager::getSoundFileName(eSoundMenu)).toUtf8()),
              2);
}

TEST_F(MainMenu, OpensOnePanelAtATime) {
    struct Step {
        int item;
        int panel;
        bool playNow, chooseGame, options, loginShown;
    };
    // Each step: the item chosen, then the open panel and which panels show.
    const Step steps[] = {
        {0, ePanelPlayTrellane, true, false, false, false},
        {9, ePanelOptions, false, false, true, false},
        {1, ePanelPlaySolitaire, true, false, false, false},
        {8, ePanelLogin, false, false, false, true},
        {4, ePanelGameGolf, false, true, false, false},  // from the login: the login hides
        {2, ePanelChooseGameMenu, false, false, false, false},
        {3, ePanelGameKlondike, false, true, false, false},
        {9, ePanelOptions, false, false, true, false},
        {7, ePanelGameSpeedFrog, false, true, false, false},  // the options hide
    };
    // All four panel flags are checked after every step, so a panel left open by an earlier step
    // fails at once.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        choose(step.item);
        EXPECT_EQ(menuScreen->getOpenPanel(), step.panel);
        EXPECT_EQ(menuScreen->getPlayNowDlg()->visible, step.playNow);
        EXPECT_EQ(menuScreen->getChooseGameDlg()->visible, step.chooseGame);
        EXPECT_EQ(menuScreen->getOptionsDlg()->visible, step.options);
        EXPECT_EQ(login->visible, step.loginShown);
    }
}

TEST_F(MainMenu, PlayNowPanelTakesTheModeOfItsItem) {
    choose(0);
    EXPECT_EQ(menuScreen->getPlayNowDlg()->getMode(), PlayNowDlg::ePlayNowModeTrellane);
    // Opening the play-now panel from the menu starts its frame sliding in.
    EXPECT_TRUE(menuScreen->getPlayNowDlg()->getFrame().isSliding());
    choose(1);
    EXPECT_EQ(menuScreen->getPlayNowDlg()->getMode(), PlayNowDlg::ePlayNowModeSolitaire);
}

TEST_F(MainMenu, ChooseGameHidesEveryPanelAndRevealsTheFiveGames) {
    choose(8);  // the login dialog shows
    choose(2);
    EXPECT_FALSE(login->visible);
    EXPECT_TRUE(menuScreen->getMenu()->isExpanding());
    // Twenty frames of 0.05 seconds move the clock 1 second, enough here for the expansion to show
    // all five game items.
    for (int i = 0; i < 20; ++i) {
        frame(0.05);
    }
    for (int i = 3; i <= 7; ++i) {
        EXPECT_TRUE(item(i)->visible) << i;
    }
}

TEST_F(MainMenu, ASecondGameChangesTheOpenGamePanelWithoutANewSlide) {
    struct Game {
        int item;
        int panel;
        int type;
    };
    // The game type numbers do not follow item order, so the table pairs each item with its panel
    // and type.
    const Game games[] = {{3, ePanelGameKlondike, 0},
                          {4, ePanelGameGolf, 3},
                          {5, ePanelGame13InMiddle, 2},
                          {6, ePanelGameFreecell, 1},
                          {7, ePanelGameSpeedFrog, 4}};
    // The first game opens the panel with a slide; ten frames of 0.1 seconds let it finish before
    // the loop, which chooses that game again among the others.
    choose(games[0].item);
    EXPECT_TRUE(menuScreen->getChooseGameDlg()->getFrame().isSliding());
    for (int i = 0; i < 10; ++i) {
        frame(0.1);
    }
    ASSERT_FALSE(menuScreen->getChooseGameDlg()->getFrame().isSliding());
    for (const Game& game : games) {
        SCOPED_TRACE(game.item);
        choose(game.item);
        EXPECT_EQ(menuScreen->getOpenPanel(), game.panel);
        EXPECT_EQ(menuScreen->getChooseGameDlg()->getGameType(), game.type);
        // Once the panel is open, changing the game only swaps its content and never starts a new
        // slide.
        EXPECT_FALSE(menuScreen->getChooseGameDlg()->getFrame().isSliding());
    }
}

TEST_F(MainMenu, ExitEndsTheProgramThroughTheApplication) {
    choose(10);
    // Exit produces exactly one application call and records nothing else.
    EXPECT_EQ(screenApp.calls, std::vector<std::string>{"exitGameEntirely"});
}

TEST_F(MainMenu, VersionLabelStaysInTheBottomRightCornerAcrossResizes) {
    OVLabel* label = menuScreen->getVersionLabel();
    EXPECT_EQ(label->text, TString(u"V1.60"));
    // For a 1023 by 767 window the label must end at right 1003 and bottom 757, that is 20 and 10
    // pixels in from the corner.
    for (const UIRect window : {UIRect{0, 0, 1023, 767}, UIRect{0, 0, 1279, 959}}) {
        manager->applyRect(window);
        // The new rect takes effect in the restore pass, so both calls are needed before the label
        // is read.
        manager->restoreDeviceObjectsAll();
        EXPECT_EQ(label->rect.right, window.right - 20);
        EXPECT_EQ(label->rect.bottom, window.bottom - 10);
        EXPECT_GT(label->width(), 1);
    }
}

TEST_F(MainMenu, CloudsDriftRightAtTheirOwnSpeedsAndKeepTheirPlaceOnResize) {
    EXPECT_FLOAT_EQ(menuScreen->cloudX(1), 5.0f);
    EXPECT_FLOAT_EQ(menuScreen->cloudX(2), 500.0f);
    for (int i = 0; i < 100; ++i) {
        frame(1.0);
    }
    // Each one-second frame moves cloud 1 by 0.09 and cloud 2 by 0.22: after 100 frames they stand
    // at 14 and 522, and their y does not change.
    EXPECT_NEAR(menuScreen->cloudX(1), 5.0f + 0.09f * 100, 1e-2);
    EXPECT_NEAR(menuScreen->cloudX(2), 500.0f + 0.22f * 100, 1e-2);
    EXPECT_FLOAT_EQ(menuScreen->cloudY(1), 45.0f);
    EXPECT_FLOAT_EQ(menuScreen->cloudY(2), 125.0f);
    const float before = menuScreen->cloudX(1);
    // A restore keeps a cloud's current x instead of putting it back at its start.
    manager->restoreDeviceObjectsAll();
    EXPECT_FLOAT_EQ(menuScreen->cloudX(1), before);
    EXPECT_EQ(menuScreen->cloudQuad(1).getTextureName(), TString(u"cloud3.png"));
    EXPECT_EQ(menuScreen->cloudQuad(2).getTextureName(), TString(u"cloud4.png"));
    EXPECT_EQ(menuScreen->cloudQuad(1).alpha, 100);
}

TEST_F(MainMenu, EscapeDoesNothingAndLowerCaseVClearsTheMouseStatistics) {
    // The test creates the global input handler and resets it at the end; every check in between
    // is an EXPECT, so the reset always runs.
    gInputHandler = std::make_unique<InputHandler>();
    gInputHandler->lastRawX = 7;
    gInputHandler->lastRawY = -3;
    gInputHandler->lastX = 12;
    gInputHandler->lastY = 9;
    OVWidget* focus = app.input.focus;

    // Escape is ignored on this screen: focus stays where it was.
    menuScreen->onKey(kKeyEscape, true);
    EXPECT_EQ(app.input.focus, focus);
    menuScreen->onKey(u'V', true);  // not the marker key
    EXPECT_EQ(gInputHandler->lastX, 12);
    // Only lower-case v clears all four stored mouse values.
    menuScreen->onKey(u'v', true);
    EXPECT_EQ(gInputHandler->lastRawX, 0);
    EXPECT_EQ(gInputHandler->lastRawY, 0);
    EXPECT_EQ(gInputHandler->lastX, 0);
    EXPECT_EQ(gInputHandler->lastY, 0);
    gInputHandler.reset();
}

TEST_F(MainMenu, PanelsAndTheirPlaceSurviveAVisitOfAnotherScreen) {
    // The options panel is opened, then the screen is hidden and shown as it would be when another
    // screen is visited.
    choose(9);
    menuScreen->onScreenHidden();
    menuScreen->onScreenShown();
    EXPECT_EQ(menuScreen->getOpenPanel(), ePanelOptions);
    EXPECT_TRUE(menuScreen->getOptionsDlg()->visible);
    // The login panel keeps its rect, 324 to 774 across and 200 to 450 down, after being shown
    // again.
    EXPECT_EQ(login->rect.left, 324);
    EXPECT_EQ(login->rect.top, 200);
    EXPECT_EQ(login->rect.right, 774);
    EXPECT_EQ(login->rect.bottom, 450);
}

// --- Without the login dialog -----------------------------------------------------------------

class MainMenuWithoutLogin : public MainMenuFixture {
protected:
    void SetUp() override {
        MainMenuFixture::SetUp();
        // With no login panel the fixture's login pointer stays null, so tests in this group must
        // not call loginBoxes.
        build(false);
        showMenu();
    }
};

TEST_F(MainMenuWithoutLogin, InternetItemSaysInternetPlayIsNotThereYet) {
    choose(0);
    // The Internet item closes the play-now panel opened by item 0 and opens a not-available box
    // instead, which becomes the top modal.
    choose(8);
    EXPECT_FALSE(menuScreen->getPlayNowDlg()->visible);
    const auto boxes = menuBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(titleOf(boxes[0]), text(u"mainMenu.notAvailable"));
    EXPECT_EQ(messageOf(boxes[0]), text(u"mainMenu.internetNotAvailable"));
    EXPECT_EQ(app.input.topModal, boxes[0]);
}

TEST_F(MainMenuWithoutLogin, AnswersAndFailuresNeedNoLoginDialog) {
    // Every callback of the full lobby conversation runs without a login dialog to report to.
    menuScreen->login(u"ann", u"secret");
    menuScreen->onConnected();
    setLobbies({lobbyInfo(4, u"Sunday", u"10.0.0.7", 4000)});
    menuScreen->onLobbyListReceived();
    menuScreen->enterLobby(4);
    menuScreen->onConnected();
    menuScreen->onNetworkError(5);
    // After a lost lobby connection the pending request falls back to the lobby list.
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestLobbyList);
    // The lost-connection box has the screen as its parent instead.
    ASSERT_EQ(menuBoxes().size(), 1u);
    EXPECT_EQ(titleOf(menuBoxes()[0]), text(u"mainMenu.netError"));
}

// --- The Internet conversation ------------------------------------------------------------------

class MainMenuInternet : public MainMenuFixture {
protected:
    void SetUp() override {
        MainMenuFixture::SetUp();
        build();
        showMenu();
        // Calls recorded while the menu was built and shown are cleared, so each test sees only
        // the calls it causes.
        screenApp.calls.clear();
    }

    // The busy box belongs to the menu screen and is reused for every request.
    MessageBoxDlg* busy() const { return menuScreen->getBusyBox(); }
    std::string busyText() const { return messageOf(busy()); }

    // Through the lobby list to the lobby screen.
    void enterTheLobby() {
        // The login is followed by its connection, which moves the request on to the lobby list.
        menuScreen->login(u"ann", u"secret");
        menuScreen->onConnected();
        setLobbies({lobbyInfo(3, u"Friday", u"10.0.0.5", 3000),
                    lobbyInfo(4, u"Sunday", u"10.0.0.7", 4000)});
        menuScreen->onLobbyListReceived();
        menuScreen->onConnectFailed(7);  // the master server closes: silent
        // Entering lobby 4, connecting to its address and being connected leaves the menu with a
        // lobby request in progress.
        menuScreen->enterLobby(4);
        menuScreen->onConnecting(u"10.0.0.7");
        menuScreen->onConnected();
        // Both recorders are cleared so that checks after this helper see only what follows it.
        login->calls.clear();
        screenApp.calls.clear();
    }

    // A failed lobby connection: the login dialog back on its first page and
    // the could-not-connect box on top. The busy box went before the failure
    // box opened, so closing the failure box leaves no hidden box holding the
    // input.
    void expectTheLobbyConnectionFailureBox() {
        EXPECT_NE(std::find(login->calls.begin(), login->calls.end(), "showFirstPage"),
                  login->calls.end());
        const auto boxes = menuBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(titleOf(boxes[0]), text(u"mainMenu.couldNotConnect"));
        EXPECT_EQ(messageOf(boxes[0]), joined(u"mainMenu.couldNotConnectToServer",
                                              u"netLoginDlg.generalFailureContact"));
        EXPECT_EQ(app.input.topModal, boxes[0]);
        // OK marks the self-deleting box for deletion, and the deletion pass removes it; the modal
        // stack must then be empty.
        boxes[0]->onOkButton();
        app.input.deletePendingWidgets();
        EXPECT_EQ(app.input.topModal, nullptr);
    }
};

TEST_F(MainMenuInternet, LoginShowsTheBusyBoxAndEveryConnectionStep) {
    menuScreen->login(u"ann", u"secret");
    // The request call carries only the user name, never the password.
    EXPECT_EQ(screenApp.calls, std::vector<std::string>{"requestLogin ann"});
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestLogin);
    EXPECT_TRUE(busy()->visible);
    EXPECT_EQ(app.input.topModal, busy());
    EXPECT_EQ(titleOf(busy()), text(u"mainMenu.net"));
    // The busy box text stays empty until a connection step is reported.
    EXPECT_EQ(busyText(), "");
    EXPECT_TRUE(busy()->getCancelButton() != nullptr);
    EXPECT_TRUE(busy()->getOkButton() == nullptr);

    // The look-up is reported from the lobby worker thread; the box shows it
    // from the next frame of the window thread.
    std::thread worker([this] { menuScreen->onResolvingHostName(u"master.example.net"); });
    worker.join();
    frame(0.016);
    TString expected = dialogText(u"mainMenu.resolvingHostName");
    // Expected text is the resolving template with the host alias token replaced; the search below
    // also fails if the template has no token and so drops the name.
    replaceToken(expected, kTokenHostAlias, u"master.example.net");
    EXPECT_EQ(busyText(), expected.toUtf8());
    EXPECT_NE(busyText().find("master.example.net"), std::string::npos);

    menuScreen->onConnecting(u"10.0.0.1");
    EXPECT_NE(busyText().find("10.0.0.1"), std::string::npos);
    // The login buttons stay disabled while a connection is being made.
    EXPECT_FALSE(login->buttonsEnabled);

    menuScreen->onConnected();
    // Being connected moves the pending request from login to the lobby list and changes the busy
    // text to match.
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestLobbyList);
    EXPECT_EQ(busyText(), text(u"mainMenu.retrievingLobbyList"));

    setLobbies({lobbyInfo(3, u"Friday", u"10.0.0.5", 3000)});
    // The list closes the busy box, marks the request answered and hands the dialog one lobby; the
    // pending request stays at the lobby list.
    menuScreen->onLobbyListReceived();
    EXPECT_FALSE(busy()->visible);
    EXPECT_TRUE(menuScreen->isRequestAnswered());
    EXPECT_EQ(login->calls.back(), "showLobbies 1");
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestLobbyList);
    EXPECT_TRUE(menuBoxes().empty());
}

TEST_F(MainMenuInternet, ReminderAndAccountRequestsTellTheirOwnSteps) {
    menuScreen->requestPasswordReminder(u"ann@example.net");
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestPasswordReminder);
    menuScreen->onConnecting(u"10.0.0.1");
    // The reminder's connecting text uses the IP address token, not the host alias one.
    TString sending = dialogText(u"mainMenu.sendingReminderRequest");
    replaceToken(sending, kTokenIpAddress, u"10.0.0.1");
    EXPECT_EQ(busyText(), sending.toUtf8());
    menuScreen->onConnected();
    EXPECT_EQ(busyText(), text(u"mainMenu.requestingEmailSend"));

    // A new request while the box still shows: the box stands once on the modal stack.
    menuScreen->createAccount(u"newbie", u"hunter2", u"n@example.net");
    EXPECT_EQ(app.input.topModal, busy());
    // No previous modal means the busy box was not pushed onto the stack a second time; its text
    // is reset for the new request.
    EXPECT_EQ(busy()->previousModal, nullptr);
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestCreateAccount);
    EXPECT_EQ(busyText(), "");
    menuScreen->onConnected();
    EXPECT_EQ(busyText(), text(u"mainMenu.creatingAccount"));
    // Each request records its own arguments: the reminder its address, the account its name and
    // address, and neither a password.
    EXPECT_EQ(screenApp.calls,
              (std::vector<std::string>{"requestPasswordReminder ann@example.net",
                                        "requestCreateAccount newbie n@example.net"}));
}

TEST_F(MainMenuInternet, ALobbyListWithoutLobbiesSaysSo) {
    menuScreen->login(u"ann", u"secret");
    menuScreen->onConnected();
    setLobbies({});
    // An empty list opens a failure box and never hands the dialog a list of zero lobbies.
    menuScreen->onLobbyListReceived();
    const auto boxes = menuBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(titleOf(boxes[0]), text(u"mainMenu.noLobbiesFound"));
    EXPECT_EQ(messageOf(boxes[0]),
              joined(u"mainMenu.noLobbiesFound", u"netLoginDlg.generalFailureContact"));
    EXPECT_TRUE(hasExclamation(boxes[0]));
    EXPECT_TRUE(std::find(login->calls.begin(), login->calls.end(), "showLobbies 0") ==
                login->calls.end());
}

TEST_F(MainMenuInternet, EnteringALobbyConnectsToItsAddressAndShowsTheLobby) {
    menuScreen->login(u"ann", u"secret");
    menuScreen->onConnected();
    setLobbies(
        {lobbyInfo(3, u"Friday", u"10.0.0.5", 3000), lobbyInfo(4, u"Sunday", u"10.0.0.7", 4000)});
    menuScreen->onLobbyListReceived();
    // A disconnect reason is set so that entering a lobby can be seen clearing it back to 0.
    manager->setDisconnectReason(1);
    screenApp.calls.clear();

    menuScreen->enterLobby(4);
    EXPECT_EQ(manager->getDisconnectReason(), 0);
    // The application is asked to connect to the address and port of lobby 4, and the manager
    // keeps that lobby's name.
    EXPECT_EQ(screenApp.calls, std::vector<std::string>{"connectToLobby 10.0.0.7 4000"});
    EXPECT_EQ(manager->getLobbyName(), TString(u"Sunday"));
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestEnterLobby);
    EXPECT_TRUE(busy()->visible);
    EXPECT_FALSE(login->buttonsEnabled);

    menuScreen->onConnected();
    // Being connected finishes the entry: the request moves to the in-lobby state and the busy box
    // closes.
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestInLobby);
    EXPECT_FALSE(busy()->visible);
}

TEST_F(MainMenuInternet, EnteringALobbyTheListDoesNotHoldStartsNothing) {
    // Neither a call with no list nor a call with an id the list lacks sends a request, sets a
    // pending state or opens the busy box.
    menuScreen->enterLobby(4);  // no list yet
    setLobbies({lobbyInfo(3, u"Friday", u"10.0.0.5", 3000)});
    menuScreen->enterLobby(9);
    EXPECT_TRUE(screenApp.calls.empty());
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestNone);
    EXPECT_FALSE(busy()->visible);
}

TEST_F(MainMenuInternet, ARefusedLobbyConnectionIsReportedAsAFailedConnection) {
    setLobbies({lobbyInfo(3, u"Friday", u"10.0.0.5", 3000)});
    // The recording application refuses the connection request.
    screenApp.connectAnswer = false;
    menuScreen->enterLobby(3);
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestNone);
    // Nothing will answer a connection that never started: the busy box goes
    // at once and the player is told, as for a connection that failed.
    EXPECT_FALSE(busy()->visible);
    EXPECT_TRUE(login->buttonsEnabled);
    expectTheLobbyConnectionFailureBox();
}

TEST_F(MainMenuInternet, LosingTheLobbyShowsTheTimeOutOnceThenTheCode) {
    enterTheLobby();
    // Reason 1 set before the loss selects the timed-out box for this first loss.
    manager->setDisconnectReason(1);
    menuScreen->onNetworkError(5);
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestLobbyList);
    // The login buttons are enabled before anything else happens; enterTheLobby cleared the log,
    // so this is the first call since.
    EXPECT_EQ(login->calls.front(), "enableLoginButtons");
    EXPECT_NE(std::find(login->calls.begin(), login->calls.end(), "showFirstPage"),
              login->calls.end());
    ASSERT_EQ(loginBoxes().size(), 1u);
    EXPECT_EQ(titleOf(loginBoxes()[0]), text(u"cliGame.playerStateTimedOut"));
    EXPECT_EQ(messageOf(loginBoxes()[0]), text(u"mainMenu.sessionTimedOut"));
    // The reason is used up by the report, so the next loss falls back to the general box.
    EXPECT_EQ(manager->getDisconnectReason(), 0);
    loginBoxes()[0]->onOkButton();
    app.input.deletePendingWidgets();

    // The lobby list kept from before serves the second entry without a new request.
    menuScreen->enterLobby(4);
    menuScreen->onConnected();
    menuScreen->onNetworkError(5);
    ASSERT_EQ(loginBoxes().size(), 1u);
    EXPECT_EQ(titleOf(loginBoxes()[0]), text(u"mainMenu.netError"));
    // With no reason set, the message is the connection-lost text followed by the error code, here
    // 5.
    EXPECT_EQ(messageOf(loginBoxes()[0]), text(u"mainMenu.connectionLostCode") + "5");
}

TEST_F(MainMenuInternet, LeavingTheLobbyOrCancellingShowsNoLostConnectionBox) {
    for (int32_t code : {1, 3}) {
        SCOPED_TRACE(code);
        // The whole way into the lobby is repeated for each code, because each loss ends the lobby
        // request.
        enterTheLobby();
        // Codes 1 and 3 end the lobby connection without any box, under the menu or under the
        // login panel.
        menuScreen->onNetworkError(code);
        EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestLobbyList);
        EXPECT_TRUE(loginBoxes().empty());
        EXPECT_TRUE(menuBoxes().empty());
    }
}

TEST_F(MainMenuInternet, APendingNetworkErrorIsReportedWhenTheMenuShowsAgain) {
    enterTheLobby();
    // The error is stored while the menu is current and reported only at the next onScreenShown.
    menuScreen->setPendingNetError(6);
    menuScreen->onScreenHidden();
    menuScreen->onScreenShown();
    ASSERT_EQ(loginBoxes().size(), 1u);
    EXPECT_EQ(messageOf(loginBoxes()[0]), text(u"mainMenu.connectionLostCode") + "6");
    loginBoxes()[0]->onOkButton();
    app.input.deletePendingWidgets();
    menuScreen->onScreenHidden();
    // The stored error is cleared once reported, so a second showing opens nothing.
    menuScreen->onScreenShown();  // reported once
    EXPECT_TRUE(loginBoxes().empty());
}

TEST_F(MainMenuInternet, CancellingALoginIsSilentAndClosesALateConnection) {
    menuScreen->login(u"ann", u"secret");
    menuScreen->onConnecting(u"10.0.0.1");
    // Cancel closes the busy box, empties the modal stack and enables the login buttons again,
    // leaving the cancelled flag set.
    busy()->onCancelButton();
    EXPECT_FALSE(busy()->visible);
    EXPECT_EQ(app.input.topModal, nullptr);
    EXPECT_TRUE(login->buttonsEnabled);
    EXPECT_TRUE(menuScreen->isConnectCancelled());
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestNone);

    // A look-up reported after the cancel changes nothing.
    menuScreen->onResolvingHostName(u"master.example.net");
    // The frame would publish a reported host name; after the cancel the busy text must not
    // contain it.
    frame(0.016);
    EXPECT_EQ(busyText().find("master"), std::string::npos);

    // The connection completes anyway: it is closed, and nothing follows.
    menuScreen->onConnected();
    // A connection arriving after the cancel clears the flag but moves no request forward, and the
    // close that follows with code 7 shows nothing.
    EXPECT_FALSE(menuScreen->isConnectCancelled());
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestNone);
    menuScreen->onConnectFailed(7);
    EXPECT_TRUE(menuBoxes().empty());
    EXPECT_TRUE(loginBoxes().empty());
    EXPECT_EQ(std::count(login->calls.begin(), login->calls.end(), "showLoginError 7"), 0);
}

TEST_F(MainMenuInternet, CancelThenFailureOnlyClearsTheCancel) {
    menuScreen->login(u"ann", u"secret");
    busy()->onCancelButton();
    // A failure after a cancel only clears the flag and enables the buttons again; no box and no
    // login error are shown.
    menuScreen->onConnectFailed(4);
    EXPECT_FALSE(menuScreen->isConnectCancelled());
    EXPECT_TRUE(login->calls.back() == "enableLoginButtons");
    EXPECT_TRUE(menuBoxes().empty());

    menuScreen->login(u"ann", u"secret");
    busy()->onCancelButton();
    menuScreen->onNetworkError(1);  // what the cancel itself reports
    EXPECT_TRUE(menuScreen->isConnectCancelled());
    // The next error after the cancel's own report clears the flag, again without any box.
    menuScreen->onNetworkError(5);
    EXPECT_FALSE(menuScreen->isConnectCancelled());
    EXPECT_TRUE(menuBoxes().empty());
    EXPECT_TRUE(loginBoxes().empty());
}

TEST_F(MainMenuInternet, CancelWhileTheLobbyListIsAwaitedClosesTheConnection) {
    menuScreen->login(u"ann", u"secret");
    menuScreen->onConnected();
    busy()->onCancelButton();
    // Once the connection exists a cancel drops the request without setting the cancelled flag,
    // and the error from the closing connection stays silent.
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestNone);
    EXPECT_FALSE(menuScreen->isConnectCancelled());
    menuScreen->onNetworkError(5);
    EXPECT_TRUE(menuBoxes().empty());
    EXPECT_TRUE(loginBoxes().empty());
}

TEST_F(MainMenuInternet, AFailedLoginIsReportedByTheLoginDialog) {
    menuScreen->login(u"ann", u"wrong");
    menuScreen->onConnectFailed(4);
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestNone);
    EXPECT_FALSE(busy()->visible);
    // A failed login goes to the dialog with its code rather than to a box under the menu.
    EXPECT_EQ(login->calls.back(), "showLoginError 4");
    EXPECT_TRUE(menuBoxes().empty());
}

TEST_F(MainMenuInternet, AFailedLobbyConnectionReturnsToTheFirstPage) {
    setLobbies({lobbyInfo(3, u"Friday", u"10.0.0.5", 3000)});
    menuScreen->enterLobby(3);
    // Code 2 arriving before any connection ends the lobby entry with the shared failure box.
    menuScreen->onConnectFailed(2);
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestNone);
    expectTheLobbyConnectionFailureBox();
}

TEST_F(MainMenuInternet, AccountResultsShowTheirBoxes) {
    struct Case {
        int32_t code;
        const char16_t* title;
        std::string message;
        bool exclamation;
    };
    const Case cases[] = {
        {eAccountResultCreated, u"mainMenu.accountCreated", text(u"mainMenu.accountCreatedLogin"),
         true},
        {eAccountResultUsernameTaken, u"mainMenu.usernameTaken",
         text(u"mainMenu.usernameTakenChooseOther"), true},
        {eAccountResultInvalidUsername, u"mainMenu.invalidUsername",
         text(u"mainMenu.invalidUsernameChooseOther"), true},
        {eAccountResultInvalidPassword, u"mainMenu.invalidPassword",
         text(u"mainMenu.invalidPasswordChooseOther"), true},
        {eAccountResultEmailTaken, u"mainMenu.emailTaken", text(u"mainMenu.emailTakenPWReminder"),
         true},
        {eAccountResultUnknownError, u"mainMenu.unknownError",
         joined(u"mainMenu.unknownErrorCreating", u"netLoginDlg.generalFailureContact"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case makes a new request and connects before the result arrives, and all six
        // results show the exclamation image.
        menuScreen->createAccount(u"newbie", u"hunter2", u"n@example.net");
        menuScreen->onConnected();
        menuScreen->onCreateAccountResult(c.code);
        // Every result closes the busy box and marks the request answered before its box opens.
        EXPECT_FALSE(busy()->visible);
        EXPECT_TRUE(menuScreen->isRequestAnswered());
        const auto boxes = menuBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(titleOf(boxes[0]), text(c.title));
        EXPECT_EQ(messageOf(boxes[0]), c.message);
        EXPECT_EQ(hasExclamation(boxes[0]), c.exclamation);
        login->calls.clear();
        boxes[0]->onOkButton();
        app.input.deletePendingWidgets();
        // Only the account-created box sends the dialog back to its first page.
        EXPECT_EQ(!login->calls.empty() && login->calls.back() == "onShowFirstPage",
                  c.code == eAccountResultCreated);
        // The master server closes the connection afterwards: silent.
        menuScreen->onConnectFailed(7);
        // The connection's code 7 close after a result must open no further box.
        EXPECT_TRUE(menuBoxes().empty());
    }
}

TEST_F(MainMenuInternet, UnknownResultCodesShowNothing) {
    // The account codes 6 and 200 and the reminder codes 0, 4 and 9 have no box; each result still
    // closes the busy box, even without onConnected first.
    for (int32_t code : {6, 200}) {
        menuScreen->createAccount(u"newbie", u"hunter2", u"n@example.net");
        menuScreen->onCreateAccountResult(code);
        EXPECT_FALSE(busy()->visible);
        EXPECT_TRUE(menuBoxes().empty());
    }
    for (int32_t code : {0, 4, 9}) {
        menuScreen->requestPasswordReminder(u"ann@example.net");
        menuScreen->onPasswordReminderResult(code);
        EXPECT_FALSE(busy()->visible);
        EXPECT_TRUE(menuBoxes().empty());
    }
}

TEST_F(MainMenuInternet, ACreatedAccountIsStoredBeforeTheBoxIsAnswered) {
    menuScreen->createAccount(u"newbie", u"hunter2", u"n@example.net");
    menuScreen->onConnected();
    menuScreen->onCreateAccountResult(eAccountResultCreated);
    // The new name and password are written to the configuration as soon as the result arrives,
    // before its box is answered.
    EXPECT_EQ(gConfig.getConfigValue(u"netusername", u""), TString(u"newbie"));
    EXPECT_EQ(gConfig.getConfigValue(u"netpassword", u""), TString(u"hunter2"));
    // The password goes to the dialog's keyring rule, never to the settings file.
    EXPECT_NE(std::find(login->calls.begin(), login->calls.end(), "rememberPassword newbie"),
              login->calls.end());
    // The configuration holds the password, yet the text of the settings file on disk must not
    // contain it.
    EXPECT_EQ(readFileText(plat::settingsFilePath()).find("hunter2"), std::string::npos);
}

TEST_F(MainMenuInternet, AnAnswerAfterACancelShowsNothing) {
    menuScreen->createAccount(u"newbie", u"hunter2", u"n@example.net");
    busy()->onCancelButton();
    // A result after the cancel opens no box but still marks the request answered.
    menuScreen->onCreateAccountResult(eAccountResultUsernameTaken);
    EXPECT_TRUE(menuBoxes().empty());
    EXPECT_TRUE(menuScreen->isRequestAnswered());
}

TEST_F(MainMenuInternet, ReminderResultsShowTheirBoxes) {
    struct Case {
        int32_t code;
        const char16_t* title;
        std::string message;
        bool exclamation;
        bool showsFirstPage;
    };
    // Only the sent case has no exclamation image, and only it sends the dialog back to its first
    // page when OK is pressed.
    const Case cases[] = {
        {eReminderResultSent, u"netLoginDlg.passwordReminder", text(u"mainMenu.pwReminderSent"),
         false, true},
        {eReminderResultUnknownEmail, u"mainMenu.unknownEmail",
         text(u"mainMenu.unknownEmailVerify"), true, false},
        {eReminderResultUnableToSend, u"mainMenu.unableToSend",
         joined(u"mainMenu.unableToSendEmail", u"netLoginDlg.generalFailureContact"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        menuScreen->requestPasswordReminder(u"ann@example.net");
        menuScreen->onConnected();
        menuScreen->onPasswordReminderResult(c.code);
        const auto boxes = menuBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(titleOf(boxes[0]), text(c.title));
        EXPECT_EQ(messageOf(boxes[0]), c.message);
        EXPECT_EQ(hasExclamation(boxes[0]), c.exclamation);
        login->calls.clear();
        boxes[0]->onOkButton();
        app.input.deletePendingWidgets();
        EXPECT_EQ(!login->calls.empty() && login->calls.back() == "onShowFirstPage",
                  c.showsFirstPage);
        menuScreen->onNetworkError(5);  // the master server closes: silent for reminders
        EXPECT_TRUE(menuBoxes().empty());
        EXPECT_TRUE(loginBoxes().empty());
    }
}

TEST_F(MainMenuInternet, TheConnectionEndingDuringAccountCreationIsReported) {
    menuScreen->createAccount(u"newbie", u"hunter2", u"n@example.net");
    menuScreen->onConnected();
    menuScreen->onCreateAccountResult(eAccountResultUsernameTaken);
    menuBoxes()[0]->onOkButton();
    app.input.deletePendingWidgets();
    // The loss after an answered account request opens the account-creation box, and the pending
    // request stays at account creation.
    menuScreen->onNetworkError(1);  // whatever the code
    const auto boxes = menuBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(titleOf(boxes[0]), text(u"mainMenu.accountCreation"));
    EXPECT_EQ(messageOf(boxes[0]), text(u"mainMenu.accountCreationDone"));
    EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestCreateAccount);
}

TEST_F(MainMenuInternet, AFailedAccountOrReminderConnectionIsReportedUnlessAnswered) {
    for (bool reminder : {false, true}) {
        SCOPED_TRACE(reminder);
        if (reminder) {
            menuScreen->requestPasswordReminder(u"ann@example.net");
        } else {
            menuScreen->createAccount(u"newbie", u"hunter2", u"n@example.net");
        }
        // Code 2 before any connection opens the could-not-connect box for both request kinds, and
        // OK leaves no pending request.
        menuScreen->onConnectFailed(2);
        auto boxes = menuBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(titleOf(boxes[0]), text(u"mainMenu.couldNotConnect"));
        boxes[0]->onOkButton();
        app.input.deletePendingWidgets();
        EXPECT_EQ(menuScreen->getPendingRequest(), eMenuRequestNone);
    }
}

TEST_F(MainMenuInternet, AServerTimeOutArrivesThroughTheManagerAsALossWithCodeTwo) {
    enterTheLobby();
    // The flag makes the manager pass the next error on as code 2, so the box shows 2 rather than
    // the 9 given.
    manager->flagNextNetError();
    manager->onNetworkError(9);
    ASSERT_EQ(loginBoxes().size(), 1u);
    EXPECT_EQ(messageOf(loginBoxes()[0]), text(u"mainMenu.connectionLostCode") + "2");
}

TEST_F(MainMenuInternet, TheManagerAsksWhetherTheRunningRequestWasAnswered) {
    menuScreen->login(u"ann", u"secret");
    // The manager reports false while the login is still in progress.
    EXPECT_FALSE(manager->isConnectingToLobby());
    menuScreen->onConnected();
    setLobbies({lobbyInfo(3, u"Friday", u"10.0.0.5", 3000)});
    manager->onLobbyListReceived();
    // Once the manager has passed the lobby list on and the menu has marked the request answered,
    // the manager reports true.
    EXPECT_TRUE(manager->isConnectingToLobby());
}
