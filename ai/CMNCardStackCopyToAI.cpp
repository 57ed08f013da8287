// The game's piles are copied into the planner's byte form here, with the
// planner, so that the rules need not know the AI stack's layout.

#include "ai/CMNCardStackCopyToAI.h"

#include "ai/AICardStack.h"
#include "core/OVLog.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"

namespace {
uint8_t cardByte(const CMNCard& card) {
    return aiCardByte(static_cast<uint8_t>(card.getRank()), static_cast<uint8_t>(card.getSuit()),
                      card.isFaceUp());
}
}  // namespace

bool copyToAIStack(const CMNCardStack& pile, AICardStack& out) {
    const int32_t n = pile.getNumCards();
    if (AICardStack::capacityForType(static_cast<uint32_t>(pile.getKind())) == 1) {
        // Only the top card of such a pile matters to play.
        out.setCount(0);
        if (n > 0) {
            AICardStack::pushCard(cardByte(*pile.getTopCard()), out);
        }
        return true;
    }
    if (n > out.getCapacity()) {
        gLog.logMessage(eLogLevelInfo,
                        u"copyToAIStack--> pile [%d] of kind [%d] holds [%d] "
                        u"cards, more than [%d]",
                        pile.getID(), pile.getKind(), n, static_cast<int32_t>(out.getCapacity()));
        out.setCount(0);
        return false;
    }
    uint8_t* bytes = out.cardBytes();
    for (int32_t i = 0; i < n; ++i) {
        bytes[i] = cardByte(*pile.getCard(i));
    }
    out.setCount(static_cast<uint8_t>(n));
    return true;
}
