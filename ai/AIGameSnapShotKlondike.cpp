/*
 * Plans a Klondike position: stock and waste as single stacks, foundations and tableaus as arrays.
 * evaluateChildren offers waste plays onto foundations and tableaus first, and the stock click
 * only when none of them ends the search. The estimate does not depend on the node.
 */
#include "ai/AIGameSnapShotKlondike.h"

#include "ai/AISolver.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

namespace {
OVTraceName& costLabel() {
    static OVTraceName label(u"AIGameSnapShotKlondike::calculateCostToEnd");
    return label;
}

AIGameSnapShot::Layout klondikeLayout(const CMNGameSettings& settings) {
    return AIGameSnapShot::Layout{
        {eStackTypeStock, eStackTypeWaste, 0},
        2,
        {eStackTypeCommon, eStackTypeTableau, 0},
        {static_cast<uint8_t>(settings.numPlayers * settings.numCommonStacksPerPlayer),
         static_cast<uint8_t>(settings.numTableaus), 0},
        2};
}
}  // namespace

AIGameSnapShotKlondike::AIGameSnapShotKlondike(AISolverManager* manager)
    : AIGameSnapShot(klondikeLayout(manager->getSettings())) {}

bool AIGameSnapShotKlondike::isSolved() const {
    return getStock()->isEmpty() && getWaste()->isEmpty() && countCards(kTableaus) == 0;
}

int32_t AIGameSnapShotKlondike::calculateCostToEnd(const AISearchNode*) const {
    AITraceScope sample(costLabel());
    int32_t e = getStock()->getCount() + getWaste()->getCount();
    uint8_t whole = 0;
    uint8_t below = 0;
    uint8_t run = 0;
    AICardStack* const* tableaus = getArray(kTableaus);
    for (uint8_t t = 0; t < getArrayLength(kTableaus); ++t) {
        const uint8_t n = tableaus[t]->getCount();
        if (n == 0) {
            continue;
        }
        // When r == 0 the whole pile is a movable run and every card counts toward whole;
        // otherwise r cards lie under the run.
        const uint8_t r = AICardStack::movableRunStart(*tableaus[t]);
        if (r == 0) {
            whole = static_cast<uint8_t>(whole + n);
        } else {
            below = static_cast<uint8_t>(below + r);
            run = static_cast<uint8_t>(run + (n - r));
        }
    }
    // Example: stock 10 and waste 2, a 5-card pile with its run starting at index 2, and a 4-card
    // whole run give 12+6-3-12 = 3.
    e = e + 3 * below - 3 * whole - run;
    AICardStack* const* foundations = getArray(kFoundations);
    for (uint8_t f = 0; f < getArrayLength(kFoundations); ++f) {
        if (foundations[f]->isEmpty()) {
            continue;
        }
        const uint8_t top = foundations[f]->topCard();
        // Face-up tops earn 6 per rank and face-down tops earn 78, six times 13, so e can go
        // negative.
        e -= aiCardFaceUp(top) ? 6 * aiCardRank(top) : 78;
    }
    return 40 * e;
}

bool AIGameSnapShotKlondike::evaluateChildren(Solver& solver, AISearchNode* node) {
    AICardStack* const others[] = {getWaste()};
    if (offerMovesOntoFoundationsAndTableaus(solver, node, others, 1, getArray(kFoundations),
                                             getArrayLength(kFoundations), getArray(kTableaus),
                                             getArrayLength(kTableaus), -1)) {
        return true;
    }
    // The click is offered while stock or waste holds cards, at step cost 1 with no streak byte;
    // its result is ignored.
    if (!getStock()->isEmpty() || !getWaste()->isEmpty()) {
        solver.makeMove(
            node, getStock(), getWaste(),
            static_cast<uint8_t>(solver.getManager().getSettings().numCardsPerStockClick), 1,
            nullptr);
    }
    return false;
}
