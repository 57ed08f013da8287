#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"

namespace {

class ShotClock : public ::testing::Test {
protected:
    void SetUp() override {
        plat::randomSeed(4);
        gAppTime = 100.0;
    }
    void TearDown() override { gAppTime = 0.0; }

    void clear(RulesTestGame& game, CMNCardStack* pile) {
        while (CMNCard* card = pile != nullptr ? pile->removeTopCard() : nullptr) {
            game.giveBackCard(card);
        }
    }

    int32_t timeLeft(CMNGameInstance& game) {
        int32_t left = 0;
        game.getTimeLeft(left);
        return left;
    }

    // A progress move made when the clock shows `left` seconds.
    double progressAt(CMNGameInstance& game, int32_t left) {
        gAppTime = game.getShotClockDeadline() - left;
        game.updateShotClock();
        return game.getShotClockDeadline() - gAppTime.load();
    }
};

}  // namespace

TEST_F(ShotClock, CountdownAndPlay) {
    auto game = RulesTestGame::make(GameType::Klondike, 2);
    EXPECT_EQ(timeLeft(*game), 60);  // before play: the start length
    game->setState(GameState::Countdown);
    EXPECT_DOUBLE_EQ(game->getCountdownEnd(), 104.0);
    gAppTime = 104.0;
    game->setState(GameState::Playing);
    EXPECT_DOUBLE_EQ(game->getPlayStartTime(), 104.0);
    EXPECT_DOUBLE_EQ(game->getShotClockDeadline(), 164.0);
    EXPECT_DOUBLE_EQ(game->getCommonStack(3)->getChangeTime(), 104.0);
    gAppTime = 110.7;
    EXPECT_EQ(timeLeft(*game), 53);
}

TEST_F(ShotClock, KlondikeTwoPlayersNormal) {
    auto game = RulesTestGame::make(GameType::Klondike, 2);
    game->setState(GameState::Playing);
    EXPECT_EQ(game->getShotClockLength(), 20);
    EXPECT_DOUBLE_EQ(progressAt(*game, 47), 50.0);
    EXPECT_FALSE(game->isShotClockShortened());
    EXPECT_DOUBLE_EQ(progressAt(*game, 15), 20.0);
    EXPECT_TRUE(game->isShotClockShortened());
    // Every second stall takes 5 s off, down to 10 s.
    const double expected[] = {20, 15, 15, 10, 10, 10};
    for (double length : expected) {
        EXPECT_DOUBLE_EQ(progressAt(*game, 10), length);
    }
    EXPECT_EQ(game->getStallCount(), 6);
}

TEST_F(ShotClock, FreecellSolo) {
    auto game = RulesTestGame::make(GameType::Freecell, 1);
    game->setState(GameState::Playing);
    EXPECT_EQ(timeLeft(*game), 85);
    EXPECT_EQ(game->getShotClockLength(), 25);
    EXPECT_DOUBLE_EQ(progressAt(*game, 50), 65.0);  // 25 + 20 x 2
    EXPECT_DOUBLE_EQ(progressAt(*game, 10), 25.0);
    EXPECT_DOUBLE_EQ(progressAt(*game, 10), 25.0);
    EXPECT_DOUBLE_EQ(progressAt(*game, 10), 20.0);  // three stalls per cut
}

TEST_F(ShotClock, GolfWithNothingLeftToPlay) {
    auto game = RulesTestGame::make(GameType::Golf, 1);
    game->setState(GameState::Playing);
    CMNPlayer* p = game->getPlayer(0);
    clear(*game, p->getStock());
    for (int32_t i = 0; i < p->getNumTableaus(); ++i) {
        clear(*game, p->getTableau(i));
    }
    EXPECT_DOUBLE_EQ(progressAt(*game, 40), 5.0);
}

TEST_F(ShotClock, CardsInOrderShortenTheClock) {
    auto game = RulesTestGame::make(GameType::Klondike, 2);
    game->setState(GameState::Playing);
    CMNPlayer* p = game->getPlayer(1);
    clear(*game, p->getStock());
    for (int32_t i = 0; i < p->getNumTableaus(); ++i) {
        clear(*game, p->getTableau(i));
        pushCard(*p->getTableau(i), 13 - i, i % 2 == 0 ? Suit::Spades : Suit::Hearts);
    }
    EXPECT_TRUE(p->areCardsInOrder());
    EXPECT_DOUBLE_EQ(progressAt(*game, 55), 20.0);
    EXPECT_TRUE(game->isShotClockShortened());
}

TEST_F(ShotClock, ThinkDelays) {
    auto game = RulesTestGame::make(GameType::Klondike, 2, eDifficultyNormal, true);
    game->setState(GameState::Playing);
    CMNPlayer* computer = game->getPlayer(1);
    // The first player still holds all 52 cards: max = 2 + 1 x (7 - 2) = 7 s,
    // plus whole seconds below 3.
    struct Case {
        int32_t lead;
        bool stockClick;
        double base;
    };
    const Case cases[] = {
        {1300, false, 7.0},   // far enough ahead: the maximum
        {-1300, false, 2.0},  // far enough behind: the minimum
        {0, false, 2.0 + (0 + 0.05) / 0.1 * 5.0},
        {1300, true, 3.0},  // after a stock click the top is 3 s
    };
    for (const Case& c : cases) {
        computer->setPoints(game->getPlayer(0)->getPoints() + c.lead);
        plat::randomSeed(8);
        const int r = plat::randomNext();
        plat::randomSeed(8);
        const double spread = c.stockClick ? 1500 : 3000;
        const double expected = c.base + (r % static_cast<int>(spread)) / 1000;
        EXPECT_DOUBLE_EQ(game->getThinkDelay(computer, c.stockClick), expected) << c.lead;
    }

    // Close to the end of the shot clock a computer moves 3 s before it runs
    // out, but never sooner than the floor (2 s on Normal with one opponent).
    // Seed 7977 draws 26088 first: 2 whole seconds on top of the 7.
    computer->setPoints(game->getPlayer(0)->getPoints() + 1300);
    const double deadline = game->getShotClockDeadline();
    struct Late {
        double remaining, delay;
    };
    for (const Late late : {Late{6.5, 9.0}, Late{5.5, 2.5}, Late{3.5, 2.0}}) {
        gAppTime = deadline - late.remaining;
        plat::randomSeed(7977);
        EXPECT_DOUBLE_EQ(game->getThinkDelay(computer, false), late.delay) << late.remaining;
    }

    game->setComputerThinkDelay(1.0);
    EXPECT_DOUBLE_EQ(computer->getNextThinkTime(), gAppTime.load() + 1.0);
    EXPECT_DOUBLE_EQ(game->getPlayer(0)->getNextThinkTime(), 0.0);
}
