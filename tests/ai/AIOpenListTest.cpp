/*
 * Checks the open list's heap order on f using nodes owned by the fixture. Equal f never lifts a
 * child above its parent, a pop moves the right child up on a tie, mixed values pop in
 * non-decreasing order, decreaseKey brings a cheaper node to the root, and f wraps rather than
 * overflows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ai/AIOpenList.h"
#include "ai/AISearchNode.h"

namespace {
class AIOpenListTest : public ::testing::Test {
protected:
    // f lands in estimate only, and each node points at its own entry of snapShots, so no two
    // nodes share a snapshot; the unique_ptr vector keeps every node alive for the whole test.
    AISearchNode* node(int32_t f, int snapShot) {
        nodes.push_back(std::make_unique<AISearchNode>());
        AISearchNode* n = nodes.back().get();
        n->estimate = f;
        n->snapShot = &snapShots[snapShot];
        return n;
    }
    std::vector<std::unique_ptr<AISearchNode>> nodes;
    int snapShots[16] = {};
    AIOpenList open;
};
}  // namespace

TEST_F(AIOpenListTest, EqualNodeStaysBelowItsParent) {
    AISearchNode* a = node(5, 0);
    AISearchNode* b = node(5, 1);
    open.push(a);
    // b has the same f as a, so it stays in slot 1 rather than swapping up; only the strictly
    // smaller c reaches slot 0.
    open.push(b);
    EXPECT_EQ(open.at(0), a);
    EXPECT_EQ(open.at(1), b);
    AISearchNode* c = node(4, 2);
    open.push(c);
    EXPECT_EQ(open.at(0), c);
    EXPECT_EQ(open.getCount(), 3);
}

TEST_F(AIOpenListTest, PopMovesTheRightChildUpOnATie) {
    AISearchNode* top = node(1, 0);
    AISearchNode* left = node(5, 1);
    AISearchNode* right = node(5, 2);
    AISearchNode* last = node(9, 3);
    for (AISearchNode* n : {top, left, right, last}) {
        open.push(n);
    }
    // After top leaves, left and right tie at 5, and the expected order says the right one is
    // moved up first.
    const std::vector<AISearchNode*> expected{top, right, left, last};
    for (AISearchNode* e : expected) {
        EXPECT_EQ(open.pop(), e);
    }
    EXPECT_TRUE(open.isEmpty());
    EXPECT_EQ(open.getCount(), 0);
}

TEST_F(AIOpenListTest, PopsInOrderOfF) {
    const int32_t fs[] = {7, 3, 9, 3, 1, 8, 2, 2, 6, 5, 4};
    for (int i = 0; i < 11; ++i) {
        open.push(node(fs[i], i));
    }
    // -1 starts below every f in fs, so the first comparison always holds; the duplicates 3 and 2
    // check that equal values may follow each other.
    int32_t previous = -1;
    while (!open.isEmpty()) {
        AISearchNode* n = open.pop();
        EXPECT_LE(previous, n->f());
        previous = n->f();
    }
}

TEST_F(AIOpenListTest, DecreaseKeySiftsUpEverySlotOfTheSnapShot) {
    for (int i = 0; i < 6; ++i) {
        open.push(node(10 + i, i));
    }
    // Pushed in rising order, nothing moved, so slot 5 holds the f 15 node; pathCost -20 makes its
    // f 15 + -20 = -5, below every other node.
    AISearchNode* cheaper = open.at(5);
    cheaper->pathCost = -20;
    open.decreaseKey(cheaper);
    EXPECT_EQ(open.at(0), cheaper);
    EXPECT_EQ(open.pop(), cheaper);
}

TEST_F(AIOpenListTest, FWrapsInsteadOfOverflowing) {
    AISearchNode n;
    n.estimate = INT32_MAX;
    n.pathCost = 1;
    // f adds estimate and pathCost with wraparound: INT32_MAX + 1 comes out as INT32_MIN.
    EXPECT_EQ(n.f(), INT32_MIN);
}
