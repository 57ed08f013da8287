#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"
#include "tests/support/AppClockScope.h"

namespace {

class ShotClock : public ::testing::Test {
protected:
    void SetUp() override { plat::randomSeed(4); }

    void clear(RulesTestGame& game, CMNCardStack* pile) {
        while (CMNCard* card = pile != nullptr ? pile->removeTopCard() : nullptr) {
            game.releaseCard(card);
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
    AppClockScope clock{100.0};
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
    // Normal, two players, the first player still holding all 52 cards: min
    // 2 s, top 7 s, whole seconds of a 3 s spread on top. The lead is counted
    // in points in Klondike (thresholds -0.05 and 0.05 of 26000), in cards
    // taken from the middle pile in 13 In The Middle (-0.15 and 0.15 of 13)
    // and in progress steps in Speed Frog (0 and 0.15 of 45).
    struct Case {
        GameType type;
        int32_t lead;  // the computer's lead over the first player, in the game's unit
        bool stockClick;
        double base;
    };
    const Case cases[] = {
        {GameType::Klondike, 1300, false, 7.0},   // far enough ahead: the maximum
        {GameType::Klondike, -1300, false, 2.0},  // far enough behind: the minimum
        {GameType::Klondike, 0, false, 2.0 + (0 + 0.05) / 0.1 * 5.0},
        {GameType::Klondike, 1300, true, 3.0},  // after a stock click the top is 3 s
        {GameType::Thirteen, 2, false, 7.0},
        {GameType::Thirteen, -2, false, 2.0},
        {GameType::Thirteen, 1, false, 2.0 + (1.0 / 13.0 + 0.15) / 0.3 * 5.0},
        {GameType::Thirteen, 0, false, 2.0 + 0.15 / 0.3 * 5.0},
        {GameType::Thirteen, 2, true, 3.0},
        {GameType::SpeedFrog, 7, false, 7.0},
        {GameType::SpeedFrog, -7, false, 2.0},
        {GameType::SpeedFrog, 0, false, 2.0},  // the low threshold is no lead at all
        {GameType::SpeedFrog, 3, false, 2.0 + (3.0 / 45.0) / 0.15 * 5.0},
        {GameType::SpeedFrog, 7, true, 7.0},  // a stock click changes nothing here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " lead " << c.lead
                                          << (c.stockClick ? " after a stock click" : ""));
        auto game = RulesTestGame::make(c.type, 2, eDifficultyNormal, true);
        game->setState(GameState::Playing);
        CMNPlayer* first = game->getPlayer(0);
        CMNPlayer* computer = game->getPlayer(1);
        CMNPlayer* ahead = c.lead >= 0 ? computer : first;
        const int32_t steps = c.lead >= 0 ? c.lead : -c.lead;
        switch (c.type) {
            case GameType::Klondike:
                computer->setPoints(first->getPoints() + c.lead);
                break;
            case GameType::Thirteen:
                // Onto the player's own tableau: every card stays on the table.
                for (int32_t i = 0; i < steps; ++i) {
                    ahead->getTableau(0)->addCard(ahead->getThirteenPile()->removeTopCard());
                }
                break;
            case GameType::SpeedFrog:
                ahead->setProgress(static_cast<uint32_t>(steps), true);
                break;
            default:
                break;
        }
        plat::randomSeed(8);
        const int r = plat::randomNext();
        plat::randomSeed(8);
        const bool narrowSpread = c.stockClick && c.type != GameType::SpeedFrog;
        const int spread = narrowSpread ? 1500 : 3000;
        const double expected = c.base + (r % spread) / 1000;
        EXPECT_NEAR(game->getThinkDelay(computer, c.stockClick), expected, 1e-9);
    }

    auto game = RulesTestGame::make(GameType::Klondike, 2, eDifficultyNormal, true);
    game->setState(GameState::Playing);
    CMNPlayer* computer = game->getPlayer(1);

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
