/*
 * Tells whether a planned move is a stock click: both pile kinds are stock or waste, and the
 * source is not the one-pile marker.
 */
#include "ai/AIMove.h"

#include "ai/AIKinds.h"
#include "rules/CMNCardStack.h"

namespace {
bool isStockOrWaste(uint8_t pile) {
    const uint8_t kind = AIMove::pileKind(pile);
    return kind == eStackTypeStock || kind == eStackTypeWaste;
}
}  // namespace

bool AIMove::isStockClickMove() const {
    return source != kOnePileMarker && isStockOrWaste(source) && isStockOrWaste(destination);
}
