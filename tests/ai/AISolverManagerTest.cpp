/*
 * Checks AISolverManager on its own. One group covers the per-seat move queues, which hand out a
 * pushed plan from its back and report nothingQueued or noPlan when there is no plan. Another
 * covers the work counter and event, the move request flag and the log of moves made, which is
 * taken out in one step. A third covers node budgets per game type and the settings it refuses.
 * The canMakeMove fixture then feeds hand-built piles to the move test and checks whether it
 * accepts, the count, the cost and anyCount.
 */
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "ai/AICardStack.h"
#include "ai/AISolverManager.h"
#include "rules/CMNCardStack.h"
#include "tests/support/PlannerTestKit.h"
#include "tests/support/RulesPrinters.h"

namespace {

// A deque keeps earlier stacks at their addresses when later ones are added, so the pointers
// handed out stay valid for the whole test.
AICardStack* pile(std::deque<AICardStack>& store, uint8_t kind,
                  std::initializer_list<uint8_t> cards) {
    store.emplace_back(kind);
    AICardStack& stack = store.back();
    for (uint8_t card : cards) {
        AICardStack::pushCard(card, stack);
    }
    return &stack;
}
}  // namespace

TEST(AISolverManagerQueues, EmptyQueueGivesNothingQueued) {
    AISolverManager manager;
    AIMove move;
    manager.getNextMove(move, 2);
    EXPECT_EQ(move, AIMove::nothingQueued());
}

TEST(AISolverManagerQueues, NoMoveIsHandedOutOnceUnlessInterrupted) {
    AISolverManager manager;
    AIMove move;
    // A no-move pushed as interrupted gives nothing, while an uninterrupted one gives noPlan once
    // and then the queue is empty again.
    manager.pushNoMove(1, true);
    manager.getNextMove(move, 1);
    EXPECT_EQ(move, AIMove::nothingQueued());
    manager.pushNoMove(1, false);
    manager.getNextMove(move, 1);
    EXPECT_EQ(move, AIMove::noPlan());
    manager.getNextMove(move, 1);
    EXPECT_EQ(move, AIMove::nothingQueued());
}

TEST(AISolverManagerQueues, PushedPlanComesOutFromItsBack) {
    AISolverManager manager;
    const AIMove m1{0x02, 0x03, 1}, m2{0x12, 0x22, 2}, m3{0x01, 0x04, 3};
    // The plan is consumed from its back, so {m3, m2, m1} comes out as m1, m2, m3, and pushMoves
    // leaves the caller's deque empty.
    std::deque<AIMove> plan{m3, m2, m1};
    manager.pushMoves(plan, 3);
    EXPECT_TRUE(plan.empty());
    AIMove move;
    for (const AIMove& expected : {m1, m2, m3}) {
        manager.getNextMove(move, 3);
        EXPECT_EQ(move, expected);
    }
    manager.getNextMove(move, 3);
    EXPECT_EQ(move, AIMove::nothingQueued());

    std::deque<AIMove> again{m1, m2};
    manager.pushMoves(again, 0);
    // clearMoves drops a seat's whole queue, so nothing is handed out after it.
    manager.clearMoves(0);
    manager.getNextMove(move, 0);
    EXPECT_EQ(move, AIMove::nothingQueued());
}

TEST(AISolverManagerQueues, PlayerIndexBeyondTheQueuesIsRefused) {
    AISolverManager manager;
    std::deque<AIMove> plan{AIMove{0x02, 0x03, 1}};
    // Seat 4 and above are beyond the queues: the pushes, the clear and the read are all ignored,
    // and the read still overwrites move with nothingQueued.
    manager.pushMoves(plan, 4);
    manager.pushNoMove(7, false);
    manager.clearMoves(200);
    AIMove move{1, 2, 3};
    manager.getNextMove(move, 4);
    EXPECT_EQ(move, AIMove::nothingQueued());
    for (uint8_t p = 0; p < AISolverManager::kMaxPlayers; ++p) {
        EXPECT_EQ(manager.getQueuedMoveCount(p), 0u);
    }
}

TEST(AISolverManagerWork, SignalSetsTheEventOnlyForTheFirstPendingWork) {
    AISolverManager manager;
    // The event is set only when pending work goes from zero to one; after a reset, a second
    // signal raises the count to 2 but leaves the event clear.
    manager.signalWork();
    EXPECT_TRUE(manager.getWorkEvent().isSet());
    manager.getWorkEvent().reset();
    manager.signalWork();
    EXPECT_FALSE(manager.getWorkEvent().isSet());
    EXPECT_EQ(manager.getPendingWork(), 2);
}

TEST(AISolverManagerWork, SignalWhileStoppingCountsButDoesNotWake) {
    AISolverManager manager;
    // While the stop flag is set, signalled work is counted but the event stays clear.
    manager.setStopFlag(true);
    manager.signalWork();
    EXPECT_FALSE(manager.getWorkEvent().isSet());
    EXPECT_EQ(manager.getPendingWork(), 1);
}

TEST(AISolverManagerWork, RequestSetsTheFlagAndSignals) {
    AISolverManager manager;
    EXPECT_FALSE(manager.isMoveRequested());
    // Each request sets the flag to its argument and signals work, so two requests leave the count
    // at 2 even though the second one clears the flag.
    manager.requestMoves(true);
    EXPECT_TRUE(manager.isMoveRequested());
    EXPECT_TRUE(manager.getWorkEvent().isSet());
    manager.requestMoves(false);
    EXPECT_FALSE(manager.isMoveRequested());
    EXPECT_EQ(manager.getPendingWork(), 2);
}

TEST(AISolverManagerWork, MovesMadeLeaveInOneStepOldestFirst) {
    AISolverManager manager;
    manager.appendMoveMade(AIMoveRecord{0x02, 0x03, 1, 1});
    manager.appendMoveMade(AIMoveRecord{254, 0x03, 0x13, 255});
    std::deque<AIMoveRecord> taken;
    // Taking hands over the whole log, oldest first, including a one-pile record, and leaves the
    // log empty for the next take.
    manager.takeMovesMade(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].player, 1);
    EXPECT_TRUE(taken[1].isOnePile());
    std::deque<AIMoveRecord> none;
    manager.takeMovesMade(none);
    EXPECT_TRUE(none.empty());
}

TEST(AISolverManagerBudgets, PerGameTypeDividedByOpponents) {
    struct Case {
        GameType gameType;
        int32_t players;
        uint32_t perPass;
    };
    // Each type's base budget is divided by the number of opponents, with at least one: Klondike
    // 100 / 3 = 33 for four players and 100 for one, Golf 30 / 3 = 10 for four players, Thirteen
    // 100 / 2 = 50 and Speed Frog 30 / 2 = 15.
    const Case cases[] = {
        {GameType::Klondike, 4, 33}, {GameType::Klondike, 1, 100}, {GameType::Freecell, 2, 100},
        {GameType::Thirteen, 3, 50}, {GameType::Golf, 2, 30},      {GameType::Golf, 4, 10},
        {GameType::Golf, 1, 30},     {GameType::SpeedFrog, 3, 15},
    };
    for (const Case& c : cases) {
        AISolverManager manager;
        ASSERT_TRUE(manager.applyGameSettings(plannerSettings(c.gameType, c.players)));
        EXPECT_EQ(manager.getBudgetPerPass(), c.perPass) << c.gameType << "/" << c.players;
        // Seat 1, a computer, gets one pass's budget, while seat 0's hint search gets twice that.
        EXPECT_EQ(manager.getNodeBudget(1), c.perPass);
        EXPECT_EQ(manager.getNodeBudget(0), 2 * c.perPass);
        EXPECT_EQ(manager.getPassesPerSearch(), 10u);
        EXPECT_EQ(manager.getMovesKept(), 10u);
    }
}

TEST(AISolverManagerBudgets, TypeWithoutSolverKeepsBudgets) {
    AISolverManager manager;
    ASSERT_TRUE(manager.applyGameSettings(plannerSettings(GameType::Klondike, 4)));
    // Spider is accepted and becomes the stored game type, but without a solver it leaves the
    // budgets at Klondike's four-player 33.
    ASSERT_TRUE(manager.applyGameSettings(plannerSettings(GameType::Spider, 1)));
    EXPECT_EQ(manager.getSettings().gameType, GameType::Spider);
    EXPECT_EQ(manager.getBudgetPerPass(), 33u);
    EXPECT_FALSE(AISolverManager::isPlannedGameType(GameType::Spider));
    EXPECT_TRUE(AISolverManager::isPlannedGameType(GameType::SpeedFrog));
}

TEST(AISolverManagerBudgets, SettingsThePlannerCannotNameAreRefused) {
    AISolverManager manager;
    CMNGameSettings tooMany = plannerSettings(GameType::Klondike, 5);
    // Five players or 17 tableaus are more than the planner can address, so applyGameSettings
    // returns false; numPlayers still 0 shows a refused call stores nothing.
    EXPECT_FALSE(manager.applyGameSettings(tooMany));
    CMNGameSettings hugeTableaus = plannerSettings(GameType::Freecell, 2);
    hugeTableaus.numTableaus = 17;
    EXPECT_FALSE(manager.applyGameSettings(hugeTableaus));
    EXPECT_EQ(manager.getSettings().numPlayers, 0);  // nothing changed
}

class CanMakeMoveTest : public ::testing::Test {
protected:
    void play(GameType gameType) { manager.applyGameSettings(plannerSettings(gameType, 2)); }
    AICardStack* make(uint8_t kind, std::initializer_list<uint8_t> cards) {
        return pile(store, kind, cards);
    }
    struct Result {
        bool accepted;
        uint8_t count;
        int32_t cost;
        uint8_t anyCount;
    };
    // A limit of -1 is the default; the Freecell test passes the number of cards that can be moved
    // out of the way instead.
    Result test(AICardStack* source, AICardStack* destination, int32_t limit = -1) {
        Result r{};
        r.accepted = manager.canMakeMove(*source, *destination, r.count, r.cost, r.anyCount, limit);
        return r;
    }

    AISolverManager manager;
    std::deque<AICardStack> store;
};

TEST_F(CanMakeMoveTest, Klondike) {
    play(GameType::Klondike);
    AICardStack* eightOfSpades = make(eStackTypeTableau, {down(2, kClubs), up(8, kSpades)});
    // A waste card onto a tableau costs 1, and a card taken back from a common foundation onto a
    // tableau costs 2.
    Result r = test(make(eStackTypeWaste, {up(7, kHearts)}), eightOfSpades);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.cost, 1);

    r = test(make(eStackTypeCommon, {up(3, kDiamonds)}), make(eStackTypeTableau, {up(4, kClubs)}));
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.cost, 2);

    AICardStack* empty = make(eStackTypeTableau, {});
    EXPECT_FALSE(test(make(eStackTypeWaste, {up(5, kHearts)}), empty).accepted);
    // An empty Klondike tableau takes only a king; the five of hearts is refused.
    EXPECT_TRUE(test(make(eStackTypeWaste, {up(13, kHearts)}), empty).accepted);

    // A run onto an empty tableau only from a king.
    r = test(make(eStackTypeTableau, {down(3, kClubs), up(13, kSpades), up(12, kHearts)}), empty);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.anyCount, 0);
    EXPECT_FALSE(test(make(eStackTypeTableau, {up(12, kSpades), up(11, kHearts)}), empty).accepted);
}

TEST_F(CanMakeMoveTest, TableauRunsCarryFromTheFittingCard) {
    play(GameType::Klondike);
    AICardStack* run = make(eStackTypeTableau, {down(1, kClubs), up(10, kSpades), up(9, kHearts),
                                                up(8, kClubs), up(7, kDiamonds)});
    struct Case {
        uint8_t top;
        bool accepted;
        uint8_t count;
    };
    // Only the run's face-up cards can move, and the count starts at the run card that fits the
    // destination: the jack of hearts takes all four from the ten of spades, the ten of clubs
    // takes the last three, and the queen fits nothing in the run.
    const Case cases[] = {
        {up(11, kHearts), true, 4},     // the whole run from the ten of spades
        {up(10, kClubs), true, 3},      // from the nine of hearts
        {up(10, kDiamonds), false, 0},  // the nine is red on a red ten
        {up(9, kHearts), true, 2},      // from the eight of clubs
        {up(8, kSpades), true, 1},     {up(5, kSpades), false, 0},  // no card of the run fits
        {up(12, kHearts), false, 0},  // the jack is not part of the run
    };
    for (const Case& c : cases) {
        Result r = test(run, make(eStackTypeTableau, {c.top}));
        EXPECT_EQ(r.accepted, c.accepted) << int(c.top);
        if (c.accepted) {
            EXPECT_EQ(r.count, c.count) << int(c.top);
        }
    }
}

TEST_F(CanMakeMoveTest, Refusals) {
    play(GameType::Klondike);
    AICardStack* tableau = make(eStackTypeTableau, {up(8, kSpades)});
    // Each case fails one requirement: an empty or face-down source, a face-down destination top,
    // a pile onto itself, the same colour, a stock source or a stock destination.
    EXPECT_FALSE(test(make(eStackTypeWaste, {}), tableau).accepted);
    EXPECT_FALSE(test(make(eStackTypeWaste, {down(7, kHearts)}), tableau).accepted);
    EXPECT_FALSE(
        test(make(eStackTypeWaste, {up(7, kHearts)}), make(eStackTypeTableau, {down(8, kSpades)}))
            .accepted);
    EXPECT_FALSE(test(tableau, tableau).accepted);
    EXPECT_FALSE(test(make(eStackTypeWaste, {up(7, kClubs)}), tableau).accepted);  // same colour
    EXPECT_FALSE(test(make(eStackTypeStock, {up(7, kHearts)}), tableau).accepted);
    EXPECT_FALSE(test(make(eStackTypeWaste, {up(7, kHearts)}), make(eStackTypeStock, {})).accepted);
    // Foundations: an ace on an empty one, then the same suit upwards; nothing on a king.
    AICardStack* foundation = make(eStackTypeCommon, {});
    EXPECT_FALSE(test(make(eStackTypeWaste, {up(2, kHearts)}), foundation).accepted);
    EXPECT_TRUE(test(make(eStackTypeWaste, {up(1, kHearts)}), foundation).accepted);
    AICardStack* four = make(eStackTypeCommon, {up(4, kHearts)});
    EXPECT_TRUE(test(make(eStackTypeWaste, {up(5, kHearts)}), four).accepted);
    EXPECT_FALSE(test(make(eStackTypeWaste, {up(5, kDiamonds)}), four).accepted);
    EXPECT_FALSE(test(make(eStackTypeWaste, {up(6, kHearts)}), four).accepted);
    // Free cells take one card when empty.
    EXPECT_TRUE(
        test(make(eStackTypeTableau, {up(6, kHearts)}), make(eStackTypeFreeCell, {})).accepted);
    EXPECT_FALSE(
        test(make(eStackTypeTableau, {up(6, kHearts)}), make(eStackTypeFreeCell, {up(2, kClubs)}))
            .accepted);
}

TEST_F(CanMakeMoveTest, FreecellCardLimit) {
    play(GameType::Freecell);
    auto runOf = [&](uint8_t n) {
        AICardStack* s = make(eStackTypeTableau, {down(1, kClubs)});
        for (uint8_t i = 0; i < n; ++i) {
            AICardStack::pushCard(up(static_cast<uint8_t>(10 - i), i % 2 ? kHearts : kSpades), *s);
        }
        return s;
    };
    AICardStack* jack = make(eStackTypeTableau, {up(11, kHearts)});
    // With a limit of 3 at most 3 + 1 = 4 cards move onto a card, so the run of 5 is refused and
    // the run of 4 moves whole.
    EXPECT_FALSE(test(runOf(5), jack, 3).accepted);  // 5 exceeds 3 + 1
    Result r = test(runOf(4), jack, 3);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.anyCount, 0);

    AICardStack* empty = make(eStackTypeTableau, {});
    // Onto an empty tableau the limit of 3 caps the run of 5 at 3 cards, and anyCount comes back
    // 1; a limit of 0 lets no run of 2 onto it.
    r = test(runOf(5), empty, 3);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.anyCount, 1);
    r = test(runOf(2), empty, 3);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.count, 2);
    EXPECT_FALSE(test(runOf(2), empty, 0).accepted);
    // Any single card goes onto an empty tableau outside Klondike.
    EXPECT_TRUE(test(make(eStackTypeFreeCell, {up(4, kClubs)}), empty).accepted);
}

TEST_F(CanMakeMoveTest, ThirteenMovesWholeTableausOntoEmptyOnes) {
    play(GameType::Thirteen);
    // Thirteen moves the whole tableau, face-down three included, onto an empty one: count 3,
    // anyCount 1.
    Result r = test(make(eStackTypeTableau, {down(3, kClubs), up(9, kHearts), up(2, kClubs)}),
                    make(eStackTypeTableau, {}));
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.anyCount, 1);
    EXPECT_TRUE(
        test(make(eStackTypeThirteen, {up(6, kClubs)}), make(eStackTypeTableau, {up(7, kHearts)}))
            .accepted);
}

TEST_F(CanMakeMoveTest, GolfAndSpeedFrogNeighbourRanks) {
    play(GameType::Golf);
    struct Case {
        uint8_t played;
        uint8_t shown;
        bool accepted;
    };
    // Golf and Speed Frog accept a rank one above or below in any suit, without a wrap between ace
    // and king; equal ranks are refused. Each case is tried on both kinds, and every one costs 1.
    const Case cases[] = {
        {up(13, kClubs), up(12, kHearts), true},  {up(2, kClubs), up(1, kHearts), true},
        {up(1, kClubs), up(13, kHearts), false},  {up(13, kClubs), up(1, kHearts), false},
        {up(5, kClubs), up(5, kHearts), false},   {up(4, kClubs), up(5, kClubs), true},
        {up(12, kSpades), up(13, kSpades), true},
    };
    for (const Case& c : cases) {
        for (uint8_t kind : {eStackTypeGolfWaste, eStackTypeSpeedFrogCommon}) {
            Result r = test(make(eStackTypeGolfTableau, {c.played}), make(kind, {c.shown}));
            EXPECT_EQ(r.accepted, c.accepted) << int(c.played) << " on " << int(c.shown);
            EXPECT_EQ(r.cost, 1);
        }
    }
}

TEST_F(CanMakeMoveTest, EmptyGolfWasteAndSpeedFrogCommonAcceptNothing) {
    play(GameType::SpeedFrog);
    for (uint8_t kind : {eStackTypeGolfWaste, eStackTypeSpeedFrogCommon}) {
        // The slot still shows the card it last held (a two), and a fresh
        // pile's zero byte would let an ace through; neither is on the table.
        AICardStack* used = make(kind, {up(2, kClubs)});
        // A count of 0 makes the pile empty while the old two is still in its storage.
        used->setCount(0);
        EXPECT_FALSE(test(make(eStackTypeSpeedFrogTableau, {up(3, kHearts)}), used).accepted);
        EXPECT_FALSE(
            test(make(eStackTypeSpeedFrogTableau, {up(1, kHearts)}), make(kind, {})).accepted);
    }
}
