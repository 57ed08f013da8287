/*
 * Tests the object pools and intern tables that AISolver<AIMockSnapShot> builds in initSolver:
 * which pools a game type fills and how large, how takes and releases reuse objects from the front
 * of a pool, what each kind of object has reset and when, how interning an equal stack hands back
 * the earlier one, and how resetSolver tears everything down. Each test first applies game
 * settings to its own manager, then builds and initialises a solver against it through start.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ai/AISolver.h"
#include "tests/ai/AIMockSnapShot.h"
#include "tests/support/PlannerTestKit.h"

namespace {
using Solver = AISolver<AIMockSnapShot>;

// The solver stays null until start runs, so every test calls start before touching it.
class AISolverPoolsTest : public ::testing::Test {
protected:
    void start(GameType gameType) {
        // An ASSERT inside this void helper only leaves start; the calling test keeps going with
        // whatever solver was built before.
        ASSERT_TRUE(manager.applyGameSettings(plannerSettings(gameType, 2, {.tableaus = 4})));
        solver = std::make_unique<Solver>(manager);
        solver->initSolver();
    }
    AISolverManager manager;
    std::unique_ptr<Solver> solver;
};
}  // namespace

TEST_F(AISolverPoolsTest, InitFillsThePoolsOfTheGameType) {
    start(GameType::Klondike);
    // Klondike fills 200 stacks each for stock, waste, tableau and common kinds and leaves free
    // cells unfilled.
    for (uint8_t kind : {eStackTypeStock, eStackTypeWaste, eStackTypeTableau, eStackTypeCommon}) {
        EXPECT_EQ(solver->getStackPool(kind).getCreatedCount(), 200u) << int(kind);
    }
    EXPECT_EQ(solver->getStackPool(eStackTypeFreeCell).getCreatedCount(), 0u);
    // Four base snapshots took a stock, a waste, 8 foundations and 4 tableaus each.
    EXPECT_EQ(solver->getStackPool(eStackTypeCommon).getSpareCount(), 200u - 32u);
    // Four base snapshots times four tableaus leaves 184 of the 200 tableau stacks spare.
    EXPECT_EQ(solver->getStackPool(eStackTypeTableau).getSpareCount(), 200u - 16u);
    // Key pools of sizes 4 and 8 are filled for Klondike; size 7 is filled only for Golf and Speed
    // Frog, as the next test shows.
    EXPECT_EQ(solver->getKeyPool(4).getCreatedCount(), 200u);
    EXPECT_EQ(solver->getKeyPool(8).getCreatedCount(), 200u);
    EXPECT_EQ(solver->getKeyPool(7).getCreatedCount(), 0u);
    EXPECT_EQ(solver->getNodePool().getCreatedCount(), 200u);
    EXPECT_EQ(solver->getSnapShotPool().getCreatedCount(), 100u);
    EXPECT_EQ(solver->getPairPool().getSpareCount(), 200u - 4u);
    EXPECT_EQ(solver->getStreakPool().getCreatedCount(), 1u);
    // The node table gets 401 buckets, while the streak table gets only 2 outside Golf and Speed
    // Frog.
    EXPECT_EQ(solver->getNodeTable().getBucketCount(), 401u);
    EXPECT_EQ(solver->getStreakTable().getBucketCount(), 2u);

    solver->initSolver();  // a second time changes nothing
    EXPECT_EQ(solver->getNodePool().getCreatedCount(), 200u);
}

TEST_F(AISolverPoolsTest, GolfAndSpeedFrogKeepMoreStreakBytes) {
    for (GameType type : {GameType::Golf, GameType::SpeedFrog}) {
        // Calling start again re-applies settings on the same manager and replaces the solver;
        // after the loop the solver is the Speed Frog one, so the checks below apply to it.
        start(type);
        EXPECT_EQ(solver->getStreakPool().getCreatedCount(), 100u);
        EXPECT_EQ(solver->getStreakTable().getBucketCount(), 401u);
    }
    EXPECT_EQ(solver->getStackPool(eStackTypeSpeedFrogCommon).getCreatedCount(), 200u);
    EXPECT_EQ(solver->getKeyPool(7).getCreatedCount(), 200u);
}

TEST_F(AISolverPoolsTest, TakesComeFromTheFrontAndBatchesWhenEmpty) {
    start(GameType::Klondike);
    // A kind the game type did not fill creates a whole batch at once.
    AICardStack* cell = solver->getCardStack(eStackTypeFreeCell);
    // Taking from an unfilled kind creates the full batch of 200 at once, and a free cell holds
    // one card.
    EXPECT_EQ(solver->getStackPool(eStackTypeFreeCell).getCreatedCount(), 200u);
    EXPECT_EQ(cell->getCapacity(), 1);
    solver->releaseCardStack(cell);
    // A released object goes to the front of its pool, so the very next take returns it.
    EXPECT_EQ(solver->getCardStack(eStackTypeFreeCell), cell);

    // Streak bytes come one at a time outside Golf and Speed Frog.
    uint8_t* first = solver->getStreakByte();
    uint8_t* second = solver->getStreakByte();
    EXPECT_NE(first, second);
    // Streak bytes are created one per take, so two takes make two.
    EXPECT_EQ(solver->getStreakPool().getCreatedCount(), 2u);
    *second = 9;
    solver->releaseStreakByte(second);
    EXPECT_EQ(solver->getStreakByte(), second);
    // The byte held 9 when released and comes back as 0.
    EXPECT_EQ(*second, 0);
    solver->releaseStreakByte(first);
    solver->releaseStreakByte(second);
}

TEST_F(AISolverPoolsTest, TakenObjectsAreResetAsTheirKindNeeds) {
    start(GameType::Klondike);
    AICardStack* stack = solver->getCardStack(eStackTypeTableau);
    AICardStack::pushCard(up(9, kClubs), *stack);
    solver->releaseCardStack(stack);
    // Releasing a stack zeroes its count but leaves its card bytes in place.
    EXPECT_EQ(stack->getCount(), 0);
    AICardStack* again = solver->getCardStack(eStackTypeTableau);
    EXPECT_EQ(again, stack);
    EXPECT_EQ(again->cardAt(0), up(9, kClubs));  // bytes stay stale until copied over
    solver->releaseCardStack(again);

    AIStackOrder* key = solver->getStackOrder(4);
    *key->at(0) = 3;
    solver->releaseStackOrder(key);
    // A stack order is not touched on release; its reset happens when it is taken again.
    EXPECT_EQ(*key->at(0), 3);  // released unchanged
    EXPECT_EQ(solver->getStackOrder(4), key);
    EXPECT_EQ(*key->at(0), 0);  // reset on the way out
    solver->releaseStackOrder(key);

    AISearchNode* node = solver->getSearchNode();
    node->pathCost = 7;
    node->closed = true;
    solver->releaseSearchNode(node);
    EXPECT_EQ(solver->getSearchNode(), node);
    // The released node comes back with pathCost and closed reset.
    EXPECT_EQ(node->pathCost, 0);
    EXPECT_FALSE(node->closed);
    solver->releaseSearchNode(node);

    AIStackOrderPair* pair = solver->getStackOrderPair();
    pair->keys[1] = key;
    solver->releaseStackOrderPair(pair);
    // The pair's key pointer is cleared by the time it is taken again.
    EXPECT_EQ(solver->getStackOrderPair()->keys[1], nullptr);
    solver->releaseStackOrderPair(pair);

    // A snapshot comes back as it was released.
    AIMockSnapShot* snap = solver->getSnapShot();
    snap->stock = stack;
    solver->releaseSnapShot(snap);
    EXPECT_EQ(solver->getSnapShot()->stock, stack);
    solver->releaseSnapShot(snap);
}

// Interning an equal stack swaps the caller's pointer for the one already in the table and returns
// the duplicate to the front of its pool with count zero.
TEST_F(AISolverPoolsTest, EqualStackGoesBackThroughTheTableWithCountZero) {
    start(GameType::Klondike);
    AICardStack* a = solver->getCardStack(eStackTypeTableau);
    AICardStack::pushCard(up(4, kHearts), *a);
    solver->internStack(a);
    AICardStack* b = solver->getCardStack(eStackTypeTableau);
    AICardStack::pushCard(up(4, kHearts), *b);
    AICardStack* fresh = b;
    solver->internStack(b);
    EXPECT_EQ(b, a);
    EXPECT_EQ(fresh->getCount(), 0);
    EXPECT_EQ(solver->getStackPool(eStackTypeTableau).peekFront(), fresh);
}

TEST_F(AISolverPoolsTest, ResetFreesEverythingAndCanStartAgain) {
    AISolver<AIMockSnapShot> idle(manager);
    // Resetting a solver that was never initialised does nothing and leaves it uninitialised.
    idle.resetSolver();  // not initialised: nothing to do
    EXPECT_FALSE(idle.isInitialised());

    start(GameType::Klondike);
    solver->resetSolver();
    EXPECT_FALSE(solver->isInitialised());
    // After reset no pool holds any object and the stack table has no buckets; initSolver then
    // rebuilds them at their full sizes.
    EXPECT_EQ(solver->getNodePool().getCreatedCount(), 0u);
    EXPECT_EQ(solver->getStackPool(eStackTypeTableau).getCreatedCount(), 0u);
    EXPECT_FALSE(solver->getStackTable().hasBuckets());
    solver->initSolver();
    EXPECT_EQ(solver->getNodePool().getCreatedCount(), 200u);
    EXPECT_EQ(solver->getStackTable().getBucketCount(), 401u);
}
