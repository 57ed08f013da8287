#pragma once

#include "ai/AIGameSnapShot.h"

class AISolverManager;
template <typename T>
class AISolver;

/*
================================================================================
AIGameSnapShotFreecell

A Freecell player's position: the shared foundations (array 0), the eight
tableaus (array 1) and the four free cells (array 2); no stock. Solved when
tableaus and free cells are empty. The estimate charges buried cards, runs
longer than the empty piles can carry and busy free cells, credits
foundation ranks, scaled by 30.
================================================================================
*/
class AIGameSnapShotFreecell : public AIGameSnapShot {
public:
    using Solver = AISolver<AIGameSnapShotFreecell>;
    static constexpr uint8_t kFoundations = 0;
    static constexpr uint8_t kTableaus = 1;
    static constexpr uint8_t kFreeCells = 2;

    explicit AIGameSnapShotFreecell(AISolverManager* manager);

    // Empty tableaus plus empty free cells.
    uint8_t countEmptyStacks() const;
    bool isSolved() const;
    int32_t calculateCostToEnd(const AISearchNode* node) const;
    bool evaluateChildren(Solver& solver, AISearchNode* node);
};
