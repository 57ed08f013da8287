/*
 * Plans a Speed Frog position with two arrays, common stacks and tableaus, and expands only
 * tableau-to-common plays. Each child gets an interned streak byte built by nextStreak from the
 * parent's byte and the order key of the target common stack. calculateCostToEnd reads the play
 * count back from that byte to lower the estimate.
 */
#include "ai/AIGameSnapShotSpeedFrog.h"

#include "ai/AISolver.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

namespace {
OVTraceName& costLabel() {
    static OVTraceName label(u"AIGameSnapShotSpeedFrog::calculateCostToEnd");
    return label;
}

AIGameSnapShot::Layout speedFrogLayout(const CMNGameSettings& settings) {
    return AIGameSnapShot::Layout{{0, 0, 0},
                                  0,
                                  {eStackTypeSpeedFrogCommon, eStackTypeSpeedFrogTableau, 0},
                                  {static_cast<uint8_t>(settings.numSpeedFrogCommonStacks),
                                   static_cast<uint8_t>(settings.numSpeedFrogTableaus), 0},
                                  2};
}
}  // namespace

AIGameSnapShotSpeedFrog::AIGameSnapShotSpeedFrog(AISolverManager* manager)
    : AIGameSnapShot(speedFrogLayout(manager->getSettings())) {}

uint8_t AIGameSnapShotSpeedFrog::nextStreak(uint8_t parent, uint8_t target) {
    // Example: parent 10 holds stack 2 with 2 plays, so target 2 gives 14 (3 plays), while target
    // 5 is clamped to 3 and restarts at 7. A parent of 0 with target 0 also gives 4, the fresh
    // start.
    const uint8_t t = target > 3 ? 3 : target;
    if ((parent & 3) == t) {
        const uint8_t plays = static_cast<uint8_t>((parent >> 2) < 63 ? (parent >> 2) + 1 : 63);
        return static_cast<uint8_t>((plays << 2) | t);
    }
    return static_cast<uint8_t>(4 | t);
}

int32_t AIGameSnapShotSpeedFrog::calculateCostToEnd(const AISearchNode* node) const {
    AITraceScope sample(costLabel());
    int32_t S = 0;
    AICardStack* const* tableaus = getArray(kTableaus);
    for (uint8_t t = 0; t < getArrayLength(kTableaus); ++t) {
        S += tableaus[t]->getCount();
    }
    // Only the play count in bits 2-7 is used; as in Golf, it counts only when it reaches
    // pathCost.
    const int32_t s = node->streak != nullptr ? (*node->streak >> 2) : 0;
    const int32_t e = s >= node->pathCost ? S - s : S;
    return 40 * e;
}

bool AIGameSnapShotSpeedFrog::evaluateChildren(Solver& solver, AISearchNode* node) {
    AICardStack** commons = getArray(kCommons);
    AICardStack** tableaus = getArray(kTableaus);
    const uint8_t parentStreak = node->streak != nullptr ? *node->streak : 0;
    // The key maps each position in the commons array to the value nextStreak takes as target.
    const AIStackOrder* commonKey = node->orderKeys->keys[kCommons];
    const AICardStack* previous = nullptr;  // carried over from one pass to the next
    for (uint8_t i = 0; i < getArrayLength(kCommons); ++i) {
        if (i > 0 && commons[i] == commons[i - 1]) {
            continue;
        }
        for (uint8_t j = 0; j < getArrayLength(kTableaus); ++j) {
            if (tableaus[j] == previous) {
                continue;
            }
            previous = tableaus[j];
            uint8_t count = 0;
            int32_t stepCost = 0;
            uint8_t anyCount = 0;
            if (!solver.getManager().canMakeMove(*tableaus[j], *commons[i], count, stepCost,
                                                 anyCount, -1)) {
                continue;
            }
            uint8_t* streak = solver.getStreakByte();
            *streak = nextStreak(parentStreak, *commonKey->at(i));
            solver.internStreakByte(streak);
            // A true result from makeMove ends the expansion and is passed up.
            if (solver.makeMove(node, tableaus[j], commons[i], count, stepCost, streak)) {
                return true;
            }
        }
    }
    return false;
}
