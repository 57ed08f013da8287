/*
 * Tests CLIServerSession in two ways. ServerSessionTest pushes built messages into the session's
 * queue and pumps them, with a recording application, a recording client game and a NewsManager
 * attached, the app clock fixed at 50.0 and a sleeper that only counts calls, then checks the
 * calls each message causes. ServerSessionWireTest adds a fake master and a fake lobby server,
 * steps them and the session in rounds, and checks the bytes the session sends as well as a
 * scripted session from login to game over. The game knows stacks 15 and 50, the ones moveFrom
 * uses, and the local player is 7 until a message changes it.
 */
#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "net/CLIServerSession.h"
#include "net/CMNSessionMessages.h"
#include "net/NewsManager.h"
#include "net/OVClientTCP2.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/FakeLobbyServer.h"
#include "tests/support/RecordingSessionPeers.h"
#include "tests/support/WireSamples.h"

namespace {
// Builds a move from stack 15 to 50, the stacks the fixture's game knows, so only the player,
// request number, request id and resync flag vary.
std::unique_ptr<CMNMoveMessage> moveFrom(int32_t playerId, int32_t requestNumber, int32_t requestId,
                                         uint8_t resync = 0) {
    auto move = std::make_unique<CMNMoveMessage>();
    move->requestNumber = requestNumber;
    move->setRequestId(requestId);
    move->playerId = playerId;
    move->sourceStackId = 15;
    move->destStackId = 50;
    move->cardsMoved = 1;
    move->resync = resync;
    return move;
}

std::unique_ptr<CMNChatMessage> chatFrom(int32_t sender, const char16_t* text, int32_t kind) {
    auto chat = std::make_unique<CMNChatMessage>();
    chat->senderId = sender;
    chat->chatText = text;
    chat->kind = kind;
    return chat;
}

// Dispatch without a connection: messages go straight into the queue.
class ServerSessionTest : public ::testing::Test {
protected:
    // The sleeper replaces real waiting with a counter, so tests that wait for loading can see how
    // many polls were made.
    void SetUp() override {
        session.setApplication(&app);
        session.setClientGame(&game);
        session.setNewsManager(&news);
        session.setSleeper([this](uint32_t) { ++sleeps; });
        session.localPlayerId = 7;
        game.knownStacks = {15, 50};
    }
    // Config values a test sets, such as localCharacter, are cleared so they do not carry into the
    // next test.
    void TearDown() override { gConfig.clearConfig(); }
    // Queues the message and pumps at once, so each delivery is handled before the next one is
    // built.
    void deliver(std::unique_ptr<CMNNetMessage> message) {
        session.pushMessage(std::move(message));
        session.pumpMessages();
    }

    RecordingApplication app;
    RecordingClientGame game;
    NewsManager news;
    CLIServerSession session;
    int sleeps = 0;
    AppClockScope clock{50.0};
};
}  // namespace

// Game chat and lobby chat are stored and announced, private chat is neither; the call text
// carries the line's position, then 1 for the game line and 0 for the lobby line here.
TEST_F(ServerSessionTest, ChatLinesAreFilteredKeptByKindAndBounded) {
    deliver(chatFrom(8, u"darn it", eChatGame));
    deliver(chatFrom(9, u"hello lobby", eChatLobby));
    deliver(chatFrom(9, u"psst", eChatPrivate));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"onChatMessage 0 1", "onChatMessage 0 0"}));
    ASSERT_NE(session.getChatLine(eChatGame, 0), nullptr);
    // The stored text is filtered: the mild curse is replaced by four asterisks.
    EXPECT_EQ(session.getChatLine(eChatGame, 0)->text, u"**** it");
    EXPECT_EQ(session.getChatLine(eChatGame, 0)->senderId, 8);
    // arrivalTime comes from the app clock, which the fixture fixes at 50.0.
    EXPECT_EQ(session.getChatLine(eChatGame, 0)->arrivalTime, 50.0);
    EXPECT_EQ(session.getChatLine(eChatPrivate, 0), nullptr);

    session.clearGameChatLines();
    // kMaxChatLines + 2 lines push the two oldest out of the bounded list, yet positions keep
    // counting, so the newest is announced at kMaxChatLines + 1 and chatLineEnd is kMaxChatLines +
    // 2.
    for (size_t i = 0; i < CLIServerSession::kMaxChatLines + 2; ++i) {
        deliver(chatFrom(8, u"line", eChatGame));
    }
    // The two oldest went; every position still names its own line.
    EXPECT_EQ(session.getChatLine(eChatGame, 1), nullptr);
    ASSERT_NE(session.getChatLine(eChatGame, 2), nullptr);
    EXPECT_EQ(session.chatLineEnd(eChatGame), CLIServerSession::kMaxChatLines + 2);
    EXPECT_EQ(app.calls.back(),
              "onChatMessage " + std::to_string(CLIServerSession::kMaxChatLines + 1) + " 1");
    // Clearing the game lines restarts positions at 0.
    session.clearGameChatLines();
    deliver(chatFrom(8, u"again", eChatGame));
    EXPECT_EQ(app.calls.back(), "onChatMessage 0 1");
}

// The local player's own move with request id 3 still pending is applied; one the game has
// reverted is deferred like another player's move; a resync move marks its source and destination
// stacks before it is applied.
TEST_F(ServerSessionTest, MoveRule) {
    struct Case {
        const char* what;
        int32_t player;
        uint8_t resync;
        bool reverted;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"own, still pending", 7, 0, false, {"applyRemoteMove 3 0 0"}},
        {"own, taken back", 7, 0, true, {"deferMoveMessage 6 30"}},
        {"another player's", 8, 0, false, {"deferMoveMessage 6 30"}},
        {"resync", 8, 1, false, {"markStacks 15 50 30", "applyResyncMove 30"}},
    };
    for (const Case& c : cases) {
        game.calls.clear();
        // revertedMoves holds 3 only in the taken-back case, matching the request id each move is
        // built with.
        game.revertedMoves = c.reverted ? std::vector<int32_t>{3} : std::vector<int32_t>{};
        // The app time set before each delivery becomes the arrival time of any deferred move.
        gAppTime = 61.5;
        deliver(moveFrom(c.player, 30, 3, c.resync));
        EXPECT_EQ(game.calls, c.calls) << c.what;
    }
    // The deferred moves are the game's now, stamped with their arrival.
    ASSERT_EQ(game.deferred.size(), 2u);
    EXPECT_EQ(static_cast<CMNMoveMessage&>(*game.deferred[0]).arrivalTime, 61.5);
}

TEST_F(ServerSessionTest, ResyncWaitsForTheLoaderAndNeverMovesAnUnloadedGame) {
    // Dispatched directly: the pump itself holds messages back while loading.
    game.pollsUntilLoaded = 3;
    std::unique_ptr<CMNNetMessage> first = moveFrom(8, 31, 4, 1);
    session.handleMessage(first);
    EXPECT_EQ(sleeps, 3);
    EXPECT_TRUE(game.called("applyResyncMove 31"));

    game.calls.clear();
    sleeps = 0;
    game.pollsUntilLoaded = -1;  // the loader never finishes
    std::unique_ptr<CMNNetMessage> move = moveFrom(8, 32, 5, 1);
    session.handleMessage(move);
    // The wait gives up after kResyncWaitPolls sleeps and does not apply the move.
    EXPECT_EQ(sleeps, CLIServerSession::kResyncWaitPolls);
    EXPECT_FALSE(game.called("applyResyncMove 32"));

    game.calls.clear();
    sleeps = 0;
    game.pollsUntilLoaded = 0;
    // A loaded game that knows both stacks applies the resync move at once.
    deliver(moveFrom(8, 33, 6, 1));
    game.knownStacks = {15};  // the destination is not in the game
    deliver(moveFrom(8, 34, 6, 1));
    EXPECT_TRUE(game.called("applyResyncMove 33"));
    EXPECT_FALSE(game.called("applyResyncMove 34"));
}

// The local player's click is applied at once; another player's is deferred with its request
// number 40.
TEST_F(ServerSessionTest, StockClicksOwnAndOthers) {
    auto own = std::make_unique<CMNStockClickMessage>();
    own->playerId = 7;
    deliver(std::move(own));
    auto other = std::make_unique<CMNStockClickMessage>();
    other->playerId = 8;
    other->requestNumber = 40;
    deliver(std::move(other));
    EXPECT_EQ(game.calls,
              (std::vector<std::string>{"applyRemoteStockClick 7 0", "deferMoveMessage 7 40"}));
}

// Both states are read, loaded and answered with setLocalPlayerState 0, but only a state other
// than 2 asks the game to report itself loaded. The 42 in the calls is the sample state's game id.
TEST_F(ServerSessionTest, GameStateIsReadLoadedAndReported) {
    for (int32_t state : {4, 2}) {
        game.calls.clear();
        app.calls.clear();
        auto message = std::make_unique<CMNGameStateMessage>();
        message->gameState = wire::sampleGameState(GameType::Klondike);
        message->gameState.gameState = state;
        deliver(std::move(message));
        std::vector<std::string> expected = {"readGameState 42", "requestGameLoad",
                                             "setLocalPlayerState 0"};
        if (state != 2) {
            expected.push_back("setReportLoaded 1");
        }
        EXPECT_EQ(game.calls, expected) << state;
        EXPECT_EQ(app.calls, std::vector<std::string>{"onGameStateReceived 42"});
    }
}

// The lobby list's news goes into the NewsManager, whose newest id, 9, the session then reports.
TEST_F(ServerSessionTest, LobbyMessagesReachTheApplication) {
    auto list = std::make_unique<CMNLobbyListMessage>();
    list->newsItems.resize(2);
    list->newsItems[1].id = 9;
    list->chatAllowed = 0;
    deliver(std::move(list));
    EXPECT_EQ(news.newestNewsId(), 9);
    EXPECT_EQ(session.getNewestNewsId(), 9);
    EXPECT_FALSE(app.registeredUser);
    ASSERT_NE(app.lobbyList, nullptr);  // kept by the application

    // The local player entering the lobby causes no call while another player's entry does; a
    // player id message changes localPlayerId without any call.
    auto self = std::make_unique<CMNPlayerEnteredLobbyMessage>();
    self->player.playerId = 7;
    deliver(std::move(self));
    auto other = std::make_unique<CMNPlayerEnteredLobbyMessage>();
    other->player.playerId = 8;
    deliver(std::move(other));
    auto account = std::make_unique<CMNCreateAccountResultMessage>();
    account->value = 2;
    deliver(std::move(account));
    // A session timeout shows up only as flagNextNetError.
    deliver(std::make_unique<CMNSessionTimeoutMessage>());
    auto reason = std::make_unique<CMNDisconnectReasonMessage>();
    reason->value = 3;
    deliver(std::move(reason));
    auto playerId = std::make_unique<CMNPlayerIdMessage>();
    playerId->id = 70;
    deliver(std::move(playerId));
    EXPECT_EQ(session.localPlayerId, 70);
    EXPECT_EQ(app.calls,
              (std::vector<std::string>{"setRegisteredUser 0", "onLobbyListReceived",
                                        "onPlayerEnteredLobby 8", "onCreateAccountResult 2",
                                        "flagNextNetError", "setDisconnectReason 3"}));
}

// Flag messages reach the application only for players seated in the client game's lobby game:
// player 8 is, player 99 is not.
TEST_F(ServerSessionTest, PlayerFlagsForPlayersOfTheGameOnly) {
    auto player = std::make_unique<CMNLobbyPlayer>();
    player->playerId = 8;
    game.lobbyGame.options.maxPlayers = 2;
    game.lobbyGame.addPlayer(player);
    auto a = std::make_unique<CMNSetPlayerFlagAMessage>();
    a->playerId = 8;
    deliver(std::move(a));
    auto c = std::make_unique<CMNSetPlayerFlagCMessage>();
    c->playerId = 99;  // not in the game
    deliver(std::move(c));
    EXPECT_EQ(app.calls, std::vector<std::string>{"setPlayerFlagA 8"});
}

// A successful result maps to onConnected, eNetResultBanned to onConnectFailed 15 and a lost
// connection to onNetworkError 0.
TEST_F(ServerSessionTest, ConnectionEventsReachTheApplication) {
    session.onConnectResult(eNetResultOk);
    session.onConnectResult(eNetResultBanned);
    session.onConnectionLost();
    EXPECT_EQ(app.calls,
              (std::vector<std::string>{"onConnected", "onConnectFailed 15", "onNetworkError 0"}));
}

// While the game is still loading, pumping leaves the chat queued; the first pump after loading
// delivers it.
TEST_F(ServerSessionTest, PumpWaitsWhileTheGameLoads) {
    game.pollsUntilLoaded = -1;
    deliver(chatFrom(8, u"hi", eChatGame));
    EXPECT_TRUE(app.calls.empty());
    game.pollsUntilLoaded = 0;
    session.pumpMessages();
    EXPECT_EQ(app.calls, std::vector<std::string>{"onChatMessage 0 1"});
}

// Connected but not logged in: both chats are refused before a request number is taken, so the
// sequence still starts at 1.
TEST_F(ServerSessionTest, LobbyChatIsRefusedUntilLoggedIn) {
    session.sessionState = eSessionConnected;
    EXPECT_FALSE(session.sendLobbyChat(u"hi"));
    EXPECT_FALSE(session.sendGameChat(u"hi"));
    EXPECT_EQ(session.nextSequenceNumber(), 1);  // no request number was used
}

// Against the fake server: the senders' bytes and a whole session.
class ServerSessionWireTest : public ServerSessionTest {
protected:
    // One round steps the master, then the lobby, then lets the session process its socket.
    void round() {
        master.step();
        lobby.step();
        session.process();
    }
    // Repeats rounds until done returns true; the result is what runUntil reports.
    bool until(const std::function<bool()>& done) {
        return runUntil([this] { round(); }, done);
    }
    // Opens the socket, connects with the given login kind, waits for two queued messages and
    // pumps them, after which the session must be logged in.
    void connectTo(FakeLobbyServer& server, int32_t kind) {
        ASSERT_TRUE(session.openSocket());
        ASSERT_TRUE(session.connectToServer(kind, u"127.0.0.1", server.port()));
        ASSERT_TRUE(until([&] { return session.getSessionState() == eSessionConnected; }));
        ASSERT_TRUE(until([&] { return session.queuedMessageCount() >= 2; }));
        session.pumpMessages();
        ASSERT_EQ(session.getSessionState(), eSessionLoggedIn);
    }
    // Returns the last message of that type the server received, cast to the concrete type the
    // caller names.
    template <typename Message>
    const Message* lastAt(FakeLobbyServer& server, uint8_t type) {
        return static_cast<const Message*>(server.lastReceived(type));
    }

    FakeLobbyServer master;
    FakeLobbyServer lobby;
};

// A localCharacter setting of 0, 2 or 3 sends that value plus one on both join and create; any
// other value, empty included, sends 0 on join while create keeps the character the caller set, 2
// here.
TEST_F(ServerSessionWireTest, CharacterComesFromTheSetting) {
    ASSERT_TRUE(session.createClient());
    lobby.role = FakeLobbyServer::Role::Lobby;
    connectTo(lobby, eLoginRequestEnterLobby);
    struct Case {
        const char16_t* setting;
        uint8_t join;
        uint8_t create;  // the caller's character stays without a match
    };
    const Case cases[] = {{u"2", 3, 3}, {u"0", 1, 1}, {u"3", 4, 4}, {u"7", 0, 2}, {u"", 0, 2}};
    for (const Case& c : cases) {
        gConfig.setConfigValue(u"localCharacter", c.setting);
        ASSERT_TRUE(session.sendJoinGame(12));
        CMNCreateGameMessage create;
        create.character = 2;
        ASSERT_TRUE(session.sendCreateGame(create));
        // Waits until the create with this round's request number has arrived before reading what
        // the lobby received.
        ASSERT_TRUE(until([&] {
            const CMNNetMessage* last = lobby.lastReceived(eNetMsgCreateGame);
            return last != nullptr && last->requestNumber == create.requestNumber;
        }));
        EXPECT_EQ(lastAt<CMNJoinGameMessage>(lobby, eNetMsgJoinGame)->character, c.join);
        EXPECT_EQ(lastAt<CMNJoinGameMessage>(lobby, eNetMsgJoinGame)->gameId, 12);
        EXPECT_EQ(lastAt<CMNCreateGameMessage>(lobby, eNetMsgCreateGame)->character, c.create);
    }
}

// Runs a whole session: login to the master, entry into the lobby, create, join and start of a
// game, moves, a rejection, a resync, game over, a second state, chat and leaving.
TEST_F(ServerSessionWireTest, AScriptedSessionFromLoginToGameOver) {
    ASSERT_TRUE(session.createClient());
    session.setUserAndPassword(u"ann", u"secret");

    // The master server: news, one lobby, the keep-alive values.
    CMNNewsItem item;
    item.id = 4;
    item.text = u"Welcome";
    master.lobbyList.newsItems.push_back(item);
    CMNLobbyInfo info;
    info.lobbyId = 1;
    info.serverAddress = u"127.0.0.1";
    info.port = lobby.port();
    master.lobbyList.lobbies.push_back(info);
    // The keep-alive values from the lobby list must reach the transport: interval 30, and a
    // timeout of 20 three times, 60 in all.
    master.lobbyList.keepAliveInterval = 30;
    master.lobbyList.timeoutInterval = 20;
    master.lobbyList.timeoutCount = 3;
    connectTo(master, eLoginRequestLogin);
    EXPECT_EQ(news.newestNewsId(), 4);
    auto& transport = static_cast<OVClientTCP2&>(*session.getTransport());
    EXPECT_EQ(transport.keepAliveInterval, 30u);
    EXPECT_EQ(transport.timeoutInterval * transport.timeoutCount, 60u);
    ASSERT_NE(app.lobbyList, nullptr);
    EXPECT_TRUE(app.registeredUser);
    // The master connection is closed before the lobby connection is opened on the same session.
    session.closeSocket();

    // The lobby server answers the login with the lobby's state.
    lobby.role = FakeLobbyServer::Role::Lobby;
    lobby.lobbyPlayerId = 7;
    // The lobby state lists only bob, so the application later sees one player in it.
    lobby.fillLobbyState = [](CMNLobbyStateMessage& state) {
        auto other = std::make_unique<CMNLobbyPlayer>();
        other->playerId = 8;
        other->name = u"bob";
        state.players.addPlayer(other);
    };
    // Holds the request number of the client's last move as the server saw it; -1 until one
    // arrives.
    int32_t lastClientMove = -1;
    // Scripts the lobby: create is answered with game 5 hosted by 7, join with player 7, start
    // with the started, enter-game and state messages, and a move with an echo that carries the
    // client's request number as its request id and 900 as its own.
    lobby.onMessage = [&](FakeLobbyServer& server, const CMNNetMessage& got) {
        switch (got.type) {
            case eNetMsgCreateGame: {
                CMNGameCreatedMessage created;
                created.gameId = 5;
                created.hostPlayerId = 7;
                created.options = static_cast<const CMNCreateGameMessage&>(got).options;
                server.send(created);
                break;
            }
            case eNetMsgJoinGame: {
                CMNGameJoinedMessage joined;
                joined.gameId = static_cast<const CMNJoinGameMessage&>(got).gameId;
                joined.playerId = 7;
                server.send(joined);
                break;
            }
            case eNetMsgStartGame: {
                CMNGameStartedMessage started;
                started.id = 5;
                server.send(started);
                CMNEnterGameMessage enter;
                enter.game.gameId = 5;
                enter.game.options.maxPlayers = 2;
                for (int32_t id : {7, 8}) {
                    auto player = std::make_unique<CMNLobbyPlayer>();
                    player->playerId = id;
                    enter.game.addPlayer(player);
                }
                enter.localPlayerId = 7;
                enter.localPlayerName = u"ann";
                server.send(enter);
                CMNGameStateMessage state;
                state.gameState = wire::sampleGameState(GameType::Klondike);
                state.gameState.gameState = 4;
                server.send(state);
                break;
            }
            case eNetMsgMove: {
                // Confirm the client's move to everyone.
                CMNMoveMessage echo = static_cast<const CMNMoveMessage&>(got);
                echo.setRequestId(got.requestNumber);
                echo.requestNumber = 900;
                lastClientMove = got.requestNumber;
                server.send(echo);
                break;
            }
            default:
                break;
        }
    };
    connectTo(lobby, eLoginRequestEnterLobby);
    EXPECT_EQ(session.localPlayerId, 7);
    ASSERT_NE(app.lobbyState, nullptr);
    EXPECT_EQ(app.lobbyState->players.players.size(), 1u);

    // Messages from the socket only queue up, so each round also pumps them into the application
    // and the game.
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        return until([&] {
            session.pumpMessages();
            return done();
        });
    };
    CMNCreateGameMessage create;
    create.options.gameType = static_cast<int32_t>(GameType::Klondike);
    create.options.maxPlayers = 2;
    ASSERT_TRUE(session.sendCreateGame(create));
    ASSERT_TRUE(pumpUntil([&] { return app.called("onGameCreated 5"); }));
    ASSERT_TRUE(session.sendJoinGame(5));
    ASSERT_TRUE(pumpUntil([&] { return app.called("onBroadcastGameJoined 5 7"); }));
    ASSERT_TRUE(session.sendStartGame(5, 2));
    ASSERT_TRUE(pumpUntil([&] { return app.called("onGameStateReceived 42"); }));
    EXPECT_TRUE(app.called("onGameStarted 5"));
    EXPECT_TRUE(app.called("switchToGameScreen"));
    EXPECT_EQ(game.lobbyGame.players.size(), 2u);
    EXPECT_TRUE(game.reportLoaded);
    // The state is answered at once; the loaded report follows from the game's
    // frame update, once.
    ASSERT_TRUE(until([&] { return lobby.countReceived(eNetMsgGameStateReceived) == 1; }));
    ASSERT_TRUE(until([&] {
        game.frameUpdate(session);
        return lobby.countReceived(eNetMsgGameLoaded) == 1;
    }));
    for (int i = 0; i < 5; ++i) {
        game.frameUpdate(session);
        round();
    }
    EXPECT_EQ(lobby.countReceived(eNetMsgGameLoaded), 1u);
    // The state answer takes the request number right after the start request's.
    EXPECT_EQ(lobby.lastReceived(eNetMsgStartGame)->requestNumber + 1,
              lobby.lastReceived(eNetMsgGameStateReceived)->requestNumber);

    // A move sent, remembered and confirmed by the server.
    CLIMoveData move;
    move.playerId = 7;
    move.sourceStackId = 15;
    move.destStackId = 50;
    move.splitIndex = 2;
    move.cardsMoved = 1;
    move.movePoints = 10;
    CLIMoveTakeBack takeBack;
    takeBack.previousStreak = 2;
    // Sending records the move and its take-back data in the game; the message itself starts
    // without a request id.
    ASSERT_TRUE(session.sendMove(move, takeBack));
    ASSERT_EQ(game.sentMoves.size(), 1u);
    EXPECT_EQ(game.sentMoves[0]->takeBack.previousStreak, 2);
    EXPECT_EQ(game.sentMoves[0]->message->requestId(), -1);
    // The echo names the client's request number as its request id, so the session treats it as
    // the local player's pending move and applies it.
    ASSERT_TRUE(pumpUntil([&] {
        return lastClientMove > 0 &&
               game.called("applyRemoteMove " + std::to_string(lastClientMove) + " 0 0");
    }));
    EXPECT_EQ(game.sentMoves[0]->message->requestNumber, lastClientMove);
    const auto& sent = *lastAt<CMNMoveMessage>(lobby, eNetMsgMove);
    EXPECT_EQ(sent.splitIndex, 2);
    EXPECT_EQ(sent.movePoints, 10);

    // Another player's move, a rejection, a resync move and the end.
    CMNMoveMessage bobs = *moveFrom(8, 901, 17);
    lobby.send(bobs);
    CMNMoveRejectedMessage rejected;
    rejected.requestId = lastClientMove;
    rejected.playerId = 8;
    lobby.send(rejected);
    CMNMoveMessage resync = *moveFrom(8, 903, 18, 1);
    lobby.send(resync);
    lobby.send(wire::sampleGameOver(3));
    ASSERT_TRUE(pumpUntil([&] { return game.called("onGameOverReceived"); }));
    EXPECT_TRUE(game.called("deferMoveMessage 6 901"));
    // The rejection refers to the client's move by its request number.
    EXPECT_TRUE(game.called("onMoveRejected " + std::to_string(lastClientMove) + " 0"));
    EXPECT_TRUE(game.called("markStacks 15 50 903"));
    EXPECT_TRUE(game.called("applyResyncMove 903"));
    ASSERT_NE(game.gameOver, nullptr);  // kept by the game
    EXPECT_EQ(game.gameOver->highScoreTable.numEntries, 3);

    // A state whose game is in state 2 is answered, but never reported loaded.
    CMNGameStateMessage again;
    again.gameState = wire::sampleGameState(GameType::Golf);
    again.gameState.gameId = 43;
    again.gameState.gameState = 2;
    lobby.send(again);
    ASSERT_TRUE(pumpUntil([&] { return app.called("onGameStateReceived 43"); }));
    ASSERT_TRUE(until([&] { return lobby.countReceived(eNetMsgGameStateReceived) == 2; }));
    for (int i = 0; i < 5; ++i) {
        game.frameUpdate(session);
        round();
    }
    EXPECT_EQ(lobby.countReceived(eNetMsgGameLoaded), 1u);

    // Chat, once logged in, goes out with the local player's id.
    ASSERT_TRUE(session.sendGameChat(u"gg"));
    ASSERT_TRUE(until([&] { return lobby.countReceived(eNetMsgChat) == 1; }));
    const auto& chat = *lastAt<CMNChatMessage>(lobby, eNetMsgChat);
    EXPECT_EQ(chat.senderId, 7);
    EXPECT_EQ(chat.kind, eChatGame);
    ASSERT_TRUE(session.sendLeaveGame(0));
    ASSERT_TRUE(until([&] { return lobby.countReceived(eNetMsgLeaveGame) == 1; }));
}
