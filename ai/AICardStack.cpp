/*
 * Implements the planner pile's operations: each kind's capacity, copying, equality and a total
 * order over held bytes, the two hashes, and the card moves of play. The moves cover pile to pile,
 * a single push and a stock click, and they turn cards face up or down as each pile kind needs.
 * Every operation that changes cards resets the remembered run start, which movableRunStart
 * recomputes through findMovableRunStart.
 */
#include "ai/AICardStack.h"

#include <cstring>

#include "ai/AIHash.h"
#include "ai/AIStackOrder.h"
#include "rules/CMNCardStack.h"

namespace {
// Longest byte string a stack hashes: kind, count and 52 cards.
constexpr size_t kMaxHashBytes = 2 + 52;
}  // namespace

AICardStack::AICardStack(uint8_t kind) : type(kind), capacity(capacityForType(kind)) {}

uint8_t AICardStack::capacityForType(uint32_t kind) {
    switch (kind) {
        case eStackTypeDeck:
        case eStackTypeStock:
        case eStackTypeWaste:
            return 52;
        case eStackTypeTableau:
            return 20;
        case eStackTypeThirteen:
            return 13;
        case eStackTypeGolfTableau:
        case eStackTypeSpeedFrogTableau:
            return 7;
        default:
            // Foundations, free cells, the Golf and Speed Frog wastes and
            // common stacks: only the top card matters to play.
            return 1;
    }
}

void AICardStack::copyCards(const AICardStack& other) {
    count = other.count;
    // Only the first count bytes are copied; runStart can be kept because the bytes that decide it
    // are the same.
    std::memcpy(cards, other.cards, count);
    runStart = other.runStart;
}

bool AICardStack::operator==(const AICardStack& other) const {
    // Bytes past count are ignored, so stale bytes left by earlier, longer contents do not affect
    // equality.
    return type == other.type && count == other.count &&
           std::memcmp(cards, other.cards, count) == 0;
}

// A stack that is a prefix of another sorts after it: [0x51] against [0x51, 0x40] falls to the
// counts 1 and 2, so the longer one is greater; the kind breaks the last tie.
bool AICardStack::operator>=(const AICardStack& other) const {
    const uint8_t common = count < other.count ? count : other.count;
    for (uint8_t i = 0; i < common; ++i) {
        if (cards[i] != other.cards[i]) {
            return cards[i] > other.cards[i];
        }
    }
    if (count != other.count) {
        return count > other.count;
    }
    return type >= other.type;
}

void AICardStack::hash(uint32_t& primary, uint32_t& secondary) const {
    uint8_t bytes[kMaxHashBytes];
    bytes[0] = type;
    bytes[1] = count;
    std::memcpy(bytes + 2, cards, count);
    // Both hashes cover count + 2 bytes, so stale slots never feed them.
    primary = hashBytes(bytes, count + 2u);
    secondary = hashBytesTimes33(bytes, count + 2u);
}

void AICardStack::moveCards(AICardStack& source, AICardStack& destination, uint8_t n) {
    source.runStart = kRunUnknown;
    destination.runStart = kRunUnknown;
    // k is the source's count after the move: a count of 5 and an n of 2 leave k at 3 and move
    // slots 3 and 4 in their order.
    const uint8_t k = static_cast<uint8_t>(source.count - n);
    // A one-card destination gets only the source's top card, whatever n is; Golf wastes and Speed
    // Frog common piles show it face up.
    if (destination.capacity == 1) {
        // Only the moved run's top card shows on a one-card pile.
        uint8_t card = source.cards[source.count - 1];
        if (destination.type == eStackTypeGolfWaste ||
            destination.type == eStackTypeSpeedFrogCommon) {
            card = aiCardTurned(card, true);
        }
        destination.cards[0] = card;
        destination.count = 1;
    } else {
        for (uint8_t i = 0; i < n; ++i) {
            uint8_t card = source.cards[k + i];
            // Cards put onto a waste turn face up, cards put onto a stock turn face down, and
            // other kinds keep their face.
            if (destination.type == eStackTypeWaste) {
                card = aiCardTurned(card, true);
            } else if (destination.type == eStackTypeStock) {
                card = aiCardTurned(card, false);
            }
            destination.cards[destination.count++] = card;
        }
    }
    source.count = k;
    if (k > 0 && source.type == eStackTypeTableau) {
        source.cards[k - 1] = aiCardTurned(source.cards[k - 1], true);
    }
}

void AICardStack::pushCard(uint8_t card, AICardStack& stack) {
    stack.runStart = kRunUnknown;
    if (stack.capacity == 1) {
        stack.cards[0] = card;
        stack.count = 1;
    } else {
        stack.cards[stack.count++] = card;
    }
}

uint8_t AICardStack::dealOrRecycle(AICardStack& stock, AICardStack& waste, uint8_t n) {
    stock.runStart = kRunUnknown;
    waste.runStart = kRunUnknown;
    // A click on an empty stock turns the waste over: stock slot i takes waste slot w-1-i face
    // down, so the waste's bottom card becomes the stock's top.
    if (stock.count == 0) {
        const uint8_t w = waste.count;
        for (uint8_t i = 0; i < w; ++i) {
            stock.cards[i] = aiCardTurned(waste.cards[w - 1 - i], false);
        }
        waste.count = 0;
        stock.count = w;
        return stock.count;
    }
    // Cards are dealt one by one from the stock's top: with a stock of 5 and an n of 3, the waste
    // gets slots 4, 3 and 2 in that order, and slot 2 ends on top.
    const uint8_t m = n < stock.count ? n : stock.count;
    for (uint8_t i = 0; i < m; ++i) {
        waste.cards[waste.count + i] = aiCardTurned(stock.cards[stock.count - 1 - i], true);
    }
    waste.count = static_cast<uint8_t>(waste.count + m);
    stock.count = static_cast<uint8_t>(stock.count - m);
    return stock.count;
}

uint8_t AICardStack::findMovableRunStart(const AICardStack& stack) {
    const uint8_t n = stack.count;
    if (n == 0 || !aiCardFaceUp(stack.cards[n - 1])) {
        return n;
    }
    for (int i = n - 2; i >= 0; --i) {
        const uint8_t card = stack.cards[i];
        const uint8_t above = stack.cards[i + 1];
        // Walking down from the top, a card extends the run when it is face up, one rank higher
        // and of the other colour than the card above it; a red 8, a black 7 and a red 6 form one
        // run.
        const bool continues = aiCardFaceUp(card) && aiCardRank(card) == aiCardRank(above) + 1 &&
                               aiCardIsRed(card) != aiCardIsRed(above);
        if (!continues) {
            return static_cast<uint8_t>(i + 1);
        }
    }
    return 0;
}

void AICardStack::sortWithOrder(AICardStack** stacks, AIStackOrder& key) {
    const uint8_t n = key.getLength();
    for (uint8_t j = 1; j < n; ++j) {
        AICardStack* moving = stacks[j];
        const uint8_t movingIndex = *key.at(j);
        int i = j;
        // The strict test stops at an equal neighbour, which keeps equal stacks in their former
        // order. Each shift moves the key byte along with its stack, so key slot i keeps naming
        // the game index of the pile now at position i.
        while (i > 0 && *stacks[i - 1] < *moving) {
            stacks[i] = stacks[i - 1];
            *key.at(static_cast<uint8_t>(i)) = *key.at(static_cast<uint8_t>(i - 1));
            --i;
        }
        stacks[i] = moving;
        *key.at(static_cast<uint8_t>(i)) = movingIndex;
    }
}
