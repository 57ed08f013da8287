#pragma once

#include <cstdint>

class AIStackOrder;

/*
================================================================================
AIStackOrderPair

The order keys of one snapshot, one per array of interchangeable piles (two
for most games, three for Freecell, one for Golf); unused places stay null.
The keys are interned before the record is, so two records are the same
exactly when they hold the same key pointers, and the record hashes over
the low 32 bits of those pointers, 4 bytes each.
================================================================================
*/
struct AIStackOrderPair {
    static constexpr int kMaxKeys = 3;

    AIStackOrder* keys[kMaxKeys] = {};

    void clear();
    bool isSame(const AIStackOrderPair& other) const;
    // Hashes the first keyCount pointers.
    void hash(uint8_t keyCount, uint32_t& primary, uint32_t& secondary) const;
};
