#pragma once

#include <cstdint>

#include "rules/CMNCardStack.h"

/*
================================================================================
CMNMovePlanner

What a computer player's think step needs of the planner, so that the rules
never depend on it: the next planned move of a player (by the player's index
in the game's list) and a way to drop the player's plan and have it planned
again. The planner installs itself with setMovePlanner; without one, every
computer player waits.

A planned move is three bytes: source pile, destination pile (each the pile
index in the high four bits, the pile kind in the low four) and the card
count. An empty queue gives 255 in all three; count 0 means the planner found
nothing to play.
================================================================================
*/
class CMNMovePlanner {
public:
    virtual ~CMNMovePlanner() = default;
    virtual void takeNextMove(uint8_t player, uint8_t& source, uint8_t& destination,
                              uint8_t& count) = 0;
    // Drops the player's planned moves and asks for a new plan, in one step.
    virtual void replan(uint8_t player) = 0;
};

// The two halves of a planned move's pile byte.
inline PileKind pileKindOf(uint8_t pile) {
    return static_cast<PileKind>(pile & 0x0f);
}
inline uint8_t pileIndexOf(uint8_t pile) {
    return static_cast<uint8_t>(pile >> 4);
}

void setMovePlanner(CMNMovePlanner* planner);
CMNMovePlanner* getMovePlanner();
