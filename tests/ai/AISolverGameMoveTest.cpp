/*
 * Drives an AISolver over mock snapshots with game move records and checks each seat's base
 * snapshot and streak count afterwards. start applies planner settings for three players by
 * default and builds a fresh solver; pile finds a stack through the seat's order keys, so lookups
 * by game index still work after the solver resorts the piles. The last two tests instead build
 * the snapshots from a rules game and check the streaks taken from its players.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ai/AISolver.h"
#include "tests/ai/AIMockSnapShot.h"
#include "tests/support/PlannerTestKit.h"
#include "tests/support/RulesTestGame.h"

namespace {
using Solver = AISolver<AIMockSnapShot>;

class AISolverGameMoveTest : public ::testing::Test {
protected:
    // initSolver must follow the settings, because the solver is constructed against the manager
    // that holds them.
    void start(GameType gameType, int32_t players = 3) {
        ASSERT_TRUE(manager.applyGameSettings(plannerSettings(gameType, players,
                                                              {.commonStacksPerPlayer = 2,
                                                               .tableaus = 4,
                                                               .freeCells = 0,
                                                               .golfTableaus = 0,
                                                               .speedFrogTableaus = 4})));
        solver = std::make_unique<Solver>(manager);
        solver->initSolver();
    }
    AIMockSnapShot& base(uint8_t seat) { return solver->getBaseSnapShot(seat); }
    AIStackOrderPair* keys(uint8_t seat) { return solver->getBaseOrderKeys(seat); }
    // Passing the order keys maps a game pile index to wherever that pile now sits in the sorted
    // snapshot.
    AICardStack* pile(uint8_t seat, uint8_t kind, uint8_t index) {
        return base(seat).getStack(kind, index, keys(seat));
    }

    AISolverManager manager;
    std::unique_ptr<Solver> solver;
};
}  // namespace

TEST_F(AISolverGameMoveTest, MoveBetweenOwnPilesChangesOnlyTheMover) {
    start(GameType::Klondike);
    setCards(pile(1, eStackTypeTableau, 3), {down(2, kClubs), up(5, kHearts)});
    setCards(pile(1, eStackTypeTableau, 1), {up(6, kSpades)});
    // The move uncovers the face-down two, which the test expects to be turned face up; seat 0's
    // copy of the same tableau stays empty, because own piles exist per seat.
    solver->applyGameMove(AIMoveRecord{0x32, 0x12, 1, 1});
    EXPECT_EQ(pile(1, eStackTypeTableau, 1)->getCount(), 2);
    EXPECT_EQ(pile(1, eStackTypeTableau, 3)->topCard(), up(2, kClubs));  // uncovered
    // The snapshot is sorted again; game indices still find their piles.
    EXPECT_EQ(*keys(1)->keys[1]->at(0), 1);
    EXPECT_EQ(pile(0, eStackTypeTableau, 1)->getCount(), 0);
}

TEST_F(AISolverGameMoveTest, MoveOntoACommonPileReachesEverySeat) {
    start(GameType::Klondike);
    setCards(pile(2, eStackTypeWaste, 0), {up(1, kDiamonds)});
    // A move from seat 2's waste onto a common pile lands in every seat's snapshot, and each seat
    // is resorted.
    solver->applyGameMove(AIMoveRecord{0x04, 0x53, 1, 2});
    for (uint8_t seat = 0; seat < 3; ++seat) {
        EXPECT_EQ(pile(seat, eStackTypeCommon, 5)->topCard(), up(1, kDiamonds)) << int(seat);
        EXPECT_EQ(*keys(seat)->keys[0]->at(0), 5) << int(seat);
    }
    EXPECT_TRUE(pile(2, eStackTypeWaste, 0)->isEmpty());
}

TEST_F(AISolverGameMoveTest, CardPutOnOnePileGoesOntoItForEverySeat) {
    start(GameType::Klondike);
    // Two one-pile records for the same pile leave a count of 1 with the second card on top, so a
    // one-pile record replaces the shown card rather than stacking on it.
    solver->applyGameMove(AIMoveRecord{254, 0x23, up(1, kSpades), 255});
    solver->applyGameMove(AIMoveRecord{254, 0x23, up(2, kSpades), 255});
    for (uint8_t seat = 0; seat < 3; ++seat) {
        AICardStack* common = pile(seat, eStackTypeCommon, 2);
        EXPECT_EQ(common->getCount(), 1);
        EXPECT_EQ(common->topCard(), up(2, kSpades));
    }
    EXPECT_EQ(pile(3, eStackTypeCommon, 2)->getCount(), 0);  // beyond the player count
}

TEST_F(AISolverGameMoveTest, StockClicksDealAndTurnOver) {
    start(GameType::Klondike);
    setCards(pile(0, eStackTypeStock, 0),
             {down(3, kClubs), down(4, kClubs), down(5, kClubs), down(6, kClubs)});
    // With 4 stock cards and 3 per click, the first click leaves 1 in the stock; the second click
    // can only deal that 1, and turning the waste's 4 cards back restores the stock face down in
    // its dealt order.
    solver->applyGameMove(AIMoveRecord{0x01, 0x04, 3, 0});
    EXPECT_EQ(pile(0, eStackTypeStock, 0)->getCount(), 1);
    EXPECT_EQ(pile(0, eStackTypeWaste, 0)->getCount(), 3);
    solver->applyGameMove(AIMoveRecord{0x01, 0x04, 3, 0});
    solver->applyGameMove(AIMoveRecord{0x04, 0x01, 4, 0});  // the waste over to the stock
    EXPECT_EQ(pile(0, eStackTypeStock, 0)->getCount(), 4);
    EXPECT_EQ(pile(0, eStackTypeStock, 0)->topCard(), down(6, kClubs));  // the stock as dealt
    EXPECT_EQ(pile(0, eStackTypeWaste, 0)->getCount(), 0);
}

TEST_F(AISolverGameMoveTest, RecordsThatDoNotFitAreLeftOut) {
    start(GameType::Klondike);
    setCards(pile(1, eStackTypeTableau, 0), {up(5, kHearts)});
    const AIMoveRecord bad[] = {
        {0x02, 0x12, 2, 1},  // more cards than the pile holds
        {0x02, 0x12, 0, 1},  // no card
        {0x02, 0x15, 1, 1},  // the mock has no free cells
        {0x02, 0x12, 1, 3},  // a seat beyond the player count
        {0x02, 0x02, 1, 1},  // a pile onto itself
    };
    // After each refused record the only card is still on the tableau, so none of them changed
    // seat 1.
    for (const AIMoveRecord& record : bad) {
        solver->applyGameMove(record);
        EXPECT_EQ(pile(1, eStackTypeTableau, 0)->getCount(), 1);
    }
    // A tableau full to its capacity takes no more.
    AICardStack* full = pile(1, eStackTypeTableau, 2);
    // Twenty cards fill the mock tableau, so one more is turned away.
    for (int i = 0; i < 20; ++i) {
        AICardStack::pushCard(up(9, kClubs), *full);
    }
    solver->applyGameMove(AIMoveRecord{0x02, 0x22, 1, 1});
    EXPECT_EQ(full->getCount(), 20);
}

TEST_F(AISolverGameMoveTest, GolfCountsPlaysOntoTheWaste) {
    start(GameType::Golf);
    solver->setStreakCount(1, 4);
    // Each card played onto the golf waste adds one to every seat's streak: seat 1 goes 4 → 6
    // while seats 0 and 2 go 0 → 2.
    solver->applyGameMove(AIMoveRecord{254, 0x07, up(5, kClubs), 255});
    solver->applyGameMove(AIMoveRecord{254, 0x07, up(6, kClubs), 255});
    EXPECT_EQ(solver->getStreakCount(0), 2);
    EXPECT_EQ(solver->getStreakCount(1), 6);
    EXPECT_EQ(solver->getStreakCount(2), 2);
    // A card shown on any other pile ends every seat's streak.
    solver->applyGameMove(AIMoveRecord{254, 0x03, up(6, kClubs), 255});
    for (uint8_t seat = 0; seat < 3; ++seat) {
        EXPECT_EQ(solver->getStreakCount(seat), 0);
    }
}

TEST_F(AISolverGameMoveTest, SpeedFrogCountsPlaysOntoOneCommonStack) {
    start(GameType::SpeedFrog);
    setCards(pile(0, eStackTypeSpeedFrogTableau, 0),
             {up(9, kClubs), up(8, kClubs), up(7, kClubs), up(6, kClubs)});
    // Speed Frog streaks are packed as count << 2 with the common stack index in the low two bits;
    // seat 1 starts with count 5 on stack 2, seat 2 with count 5 on stack 1.
    solver->setStreakCount(1, (5 << 2) | 2);
    solver->setStreakCount(2, (5 << 2) | 1);
    // Three plays onto the same stack give seat 0 (1 << 2) | 2 = 6, then 10, then 14; seat 1 loses
    // its count on that stack but keeps its index.
    const uint8_t expected[] = {6, 10, 14};
    for (uint8_t b : expected) {
        solver->applyGameMove(AIMoveRecord{0x0a, 0x2b, 1, 0});
        EXPECT_EQ(solver->getStreakCount(0), b);
    }
    EXPECT_EQ(solver->getStreakCount(1), 2);  // another seat's stack index kept, count 0
    EXPECT_EQ(solver->getStreakCount(2), (5 << 2) | 1);
    // Switching to another stack restarts seat 0 at (1 << 2) | 1 = 5 and clears seat 2's count on
    // that stack, leaving only its index 1.
    solver->applyGameMove(AIMoveRecord{0x0a, 0x1b, 1, 0});
    EXPECT_EQ(solver->getStreakCount(0), 5);
    EXPECT_EQ(solver->getStreakCount(2), 1);
    // The card reaches the common stack of every seat.
    EXPECT_EQ(pile(2, eStackTypeSpeedFrogCommon, 1)->topCard(), up(9, kClubs));

    // At 63 the count stays.
    solver->setStreakCount(0, (63 << 2) | 1);
    setCards(pile(0, eStackTypeSpeedFrogTableau, 0), {up(9, kClubs)});
    solver->applyGameMove(AIMoveRecord{0x0a, 0x1b, 1, 0});
    EXPECT_EQ(solver->getStreakCount(0), (63 << 2) | 1);

    // A card put on a common stack by the deck ends the streaks on it.
    solver->applyGameMove(AIMoveRecord{254, 0x1b, up(3, kHearts), 255});
    EXPECT_EQ(solver->getStreakCount(0), 1);
}

TEST_F(AISolverGameMoveTest, BuildingFromTheGameTakesGolfStreaks) {
    std::unique_ptr<RulesTestGame> game = RulesTestGame::make(GameType::Golf, 3);
    ASSERT_TRUE(manager.applyGameSettings(game->getSettingsRef()));
    solver = std::make_unique<Solver>(manager);
    solver->initSolver();
    // Clears what earlier mock builds recorded, so builtFrom holds only this build: one entry per
    // seat, in seat order.
    AIMockSnapShot::resetHooks();
    game->getPlayer(0)->setStreak(3);
    game->getPlayer(2)->setStreak(0x105);  // its low byte
    solver->buildSnapShotsForPlayers(*game);
    ASSERT_EQ(AIMockSnapShot::builtFrom.size(), 3u);
    EXPECT_EQ(AIMockSnapShot::builtFrom[1], game->getPlayer(1));
    EXPECT_EQ(solver->getStreakCount(0), 3);
    EXPECT_EQ(solver->getStreakCount(1), 0);
    EXPECT_EQ(solver->getStreakCount(2), 5);
}

TEST_F(AISolverGameMoveTest, BuildingFromTheGameTakesSpeedFrogStreaks) {
    std::unique_ptr<RulesTestGame> game = RulesTestGame::make(GameType::SpeedFrog, 3);
    ASSERT_TRUE(manager.applyGameSettings(game->getSettingsRef()));
    solver = std::make_unique<Solver>(manager);
    solver->initSolver();
    CMNPlayer* p0 = game->getPlayer(0);
    CMNPlayer* p1 = game->getPlayer(1);
    CMNPlayer* p2 = game->getPlayer(2);
    CMNCardStack* common2 = game->getSpeedFrogCommonStack(2);
    CMNCardStack* common3 = game->getSpeedFrogCommonStack(3);
    // Player 0 played 70 cards in a row onto common stack 2 and is still its
    // last player; player 1's run on stack 3 was broken by player 2.
    p0->setStreak(70);
    p0->setLastDestStack(common2);
    common2->setLastPlayer(p0);
    p1->setStreak(4);
    p1->setLastDestStack(common3);
    p2->setStreak(1);
    p2->setLastDestStack(common3);
    common3->setLastPlayer(p2);
    solver->buildSnapShotsForPlayers(*game);
    // Player 0's 70 is capped at 63 and keeps stack 2, since it is still that stack's last player;
    // player 1 lost stack 3 to player 2 and gets 0; player 2 gets (1 << 2) | 3.
    EXPECT_EQ(solver->getStreakCount(0), (63 << 2) | 2);
    EXPECT_EQ(solver->getStreakCount(1), 0);
    EXPECT_EQ(solver->getStreakCount(2), (1 << 2) | 3);
}
