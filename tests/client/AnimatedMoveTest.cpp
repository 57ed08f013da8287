/*
 * Tests the client's animated card moves, called flights here, on two-seat tables built by
 * FlightTableTest, moving time on with its frame and frames helpers. A table of cases pins the
 * curve tangents, durations and cascade fractions that computeMovePath picks from the mover, the
 * piles' kinds and the move's flags. Further tests follow single flights: locking, the Hermite
 * path, landing through the rules, flying back when refused, cascades, pausing, finishing or
 * rolling back at once. The shot clock, the Speed Frog deck, the end sequence, the loaded report
 * and a tutorial's verdicts are checked too. ComputerRun has seat 1's computer play a run of cards
 * and undoes it in three ways.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "net/CMNCardRecord.h"
#include "net/CMNGameStateRecord.h"
#include "tests/client/ClientTestHelpers.h"
#include "tests/client/FlightTableFixture.h"
#include "tests/support/RulesPrinters.h"
#include "tests/support/SoundRecorder.h"

namespace {

// Adds to FlightTableTest's game, seats and piles the helpers the flight tests share.
class AnimatedMoves : public FlightTableTest {
protected:
    // A pile of the kind owned by the player (null: nobody's), in the scene.
    CLIStack* makePile(PileKind kind, CMNPlayer* owner) {
        // createStack's stack is released and cast to CLIStack, then handed to the scene, which
        // owns it; the returned pointer is borrowed from the scene.
        std::unique_ptr<CMNCardStack> stack = game->createStack();
        CLIStack* made = static_cast<CLIStack*>(stack.release());
        made->setKind(kind);
        made->setOwner(owner);
        game->addSceneObject(std::unique_ptr<SceneObject>(made));
        return made;
    }

    // The computer-free seat 1 moves its tableau 0's top card onto its
    // tableau 1: 7 of clubs onto 8 of hearts, a 0.5 s flight.
    AnimatedMove* flyTableauMove(int32_t seat = 1) {
        CLIStack* from = tableau(seat, 0);
        CLIStack* to = tableau(seat, 1);
        // Each pile is emptied and then dealt one card, so the landing can be counted: 7 of clubs
        // on 8 of hearts builds down in alternating colours.
        clearPile(*from);
        clearPile(*to);
        deal(*from, 7, Suit::Clubs, true);
        deal(*to, 8, Suit::Hearts, true);
        // The piles lie 200 apart in x, which is where the flight test expects the hand to end.
        place(*from, 0, 0);
        place(*to, 200, 0);
        AnimatedMoveSpec spec;
        spec.player = static_cast<CLIPlayer*>(player(seat));
        spec.source = from;
        spec.dest = to;
        // The top card is split off into the hand that flies.
        spec.hand = splitHand(*from, 1);
        game->animateMove(spec);
        // Null when animateMove started no flight.
        return game->animatedMoves.empty() ? nullptr : game->animatedMoves.back().get();
    }

    // Matches a fragment of the name, so a recorded name with a prefix or an extension still
    // counts.
    int32_t countPlays(const SoundRecorder& sounds, const std::string& name) const {
        return static_cast<int32_t>(
            std::count_if(sounds.played().begin(), sounds.played().end(),
                          [&](const std::string& s) { return s.find(name) != std::string::npos; }));
    }
};

}  // namespace

// Drives computeMovePath directly with bare, ownerless piles, so only the mover and the flags
// decide.
TEST_F(AnimatedMoves, FlightRulesByMoverPilesAndFlags) {
    makeGame(GameType::Klondike, 2, false);
    enum Mover { kLocal, kOther, kNobody };
    struct Case {
        const char* what;
        Mover mover;
        PileKind from;
        PileKind to;
        bool turnMove, dragged, noTarget, recently, arc, rescore, announce, hint;
        float endY, startY;
        double duration;
        float fraction;
    };
    using K = PileKind;
    // The flag columns use 0 and 1 for false and true. In this table most of the local seat's own
    // plain moves get duration 0, another seat's get 0.1 to 0.5, and hints give the local seat
    // durations again.
    const Case cases[] = {
        {"common turned", kOther, K::Common, K::Common, true, 0, 0, 0, 0, 0, 0, 0, -200, 200, 0.5,
         0},
        {"shared deck", kNobody, K::SpeedFrogDeck, K::SpeedFrogCommon, 0, 0, 0, 0, 0, 0, 0, 0, -300,
         300, 0.5, 0},
        {"spider row", kLocal, K::SpiderStock, K::SpiderTableau, 0, 0, 0, 0, 0, 0, 0, 0, -300, 300,
         0.5, 0},
        {"put back recent", kLocal, K::Tableau, K::Tableau, 0, 1, 1, 1, 0, 0, 0, 0, -100, 0, 0.19,
         0},
        {"put back", kLocal, K::Tableau, K::Tableau, 0, 1, 1, 0, 0, 0, 0, 0, -100, 0, 0, 0},
        {"drop", kLocal, K::Tableau, K::Common, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.025, 0},
        {"own turn tableau", kLocal, K::Tableau, K::Tableau, 1, 0, 0, 0, 0, 0, 0, 0, -200, 200, 0,
         0},
        {"own turn other", kLocal, K::Waste, K::Waste, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"own stock click", kLocal, K::Stock, K::Waste, 0, 0, 0, 0, 0, 0, 0, 0, -300, 300, 0,
         0.05f},
        {"own recycle", kLocal, K::Waste, K::Stock, 0, 0, 0, 0, 0, 0, 0, 0, -300, 300, 0, 0.05f},
        {"own golf stock", kLocal, K::Stock, K::GolfWaste, 0, 0, 0, 0, 0, 0, 0, 0, -200, 200, 0, 0},
        {"own click to common", kLocal, K::Tableau, K::Common, 0, 0, 0, 0, 1, 0, 0, 0, -200, -200,
         0, 0},
        {"own golf click", kLocal, K::GolfTableau, K::GolfWaste, 0, 0, 0, 0, 1, 0, 0, 0, -200, 200,
         0, 0},
        {"own other", kLocal, K::Tableau, K::Common, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"turn tableau", kOther, K::Tableau, K::Tableau, 1, 0, 0, 0, 0, 0, 0, 0, -20, 20, 0.25, 0},
        {"turn other", kOther, K::Waste, K::Waste, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"stock click", kOther, K::Stock, K::Waste, 0, 0, 0, 0, 0, 0, 0, 0, -30, 30, 0.25, 0.05f},
        {"recycle", kOther, K::Waste, K::Stock, 0, 0, 0, 0, 0, 0, 0, 0, -30, 30, 0.1, 0.05f},
        {"speed frog common", kOther, K::SpeedFrogTableau, K::SpeedFrogCommon, 0, 0, 0, 0, 0, 0, 0,
         0, 0, 0, 0, 0},
        {"onto common", kOther, K::Tableau, K::Common, 0, 0, 0, 0, 0, 0, 0, 0, -30, 30, 0, 0},
        {"off common", kOther, K::Common, K::Tableau, 0, 0, 0, 0, 0, 0, 0, 0, -30, 30, 0.5, 0},
        {"common to common", kOther, K::Common, K::Common, 0, 0, 0, 0, 0, 0, 0, 0, -200, 200, 0.25,
         0},
        {"anything else", kOther, K::Tableau, K::Tableau, 0, 0, 0, 0, 0, 0, 0, 0, -40, 40, 0.5, 0},
        {"nobody's", kNobody, K::Tableau, K::Tableau, 0, 0, 0, 0, 0, 0, 0, 0, -40, 40, 0.5, 0},
        {"own rescore", kLocal, K::Tableau, K::Common, 0, 0, 0, 0, 0, 1, 0, 0, -300, 300, 0.5, 0},
        {"own announced drop", kLocal, K::Tableau, K::Common, 0, 1, 0, 0, 0, 0, 1, 0, -300, 300,
         0.5, 0},
        {"hint stock click", kLocal, K::Stock, K::Waste, 0, 0, 0, 0, 0, 0, 0, 1, -300, 300, 0.5,
         0.05f},
        {"hint recycle", kLocal, K::Waste, K::Stock, 0, 0, 0, 0, 0, 0, 0, 1, -300, 300, 0.25,
         0.05f},
        {"hint turn", kLocal, K::Tableau, K::Tableau, 1, 0, 0, 0, 0, 0, 0, 1, -200, 200, 0.5, 0},
        {"hint move", kLocal, K::Tableau, K::Common, 0, 0, 0, 0, 0, 0, 0, 1, -300, 300, 1.0, 0},
    };
    for (const Case& c : cases) {
        // kLocal is seat 0, kOther seat 1, kNobody no player at all.
        CMNPlayer* mover = c.mover == kLocal ? player(0) : c.mover == kOther ? player(1) : nullptr;
        AnimatedMove move;
        move.player = mover != nullptr ? static_cast<CLIPlayer*>(mover) : nullptr;
        // Every case makes two fresh piles, which stay in the scene for the rest of the test.
        move.source = makePile(c.from, nullptr);
        move.dest = makePile(c.to, nullptr);
        move.turnMove = c.turnMove;
        move.dragged = c.dragged;
        move.noTarget = c.noTarget;
        move.recentlyChanged = c.recently;
        move.arc = c.arc;
        move.rescore = c.rescore;
        move.announceValid = c.announce;
        // Hints are a flag on the mover; it is cleared after each case so the next case starts
        // without it.
        if (mover != nullptr) {
            mover->setHintFlag(c.hint);
        }
        game->computeMovePath(move);
        EXPECT_FLOAT_EQ(move.endTangent.y, c.endY) << c.what;
        EXPECT_FLOAT_EQ(move.startTangent.y, c.startY) << c.what;
        // Only the sum of the x and z parts of both tangents is checked to be zero, so the cases
        // differ in their y lift alone.
        EXPECT_EQ(move.endTangent.x + move.endTangent.z + move.startTangent.x + move.startTangent.z,
                  0.0f)
            << c.what;
        EXPECT_DOUBLE_EQ(move.duration, c.duration) << c.what;
        EXPECT_FLOAT_EQ(move.cascadeFraction, c.fraction) << c.what;
        if (mover != nullptr) {
            mover->setHintFlag(false);
        }
    }
    // Without a mover the piles' owners decide: the source's, then the dest's.
    AnimatedMove owned;
    owned.source = makePile(PileKind::Tableau, nullptr);
    owned.dest = makePile(PileKind::Tableau, player(0));
    owned.dragged = true;
    game->computeMovePath(owned);
    // The source has no owner, so the destination's owner (the local seat) decides: a dragged move
    // gets the 0.025 of the "drop" row.
    EXPECT_DOUBLE_EQ(owned.duration, 0.025);
    owned.source = makePile(PileKind::Tableau, player(1));
    game->computeMovePath(owned);
    // The source's owner now wins over the destination's, giving seat 1's 0.5 for a plain tableau
    // move.
    EXPECT_DOUBLE_EQ(owned.duration, 0.5);
}

TEST_F(AnimatedMoves, AFlightLocksItsPilesFollowsTheCurveAndLandsThroughTheRules) {
    makeGame(GameType::Klondike, 2, false);
    AnimatedMove* move = flyTableauMove();
    ASSERT_NE(move, nullptr);
    CLIStack* from = move->source;
    CLIStack* to = move->dest;
    CLIStack* hand = move->hand;
    EXPECT_DOUBLE_EQ(move->duration, 0.5);
    // While the card flies, all three piles are locked and can't be picked, and the mover counts
    // as busy.
    EXPECT_TRUE(from->locked && to->locked && hand->locked);
    EXPECT_FALSE(from->isPickable() || to->isPickable() || hand->isPickable());
    EXPECT_TRUE(player(1)->isBusy());
    const gfx::Vec3 start = move->startPos;
    const gfx::Vec3 end = move->endPos;
    EXPECT_FLOAT_EQ(end.x, 200.0f);

    // Half way: the Hermite blend of the ends, the tangents lifting it.
    gAppTime = move->startTime + 0.25;
    game->stepFlights();
    // At t = 0.5 the Hermite weights are h1 = 0.5, h2 = 0.125, h3 = 0.5 and h4 = -0.125; with a
    // start tangent of 40 and an end tangent of -40, y lies 0.125 * 40 + 0.125 * 40 = 10 above the
    // straight midpoint.
    const float t = 0.5f;
    const float h1 = 2 * t * t * t - 3 * t * t + 1;
    const float h2 = t * t * t - 2 * t * t + t;
    const float h3 = 3 * t * t - 2 * t * t * t;
    const float h4 = t * t * t - t * t;
    EXPECT_NEAR(hand->position.x, h1 * start.x + h3 * end.x, 1e-3f);
    EXPECT_NEAR(hand->position.y, h1 * start.y + h2 * 40.0f + h3 * end.y + h4 * -40.0f, 1e-3f);

    // 0.25 + 0.3 s passes the 0.5 s flight, so it has landed through the rules: the dest holds
    // both cards and records itself as the player's last destination.
    frames(0.3);
    EXPECT_TRUE(game->animatedMoves.empty());
    EXPECT_EQ(to->getNumCards(), 2);
    EXPECT_TRUE(from->isEmpty());
    EXPECT_EQ(player(1)->getLastDestStack(), to);
    EXPECT_FALSE(from->locked || to->locked);
    EXPECT_TRUE(from->isPickable() && to->isPickable());
    EXPECT_FALSE(player(1)->isBusy());
    // The empty hand leaves the scene only on a later frame.
    frame();
    EXPECT_FALSE(game->isInScene(hand));
}

TEST_F(AnimatedMoves, MovesOntoOnePileLandInTheOrderMade) {
    makeGame(GameType::Klondike, 2, false);
    AnimatedMove* first = flyTableauMove();
    ASSERT_NE(first, nullptr);
    CLIStack* to = first->dest;
    // A second move onto the same pile in the same frame, from tableau 2.
    CLIStack* other = tableau(1, 2);
    clearPile(*other);
    deal(*other, 6, Suit::Hearts, true);
    AnimatedMoveSpec spec;
    spec.player = static_cast<CLIPlayer*>(player(1));
    spec.source = other;
    spec.dest = to;
    spec.hand = splitHand(*other, 1);
    game->animateMove(spec);
    ASSERT_EQ(game->animatedMoves.size(), 2u);
    // A second flight onto a pile that already has one incoming gets 0.01 s more, so it lands
    // after it.
    EXPECT_DOUBLE_EQ(game->animatedMoves[1]->duration, 0.5 + 0.01);
    frames(0.7);
    ASSERT_EQ(to->getNumCards(), 3);
    // The 7 landed first, then the 6 on it, in the order the moves were made.
    EXPECT_EQ(to->getCardAt(1)->getRank(), 7);
    EXPECT_EQ(to->getCardAt(2)->getRank(), 6);
}

TEST_F(AnimatedMoves, ARefusedLandingFliesBackAsLongAsItFlewAndLiesDownWithoutACheck) {
    makeGame(GameType::Klondike, 2, false);
    AnimatedMove* move = flyTableauMove();
    ASSERT_NE(move, nullptr);
    CLIStack* from = move->source;
    CLIStack* to = move->dest;
    const int32_t points = player(1)->getPoints();
    // 0.3 s into the flight a 5 of spades lands on the destination, so the 7 of clubs no longer
    // fits there.
    frames(0.3);
    // Meanwhile the destination changed: it no longer takes the 7 of clubs.
    deal(*to, 5, Suit::Spades, true);
    const double startedAt = move->startTime;
    // Past the landing time the refused move turns round: its source and dest swap, noCheck lets
    // it land without the rules, and its duration is the time it already flew.
    frames(0.25);
    ASSERT_EQ(game->animatedMoves.size(), 1u);
    EXPECT_TRUE(move->reversed);
    EXPECT_TRUE(move->noCheck);
    EXPECT_EQ(move->source, to);
    EXPECT_EQ(move->dest, from);
    EXPECT_NEAR(move->duration, move->startTime - startedAt, 1e-9);
    EXPECT_GT(move->duration, 0.5);
    EXPECT_TRUE(from->locked);
    frames(0.6);
    EXPECT_TRUE(game->animatedMoves.empty());
    ASSERT_EQ(from->getNumCards(), 1);
    EXPECT_EQ(from->getTopCard()->getRank(), 7);
    EXPECT_EQ(to->getNumCards(), 2);
    // The score is unchanged, as the move was never accepted.
    EXPECT_EQ(player(1)->getPoints(), points);
    EXPECT_FALSE(from->locked || to->locked);
    EXPECT_FALSE(player(1)->isBusy());
}

TEST_F(AnimatedMoves, AComputersStockClickCascadesTheLocalOneLandsAsOneHand) {
    // Seat 1 is a computer and its stock click cascades; seat 0 is local and gets no flight, all
    // three cards landing at once.
    for (int32_t seat : {1, 0}) {
        makeGame(GameType::Klondike, 2, false);
        CLIStack* stock = pile(player(seat)->getStock());
        CLIStack* waste = pile(player(seat)->getWaste());
        ASSERT_GE(stock->getNumCards(), 3);
        const int32_t stockBefore = stock->getNumCards();
        // The top three stock cards, a on top; they must reach the waste in the order a, b, c from
        // the bottom, all turned face up.
        const CMNCard* a = stock->getCardAt(stockBefore - 1);
        const CMNCard* b = stock->getCardAt(stockBefore - 2);
        const CMNCard* c = stock->getCardAt(stockBefore - 3);
        AnimatedMoveSpec spec;
        spec.player = static_cast<CLIPlayer*>(player(seat));
        spec.source = stock;
        spec.dest = waste;
        spec.hand = splitHand(*stock, 1);
        spec.turnOver = true;
        // cascadeLeft counts the cards still to follow the first one; cardCount is the whole
        // click's three.
        spec.cascadeLeft = 2;
        spec.cardCount = 3;
        game->animateMove(spec);
        if (seat == 0) {
            EXPECT_TRUE(game->animatedMoves.empty());
        } else {
            ASSERT_EQ(game->animatedMoves.size(), 1u);
            // 0.25 s is seat 1's stock click row of the table; with 5 %, each follower leaves
            // within 0.0125 s, so each frame here launches one more card and takes it off the
            // still locked stock.
            EXPECT_DOUBLE_EQ(game->animatedMoves[0]->duration, 0.25);
            // Each card leaves once the one before covered 5 % of its flight.
            frame();
            EXPECT_EQ(game->animatedMoves.size(), 2u);
            EXPECT_EQ(stock->getNumCards(), stockBefore - 2);
            EXPECT_TRUE(stock->locked);
            frame();
            EXPECT_EQ(game->animatedMoves.size(), 3u);
            EXPECT_EQ(stock->getNumCards(), stockBefore - 3);
            frames(0.5);
            EXPECT_TRUE(game->animatedMoves.empty());
        }
        EXPECT_EQ(stock->getNumCards(), stockBefore - 3) << seat;
        ASSERT_EQ(waste->getNumCards(), 3) << seat;
        EXPECT_EQ(waste->getCardAt(0), a) << seat;
        EXPECT_EQ(waste->getCardAt(1), b) << seat;
        EXPECT_EQ(waste->getCardAt(2), c) << seat;
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(waste->getCardAt(i)->isFaceUp()) << seat;
        }
        EXPECT_FALSE(stock->locked || waste->locked) << seat;
        EXPECT_FALSE(player(seat)->isBusy()) << seat;
    }
}

TEST_F(AnimatedMoves, APausedFlightContinuesFromWhereItStopped) {
    makeGame(GameType::Klondike, 2, false);
    AnimatedMove* move = flyTableauMove();
    ASSERT_NE(move, nullptr);
    frames(0.2);
    move->pause();
    const gfx::Vec3 at = move->hand->position;
    // A 10 s frame while paused neither lands the flight nor moves the hand.
    frame(10.0);
    EXPECT_EQ(game->animatedMoves.size(), 1u);
    // resume is handed the 10 s that passed, and the next zero-length frame leaves the hand where
    // it stopped.
    move->resume(10.0);
    frame(0.0);
    EXPECT_NEAR(move->hand->position.x, at.x, 1e-3f);
    EXPECT_NEAR(move->hand->position.y, at.y, 1e-3f);
    // The flight had 0.3 s left, which 0.4 s covers.
    frames(0.4);
    EXPECT_TRUE(game->animatedMoves.empty());
}

TEST_F(AnimatedMoves, TheGoingOutMoveBlocksInputAndEndsTheGameUnlessItFliesBack) {
    for (bool refused : {false, true}) {
        makeGame(GameType::Klondike, 2, false);
        // Seat 0 is left with a single 2 of clubs, with an ace of clubs on the common pile, so
        // playing it is the move that goes out.
        clearPlayer(0);
        CLIStack* t = tableau(0, 0);
        CLIStack* foundation = common(0);
        deal(*t, 2, Suit::Clubs, true);
        deal(*foundation, 1, Suit::Clubs, true);
        SceneHandMove how;
        how.dragged = true;
        game->animateMove(t, foundation, splitHand(*t, 1), how);
        EXPECT_TRUE(game->finalMovePlaying);
        EXPECT_TRUE(game->hasInputBlocker());
        ASSERT_EQ(game->animatedMoves.size(), 1u);
        EXPECT_TRUE(game->animatedMoves[0]->endsGame);
        if (refused) {
            // Turning the ace into a heart makes the foundation refuse the 2 of clubs, so the
            // flight goes back instead of ending the game.
            foundation->getTopCard()->setSuit(Suit::Hearts);
        }
        // The local dragged drop takes 0.025 s each way, well within 0.2 s.
        frames(0.2);
        EXPECT_TRUE(game->animatedMoves.empty()) << refused;
        EXPECT_FALSE(game->finalMovePlaying) << refused;
        if (refused) {
            EXPECT_EQ(game->getState(), GameState::Playing);
            EXPECT_EQ(t->getNumCards(), 1);
            EXPECT_FALSE(game->hasInputBlocker());
        } else {
            EXPECT_EQ(game->getState(), GameState::Over);
            EXPECT_EQ(game->getWinner(), player(0));
            EXPECT_EQ(foundation->getNumCards(), 2);
        }
    }
}

TEST_F(AnimatedMoves, FinishingEveryFlightAtOnceScoresLikeALanding) {
    // The same computer move, once flown to its end and once finished at once.
    int32_t flownPoints = 0;
    for (bool atOnce : {false, true}) {
        makeGame(GameType::Klondike, 2, false);
        // Seat 1 takes the 2 of hearts off the common pile onto its 3 of clubs: the 0.5 s "off
        // common" flight, which 0.6 s lands.
        CLIStack* from = common(0);
        CLIStack* to = tableau(1, 0);
        clearPile(*to);
        deal(*from, 1, Suit::Hearts, true);
        deal(*from, 2, Suit::Hearts, true);
        deal(*to, 3, Suit::Clubs, true);
        AnimatedMoveSpec spec;
        spec.player = static_cast<CLIPlayer*>(player(1));
        spec.source = from;
        spec.dest = to;
        spec.hand = splitHand(*from, 1);
        game->animateMove(spec);
        ASSERT_EQ(game->animatedMoves.size(), 1u);
        const int32_t before = player(1)->getPoints();
        if (atOnce) {
            game->finishAnimatedMoves(false, false, false);
            EXPECT_TRUE(game->animatedMoves.empty());
        } else {
            frames(0.6);
        }
        EXPECT_EQ(to->getNumCards(), 2) << atOnce;
        EXPECT_EQ(from->getNumCards(), 1) << atOnce;
        EXPECT_EQ(player(1)->getLastDestStack(), to) << atOnce;
        EXPECT_FALSE(from->locked || to->locked) << atOnce;
        const int32_t points = player(1)->getPoints() - before;
        if (atOnce) {
            // Finishing at once must score exactly what the flown landing scored in the first
            // pass, which must be nonzero.
            EXPECT_EQ(points, flownPoints);
        } else {
            flownPoints = points;
            EXPECT_NE(points, 0);
        }
    }
}

TEST_F(AnimatedMoves, FinishingAtOnceLandsTheRestOfACascadeInOrder) {
    makeGame(GameType::Klondike, 2, false);
    CLIStack* stock = pile(player(1)->getStock());
    CLIStack* waste = pile(player(1)->getWaste());
    const int32_t stockBefore = stock->getNumCards();
    const CMNCard* a = stock->getCardAt(stockBefore - 1);
    const CMNCard* c = stock->getCardAt(stockBefore - 3);
    AnimatedMoveSpec spec;
    spec.player = static_cast<CLIPlayer*>(player(1));
    spec.source = stock;
    spec.dest = waste;
    spec.hand = splitHand(*stock, 1);
    spec.turnOver = true;
    spec.cascadeLeft = 2;
    spec.cardCount = 3;
    game->animateMove(spec);
    frame();  // one follower in flight, one card still waiting
    ASSERT_EQ(game->animatedMoves.size(), 2u);
    // The first card and one follower are in flight and one card still waits in the stock;
    // finishing lands all three in order and unlocks both piles.
    game->finishAnimatedMoves(false, false, false);
    EXPECT_TRUE(game->animatedMoves.empty());
    ASSERT_EQ(waste->getNumCards(), 3);
    EXPECT_EQ(waste->getCardAt(0), a);
    EXPECT_EQ(waste->getCardAt(2), c);
    EXPECT_TRUE(waste->getTopCard()->isFaceUp());
    EXPECT_EQ(stock->getNumCards(), stockBefore - 3);
    EXPECT_FALSE(stock->locked || waste->locked);
    EXPECT_FALSE(player(1)->isBusy());
}

TEST_F(AnimatedMoves, RollingBackPutsEveryHandInFlightBackOnItsSource) {
    makeGame(GameType::Klondike, 2, false);
    AnimatedMove* move = flyTableauMove();
    ASSERT_NE(move, nullptr);
    CLIStack* from = move->source;
    CLIStack* to = move->dest;
    // 0.1 s into the 0.5 s flight, rolling back puts the 7 back on its tableau and leaves the 8
    // alone on the dest.
    frames(0.1);
    game->rollBackAnimatedMoves(false, false);
    EXPECT_TRUE(game->animatedMoves.empty());
    EXPECT_EQ(from->getNumCards(), 1);
    EXPECT_EQ(to->getNumCards(), 1);
    EXPECT_FALSE(from->locked || to->locked);
    EXPECT_FALSE(player(1)->isBusy());
}

TEST_F(AnimatedMoves, TheShotClockWarnsOnceAtFiveSecondsThenEndsTheGame) {
    SoundRecorder sounds;
    makeGame(GameType::Klondike, 2, false);
    // The deadline is 7.5 s away: after 4 s, 3.5 s remain, inside five seconds, so the tick plays
    // once; after 8 s the deadline has passed and the game is over without a second tick.
    game->shotClockDeadline = gAppTime.load() + 7.5;
    frames(4.0);
    EXPECT_EQ(countPlays(sounds, "ClockTickLoop"), 1);
    EXPECT_EQ(game->getState(), GameState::Playing);
    frames(4.0);
    EXPECT_EQ(countPlays(sounds, "ClockTickLoop"), 1);
    EXPECT_EQ(game->getState(), GameState::Over);
}

TEST_F(AnimatedMoves, TheSharedSpeedFrogDeckFeedsIdleCommonStacksInALocalGameOnly) {
    for (bool local : {true, false}) {
        makeGame(GameType::SpeedFrog, 2, false);
        if (!local) {
            // With no session the game no longer counts as local, and the deck must feed nothing.
            game->session = nullptr;
        }
        CMNCardStack* deck = game->getSpeedFrogDeck();
        ASSERT_NE(deck, nullptr);
        const int32_t deckBefore = deck->getNumCards();
        ASSERT_GT(deckBefore, game->getNumSpeedFrogCommonStacks());
        std::vector<int32_t> before;
        for (int32_t i = 0; i < game->getNumSpeedFrogCommonStacks(); ++i) {
            before.push_back(game->getSpeedFrogCommonStack(i)->getNumCards());
        }
        // At 9.5 s the deck is still whole; by 11 s each common stack has one more card, face up,
        // in the local game only.
        frames(9.5);
        EXPECT_EQ(deck->getNumCards(), deckBefore);
        frames(1.5);
        for (int32_t i = 0; i < game->getNumSpeedFrogCommonStacks(); ++i) {
            CMNCardStack* stack = game->getSpeedFrogCommonStack(i);
            EXPECT_EQ(stack->getNumCards(), before[static_cast<size_t>(i)] + (local ? 1 : 0))
                << local;
            if (local) {
                EXPECT_TRUE(stack->getTopCard()->isFaceUp());
            }
        }
    }
}

TEST_F(AnimatedMoves, ATwoPlayerEndSequenceVisitsSeatOneAndReachesTheResults) {
    makeGame(GameType::Klondike, 2, false);
    game->setState(GameState::Over);
    game->gameEndTime = gAppTime.load();
    // From the game's end: stage 0 at 0.45 s, stage 1 with camera slot 3 at 0.55 s, stage 4 with
    // slot 7 at 1.05 s, stage 5 at 1.55 s and the continue prompt by 2.05 s.
    frames(0.45);
    EXPECT_EQ(game->endStage, 0);
    frames(0.1);
    EXPECT_EQ(game->endStage, 1);
    EXPECT_EQ(camera.currentSlot, 3);
    frames(0.5);
    EXPECT_EQ(game->endStage, 4);
    EXPECT_EQ(camera.currentSlot, 7);
    game->continueAfterGameOver();  // ignored during the camera steps
    EXPECT_EQ(game->endStage, 4);
    frames(0.5);
    EXPECT_EQ(game->endStage, 5);
    EXPECT_FALSE(game->continuePromptShown);
    frames(0.5);
    EXPECT_TRUE(game->continuePromptShown);
}

TEST_F(AnimatedMoves, TheLoadedReportIsSentOnceTheTableIsBuilt) {
    makeGame(GameType::Klondike, 2, false);
    game->reportLoaded = true;
    // The report waits while the table isn't loaded and is sent, clearing the flag, on the first
    // frame after it is.
    game->setLoaded(false);
    frame();
    EXPECT_TRUE(game->reportLoaded);
    game->setLoaded(true);
    frame();
    EXPECT_FALSE(game->reportLoaded);
}

namespace {

// A lesson that accepts or refuses every move and keeps the rules' verdicts.
class VerdictLesson : public ClientTutorial {
public:
    // Counts every check and gives the same verdict for every move, whatever the piles.
    bool checkMove(CMNPlayer*, CMNCardStack*, CMNCardStack*, CMNCardStack*) override {
        ++checks;
        return accept;
    }
    // Keeps the rules' verdicts in order, one for each move the lesson let through.
    void onMoveJudged(bool accepted) override { verdicts.push_back(accepted); }

    bool accept = true;
    int checks = 0;
    std::vector<bool> verdicts;
};

}  // namespace

TEST_F(AnimatedMoves, TheLessonHearsTheRulesVerdictOnTheMovesItAccepted) {
    struct Case {
        const char* name;
        bool lessonAccepts;
        bool stillPlaying;  // false: the game left play while the cards flew
        std::vector<bool> verdicts;
        int32_t cardsOnDest;
    };
    const Case cases[] = {
        {"lesson and rules accept", true, true, {true}, 2},
        {"the rules refuse", true, false, {false}, 1},
        {"the lesson refuses", false, true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeGame(GameType::Klondike, 2, false);
        VerdictLesson lesson;
        lesson.accept = c.lessonAccepts;
        // The lesson lives only for this pass, so it is unset again at the end of the pass before
        // it is destroyed.
        game->setTutorial(&lesson);
        game->tutorialMode = true;
        AnimatedMove* move = flyTableauMove();
        ASSERT_NE(move, nullptr);
        CLIStack* to = move->dest;
        if (!c.stillPlaying) {
            // Leaving play mid-flight makes the rules refuse the landing: the verdict is false and
            // the dest keeps its one card.
            game->setState(GameState::Countdown);
        }
        frames(2.0);
        // The lesson is asked once per move; when it refuses, no verdict is reported and the card
        // stays.
        EXPECT_EQ(lesson.checks, 1);
        EXPECT_EQ(lesson.verdicts, c.verdicts);
        EXPECT_EQ(to->getNumCards(), c.cardsOnDest);
        game->setTutorial(nullptr);
    }
}

namespace {

// A computer player's run of cards, planned and played as its think step
// plays one (CMNPlayer::buildMovesList): the run leaves seat 1's tableau 0
// for its tableau 1 and flies there as one hand.
class ComputerRun : public AnimatedMoves {
protected:
    // Tableau 0: a face-down king under a run of `length` cards from the 6 of
    // hearts down; tableau 1: 9 of clubs, 8 of diamonds, 7 of clubs.
    void startRun(int32_t length) {
        // Runs of 2 and 3 are 6 of hearts, 5 of spades and 4 of hearts over the face-down king;
        // the 6 of hearts fits on the 7 of clubs.
        makeGame(GameType::Klondike, 2, false);
        from = tableau(1, 0);
        to = tableau(1, 1);
        clearPile(*from);
        clearPile(*to);
        deal(*from, eRankKing, Suit::Clubs, false);
        for (int32_t i = 0; i < length; ++i) {
            deal(*from, 6 - i, i % 2 == 0 ? Suit::Hearts : Suit::Spades, true);
        }
        deal(*to, 9, Suit::Clubs, true);
        deal(*to, 8, Suit::Diamonds, true);
        deal(*to, 7, Suit::Clubs, true);
        place(*from, 0, 0);
        place(*to, 200, 0);
        // Card lists before the flight, for comparing after each way of undoing it.
        fromBefore = from->getCards();
        toBefore = to->getCards();
        // One queued move of `length` cards from tableau 0 to tableau 1; buildMovesList plays it,
        // and startRun asserts that the whole run flies as one hand.
        planner.moves.push_back({QueuedPlanner::pile(PileKind::Tableau, 0),
                                 QueuedPlanner::pile(PileKind::Tableau, 1),
                                 static_cast<uint8_t>(length)});
        bool stockClick = false;
        ASSERT_TRUE(player(1)->buildMovesList(stockClick));
        ASSERT_EQ(game->animatedMoves.size(), 1u);
        ASSERT_EQ(game->animatedMoves[0]->hand->getNumCards(), length);
    }

    // Cards are compared by id, so live piles and the snapshot's card records compare alike.
    static std::vector<int32_t> idsOf(const std::vector<CMNCard*>& cards) {
        std::vector<int32_t> ids;
        for (const CMNCard* card : cards) {
            ids.push_back(card->getID());
        }
        return ids;
    }
    static std::vector<int32_t> idsOf(const CMNStackRecord& record) {
        std::vector<int32_t> ids;
        for (const CMNCardRecord& card : record.cards) {
            ids.push_back(card.cardId);
        }
        return ids;
    }

    QueuedPlanner planner;
    CLIStack* from = nullptr;
    CLIStack* to = nullptr;
    std::vector<CMNCard*> fromBefore;
    std::vector<CMNCard*> toBefore;
};

}  // namespace

// Each way of undoing a run in flight puts back exactly its own cards: the
// snapshot an own move takes meanwhile (what Undo returns to), the roll-back
// when the game ends mid-flight, and the flight back of a refused landing.
TEST_F(ComputerRun, AnUndoneRunInFlightPutsBackItsOwnCardsOnly) {
    enum class Undone { Snapshot, EndOfGame, RefusedLanding };
    for (const Undone undone : {Undone::Snapshot, Undone::EndOfGame, Undone::RefusedLanding}) {
        for (const int32_t length : {2, 3}) {
            SCOPED_TRACE(testing::Message()
                         << "case " << static_cast<int>(undone) << ", run of " << length);
            startRun(length);
            // Failed assertions in startRun only return from startRun, so the test stops here
            // itself.
            if (HasFatalFailure()) {
                return;
            }
            // 0.2 s in, the run is still flying.
            frames(0.2);
            ASSERT_EQ(game->animatedMoves.size(), 1u);
            std::vector<int32_t> toExpected = idsOf(toBefore);
            switch (undone) {
                case Undone::Snapshot: {
                    // A snapshot taken mid-flight records the run back on its source and the
                    // destination as it was; the flight goes on, so the checks after the switch
                    // are skipped.
                    game->saveUndoSnapshot();
                    ASSERT_TRUE(game->undoRing);
                    CMNGameStateRecord& snapshot = (*game->undoRing)[0];
                    ASSERT_NE(snapshot.findStack(from->getID()), nullptr);
                    ASSERT_NE(snapshot.findStack(to->getID()), nullptr);
                    EXPECT_EQ(idsOf(*snapshot.findStack(from->getID())), idsOf(fromBefore));
                    EXPECT_EQ(idsOf(*snapshot.findStack(to->getID())), toExpected);
                    continue;
                }
                case Undone::EndOfGame:
                    // Ending the game mid-flight rolls the run back.
                    game->endGame(EndReason::ShotClock);
                    break;
                case Undone::RefusedLanding:
                    // Meanwhile the destination changed and refuses the run.
                    toExpected.push_back(deal(*to, 5, Suit::Clubs, true)->getID());
                    // One second covers the refused landing and the flight back.
                    frames(1.0);
                    break;
            }
            EXPECT_TRUE(game->animatedMoves.empty());
            EXPECT_EQ(idsOf(from->getCards()), idsOf(fromBefore));
            EXPECT_EQ(idsOf(to->getCards()), toExpected);
            // The face-down king under the run stays face down after every way of undoing.
            EXPECT_FALSE(from->getCards().front()->isFaceUp());
            EXPECT_FALSE(from->locked || to->locked);
            EXPECT_FALSE(player(1)->isBusy());
        }
    }
}
