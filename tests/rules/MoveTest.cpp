#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"

namespace {

class Moves : public ::testing::Test {
protected:
    void SetUp() override {
        plat::randomSeed(21);
        gAppTime = 50.0;
    }
    void TearDown() override { gAppTime = 0.0; }

    void start(int32_t type, int32_t players = 1, int32_t difficulty = eDifficultyNormal) {
        game = RulesTestGame::make(type, players, difficulty);
        game->setState(eGameStatePlaying);
        p = game->getPlayer(0);
    }

    void clear(CMNCardStack* pile) {
        while (CMNCard* card = pile->removeTopCard()) {
            game->giveBackCard(card);
        }
    }

    void clearAll(CMNPlayer* who) {
        for (CMNCardStack* s :
             {who->getStock(), who->getWaste(), who->getThirteenPile(), who->getSpiderStock()}) {
            if (s != nullptr) {
                clear(s);
            }
        }
        for (int32_t i = 0; i < who->getNumTableaus(); ++i) {
            clear(who->getTableau(i));
        }
        for (int32_t i = 0; i < who->getNumFreeCells(); ++i) {
            clear(who->getFreeCell(i));
        }
    }

    // Moves the top count cards and answers the points; the move must be made.
    int32_t move(CMNCardStack* from, CMNCardStack* to, int32_t count = 1,
                 CMNPlayer* who = nullptr) {
        int32_t points = -99999;
        uint32_t factor = 0;
        text = TString();
        const bool made = game->moveCards(who != nullptr ? who : p, from, to, count, 1.0, points,
                                          factor, text, false, true);
        EXPECT_TRUE(made);
        lastFactor = factor;
        return points;
    }

    std::unique_ptr<RulesTestGame> game;
    CMNPlayer* p = nullptr;
    TString text;
    uint32_t lastFactor = 0;
};

}  // namespace

TEST_F(Moves, KlondikeScoring) {
    start(eGameTypeKlondike);
    clearAll(p);
    CMNCardStack* waste = p->getWaste();
    CMNCardStack* t0 = p->getTableau(0);
    CMNCardStack* common = game->getCommonStack(0);

    pushCard(*t0, 8, eSuitSpades);
    pushCard(*waste, 7, eSuitHearts);
    EXPECT_EQ(move(waste, t0), 50);

    pushCard(*waste, eRankAce, eSuitHearts);
    EXPECT_EQ(move(waste, common), 500);
    EXPECT_EQ(p->getCommonStackCount(), 1);
    EXPECT_EQ(game->getCommonStackBonus(), 100);
    EXPECT_EQ(common->getTopCard()->getLastCommonPlayer(), p);
    EXPECT_EQ(common->getLastPlayer(), p);

    pushCard(*waste, 2, eSuitHearts);
    EXPECT_EQ(move(waste, common), 500);
    EXPECT_EQ(game->getCommonStackBonus(), 200);
    CMNCardStack* t1 = p->getTableau(1);
    pushCard(*t1, 3, eSuitClubs);
    EXPECT_EQ(move(common, t1), -700);
    EXPECT_EQ(p->getCommonStackCount(), 1);
    EXPECT_EQ(game->getCommonStackBonus(), 200);

    // The same Two played back: 500 again and the bonus grows, but it has been
    // played to a common stack before, so it no longer counts as progress.
    const double deadline = game->getShotClockDeadline();
    gAppTime = 51.0;
    EXPECT_EQ(move(t1, common), 500);
    EXPECT_EQ(game->getCommonStackBonus(), 300);
    EXPECT_DOUBLE_EQ(game->getShotClockDeadline(), deadline);
    EXPECT_EQ(p->getPoints(), 50 + 500 + 500 - 700 + 500);

    // A black 7 leaving a face-up red 8 for another red 8 is no progress.
    CMNCardStack* t2 = p->getTableau(2);
    CMNCardStack* t3 = p->getTableau(3);
    pushCard(*t2, 8, eSuitDiamonds);
    pushCard(*t2, 7, eSuitClubs);
    pushCard(*t3, 8, eSuitHearts);
    EXPECT_EQ(move(t2, t3), 0);

    // Turning up a face-down card scores 20, and the card is turned up.
    CMNCardStack* t4 = p->getTableau(4);
    CMNCardStack* t5 = p->getTableau(5);
    CMNCard* hidden = pushCard(*t4, 4, eSuitSpades, false);
    pushCard(*t4, 9, eSuitHearts);
    pushCard(*t5, 10, eSuitSpades);
    EXPECT_EQ(move(t4, t5), 20);
    EXPECT_TRUE(hidden->isFaceUp());
    EXPECT_TRUE(t4->getBaseCard() != nullptr);
}

TEST_F(Moves, RefusedMovesPutTheCardsBack) {
    start(eGameTypeKlondike);
    CMNCardStack* t0 = p->getTableau(0);
    CMNCardStack* common = game->getCommonStack(0);
    const CMNCard* king = nullptr;
    clear(t0);
    king = pushCard(*t0, eRankKing, eSuitSpades);
    int32_t points = 0;
    uint32_t factor = 0;
    EXPECT_FALSE(game->moveCards(p, t0, common, 1, 1.0, points, factor, text, false, true));
    EXPECT_EQ(t0->getTopCard(), king);
    EXPECT_EQ(king->getHoldingStack(), t0);

    // Outside play (a stock click during the countdown) nothing moves and no
    // card is lost.
    game->setState(eGameStateCountdown);
    const size_t live = game->liveCards();
    const std::vector<CMNCard*> stock = p->getStock()->getCards();
    game->clickStock(p);
    EXPECT_EQ(p->getStock()->getCards(), stock);
    EXPECT_TRUE(p->getWaste()->isEmpty());
    EXPECT_EQ(game->liveCards(), live);

    auto hand = t0->splitAt(0);
    EXPECT_FALSE(game->playHand(p, t0, common, std::move(hand), false));
    EXPECT_EQ(t0->getTopCard(), king);
    EXPECT_EQ(game->liveCards(), live);

    EXPECT_FALSE(game->moveCards(p, t0, common, 5, 1.0, points, factor, text, false, true));
}

TEST_F(Moves, FreecellScoresEachCardOnce) {
    start(eGameTypeFreecell);
    clearAll(p);
    CMNCardStack* t0 = p->getTableau(0);
    CMNCardStack* t1 = p->getTableau(1);
    CMNCardStack* cell = p->getFreeCell(0);
    pushCard(*t0, 5, eSuitClubs);
    pushCard(*t0, 9, eSuitHearts);
    pushCard(*t1, 10, eSuitSpades);

    EXPECT_EQ(move(t0, cell), 50);  // uncovers the club 5
    EXPECT_EQ(move(cell, t1), 50);  // the 9 reaches a tableau for the first time
    EXPECT_EQ(move(t1, cell), 50);  // uncovers the spade 10
    // Back and forth again: both bonuses were earned already.
    EXPECT_EQ(move(cell, t1), 0);
    EXPECT_EQ(move(t1, cell), 0);
}

TEST_F(Moves, ThirteenInTheMiddle) {
    start(eGameTypeThirteen);
    CMNCardStack* middle = p->getThirteenPile();
    CMNCardStack* t0 = p->getTableau(0);
    EXPECT_EQ(move(middle, t0), 650);  // empty tableaus take anything
    // Down to the last card of the middle pile.
    while (middle->getNumCards() > 1) {
        CMNCard* card = middle->removeTopCard();
        game->giveBackCard(card);
    }
    clear(p->getTableau(1));
    EXPECT_EQ(move(middle, p->getTableau(1)), 4250);
    EXPECT_EQ(game->getState(), eGameStatePlaying);  // moveCards does not check going out
}

TEST_F(Moves, ThirteenLastCardOntoACommonStack) {
    start(eGameTypeThirteen);
    CMNCardStack* middle = p->getThirteenPile();
    clear(middle);
    pushCard(*middle, eRankAce, eSuitClubs);
    EXPECT_EQ(move(middle, game->getCommonStack(0)), 4700);
}

TEST_F(Moves, GolfStreaks) {
    start(eGameTypeGolf);
    clearAll(p);
    CMNCardStack* waste = p->getWaste();
    CMNCardStack* stock = p->getStock();
    pushCard(*waste, 7, eSuitClubs);
    pushCard(*p->getTableau(0), 8, eSuitHearts);
    pushCard(*p->getTableau(1), 9, eSuitHearts);
    pushCard(*p->getTableau(2), 10, eSuitHearts);
    pushCard(*stock, eRankKing, eSuitClubs, false);
    pushCard(*stock, 4, eSuitClubs, false);

    EXPECT_EQ(move(p->getTableau(0), waste), 699);
    EXPECT_EQ(text, u" (x1)");
    EXPECT_EQ(move(p->getTableau(1), waste), 899);
    EXPECT_EQ(text, u" (x2)");
    int32_t points = 0;
    uint32_t factor = 0;
    ASSERT_TRUE(game->moveCards(p, stock, waste, 1, -1.0, points, factor, text, true, true));
    EXPECT_EQ(points, 500);
    EXPECT_EQ(p->getStreak(), 0);
    ASSERT_TRUE(game->moveCards(p, stock, waste, 1, -1.0, points, factor, text, true, true));
    EXPECT_EQ(points, 2000);  // a King from the stock
    pushCard(*p->getTableau(3), eRankQueen, eSuitHearts);
    EXPECT_EQ(move(p->getTableau(3), waste), 699);
}

TEST_F(Moves, SpeedFrogFactorsAndProgress) {
    struct Case {
        int32_t difficulty;
        uint32_t factors[3];
        uint32_t progress;
    };
    for (const Case c :
         {Case{eDifficultyNormal, {1, 2, 2}, 5}, Case{eDifficultyHard, {1, 2, 3}, 6}}) {
        start(eGameTypeSpeedFrog, 2, c.difficulty);
        CMNCardStack* common = game->getSpeedFrogCommonStack(0);
        clear(common);
        pushCard(*common, 5, eSuitClubs);
        for (int32_t i = 0; i < 3; ++i) {
            CMNCardStack* t = p->getTableau(i);
            clear(t);
            pushCard(*t, 6 + i, eSuitHearts);
        }
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t points = move(p->getTableau(i), common);
            EXPECT_EQ(lastFactor, c.factors[i]) << c.difficulty << " move " << i;
            // The streak bonus follows the streak itself, which the factor's cap
            // does not limit.
            const int32_t expected[3] = {500, 699, 899};
            EXPECT_EQ(points, expected[i]) << c.difficulty << " move " << i;
        }
        EXPECT_EQ(p->getProgress(), c.progress);
        EXPECT_EQ(game->getCommonStackBonus(), 300);
    }
}

TEST_F(Moves, SpeedFrogStreakBreaksWhenAnotherPlayerTouchesTheStack) {
    start(eGameTypeSpeedFrog, 2, eDifficultyHard);
    CMNPlayer* other = game->getPlayer(1);
    CMNCardStack* common = game->getSpeedFrogCommonStack(0);
    clear(common);
    pushCard(*common, 5, eSuitClubs);
    clear(p->getTableau(0));
    clear(p->getTableau(1));
    clear(other->getTableau(0));
    pushCard(*p->getTableau(0), 6, eSuitHearts);
    pushCard(*other->getTableau(0), 7, eSuitHearts);
    pushCard(*p->getTableau(1), 8, eSuitHearts);
    move(p->getTableau(0), common);
    move(other->getTableau(0), common, 1, other);
    move(p->getTableau(1), common);
    EXPECT_EQ(lastFactor, 1u);
    EXPECT_EQ(p->getProgress(), 2u);
}

TEST_F(Moves, AFullCommonStackIsClosed) {
    start(eGameTypeKlondike);
    clearAll(p);
    CMNCardStack* common = game->getCommonStack(0);
    for (int32_t rank = eRankAce; rank <= eRankQueen; ++rank) {
        pushCard(*common, rank, eSuitSpades);
    }
    pushCard(*p->getWaste(), eRankKing, eSuitSpades);
    EXPECT_EQ(move(p->getWaste(), common), 500);
    ASSERT_EQ(common->getNumCards(), 13);
    EXPECT_EQ(common->getTopCard()->getRank(), eRankAce);
    EXPECT_FALSE(common->getTopCard()->isFaceUp());
    auto probe = makePile(*game, eStackTypeWaste);
    pushCard(*probe, 2, eSuitSpades);
    EXPECT_FALSE(common->canAccept(*probe));
}

TEST_F(Moves, FindAcceptingCommonStack) {
    start(eGameTypeKlondike, 2);
    auto hand = makePile(*game, eStackTypeTableau);
    pushCard(*hand, 2, eSuitHearts);
    pushCard(*game->getCommonStack(5), eRankAce, eSuitHearts);
    EXPECT_EQ(game->findAcceptingCommonStack(*hand, game->getCommonStack(0)),
              game->getCommonStack(5));
    EXPECT_EQ(game->findAcceptingCommonStack(*hand, p->getTableau(0)), nullptr);
}

TEST_F(Moves, GoingOutEndsTheGameOnce) {
    start(eGameTypeKlondike, 2);
    clearAll(p);
    CMNCardStack* t0 = p->getTableau(0);
    pushCard(*t0, eRankAce, eSuitClubs);
    auto hand = t0->splitAt(0);
    EXPECT_TRUE(game->playHand(p, t0, game->getCommonStack(0), std::move(hand), false));
    EXPECT_EQ(game->getState(), eGameStateOver);
    const double ended = game->getGameEndTime();
    gAppTime = 80.0;
    // A late move of the same player is refused and does not end the game again.
    auto late = game->getCommonStack(0)->splitAt(0);
    EXPECT_FALSE(game->playHand(p, game->getCommonStack(0), t0, std::move(late), false));
    EXPECT_DOUBLE_EQ(game->getGameEndTime(), ended);
    EXPECT_EQ(game->getCommonStack(0)->getNumCards(), 1);
}

TEST_F(Moves, AreMovesLeft) {
    start(eGameTypeGolf);
    EXPECT_TRUE(game->areMovesLeft());
    clear(p->getStock());
    clearAll(p);
    pushCard(*p->getWaste(), eRankKing, eSuitClubs);
    pushCard(*p->getTableau(0), eRankAce, eSuitClubs);
    EXPECT_FALSE(game->areMovesLeft());
    pushCard(*p->getTableau(1), eRankQueen, eSuitClubs);
    EXPECT_TRUE(game->areMovesLeft());

    start(eGameTypeSpeedFrog);
    EXPECT_TRUE(game->areMovesLeft());  // the shared deck holds cards
    clear(game->getSpeedFrogDeck());
    for (int32_t i = 0; i < 4; ++i) {
        clear(game->getSpeedFrogCommonStack(i));
        pushCard(*game->getSpeedFrogCommonStack(i), eRankKing, eSuitClubs);
    }
    clearAll(p);
    pushCard(*p->getTableau(0), 5, eSuitClubs);
    EXPECT_FALSE(game->areMovesLeft());
    pushCard(*p->getTableau(3), eRankQueen, eSuitClubs);
    EXPECT_TRUE(game->areMovesLeft());
}
