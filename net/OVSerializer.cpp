/*
 * Appends binary values to a heap buffer that grows as needed. Every byte goes through write(),
 * which grows the buffer first. The typed writers lay out their bytes lowest first whatever the
 * host order and pass them to writeTyped, which records a sticky error when a store comes up
 * short. writeWideString, a friend, sets that error itself when a string is too long to count.
 * After the first error, every typed write is skipped.
 */
#include "net/OVSerializer.h"

#include <cstring>
#include <limits>

OVSerializer::OVSerializer(int32_t initialCapacity)
    : buffer(initialCapacity > 0 ? std::make_unique<uint8_t[]>(initialCapacity) : nullptr),
      capacity(initialCapacity > 0 ? initialCapacity : 0) {}

bool OVSerializer::grow(int32_t extra) {
    // Widened to 64 bits so the doubling cannot overflow. With capacity 1024, size 1000 and extra
    // 100 it gives 2048. With capacity 0, as after release(), and extra 10 it gives 0 + 10 + 64 =
    // 74.
    int64_t newCapacity = 2 * static_cast<int64_t>(capacity);
    if (newCapacity < static_cast<int64_t>(size) + extra) {
        newCapacity = 2 * static_cast<int64_t>(capacity) + extra + 64;
    }
    // When the new capacity is beyond int32, the growth fails: write returns 0 and a typed writer
    // records eSerialShortWrite.
    if (newCapacity > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    auto bigger = std::make_unique<uint8_t[]>(static_cast<size_t>(newCapacity));
    if (size > 0) {
        std::memcpy(bigger.get(), buffer.get(), static_cast<size_t>(size));
    }
    buffer = std::move(bigger);
    capacity = static_cast<int32_t>(newCapacity);
    return true;
}

int32_t OVSerializer::write(const void* source, int32_t length) {
    if (length <= 0) {
        return 0;
    }
    // The sum is widened so a size and length near the int32 limit cannot wrap around and skip the
    // growth.
    if (static_cast<int64_t>(size) + length > capacity && !grow(length)) {
        return 0;
    }
    std::memcpy(buffer.get() + size, source, static_cast<size_t>(length));
    size += length;
    return length;
}

void OVSerializer::writeBytes(const void* source, int32_t length) {
    writeTyped(static_cast<const uint8_t*>(source), length);
}

void OVSerializer::writeTyped(const uint8_t* bytes, int32_t width) {
    // Returning early keeps the first error code and stores nothing after a field that failed.
    if (error != eSerialNone) {
        return;
    }
    const int32_t written = write(bytes, width);
    if (written < width) {
        error = eSerialShortWrite;
    } else if (written > width) {
        error = eSerialOverlongWrite;
    }
}

void OVSerializer::writeU8(uint8_t value) {
    writeTyped(&value, 1);
}

void OVSerializer::writeU16(uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    writeTyped(bytes, 2);
}

void OVSerializer::writeI32(int32_t value) {
    // Working on the unsigned copy makes the shifts defined for negative values; 0x01020304 is
    // stored as 04 03 02 01.
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    writeTyped(bytes, 4);
}

void OVSerializer::writeF64(double value) {
    uint64_t v = 0;
    static_assert(sizeof(v) == sizeof(value));
    std::memcpy(&v, &value, sizeof(v));
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    writeTyped(bytes, 8);
}

void OVSerializer::release() {
    buffer.reset();
    capacity = 0;
    size = 0;
}

void writeWideString(OVSerializer& out, const TString& text) {
    if (out.getError() != eSerialNone) {
        return;
    }
    const size_t units = text.size();
    // Half the int32 maximum keeps the string's byte count, two per unit, within int32.
    if (units > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) {
        // The count could not describe it; refuse rather than misframe.
        out.error = eSerialShortWrite;
        return;
    }
    out.writeI32(static_cast<int32_t>(units));
    // Unit by unit, so the buffer grows exactly as the count says it should.
    for (size_t i = 0; i < units && out.getError() == eSerialNone; ++i) {
        out.writeU16(static_cast<uint16_t>(text[i]));
    }
}
