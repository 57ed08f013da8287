// Internet games against a scripted server: the client game's side of the
// exchange (own moves confirmed, rejected or taken back after a collision,
// the other players' moves and stock clicks replayed in the server's order,
// the going-out move and the game-over message), over a real connection to
// the fake lobby server, with the table checked after every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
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
        ASSERT_GE(other->getNumTableaus(), 6);
        pushCard(*game, me->getTableau(0), eRankAce, Suit::Hearts);
        pushCard(*game, me->getTableau(1), eRankAce, Suit::Diamonds);
        pushCard(*game, me->getTableau(2), eRankAce, Suit::Clubs);
        pushCard(*game, other->getTableau(0), eRankAce, Suit::Spades);
        pushCard(*game, other->getTableau(1), 2, Suit::Spades);
        pushCard(*game, other->getTableau(2), 3, Suit::Spades);
        pushCard(*game, other->getTableau(3), eRankAce, Suit::Clubs);
        pushCard(*game, other->getTableau(4), 4, Suit::Hearts);
        pushCard(*game, other->getTableau(5), 2, Suit::Hearts);
        pushCard(*game, me->getTableau(3), 2, Suit::Hearts);
        for (int32_t t = 0; t < 6; ++t) {
            mine[t] = me->getTableau(t)->getID();
            theirs[t] = other->getTableau(t)->getID();
        }
        for (int32_t c = 0; c < 4; ++c) {
            ASSERT_TRUE(game->getCommonStack(c)->isEmpty());
            common[c] = game->getCommonStack(c)->getID();
        }
        writeServerState();
    }

    // The table as the server sends it: game 77, playing, with people in
    // every seat.
    void writeServerState() {
        game->writeGameState(state);
        state.gameId = 77;
        state.gameState = static_cast<int32_t>(GameState::Playing);
        state.shotClockLeft = kShotClockSeconds;
        for (CMNPlayerRecord& seat : state.players) {
            seat.computer = 0;
        }
    }

    // Connected, with the table built and reported loaded.
    void startInternetGame() {
        ASSERT_NO_FATAL_FAILURE(prepareTable());
        ASSERT_NO_FATAL_FAILURE(connect());
        ASSERT_NO_FATAL_FAILURE(receiveState(state));
        ASSERT_TRUE(runFrames([this] { return server.countReceived(eNetMsgGameLoaded) == 1; }));
    }

    // The network alone, no frame update: what one pump does with what
    // arrived.
    bool pumpUntil(const std::function<bool()>& done) {
        return runUntil([this] { round(); }, done);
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
        const size_t acknowledged = server.countReceived(eNetMsgGameStateReceived);
        server.send(message);
        // The session acknowledges the state in the same pump that asks for the
        // build, so the acknowledgement marks the load as requested; the
        // loader may already have finished it by the time this is seen.
        ASSERT_TRUE(runUntil([this] { round(); },
                             [this, &record, acknowledged] {
                                 return server.countReceived(eNetMsgGameStateReceived) >
                                            acknowledged &&
                                        game->getID() == record.gameId;
                             }));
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

    // The server's game over, next in its sequence, with one player's result.
    CMNGameOverMessage serverGameOver(int32_t playerId, int32_t points) {
        CMNGameOverMessage over;
        over.requestNumber = ++serverSequence;
        CMNPlayerResult result;
        result.playerId = playerId;
        result.points = points;
        over.addResult(result);
        return over;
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
    int32_t mine[6] = {};
    int32_t theirs[6] = {};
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

TEST_F(NetGame, AHostileServerIsLoggedAndTheGameGoesOn) {
    ASSERT_NO_FATAL_FAILURE(startInternetGame());
    const std::vector<int32_t> commonBefore = cardsOf(common[0]);
    server.send(serverMove(otherId, 999999, common[0], 1));  // no such pile
    server.send(serverMove(555, theirs[0], common[0], 2));   // no such seat
    CMNMoveMessage missingCard = serverMove(otherId, theirs[0], common[0], 3);
    missingCard.splitIndex = 200;  // below it lie fewer cards
    server.send(missingCard);
    CMNStockClickMessage click;
    click.requestNumber = ++serverSequence;
    click.playerId = 555;
    server.send(click);
    server.send(rejection(4242, otherId));                        // never sent
    server.send(serverMove(localId, mine[0], common[0], 31337));  // an answer to nothing
    CMNMoveMessage lostGoingOut = serverMove(otherId, 999998, 999997, 5);
    lostGoingOut.resync = 1;
    server.send(lostGoingOut);
    ASSERT_TRUE(runFrames([] { return logCount("names missing stacks") == 1; }));
    for (int32_t i = 0; i < 30 && !HasFatalFailure(); ++i) {
        frame();
    }
    EXPECT_EQ(cardsOf(common[0]), commonBefore);
    EXPECT_EQ(topOf(theirs[0]), cardCode(eRankAce, Suit::Spades));
    EXPECT_TRUE(game->deferredMessages.empty());
    for (const CLIStack* each : allPiles()) {
        EXPECT_TRUE(each->pendingMoveIds.empty()) << "pile " << each->getID();
    }
    EXPECT_FALSE(game->finalMovePlaying);
    EXPECT_FALSE(game->hasInputBlocker());
    for (const char* line :
         {"move [1002] names unknown piles [999999]", "move [1003] of unknown player [555]",
          "move [1004] splits pile", "stock click [1005] of player [555] without a stock",
          "rejection of move [4242]", "own move [31337] that is not waiting",
          "names missing stacks [999998],[999997]"}) {
        EXPECT_EQ(logCount(line), 1u) << line;
    }

    // The game goes on: the server's next move applies.
    server.send(serverMove(otherId, theirs[0], common[0 + 3], 6));
    ASSERT_TRUE(runFrames([this] { return pile(common[3])->getNumCards() == 1; }));

    // A full game state in the middle of the game rebuilds the table.
    playOwnMove(mine[0], common[0]);
    awaitClientMove(1);
    CMNGameStateRecord again = state;
    again.gameId = 78;
    ASSERT_NO_FATAL_FAILURE(receiveState(again));
    EXPECT_EQ(game->getID(), 78);
    EXPECT_TRUE(game->sentMoves.empty());
    EXPECT_TRUE(pile(common[0])->isEmpty());
    EXPECT_TRUE(pile(common[3])->isEmpty());
    EXPECT_EQ(topOf(mine[0]), cardCode(eRankAce, Suit::Hearts));
    for (int32_t i = 0; i < 30 && !HasFatalFailure(); ++i) {
        frame();
    }
    EXPECT_TRUE(nothingLocked());
}

TEST_F(NetGame, AnOwnAnswerTakesOnlyItsOwnPlaceOnThePiles) {
    ASSERT_NO_FATAL_FAILURE(startInternetGame());
    playOwnMove(mine[0], common[0]);
    const CMNMoveMessage sent = awaitClientMove(1);
    // The other player's move onto the same pile is queued there before the
    // answer to the own move arrives; the answer never was queued, so it
    // must leave that entry alone.
    const CMNMoveMessage other = serverMove(otherId, theirs[5], common[0], 9);
    server.send(other);
    server.send(confirmation(sent, sent.playerPoints));
    ASSERT_TRUE(pumpUntil([this] { return game->sentMoves.empty(); }));
    EXPECT_EQ(pile(common[0])->getPendingMoveId(), other.requestNumber);
    EXPECT_EQ(pile(theirs[5])->getPendingMoveId(), other.requestNumber);
    ASSERT_TRUE(runFrames([this] { return pile(common[0])->getNumCards() == 2; }));
    EXPECT_EQ(cardsOf(common[0]),
              (std::vector<int32_t>{cardCode(eRankAce, Suit::Hearts), cardCode(2, Suit::Hearts)}));
    EXPECT_TRUE(pile(common[0])->pendingMoveIds.empty());
}

TEST_F(NetGame, AnOwnAnswerThatCannotApplyYetIsKept) {
    ASSERT_NO_FATAL_FAILURE(startInternetGame());
    playOwnMove(mine[0], common[0]);
    const CMNMoveMessage sent = awaitClientMove(1);
    // Not playing when the answer comes: the client game keeps it, and the
    // record and the locks wait with it.
    game->setState(GameState::Countdown);
    server.send(confirmation(sent, sent.playerPoints + 3));
    ASSERT_TRUE(pumpUntil([this] { return game->deferredMessages.size() == 1; }));
    EXPECT_EQ(game->sentMoves.size(), 1u);
    EXPECT_TRUE(pile(common[0])->waitForServer);
    game->setState(GameState::Playing);
    ASSERT_TRUE(runFrames([this] { return game->sentMoves.empty() && nothingLocked(); }));
    EXPECT_TRUE(game->deferredMessages.empty());
    EXPECT_EQ(game->getLocalPlayer()->getPoints(), sent.playerPoints + 3);
}

TEST_F(NetGame, AGoingOutMoveThatFailsDoesNotBlockTheTable) {
    ASSERT_NO_FATAL_FAILURE(startInternetGame());
    CMNMoveMessage goingOut = serverMove(otherId, theirs[2], theirs[4], 3);
    goingOut.resync = 1;
    goingOut.splitIndex = 200;
    server.send(goingOut);
    ASSERT_TRUE(pumpUntil([this] { return logCount("splits pile") == 1; }));
    EXPECT_FALSE(game->finalMovePlaying);
    EXPECT_FALSE(game->hasInputBlocker());
    EXPECT_TRUE(pile(theirs[2])->pendingMoveIds.empty());
    server.send(serverGameOver(otherId, 10));
    ASSERT_TRUE(runFrames([this] { return game->getState() == GameState::Over; }));
    EXPECT_FALSE(game->finishingRound);
}

// Each client numbers its own requests, so an own unanswered move can carry
// the same number as another player's going-out move. The round's end takes
// it back all the same, and frees its piles.
TEST_F(NetGame, AnOwnMoveNumberedLikeAnotherPlayersGoingOutMoveGoesBackAtTheRoundsEnd) {
    ASSERT_NO_FATAL_FAILURE(startInternetGame());
    playOwnMove(mine[0], common[0]);
    const CMNMoveMessage sent = awaitClientMove(1);
    CMNMoveMessage goingOut = serverMove(otherId, theirs[2], theirs[4], sent.requestNumber);
    goingOut.resync = 1;
    server.send(goingOut);
    server.send(serverGameOver(otherId, 900));
    ASSERT_TRUE(runFrames([this] { return game->getState() == GameState::Over; }));
    EXPECT_EQ(topOf(theirs[4]), cardCode(3, Suit::Spades));
    EXPECT_TRUE(game->sentMoves.empty());
    EXPECT_TRUE(pile(common[0])->isEmpty());
    EXPECT_EQ(topOf(mine[0]), cardCode(eRankAce, Suit::Hearts));
    ASSERT_TRUE(runFrames([this] { return nothingLocked(); }));
}

// The local player's own going-out move is the server's answer to it: it
// stays where it went.
TEST_F(NetGame, TheLocalPlayersOwnGoingOutMoveStays) {
    ASSERT_NO_FATAL_FAILURE(startInternetGame());
    playOwnMove(mine[0], common[0]);
    const CMNMoveMessage sent = awaitClientMove(1);
    auto goingOut = std::make_unique<CMNMoveMessage>(confirmation(sent, sent.playerPoints));
    goingOut->resync = 1;
    EXPECT_TRUE(game->applyResyncMove(goingOut));
    EXPECT_TRUE(game->sentMoves.empty());
    EXPECT_EQ(cardsOf(common[0]), std::vector<int32_t>{cardCode(eRankAce, Suit::Hearts)});
    ASSERT_TRUE(runFrames([this] { return nothingLocked(); }));
}

// Two own moves onto one pile, both unanswered; the pile waits for the
// server, but a move the table makes anyway (the input would refuse it)
// lands on it. Taking them back must lift the later one first.
class NetGameStackedMoves : public NetGame {
protected:
    void playTwoOntoOnePile() {
        ASSERT_NO_FATAL_FAILURE(startInternetGame());
        playOwnMove(mine[0], common[0]);
        first = awaitClientMove(1);
        playOwnMove(mine[3], common[0]);
        second = awaitClientMove(2);
        ASSERT_EQ(pile(common[0])->getNumCards(), 2);
    }
    void expectBothBack() {
        EXPECT_TRUE(pile(common[0])->isEmpty());
        EXPECT_EQ(topOf(mine[0]), cardCode(eRankAce, Suit::Hearts));
        EXPECT_EQ(topOf(mine[3]), cardCode(2, Suit::Hearts));
    }
    CMNMoveMessage first;
    CMNMoveMessage second;
};

TEST_F(NetGameStackedMoves, TheEarlierOneRejected) {
    ASSERT_NO_FATAL_FAILURE(playTwoOntoOnePile());
    server.send(rejection(first.requestNumber, otherId));
    ASSERT_TRUE(runFrames([this] { return game->sentMoves.empty(); }));
    // The later one went back first and waits for its own answer.
    EXPECT_EQ(game->revertedMoves.size(), 1u);
    server.send(rejection(second.requestNumber, otherId));
    ASSERT_TRUE(runFrames([this] { return game->revertedMoves.empty() && nothingLocked(); }));
    expectBothBack();
}

TEST_F(NetGameStackedMoves, AllTakenBackAtOnce) {
    ASSERT_NO_FATAL_FAILURE(playTwoOntoOnePile());
    game->revertAllSentMoves();
    EXPECT_TRUE(game->sentMoves.empty());
    ASSERT_TRUE(runFrames([this] { return nothingLocked(); }));
    expectBothBack();
}

TEST_F(NetGame, TwoGameStatesInOnePumpBuildTheSecond) {
    ASSERT_NO_FATAL_FAILURE(prepareTable());
    ASSERT_NO_FATAL_FAILURE(connect());
    CMNGameStateMessage firstState;
    firstState.requestNumber = ++serverSequence;
    firstState.gameState = state;
    CMNGameStateMessage secondState = firstState;
    secondState.requestNumber = ++serverSequence;
    secondState.gameState.gameId = 78;
    server.send(firstState);
    server.send(secondState);
    ASSERT_TRUE(runUntil(
        [this] {
            server.step();
            session.process();
        },
        [this] { return session.queuedMessageCount() >= 2; }));
    session.pumpMessages();
    EXPECT_EQ(game->getID(), 78);
    ASSERT_TRUE(waitForLoad());
    recountCards();
    EXPECT_EQ(game->getState(), GameState::Playing);
    EXPECT_EQ(game->getLocalPlayer()->getID(), localId);
    for (int32_t i = 0; i < 30 && !HasFatalFailure(); ++i) {
        frame();
    }
    EXPECT_EQ(server.countReceived(eNetMsgGameStateReceived), 2u);
    EXPECT_EQ(server.countReceived(eNetMsgGameLoaded), 1u);
}

// A Speed Frog state from the server: each shared pile's timer counts from
// the age the server sent with it, not from the arrival.
TEST_F(NetGame, TheSharedPilesOfASpeedFrogStateKeepTheirAges) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 2));
    localId = player(0)->getID();
    writeServerState();
    const double ages[] = {1.25, 4.25, 7.25, 0.25};
    ASSERT_EQ(state.speedFrogCommonStacks.size(), std::size(ages));
    for (size_t i = 0; i < std::size(ages); ++i) {
        state.speedFrogCommonStacks[i].secondsSinceChange = ages[i];
    }
    ASSERT_NO_FATAL_FAILURE(connect());
    const double sent = gAppTime.load();
    ASSERT_NO_FATAL_FAILURE(receiveState(state));
    ASSERT_TRUE(runFrames([this] { return server.countReceived(eNetMsgGameLoaded) == 1; }));
    const double since = gAppTime.load() - sent;
    for (size_t i = 0; i < std::size(ages); ++i) {
        const CMNCardStack* shared = game->getSpeedFrogCommonStack(static_cast<int32_t>(i));
        ASSERT_NE(shared, nullptr);
        EXPECT_NEAR(game->speedFrogSecondsLeft(*shared), 10.0 - ages[i] - since, 1e-6)
            << "shared pile " << i;
    }
}

TEST_F(NetGame, WhatTheServerMakesTheClientKeepIsBounded) {
    ASSERT_NO_FATAL_FAILURE(startInternetGame());
    // Moves onto piles that cannot take them yet: the game is not playing.
    game->setState(GameState::Countdown);
    // First many onto one pile, then many more over other piles.
    for (int32_t n = 0; n < 200; ++n) {
        game->deferMoveMessage(std::make_unique<CMNMoveMessage>(
            serverMove(otherId, theirs[n % 5], common[0], 100 + n)));
    }
    EXPECT_EQ(pile(common[0])->pendingMoveIds.size(), CLIGameInstance::kMaxQueuedPerPile);
    for (int32_t n = 0; n < 600; ++n) {
        game->deferMoveMessage(std::make_unique<CMNMoveMessage>(
            serverMove(otherId, mine[n % 6], theirs[n % 6], 300 + n)));
    }
    EXPECT_LE(game->deferredMessages.size(), CLIGameInstance::kMaxDeferredMessages);
    EXPECT_GE(logCount("too many moves waiting"), 1u);
    EXPECT_GE(logCount("messages wait already"), 1u);
    // Every entry on a pile's queue belongs to a message still kept.
    for (const CLIStack* each : allPiles()) {
        EXPECT_LE(each->pendingMoveIds.size(), CLIGameInstance::kMaxQueuedPerPile);
        for (int32_t id : each->pendingMoveIds) {
            const bool kept =
                std::any_of(game->deferredMessages.begin(), game->deferredMessages.end(),
                            [id](const CLIDeferredMessage& entry) {
                                return entry.message->requestNumber == id;
                            });
            EXPECT_TRUE(kept) << "pile " << each->getID() << " entry " << id;
        }
    }
}

}  // namespace
