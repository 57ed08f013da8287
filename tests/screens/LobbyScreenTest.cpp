/*
 * Drives the lobby screen end to end: a screen manager holding the main menu and the lobby is
 * built under the widget tree, and a real client session talks over the loopback to a
 * FakeLobbyServer, which answers with a lobby state the fixture fills. Session callbacks reach the
 * screens through ManagerBridge. The lobby connection the main menu asks for goes through
 * ConnectingScreenApp to that same session. Each test first enters the lobby through the main
 * menu, or drives the manager itself. It then alternates server messages with rounds of server
 * step, session transport, message pump and frame, and checks the lobby's lists, buttons and
 * dialogs and the messages the server counted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/CLIGameInstance.h"
#include "dialogs/DialogText.h"
#include "dialogs/GameDetailsDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "engine/scene/GameCamera.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNSessionMessages.h"
#include "net/SessionApplication.h"
#include "screens/OVScreenInternetMenu.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tests/screens/ScreenFakes.h"
#include "tests/support/FakeLobbyServer.h"
#include "tests/support/RecordingScreenApplication.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/WidgetTreeFixture.h"
#include "ui/OVButton.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"
#include "ui/OVListBox.h"

namespace {

// Looks a key up in the dialog text table and converts it to UTF-8, so the expectations follow the
// table's wording rather than fixed strings.
std::string text(const char16_t* key) {
    return dialogText(key).toUtf8();
}

// The application as far as the lobby needs one: the lobby connection the
// main menu asks for really goes to the given session.
class ConnectingScreenApp : public RecordingScreenApplication {
public:
    // Records the request through the base class first. It then closes and reopens the session's
    // socket, so each lobby connection starts on a fresh socket, and returns what the session
    // reports for an enter-lobby login to that address and port. The session pointer must be set
    // before the main menu asks; SetUp does this.
    bool connectToLobby(const TString& address, int32_t port) override {
        RecordingScreenApplication::connectToLobby(address, port);
        session->closeSocket();
        session->openSocket();
        return session->connectToServer(eLoginRequestEnterLobby, address, port);
    }
    // Not owned; null until the fixture points it at its session.
    CLIServerSession* session = nullptr;
};

// The application's session forwarders: everything goes to the screen
// manager, chat lines through the screen application's filter.
class ManagerBridge : public SessionApplication {
public:
    // Keeps a reference to the fixture's manager pointer rather than a copy. The bridge can
    // therefore be built while that pointer is still null, and it sees the manager once SetUp
    // assigns it. Every forwarding call dereferences the pointer, so no session event may arrive
    // before then.
    ManagerBridge(OVScreenManager*& root, ScreenApplication& screens)
        : manager(root), screenApp(screens) {}
    void onResolvingHostName(const TString& name) override { manager->onResolvingHostName(name); }
    void onConnecting(const TString& address) override { manager->onConnecting(address); }
    void onConnected() override { manager->onConnected(); }
    void onConnectFailed(int32_t code) override { manager->onConnectFailed(code); }
    void onNetworkError(int32_t code) override { manager->onNetworkError(code); }
    void filterChatText(TString& text) override { screenApp.filterChatText(text); }
    void setRegisteredUser(bool) override {}
    void onChatMessage(size_t position, int32_t kind) override {
        manager->onChatMessage(position, kind);
    }
    // Ignored here, which is why enterLobby hands the main menu its lobby list through
    // screenApp.lobbyList and calls onLobbyListReceived itself.
    void onLobbyListReceived(std::unique_ptr<CMNLobbyListMessage>&) override {}
    void onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& m) override {
        manager->onLobbyDataReceived(m);
    }
    void onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& m) override {
        manager->onGameCreated(m);
    }
    void onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& m) override {
        manager->onBroadcastGameJoined(m);
    }
    void onGameStateReceived(const CMNGameStateMessage& m) override {
        manager->onGameStateReceived(m);
    }
    void onGameStarted(const CMNGameStartedMessage& m) override { manager->onGameStarted(m); }
    void onPlayerEnteredLobby(std::unique_ptr<CMNPlayerEnteredLobbyMessage>& m) override {
        manager->onPlayerEnteredLobby(m);
    }
    void onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& m) override {
        manager->onPlayerLeftLobby(m);
    }
    void onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& m) override {
        manager->onGameRemoved(m);
    }
    void onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& m) override {
        manager->onPlayerStateChanged(m);
    }
    void onCreateAccountResult(int32_t) override {}
    void onPasswordReminderResult(int32_t) override {}
    void flagNextNetError() override { manager->flagNextNetError(); }
    void onStartGameFailed() override { manager->onStartGameFailed(); }
    void onJoinGameFailed() override { manager->onJoinGameFailed(); }
    void setDisconnectReason(int32_t reason) override { manager->setDisconnectReason(reason); }
    void switchToGameScreen() override {}
    void setPlayerFlagA(int32_t) override {}
    void setPlayerFlagB(int32_t) override {}
    void setPlayerFlagC(int32_t) override {}

    // Bound to the fixture's member, so it follows later assignment; the manager is owned by the
    // widget root, not by the bridge.
    OVScreenManager*& manager;
    ScreenApplication& screenApp;
};

// Returns a fresh player on each call, so the same id can sit both in the lobby's player list and
// in a game's list as separate objects; the state defaults to 1.
std::unique_ptr<CMNLobbyPlayer> player(int32_t id, const char16_t* name, int32_t state = 1) {
    auto made = std::make_unique<CMNLobbyPlayer>();
    made->playerId = id;
    made->name = name;
    made->playerState = state;
    return made;
}

// Only the id, type, maximum and host are set, and the game starts with no players. The host must
// be added separately to count in a row's player figure: a game with host 99 and nobody added
// reads 0 of 2.
std::unique_ptr<CMNLobbyGame> game(int32_t id, int32_t type, int32_t host, uint8_t maxPlayers) {
    auto made = std::make_unique<CMNLobbyGame>();
    made->gameId = id;
    made->options.gameType = type;
    made->options.maxPlayers = maxPlayers;
    made->hostPlayerId = host;
    return made;
}

// An ASSERT_TRUE in a void helper ends only this helper on failure; the calling test is still
// marked failed. The game's addPlayer takes the pointer by reference.
void addPlayer(CMNLobbyGame& to, std::unique_ptr<CMNLobbyPlayer> entry) {
    ASSERT_TRUE(to.addPlayer(entry));
}

// Keys come in the list's own order, which the tests compare with ordered vectors.
std::vector<int> keysOf(const OVListBox* list) {
    std::vector<int> keys;
    for (const OVListBox::Item& item : list->getItems()) {
        keys.push_back(item.key);
    }
    return keys;
}

// Item texts as UTF-8, in display order.
std::vector<std::string> textsOf(const OVListBox* list) {
    std::vector<std::string> texts;
    for (const OVListBox::Item& item : list->getItems()) {
        texts.push_back(item.text.toUtf8());
    }
    return texts;
}

// The history's lines as shown, joined by line feeds.
std::string historyOf(const OVScreenInternetMenu* lobby) {
    return lobby->getChatHistory()->getText().toUtf8();
}

}  // namespace

// The main menu and the lobby screen under the screen manager, the session
// really connected to a fake lobby server on the loopback. The lobby state the
// server sends holds ann (the local player, id 7), bob and cy; bob's open
// Klondike game 21 for three; a running Freecell game 30 of dee and eve, who
// quit it.
class LobbyScreen : public WidgetTreeFixture<> {
protected:
    // The order of steps matters. The session needs its application before it can report events,
    // and the screen application needs the session before the main menu connects. The lobby state
    // hook must be in place before the server builds a state. The manager goes to the root and is
    // sized to it before its screens are set. Then each screen gets its one-time scene setup, and
    // the manager creates and restores device objects for the whole tree.
    void SetUp() override {
        WidgetTreeFixture<>::SetUp();
        root->setCamera(&camera);
        screenApp.session = &session;
        session.setApplication(&bridge);
        ASSERT_TRUE(session.createClient());
        // The credentials use localName as it stands at SetUp; a test that changes localName
        // afterwards changes only the name in the lobby state the server sends.
        session.setUserAndPassword(localName, u"secret");
        server.role = FakeLobbyServer::Role::Lobby;
        // The lambda calls the virtual fillState, so a derived fixture's override decides the
        // state each time the server builds one.
        server.fillLobbyState = [this](CMNLobbyStateMessage& state) { fillState(state); };

        auto owned = std::make_unique<OVScreenManager>();
        manager = owned.get();
        manager->screenApp = &screenApp;
        manager->session = &session;
        manager->clientGame = &clientGame;
        root->addChild(std::move(owned));
        manager->applyRect(root->rect);
        auto mainMenu = std::make_unique<OVScreenMainMenu>();
        menu = mainMenu.get();
        menu->session = &session;
        menu->clientGame = &clientGame;
        auto panel = std::make_unique<RecordingLoginPanel>();
        login = panel.get();
        menu->setLoginPanel(std::move(panel));
        auto lobbyOwned = std::make_unique<OVScreenInternetMenu>();
        lobby = lobbyOwned.get();
        lobby->session = &session;
        lobby->clientGame = &clientGame;
        // Four slots: a plain screen first, then the main menu and the lobby, and an empty last
        // one.
        manager->setScreens(std::make_unique<OVScreen>(), std::move(mainMenu),
                            std::move(lobbyOwned), nullptr);
        for (const auto& screen : manager->getChildren()) {
            screen->oneTimeSceneInitAll();
        }
        manager->initDeviceObjectsAll();
        manager->restoreDeviceObjectsAll();
    }

    // Three lobby players, with ann as id 7. Open game 21 (type 0, host 8, at most 3) holds only
    // bob. Running game 30 (type 1, host 10, at most 2) holds dee and eve, with eve marked quit.
    // dee and eve are not among the lobby's players, so host 10 appears only inside the running
    // game.
    virtual void fillState(CMNLobbyStateMessage& state) {
        std::unique_ptr<CMNLobbyPlayer> players[] = {player(7, localName), player(8, u"bob"),
                                                     player(9, u"cy")};
        for (auto& entry : players) {
            state.players.addPlayer(entry);
        }
        auto open = game(21, 0, 8, 3);
        addPlayer(*open, player(8, u"bob"));
        state.openGames.addGame(open);
        auto running = game(30, 1, 10, 2);
        addPlayer(*running, player(10, u"dee"));
        addPlayer(*running, player(11, u"eve", OVScreenInternetMenu::kPlayerStateQuit));
        state.runningGames.addGame(running);
    }

    // One round of the loopback: the server, the session's transport and
    // message pump, and a frame of the tree.
    void round() {
        server.step();
        session.process();
        session.pumpMessages();
        // The frame is given zero elapsed time, so time-based behaviour moves only where a test
        // advances gAppTime itself.
        root->frameMoveAll(0.0f);
    }
    bool until(const std::function<bool()>& done) {
        // Returns what runUntil reports, so callers wrap it in ASSERT_TRUE to stop when the
        // condition never holds.
        return runUntil([this] { round(); }, done);
    }

    // The main menu's way in: the lobby list, the lobby chosen, the connection
    // made, the lobby current and its state arrived.
    void enterLobby() {
        // One frame finishes the switch to the main menu before the lobby list is handed to it.
        manager->switchToMainMenu(true);
        root->frameMoveAll(0.0f);
        ASSERT_EQ(manager->getCurrentScreen(), menu);
        // A single lobby with id 4, pointing at the loopback and the server's port; enterLobby(4)
        // below picks it by that id. lobbyList is a fixture member because screenApp keeps only a
        // pointer to it.
        lobbyList.lobbies.push_back(CMNLobbyInfo{});
        CMNLobbyInfo& info = lobbyList.lobbies.back();
        info.lobbyId = 4;
        info.lobbyName = u"Sunday";
        info.serverAddress = u"127.0.0.1";
        info.port = server.port();
        screenApp.lobbyList = &lobbyList;
        menu->onLobbyListReceived();
        menu->enterLobby(4);
        // The switch may take several rounds. All three conditions must hold: the lobby is
        // current, the switch has ended, and the state built by fillState has been handled.
        ASSERT_TRUE(until([&] {
            return manager->getCurrentScreen() == lobby &&
                   manager->getSwitchState() == eSwitchIdle && lobby->getLobbyData() != nullptr;
        }));
    }

    // Server messages, delivered and handled.
    template <typename Message>
    void serverSends(const Message& message) {
        server.send(message);
        // The loopback delivers at once; a few rounds pump it through.
        for (int i = 0; i < 5; ++i) {
            round();
        }
    }
    void typeAndSend(const char16_t* line) {
        // Sets the chat input and sends it at once, with no frame or round in between.
        lobby->getChatInput()->setText(line, true);
        lobby->sendChat();
    }
    size_t chatsAtServer() {
        // Pumps five rounds first, so a line the lobby has just sent reaches the server before it
        // is counted.
        for (int i = 0; i < 5; ++i) {
            round();
        }
        return server.countReceived(eNetMsgChat);
    }
    std::vector<MessageBoxDlg*> lobbyBoxes() const { return shownBoxes(lobby); }
    // The self-deleting boxes shown under a screen.
    static std::vector<MessageBoxDlg*> shownBoxes(const OVWidget* screen) {
        // Only direct children are examined; boxes nested deeper, or hidden ones, are not
        // returned.
        std::vector<MessageBoxDlg*> boxes;
        for (const auto& child : screen->getChildren()) {
            auto* box = dynamic_cast<MessageBoxDlg*>(child.get());
            if (box && box->selfDeleting && box->visible) {
                boxes.push_back(box);
            }
        }
        return boxes;
    }

    // Drawn: it and every widget above it are visible.
    static bool seen(const OVWidget* widget) {
        // Walks from the widget up through its parents; any hidden ancestor hides it.
        for (const OVWidget* w = widget; w; w = w->parent) {
            if (!w->visible) {
                return false;
            }
        }
        return true;
    }

    // Read by SetUp for the credentials and by fillState each time the server builds a state.
    const char16_t* localName = u"ann";
    SoundRecorder sounds;
    GameCamera camera;
    FakeLobbyServer server;
    CLIServerSession session;
    CLIGameInstance clientGame;
    ConnectingScreenApp screenApp;
    OVScreenManager* manager = nullptr;  // owned by the root
    // Declared after manager and screenApp, so both exist when the bridge binds to them.
    ManagerBridge bridge{manager, screenApp};
    CMNLobbyListMessage lobbyList;
    OVScreenMainMenu* menu = nullptr;       // owned by the manager
    OVScreenInternetMenu* lobby = nullptr;  // owned by the manager
    RecordingLoginPanel* login = nullptr;   // owned by the main menu
};

TEST_F(LobbyScreen, ReachedFromTheMainMenuItsListsShowTheServersLobby) {
    // Every expectation below reads the state fillState built, reached through the full main-menu
    // path.
    enterLobby();
    // The title joins the lobby word from the text table with the chosen lobby's name.
    EXPECT_EQ(lobby->getTitleLabel()->text.toUtf8(), text(u"netMenu.lobby") + " Sunday");
    EXPECT_EQ(keysOf(lobby->getOpenGamesList()), std::vector<int>{21});
    // The row comes from type 0, host bob's name, one player present and a maximum of 3.
    EXPECT_EQ(textsOf(lobby->getOpenGamesList()),
              std::vector<std::string>{"Klondike, hosted by bob (1 of 3 players)"});
    EXPECT_EQ(keysOf(lobby->getActiveGamesList()), std::vector<int>{30});
    // Players are listed in the order the state added them.
    EXPECT_EQ(keysOf(lobby->getPlayersList()), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(textsOf(lobby->getPlayersList()), (std::vector<std::string>{"ann", "bob", "cy"}));
    // eve quit her game: she is not listed as playing.
    EXPECT_EQ(textsOf(lobby->getPlayersInGamesList()), std::vector<std::string>{"dee"});
    EXPECT_TRUE(lobby->getCreateButton()->enabled);
    EXPECT_EQ(lobby->getPendingGame(), nullptr);
    // The running games are kept but not offered.
    EXPECT_FALSE(lobby->getActiveGamesList()->visible);
    EXPECT_FALSE(lobby->getObserveButton()->visible);
    EXPECT_TRUE(lobby->getChatInput()->hasFocus());
}

TEST_F(LobbyScreen, ALocalGuestIsStarredAndMayNotChat) {
    // Changed after SetUp, so only the lobby state's player 7 carries this name.
    localName = u"guest4711";
    screenApp.registeredUser = false;
    enterLobby();
    // With registeredUser false, the local player's row gets a leading star.
    EXPECT_EQ(textsOf(lobby->getPlayersList()),
              (std::vector<std::string>{"*guest4711", "bob", "cy"}));

    typeAndSend(u"hello");
    const auto boxes = lobbyBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getTitle().toUtf8(), "Must Create Login to Chat");
    EXPECT_EQ(boxes[0]->getTextBox()->getText().toUtf8(),
              "Sorry, guests can't chat.  To chat please create a free login at the main menu!");
    // Nothing reached the server, and the refused line was not echoed.
    EXPECT_EQ(chatsAtServer(), 0u);
    EXPECT_EQ(historyOf(lobby), "");
}

TEST_F(LobbyScreen, ASentLineIsEchoedFilteredButSentAsTypedAndOthersLinesAreShown) {
    enterLobby();
    // The separator comes from the text table; the expectations show one more space between it and
    // the line.
    const std::string separator = text(u"gameScreen.chatSeparator");
    typeAndSend(u"  what a shitty deal ");
    // The echo is masked with one star per letter of the masked word, six for a six-letter word,
    // and the input is cleared.
    EXPECT_EQ(historyOf(lobby), "ann" + separator + "   what a ****** deal ");
    EXPECT_EQ(lobby->getChatInput()->getText().toUtf8(), "");
    ASSERT_EQ(chatsAtServer(), 1u);
    const auto* sent = static_cast<const CMNChatMessage*>(server.lastReceived(eNetMsgChat));
    // The server gets the raw typed text, with its leading and trailing spaces.
    EXPECT_EQ(sent->chatText.toUtf8(), "  what a shitty deal ");
    EXPECT_EQ(sent->kind, eChatLobby);

    // The server's copy of our own line, bob's line, and a line from nobody
    // in the lobby: only bob's is shown, filtered on arrival.
    for (auto [sender, line] : {std::pair{7, u"  what a shitty deal "},
                                std::pair{8, u"shit happens"}, std::pair{99, u"who am I"}}) {
        CMNChatMessage chat;
        chat.senderId = sender;
        chat.chatText = line;
        chat.kind = eChatLobby;
        serverSends(chat);
    }
    // The history ends with two lines, the local echo and bob's, where a four-letter word became
    // four stars; the lines are joined by a line feed.
    EXPECT_EQ(historyOf(lobby),
              "ann" + separator + "   what a ****** deal \nbob" + separator + " **** happens");
}

TEST_F(LobbyScreen, BlankLinesAndTheFifthLineInTenSecondsAreNotSent) {
    enterLobby();
    // A whitespace-only line is cleared without a box, and the caret stays active for typing.
    typeAndSend(u" \t\n ");
    EXPECT_EQ(lobby->getChatInput()->getText().toUtf8(), "");
    EXPECT_TRUE(lobby->getChatInput()->isCaretActive());
    EXPECT_TRUE(lobbyBoxes().empty());

    // Four sends at two-second steps: they go out at start, plus 2, plus 4 and plus 6, and the
    // clock ends at start plus 8.
    for (int i = 0; i < 4; ++i) {
        typeAndSend(u"hi");
        gAppTime.store(gAppTime.load() + 2.0);
    }
    EXPECT_TRUE(lobbyBoxes().empty());
    // At start plus 8 the first send is only 8 seconds old, so this fifth line within ten seconds
    // is refused and stays in the input.
    typeAndSend(u"one more");
    const auto boxes = lobbyBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getTitle().toUtf8(), text(u"tooManyChats.title"));
    EXPECT_EQ(boxes[0]->getTextBox()->getText().toUtf8(), text(u"tooManyChats.message"));
    EXPECT_EQ(lobby->getChatInput()->getText().toUtf8(), "one more");
    // Only the four accepted lines reached the server.
    EXPECT_EQ(chatsAtServer(), 4u);

    // Ten seconds after the first send there is room for one more.
    boxes[0]->onOkButton();
    // The clock moves from start plus 8 to start plus 10, exactly ten seconds past the first send;
    // sendChat takes the line still kept in the input.
    gAppTime.store(gAppTime.load() + 2.0);
    lobby->sendChat();
    EXPECT_EQ(chatsAtServer(), 5u);
}

TEST_F(LobbyScreen, AGamePublishedHereIsJoinedByASecondPlayerAndStarted) {
    // The server answers a create request with a created message for game 40 hosted by 7, copying
    // the requested options, followed by a join of player 7 to that game.
    server.onMessage = [](FakeLobbyServer& fake, const CMNNetMessage& got) {
        if (got.type != eNetMsgCreateGame) {
            return;
        }
        const auto& create = static_cast<const CMNCreateGameMessage&>(got);
        CMNGameCreatedMessage created;
        created.gameId = 40;
        created.hostPlayerId = 7;
        created.options = create.options;
        fake.send(created);
        CMNGameJoinedMessage joined;
        joined.gameId = 40;
        joined.playerId = 7;
        fake.send(joined);
    };
    enterLobby();
    // The details dialog opens as creator, and Create and Join stay off while it is up.
    lobby->onCreateButton();
    EXPECT_TRUE(lobby->getGameDetailsDlg()->visible);
    EXPECT_TRUE(lobby->getGameDetailsDlg()->isCreator);
    EXPECT_FALSE(lobby->getCreateButton()->enabled);
    EXPECT_FALSE(lobby->getJoinButton()->enabled);

    // The arguments as the sent message shows them: three players, type 0, difficulty 2, duration
    // 1.
    lobby->publishGame(3, 0, 2, 1);
    EXPECT_TRUE(lobby->getPublishBox()->visible);
    EXPECT_EQ(lobby->getPublishBox()->getTitle().toUtf8(), text(u"netMenu.publishingGame"));
    // The pending game appears once the created message is handled; the extra rounds let the join
    // that follows it through before the checks.
    ASSERT_TRUE(until([&] { return lobby->getPendingGame() != nullptr; }));
    for (int i = 0; i < 5; ++i) {
        round();
    }
    const auto* sent =
        static_cast<const CMNCreateGameMessage*>(server.lastReceived(eNetMsgCreateGame));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->options.maxPlayers, 3);
    EXPECT_EQ(sent->options.difficulty, 2);
    EXPECT_EQ(sent->options.duration, 1);
    EXPECT_FALSE(lobby->getPublishBox()->visible);
    EXPECT_EQ(lobby->getPendingGame()->gameId, 40);
    EXPECT_EQ(clientGame.getID(), 40);
    // The new game goes to the end of the open list, after bob's.
    EXPECT_EQ(keysOf(lobby->getOpenGamesList()), (std::vector<int>{21, 40}));
    EXPECT_EQ(lobby->getOpenGamesList()->textOfKey(40).toUtf8(),
              "Klondike, hosted by ann (1 of 3 players)");

    // A second player comes into the lobby and joins.
    CMNPlayerEnteredLobbyMessage entered;
    // fay must be among the lobby's players before her join; a join naming an unknown player
    // changes nothing, as the broadcast test shows.
    entered.player = *player(12, u"fay");
    serverSends(entered);
    CMNGameJoinedMessage joined;
    joined.gameId = 40;
    joined.playerId = 12;
    serverSends(joined);
    EXPECT_EQ(lobby->getOpenGamesList()->textOfKey(40).toUtf8(),
              "Klondike, hosted by ann (2 of 3 players)");
    // The client game's own copy of the lobby game tracks both members.
    EXPECT_NE(clientGame.lobbyGame.findPlayer(12), nullptr);
    EXPECT_NE(clientGame.lobbyGame.findPlayer(7), nullptr);

    lobby->onStartGameButtonPress();
    // The start request counts the two players who joined.
    ASSERT_TRUE(until([&] { return server.countReceived(eNetMsgStartGame) == 1; }));
    EXPECT_EQ(
        static_cast<const CMNStartGameMessage*>(server.lastReceived(eNetMsgStartGame))->numPlayers,
        2);

    CMNGameStartedMessage started;
    started.id = 40;
    serverSends(started);
    // The start moves game 40 from open to active and takes ann and fay out of the lobby's free
    // players. They are appended after dee in join order, and the pending game stays while the
    // game runs.
    EXPECT_EQ(keysOf(lobby->getOpenGamesList()), std::vector<int>{21});
    EXPECT_EQ(keysOf(lobby->getActiveGamesList()), (std::vector<int>{30, 40}));
    EXPECT_EQ(keysOf(lobby->getPlayersList()), (std::vector<int>{8, 9}));
    EXPECT_EQ(keysOf(lobby->getPlayersInGamesList()), (std::vector<int>{10, 7, 12}));
    ASSERT_NE(lobby->getPendingGame(), nullptr);

    // The game ends and goes: nothing keeps pointing at it.
    CMNGameRemovedMessage removed;
    removed.id = 40;
    serverSends(removed);
    // Removing the game clears the pending game, and the client game's id goes back to -1.
    EXPECT_EQ(lobby->getPendingGame(), nullptr);
    EXPECT_EQ(keysOf(lobby->getActiveGamesList()), std::vector<int>{30});
    EXPECT_EQ(keysOf(lobby->getPlayersInGamesList()), std::vector<int>{10});
    EXPECT_EQ(clientGame.getID(), -1);
}

TEST_F(LobbyScreen, GolfIsPublishedForOnePlayerWhateverTheDialogSays) {
    enterLobby();
    struct Case {
        int players, gameType;
        uint8_t sentMaximum;
    };
    // Type 3 is sent with a maximum of 1 whether 4 or 2 players were asked for; types 2 and 5 keep
    // the count asked for. getCreateGameMessage shows the message just built.
    for (const Case& c : {Case{4, 3, 1}, Case{2, 3, 1}, Case{4, 2, 4}, Case{2, 5, 2}}) {
        lobby->publishGame(c.players, c.gameType, 1, 2);
        EXPECT_EQ(lobby->getCreateGameMessage().options.maxPlayers, c.sentMaximum);
        EXPECT_EQ(lobby->getCreateGameMessage().options.gameType, c.gameType);
    }
    // All four requests reach the server; the last one, from the type 5 case, carries 2.
    ASSERT_TRUE(until([&] { return server.countReceived(eNetMsgCreateGame) == 4; }));
    EXPECT_EQ(static_cast<const CMNCreateGameMessage*>(server.lastReceived(eNetMsgCreateGame))
                  ->options.maxPlayers,
              2);
}

TEST_F(LobbyScreen, JoiningAnotherPlayersGameOpensTheDialogAsJoinerOrExplainsTheRefusal) {
    enterLobby();
    // Selecting bob's game is what enables Join.
    lobby->getOpenGamesList()->selectKey(21);
    EXPECT_TRUE(lobby->getJoinButton()->enabled);
    // Join shows the waiting box and disables Join until the server answers.
    lobby->onJoinButton();
    EXPECT_TRUE(lobby->getPublishBox()->visible);
    EXPECT_EQ(lobby->getPublishBox()->getTitle().toUtf8(), text(u"netMenu.joiningGame"));
    EXPECT_FALSE(lobby->getJoinButton()->enabled);
    ASSERT_TRUE(until([&] { return server.countReceived(eNetMsgJoinGame) == 1; }));
    EXPECT_EQ(static_cast<const CMNJoinGameMessage*>(server.lastReceived(eNetMsgJoinGame))->gameId,
              21);

    // Refused first, then let in.
    serverSends(CMNJoinGameFailedMessage());
    EXPECT_FALSE(lobby->getPublishBox()->visible);
    EXPECT_TRUE(lobby->getJoinButton()->enabled);
    auto boxes = lobbyBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getTitle().toUtf8(), text(u"netMenu.failedToJoinGame"));
    boxes[0]->onOkButton();

    CMNGameJoinedMessage joined;
    joined.gameId = 21;
    joined.playerId = 7;
    // A join of player 7 to game 21 opens the details as joiner, with bob (8) as creator. It makes
    // 21 the pending game and the client game, holding bob and ann.
    serverSends(joined);
    GameDetailsDlg* details = lobby->getGameDetailsDlg();
    EXPECT_TRUE(details->visible);
    EXPECT_FALSE(details->isCreator);
    EXPECT_EQ(details->gameId, 21);
    EXPECT_EQ(details->creatorId, 8);
    ASSERT_NE(lobby->getPendingGame(), nullptr);
    EXPECT_EQ(lobby->getPendingGame()->gameId, 21);
    EXPECT_EQ(clientGame.getID(), 21);
    EXPECT_EQ(clientGame.lobbyGame.players.size(), 2u);
    EXPECT_EQ(lobby->getOpenGamesList()->textOfKey(21).toUtf8(),
              "Klondike, hosted by bob (2 of 3 players)");

    // Leaving it tells the server and frees the buttons.
    lobby->leavePendingGame();
    ASSERT_TRUE(until([&] { return server.countReceived(eNetMsgLeaveGame) == 1; }));
    EXPECT_EQ(static_cast<const CMNByteMessage*>(server.lastReceived(eNetMsgLeaveGame))->value, 2);
    EXPECT_EQ(clientGame.getID(), -1);
    EXPECT_TRUE(clientGame.lobbyGame.players.empty());
    EXPECT_TRUE(lobby->getCreateButton()->enabled);
    EXPECT_TRUE(lobby->getJoinButton()->enabled);
    EXPECT_FALSE(details->visible);
}

// Ann joins bob's game and leaves it again with Cancel; the lobby keeps the
// game as her pending one. When bob then cancels the game it is no longer
// hers: she is told nothing.
TEST_F(LobbyScreen, AJoinerWhoLeftIsNotToldItsGameWasCanceled) {
    enterLobby();
    CMNGameJoinedMessage joined;
    joined.gameId = 21;
    joined.playerId = 7;
    serverSends(joined);
    GameDetailsDlg* details = lobby->getGameDetailsDlg();
    ASSERT_TRUE(details->visible);
    // Cancel in the details sends the leave, yet the lobby still holds 21 as pending.
    details->getCancelButton()->fireOnClick();
    ASSERT_TRUE(until([&] { return server.countReceived(eNetMsgLeaveGame) == 1; }));
    EXPECT_FALSE(details->visible);
    ASSERT_NE(lobby->getPendingGame(), nullptr);
    EXPECT_EQ(lobby->getPendingGame()->gameId, 21);

    CMNGameRemovedMessage removed;
    removed.id = 21;
    serverSends(removed);
    // No cancellation box appears; the pending game is dropped together with the game, and Create
    // is on again.
    EXPECT_TRUE(lobbyBoxes().empty());
    EXPECT_FALSE(details->visible);
    EXPECT_EQ(lobby->getPendingGame(), nullptr);
    EXPECT_TRUE(lobby->getOpenGamesList()->getItems().empty());
    EXPECT_TRUE(lobby->getCreateButton()->enabled);
}

TEST_F(LobbyScreen, PlayersComeGoAndChangeStateInTheLists) {
    enterLobby();
    CMNPlayerStateMessage state;
    // dee gives up her running game: she leaves the players in games.
    state.gameId = 30;
    state.playerId = 10;
    state.playerState = OVScreenInternetMenu::kPlayerStateRemoved;
    serverSends(state);
    EXPECT_TRUE(lobby->getPlayersInGamesList()->getItems().empty());
    // bob's state in his open game changes: he is taken out of it whatever the state.
    state.gameId = 21;
    state.playerId = 8;
    state.playerState = 1;
    serverSends(state);
    // bob still names the row as host, although no player is counted: 0 of 3.
    EXPECT_EQ(lobby->getOpenGamesList()->textOfKey(21).toUtf8(),
              "Klondike, hosted by bob (0 of 3 players)");

    CMNPlayerLeftLobbyMessage left;
    left.id = 9;
    // cy (9) leaving the lobby removes only that entry.
    serverSends(left);
    EXPECT_EQ(keysOf(lobby->getPlayersList()), (std::vector<int>{7, 8}));

    CMNGameRemovedMessage removed;
    removed.id = 21;
    serverSends(removed);
    EXPECT_TRUE(lobby->getOpenGamesList()->getItems().empty());
    // With the open list empty there is nothing to select, so Join is off.
    EXPECT_FALSE(lobby->getJoinButton()->enabled);
}

// A name the server sent is put into the row as it stands: a placeholder in
// it is not filled in as if it were part of the template.
TEST_F(LobbyScreen, AHostNameHoldingAPlaceholderDoesNotRewriteTheRow) {
    // Each case uses the %*%...%*% form, or an empty string, as the host's name and expects it
    // carried literally into the row.
    struct Case {
        const char16_t* hostName;
        std::string row;
    };
    const Case cases[] = {
        {u"%*%maxPlayers%*%", "Klondike, hosted by %*%maxPlayers%*% (1 of 3 players)"},
        {u"%*%numPlayersJoined%*%x",
         "Klondike, hosted by %*%numPlayersJoined%*%x (1 of 3 players)"},
        {u"", "Klondike, hosted by  (1 of 3 players)"},
    };
    for (const Case& c : cases) {
        auto state = std::make_unique<CMNLobbyStateMessage>();
        auto host = player(8, c.hostName);
        state->players.addPlayer(host);
        auto open = game(21, 0, 8, 3);
        addPlayer(*open, player(8, c.hostName));
        state->openGames.addGame(open);
        // Called directly, without entering the lobby; each call replaces the previous state, so
        // game 21 is rebuilt every time.
        lobby->onLobbyDataReceived(state);
        EXPECT_EQ(lobby->getOpenGamesList()->textOfKey(21).toUtf8(), c.row);
    }
    // A host not among the lobby's players leaves the name out (and logs it).
    auto state = std::make_unique<CMNLobbyStateMessage>();
    // Host 99 is not among this state's players and no player is added, hence the empty name and 0
    // of 2.
    auto open = game(22, 0, 99, 2);
    state->openGames.addGame(open);
    lobby->onLobbyDataReceived(state);
    EXPECT_EQ(lobby->getOpenGamesList()->textOfKey(22).toUtf8(),
              "Klondike, hosted by  (0 of 2 players)");
}

TEST_F(LobbyScreen, BroadcastsNamingWhatTheLobbyDoesNotHoldChangeNothing) {
    // Before any lobby state every broadcast is refused.
    EXPECT_TRUE(lobby->onGameCreated(CMNGameCreatedMessage()));
    EXPECT_TRUE(lobby->onGameStarted(CMNGameStartedMessage()));
    EXPECT_TRUE(lobby->onPlayerLeftLobby(CMNPlayerLeftLobbyMessage()));
    EXPECT_TRUE(lobby->onGameRemoved(CMNGameRemovedMessage()));
    // A chat at position 0 with no lobby data must not create any.
    lobby->onChatMessage(0, eChatLobby);
    EXPECT_EQ(lobby->getLobbyData(), nullptr);

    enterLobby();
    CMNGameJoinedMessage joined;
    joined.gameId = 99;  // no such game
    joined.playerId = 9;
    serverSends(joined);
    joined.gameId = 21;
    joined.playerId = 99;  // no such player
    serverSends(joined);
    CMNGameStartedMessage started;
    started.id = 99;
    // Unknown ids for start, leaving, state change and removal as well.
    serverSends(started);
    CMNPlayerLeftLobbyMessage left;
    left.id = 99;
    serverSends(left);
    CMNPlayerStateMessage state;
    state.gameId = 21;
    state.playerId = 99;  // not in the open game
    serverSends(state);
    state.gameId = 30;  // not in the running game
    serverSends(state);
    CMNGameRemovedMessage removed;
    removed.id = 99;
    serverSends(removed);

    // After all of these the lists match fillState's state exactly, and game 21 still holds only
    // bob.
    EXPECT_EQ(textsOf(lobby->getOpenGamesList()),
              std::vector<std::string>{"Klondike, hosted by bob (1 of 3 players)"});
    EXPECT_EQ(keysOf(lobby->getActiveGamesList()), std::vector<int>{30});
    EXPECT_EQ(keysOf(lobby->getPlayersList()), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(keysOf(lobby->getPlayersInGamesList()), std::vector<int>{10});
    EXPECT_EQ(lobby->getLobbyData()->openGames.games[0]->players.size(), 1u);
}

// The lobby state shows ann already in bob's game: it becomes her pending
// game. A later state without that game replaces the entry it pointed at.
class LobbyScreenInAGame : public LobbyScreen {
protected:
    // Adds ann (7) to bob's game 21 after the base state, so the state names the local player as a
    // member.
    void fillState(CMNLobbyStateMessage& state) override {
        LobbyScreen::fillState(state);
        addPlayer(*state.openGames.games[0], player(7, localName));
    }
};

TEST_F(LobbyScreenInAGame, APendingGameNeverOutlivesTheLobbyStateItPointsInto) {
    enterLobby();
    // Found in the state, game 21 becomes pending, and the client game copies it with bob and ann;
    // Join is off while ann is in a game.
    ASSERT_NE(lobby->getPendingGame(), nullptr);
    EXPECT_EQ(lobby->getPendingGame()->gameId, 21);
    EXPECT_EQ(clientGame.getID(), 21);
    EXPECT_EQ(clientGame.lobbyGame.players.size(), 2u);
    EXPECT_FALSE(lobby->getJoinButton()->enabled);

    auto state = std::make_unique<CMNLobbyStateMessage>();
    auto other = game(23, 2, 9, 4);
    state->openGames.addGame(other);
    // Passed through the manager, which takes the state out of the unique_ptr; the new state lacks
    // game 21.
    manager->onLobbyDataReceived(state);
    EXPECT_EQ(state, nullptr);  // kept by the lobby
    EXPECT_EQ(lobby->getPendingGame(), nullptr);

    // Start without a pending game: the lobby is left for the main menu, and
    // the error box is there when the switch has ended, on top and seen.
    lobby->onStartGameButtonPress();
    ASSERT_TRUE(until([&] {
        return manager->getCurrentScreen() == menu && manager->getSwitchState() == eSwitchIdle &&
               server.clientHungUp();
    }));
    // The box is looked up on the main menu, not on the lobby. It must be visible through every
    // parent and be the top modal widget.
    const auto boxes = shownBoxes(menu);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(seen(boxes[0]));
    EXPECT_EQ(app.input.topModal, boxes[0]);
    EXPECT_EQ(boxes[0]->getTitle().toUtf8(), text(u"netMenu.clientError") + " sgbp");
    EXPECT_EQ(boxes[0]->getTextBox()->getText().toUtf8(),
              text(u"netMenu.errorDisconnectedCode") + " sgbp");
    // No start request was sent, since there was no pending game.
    EXPECT_EQ(server.countReceived(eNetMsgStartGame), 0u);
    // Nothing of it stays behind in the lobby, shown or hidden.
    for (const auto& child : lobby->getChildren()) {
        auto* box = dynamic_cast<MessageBoxDlg*>(child.get());
        EXPECT_FALSE(box && box->selfDeleting);
    }
    // OK closes it for good.
    boxes[0]->onOkButton();
    // A frame and the input's deletion pass remove the closed box.
    root->frameMoveAll(0.0f);
    app.input.deletePendingWidgets();
    EXPECT_TRUE(shownBoxes(menu).empty());
    EXPECT_EQ(app.input.topModal, nullptr);
}

TEST_F(LobbyScreenInAGame, HidingTheLobbyDropsItsStateAndPendingGame) {
    enterLobby();
    ASSERT_NE(lobby->getPendingGame(), nullptr);
    // Hidden directly, without a screen switch.
    lobby->onScreenHidden();
    EXPECT_EQ(lobby->getLobbyData(), nullptr);
    EXPECT_EQ(lobby->getPendingGame(), nullptr);
    EXPECT_TRUE(lobby->getOpenGamesList()->getItems().empty());
}

TEST_F(LobbyScreen, DisconnectAsksFirstThenReturnsToTheMainMenuWithoutABox) {
    enterLobby();
    // The same prompt object serves both presses below.
    lobby->onDisconnectButton();
    MessageBoxDlg* prompt = lobby->getDisconnectPrompt();
    EXPECT_TRUE(prompt->visible);
    EXPECT_TRUE(prompt->enabled);
    EXPECT_EQ(app.input.topModal, prompt);
    EXPECT_EQ(prompt->getTitle().toUtf8(), text(u"neMenu.promptDisconnectTitle"));
    // Cancel only hides the prompt; the lobby stays current.
    prompt->onCancelButton();
    EXPECT_FALSE(prompt->visible);
    EXPECT_EQ(manager->getCurrentScreen(), lobby);

    lobby->onDisconnectButton();
    // OK hides the prompt and starts the switch; the wait also needs the server to see the client
    // hang up.
    prompt->onOkButton();
    EXPECT_FALSE(prompt->visible);
    ASSERT_TRUE(until([&] {
        return manager->getCurrentScreen() == menu && manager->getSwitchState() == eSwitchIdle &&
               server.clientHungUp();
    }));
    // Back on the main menu, a lobby list request is pending and the login panel last showed its
    // first page.
    EXPECT_EQ(menu->getPendingRequest(), eMenuRequestLobbyList);
    EXPECT_EQ(login->calls.back(), "showFirstPage");
    // Unlike the start failure, a chosen disconnect leaves no visible self-deleting box on the
    // menu.
    for (const auto& child : menu->getChildren()) {
        auto* box = dynamic_cast<MessageBoxDlg*>(child.get());
        EXPECT_FALSE(box && box->selfDeleting && box->visible);
    }
}

TEST_F(LobbyScreen, ShownWithoutALoggedInSessionItLeavesAtOnce) {
    // The main menu comes first, then a switch to the lobby with no login done.
    manager->switchToMainMenu(true);
    root->frameMoveAll(0.0f);
    manager->switchToInternetMenu(true);
    // Four frames and no rounds: no connection is made, and the lobby hands control back to the
    // main menu.
    for (int i = 0; i < 4; ++i) {
        root->frameMoveAll(0.0f);
    }
    EXPECT_EQ(manager->getCurrentScreen(), menu);
    EXPECT_EQ(manager->getSwitchState(), eSwitchIdle);
    EXPECT_FALSE(lobby->visible);
}
