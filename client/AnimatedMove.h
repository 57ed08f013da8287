#pragma once

#include <cstdint>

#include "platform/gfx/GfxMath.h"

class CLIPlayer;
class CLIStack;

// What a caller asks of a flight: the mover and piles, the hand that flies,
// and the flags that choose the flight and what its landing does. The client
// game's animateMove, pushAnimatedMove and createAnimatedMove take it.
struct AnimatedMoveSpec {
    CLIPlayer* player = nullptr;  // null: nobody moves (turn-overs, the shared deck)
    CLIStack* source = nullptr;
    CLIStack* dest = nullptr;
    CLIStack* hand = nullptr;  // already split off source and in the scene
    bool lockUntilConfirmed = false;
    bool turnOver = false;
    int32_t cascadeLeft = 0;
    int32_t cardCount = 0;
    bool dragged = false;
    bool recentlyChanged = false;
    bool rescore = false;
    // Seconds; kFlightRulesDuration lets the flight rules choose.
    double duration = -2.0;
    bool isFollower = false;
    double serverClockSeconds = -1.0;
    int32_t points = 0;
    int32_t progress = 0;
    bool noTarget = false;
    bool turnMove = false;
    bool arc = false;
    bool endsGame = false;
    bool announceValid = false;

    static constexpr double kFlightRulesDuration = -2.0;
};

/*
================================================================================
AnimatedMove

One move in flight: the cards split off `source` into `hand` fly to `dest`
along a Hermite curve and are judged by the rules only when they land. The
client game owns every record in its lists (animatedMoves, cascadeMoves,
turnMoves); the piles, the hand and the mover are borrowed. Window thread
only.

  pause()            freezes the flight.
  resume(seconds)    moves the start later by the paused time, so the flight
                     continues from where it stopped.
  release()          before deletion: marks the hand dead and, when the
                     record releases locks, unlocks the piles it locked.
================================================================================
*/
struct AnimatedMove {
    CLIPlayer* player = nullptr;
    CLIStack* source = nullptr;
    CLIStack* dest = nullptr;
    CLIStack* hand = nullptr;
    bool lockUntilConfirmed = false;
    bool noCheck = false;
    double startTime = 0.0;
    double duration = 0.0;
    bool paused = false;
    gfx::Vec3 endPos;
    gfx::Vec3 startPos;
    float startRoll = 0.0f;
    float endRoll = 0.0f;
    gfx::Vec3 endTangent;
    gfx::Vec3 startTangent;
    bool turnOver = false;
    int32_t cascadeLeft = 0;
    int32_t cascadeTotal = 0;
    int32_t cardCount = 0;
    float cascadeFraction = 0.0f;
    bool dragged = false;
    bool recentlyChanged = false;
    bool isFollower = false;
    bool releasesLocks = true;
    bool reversed = false;
    int32_t followersAtOnce = 0;
    bool turnMove = false;
    int32_t destIndex = -1;
    int32_t points = 0;
    int32_t progress = 0;
    bool rescore = false;
    bool noTarget = false;
    bool arc = false;
    bool endsGame = false;
    bool announceValid = false;
    double serverClockSeconds = -1.0;
    int32_t beatenById = -1;
    // The pile whose count of moves in flight this record raised (the
    // destination it was made with; a reversal does not move the count).
    CLIStack* countedDest = nullptr;

    void pause() { paused = true; }
    void resume(double pausedSeconds) {
        startTime += pausedSeconds;
        paused = false;
    }
    void release();
};
