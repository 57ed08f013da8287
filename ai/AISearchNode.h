#pragma once

#include <cstdint>

#include "ai/AIMove.h"

struct AIStackOrderPair;

/*
================================================================================
AISearchNode

One node of the A* search over one snapshot type. Its snapshot is interned, so
the snapshot's address identifies the position: the node table keeps at most
one node per snapshot. The snapshot is held untyped here and typed again by
the solver of that snapshot class (snapShotAs).

f = estimate + pathCost orders the open list, smallest first.
================================================================================
*/
struct AISearchNode {
    static constexpr uint32_t kNotInHeap = UINT32_MAX;

    int32_t estimate = 0;  // cost to the end, already scaled by the snapshot
    int32_t pathCost = 0;  // step costs from the root
    bool closed = false;   // expanded (until a cheaper path reopens it)
    AISearchNode* parent = nullptr;
    AIMove move;  // from parent to here
    void* snapShot = nullptr;
    AIStackOrderPair* orderKeys = nullptr;
    uint8_t* streak = nullptr;
    uint32_t heapSlot = kNotInHeap;  // its slot in the open list, kept by the list

    // Signed 32-bit sum, wrapping rather than overflowing.
    int32_t f() const {
        return static_cast<int32_t>(static_cast<uint32_t>(estimate) +
                                    static_cast<uint32_t>(pathCost));
    }
    void setOpen(bool open) { closed = !open; }
    template <typename T>
    T* snapShotAs() const {
        return static_cast<T*>(snapShot);
    }
    void reset() { *this = AISearchNode(); }
};

// Two nodes are the same entry of the node table when they stand for the same
// interned snapshot.
struct AISearchNodeSameSnapShot {
    bool operator()(const AISearchNode& a, const AISearchNode& b) const {
        return a.snapShot == b.snapShot;
    }
};
