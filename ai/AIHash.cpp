#include "ai/AIHash.h"

namespace {
constexpr uint32_t kGoldenRatio = 0x9e3779b9u;
constexpr uint32_t kInitialValue = 24;

// The byte sign-extended to a word, before any shift.
inline uint32_t signedByte(uint8_t byte) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte)));
}

inline uint32_t loadLittleEndian(const uint8_t* k) {
    return static_cast<uint32_t>(k[0]) | (static_cast<uint32_t>(k[1]) << 8) |
           (static_cast<uint32_t>(k[2]) << 16) | (static_cast<uint32_t>(k[3]) << 24);
}

// Four sign-extended bytes summed into one word at their byte places. A byte
// of 128 or more adds its value minus 256, so it takes 1 from the byte above
// it: 1 << (8i + 8), which the top byte pushes out of the word.
inline uint32_t word(const uint8_t* k) {
    const uint32_t w = loadLittleEndian(k);
    return w - ((w & 0x00808080u) << 1);
}
}  // namespace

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
            b += word(k + 4);
            a += word(k);
            break;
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
            a += word(k);
            break;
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
    // Four steps of h = h * 33 + byte at once: h * 33^4 plus the bytes
    // weighted 33^3, 33^2, 33 and 1, all modulo 2^32 as the single steps are.
    constexpr uint32_t k33 = 33u;
    constexpr uint32_t k33x2 = k33 * k33;
    constexpr uint32_t k33x3 = k33x2 * k33;
    constexpr uint32_t k33x4 = k33x3 * k33;
    uint32_t h = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        h = h * k33x4 + (signedByte(bytes[i]) * k33x3 + signedByte(bytes[i + 1]) * k33x2 +
                         signedByte(bytes[i + 2]) * k33 + signedByte(bytes[i + 3]));
    }
    for (; i < length; ++i) {
        h = h * k33 + signedByte(bytes[i]);
    }
    return h + (h >> 5);
}
