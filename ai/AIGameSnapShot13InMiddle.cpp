/*
 * Plans a 13 In The Middle position: the helpers build the stack layout from the settings, and the
 * snapshot scores positions and expands them into moves. The kept manager supplies the heuristic
 * mode that picks an estimate, and the move checks the second estimate relies on. evaluateChildren
 * offers middle-pile and waste plays first, and the stock click only when none of them ends the
 * search.
 */
#include "ai/AIGameSnapShot13InMiddle.h"

#include "ai/AISolver.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

namespace {
OVTraceName& cost1Label() {
    static OVTraceName label(u"AIGameSnapShot13InMiddle::calculateCostToEnd1");
    return label;
}
OVTraceName& cost2Label() {
    static OVTraceName label(u"AIGameSnapShot13InMiddle::calculateCostToEnd2");
    return label;
}

// Stock, waste and middle pile are the single stacks; the foundations are sized players times
// common stacks per player, followed by the tableaus.
AIGameSnapShot::Layout thirteenLayout(const CMNGameSettings& settings) {
    return AIGameSnapShot::Layout{
        {eStackTypeStock, eStackTypeWaste, eStackTypeThirteen},
        3,
        {eStackTypeCommon, eStackTypeTableau, 0},
        {static_cast<uint8_t>(settings.numPlayers * settings.numCommonStacksPerPlayer),
         static_cast<uint8_t>(settings.numTableaus), 0},
        2};
}

// Foundation credit: per rank plus one rank, or the full weight of 14 ranks
// for a face-down top.
int32_t foundationCredit(AICardStack* const* foundations, uint8_t n, int32_t weight) {
    // With weight 4, a face-up top of rank 3 earns 16 and a face-down top earns 56; empty
    // foundations earn nothing.
    int32_t credit = 0;
    for (uint8_t f = 0; f < n; ++f) {
        if (foundations[f]->isEmpty()) {
            continue;
        }
        const uint8_t top = foundations[f]->topCard();
        credit += aiCardFaceUp(top) ? weight * aiCardRank(top) + weight : weight * 14;
    }
    return credit;
}
}  // namespace

AIGameSnapShot13InMiddle::AIGameSnapShot13InMiddle(AISolverManager* owner)
    : AIGameSnapShot(thirteenLayout(owner->getSettings())), manager(owner) {}

int32_t AIGameSnapShot13InMiddle::calculateCostToEnd(const AISearchNode*) const {
    // Mode 2 picks the second estimate and any other mode the first; the node is not used.
    return manager->getCurrentHeuristicMode() == 2 ? calculateCostToEnd2() : calculateCostToEnd1();
}

int32_t AIGameSnapShot13InMiddle::calculateCostToEnd1() const {
    AITraceScope sample(cost1Label());
    // Example: middle pile 5, stock 10, waste 3 and 6 tableau cards give 35+10+3-6 = 42; one
    // face-up rank-3 foundation top takes 16, leaving 26, which is returned as 1040.
    int32_t e = 7 * getThirteenPile()->getCount() + getStock()->getCount() +
                getWaste()->getCount() - countCards(kTableaus);
    e -= foundationCredit(getArray(kFoundations), getArrayLength(kFoundations), 4);
    return 40 * e;
}

int32_t AIGameSnapShot13InMiddle::calculateCostToEnd2() const {
    AITraceScope sample(cost2Label());
    const uint8_t M = getThirteenPile()->getCount();
    int32_t e = 5 * M + 2 * (getStock()->getCount() + getWaste()->getCount());
    uint8_t empty = 0;
    uint8_t pairs = 0;
    uint8_t fits = 0;
    uint8_t total = 0;
    AICardStack* const* tableaus = getArray(kTableaus);
    const uint8_t T = getArrayLength(kTableaus);
    uint8_t count = 0;
    int32_t stepCost = 0;
    uint8_t anyCount = 0;
    for (uint8_t i = 0; i < T; ++i) {
        const uint8_t ni = tableaus[i]->getCount();
        if (ni == 0) {
            ++empty;
            continue;
        }
        // Each unordered pair of non-empty tableaus is checked once, with k running down from the
        // last tableau to just above i.
        for (int k = T - 1; k > i; --k) {
            const uint8_t nk = tableaus[k]->getCount();
            if (nk == 0) {
                continue;
            }
            // A pair joins when either pile can move onto the other with at least its whole count;
            // count is read right after the call that fills it.
            const bool joins =
                (manager->canMakeMove(*tableaus[i], *tableaus[k], count, stepCost, anyCount, -1) &&
                 count >= ni) ||
                (manager->canMakeMove(*tableaus[k], *tableaus[i], count, stepCost, anyCount, -1) &&
                 count >= nk);
            pairs = static_cast<uint8_t>(pairs + (joins ? 1 : 0));
        }
        total = static_cast<uint8_t>(total + ni);
    }
    AICardStack* const* foundations = getArray(kFoundations);
    const uint8_t F = getArrayLength(kFoundations);
    e -= foundationCredit(foundations, F, 7);
    for (uint8_t m = 0; m < F; ++m) {
        for (uint8_t t = 0; t < T; ++t) {
            if (!tableaus[t]->isEmpty() && manager->canMakeMove(*tableaus[t], *foundations[m],
                                                                count, stepCost, anyCount, -1)) {
                ++fits;
            }
        }
    }
    // If there is some opening (an empty tableau, a joinable pair or a foundation play) and at
    // least two middle-pile cards, each tableau card lowers e by 6 and each joining pair raises it
    // by 1. Otherwise tableau cards lower it by only 2.
    if ((empty > 0 || pairs > 0 || fits > 0) && M >= 2) {
        e += pairs - 6 * total;
    } else {
        e -= 2 * total;
    }
    return 40 * e;
}

bool AIGameSnapShot13InMiddle::evaluateChildren(Solver& solver, AISearchNode* node) {
    AICardStack* const others[] = {getThirteenPile(), getWaste()};
    if (offerMovesOntoFoundationsAndTableaus(solver, node, others, 2, getArray(kFoundations),
                                             getArrayLength(kFoundations), getArray(kTableaus),
                                             getArrayLength(kTableaus), -1)) {
        return true;
    }
    // The click moves numCardsPerStockClick cards at step cost 1 with no streak byte; its result
    // is ignored.
    if (!getStock()->isEmpty() || !getWaste()->isEmpty()) {
        solver.makeMove(node, getStock(), getWaste(),
                        static_cast<uint8_t>(manager->getSettings().numCardsPerStockClick), 1,
                        nullptr);
    }
    return false;
}
