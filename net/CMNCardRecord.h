#pragma once

#include <cstdint>

class OVDeserializer;

// One card of a game state. The rules fill and read it (CMNCard::getRecord /
// setRecord); the network reads its 14-byte wire form.
class CMNCardRecord {
public:
    int32_t rank = 0;
    int32_t suit = 0;
    int32_t cardId = -1;
    int32_t stackId = 0;
    uint8_t faceUp = 0;
    uint8_t uncovered = 0;
    uint8_t playedToTableau = 0;
    uint8_t playedToCommon = 0;

    // Wire order: card id, stack id, face up, rank, suit, the three flags.
    void read(OVDeserializer& in);
};
