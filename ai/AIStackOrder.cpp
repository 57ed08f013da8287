/*
 * Implements the order key of a pile array: the constructor cuts the length to kMaxLength, and
 * equality, lookup and hashing read only the first length bytes, while assignment copies all of
 * them.
 */
#include "ai/AIStackOrder.h"

#include <cstring>

#include "ai/AIHash.h"

AIStackOrder::AIStackOrder(uint8_t n) : length(n < kMaxLength ? n : kMaxLength) {}

AIStackOrder& AIStackOrder::operator=(const AIStackOrder& other) {
    length = other.length;
    // All sixteen bytes are copied, not just length, so positions past the length match the source
    // too.
    std::memcpy(bytes, other.bytes, kMaxLength);
    return *this;
}

// Only the first length bytes are set; any bytes past them keep their old values.
void AIStackOrder::setIdentity() {
    for (uint8_t p = 0; p < length; ++p) {
        bytes[p] = p;
    }
}

bool AIStackOrder::operator==(const AIStackOrder& other) const {
    return length == other.length && std::memcmp(bytes, other.bytes, length) == 0;
}

uint8_t AIStackOrder::find(uint8_t gameIndex) const {
    for (uint8_t p = 0; p < length; ++p) {
        if (bytes[p] == gameIndex) {
            return p;
        }
    }
    return 0;
}

void AIStackOrder::hash(uint32_t& primary, uint32_t& secondary) const {
    primary = hashBytes(bytes, length);
    secondary = hashBytesTimes33(bytes, length);
}
