/*
 * Plans a Golf position: stock, waste and one array of tableaus, with each child node given an
 * interned streak byte. evaluateChildren writes the parent streak plus one for each legal
 * tableau-to-waste play and 0 for a stock click. calculateCostToEnd reads that byte back to lower
 * the estimate.
 */
#include "ai/AIGameSnapShotGolf.h"

#include "ai/AISolver.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

namespace {
OVTraceName& costLabel() {
    static OVTraceName label(u"AIGameSnapShotGolf::calculateCostToEnd");
    return label;
}

AIGameSnapShot::Layout golfLayout(const CMNGameSettings& settings) {
    return AIGameSnapShot::Layout{{eStackTypeStock, eStackTypeGolfWaste, 0},
                                  2,
                                  {eStackTypeGolfTableau, 0, 0},
                                  {static_cast<uint8_t>(settings.numGolfTableaus), 0, 0},
                                  1};
}
}  // namespace

AIGameSnapShotGolf::AIGameSnapShotGolf(AISolverManager* manager)
    : AIGameSnapShot(golfLayout(manager->getSettings())) {}

int32_t AIGameSnapShotGolf::calculateCostToEnd(const AISearchNode* node) const {
    AITraceScope sample(costLabel());
    int32_t S = 0;
    AICardStack* const* tableaus = getArray(kTableaus);
    for (uint8_t t = 0; t < getArrayLength(kTableaus); ++t) {
        S += tableaus[t]->getCount();
    }
    const int32_t s = node->streak != nullptr ? *node->streak : 0;
    // With 20 tableau cards and a streak of 4, a pathCost of 4 gives 16 (640), but a pathCost of 5
    // gives the full 20 (800).
    const int32_t e = s >= node->pathCost ? S - s : S;
    return 40 * e;
}

bool AIGameSnapShotGolf::evaluateChildren(Solver& solver, AISearchNode* node) {
    AICardStack** tableaus = getArray(kTableaus);
    const uint8_t parentStreak = node->streak != nullptr ? *node->streak : 0;
    for (uint8_t j = 0; j < getArrayLength(kTableaus); ++j) {
        if (j > 0 && tableaus[j] == tableaus[j - 1]) {
            continue;
        }
        uint8_t count = 0;
        int32_t stepCost = 0;
        uint8_t anyCount = 0;
        if (!solver.getManager().canMakeMove(*tableaus[j], *getWaste(), count, stepCost, anyCount,
                                             -1)) {
            continue;
        }
        // Each child gets its own byte, written before it is interned and handed to makeMove.
        uint8_t* streak = solver.getStreakByte();
        *streak = static_cast<uint8_t>(parentStreak + 1);
        solver.internStreakByte(streak);
        if (solver.makeMove(node, tableaus[j], getWaste(), count, stepCost, streak)) {
            return true;
        }
    }
    // Unlike Klondike, this clicks only while the stock has cards, and a click starts the streak
    // over; its result is ignored.
    if (!getStock()->isEmpty()) {
        uint8_t* streak = solver.getStreakByte();
        *streak = 0;
        solver.internStreakByte(streak);
        solver.makeMove(
            node, getStock(), getWaste(),
            static_cast<uint8_t>(solver.getManager().getSettings().numCardsPerStockClick), 1,
            streak);
    }
    return false;
}
