#include "ai/AIMove.h"

#include "ai/AIPileKind.h"

namespace {
bool isStockOrWaste(uint8_t pile) {
    const uint8_t kind = AIMove::pileKind(pile);
    return kind == eAIPileStock || kind == eAIPileWaste;
}
}  // namespace

bool AIMove::isStockClickMove() const {
    return source != kOnePileMarker && isStockOrWaste(source) && isStockOrWaste(destination);
}
