// Internet games against a scripted server: the client game's side of the
// exchange (own moves confirmed, rejected or taken back after a collision,
// the other players' moves and stock clicks replayed in the server's order,
// the going-out move and the game-over message), over a real connection to
// the fake lobby server, with the table checked after every frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/SoundTypes.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNMoveMessage.h"
#include "tests/client/ClientTestHelpers.h"
#include "tests/client/TableCheck.h"
#include "tests/support/ClientGameFixture.h"
#include "tests/support/FakeLobbyServer.h"
#include "tests/support/TempHome.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int32_t kShotClockSeconds = 30;

class NetGame : public ClientGameFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(gLog.startLogging());
        ASSERT_TRUE(server.isListening());
        server.role = FakeLobbyServer::Role::Game;
        server.onMessage = [this](FakeLobbyServer&, const CMNNetMessage& message) {
            if (message.type == eNetMsgMove) {
                clientMoves.push_back(static_cast<const CMNMoveMessage&>(message));
            }
        };
    }
    void TearDown() override {
        session.setClientGame(nullptr);
        session.destroyClient();
    }

    // A local two-player Klondike table with known cards on top, written as
    // the game state the server sends; the piles are remembered by id.
    void prepareTable() {
        ASSERT_TRUE(startGame(GameType::Klondike, 2));
        CLIPlayer* me = player(0);
        CLIPlayer* other = player(1);
        localId = me->getID();
        otherId = other->getID();
        ASSERT_GE(game->getNumCommonStacks(), 4);
        ASSERT_GE(other->getNumTableaus(), 5);
        pushCard(*game, me->getTableau(0), eRankAce, Suit::Hearts);
        pushCard(*game, me->getTableau(1), eRankAce, Suit::Diamonds);
        pushCard(*game, me->getTableau(2), eRankAce, Suit::Clubs);
        pushCard(*game, other->getTableau(0), eRankAce, Suit::Spades);
        pushCard(*game, other->getTableau(1), 2, Suit::Spades);
        pushCard(*game, other->getTableau(2), 3, Suit::Spades);
        pushCard(*game, other->getTableau(3), eRankAce, Suit::Clubs);
        pushCard(*game, other->getTableau(4), 4, Suit::Hearts);
        for (int32_t t = 0; t < 5; ++t) {
            mine[t] = me->getTableau(t)->getID();
            theirs[t] = other->getTableau(t)->getID();
        }
        for (int32_t c = 0; c < 4; ++c) {
            ASSERT_TRUE(game->getCommonStack(c)->isEmpty());
            common[c] = game->getCommonStack(c)->getID();
        }
        game->writeGameState(state);
        state.gameId = 77;
        state.gameState = static_cast<int32_t>(GameState::Playing);
        state.shotClockLeft = kShotClockSeconds;
        for (CMNPlayerRecord& seat : state.players) {
            seat.computer = 0;
        }
    }

    void round() {
        server.step();
        session.process();
        session.pumpMessages();
    }

    // Logs in to the fake game server as the table's local player.
    void connect() {
        session.setUserAndPassword(u"a", u"");
        ASSERT_TRUE(session.createClient());
        ASSERT_TRUE(session.openSocket());
        ASSERT_TRUE(session.connectToServer(eLoginRequestLogin, u"127.0.0.1", server.port()));
        ASSERT_TRUE(runUntil([this] { round(); },
                             [this] { return session.getSessionState() == eSessionLoggedIn; }));
        session.localPlayerId = localId;
        session.setClientGame(&game->sessionLink);
        ASSERT_TRUE(game->isInternetGame());
    }

    // The server sends the table; the client builds it on its loader thread.
    void receiveState(const CMNGameStateRecord& record) {
        CMNGameStateMessage message;
        message.requestNumber = ++serverSequence;
        message.gameState = record;
        server.send(message);
        ASSERT_TRUE(runUntil(
            [this] { round(); },
            [this, &record] { return game->getID() == record.gameId && !game->isLoaded(); }));
        ASSERT_TRUE(waitForLoad());
        recountCards();
    }

    void recountCards() {
        cardTotal = 0;
        for (const CLIStack* pile : allPiles()) {
            cardTotal += pile->getNumCards();
        }
    }

    // One frame of the window thread: the network, then the game, then the
    // table check.
    void frame() {
        round();
        setTime(gAppTime.load() + kFrame);
        game->update(kFrame);
        ++frames;
        checkCardsInOnePlace(*game, allPiles(), cardTotal, frames);
    }

    // Frames until done() holds (at most ten seconds of play).
    bool runFrames(const std::function<bool()>& done) {
        for (int32_t i = 0; i < 600; ++i) {
            if (done()) {
                return true;
            }
            frame();
            if (HasFatalFailure()) {
                return false;
            }
        }
        return done();
    }

    CLIStack* pile(int32_t id) const { return dynamic_cast<CLIStack*>(game->findStack(id)); }

    // The local player drops the top card of one pile on another, as a
    // release over the destination does.
    void playOwnMove(int32_t sourceId, int32_t destId) {
        CLIStack* source = pile(sourceId);
        std::unique_ptr<CMNCardStack> split = source->splitAt(source->getNumCards() - 1);
        auto* hand = dynamic_cast<CLIStack*>(split.release());
        ASSERT_NE(hand, nullptr);
        game->addSceneObject(std::unique_ptr<SceneObject>(hand));
        game->animateMove(source, pile(destId), hand, SceneHandMove{});
    }

    // Waits for the n-th own move to reach the server.
    const CMNMoveMessage& awaitClientMove(size_t n) {
        EXPECT_TRUE(runFrames([this, n] { return clientMoves.size() >= n; }));
        return clientMoves.at(n - 1);
    }

    CMNMoveMessage serverMove(int32_t playerId, int32_t sourceId, int32_t destId,
                              int32_t requestId) {
        CMNMoveMessage move;
        move.requestNumber = ++serverSequence;
        move.setRequestId(requestId);
        move.playerId = playerId;
        move.sourceStackId = sourceId;
        move.destStackId = destId;
        CLIStack* source = pile(sourceId);
        move.splitIndex = static_cast<uint8_t>(source != nullptr ? source->getNumCards() - 1 : 0);
        move.cardsMoved = 1;
        move.movePoints = 10;
        move.pointsFactor = 1;
        move.delay = kShotClockSeconds;
        return move;
    }

    // The server's acceptance of an own move, with its own totals.
    CMNMoveMessage confirmation(const CMNMoveMessage& sent, int32_t pointsAfter) {
        CMNMoveMessage answer = sent;
        answer.requestNumber = ++serverSequence;
        answer.setRequestId(sent.requestNumber);
        answer.playerPoints = pointsAfter;
        answer.delay = kShotClockSeconds;
        return answer;
    }

    CMNMoveRejectedMessage rejection(int32_t moveId, int32_t beaterId) {
        CMNMoveRejectedMessage refused;
        refused.requestNumber = ++serverSequence;
        refused.requestId = moveId;
        refused.playerId = beaterId;
        return refused;
    }

    bool nothingLocked() const {
        for (const CLIStack* each : allPiles()) {
            if (each->locked || each->waitForServer) {
                return false;
            }
        }
        return game->animatedMoves.empty();
    }

    std::vector<int32_t> cardsOf(int32_t id) const {
        std::vector<int32_t> cards;
        for (const CMNCard* card : pile(id)->getCards()) {
            cards.push_back(card->getRank() * 10 + static_cast<int32_t>(card->getSuit()));
        }
        return cards;
    }
    static int32_t cardCode(int32_t rank, Suit suit) {
        return rank * 10 + static_cast<int32_t>(suit);
    }
    int32_t topOf(int32_t id) const {
        const CMNCard* top = pile(id)->getTopCard();
        return top != nullptr ? cardCode(top->getRank(), top->getSuit()) : -1;
    }

    static std::string logText() { return readFileText(OVLog::logFilePath(1)); }
    static size_t logCount(const std::string& what) {
        const std::string text = logText();
        size_t found = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++found;
        }
        return found;
    }

    TempHome home;
    FakeLobbyServer server;
    std::vector<CMNMoveMessage> clientMoves;
    CMNGameStateRecord state;
    int32_t localId = -1;
    int32_t otherId = -1;
    int32_t mine[5] = {};
    int32_t theirs[5] = {};
    int32_t common[4] = {};
    int32_t serverSequence = 1000;
    int32_t cardTotal = 0;
    int32_t frames = 0;
};

TEST_F(NetGame, TwoPlayersFromTheGameStateToTheGameOver) {
    prepareTable();
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(receiveState(state));
    ASSERT_EQ(game->getState(), GameState::Playing);
    ASSERT_EQ(game->getLocalPlayer()->getID(), localId);
    ASSERT_TRUE(runFrames([this] { return server.countReceived(eNetMsgGameLoaded) == 1; }));

    // An own move, confirmed with the server's totals.
    playOwnMove(mine[0], common[0]);
    const CMNMoveMessage first = awaitClientMove(1);
    EXPECT_EQ(first.sourceStackId, mine[0]);
    EXPECT_EQ(first.destStackId, common[0]);
    EXPECT_TRUE(pile(common[0])->waitForServer);
    server.send(confirmation(first, first.playerPoints + 7));
    ASSERT_TRUE(runFrames([this] { return game->sentMoves.empty() && nothingLocked(); }));
    EXPECT_EQ(game->getLocalPlayer()->getPoints(), first.playerPoints + 7);
    EXPECT_EQ(cardsOf(common[0]), std::vector<int32_t>{cardCode(eRankAce, Suit::Hearts)});

    // An own move the server rejects goes back, with the rejection's sound.
    const int appearBefore = countPlays(sound, eSoundItemAppear);
    const int32_t pointsBefore = game->getLocalPlayer()->getPoints();
    playOwnMove(mine[1], common[1]);
    const CMNMoveMessage second = awaitClientMove(2);
    server.send(rejection(second.requestNumber, otherId));
    ASSERT_TRUE(runFrames([this] { return game->sentMoves.empty() && nothingLocked(); }));
    EXPECT_EQ(topOf(mine[1]), cardCode(eRankAce, Suit::Diamonds));
    EXPECT_TRUE(pile(common[1])->isEmpty());
    EXPECT_EQ(game->getLocalPlayer()->getPoints(), pointsBefore);
    EXPECT_EQ(countPlays(sound, eSoundItemAppear), appearBefore + 1);

    // The other player's move onto the pile of an unanswered own move: the
    // own move is taken back and waits, the other move lands, and the
    // server's rejection of the own move frees its piles. The other move
    // carries the same request number as the own one.
    playOwnMove(mine[2], common[2]);
    const CMNMoveMessage third = awaitClientMove(3);
    server.send(serverMove(otherId, theirs[3], common[2], third.requestNumber));
    ASSERT_TRUE(runFrames([this] { return !game->revertedMoves.empty(); }));
    ASSERT_TRUE(runFrames([this] { return pile(common[2])->getNumCards() == 1; }));
    server.send(rejection(third.requestNumber, otherId));
    ASSERT_TRUE(runFrames([this] { return game->revertedMoves.empty() && nothingLocked(); }));
    EXPECT_EQ(topOf(mine[2]), cardCode(eRankAce, Suit::Clubs));

    // Two moves of the other player onto one pile, in one batch: replayed
    // in the server's order.
    CMNMoveMessage ace = serverMove(otherId, theirs[0], common[3], 1);
    CMNMoveMessage two = serverMove(otherId, theirs[1], common[3], 2);
    server.send(ace);
    server.send(two);
    ASSERT_TRUE(runFrames([this] { return pile(common[3])->getNumCards() == 2; }));
    EXPECT_EQ(cardsOf(common[3]),
              (std::vector<int32_t>{cardCode(eRankAce, Suit::Spades), cardCode(2, Suit::Spades)}));
    EXPECT_TRUE(game->deferredMessages.empty());

    // The going-out move, then the game over while it still flies: the
    // round ends when it lands, with the server's results.
    CMNMoveMessage goingOut = serverMove(otherId, theirs[2], theirs[4], 3);
    goingOut.resync = 1;
    CMNGameOverMessage over;
    over.requestNumber = ++serverSequence;
    over.endReason = static_cast<int32_t>(EndReason::WinnerWentOut);
    CMNPlayerResult winner;
    winner.playerId = otherId;
    winner.points = 900;
    over.addResult(winner);
    CMNPlayerResult loser;
    loser.playerId = localId;
    loser.points = 250;
    over.addResult(loser);
    server.send(goingOut);
    server.send(over);
    ASSERT_TRUE(runFrames([this] { return game->finalMovePlaying; }));
    EXPECT_TRUE(game->hasInputBlocker());
    ASSERT_TRUE(runFrames([this] { return game->getState() == GameState::Over; }));
    EXPECT_FALSE(game->finalMovePlaying);
    EXPECT_FALSE(game->finishingRound);
    EXPECT_EQ(topOf(theirs[4]), cardCode(3, Suit::Spades));
    ASSERT_NE(game->getWinner(), nullptr);
    EXPECT_EQ(game->getWinner()->getID(), otherId);
    EXPECT_EQ(game->getLocalPlayer()->getPoints(), 250);
    EXPECT_EQ(game->findPlayer(otherId)->getPoints(), 900);
    // The client game keeps the message: the results panel shows it.
    ASSERT_NE(game->getGameOverMessage(), nullptr);
    EXPECT_EQ(game->getGameOverMessage()->results.size(), 2u);
    EXPECT_GE(countPlays(sound, eSoundYouLose), 1);
    for (int32_t more = 0; more < 60 * 4 && !HasFatalFailure(); ++more) {
        frame();
    }
    EXPECT_EQ(game->endStage, 5);
}

}  // namespace
