#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AISearchNode;

/*
================================================================================
AIOpenList

The A* open list: a binary heap of nodes (children of slot i at 2i+1 and
2i+2) with the smallest f on top. Equal f are not broken by any further key;
the order in which equal nodes leave is exactly the one these operations
produce, and plans depend on it:

  - push: a node sifts up only past parents with a strictly greater f, so a
    node equal to its parent stays below it;
  - pop: the hole left at the top follows the smaller child down, the right
    child winning a tie, then the last node is placed from there upward;
  - decreaseKey: every slot holding the node's snapshot sifts up. The node
    table keeps one node per snapshot and a node is in the list at most
    once, so that is the node's own slot, which the list keeps in the node
    (heapSlot): no scan.
================================================================================
*/
class AIOpenList {
public:
    static constexpr size_t kInitialRoom = 100;

    AIOpenList();

    void push(AISearchNode* node);
    // The node with the smallest f; only on a list that is not empty.
    AISearchNode* pop();
    void decreaseKey(const AISearchNode* node);
    void clear();

    bool isEmpty() const { return heap.empty(); }
    int32_t getCount() const { return count; }
    AISearchNode* at(size_t slot) const { return heap[slot]; }

private:
    void place(size_t slot, AISearchNode* node);
    void siftUp(size_t hole, AISearchNode* node);

    std::vector<AISearchNode*> heap;
    int32_t count = 0;
};
