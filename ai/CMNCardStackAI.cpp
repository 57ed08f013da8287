// The rules' pile copies itself into the planner's pile here, so that rules/
// never depends on the planner.
#include "ai/AICardStack.h"
#include "core/OVLog.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"

void CMNCardStack::copyToAIStack(AICardStack& out) const {
    const int32_t n = getNumCards();
    int32_t first = 0;
    if (out.getCapacity() > 1 && n > out.getCapacity()) {
        // The pile cannot be planned whole; its top cards are what can move.
        gLog.logMessage(1,
                        u"CMNCardStack::copyToAIStack--> pile of kind [%d] holds [%d] cards, "
                        u"more than [%d]",
                        kind, n, static_cast<int32_t>(out.getCapacity()));
        first = n - out.getCapacity();
    } else if (out.getCapacity() == 1 && n > 0) {
        first = n - 1;
    }
    out.setCount(0);
    for (int32_t i = first; i < n; ++i) {
        const CMNCard* card = cards[static_cast<size_t>(i)];
        AICardStack::pushCard(aiCardByte(static_cast<uint8_t>(card->getRank()),
                                         static_cast<uint8_t>(card->getSuit()), card->isFaceUp()),
                              out);
    }
}
