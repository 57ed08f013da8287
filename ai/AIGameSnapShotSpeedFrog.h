#pragma once

#include "ai/AIGameSnapShot.h"

class AISolverManager;
template <typename T>
class AISolver;

/*
================================================================================
AIGameSnapShotSpeedFrog

A Speed Frog player's position: the shared common stacks (array 0, one card
each) and the player's tableaus (array 1); the player's stock and waste and
the shared deck are not planned. Solved when the tableaus are empty. Every
node carries a streak byte: bits 0-1 the game index of the common stack that
took the last play (3 for any above), bits 2-7 the plays made onto it one
after the other (at most 63).
================================================================================
*/
class AIGameSnapShotSpeedFrog : public AIGameSnapShot {
public:
    using Solver = AISolver<AIGameSnapShotSpeedFrog>;
    static constexpr uint8_t kCommons = 0;
    static constexpr uint8_t kTableaus = 1;

    explicit AIGameSnapShotSpeedFrog(AISolverManager* manager);

    // The streak byte after one more play onto the common stack of game index
    // target, from the parent's byte.
    static uint8_t nextStreak(uint8_t parent, uint8_t target);

    bool isSolved() const { return countCards(kTableaus) == 0; }
    int32_t calculateCostToEnd(const AISearchNode* node) const;
    bool evaluateChildren(Solver& solver, AISearchNode* node);
};
