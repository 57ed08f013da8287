/*
 * Compares and hashes a snapshot's order keys by pointer alone, never by what the keys hold.
 */
#include "ai/AIStackOrderPair.h"

#include "ai/AIHash.h"

void AIStackOrderPair::clear() {
    for (AIStackOrder*& key : keys) {
        key = nullptr;
    }
}

bool AIStackOrderPair::isSame(const AIStackOrderPair& other) const {
    for (int i = 0; i < kMaxKeys; ++i) {
        if (keys[i] != other.keys[i]) {
            return false;
        }
    }
    return true;
}

void AIStackOrderPair::hash(uint8_t keyCount, uint32_t& primary, uint32_t& secondary) const {
    // A count above kMaxKeys is cut to it, so the hash never reads past the array.
    if (keyCount > kMaxKeys) {
        keyCount = kMaxKeys;
    }
    hashPointers(keys, keyCount, primary, secondary);
}
