#pragma once

#include <cstdint>

#include "net/CMNGameOverMessage.h"
#include "net/CMNGameStateRecord.h"

// Small but complete records for tests and the fake server: every field set to
// a value different from its default, so a field lost or swapped on the wire
// shows.
namespace wire {

CMNCardRecord sampleCard(int32_t cardId, int32_t stackId);
CMNStackRecord sampleStack(int32_t stackId, int cards);
CMNGameSettings sampleSettings(GameType gameType);
// Two players with every pile their game type gives them; the common stacks
// and Speed Frog parts the type carries; a series of two games.
CMNGameStateRecord sampleGameState(GameType gameType);
CMNGameOverMessage sampleGameOver(int entries);

}  // namespace wire
