/*
 * Tests the search of AISolver<AIMockSnapShot>: how many moves a computer seat and a hint seat get
 * queued, how the expansion budget and passes are spent, how a hint request, a cleared request or
 * the stop flag cut a search short, and how repeated positions are merged, dropped or reopened.
 * The mock snapshot's static hooks steer each search: cost sets the estimate, generator makes the
 * children and expansions counts the nodes expanded. The manager's sleep function is replaced by
 * recordSleep, so a test can count sleeps and change manager flags in the middle of a search.
 * Plans are read back from the manager with drain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ai/AISolver.h"
#include "tests/ai/AIMockSnapShot.h"
#include "tests/support/PlannerTestKit.h"

namespace {
using Solver = AISolver<AIMockSnapShot>;

// Sleep durations in call order; gOnSleep runs on each call, so a test can act at the n-th sleep
// by checking gSleeps.size().
std::vector<uint32_t> gSleeps;
std::function<void()> gOnSleep;
void recordSleep(uint32_t ms) {
    gSleeps.push_back(ms);
    if (gOnSleep) {
        gOnSleep();
    }
}

class AISolverTest : public ::testing::Test {
protected:
    // The hooks, the sleep log and gOnSleep are globals shared by every test, so each test starts
    // them afresh.
    void SetUp() override {
        AIMockSnapShot::resetHooks();
        gSleeps.clear();
        gOnSleep = nullptr;
        manager.setSleepFunction(recordSleep);
    }
    void TearDown() override {
        solver.reset();
        AIMockSnapShot::resetHooks();
        gOnSleep = nullptr;
    }

    // Defaults to Klondike with two players, so seat 0 is the hint seat and seat 1 the one
    // computer; four tableaus keep the positions small.
    void start(GameType gameType = GameType::Klondike, int32_t players = 2) {
        ASSERT_TRUE(manager.applyGameSettings(
            plannerSettings(gameType, players, {.tableaus = 4, .speedFrogTableaus = 4})));
        solver = std::make_unique<Solver>(manager);
        solver->initSolver();
    }

    AIMockSnapShot& base(uint8_t seat) { return solver->getBaseSnapShot(seat); }
    // Sorts a base snapshot after a test filled it, as building it from the
    // game would.
    void sortBase(uint8_t seat) { base(seat).sortStacks(solver->getBaseOrderKeys(seat)); }

    // Pulls moves until nothingQueued; noPlan is a real queued entry, so it does show up in the
    // result.
    std::vector<AIMove> drain(uint8_t player) {
        std::vector<AIMove> moves;
        for (;;) {
            AIMove move;
            manager.getNextMove(move, player);
            if (move == AIMove::nothingQueued()) {
                return moves;
            }
            moves.push_back(move);
        }
    }

    static AIMockSnapShot* snap(const AISearchNode* node) {
        return node->snapShotAs<AIMockSnapShot>();
    }
    // Scans the open list in its current order and returns the first node whose snapshot matches,
    // or nullptr.
    AISearchNode* openNode(const std::function<bool(const AIMockSnapShot&)>& match) {
        AIOpenList& open = solver->getOpenList();
        for (int32_t i = 0; i < open.getCount(); ++i) {
            if (match(*snap(open.at(static_cast<size_t>(i))))) {
                return open.at(static_cast<size_t>(i));
            }
        }
        return nullptr;
    }
    // Counts how often a node sits in the open list, so a test can prove that a node reached twice
    // is not pushed twice.
    int openCount(const AISearchNode* node) {
        int n = 0;
        AIOpenList& open = solver->getOpenList();
        for (int32_t i = 0; i < open.getCount(); ++i) {
            n += open.at(static_cast<size_t>(i)) == node ? 1 : 0;
        }
        return n;
    }
    // Returns nullptr when every foundation already holds a card.
    AICardStack* firstEmptyFoundation(AIMockSnapShot& s) {
        for (AICardStack* f : s.foundations) {
            if (f->isEmpty()) {
                return f;
            }
        }
        return nullptr;
    }

    AISolverManager manager;
    std::unique_ptr<Solver> solver;
};

// Waste: the ace of clubs; tableau 2: clubs king down to two, face up. The
// plan is 13 moves: the ace, then the twelve tableau cards.
void dealClubsLadder(AIMockSnapShot& s) {
    setCards(s.waste, {up(1, kClubs)});
    s.tableaus[2]->setCount(0);
    // Pushes from king down to two, leaving the two on top; the uint8_t loop ends when rank drops
    // to 1.
    for (uint8_t rank = 13; rank >= 2; --rank) {
        AICardStack::pushCard(up(rank, kClubs), *s.tableaus[2]);
    }
}

// Moves the top card of one pile onto another, both ways, between the stock
// and the tableaus: a large space of positions that never gets closer to the
// end under a constant estimate.
bool shuffleCards(Solver& solver, AISearchNode* node, AIMockSnapShot& s) {
    // The stock comes first, then the tableaus in snapshot order; each ordered pair is tried,
    // skipping a pile onto itself, an empty source and a full destination.
    std::vector<AICardStack*> piles{s.stock};
    for (AICardStack* t : s.tableaus) {
        piles.push_back(t);
    }
    for (AICardStack* from : piles) {
        for (AICardStack* to : piles) {
            if (from == to || from->isEmpty() || to->getCount() >= to->getCapacity()) {
                continue;
            }
            // The first move makeMove accepts ends this expansion and returns true; the function
            // returns false only when no move is accepted.
            if (solver.makeMove(node, from, to, 1, 1, nullptr)) {
                return true;
            }
        }
    }
    return false;
}

void dealShuffle(AIMockSnapShot& s) {
    // Eight face-down cards give shuffleCards enough material to keep making new positions.
    setCards(s.stock, {down(1, kClubs), down(2, kHearts), down(3, kSpades), down(4, kDiamonds),
                       down(5, kClubs), down(6, kHearts), down(7, kSpades), down(8, kDiamonds)});
}
}  // namespace

// The ladder needs 13 moves, and a computer seat keeps only the first 10.
TEST_F(AISolverTest, ComputerSeatKeepsTheTenMovesNearestTheRoot) {
    start();
    dealClubsLadder(base(1));
    sortBase(1);
    solver->getNextMovesForPlayer(1);
    const std::vector<AIMove> plan = drain(1);
    ASSERT_EQ(plan.size(), 10u);
    EXPECT_EQ(plan[0], (AIMove{0x04, 0x03, 1}));  // the move out of the root comes first
    for (size_t i = 1; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i], (AIMove{0x22, 0x03, 1})) << i;  // tableau 2 by its game index
    }
    // A computer seat sleeps before every expansion.
    EXPECT_EQ(gSleeps.size(), static_cast<size_t>(AIMockSnapShot::expansions));
    // The first sleep of a computer seat lasts 20 ms.
    EXPECT_EQ(gSleeps.front(), 20u);
    EXPECT_EQ(solver->getNodeTable().getItemCount(), 0u);  // cleared after the search
}

TEST_F(AISolverTest, HintSeatGetsTheWholePlan) {
    start();
    dealClubsLadder(base(0));
    sortBase(0);
    manager.requestMoves(true);
    solver->getNextMovesForPlayer(0);
    const std::vector<AIMove> plan = drain(0);
    ASSERT_EQ(plan.size(), 13u);
    EXPECT_EQ(plan[0], (AIMove{0x04, 0x03, 1}));
    EXPECT_EQ(plan[12], (AIMove{0x22, 0x03, 1}));
    // The hint sleeps 10 ms after every seventh expansion only.
    EXPECT_EQ(gSleeps.size(), static_cast<size_t>(AIMockSnapShot::expansions / 7));
}

TEST_F(AISolverTest, PlanOfStockClicksOnlyIsKeptForComputersButNotForTheHint) {
    start();
    for (uint8_t seat : {0, 1}) {
        setCards(base(seat).stock, {down(5, kClubs), down(6, kHearts), down(7, kSpades)});
        sortBase(seat);
    }
    // The estimate is the stock count, so the only progress is emptying the stock.
    AIMockSnapShot::cost = [](const AIMockSnapShot& s, const AISearchNode&) {
        return static_cast<int32_t>(s.stock->getCount());
    };
    solver->getNextMovesForPlayer(1);
    // The computer gets one entry of three stock clicks; the hint seat gets noPlan for the same
    // position.
    EXPECT_EQ(drain(1), (std::vector<AIMove>{AIMove{0x01, 0x04, 3}}));

    manager.requestMoves(true);
    solver->getNextMovesForPlayer(0);
    EXPECT_EQ(drain(0), (std::vector<AIMove>{AIMove::noPlan()}));
}

TEST_F(AISolverTest, SpendsEveryPassWhenNothingBetterThanTheRootIsFound) {
    start();  // one opponent: 100 expansions per pass, 10 passes
    dealShuffle(base(1));
    AIMockSnapShot::generator = shuffleCards;
    // A constant cost means no node ever beats the root, so every pass runs to its budget: 100
    // expansions times 10 passes gives 1000.
    AIMockSnapShot::cost = [](const AIMockSnapShot&, const AISearchNode&) { return 100; };
    solver->getNextMovesForPlayer(1);
    EXPECT_EQ(AIMockSnapShot::expansions, 1000);
    EXPECT_EQ(solver->getPassCount(), 10);
    EXPECT_EQ(drain(1), (std::vector<AIMove>{AIMove::noPlan()}));

    // The hint doubles both the budget per pass and the passes.
    AIMockSnapShot::expansions = 0;
    dealShuffle(base(0));
    manager.requestMoves(true);
    solver->getNextMovesForPlayer(0);
    // The hint runs 200 expansions per pass over 20 passes, giving 4000.
    EXPECT_EQ(AIMockSnapShot::expansions, 4000);
    EXPECT_EQ(drain(0), (std::vector<AIMove>{AIMove::noPlan()}));
}

TEST_F(AISolverTest, PassThatImprovesOnTheRootEndsTheSearch) {
    start();
    dealShuffle(base(1));
    AIMockSnapShot::generator = shuffleCards;
    // Moving one card off the stock lowers the estimate by 4, so the first pass finds a node
    // better than the root; the search stops after its 100 expansions without starting a second
    // pass.
    AIMockSnapShot::cost = [](const AIMockSnapShot& s, const AISearchNode&) {
        return static_cast<int32_t>(4 * s.stock->getCount());
    };
    solver->getNextMovesForPlayer(1);
    EXPECT_EQ(AIMockSnapShot::expansions, 100);
    EXPECT_EQ(solver->getPassCount(), 0);
    EXPECT_FALSE(drain(1).empty());
}

TEST_F(AISolverTest, ExhaustedOpenListQueuesNoPlanWithoutFurtherPasses) {
    start();
    setCards(base(1).stock, {down(5, kClubs)});
    // With no children the root's single expansion empties the open list, and the search queues
    // noPlan instead of starting another pass.
    AIMockSnapShot::generator = [](Solver&, AISearchNode*, AIMockSnapShot&) { return false; };
    solver->getNextMovesForPlayer(1);
    EXPECT_EQ(AIMockSnapShot::expansions, 1);
    EXPECT_EQ(solver->getPassCount(), 0);
    EXPECT_EQ(drain(1), (std::vector<AIMove>{AIMove::noPlan()}));
}

TEST_F(AISolverTest, SolvedRootQueuesNoPlanAndMakesNoNode) {
    start();
    // The test deals nothing to seat 2's base; the search queues noPlan, expands nothing and adds
    // no node.
    solver->getNextMovesForPlayer(2);
    EXPECT_EQ(drain(2), (std::vector<AIMove>{AIMove::noPlan()}));
    EXPECT_EQ(AIMockSnapShot::expansions, 0);
    EXPECT_EQ(solver->getNodeTable().getItemCount(), 0u);
    // The root stays interned until the next search clears the tables.
    EXPECT_EQ(solver->getSnapShotTable().getItemCount(), 1u);
}

TEST_F(AISolverTest, SolvedChildEndsTheSearchEvenAtAHigherCost) {
    start();
    setCards(base(1).waste, {up(1, kClubs)});
    // A solved position costs 50 and any other 10, so the solved child looks worse than the root
    // yet still becomes best.
    AIMockSnapShot::cost = [](const AIMockSnapShot& s, const AISearchNode&) {
        return s.isSolved() ? 50 : 10;
    };
    ASSERT_TRUE(solver->initSearch(1));
    AISearchNode* root = solver->getRootNode();
    EXPECT_TRUE(snap(root)->evaluateChildren(*solver, root));
    EXPECT_NE(solver->getBestNode(), root);
    // 51 matches the solved estimate of 50 plus the path cost of 1 for its one move.
    EXPECT_EQ(solver->getBestCost(), 51);
    EXPECT_EQ(solver->getOpenList().getCount(), 2);  // no stock click after the solution
    solver->loadMovesForPlayer(1, false);
    EXPECT_EQ(drain(1), (std::vector<AIMove>{AIMove{0x04, 0x03, 1}}));
}

TEST_F(AISolverTest, KnownPositionAtNoLowerCostIsDropped) {
    start();
    setCards(base(1).waste, {up(1, kClubs)});
    ASSERT_TRUE(solver->initSearch(1));
    AISearchNode* root = solver->getRootNode();
    AIMockSnapShot& r = *snap(root);
    EXPECT_TRUE(solver->makeMove(root, r.waste, firstEmptyFoundation(r), 1, 1, nullptr));
    AISearchNode* solved = solver->getBestNode();
    // The same position reached again at equal cost 1, then at higher cost 4, is refused and
    // leaves best, table and open list unchanged.
    EXPECT_FALSE(solver->makeMove(root, r.waste, firstEmptyFoundation(r), 1, 1, nullptr));
    EXPECT_FALSE(solver->makeMove(root, r.waste, firstEmptyFoundation(r), 1, 4, nullptr));
    EXPECT_EQ(solver->getBestNode(), solved);
    EXPECT_EQ(solver->getNodeTable().getItemCount(), 2u);
    EXPECT_EQ(solver->getOpenList().getCount(), 2);
}

TEST_F(AISolverTest, TwoMoveOrdersShareOneNodeAndTheCheaperPathWins) {
    start();
    setCards(base(1).waste, {up(1, kClubs)});
    setCards(base(1).tableaus[0], {up(1, kDiamonds)});
    setCards(base(1).stock, {down(9, kClubs)});
    sortBase(1);
    ASSERT_TRUE(solver->initSearch(1));
    AISearchNode* root = solver->getRootNode();
    AIMockSnapShot& r = *snap(root);
    AICardStack* rootTableau = r.tableaus[0];
    // Path a plays the waste ace for 3, path b the tableau ace for 1; each then plays the other
    // ace, costing 3 + 3 = 6 and 1 + 1 = 2.
    solver->makeMove(root, r.waste, firstEmptyFoundation(r), 1, 3, nullptr);
    solver->makeMove(root, rootTableau, firstEmptyFoundation(r), 1, 1, nullptr);
    AISearchNode* a = openNode([](const AIMockSnapShot& s) { return s.waste->isEmpty(); });
    AISearchNode* b =
        openNode([&](const AIMockSnapShot& s) { return !s.waste->isEmpty() && &s != &r; });
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // Ace of diamonds after the ace of clubs: path cost 6.
    AIMockSnapShot& sa = *snap(a);
    solver->makeMove(a, sa.tableaus[0], firstEmptyFoundation(sa), 1, 3, nullptr);
    AISearchNode* p = openNode(
        [](const AIMockSnapShot& s) { return s.waste->isEmpty() && s.tableaus[0]->isEmpty(); });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pathCost, 6);
    EXPECT_EQ(p->parent, a);
    AIMockSnapShot* position = snap(p);

    // The other order reaches the same position for 2: one node, one snapshot.
    AIMockSnapShot& sb = *snap(b);
    solver->makeMove(b, sb.waste, firstEmptyFoundation(sb), 1, 1, nullptr);
    // Root, a, b and the shared position make four nodes: b's path found p and updated it in
    // place.
    EXPECT_EQ(solver->getNodeTable().getItemCount(), 4u);
    EXPECT_EQ(snap(p), position);
    EXPECT_EQ(p->pathCost, 2);
    EXPECT_EQ(p->parent, b);
    EXPECT_EQ(p->move, (AIMove{0x04, 0x13, 1}));  // foundation 1 of b's order
    EXPECT_EQ(openCount(p), 1);
    // Unchanged piles are the very stacks of the root.
    EXPECT_EQ(position->stock, r.stock);
    EXPECT_EQ(position->tableaus[0], position->tableaus[3]);
    EXPECT_EQ(position->foundations[0]->topCard(), up(1, kClubs));
    EXPECT_EQ(position->foundations[1]->topCard(), up(1, kDiamonds));
}

TEST_F(AISolverTest, ClosedNodeReachedMoreCheaplyIsReopened) {
    start();
    setCards(base(1).waste, {up(1, kClubs)});
    setCards(base(1).stock, {down(9, kClubs)});
    ASSERT_TRUE(solver->initSearch(1));
    AISearchNode* root = solver->getRootNode();
    AIMockSnapShot& r = *snap(root);
    solver->makeMove(root, r.waste, firstEmptyFoundation(r), 1, 5, nullptr);
    // Popping and closing by hand stands in for expanding the root and then the child, which
    // leaves the open list empty.
    EXPECT_EQ(solver->getOpenList().pop(), root);
    root->closed = true;
    AISearchNode* child = solver->getOpenList().pop();
    child->closed = true;
    EXPECT_TRUE(solver->getOpenList().isEmpty());

    // The same move at cost 1 instead of 5 finds the child closed and cheaper, so it reopens it
    // with the new cost and puts it back on the open list.
    solver->makeMove(root, r.waste, firstEmptyFoundation(r), 1, 1, nullptr);
    EXPECT_FALSE(child->closed);
    EXPECT_EQ(child->pathCost, 1);
    EXPECT_EQ(solver->getOpenList().getCount(), 1);
    EXPECT_EQ(solver->getOpenList().at(0), child);
}

TEST_F(AISolverTest, EmptiedSourceAndDestinationKeepTheirOwnIndices) {
    start();
    // Tableau 0: five of clubs face down under the four of hearts; tableau 1:
    // five of clubs face up. Moving the four uncovers tableau 0's five, so its
    // new stack is the very stack tableau 1 held.
    setCards(base(1).tableaus[0], {down(5, kClubs), up(4, kHearts)});
    setCards(base(1).tableaus[1], {up(5, kClubs)});
    sortBase(1);
    ASSERT_TRUE(solver->initSearch(1));
    AISearchNode* root = solver->getRootNode();
    AIMockSnapShot& r = *snap(root);
    // Sorting may have reordered the root's tableaus, so the source and destination are picked by
    // their card counts, not by index.
    AICardStack* source = r.tableaus[0]->getCount() == 2 ? r.tableaus[0] : r.tableaus[1];
    AICardStack* destination = r.tableaus[0]->getCount() == 1 ? r.tableaus[0] : r.tableaus[1];
    solver->makeMove(root, source, destination, 1, 1, nullptr);
    AISearchNode* child = openNode([&](const AIMockSnapShot& s) { return &s != &r; });
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->move, (AIMove{0x02, 0x12, 1}));
    AIMockSnapShot& c = *snap(child);
    EXPECT_EQ(c.tableaus[0]->getCount(), 2);
    EXPECT_EQ(c.tableaus[1]->getCount(), 1);
    EXPECT_EQ(c.tableaus[0]->topCard(), up(4, kHearts));
}

TEST_F(AISolverTest, ClearingTheRequestInterruptsTheHintSearch) {
    start();
    dealShuffle(base(0));
    AIMockSnapShot::generator = shuffleCards;
    AIMockSnapShot::cost = [](const AIMockSnapShot&, const AISearchNode&) { return 100; };
    // With no request pending the hint search stops before expanding anything and queues nothing.
    solver->getNextMovesForPlayer(0);  // no request: interrupted before any expansion
    EXPECT_EQ(AIMockSnapShot::expansions, 0);
    EXPECT_TRUE(drain(0).empty());

    manager.requestMoves(true);
    // The request is cleared at the first sleep, which the hint takes after its seventh expansion,
    // so only six expansions complete; nothing is queued and the node table and open list are
    // emptied.
    gOnSleep = [this] { manager.requestMoves(false); };
    solver->getNextMovesForPlayer(0);
    EXPECT_EQ(AIMockSnapShot::expansions, 6);  // the seventh waits for the sleep
    EXPECT_TRUE(drain(0).empty());
    EXPECT_EQ(solver->getNodeTable().getItemCount(), 0u);
    EXPECT_EQ(solver->getOpenList().getCount(), 0);
}

TEST_F(AISolverTest, AHintRequestInterruptsAComputerSeat) {
    start();
    dealShuffle(base(1));
    AIMockSnapShot::generator = shuffleCards;
    AIMockSnapShot::cost = [](const AIMockSnapShot&, const AISearchNode&) { return 100; };
    // A computer seat sleeps before each expansion, so a request raised at the third sleep leaves
    // two expansions done and nothing queued.
    gOnSleep = [this] {
        if (gSleeps.size() == 3) {
            manager.requestMoves(true);
        }
    };
    solver->getNextMovesForPlayer(1);
    EXPECT_EQ(AIMockSnapShot::expansions, 2);
    EXPECT_TRUE(drain(1).empty());

    // With a request already pending, the computer search expands nothing at all.
    manager.requestMoves(true);
    AIMockSnapShot::expansions = 0;
    solver->getNextMovesForPlayer(1);
    EXPECT_EQ(AIMockSnapShot::expansions, 0);
    EXPECT_TRUE(drain(1).empty());
}

TEST_F(AISolverTest, StopFlagEndsTheSearch) {
    start();
    dealShuffle(base(1));
    AIMockSnapShot::generator = shuffleCards;
    AIMockSnapShot::cost = [](const AIMockSnapShot&, const AISearchNode&) { return 100; };
    // The stop flag set during the fifth sleep still lets the fifth expansion run, unlike the hint
    // request above, and no further pass starts.
    gOnSleep = [this] {
        if (gSleeps.size() == 5) {
            manager.setStopFlag(true);
        }
    };
    solver->getNextMovesForPlayer(1);
    EXPECT_EQ(AIMockSnapShot::expansions, 5);
    EXPECT_EQ(solver->getPassCount(), 0);
}
