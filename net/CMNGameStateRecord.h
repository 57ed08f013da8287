#pragma once

#include <cstdint>
#include <vector>

#include "net/CMNGameResults.h"
#include "net/CMNPlayerRecord.h"
#include "net/CMNStackRecord.h"
#include "rules/CMNGameSettings.h"

// One whole table: what a game state message carries and what the client
// game saves of its own game.
class CMNGameStateRecord {
public:
    int32_t gameId = -1;
    double countdownLeft = 0.0;
    double shotClockLeft = 0.0;
    int32_t stallCount = 0;
    int32_t gameState = 0;
    CMNGameSettings settings;
    CMNStackRecord speedFrogDeck;
    std::vector<CMNStackRecord> commonStacks;
    std::vector<CMNStackRecord> speedFrogCommonStacks;
    std::vector<CMNPlayerRecord> players;
    CMNGameResults results;
    int32_t hintCount = 0;  // kept by the client game; not on the wire
    int32_t undoCount = 0;

    // Players in list order, then the common stacks, the Speed Frog common
    // stacks and the Speed Frog deck; null when absent.
    CMNStackRecord* findStack(int32_t stackId);
    void clear();
    void read(OVDeserializer& in);
};
