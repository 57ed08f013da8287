#pragma once

#include <cstdint>

#include "ai/AICardStack.h"

// The classic Freecell deal numbering, as planner card bytes: the C run-time
// generator seeded with the deal number draws the card for each place from
// those left, and the places go to the eight columns in turn. Cards are
// numbered rank-major: clubs, diamonds, hearts, spades. Used by the planner's
// tests and benchmarks (header only, so a benchmark needs no test library).
inline void classicFreecellDeal(uint32_t deal, uint8_t columns[8][8], uint8_t lengths[8]) {
    static constexpr uint8_t kSuits[4] = {3, 1, 2, 4};  // planner suit numbers
    uint32_t seed = deal;
    uint8_t deck[52];
    for (uint8_t i = 0; i < 52; ++i) {
        deck[i] = i;
    }
    for (uint8_t c = 0; c < 8; ++c) {
        lengths[c] = 0;
    }
    for (uint8_t i = 0; i < 52; ++i) {
        seed = seed * 214013u + 2531011u;
        const uint32_t r = (seed >> 16) & 0x7fff;
        const uint8_t left = static_cast<uint8_t>(52 - i);
        const uint8_t j = static_cast<uint8_t>(r % left);
        const uint8_t card = deck[j];
        deck[j] = deck[left - 1];
        const uint8_t column = i % 8;
        columns[column][lengths[column]++] =
            aiCardByte(static_cast<uint8_t>(card / 4 + 1), kSuits[card % 4], true);
    }
}
