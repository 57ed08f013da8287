#pragma once

#include "ai/AIGameSnapShot.h"

class AISolverManager;
template <typename T>
class AISolver;

/*
================================================================================
AIGameSnapShotKlondike

A Klondike player's position: stock, waste, the shared foundations (array 0)
and the seven tableaus (array 1). Solved when stock, waste and tableaus are
empty. The estimate charges stock and waste cards and cards buried under a
run, credits runs and foundation ranks, scaled by 40.
================================================================================
*/
class AIGameSnapShotKlondike : public AIGameSnapShot {
public:
    using Solver = AISolver<AIGameSnapShotKlondike>;
    static constexpr uint8_t kFoundations = 0;
    static constexpr uint8_t kTableaus = 1;

    explicit AIGameSnapShotKlondike(AISolverManager* manager);

    AICardStack* getStock() const { return getSingle(0); }
    AICardStack* getWaste() const { return getSingle(1); }

    bool isSolved() const;
    int32_t calculateCostToEnd(const AISearchNode* node) const;
    bool evaluateChildren(Solver& solver, AISearchNode* node);
};
