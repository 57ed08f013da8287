/*
 * Checks that a game's state survives being written into a CMNGameStateRecord and read back into a
 * fresh RulesTestGame. Each test builds a game through the shared test helpers and calls
 * writeGameState. It then moves the global clock, calls readGameState on a new instance, and
 * compares players and piles card by card with the two helpers below. Timers are stored as time
 * remaining and turned back into deadlines on the reader's clock, which is why gAppTime changes
 * between the write and the read.
 */
#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "net/CMNGameStateRecord.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"
#include "tests/support/AppClockScope.h"

namespace {

// Two piles match when both are null, or when their id, kind, index and each card's id, rank, suit
// and flags agree in order. An ASSERT failing inside this void helper only leaves the helper, so
// the caller's later checks still run.
void expectSamePile(const CMNCardStack* a, const CMNCardStack* b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr) {
        return;
    }
    EXPECT_EQ(a->getID(), b->getID());
    EXPECT_EQ(a->getKind(), b->getKind());
    EXPECT_EQ(a->getIndex(), b->getIndex());
    ASSERT_EQ(a->getNumCards(), b->getNumCards());
    for (int32_t i = 0; i < a->getNumCards(); ++i) {
        const CMNCard* x = a->getCard(i);
        const CMNCard* y = b->getCard(i);
        EXPECT_EQ(x->getID(), y->getID());
        EXPECT_EQ(x->getRank(), y->getRank());
        EXPECT_EQ(x->getSuit(), y->getSuit());
        EXPECT_EQ(x->isFaceUp(), y->isFaceUp());
        EXPECT_EQ(x->isUncovered(), y->isUncovered());
        EXPECT_EQ(x->isPlayedToTableau(), y->isPlayedToTableau());
        EXPECT_EQ(x->isPlayedToCommon(), y->isPlayedToCommon());
    }
}

// Also requires each reader-side player to report its position as its player index, so reading
// must keep the players in order.
void expectSamePlayers(const CMNGameInstance& a, const CMNGameInstance& b) {
    ASSERT_EQ(a.getNumPlayers(), b.getNumPlayers());
    for (int32_t i = 0; i < a.getNumPlayers(); ++i) {
        const CMNPlayer* x = a.getPlayer(i);
        const CMNPlayer* y = b.getPlayer(i);
        EXPECT_EQ(x->getID(), y->getID());
        EXPECT_EQ(x->getSeat(), y->getSeat());
        EXPECT_EQ(y->getPlayerIndex(), i);
        EXPECT_EQ(x->getPoints(), y->getPoints());
        expectSamePile(x->getStock(), y->getStock());
        expectSamePile(x->getWaste(), y->getWaste());
        ASSERT_EQ(x->getNumTableaus(), y->getNumTableaus());
        for (int32_t t = 0; t < x->getNumTableaus(); ++t) {
            expectSamePile(x->getTableau(t), y->getTableau(t));
        }
    }
}

class GameStateRecord : public ::testing::Test {
protected:
    // A fixed seed makes the dealt cards the same on every run.
    void SetUp() override { plat::randomSeed(31); }
    AppClockScope clock{200.0};
};

}  // namespace

TEST_F(GameStateRecord, KlondikeInPlayRoundTrip) {
    auto game = RulesTestGame::make(GameType::Klondike, 2);
    int32_t duration = eDurationUnlimited;
    game->startSeries(duration, 2);
    game->setState(GameState::Playing);
    game->setID(77);
    // The stock click and the set points make player 1 differ from a fresh deal, so the comparison
    // below checks more than the shuffle.
    game->clickStock(game->getPlayer(1));
    game->getPlayer(1)->setPoints(340);
    // Puts a card on common stack 6 so at least one common pile is not empty when it is compared.
    pushCard(*game->getCommonStack(6), eRankAce, Suit::Hearts);

    CMNGameStateRecord record;
    game->writeGameState(record);
    // The shot clock is stored as 60 seconds left, and no countdown is pending while the game is
    // Playing.
    EXPECT_DOUBLE_EQ(record.shotClockLeft, 60.0);
    EXPECT_DOUBLE_EQ(record.countdownLeft, 0.0);

    // Moving the clock far ahead shows that the reader rebuilds the deadline from its own time:
    // 5000 + 60 = 5060.
    gAppTime = 5000.0;
    RulesTestGame copy;
    copy.addPlayer(999, u"gone", 0, false, 0);  // replaced by the record
    copy.readGameState(record);
    EXPECT_EQ(copy.getID(), 77);
    EXPECT_EQ(copy.getState(), GameState::Playing);
    EXPECT_DOUBLE_EQ(copy.getShotClockDeadline(), 5060.0);
    EXPECT_DOUBLE_EQ(copy.getReceivedShotClockLeft(), 60.0);
    EXPECT_EQ(copy.findPlayer(999), nullptr);
    EXPECT_EQ(copy.getSeriesResults().seatPlayerIds, game->getSeriesResults().seatPlayerIds);
    EXPECT_EQ(copy.getSettingsRef().numTableaus, 7);
    expectSamePlayers(*game, copy);
    // A two-player Klondike game comes back with eight common stacks.
    ASSERT_EQ(copy.getNumCommonStacks(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        expectSamePile(game->getCommonStack(i), copy.getCommonStack(i));
    }
    EXPECT_EQ(copy.getSpeedFrogDeck(), nullptr);
}

TEST_F(GameStateRecord, CountdownIsRelativeToTheReader) {
    auto game = RulesTestGame::make(GameType::Freecell, 1);
    game->setState(GameState::Countdown);
    gAppTime = 201.5;
    CMNGameStateRecord record;
    game->writeGameState(record);
    // The writer at 201.5 stores 2.5 seconds left. The reader at 10.0 turns that back into an end
    // time of 10.0 + 2.5 = 12.5.
    EXPECT_DOUBLE_EQ(record.countdownLeft, 2.5);
    EXPECT_DOUBLE_EQ(record.shotClockLeft, 0.0);
    gAppTime = 10.0;
    RulesTestGame copy;
    copy.readGameState(record);
    EXPECT_DOUBLE_EQ(copy.getCountdownEnd(), 12.5);
    EXPECT_DOUBLE_EQ(copy.getShotClockDeadline(), 0.0);
    expectSamePlayers(*game, copy);
    // The free cell count is part of the state read back; this one-player Freecell game expects
    // five.
    EXPECT_EQ(copy.getPlayer(0)->getNumFreeCells(), 5);
}

TEST_F(GameStateRecord, SpeedFrogSharedPiles) {
    auto game = RulesTestGame::make(GameType::SpeedFrog, 2);
    game->setState(GameState::Playing);
    CMNGameStateRecord record;
    game->writeGameState(record);
    RulesTestGame copy;
    copy.readGameState(record);
    // Speed Frog keeps its shared piles apart from the ordinary common stacks: four shared stacks
    // and the deck come across, and the common stack list stays empty.
    ASSERT_EQ(copy.getNumSpeedFrogCommonStacks(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        expectSamePile(game->getSpeedFrogCommonStack(i), copy.getSpeedFrogCommonStack(i));
    }
    expectSamePile(game->getSpeedFrogDeck(), copy.getSpeedFrogDeck());
    expectSamePlayers(*game, copy);
    EXPECT_EQ(copy.getNumCommonStacks(), 0);
}
