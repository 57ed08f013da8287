#pragma once

#include <cstdint>
#include <vector>

#include "core/TString.h"
#include "net/CMNStackRecord.h"

// One seat of a game state.
class CMNPlayerRecord {
public:
    TString name;
    int32_t playerId = -1;
    int32_t points = 0;
    int32_t progress = 0;
    int32_t playerState = 0;
    uint8_t computer = 0;
    CMNStackRecord deck;
    CMNStackRecord stock;
    CMNStackRecord waste;
    CMNStackRecord thirteenPile;
    CMNStackRecord spiderStock;  // not carried on the wire
    std::vector<CMNStackRecord> tableaus;
    std::vector<CMNStackRecord> freeCells;
    int32_t character = 0;
    uint8_t seat = 255;
    int32_t moveStreak = 0;
    int32_t lastDestinationId = -1;

    // Searches deck, stock, waste, thirteen pile, Spider stock, the tableaus,
    // then the free cells; null when absent.
    CMNStackRecord* findStack(int32_t stackId);
    void clearPileLists();
    void read(OVDeserializer& in);
};
