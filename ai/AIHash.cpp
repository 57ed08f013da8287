#include "ai/AIHash.h"

namespace {
constexpr uint32_t kGoldenRatio = 0x9e3779b9u;
constexpr uint32_t kInitialValue = 24;

// The byte sign-extended to a word, before any shift.
inline uint32_t signedByte(uint8_t byte) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte)));
}

inline uint32_t word(const uint8_t* k) {
    return signedByte(k[0]) + (signedByte(k[1]) << 8) + (signedByte(k[2]) << 16) +
           (signedByte(k[3]) << 24);
}
}  // namespace

void mixHash(uint32_t& a, uint32_t& b, uint32_t& c) {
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

uint32_t hashBytes(const uint8_t* k, size_t length) {
    uint32_t a = kGoldenRatio;
    uint32_t b = kGoldenRatio;
    uint32_t c = kInitialValue;
    size_t left = length;
    while (left >= 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mixHash(a, b, c);
        k += 12;
        left -= 12;
    }
    c += static_cast<uint32_t>(length);
    // The tail is added as lookup2 adds it; c's lowest byte holds the length.
    switch (left) {
        case 11:
            c += signedByte(k[10]) << 24;
            [[fallthrough]];
        case 10:
            c += signedByte(k[9]) << 16;
            [[fallthrough]];
        case 9:
            c += signedByte(k[8]) << 8;
            [[fallthrough]];
        case 8:
            b += signedByte(k[7]) << 24;
            [[fallthrough]];
        case 7:
            b += signedByte(k[6]) << 16;
            [[fallthrough]];
        case 6:
            b += signedByte(k[5]) << 8;
            [[fallthrough]];
        case 5:
            b += signedByte(k[4]);
            [[fallthrough]];
        case 4:
            a += signedByte(k[3]) << 24;
            [[fallthrough]];
        case 3:
            a += signedByte(k[2]) << 16;
            [[fallthrough]];
        case 2:
            a += signedByte(k[1]) << 8;
            [[fallthrough]];
        case 1:
            a += signedByte(k[0]);
            break;
        default:
            break;
    }
    mixHash(a, b, c);
    return c;
}

uint32_t hashBytesTimes33(const uint8_t* bytes, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        h = h * 33 + signedByte(bytes[i]);
    }
    return h + (h >> 5);
}
