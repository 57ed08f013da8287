#pragma once

#include <cstdint>

// Pile kinds of the game model as the planner sees them: an AI stack's type
// and the low four bits of a move's pile bytes use these numbers.
enum : uint8_t {
    eAIPileDeck = 0,
    eAIPileStock = 1,
    eAIPileTableau = 2,
    eAIPileCommon = 3,
    eAIPileWaste = 4,
    eAIPileFreeCell = 5,
    eAIPileThirteen = 6,
    eAIPileGolfWaste = 7,
    eAIPileGolfTableau = 8,
    eAIPileSpeedFrogDeck = 9,
    eAIPileSpeedFrogTableau = 10,
    eAIPileSpeedFrogCommon = 11,
    eAIPileSpiderStock = 12,
    eAIPileSpiderTableau = 13,
};

// Kinds 0 to 11 are the ones the planner keeps pools for; Spider has none.
inline constexpr uint8_t kAIPooledPileKinds = 12;
