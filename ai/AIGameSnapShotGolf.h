#pragma once

#include "ai/AIGameSnapShot.h"

class AISolverManager;
template <typename T>
class AISolver;

/*
================================================================================
AIGameSnapShotGolf

A Golf player's position: stock, the one-card waste and the tableaus
(array 0). Nothing is shared. Solved when the tableaus are empty, whatever is
left in the stock. Every node carries a streak byte, the plays to the waste
made one after the other; while no stock click lies on the path from the
root, each play lowers the estimate twice, which keeps the planner on long
streaks.
================================================================================
*/
class AIGameSnapShotGolf : public AIGameSnapShot {
public:
    using Solver = AISolver<AIGameSnapShotGolf>;
    static constexpr uint8_t kTableaus = 0;

    explicit AIGameSnapShotGolf(AISolverManager* manager);

    AICardStack* getStock() const { return getSingle(0); }
    AICardStack* getWaste() const { return getSingle(1); }

    bool isSolved() const { return countCards(kTableaus) == 0; }
    int32_t calculateCostToEnd(const AISearchNode* node) const;
    bool evaluateChildren(Solver& solver, AISearchNode* node);
};
