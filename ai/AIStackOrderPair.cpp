#include "ai/AIStackOrderPair.h"

#include <cstring>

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
    if (keyCount > kMaxKeys) {
        keyCount = kMaxKeys;
    }
    // The low 32 bits of each key pointer, 4 bytes per key.
    uint8_t bytes[kMaxKeys * 4];
    for (uint8_t i = 0; i < keyCount; ++i) {
        const auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(keys[i]));
        bytes[4 * i] = static_cast<uint8_t>(low);
        bytes[4 * i + 1] = static_cast<uint8_t>(low >> 8);
        bytes[4 * i + 2] = static_cast<uint8_t>(low >> 16);
        bytes[4 * i + 3] = static_cast<uint8_t>(low >> 24);
    }
    const size_t length = keyCount * 4u;
    primary = hashBytes(bytes, length);
    secondary = hashBytesTimes33(bytes, length);
}
