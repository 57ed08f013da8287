#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/AIGameSnapShot13InMiddle.h"
#include "ai/AIGameSnapShotFreecell.h"
#include "ai/AIGameSnapShotGolf.h"
#include "ai/AIGameSnapShotKlondike.h"
#include "ai/AIGameSnapShotSpeedFrog.h"
#include "ai/AISolver.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNPlayer.h"
#include "tests/support/PlannerTestKit.h"
#include "tests/support/RulesTestGame.h"

namespace {

// A solver of one game type over the settings the game itself uses, with
// access to seat 1's base snapshot and the search it starts from there.
template <typename T>
class SnapShotFixture {
public:
    explicit SnapShotFixture(GameType gameType, int32_t players = 2,
                             void (*adjust)(CMNGameSettings&) = nullptr) {
        CMNGameSettings s;
        setupGameSettings(gameType, s);
        s.numPlayers = players;
        s.numOpponents = players - 1;
        if (adjust != nullptr) {
            adjust(s);
        }
        EXPECT_TRUE(manager.applyGameSettings(s));
        manager.setSleepFunction([](uint32_t) {});
        solver = std::make_unique<AISolver<T>>(manager);
        solver->initSolver();
    }
    T& base() { return solver->getBaseSnapShot(1); }
    AIStackOrderPair* keys() { return solver->getBaseOrderKeys(1); }
    AICardStack* pile(uint8_t array, uint8_t position) { return base().getArray(array)[position]; }
    void sort() { base().sortStacks(keys()); }
    // The root of a search from seat 1; null when it is solved.
    AISearchNode* root() {
        sort();
        return solver->initSearch(1) ? solver->getRootNode() : nullptr;
    }
    // Every child of the root, in the order the generator made them.
    std::vector<AISearchNode*> children() {
        AISearchNode* r = root();
        std::vector<AISearchNode*> out;
        if (r == nullptr) {
            return out;
        }
        r->snapShotAs<T>()->evaluateChildren(*solver, r);
        AIOpenList& open = solver->getOpenList();
        for (int32_t i = 0; i < open.getCount(); ++i) {
            if (open.at(static_cast<size_t>(i)) != r) {
                out.push_back(open.at(static_cast<size_t>(i)));
            }
        }
        return out;
    }

    AISolverManager manager;
    std::unique_ptr<AISolver<T>> solver;
};

AISearchNode nodeWith(uint8_t* streak, int32_t pathCost) {
    AISearchNode node;
    node.streak = streak;
    node.pathCost = pathCost;
    return node;
}
}  // namespace

TEST(AIGameSnapShotTest, BuildFromGameFollowsTheGamesPiles) {
    auto game = RulesTestGame::make(GameType::Klondike, 2);
    SnapShotFixture<AIGameSnapShotKlondike> f(GameType::Klondike, 2);
    CMNPlayer* player = game->getPlayer(1);
    ASSERT_TRUE(f.base().buildFromGame(player, f.keys()));
    EXPECT_EQ(f.base().getStock()->getCount(), player->getStock()->getNumCards());
    std::vector<bool> seen(7, false);
    for (uint8_t i = 0; i < 7; ++i) {
        AICardStack* t = f.base().getStack(eStackTypeTableau, i, f.keys());
        EXPECT_EQ(t->getCount(), player->getTableau(i)->getNumCards());
        seen[*f.keys()->keys[1]->at(i)] = true;
        if (i > 0) {
            EXPECT_TRUE(*f.pile(1, i - 1) >= *f.pile(1, i));  // canonical order
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 7);
    EXPECT_EQ(f.base().getArrayLength(0), 8);  // two players' foundations
}

TEST(AIGameSnapShotTest, SwappedTableausAreOneSnapShotWithDifferentKeys) {
    SnapShotFixture<AIGameSnapShotKlondike> f(GameType::Klondike, 2);
    auto& solver = *f.solver;
    for (uint8_t seat : {uint8_t{0}, uint8_t{1}}) {
        AIGameSnapShotKlondike& b = solver.getBaseSnapShot(seat);
        AIStackOrderPair* k = solver.getBaseOrderKeys(seat);
        k->keys[1]->setIdentity();
        setCards(b.getArray(1)[seat == 0 ? 2 : 5], {down(3, kClubs), up(9, kHearts)});
        setCards(b.getArray(1)[seat == 0 ? 5 : 2], {up(13, kSpades)});
        b.sortStacks(k);
    }
    AIGameSnapShotKlondike* a = solver.getSnapShot();
    AIGameSnapShotKlondike* b = solver.getSnapShot();
    a->copyAndInternStacks(solver.getBaseSnapShot(0), solver);
    b->copyAndInternStacks(solver.getBaseSnapShot(1), solver);
    EXPECT_TRUE(a->equals(*b));
    uint32_t pa = 0, sa = 0, pb = 0, sb = 0;
    a->hash(pa, sa);
    b->hash(pb, sb);
    EXPECT_EQ(pa, pb);
    EXPECT_EQ(sa, sb);
    EXPECT_FALSE(*solver.getBaseOrderKeys(0)->keys[1] == *solver.getBaseOrderKeys(1)->keys[1]);
    // The king's pile stands first and still names its game pile.
    EXPECT_EQ(solver.getBaseSnapShot(0).getStack(eStackTypeTableau, 5, solver.getBaseOrderKeys(0)),
              solver.getBaseSnapShot(0).getArray(1)[0]);
    // Five empty tableaus are one interned stack.
    EXPECT_EQ(a->getArray(1)[2], a->getArray(1)[6]);
    solver.releaseSnapShot(a);
    solver.releaseSnapShot(b);
}

// --- Klondike ---

TEST(AIGameSnapShotKlondikeTest, CostTermsOfStockRunsAndFoundations) {
    SnapShotFixture<AIGameSnapShotKlondike> f(GameType::Klondike, 1);
    AISearchNode node;
    EXPECT_EQ(f.base().calculateCostToEnd(&node), 0);
    // A whole run of three: -3 per card.
    setCards(f.pile(1, 0), {up(9, kSpades), up(8, kHearts), up(7, kClubs)});
    EXPECT_EQ(f.base().calculateCostToEnd(&node), 40 * -9);
    // The same run on a face-down card: -1 per run card, +3 for the card under it.
    setCards(f.pile(1, 0), {down(2, kDiamonds), up(9, kSpades), up(8, kHearts), up(7, kClubs)});
    EXPECT_EQ(f.base().calculateCostToEnd(&node), 40 * (3 - 3));
    // Stock and waste cards cost 1; a face-up king and a face-down top earn 78.
    setCards(f.base().getStock(), {down(4, kClubs), down(5, kClubs)});
    setCards(f.base().getWaste(), {up(6, kClubs)});
    setCards(f.pile(0, 0), {up(13, kHearts)});
    setCards(f.pile(0, 1), {down(2, kHearts)});
    EXPECT_EQ(f.base().calculateCostToEnd(&node), 40 * (3 + 0 - 156));
    EXPECT_FALSE(f.base().isSolved());
    setCards(f.base().getStock(), {});
    setCards(f.base().getWaste(), {});
    setCards(f.pile(1, 0), {});
    EXPECT_TRUE(f.base().isSolved());  // foundations do not count
}

TEST(AIGameSnapShotKlondikeTest, GeneratorOrderAndOneMovePerDistinctPile) {
    SnapShotFixture<AIGameSnapShotKlondike> f(GameType::Klondike, 4);
    setCards(f.base().getWaste(), {up(1, kHearts)});
    setCards(f.base().getStock(), {down(5, kClubs)});
    setCards(f.pile(1, 0), {down(3, kClubs), up(13, kSpades), up(12, kHearts)});
    setCards(f.pile(1, 1), {up(1, kSpades)});
    const auto kids = f.children();
    std::vector<AIMove> moves;
    for (AISearchNode* n : kids) {
        moves.push_back(n->move);
    }
    // Sixteen empty foundations are one stack: the waste ace and the tableau
    // ace each go up once; the king run goes to the empty tableaus once; the
    // stock click comes last. Heap order is not generation order, so compare
    // as a set.
    ASSERT_EQ(moves.size(), 4u);
    auto has = [&](AIMove m) { return std::find(moves.begin(), moves.end(), m) != moves.end(); };
    const uint8_t kingPile = *f.solver->getRootNode()->orderKeys->keys[1]->at(0);
    const uint8_t acePile = *f.solver->getRootNode()->orderKeys->keys[1]->at(1);
    EXPECT_TRUE(has(AIMove{0x04, 0x03, 1}));
    EXPECT_TRUE(has(AIMove{AIMove::pileByte(2, acePile), 0x03, 1}));
    EXPECT_TRUE(has(AIMove{0x01, 0x04, 3}));
    bool kingMove = false;
    for (const AIMove& m : moves) {
        kingMove = kingMove || (m.source == AIMove::pileByte(2, kingPile) && m.count == 2 &&
                                AIMove::pileKind(m.destination) == 2 &&
                                AIMove::pileIndex(m.destination) != kingPile);
    }
    EXPECT_TRUE(kingMove);
}

// --- Freecell ---

TEST(AIGameSnapShotFreecellTest, RunTermsDependOnTheEmptyPiles) {
    // One tableau holding a run of 5 on one other card; the free cells are
    // the only other piles, all empty: S = the free-cell count.
    struct Row {
        int32_t cells;
        int32_t runTerm;
    };
    for (const Row row : {Row{2, 27}, Row{4, 9}, Row{5, 20}}) {
        static int32_t cells = 0;
        cells = row.cells;
        SnapShotFixture<AIGameSnapShotFreecell> f(GameType::Freecell, 1, [](CMNGameSettings& s) {
            s.numTableaus = 1;
            s.numFreeCells = cells;
        });
        setCards(f.pile(1, 0), {up(2, kClubs), up(9, kSpades), up(8, kHearts), up(7, kClubs),
                                up(6, kDiamonds), up(5, kSpades)});
        AISearchNode node;
        EXPECT_EQ(f.base().calculateCostToEnd(&node), 30 * (9 + row.runTerm)) << row.cells;
    }
    SnapShotFixture<AIGameSnapShotFreecell> f(GameType::Freecell, 1);
    setCards(f.pile(1, 0), {up(9, kSpades), up(8, kHearts), up(7, kClubs), up(6, kDiamonds)});
    setCards(f.pile(2, 0), {up(3, kHearts)});
    setCards(f.pile(0, 0), {up(2, kSpades)});
    AISearchNode node;
    // Whole run of 4: 11; a busy cell: 1; a two on a foundation: -18.
    EXPECT_EQ(f.base().calculateCostToEnd(&node), 30 * (11 + 1 - 18));
    EXPECT_EQ(f.base().countEmptyStacks(), 7 + 3);
    EXPECT_FALSE(f.base().isSolved());
    setCards(f.pile(1, 0), {});
    EXPECT_FALSE(f.base().isSolved());  // the card in the free cell
    setCards(f.pile(2, 0), {});
    EXPECT_TRUE(f.base().isSolved());
}

TEST(AIGameSnapShotFreecellTest, RunOntoEmptyTableausYieldsOneChildPerCount) {
    SnapShotFixture<AIGameSnapShotFreecell> f(GameType::Freecell, 4);
    for (uint8_t t = 1; t < 8; ++t) {
        setCards(f.pile(1, t), {up(static_cast<uint8_t>(t + 3), kDiamonds), up(2, kHearts)});
    }
    setCards(f.pile(1, 0), {up(9, kSpades), up(8, kHearts), up(7, kClubs)});
    for (uint8_t c = 0; c < 4; ++c) {
        setCards(f.pile(2, c), {up(static_cast<uint8_t>(c + 10), kClubs)});
    }
    // No empty tableau or free cell: nothing moves.
    EXPECT_TRUE(f.children().empty());
    f.solver->loadMovesForPlayer(1, true);
    AIGameSnapShotFreecell& b = f.base();
    // Empty three free cells: the run (3 cards) may go to a free cell one card
    // at a time, and every tableau top to one (interned) empty free cell once.
    for (uint8_t c = 0; c < 3; ++c) {
        setCards(b.getArray(2)[c], {});
    }
    const auto kids = f.children();
    size_t toFreeCell = 0;
    for (AISearchNode* n : kids) {
        toFreeCell += AIMove::pileKind(n->move.destination) == eStackTypeFreeCell ? 1 : 0;
    }
    EXPECT_EQ(toFreeCell, 8u);  // 8 distinct tableau tops, once each
    EXPECT_EQ(kids.size(), 8u);
    f.solver->loadMovesForPlayer(1, true);
    // An empty tableau with L = 1 + 3 cells = 4: the run of 3 goes whole or in
    // part: three children onto the empty tableau.
    setCards(b.getArray(1)[7], {});
    size_t ontoEmpty = 0;
    for (AISearchNode* n : f.children()) {
        ontoEmpty += AIMove::pileKind(n->move.destination) == eStackTypeTableau &&
                             AIMove::pileKind(n->move.source) == eStackTypeTableau &&
                             n->move.source == AIMove::pileByte(2, 0)
                         ? 1
                         : 0;
    }
    // Counts 3, 2 and 1 are made; the whole pile moved gives back the parent's
    // own position (an emptied tableau is the empty tableau), which the
    // search already holds at a lower cost, so two children stay.
    EXPECT_EQ(ontoEmpty, 2u);
}

// --- 13 In The Middle ---

TEST(AIGameSnapShot13InMiddleTest, FullMiddlePileUnderBothEstimates) {
    SnapShotFixture<AIGameSnapShot13InMiddle> f(GameType::Thirteen, 2);
    std::vector<uint8_t> thirteen;
    for (uint8_t r = 1; r <= 13; ++r) {
        thirteen.push_back(down(r, kClubs));
    }
    setCards(f.base().getThirteenPile(), thirteen);
    AISearchNode node;
    for (uint8_t mode : {uint8_t{255}, uint8_t{1}, uint8_t{0}}) {
        f.manager.setCurrentHeuristicMode(mode);
        EXPECT_EQ(f.base().calculateCostToEnd(&node), 40 * 91) << int(mode);
    }
    f.manager.setCurrentHeuristicMode(2);
    EXPECT_EQ(f.base().calculateCostToEnd(&node), 40 * 65);
    EXPECT_FALSE(f.base().isSolved());
    setCards(f.base().getThirteenPile(), {});
    setCards(f.pile(1, 0), {up(3, kHearts)});
    EXPECT_TRUE(f.base().isSolved());
}

TEST(AIGameSnapShot13InMiddleTest, SecondEstimateCountsFitsPerFoundationAndItsBranch) {
    SnapShotFixture<AIGameSnapShot13InMiddle> f(GameType::Thirteen, 4);
    f.manager.setCurrentHeuristicMode(2);
    setCards(f.pile(1, 0), {up(1, kHearts)});
    setCards(f.base().getThirteenPile(), {down(5, kClubs), up(6, kClubs)});
    // M = 2, an empty tableau: e = 10 + pairs(0) - 6 x 1; 16 foundation fits
    // do not change e but choose the branch.
    EXPECT_EQ(f.base().calculateCostToEnd2(), 40 * (10 - 6));
    // A middle pile of one card always takes e - 2 x total.
    setCards(f.base().getThirteenPile(), {up(6, kClubs)});
    EXPECT_EQ(f.base().calculateCostToEnd2(), 40 * (5 - 2));
}

TEST(AIGameSnapShot13InMiddleTest, PileOntoEmptyTableausYieldsEveryCount) {
    SnapShotFixture<AIGameSnapShot13InMiddle> f(GameType::Thirteen, 1);
    setCards(f.base().getThirteenPile(), {down(5, kClubs)});
    setCards(f.pile(1, 0), {up(9, kSpades), up(8, kHearts), up(7, kClubs)});
    size_t ontoEmpty = 0;
    for (AISearchNode* n : f.children()) {
        ontoEmpty += AIMove::pileKind(n->move.source) == eStackTypeTableau ? 1 : 0;
    }
    // 3, 2 and 1 cards, once for all empty tableaus; moving all 3 gives back
    // the parent's own position, which is not entered again.
    EXPECT_EQ(ontoEmpty, 2u);
}

// --- Golf ---

TEST(AIGameSnapShotGolfTest, StreakEstimateFromRootPlayAndStockClick) {
    SnapShotFixture<AIGameSnapShotGolf> f(GameType::Golf, 1);
    for (uint8_t t = 0; t < 7; ++t) {
        setCards(f.pile(0, t),
                 {up(static_cast<uint8_t>(t + 6), kClubs), up(1, kHearts), up(13, kDiamonds),
                  up(12, kSpades), up(static_cast<uint8_t>(t + 2), kHearts)});
    }
    setCards(f.base().getWaste(), {up(2, kSpades)});
    setCards(f.base().getStock(), {down(10, kClubs)});
    AISearchNode* root = f.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->estimate, 1400);
    root->snapShotAs<AIGameSnapShotGolf>()->evaluateChildren(*f.solver, root);
    std::vector<int32_t> plays, clicks;
    AIOpenList& open = f.solver->getOpenList();
    for (int32_t i = 0; i < open.getCount(); ++i) {
        AISearchNode* n = open.at(static_cast<size_t>(i));
        if (n == root) {
            continue;
        }
        (n->move == AIMove{0x01, 0x07, 1} ? clicks : plays).push_back(n->estimate);
    }
    // The 3 of hearts plays on the 2 (the 2 of hearts cannot: same rank).
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0], 1320);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], 1400);
    // Below a stock click the estimate stays 40 x S.
    uint8_t streak = 1;
    AISearchNode later = nodeWith(&streak, 2);
    setCards(f.pile(0, 0), {});
    EXPECT_EQ(f.base().calculateCostToEnd(&later), 40 * 30);
    // A root streak above the tableau cards gives a negative estimate.
    uint8_t big = 40;
    AISearchNode rootNode = nodeWith(&big, 0);
    EXPECT_EQ(f.base().calculateCostToEnd(&rootNode), 40 * (30 - 40));
}

TEST(AIGameSnapShotGolfTest, SolvedWithStockLeftAndNoCopyOfSharedPiles) {
    SnapShotFixture<AIGameSnapShotGolf> f(GameType::Golf, 2);
    setCards(f.base().getStock(), {down(3, kClubs)});
    EXPECT_TRUE(f.base().isSolved());
    setCards(f.pile(0, 3), {up(3, kClubs)});
    AIGameSnapShotGolf& other = f.solver->getBaseSnapShot(0);
    setCards(other.getArray(0)[0], {up(9, kClubs)});
    f.base().copyFoundations(other, f.solver->getBaseOrderKeys(0), f.keys());
    EXPECT_EQ(f.pile(0, 0)->getCount(), 0);
    EXPECT_EQ(f.pile(0, 3)->getCount(), 1);
}

// --- Speed Frog ---

TEST(AIGameSnapShotSpeedFrogTest, StreakBytes) {
    uint8_t b = 0;
    std::vector<uint8_t> seen;
    for (uint8_t target : {2, 2, 2, 1}) {
        b = AIGameSnapShotSpeedFrog::nextStreak(b, target);
        seen.push_back(b);
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{6, 10, 14, 5}));
    EXPECT_EQ(AIGameSnapShotSpeedFrog::nextStreak(0, 0), 4);
    EXPECT_EQ(AIGameSnapShotSpeedFrog::nextStreak(0, 3), 7);
    EXPECT_EQ(AIGameSnapShotSpeedFrog::nextStreak(0, 9), 7);
    for (uint8_t full : {252, 253, 254, 255}) {
        EXPECT_EQ(AIGameSnapShotSpeedFrog::nextStreak(full, full & 3), full);
    }
}

TEST(AIGameSnapShotSpeedFrogTest, EstimateFromRootAndPlayOntoTheFirstOfEqualStacks) {
    SnapShotFixture<AIGameSnapShotSpeedFrog> f(GameType::SpeedFrog, 3);
    for (uint8_t t = 0; t < 7; ++t) {
        std::vector<uint8_t> cards;
        for (uint8_t c = 0; c < 6; ++c) {
            cards.push_back(down(static_cast<uint8_t>(c + 2), static_cast<uint8_t>(t % 4 + 1)));
        }
        cards.push_back(up(static_cast<uint8_t>(t == 0 ? 6 : 11), static_cast<uint8_t>(t % 4 + 1)));
        setCards(f.pile(1, t), cards);
    }
    // Commons 1 and 3 show the same card; a 6 goes onto a 5.
    for (uint8_t c = 0; c < 4; ++c) {
        setCards(f.pile(0, c), {up(c % 2 == 1 ? 5 : 2, kSpades)});
    }
    AISearchNode* root = f.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->estimate, 1960);
    const auto kids = std::vector<AISearchNode*>([&] {
        root->snapShotAs<AIGameSnapShotSpeedFrog>()->evaluateChildren(*f.solver, root);
        std::vector<AISearchNode*> out;
        AIOpenList& open = f.solver->getOpenList();
        for (int32_t i = 0; i < open.getCount(); ++i) {
            if (open.at(static_cast<size_t>(i)) != root) {
                out.push_back(open.at(static_cast<size_t>(i)));
            }
        }
        return out;
    }());
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->estimate, 1880);
    const uint8_t target = AIMove::pileIndex(kids[0]->move.destination);
    EXPECT_TRUE(target == 1 || target == 3);
    EXPECT_EQ(AIMove::pileKind(kids[0]->move.destination), eStackTypeSpeedFrogCommon);
    EXPECT_EQ(*kids[0]->streak, AIGameSnapShotSpeedFrog::nextStreak(0, target));
}
