/*
 * Tests moveCards, playHand and the scoring around them across Klondike, Freecell, Thirteen, Golf
 * and Speed Frog. The fixture starts a game in the Playing state, then usually empties the
 * player's piles and pushes exact cards so that each move's points can be predicted. The move
 * helper sends one request, expects it to be made, and keeps the points, streak text and factor it
 * returned for later checks. Cards removed by clear go back through releaseCard rather than being
 * dropped.
 */
#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"
#include "tests/support/AppClockScope.h"

namespace {

class Moves : public ::testing::Test {
protected:
    // A fixed seed makes each deal the same on every run.
    void SetUp() override { plat::randomSeed(21); }

    // Replaces any earlier game, so a test may call start more than once; p always points at
    // player 0 of the newest game.
    void start(GameType type, int32_t players = 1, int32_t difficulty = eDifficultyNormal) {
        game = RulesTestGame::make(type, players, difficulty);
        game->setState(GameState::Playing);
        p = game->getPlayer(0);
    }

    void clear(CMNCardStack* pile) {
        // Pops cards until removeTopCard answers null, handing each one to releaseCard.
        while (CMNCard* card = pile->removeTopCard()) {
            game->releaseCard(card);
        }
    }

    // Piles that a game type lacks come back null and are skipped.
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
        // The player defaults to p, and the request is immediate because its results are read
        // right after the call.
        const CMNMoveResult result =
            game->moveCards(CMNMoveRequest{.player = who != nullptr ? who : p,
                                           .source = from,
                                           .dest = to,
                                           .duration = 1.0,
                                           .immediate = true},
                            count);
        EXPECT_TRUE(result.made);
        text = result.streakText;
        lastFactor = result.factor;
        return result.points;
    }

    std::unique_ptr<RulesTestGame> game;
    CMNPlayer* p = nullptr;
    TString text;
    uint32_t lastFactor = 0;
    AppClockScope clock{50.0};
};

}  // namespace

TEST_F(Moves, KlondikeScoring) {
    start(GameType::Klondike);
    clearAll(p);
    CMNCardStack* waste = p->getWaste();
    CMNCardStack* t0 = p->getTableau(0);
    CMNCardStack* common = game->getCommonStack(0);

    pushCard(*t0, 8, Suit::Spades);
    pushCard(*waste, 7, Suit::Hearts);
    // A red 7 onto a black 8 on a tableau scores 50.
    EXPECT_EQ(move(waste, t0), 50);

    pushCard(*waste, eRankAce, Suit::Hearts);
    // An Ace that starts a common stack scores 500, counts toward the player's common stacks and
    // raises the shared bonus to 100; both the card and the stack remember who played them.
    EXPECT_EQ(move(waste, common), 500);
    EXPECT_EQ(p->getCommonStackCount(), 1);
    EXPECT_EQ(game->getCommonStackBonus(), 100);
    EXPECT_EQ(common->getTopCard()->getLastCommonPlayer(), p);
    EXPECT_EQ(common->getLastPlayer(), p);

    pushCard(*waste, 2, Suit::Hearts);
    EXPECT_EQ(move(waste, common), 500);
    EXPECT_EQ(game->getCommonStackBonus(), 200);
    CMNCardStack* t1 = p->getTableau(1);
    pushCard(*t1, 3, Suit::Clubs);
    // Taking the Two back off the common stack costs 700. The player's common stack count stays at
    // 1 and the bonus does not shrink.
    EXPECT_EQ(move(common, t1), -700);
    EXPECT_EQ(p->getCommonStackCount(), 1);
    EXPECT_EQ(game->getCommonStackBonus(), 200);

    // The same Two played back: 500 again and the bonus grows, but it has been
    // played to a common stack before, so it no longer counts as progress.
    const double deadline = game->getShotClockDeadline();
    gAppTime = 51.0;
    EXPECT_EQ(move(t1, common), 500);
    EXPECT_EQ(game->getCommonStackBonus(), 300);
    // Because the move is not progress, the shot clock deadline is not pushed out, even though the
    // clock moved to 51.
    EXPECT_DOUBLE_EQ(game->getShotClockDeadline(), deadline);
    // The running total is 50 + 500 + 500 - 700 + 500 = 850.
    EXPECT_EQ(p->getPoints(), 50 + 500 + 500 - 700 + 500);

    // A black 7 leaving a face-up red 8 for another red 8 is no progress.
    CMNCardStack* t2 = p->getTableau(2);
    CMNCardStack* t3 = p->getTableau(3);
    pushCard(*t2, 8, Suit::Diamonds);
    pushCard(*t2, 7, Suit::Clubs);
    pushCard(*t3, 8, Suit::Hearts);
    EXPECT_EQ(move(t2, t3), 0);

    // Turning up a face-down card scores 20, and the card is turned up.
    CMNCardStack* t4 = p->getTableau(4);
    CMNCardStack* t5 = p->getTableau(5);
    CMNCard* hidden = pushCard(*t4, 4, Suit::Spades, false);
    pushCard(*t4, 9, Suit::Hearts);
    pushCard(*t5, 10, Suit::Spades);
    EXPECT_EQ(move(t4, t5), 20);
    EXPECT_TRUE(hidden->isFaceUp());
    // The face-down 4 stays behind as the pile's base card.
    EXPECT_TRUE(t4->getBaseCard() != nullptr);
}

TEST_F(Moves, RefusedMovesPutTheCardsBack) {
    start(GameType::Klondike);
    CMNCardStack* t0 = p->getTableau(0);
    CMNCardStack* common = game->getCommonStack(0);
    const CMNCard* king = nullptr;
    clear(t0);
    king = pushCard(*t0, eRankKing, Suit::Spades);
    const CMNMoveRequest toCommon{
        .player = p, .source = t0, .dest = common, .duration = 1.0, .immediate = true};
    // A King cannot start a common stack; the refused move leaves it on t0, still held by t0.
    EXPECT_FALSE(game->moveCards(toCommon, 1).made);
    EXPECT_EQ(t0->getTopCard(), king);
    EXPECT_EQ(king->getHoldingStack(), t0);

    // Outside play (a stock click during the countdown) nothing moves and no
    // card is lost.
    game->setState(GameState::Countdown);
    const size_t live = game->liveCards();
    const std::vector<CMNCard*> stock = p->getStock()->getCards();
    game->clickStock(p);
    EXPECT_EQ(p->getStock()->getCards(), stock);
    EXPECT_TRUE(p->getWaste()->isEmpty());
    // An unchanged live card count shows that no card went missing.
    EXPECT_EQ(game->liveCards(), live);

    // splitAt(0) lifts the whole pile as a hand, and when playHand refuses it the King is put
    // back.
    auto hand = t0->splitAt(0);
    EXPECT_FALSE(game->playHand(p, t0, common, std::move(hand), false));
    EXPECT_EQ(t0->getTopCard(), king);
    EXPECT_EQ(game->liveCards(), live);

    // Asking for five cards from a one-card pile is refused.
    EXPECT_FALSE(game->moveCards(toCommon, 5).made);
}

TEST_F(Moves, FreecellScoresEachCardOnce) {
    start(GameType::Freecell);
    clearAll(p);
    CMNCardStack* t0 = p->getTableau(0);
    CMNCardStack* t1 = p->getTableau(1);
    CMNCardStack* cell = p->getFreeCell(0);
    pushCard(*t0, 5, Suit::Clubs);
    pushCard(*t0, 9, Suit::Hearts);
    pushCard(*t1, 10, Suit::Spades);

    EXPECT_EQ(move(t0, cell), 50);  // uncovers the club 5
    EXPECT_EQ(move(cell, t1), 50);  // the 9 reaches a tableau for the first time
    EXPECT_EQ(move(t1, cell), 50);  // uncovers the spade 10
    // Back and forth again: both bonuses were earned already.
    EXPECT_EQ(move(cell, t1), 0);
    EXPECT_EQ(move(t1, cell), 0);
}

TEST_F(Moves, ThirteenInTheMiddle) {
    start(GameType::Thirteen);
    CMNCardStack* middle = p->getThirteenPile();
    CMNCardStack* t0 = p->getTableau(0);
    EXPECT_EQ(move(middle, t0), 650);  // empty tableaus take anything
    // Down to the last card of the middle pile.
    while (middle->getNumCards() > 1) {
        CMNCard* card = middle->removeTopCard();
        game->releaseCard(card);
    }
    clear(p->getTableau(1));
    // The middle pile's last card scores 4250, against 650 for an earlier one.
    EXPECT_EQ(move(middle, p->getTableau(1)), 4250);
    EXPECT_EQ(game->getState(), GameState::Playing);  // moveCards does not check going out
}

TEST_F(Moves, ThirteenLastCardOntoACommonStack) {
    start(GameType::Thirteen);
    CMNCardStack* middle = p->getThirteenPile();
    clear(middle);
    pushCard(*middle, eRankAce, Suit::Clubs);
    // The last middle card scores 4700 onto a common stack, more than the 4250 it earns onto a
    // tableau.
    EXPECT_EQ(move(middle, game->getCommonStack(0)), 4700);
}

TEST_F(Moves, GolfStreaks) {
    start(GameType::Golf);
    clearAll(p);
    CMNCardStack* waste = p->getWaste();
    CMNCardStack* stock = p->getStock();
    pushCard(*waste, 7, Suit::Clubs);
    pushCard(*p->getTableau(0), 8, Suit::Hearts);
    pushCard(*p->getTableau(1), 9, Suit::Hearts);
    pushCard(*p->getTableau(2), 10, Suit::Hearts);
    // The King is pushed first, so the 4 lies on top and is dealt before the King.
    pushCard(*stock, eRankKing, Suit::Clubs, false);
    pushCard(*stock, 4, Suit::Clubs, false);

    // Each card played onto the waste in a run raises the streak, shown as x1 then x2, and each
    // step adds 200 points.
    EXPECT_EQ(move(p->getTableau(0), waste), 699);
    EXPECT_EQ(text, u" (x1)");
    EXPECT_EQ(move(p->getTableau(1), waste), 899);
    EXPECT_EQ(text, u" (x2)");
    const CMNMoveRequest deal{
        .player = p, .source = stock, .dest = waste, .turnOver = true, .immediate = true};
    CMNMoveResult result = game->moveCards(deal, 1);
    ASSERT_TRUE(result.made);
    // A deal from the stock scores 500 and resets the streak to 0.
    EXPECT_EQ(result.points, 500);
    EXPECT_EQ(p->getStreak(), 0);
    result = game->moveCards(deal, 1);
    ASSERT_TRUE(result.made);
    EXPECT_EQ(result.points, 2000);  // a King from the stock
    pushCard(*p->getTableau(3), eRankQueen, Suit::Hearts);
    // After the reset, the Queen onto the dealt King scores like the first card of a streak again.
    EXPECT_EQ(move(p->getTableau(3), waste), 699);
}

TEST_F(Moves, SpeedFrogFactorsAndProgress) {
    struct Case {
        int32_t difficulty;
        uint32_t factors[3];
        uint32_t progress;
    };
    // Normal caps the factor at 2, while Hard lets it reach 3. The progress totals match the sums
    // of the factors: 1 + 2 + 2 = 5 and 1 + 2 + 3 = 6.
    for (const Case c :
         {Case{eDifficultyNormal, {1, 2, 2}, 5}, Case{eDifficultyHard, {1, 2, 3}, 6}}) {
        start(GameType::SpeedFrog, 2, c.difficulty);
        CMNCardStack* common = game->getSpeedFrogCommonStack(0);
        clear(common);
        // Hearts 6, 7 and 8 sit on three tableaus, ready to build up one after another on the Club
        // 5.
        pushCard(*common, 5, Suit::Clubs);
        for (int32_t i = 0; i < 3; ++i) {
            CMNCardStack* t = p->getTableau(i);
            clear(t);
            pushCard(*t, 6 + i, Suit::Hearts);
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
        // Three plays onto the shared stack raise the common bonus to 300.
        EXPECT_EQ(game->getCommonStackBonus(), 300);
    }
}

TEST_F(Moves, SpeedFrogStreakBreaksWhenAnotherPlayerTouchesTheStack) {
    start(GameType::SpeedFrog, 2, eDifficultyHard);
    CMNPlayer* other = game->getPlayer(1);
    CMNCardStack* common = game->getSpeedFrogCommonStack(0);
    clear(common);
    pushCard(*common, 5, Suit::Clubs);
    clear(p->getTableau(0));
    clear(p->getTableau(1));
    clear(other->getTableau(0));
    pushCard(*p->getTableau(0), 6, Suit::Hearts);
    pushCard(*other->getTableau(0), 7, Suit::Hearts);
    pushCard(*p->getTableau(1), 8, Suit::Hearts);
    move(p->getTableau(0), common);
    move(other->getTableau(0), common, 1, other);
    move(p->getTableau(1), common);
    // The other player's play in between restarts p's factor at 1, so p's progress is only 1 + 1 =
    // 2.
    EXPECT_EQ(lastFactor, 1u);
    EXPECT_EQ(p->getProgress(), 2u);
}

TEST_F(Moves, AFullCommonStackIsClosed) {
    start(GameType::Klondike);
    clearAll(p);
    CMNCardStack* common = game->getCommonStack(0);
    // Ace through Queen of spades leave room for only the King.
    for (int32_t rank = eRankAce; rank <= eRankQueen; ++rank) {
        pushCard(*common, rank, Suit::Spades);
    }
    pushCard(*p->getWaste(), eRankKing, Suit::Spades);
    EXPECT_EQ(move(p->getWaste(), common), 500);
    ASSERT_EQ(common->getNumCards(), 13);
    // The thirteenth card closes the stack: it then shows a face-down Ace on top and refuses any
    // further card.
    EXPECT_EQ(common->getTopCard()->getRank(), eRankAce);
    EXPECT_FALSE(common->getTopCard()->isFaceUp());
    auto probe = makePile(*game, PileKind::Waste);
    pushCard(*probe, 2, Suit::Spades);
    EXPECT_FALSE(common->canAccept(*probe));
}

TEST_F(Moves, FindAcceptingCommonStack) {
    start(GameType::Klondike, 2);
    auto hand = makePile(*game, PileKind::Tableau);
    pushCard(*hand, 2, Suit::Hearts);
    pushCard(*game->getCommonStack(5), eRankAce, Suit::Hearts);
    // Given common stack 0, the search finds stack 5, holding the Ace of hearts, for the Two;
    // given the player's tableau, it answers null.
    EXPECT_EQ(game->findAcceptingCommonStack(*hand, game->getCommonStack(0)),
              game->getCommonStack(5));
    EXPECT_EQ(game->findAcceptingCommonStack(*hand, p->getTableau(0)), nullptr);
}

TEST_F(Moves, GoingOutEndsTheGameOnce) {
    start(GameType::Klondike, 2);
    clearAll(p);
    CMNCardStack* t0 = p->getTableau(0);
    pushCard(*t0, eRankAce, Suit::Clubs);
    // With everything else cleared, playing p's last card ends the game.
    auto hand = t0->splitAt(0);
    EXPECT_TRUE(game->playHand(p, t0, game->getCommonStack(0), std::move(hand), false));
    EXPECT_EQ(game->getState(), GameState::Over);
    const double ended = game->getGameEndTime();
    gAppTime = 80.0;
    // A late move of the same player is refused and does not end the game again.
    auto late = game->getCommonStack(0)->splitAt(0);
    EXPECT_FALSE(game->playHand(p, game->getCommonStack(0), t0, std::move(late), false));
    // The end time recorded when p went out stays the same, even though the clock moved to 80.
    EXPECT_DOUBLE_EQ(game->getGameEndTime(), ended);
    EXPECT_EQ(game->getCommonStack(0)->getNumCards(), 1);
}

TEST_F(Moves, AreMovesLeft) {
    start(GameType::Golf);
    EXPECT_TRUE(game->areMovesLeft());
    // With the stock and piles emptied, a King on the waste and only an Ace on the tableaus leave
    // no move.
    clear(p->getStock());
    clearAll(p);
    pushCard(*p->getWaste(), eRankKing, Suit::Clubs);
    pushCard(*p->getTableau(0), eRankAce, Suit::Clubs);
    EXPECT_FALSE(game->areMovesLeft());
    // Adding a Queen to a tableau gives a move again.
    pushCard(*p->getTableau(1), eRankQueen, Suit::Clubs);
    EXPECT_TRUE(game->areMovesLeft());

    // start replaces the Golf game with a fresh Speed Frog deal.
    start(GameType::SpeedFrog);
    EXPECT_TRUE(game->areMovesLeft());  // the shared deck holds cards
    clear(game->getSpeedFrogDeck());
    for (int32_t i = 0; i < 4; ++i) {
        clear(game->getSpeedFrogCommonStack(i));
        pushCard(*game->getSpeedFrogCommonStack(i), eRankKing, Suit::Clubs);
    }
    clearAll(p);
    pushCard(*p->getTableau(0), 5, Suit::Clubs);
    // All four shared stacks show Kings and the deck is empty, so a lone 5 cannot be played, but a
    // Queen can.
    EXPECT_FALSE(game->areMovesLeft());
    pushCard(*p->getTableau(3), eRankQueen, Suit::Clubs);
    EXPECT_TRUE(game->areMovesLeft());
}
