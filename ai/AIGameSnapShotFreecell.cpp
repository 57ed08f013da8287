/*
 * Plans a Freecell position with no single stacks, just three arrays: foundations, tableaus and
 * free cells. countEmptyStacks feeds both the estimate, where it caps the run charge, and
 * evaluateChildren, where it is the extra value passed to every offer. Moves out of free cells go
 * first; tableau tops are offered into the cells only when none of those ends the search.
 */
#include "ai/AIGameSnapShotFreecell.h"

#include "ai/AISolver.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

namespace {
OVTraceName& costLabel() {
    static OVTraceName label(u"AIGameSnapShotFreecell::calculateCostToEnd");
    return label;
}

AIGameSnapShot::Layout freecellLayout(const CMNGameSettings& settings) {
    return AIGameSnapShot::Layout{
        {0, 0, 0},
        0,
        {eStackTypeCommon, eStackTypeTableau, eStackTypeFreeCell},
        {static_cast<uint8_t>(settings.numPlayers * settings.numCommonStacksPerPlayer),
         static_cast<uint8_t>(settings.numTableaus), static_cast<uint8_t>(settings.numFreeCells)},
        3};
}
}  // namespace

AIGameSnapShotFreecell::AIGameSnapShotFreecell(AISolverManager* manager)
    : AIGameSnapShot(freecellLayout(manager->getSettings())) {}

uint8_t AIGameSnapShotFreecell::countEmptyStacks() const {
    uint8_t empty = 0;
    for (uint8_t a : {kTableaus, kFreeCells}) {
        AICardStack* const* piles = getArray(a);
        for (uint8_t p = 0; p < getArrayLength(a); ++p) {
            empty = static_cast<uint8_t>(empty + (piles[p]->isEmpty() ? 1 : 0));
        }
    }
    return empty;
}

bool AIGameSnapShotFreecell::isSolved() const {
    return countCards(kTableaus) == 0 && countCards(kFreeCells) == 0;
}

int32_t AIGameSnapShotFreecell::calculateCostToEnd(const AISearchNode*) const {
    AITraceScope sample(costLabel());
    const uint8_t S = countEmptyStacks();
    uint8_t below = 0;
    uint8_t run = 0;
    int32_t e = 0;
    AICardStack* const* tableaus = getArray(kTableaus);
    for (uint8_t t = 0; t < getArrayLength(kTableaus); ++t) {
        const uint8_t n = tableaus[t]->getCount();
        if (n == 0) {
            continue;
        }
        // r is where the movable run starts. When r == 0 the whole pile is one run, charged 3 per
        // card less 1; otherwise r cards lie under the run.
        const uint8_t r = AICardStack::movableRunStart(*tableaus[t]);
        if (r == 0) {
            e += 3 * n - 1;
        } else {
            below = static_cast<uint8_t>(below + r);
            run = static_cast<uint8_t>(run + (n - r));
        }
    }
    e += 9 * below;
    // Runs beyond the empty stacks cost 9 per excess card, otherwise 4 per run card: with 2 empty
    // stacks, a 5-card run costs 27 and a 2-card run costs 8.
    e += run > S ? 9 * (run - S) : 4 * run;
    AICardStack* const* cells = getArray(kFreeCells);
    for (uint8_t c = 0; c < getArrayLength(kFreeCells); ++c) {
        e += cells[c]->isEmpty() ? 0 : 1;
    }
    AICardStack* const* foundations = getArray(kFoundations);
    for (uint8_t f = 0; f < getArrayLength(kFoundations); ++f) {
        if (foundations[f]->isEmpty()) {
            continue;
        }
        const uint8_t top = foundations[f]->topCard();
        // A face-up top of rank k earns 6k+6; a face-down top earns 84, which is six times 14.
        e -= aiCardFaceUp(top) ? 6 * aiCardRank(top) + 6 : 84;
    }
    return 30 * e;
}

bool AIGameSnapShotFreecell::evaluateChildren(Solver& solver, AISearchNode* node) {
    AICardStack** tableaus = getArray(kTableaus);
    AICardStack** cells = getArray(kFreeCells);
    const uint8_t T = getArrayLength(kTableaus);
    const uint8_t C = getArrayLength(kFreeCells);
    // L is passed where the other snapshots pass -1.
    const int32_t L = countEmptyStacks();
    // Identical neighbouring cells (empty ones, mostly) are offered once.
    AICardStack* distinctCells[kMaxArrayLength] = {};
    uint8_t distinct = 0;
    for (uint8_t c = 0; c < C; ++c) {
        if (c == 0 || cells[c] != cells[c - 1]) {
            distinctCells[distinct++] = cells[c];
        }
    }
    if (offerMovesOntoFoundationsAndTableaus(solver, node, distinctCells, distinct,
                                             getArray(kFoundations), getArrayLength(kFoundations),
                                             tableaus, T, L)) {
        return true;
    }
    for (uint8_t c = 0; c < distinct; ++c) {
        for (uint8_t j = 0; j < T; ++j) {
            // Neighbouring tableaus that are the same stack are offered once, as the cells were.
            if ((j == 0 || tableaus[j] != tableaus[j - 1]) &&
                offerMove(solver, node, tableaus[j], distinctCells[c], L, nullptr)) {
                return true;
            }
        }
    }
    return false;
}
