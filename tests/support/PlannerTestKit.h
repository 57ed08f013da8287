#pragma once

#include <cstdint>
#include <vector>

#include "ai/AICardStack.h"
#include "rules/CMNGameSettings.h"

// Cards and tables for the planner's tests, in the planner's own forms: card
// bytes (suits by number, 1 and 2 red) and settings that give the solver the
// pile counts a test wants without dealing a game.

inline constexpr uint8_t kDiamonds = 1, kHearts = 2, kClubs = 3, kSpades = 4;

constexpr uint8_t up(uint8_t rank, uint8_t suit) {
    return aiCardByte(rank, suit, true);
}
constexpr uint8_t down(uint8_t rank, uint8_t suit) {
    return aiCardByte(rank, suit, false);
}

// Fills a planner pile, bottom card first.
inline void setCards(AICardStack* stack, const std::vector<uint8_t>& cards) {
    stack->setCount(0);
    for (uint8_t card : cards) {
        AICardStack::pushCard(card, *stack);
    }
}

// The pile counts of a planner table; the defaults are the usual layout.
struct PlannerTableSize {
    int32_t commonStacksPerPlayer = 4;
    int32_t tableaus = 7;
    int32_t freeCells = 4;
    int32_t golfTableaus = 7;
    int32_t speedFrogTableaus = 7;
    int32_t speedFrogCommonStacks = 4;
};

// Settings for the planner alone: the game type, the players and the pile
// counts as given, three cards per stock click, nothing else set.
inline CMNGameSettings plannerSettings(GameType gameType, int32_t players,
                                       const PlannerTableSize& size = {}) {
    CMNGameSettings s;
    s.gameType = gameType;
    s.numPlayers = players;
    s.numOpponents = players - 1;
    s.numCommonStacksPerPlayer = size.commonStacksPerPlayer;
    s.numTableaus = size.tableaus;
    s.numFreeCells = size.freeCells;
    s.numGolfTableaus = size.golfTableaus;
    s.numSpeedFrogTableaus = size.speedFrogTableaus;
    s.numSpeedFrogCommonStacks = size.speedFrogCommonStacks;
    s.numCardsPerStockClick = 3;
    return s;
}
