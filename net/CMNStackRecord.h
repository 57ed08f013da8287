#pragma once

#include <cstdint>
#include <vector>

#include "net/CMNCardRecord.h"

// One pile of a game state, bottom card first.
class CMNStackRecord {
public:
    int32_t stackId = -1;
    uint8_t kingsOnly = 1;
    uint8_t secondFlag = 0;  // carried as is
    std::vector<CMNCardRecord> cards;
    double secondsSinceChange = 0.0;
    int32_t lastPlayerId = -1;
    int32_t baseCardId = -1;

    void clearCards() { cards.clear(); }
    // Moves every card of other to the end of this record; other ends empty.
    void takeAllCards(CMNStackRecord& other);
    // Reverses the cards; with flip, each face-up byte is inverted too
    // (0 becomes 1, anything else 0).
    void reverseCards(bool flip);
    void read(OVDeserializer& in);
};
