#pragma once

#include <cstdint>
#include <vector>

#include "net/CMNGameResults.h"
#include "net/CMNNetMessage.h"
#include "rules/CMNHighScoreTable.h"

/*
================================================================================
CMNGameOverMessage

The end of a game (type 20): the series results, why the game ended, each
player's result sorted by points (highest first), the bonus of the common
stacks, and the high-score table of the game's type, difficulty and player
count with whether the winner entered it and at which rank.

The server sends it in an Internet game; the rules build one themselves at the
end of a local game (endGame fills every field and adds the results through
addResult). The client game keeps the message after it has been handled.

  auto over = std::make_unique<CMNGameOverMessage>();
  over->endReason = reason;
  CMNPlayerResult line;
  line.playerId = id;
  line.points = points;
  over->addResult(std::move(line));
================================================================================
*/
class CMNGameOverMessage : public CMNNetMessage {
public:
    CMNGameOverMessage() : CMNNetMessage(eNetMsgGameOver) {}

    // Inserts before the first result with fewer points, so the list stays
    // sorted highest first and equal points keep the order they were added in.
    void addResult(CMNPlayerResult result);
    void clearResults() { results.clear(); }

    void read(OVDeserializer& in);

    CMNGameResults seriesResults;
    int32_t endReason = 0;
    std::vector<CMNPlayerResult> results;
    int32_t commonStackBonus = 0;
    CMNHighScoreTable highScoreTable;
    uint8_t entered = 0;  // the winner's entry went into the table
    uint8_t rank = 0;     // and took this place
};
