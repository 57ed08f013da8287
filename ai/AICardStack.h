#pragma once

#include <cstdint>
#include <memory>

class AIStackOrder;

// Pile kinds 0 to 11 are the ones the planner keeps pools for; the Spider
// kinds never reach it.
inline constexpr uint8_t kAIPooledPileKinds = 12;

/*
================================================================================
Card byte

One byte per card in the planner's piles: bit 0 face up, bits 1-3 the suit
(1 diamonds, 2 hearts, 3 clubs, 4 spades), bits 4-7 the rank (1 ace to 13
king). Compared as unsigned numbers, card bytes order by rank, then suit, then
face. Suits 1 and 2 are red, every other value black.

  aiCardByte(13, 2, true) == 0xd5   // king of hearts, face up
  aiCardByte(1, 3, false) == 0x16   // ace of clubs, face down
================================================================================
*/
constexpr uint8_t aiCardByte(uint8_t rank, uint8_t suit, bool faceUp) {
    return static_cast<uint8_t>((rank << 4) | ((suit & 7) << 1) | (faceUp ? 1 : 0));
}
constexpr uint8_t aiCardRank(uint8_t card) {
    return card >> 4;
}
constexpr uint8_t aiCardSuit(uint8_t card) {
    return (card >> 1) & 7;
}
constexpr bool aiCardFaceUp(uint8_t card) {
    return (card & 1) != 0;
}
constexpr bool aiCardIsRed(uint8_t card) {
    return aiCardSuit(card) == 1 || aiCardSuit(card) == 2;
}
constexpr uint8_t aiCardTurned(uint8_t card, bool faceUp) {
    return static_cast<uint8_t>(faceUp ? (card | 1) : (card & ~1));
}

/*
================================================================================
AICardStack

The planner's pile: a short array of card bytes (slot 0 the bottom card), a
count and the pile kind. The capacity is fixed by the kind when the stack is
built and never changes. A stack of capacity 1 keeps only its top card: slot 0
holds the card on top and the count is 0 or 1; the operations overwrite slot 0
instead of appending. No operation checks the capacity: callers keep the count
within it.

Stacks are pooled and interned by the solver, so equality, ordering and both
hashes are part of their contract: equal stacks (same kind, count and held
bytes) hash alike, and a stack is never changed while it is interned.

  AICardStack tableau(eStackTypeTableau);
  AICardStack::pushCard(aiCardByte(13, 4, true), tableau);
  uint32_t primary, secondary;
  tableau.hash(primary, secondary);
================================================================================
*/
class AICardStack {
public:
    explicit AICardStack(uint8_t kind);
    AICardStack(const AICardStack&) = delete;
    AICardStack& operator=(const AICardStack&) = delete;

    static uint8_t capacityForType(uint32_t kind);

    uint8_t getType() const { return type; }
    uint8_t getCount() const { return count; }
    uint8_t getCapacity() const { return capacity; }
    bool isEmpty() const { return count == 0; }
    // The card on top; only for a stack that holds a card.
    uint8_t topCard() const { return cards[count - 1]; }
    uint8_t cardAt(uint8_t slot) const { return cards[slot]; }
    // For writing the cards in place; forgets the remembered run start.
    uint8_t* cardBytes() {
        runStart = kRunUnknown;
        return cards;
    }
    const uint8_t* cardBytes() const { return cards; }
    void setCount(uint8_t n) {
        count = n;
        runStart = kRunUnknown;
    }

    // Copies the other stack's count and held bytes; both are of one kind.
    void copyCards(const AICardStack& other);

    bool operator==(const AICardStack& other) const;
    // Non-increasing order of the canonical arrays: bytes slot by slot, then
    // the longer stack, then the kind.
    bool operator>=(const AICardStack& other) const;
    bool operator<(const AICardStack& other) const { return !(*this >= other); }

    // Both hashes over the bytes kind, count, cards[0..count-1].
    void hash(uint32_t& primary, uint32_t& secondary) const;

    // Moves n cards (n at most the source's count) from the source's top.
    static void moveCards(AICardStack& source, AICardStack& destination, uint8_t n);
    static void pushCard(uint8_t card, AICardStack& stack);
    // One click on the stock: deals up to n cards face up onto the waste, or
    // turns an exhausted stock's waste back over. Returns the stock's count.
    static uint8_t dealOrRecycle(AICardStack& stock, AICardStack& waste, uint8_t n);
    // Index of the lowest card of the run that can be lifted from the top as
    // one unit; the count when no card can be lifted, 0 for an empty stack.
    // Remembered until the stack changes: an interned stack never does, and
    // the move test and the estimates ask for it many times per expansion.
    static uint8_t movableRunStart(const AICardStack& stack) {
        if (stack.runStart == kRunUnknown) {
            stack.runStart = findMovableRunStart(stack);
        }
        return stack.runStart;
    }
    // Stable insertion sort of key.length stacks into non-increasing order;
    // the key's bytes move with their stacks.
    static void sortWithOrder(AICardStack** stacks, AIStackOrder& key);

    // The largest capacity of any kind: a whole deck.
    static constexpr uint8_t kMaxCards = 52;

private:
    static constexpr uint8_t kRunUnknown = 255;
    static uint8_t findMovableRunStart(const AICardStack& stack);

    // Inline, so a stack is one object of its pool: only the first capacity
    // bytes are used.
    uint8_t cards[kMaxCards] = {};
    uint8_t count = 0;
    mutable uint8_t runStart = kRunUnknown;
    uint8_t type = 0;
    uint8_t capacity = 0;
};
