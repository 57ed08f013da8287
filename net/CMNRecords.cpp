// Operations the game records have of their own (their wire readers live with
// the deserializer's users).
#include <algorithm>

#include "net/CMNGameResults.h"
#include "net/CMNGameStateRecord.h"
#include "net/CMNPlayerRecord.h"
#include "net/CMNStackRecord.h"

void CMNStackRecord::takeAllCards(CMNStackRecord& other) {
    // Taking from itself is a no-op; without this check the clear below would empty the stack.
    if (&other == this) {
        return;
    }
    cards.insert(cards.end(), other.cards.begin(), other.cards.end());
    other.cards.clear();
}

// Example: cards A (faceUp 0) and B (faceUp 2) become B, A; with flip, B's 2 becomes 0 and A's 0
// becomes 1.
void CMNStackRecord::reverseCards(bool flip) {
    std::reverse(cards.begin(), cards.end());
    if (flip) {
        for (CMNCardRecord& card : cards) {
            card.faceUp = card.faceUp == 0 ? 1 : 0;
        }
    }
}

CMNStackRecord* CMNPlayerRecord::findStack(int32_t stackId) {
    // The single stacks are tried before the lists, so if two stacks share an id, the first one in
    // this order is returned.
    for (CMNStackRecord* single : {&deck, &stock, &waste, &thirteenPile, &spiderStock}) {
        if (single->stackId == stackId) {
            return single;
        }
    }
    for (auto* list : {&tableaus, &freeCells}) {
        for (CMNStackRecord& stack : *list) {
            if (stack.stackId == stackId) {
                return &stack;
            }
        }
    }
    return nullptr;
}

void CMNPlayerRecord::clearPileLists() {
    tableaus.clear();
    freeCells.clear();
}

void CMNGameResults::clear() {
    for (auto& points : seatPoints) {
        points.clear();
    }
    seatPlayerIds.clear();
    seatNames.clear();
    seatWins.clear();
    seatCharacters.clear();
    gamesPlayed = 0;
    numPlayers = 0;
}

// Only duration 1 or 2 can end a series, at one or two wins of any seat; any other duration never
// does.
bool CMNGameResults::isSeriesOver() const {
    int needed = 0;
    if (duration == 1) {
        needed = 1;
    } else if (duration == 2) {
        needed = 2;
    } else {
        return false;
    }
    // Only seats present in both seatWins and numPlayers are checked, and a negative numPlayers
    // checks none. Example: duration 2, numPlayers 3, seatWins {1,2,0,5} checks three seats and
    // returns true at seat 1.
    const size_t seats = std::min(seatWins.size(), static_cast<size_t>(std::max(numPlayers, 0)));
    for (size_t i = 0; i < seats; ++i) {
        if (seatWins[i] >= needed) {
            return true;
        }
    }
    return false;
}

// The players' stacks are searched first, then the common and SpeedFrog common stacks, and the
// SpeedFrog deck last.
CMNStackRecord* CMNGameStateRecord::findStack(int32_t stackId) {
    for (CMNPlayerRecord& player : players) {
        if (CMNStackRecord* found = player.findStack(stackId)) {
            return found;
        }
    }
    for (auto* list : {&commonStacks, &speedFrogCommonStacks}) {
        for (CMNStackRecord& stack : *list) {
            if (stack.stackId == stackId) {
                return &stack;
            }
        }
    }
    return speedFrogDeck.stackId == stackId ? &speedFrogDeck : nullptr;
}

void CMNGameStateRecord::clear() {
    results.clear();
    players.clear();
    commonStacks.clear();
    speedFrogCommonStacks.clear();
    // The SpeedFrog deck record itself stays, keeping its stackId and other fields; only its cards
    // are removed.
    speedFrogDeck.clearCards();
}
