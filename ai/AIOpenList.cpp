/*
 * Keeps the heap vector and each node's heapSlot in step: every node move goes through place(), so
 * decreaseKey can trust the slot. pop lifts the preferred child into the hole down to a leaf, then
 * sifts the former last node up from there. clear marks every held node as out of the list.
 */
#include "ai/AIOpenList.h"

#include "ai/AISearchNode.h"

AIOpenList::AIOpenList() {
    heap.reserve(kInitialRoom);
}

void AIOpenList::place(size_t slot, AISearchNode* node) {
    heap[slot] = node;
    node->heapSlot = static_cast<uint32_t>(slot);
}

void AIOpenList::siftUp(size_t hole, AISearchNode* node) {
    const int32_t f = node->f();
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (heap[parent]->f() <= f) {
            break;
        }
        place(hole, heap[parent]);
        hole = parent;
    }
    place(hole, node);
}

void AIOpenList::push(AISearchNode* node) {
    heap.push_back(node);
    siftUp(heap.size() - 1, node);
    ++count;
}

AISearchNode* AIOpenList::pop() {
    AISearchNode* top = heap[0];
    top->heapSlot = AISearchNode::kNotInHeap;
    AISearchNode* last = heap.back();
    heap.pop_back();
    --count;
    const size_t n = heap.size();
    if (n == 0) {
        return top;
    }
    size_t hole = 0;
    size_t c = 2;
    while (c < n) {
        if (heap[c]->f() > heap[c - 1]->f()) {
            --c;
        }
        place(hole, heap[c]);
        hole = c;
        c = 2 * hole + 2;
    }
    // c equals n when the hole's only child is its left one, in the last slot; that child is
    // lifted too.
    if (c == n) {
        place(hole, heap[n - 1]);
        hole = n - 1;
    }
    siftUp(hole, last);
    return top;
}

void AIOpenList::decreaseKey(const AISearchNode* node) {
    const size_t slot = node->heapSlot;
    // A node outside the list holds kNotInHeap or an old slot; both checks leave it unsifted.
    if (slot < heap.size() && heap[slot] == node) {
        siftUp(slot, heap[slot]);
    }
}

void AIOpenList::clear() {
    for (AISearchNode* node : heap) {
        node->heapSlot = AISearchNode::kNotInHeap;
    }
    heap.clear();
    count = 0;
}
