#pragma once

#include "ai/AIGameSnapShot.h"

class AISolverManager;
template <typename T>
class AISolver;

/*
================================================================================
AIGameSnapShot13InMiddle

A 13 In The Middle player's position: stock, waste and the middle pile of 13,
the shared foundations (array 0) and four tableaus (array 1). Solved when
the middle pile is empty. Two estimates, chosen by the heuristic mode of the
player being planned (mode 2 takes the second): both scaled by 40.

The second estimate asks the move rule which tableaus join and which tops
fit a foundation, so the snapshot keeps the manager it was made for.
================================================================================
*/
class AIGameSnapShot13InMiddle : public AIGameSnapShot {
public:
    using Solver = AISolver<AIGameSnapShot13InMiddle>;
    static constexpr uint8_t kFoundations = 0;
    static constexpr uint8_t kTableaus = 1;

    explicit AIGameSnapShot13InMiddle(AISolverManager* manager);

    AICardStack* getStock() const { return getSingle(0); }
    AICardStack* getWaste() const { return getSingle(1); }
    AICardStack* getThirteenPile() const { return getSingle(2); }

    bool isSolved() const { return getThirteenPile()->isEmpty(); }
    int32_t calculateCostToEnd(const AISearchNode* node) const;
    int32_t calculateCostToEnd1() const;
    int32_t calculateCostToEnd2() const;
    bool evaluateChildren(Solver& solver, AISearchNode* node);

private:
    AISolverManager* manager;
};
