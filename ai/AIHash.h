#pragma once

#include <cstddef>
#include <cstdint>

/*
================================================================================
Planner hashes

Every hash of the planner is Bob Jenkins' lookup2 with the initial value 24,
paired with a times-33 hash over the same bytes. Both read each byte as a
signed 8-bit value (so bytes 128 to 255 add their value minus 256): the
interned objects of one game are hashed this way on every platform, which
keeps bucket placement and test vectors reproducible.

  uint32_t primary = hashBytes(bytes, n);
  uint32_t secondary = hashBytesTimes33(bytes, n);
================================================================================
*/

// lookup2's three-word mix step; inline, as the hashes run it once per 12
// bytes.
inline void mixHash(uint32_t& a, uint32_t& b, uint32_t& c) {
    a -= b;
    a -= c;
    a ^= (c >> 13);
    b -= c;
    b -= a;
    b ^= (a << 8);
    c -= a;
    c -= b;
    c ^= (b >> 13);
    a -= b;
    a -= c;
    a ^= (c >> 12);
    b -= c;
    b -= a;
    b ^= (a << 16);
    c -= a;
    c -= b;
    c ^= (b >> 5);
    a -= b;
    a -= c;
    a ^= (c >> 3);
    b -= c;
    b -= a;
    b ^= (a << 10);
    c -= a;
    c -= b;
    c ^= (b >> 15);
}

// lookup2 over signed bytes, initial value 24.
uint32_t hashBytes(const uint8_t* bytes, size_t length);

// h = h * 33 + byte over signed bytes, then h + (h >> 5).
uint32_t hashBytesTimes33(const uint8_t* bytes, size_t length);

// Both hashes over pointers as 4 bytes each: the low 32 bits of every
// pointer, least significant byte first (at most kMaxHashedPointers).
inline constexpr size_t kMaxHashedPointers = 64;
template <typename T>
void hashPointers(T* const* pointers, size_t count, uint32_t& primary, uint32_t& secondary) {
    uint8_t bytes[kMaxHashedPointers * 4];
    if (count > kMaxHashedPointers) {
        count = kMaxHashedPointers;
    }
    for (size_t i = 0; i < count; ++i) {
        const auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointers[i]));
        bytes[4 * i] = static_cast<uint8_t>(low);
        bytes[4 * i + 1] = static_cast<uint8_t>(low >> 8);
        bytes[4 * i + 2] = static_cast<uint8_t>(low >> 16);
        bytes[4 * i + 3] = static_cast<uint8_t>(low >> 24);
    }
    primary = hashBytes(bytes, count * 4);
    secondary = hashBytesTimes33(bytes, count * 4);
}
