#pragma once

#include <cstdint>
#include <vector>

#include "core/TString.h"

class OVDeserializer;

// The results of a series, per seat.
class CMNGameResults {
public:
    std::vector<int32_t> seatPoints[4];  // points of each finished game, per seat
    std::vector<int32_t> seatPlayerIds;
    std::vector<TString> seatNames;
    std::vector<int32_t> seatWins;
    std::vector<int32_t> seatCharacters;
    int32_t gamesPlayed = 0;
    int32_t numPlayers = 0;
    int32_t duration = 0;

    // Empties the lists and zeroes both counts; the duration stays.
    void clear();
    // Duration 1: any of the first numPlayers seats has a win; duration 2: any
    // has two; otherwise never.
    bool isSeriesOver() const;
    void read(OVDeserializer& in);
};

// One player's line of a finished game.
class CMNPlayerResult {
public:
    int32_t playerId = -1;
    int32_t points = 0;
    int32_t progress = 0;
    std::vector<std::pair<int32_t, int32_t>> pairs;  // carried, not interpreted
    TString text;                                    // the rules leave it empty

    void read(OVDeserializer& in);
};
