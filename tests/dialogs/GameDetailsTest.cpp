/*
 * Tests GameDetailsDlg end to end against a real CLIServerSession logged in to a FakeLobbyServer
 * on the loopback address. LobbyStandIn plays the lobby screen: it keeps the lobby state, applies
 * each report to it before passing it to the dialog, and turns the dialog's requests into session
 * sends while logging them in requests. The fixture's answer() scripts the server's replies, and
 * pumpUntil steps server and session until an expected report shows up in lobby.calls. Tests act
 * on the dialog through clicks, keys or direct calls, then check its state, widgets, chat lines
 * and what the server received. SetUp wires the dialog to session and lobby before connecting, so
 * no early report arrives unhandled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/CLIChatFilter.h"
#include "core/AppClock.h"
#include "dialogs/ChatServices.h"
#include "dialogs/DialogText.h"
#include "dialogs/GameDetailsDlg.h"
#include "dialogs/GameDetailsLobby.h"
#include "dialogs/MessageBoxDlg.h"
#include "engine/SoundTypes.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNSessionMessages.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/FakeLobbyServer.h"
#include "tests/support/RecordingSessionPeers.h"
#include "ui/OVButton.h"
#include "ui/OVDropDown.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"
#include "ui/OVListBox.h"
#include "ui/OVTextBox.h"

namespace {

// These ids recur in the expected report strings, so "onBroadcastGameJoined 5 7" is ann joining
// her own game.
constexpr int32_t kAnn = 7;  // the local player
constexpr int32_t kBob = 8;
constexpr int32_t kCid = 9;
constexpr int32_t kGame = 5;
// The state playerLeaves sends; it appears as the trailing 3 in "onPlayerStateChanged 8 3".
constexpr int32_t kStateQuit = 3;

/*
The lobby screen as far as the game details dialog meets it: it keeps the
lobby state the server sent, applies the game broadcasts to it and passes
them on to the dialog in the lobby's order, and turns the dialog's requests
into messages to the server. It is also the application the session reports
to, and the chat services (the real flood limit on the test clock, and the
recording application's word filter, which masks "darn").
*/
class LobbyStandIn : public RecordingApplication, public GameDetailsLobby, public ChatServices {
public:
    // --- GameDetailsLobby
    void publishGame(int numPlayers, int gameType, int difficulty, int duration) override {
        // Records the four values as players, type, difficulty, duration, the order the tests
        // compare against.
        requests.push_back("publishGame " + std::to_string(numPlayers) + " " +
                           std::to_string(gameType) + " " + std::to_string(difficulty) + " " +
                           std::to_string(duration));
        CMNCreateGameMessage create;
        create.options.gameType = gameType;
        // maxPlayers is narrowed to uint8_t; the dialog only offers 2 to 4.
        create.options.maxPlayers = static_cast<uint8_t>(numPlayers);
        create.options.difficulty = difficulty;
        create.options.duration = duration;
        session->sendCreateGame(create);
    }
    void onStartGameButtonPress() override {
        requests.push_back("start");
        // The player count comes from the lobby's copy of the pending game, 0 when the lobby has
        // no such game; with ann and bob in game 5 it sends 2.
        const CMNLobbyGame* game = findOpenGame(pendingGameId);
        session->sendStartGame(pendingGameId,
                               game ? static_cast<int32_t>(game->players.size()) : 0);
    }
    void clearPendingGame() override { requests.push_back("clearPendingGame"); }
    void leavePendingGame() override {
        requests.push_back("leavePendingGame");
        // After sending the leave, the dialog is hidden and reset, which is why a cancel after
        // publishing leaves it idle.
        session->sendLeaveGame(2);
        dialog->hideAndReset();
    }
    const CMNLobbyPlayer* findLobbyPlayer(int32_t playerId) const override {
        // Both lookups give nullptr until the server's lobby state has arrived.
        return lobbyState ? lobbyState->players.findPlayer(playerId) : nullptr;
    }
    const CMNLobbyGame* findOpenGame(int32_t gameId) const override {
        return lobbyState ? lobbyState->openGames.findGame(gameId) : nullptr;
    }

    // --- ChatServices
    bool allowChatSend() override { return flood.allowChatSend(gAppTime.load()); }
    void filterChatText(TString& text) override { RecordingApplication::filterChatText(text); }

    // --- What the session reports, forwarded as the lobby screen does
    void onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& message) override {
        RecordingApplication::onGameCreated(message);
        // Before the lobby state arrives there is nowhere to store the game, so the report is
        // dropped.
        if (!lobbyState) {
            return;
        }
        // Only the local player's own new game goes to the dialog and clears the game chat; every
        // new game is still added to openGames, so later joins can find it.
        if (message->hostPlayerId == session->localPlayerId) {
            session->clearGameChatLines();
            pendingGameId = message->gameId;
            dialog->onGameCreated(*message);
        }
        auto game = std::make_unique<CMNLobbyGame>();
        game->gameId = message->gameId;
        game->hostPlayerId = message->hostPlayerId;
        game->options = message->options;
        lobbyState->openGames.addGame(game);
    }
    void onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& message) override {
        RecordingApplication::onBroadcastGameJoined(message);
        // The joining player is copied into the lobby's game only when both the game and the
        // player are known.
        CMNLobbyGame* game = lobbyState ? lobbyState->openGames.findGame(message->gameId) : nullptr;
        const CMNLobbyPlayer* player = findLobbyPlayer(message->playerId);
        if (game && player) {
            auto copy = std::make_unique<CMNLobbyPlayer>(*player);
            game->addPlayer(copy);
        }
        // When the local player joins a game hosted by someone else, the dialog is set up as a
        // joiner with that game and creator and shown modal. A join to her own game only updates
        // pendingGameId.
        if (game && message->playerId == session->localPlayerId) {
            pendingGameId = game->gameId;
            if (game->hostPlayerId != session->localPlayerId) {
                dialog->isCreator = false;
                dialog->gameId = game->gameId;
                dialog->creatorId = game->hostPlayerId;
                dialog->showModal();
                session->clearGameChatLines();
            }
        }
        // The dialog is told of every join, including joins to other games, after the lobby's copy
        // is updated; its answer is kept for the tests.
        joinedAnswers.push_back(dialog->onBroadcastGameJoined(*message));
    }
    void onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& message) override {
        RecordingApplication::onPlayerStateChanged(message);
        CMNLobbyGame* game = lobbyState ? lobbyState->openGames.findGame(message->gameId) : nullptr;
        if (game) {
            game->removePlayer(message->playerId);
            dialog->onPlayerLeft(message->gameId, message->playerId);
        }
    }
    void onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& message) override {
        RecordingApplication::onGameRemoved(message);
        // Only the removal of the pending game reaches the dialog, and pendingGameId is cleared
        // before the dialog answers.
        if (lobbyState && lobbyState->openGames.removeGame(message->gameId()) &&
            message->gameId() == pendingGameId) {
            pendingGameId = -1;
            canceledAnswers.push_back(dialog->onGameCanceled(*message));
        }
    }
    void onChatMessage(size_t position, int32_t kind) override {
        RecordingApplication::onChatMessage(position, kind);
        // Only game chat goes to the dialog, by the position the session reported.
        if (kind == eChatGame) {
            dialog->addChatLine(position, kind);
        }
    }
    void onStartGameFailed() override {
        RecordingApplication::onStartGameFailed();
        // A refused start turns Start back on, the counterpart of Start disabling itself when
        // pressed.
        dialog->enableStartButton();
    }

    CLIServerSession* session = nullptr;
    GameDetailsDlg* dialog = nullptr;
    CLIChatFilter flood;
    // -1 means no pending game.
    int32_t pendingGameId = -1;
    std::vector<std::string> requests;
    std::vector<bool> joinedAnswers;
    std::vector<bool> canceledAnswers;
};

std::unique_ptr<CMNLobbyPlayer> lobbyPlayer(int32_t id, const char16_t* name) {
    auto player = std::make_unique<CMNLobbyPlayer>();
    player->playerId = id;
    player->name = name;
    return player;
}

/*
A game details dialog on the widget tree, its lobby stand-in, and a client
session logged in to the fake lobby server as "ann" (7). Bob (8) and Cid (9)
are in the lobby; Cid's game 6 (Freecell, three players, hard, one game) is
open with Cid in it. The server answers a create with the game-created and
the creator's own join, a join with the join, and echoes game chat to its
sender as a real server does.
*/
class GameDetailsTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        auto owned = std::make_unique<GameDetailsDlg>(&lobby);
        dialog = owned.get();
        root->addChild(std::move(owned));
        dialog->setSession(&session);
        dialog->setChatServices(&lobby);
        dialog->oneTimeSceneInitAll();
        dialog->initDeviceObjectsAll();
        dialog->restoreDeviceObjectsAll();
        dialog->hide();
        lobby.session = &session;
        lobby.dialog = dialog;
        session.setApplication(&lobby);

        server.role = FakeLobbyServer::Role::Lobby;
        server.lobbyPlayerId = kAnn;
        // Serves ann, bob and cid in the lobby and cid's game 6 with cid already in it; joiner
        // tests rely on this.
        server.fillLobbyState = [](CMNLobbyStateMessage& state) {
            for (auto [id, name] :
                 {std::pair{kAnn, u"ann"}, std::pair{kBob, u"bob"}, std::pair{kCid, u"cid"}}) {
                auto player = lobbyPlayer(id, name);
                state.players.addPlayer(player);
            }
            auto game = std::make_unique<CMNLobbyGame>();
            game->gameId = 6;
            game->hostPlayerId = kCid;
            game->options.gameType = static_cast<int32_t>(GameType::Freecell);
            game->options.maxPlayers = 3;
            game->options.difficulty = eDifficultyHard;
            game->options.duration = eDurationOneGame;
            auto cid = lobbyPlayer(kCid, u"cid");
            game->addPlayer(cid);
            state.openGames.addGame(game);
        };
        server.onMessage = [this](FakeLobbyServer& s, const CMNNetMessage& got) { answer(s, got); };
        ASSERT_TRUE(session.createClient());
        session.setUserAndPassword(u"ann", u"secret");
        ASSERT_TRUE(session.openSocket());
        ASSERT_TRUE(session.connectToServer(eLoginRequestEnterLobby, u"127.0.0.1", server.port()));
        ASSERT_TRUE(pumpUntil([&] { return lobby.lobbyState != nullptr; }));
        ASSERT_EQ(session.getSessionState(), eSessionLoggedIn);
    }
    void TearDown() override {
        // Closes the session's socket before the base class tears the widget tree down.
        session.closeSocket();
        DialogFixture::TearDown();
    }

    void answer(FakeLobbyServer& s, const CMNNetMessage& got) {
        switch (got.type) {
            case eNetMsgCreateGame: {
                // With answerCreate off, the create goes unanswered and the dialog stays waiting
                // for publication.
                if (!answerCreate) {
                    break;
                }
                CMNGameCreatedMessage created;
                created.gameId = kGame;
                created.hostPlayerId = kAnn;
                // The reply copies the options from the request, so the created game carries what
                // the dialog published. Ann's join follows, as a real server sends.
                created.options = static_cast<const CMNCreateGameMessage&>(got).options;
                s.send(created);
                s.send(joined(kGame, kAnn));
                break;
            }
            case eNetMsgJoinGame:
                // Every join is answered as ann joining the requested game.
                s.send(joined(static_cast<const CMNJoinGameMessage&>(got).gameId, kAnn));
                break;
            case eNetMsgChat: {
                // Echoes the chat back with ann as sender, letting tests check that the dialog
                // does not show its own line twice.
                CMNChatMessage echo = static_cast<const CMNChatMessage&>(got);
                echo.senderId = kAnn;
                s.send(echo);
                break;
            }
            case eNetMsgStartGame:
                // A start is answered only to refuse it; otherwise the server stays silent.
                if (refuseStart) {
                    s.send(CMNStartGameFailedMessage());
                }
                break;
            default:
                break;
        }
    }
    static CMNGameJoinedMessage joined(int32_t gameId, int32_t playerId) {
        CMNGameJoinedMessage message;
        message.gameId = gameId;
        message.playerId = playerId;
        return message;
    }
    // Each round steps the server, lets the session read and then dispatch its messages; the
    // result is runUntil's.
    bool pumpUntil(const std::function<bool()>& done) {
        return runUntil(
            [this] {
                server.step();
                session.process();
                session.pumpMessages();
            },
            done);
    }
    size_t callCount(const std::string& line) const {
        return static_cast<size_t>(std::count(lobby.calls.begin(), lobby.calls.end(), line));
    }
    // Pumps until the session reported `line` once more than it had before.
    bool receivedCall(const std::string& line, size_t before = 0) {
        return pumpUntil([&] { return callCount(line) > before; });
    }
    template <typename Message>
    void broadcast(const Message& message, const std::string& expectedCall) {
        // Counting first means a report already seen, such as bob joining game 5 a second time, is
        // only satisfied by a new one.
        const size_t before = callCount(expectedCall);
        server.send(message);
        ASSERT_TRUE(receivedCall(expectedCall, before)) << expectedCall;
    }

    // The creator's dialog shown, published and created, with ann in it.
    void createGame() {
        // Waits for ann's own join, which the server sends after the game-created message, so the
        // dialog is fully in the created state on return.
        dialog->isCreator = true;
        dialog->showModal();
        click(dialog->getPublishButton());
        ASSERT_TRUE(receivedCall("onBroadcastGameJoined 5 7"));
    }
    void playerLeaves(int32_t gameId, int32_t playerId) {
        CMNPlayerStateMessage left;
        left.gameId = gameId;
        left.playerId = playerId;
        left.playerState = kStateQuit;
        // The expected report is "onPlayerStateChanged <player> 3" with the state from kStateQuit.
        broadcast(left, "onPlayerStateChanged " + std::to_string(playerId) + " 3");
    }
    void type(const char16_t* text) {
        for (const char16_t* c = text; *c; ++c) {
            dialog->getChatInput()->onKey(*c, true);
        }
    }
    std::vector<std::string> chatLines() const {
        std::vector<std::string> lines;
        std::string all = dialog->getChatBox()->getText().toUtf8();
        size_t start = 0;
        // Splits on newlines: "a\nb" gives {"a", "b"}, empty text gives no lines, and a trailing
        // newline would add an empty last line.
        while (!all.empty()) {
            const size_t end = all.find('\n', start);
            lines.push_back(all.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return lines;
    }
    std::vector<int> playerKeys() const {
        std::vector<int> keys;
        for (const auto& item : dialog->getPlayerList()->getItems()) {
            // Keys in the list's order, so tests also check the order players were added.
            keys.push_back(item.key);
        }
        return keys;
    }
    static std::string text(const char16_t* key) { return dialogText(key).toUtf8(); }
    MessageBoxDlg* messageBoxUnder(OVWidget* parent) const {
        for (const auto& c : parent->getChildren()) {
            // The first visible message box directly under the given parent; nested boxes are not
            // searched.
            if (auto* box = dynamic_cast<MessageBoxDlg*>(c.get()); box && box->visible) {
                return box;
            }
        }
        return nullptr;
    }
    // How many chat messages the fake server has received so far.
    size_t sentChats() const { return server.countReceived(eNetMsgChat); }

    LobbyStandIn lobby;
    CLIServerSession session;
    FakeLobbyServer server;
    GameDetailsDlg* dialog = nullptr;  // owned by the root
    // Scripted switches for answer(): refuse starts, and answer or ignore creates.
    bool refuseStart = false;
    bool answerCreate = true;
};

// Checks the keys each drop-down offers and its default before any show.
TEST_F(GameDetailsTest, OffersTheOnlineGameTypesAndSeriesOnly) {
    const auto keysOf = [](const OVDropDown* list) {
        std::vector<int> keys;
        for (const auto& item : list->list->getItems()) {
            keys.push_back(item.key);
        }
        return keys;
    };
    // Golf (3) is missing and "Random" is a literal text, not a key.
    EXPECT_EQ(keysOf(dialog->getGameTypeList()), (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(dialog->getGameTypeList()->list->getItems().back().text.toUtf8(), "Random");
    EXPECT_EQ(keysOf(dialog->getPlayersList()), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(keysOf(dialog->getDifficultyList()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(keysOf(dialog->getDurationList()), (std::vector<int>{1, 2}));
    // These defaults are what a publish without changes sends, giving "publishGame 3 0 1 2" in a
    // later test.
    EXPECT_EQ(dialog->getGameTypeList()->selectedKey, 0);
    EXPECT_EQ(dialog->getPlayersList()->selectedKey, 3);
    EXPECT_EQ(dialog->getDifficultyList()->selectedKey, 1);
    EXPECT_EQ(dialog->getDurationList()->selectedKey, 2);
    EXPECT_EQ(dialog->getTitle().toUtf8(), text(u"gameDetailsDlg.createGame"));
    EXPECT_EQ(dialog->getDialogState(), GameDetailsDlg::eStateIdle);
}

// Layout after showModal: a 600 x 400 dialog with Cancel 58 wide at the bottom right, the chat box
// above the buttons and the player list to its right.
TEST_F(GameDetailsTest, LaysOutTheSettingsChatAndButtons) {
    dialog->isCreator = true;
    dialog->showModal();
    const UIRect& r = dialog->rect;
    // Centred in the 1024 x 768 root, 600 x 400 as built.
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 400);
    const UIRect& cancel = dialog->getCancelButton()->rect;
    EXPECT_EQ(cancel.left, r.right - 62);
    EXPECT_EQ(cancel.bottom, r.bottom - 4);
    const UIRect& box = dialog->getChatBox()->rect;
    EXPECT_EQ(box.left, r.left + 10);
    EXPECT_EQ(box.right, r.right - 160);
    EXPECT_EQ(box.bottom, cancel.top - 45);
    const UIRect& input = dialog->getChatInput()->rect;
    EXPECT_EQ(input.top, box.bottom + 2);
    EXPECT_EQ(input.right, box.right - 50);
    EXPECT_EQ(dialog->getSendButton()->rect.left, input.right + 1);
    EXPECT_EQ(dialog->getPlayerList()->rect.right, r.right - 10);
    EXPECT_EQ(dialog->getPlayerList()->rect.bottom, dialog->getSendButton()->rect.bottom);
    const UIRect& publish = dialog->getPublishButton()->rect;
    const UIRect& start = dialog->getStartButton()->rect;
    EXPECT_EQ(publish.right - publish.left, 85);
    EXPECT_EQ(start.left, publish.right + 10);
    EXPECT_EQ(start.top, publish.top);
    EXPECT_EQ(dialog->getGameTypeList()->rect.top, r.top + 20);
    EXPECT_LT(dialog->getDurationList()->rect.bottom, dialog->getChatBox()->rect.top);
}

// Follows the creator from showing through publishing, players joining and leaving, and a refused
// start. Start depends on at least two players in the list.
TEST_F(GameDetailsTest, CreatorPublishesAndStartIsEnabledFromTwoPlayers) {
    dialog->isCreator = true;
    dialog->showModal();
    EXPECT_EQ(dialog->getDialogState(), GameDetailsDlg::eStateShown);
    EXPECT_EQ(dialog->getTitle().toUtf8(), text(u"gameDetailsDlg.creatingNew"));
    EXPECT_EQ(dialog->getStepLabel()->text.toUtf8(), text(u"gameDetailsDlg.stepOne"));
    EXPECT_TRUE(dialog->getStartButton()->visible);
    EXPECT_FALSE(dialog->getStartButton()->enabled);
    EXPECT_TRUE(dialog->getPublishButton()->enabled);
    EXPECT_FALSE(dialog->getChatInput()->enabled);
    EXPECT_FALSE(dialog->getSendButton()->enabled);
    EXPECT_TRUE(dialog->getDurationList()->enabled);
    EXPECT_EQ(app.input.focus, dialog->getGameTypeList());

    dialog->getGameTypeList()->selectKey(GameDetailsDlg::kGameTypeRandom);
    dialog->getPlayersList()->selectKey(2);
    dialog->getDifficultyList()->selectKey(eDifficultyHard);
    dialog->getDurationList()->selectKey(eDurationOneGame);
    // The chosen keys come out in the request as players 2, the random type 5, hard 3 and one game
    // 1.
    click(dialog->getPublishButton());
    EXPECT_EQ(dialog->getDialogState(), GameDetailsDlg::eStatePublishRequested);
    ASSERT_EQ(lobby.requests, (std::vector<std::string>{"publishGame 2 5 3 1"}));

    // The game-created message, then the creator's own join.
    ASSERT_TRUE(receivedCall("onBroadcastGameJoined 5 7"));
    EXPECT_EQ(dialog->getDialogState(), GameDetailsDlg::eStateGameCreated);
    EXPECT_EQ(dialog->gameId, kGame);
    EXPECT_EQ(dialog->getStepLabel()->text.toUtf8(), text(u"gameDetailsDlg.stepTwo"));
    EXPECT_FALSE(dialog->getPublishButton()->enabled);
    EXPECT_FALSE(dialog->getGameTypeList()->enabled);
    EXPECT_FALSE(dialog->getDurationList()->enabled);
    EXPECT_TRUE(dialog->getChatInput()->enabled);
    EXPECT_EQ(app.input.focus, dialog->getChatInput());
    EXPECT_EQ(playerKeys(), (std::vector<int>{kAnn}));
    // Its own game appearing: the published and waiting lines, no entered line.
    EXPECT_EQ(chatLines(), (std::vector<std::string>{text(u"gameDetailsDlg.gameHasBeenPublished"),
                                                     text(u"gameDetailsDlg.waitFor2Player")}));
    EXPECT_FALSE(dialog->getStartButton()->enabled);

    // With bob the list holds two players, which enables Start.
    broadcast(joined(kGame, kBob), "onBroadcastGameJoined 5 8");
    EXPECT_EQ(playerKeys(), (std::vector<int>{kAnn, kBob}));
    EXPECT_EQ(chatLines().back(), "bob has entered the game.");
    EXPECT_TRUE(dialog->getStartButton()->enabled);

    // Bob leaves: Start is off again; a player leaving another game is not news here.
    playerLeaves(kGame, kBob);
    EXPECT_EQ(playerKeys(), (std::vector<int>{kAnn}));
    EXPECT_EQ(chatLines().back(), "bob has left the game.");
    EXPECT_FALSE(dialog->getStartButton()->enabled);
    const size_t linesBefore = chatLines().size();
    // Cid leaving game 6 reaches the dialog through onPlayerLeft but adds no chat line here.
    playerLeaves(6, kCid);
    EXPECT_EQ(chatLines().size(), linesBefore);

    // Start disables itself; a refused start enables it again.
    broadcast(joined(kGame, kBob), "onBroadcastGameJoined 5 8");
    refuseStart = true;
    click(dialog->getStartButton());
    EXPECT_FALSE(dialog->getStartButton()->enabled);
    EXPECT_EQ(lobby.requests.back(), "start");
    ASSERT_TRUE(receivedCall("onStartGameFailed"));
    EXPECT_TRUE(dialog->getStartButton()->enabled);
    // The start message counts the two players the lobby holds for game 5 after bob's second join.
    const auto* start =
        static_cast<const CMNStartGameMessage*>(server.lastReceived(eNetMsgStartGame));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->numPlayers, 2);
}

// Cancel before publishing only clears the pending game; from publish onward it leaves the game
// and sends a leave.
TEST_F(GameDetailsTest, CancelClosesBeforePublishingAndLeavesAfterwards) {
    struct Case {
        const char* name;
        bool creator;
        std::function<void()> reach;
        std::string request;
        // The server's count is never reset between cases, so the expected leave totals grow 0, 1,
        // 2, 3 as each leaving case adds one.
        size_t leaveMessages;
    };
    const Case cases[] = {
        {"creator, shown", true, [] {}, "clearPendingGame", 0},
        {"creator, publish pressed", true,
         [this] {
             // Published, but the server has not answered yet.
             answerCreate = false;
             click(dialog->getPublishButton());
             ASSERT_TRUE(pumpUntil([&] { return server.countReceived(eNetMsgCreateGame) == 1; }));
             EXPECT_EQ(dialog->getDialogState(), GameDetailsDlg::eStatePublishRequested);
             answerCreate = true;
         },
         "leavePendingGame", 1},
        {"creator, game created", true,
         [this] {
             click(dialog->getPublishButton());
             ASSERT_TRUE(receivedCall("onBroadcastGameJoined 5 7"));
         },
         "leavePendingGame", 2},
        {"joiner", false, [] {}, "leavePendingGame", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->isCreator = c.creator;
        dialog->showModal();
        c.reach();
        lobby.requests.clear();
        click(dialog->getCancelButton());
        EXPECT_EQ(lobby.requests, (std::vector<std::string>{c.request}));
        EXPECT_FALSE(dialog->visible);
        if (c.request == "leavePendingGame") {
            EXPECT_EQ(dialog->getDialogState(), GameDetailsDlg::eStateIdle);
        }
        ASSERT_TRUE(
            pumpUntil([&] { return server.countReceived(eNetMsgLeaveGame) == c.leaveMessages; }));
    }
}

TEST_F(GameDetailsTest, JoinerSeesTheGameAsCreatedAndHearsOfItsCancellation) {
    server.send(joined(6, kAnn));
    ASSERT_TRUE(receivedCall("onBroadcastGameJoined 6 7"));
    ASSERT_TRUE(dialog->visible);
    EXPECT_EQ(lobby.joinedAnswers, (std::vector<bool>{true}));
    EXPECT_FALSE(dialog->isCreator);
    EXPECT_EQ(dialog->getDialogState(), GameDetailsDlg::eStateShown);
    EXPECT_EQ(dialog->getTitle().toUtf8(), "cid's Game");
    EXPECT_EQ(dialog->getStepLabel()->text.toUtf8(), text(u"gameDetailsDlg.waitingForCreator"));
    EXPECT_FALSE(dialog->getPublishButton()->visible);
    EXPECT_FALSE(dialog->getStartButton()->visible);
    EXPECT_FALSE(dialog->getGameTypeList()->enabled);
    EXPECT_FALSE(dialog->getPlayersList()->enabled);
    EXPECT_FALSE(dialog->getDifficultyList()->enabled);
    EXPECT_TRUE(dialog->getChatInput()->enabled);
    EXPECT_EQ(app.input.focus, dialog->getChatInput());
    // The settings of the game it joined.
    EXPECT_EQ(dialog->getGameTypeList()->selectedKey, static_cast<int>(GameType::Freecell));
    EXPECT_EQ(dialog->getPlayersList()->selectedKey, 3);
    EXPECT_EQ(dialog->getDifficultyList()->selectedKey, eDifficultyHard);
    EXPECT_EQ(dialog->getDurationList()->selectedKey, eDurationOneGame);
    // Cid comes first because the lobby's game held cid before ann's join was added.
    EXPECT_EQ(playerKeys(), (std::vector<int>{kCid, kAnn}));
    EXPECT_EQ(chatLines(), (std::vector<std::string>{"ann has entered the game."}));

    // Another player joining shows up; the joiner never gets a Start button.
    broadcast(joined(6, kBob), "onBroadcastGameJoined 6 8");
    EXPECT_EQ(playerKeys(), (std::vector<int>{kCid, kAnn, kBob}));
    EXPECT_FALSE(dialog->getStartButton()->visible);

    // The creator removes the game.
    CMNGameRemovedMessage removed;
    removed.id = 6;
    // Removing the pending game makes the dialog answer true, hide, ask the lobby to clear the
    // pending game and put a cancellation box on the root.
    broadcast(removed, "onGameRemoved 6");
    EXPECT_EQ(lobby.canceledAnswers, (std::vector<bool>{true}));
    EXPECT_FALSE(dialog->visible);
    EXPECT_EQ(lobby.requests, (std::vector<std::string>{"clearPendingGame"}));
    MessageBoxDlg* box = messageBoxUnder(root.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle().toUtf8(), text(u"gameDetailsDlg.gameCanceled"));
}

// Ann joins cid's game 6 and leaves it, then creates a game of her own: the
// dialog answers to her new game only, so bob entering game 6 is not news here.
TEST_F(GameDetailsTest, ACreatorsDialogForgetsTheGameJoinedBefore) {
    server.send(joined(6, kAnn));
    ASSERT_TRUE(receivedCall("onBroadcastGameJoined 6 7"));
    ASSERT_EQ(dialog->gameId, 6);
    click(dialog->getCancelButton());
    ASSERT_FALSE(dialog->visible);

    dialog->isCreator = true;
    dialog->showModal();
    EXPECT_EQ(dialog->gameId, -1);
    broadcast(joined(6, kBob), "onBroadcastGameJoined 6 8");
    EXPECT_TRUE(playerKeys().empty());
    EXPECT_TRUE(chatLines().empty());
    EXPECT_FALSE(dialog->getStartButton()->enabled);

    // Published and created, it answers to its own game.
    click(dialog->getPublishButton());
    ASSERT_TRUE(receivedCall("onBroadcastGameJoined 5 7"));
    EXPECT_EQ(dialog->gameId, kGame);
    EXPECT_EQ(playerKeys(), (std::vector<int>{kAnn}));
}

// A press outside a modal dialog flashes its frame and plays the flash sound once; hideAndReset
// must stop the flash.
TEST_F(GameDetailsTest, ClickOutsideFlashesAndHidingStopsTheFlash) {
    dialog->isCreator = true;
    dialog->showModal();
    app.input.onLeftMouseDown({5, 5}, 10);  // outside the dialog, which is modal
    app.input.onLeftMouseUp({5, 5});
    ASSERT_TRUE(dialog->getFrame().isFlashing());
    EXPECT_EQ(countPlayed(eSoundModalFlash), 1);
    dialog->hideAndReset();
    EXPECT_FALSE(dialog->getFrame().isFlashing());
}

// onGameCanceled is called directly. A creator's dialog answers false for its own game, and a
// joiner's for another game. Neither hides the dialog nor opens a box.
TEST_F(GameDetailsTest, OnlyAJoinersOwnGameIsCanceled) {
    CMNGameRemovedMessage removed;
    removed.id = kGame;
    // The creator's dialog: the lobby tells it, it answers false and stays.
    createGame();
    EXPECT_FALSE(dialog->onGameCanceled(removed));
    EXPECT_TRUE(dialog->visible);
    // A joiner's dialog and another game.
    dialog->isCreator = false;
    removed.id = 6;
    EXPECT_FALSE(dialog->onGameCanceled(removed));
    EXPECT_TRUE(dialog->visible);
    EXPECT_EQ(messageBoxUnder(root.get()), nullptr);
    // The only request is the publish from createGame, made with the default keys.
    EXPECT_EQ(lobby.requests, (std::vector<std::string>{"publishGame 3 0 1 2"}));
}

// A join to game 40, which the lobby never held, returns false and changes nothing; a join to
// another game returns true without touching the list.
TEST_F(GameDetailsTest, AJoinToAGameTheLobbyDoesNotHoldIsLoggedAndChangesNothing) {
    dialog->isCreator = false;
    dialog->gameId = 40;
    dialog->creatorId = kCid;
    dialog->showModal();
    const TString titleBefore = dialog->getTitle();
    EXPECT_FALSE(dialog->onBroadcastGameJoined(joined(40, kAnn)));
    EXPECT_TRUE(playerKeys().empty());
    EXPECT_TRUE(chatLines().empty());
    EXPECT_EQ(dialog->getTitle(), titleBefore);
    // A join to another game is not this dialog's business.
    EXPECT_TRUE(dialog->onBroadcastGameJoined(joined(6, kBob)));
    EXPECT_TRUE(playerKeys().empty());
}

// The local line is shown at once, filtered and prefixed with the sender's name, while the raw
// text goes to the server. The server's echo is not shown again. Bob's game line shows; a lobby
// line or one from an unknown sender does not.
TEST_F(GameDetailsTest, ChatEchoesFilteredSendsAsTypedAndShowsOthersOnce) {
    createGame();
    broadcast(joined(kGame, kBob), "onBroadcastGameJoined 5 8");
    const size_t before = chatLines().size();

    // The box never trims: the blanks go out as typed, the echo is filtered.
    type(u"  darn it ");
    dialog->getChatInput()->onKey(kKeyEnter, true);
    EXPECT_EQ(chatLines().back(), "ann: " + std::string("  **** it "));
    EXPECT_TRUE(dialog->getChatInput()->getText().empty());
    EXPECT_TRUE(dialog->getChatInput()->isCaretActive());
    EXPECT_EQ(app.input.focus, dialog->getChatInput());
    // In the expected report the first number is the position the session gives and the second the
    // chat kind, 1 for game and 0 for lobby.
    ASSERT_TRUE(pumpUntil([&] { return lobby.called("onChatMessage 0 1"); }));
    const auto* sent = static_cast<const CMNChatMessage*>(server.lastReceived(eNetMsgChat));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->chatText.toUtf8(), "  darn it ");
    EXPECT_EQ(sent->kind, eChatGame);
    // The server's echo of the local player's line is not shown again.
    EXPECT_EQ(chatLines().size(), before + 1);

    // Bob's line, filtered by the session on arrival.
    CMNChatMessage fromBob;
    fromBob.senderId = kBob;
    fromBob.chatText = u"darn, hi";
    fromBob.kind = eChatGame;
    broadcast(fromBob, "onChatMessage 1 1");
    EXPECT_EQ(chatLines().back(), "bob: ****, hi");
    // A lobby line or a line from someone not in the lobby is not this box's.
    fromBob.kind = eChatLobby;
    broadcast(fromBob, "onChatMessage 0 0");
    CMNChatMessage fromStranger = fromBob;
    fromStranger.senderId = 99;
    fromStranger.kind = eChatGame;
    broadcast(fromStranger, "onChatMessage 2 1");
    EXPECT_EQ(chatLines().size(), before + 2);

    // Even a blank line is sent: this box leaves blanks to the server.
    dialog->getChatInput()->setText(u"   ", true);
    click(dialog->getSendButton());
    EXPECT_EQ(chatLines().back(), "ann:    ");
    ASSERT_TRUE(pumpUntil([&] { return sentChats() == 2; }));
}

// Four sends fill the flood window and the fifth is refused. The typed text stays, no line is
// added, and a modal box under the dialog explains; after 10.5 s, Enter sends the kept text.
TEST_F(GameDetailsTest, FloodRefusalKeepsTheTextAndSendsNothing) {
    createGame();
    for (int i = 0; i < 4; ++i) {
        dialog->getChatInput()->setText(u"hello", true);
        click(dialog->getSendButton());
    }
    ASSERT_TRUE(pumpUntil([&] { return sentChats() == 4; }));
    const size_t lines = chatLines().size();
    // The input was cleared by the last successful send, so it now holds only " again".
    type(u" again");
    click(dialog->getSendButton());
    EXPECT_EQ(dialog->getChatInput()->getText().toUtf8(), " again");
    EXPECT_EQ(chatLines().size(), lines);
    MessageBoxDlg* box = messageBoxUnder(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle().toUtf8(), text(u"tooManyChats.title"));
    // The refusal box becomes the top modal, so input goes to it until OK is pressed.
    EXPECT_EQ(app.input.topModal, box);
    // Ten seconds on, the same text goes.
    box->onOkButton();
    gAppTime = gAppTime.load() + 10.5;
    dialog->getChatInput()->onKey(kKeyEnter, true);
    EXPECT_TRUE(dialog->getChatInput()->getText().empty());
    ASSERT_TRUE(pumpUntil([&] { return sentChats() == 5; }));
}

// 120 characters typed, 110 kept.
TEST_F(GameDetailsTest, ChatInputTakesAtMost110Characters) {
    createGame();
    type(std::u16string(120, u'x').c_str());
    EXPECT_EQ(dialog->getChatInput()->getText().length(), 110u);
}

// After hideAndReset, the dialog is idle and the next creator show has an empty player list and
// chat, enabled settings and Publish, and Start off.
TEST_F(GameDetailsTest, HideAndResetReturnsToIdleAndTheNextShowStartsAfresh) {
    createGame();
    broadcast(joined(kGame, kBob), "onBroadcastGameJoined 5 8");
    dialog->hideAndReset();
    EXPECT_FALSE(dialog->visible);
    EXPECT_EQ(dialog->getDialogState(), GameDetailsDlg::eStateIdle);
    dialog->isCreator = true;
    dialog->showModal();
    EXPECT_TRUE(playerKeys().empty());
    EXPECT_TRUE(chatLines().empty());
    EXPECT_TRUE(dialog->getPublishButton()->enabled);
    EXPECT_TRUE(dialog->getGameTypeList()->enabled);
    EXPECT_FALSE(dialog->getStartButton()->enabled);
}

}  // namespace
