#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/TString.h"
#include "platform/gfx/GfxMath.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

/*
================================================================================
Client game figures

The numbers behind the client game's effects and drawings, kept apart from
the objects so that each rule reads as one small function: when the music
rises, which streaks throw bonus suits, which sounds a landing makes, how a
name is cut for a label or a HUD row, what a Speed Frog deck timer shows and
where the leftover cards of a finished game go. No state, no device.
================================================================================
*/
namespace clientfig {

inline constexpr int32_t kTopMusicLevel = 4;
inline constexpr int32_t kLabelNameLength = 9;
inline constexpr int32_t kHudNameWidth = 55;

// The level after a scoring move, one step at most. `measure` is what the
// game type watches: the middle pile's count (13 In The Middle), the
// destination's count (Golf), the mover's cards on common stacks (Klondike,
// Freecell, Speed Frog; only counted when it passed the lead before the move).
int32_t musicLevelAfterMove(GameType gameType, int32_t level, int32_t measure);
// Speed Frog's level by the frog's progress.
int32_t musicLevelByProgress(int32_t level, uint32_t progress);

// Whether the streak count (streak + 1) throws five bonus suits: Golf every
// 5th, Speed Frog every 5th on Hard and every 4th otherwise; and whether it
// also starts the bonus streak again (at the first such count only).
bool streakThrowsSuits(GameType gameType, int32_t difficulty, int32_t count);
bool streakResetsBonus(GameType gameType, int32_t difficulty, int32_t count);

// "+" (the plus sign's text) and the points, then a blank and the text.
TString floatingPointsText(int32_t points, const TString& plusSign, const TString& text);

// Who moved, as the landing's effects tell them apart.
enum class Mover { Local, Other, Nobody };

// What a landing sounds and shows by its destination.
struct LandingEffects {
    std::vector<int32_t> effects;  // played with playEffect, in order
    int32_t stinger = -1;          // played as music (no repeat, no transition)
    bool shake = false;
    bool fire = false;
    bool fountain = false;
    bool burst = false;
    bool taunt = false;             // the mover's character taunts
    bool celebrateOrTaunt = false;  // chosen by the run-time generator
};
LandingEffects landingEffects(PileKind sourceKind, PileKind destKind, Mover mover, int32_t points,
                              bool firstCard, int32_t destCountAfter);

// A name on a 3D label or a panel: its first 9 characters and "..".
TString cutLabelName(const TString& name);
// A name on a HUD row: characters dropped from the end while it is wider than
// `maxWidth`, ".." after a shortened one. `width` measures a text in pixels.
TString cutHudName(const TString& name, int32_t maxWidth,
                   const std::function<int32_t(const TString&)>& width);

// The whole seconds a Speed Frog deck timer shows: never the full interval
// (any time at or above it shows one second less), never below 0.
int32_t speedFrogTimerSeconds(double secondsLeft, double interval);

// Extra rows of the result panels.
int32_t highScoreExtraRows(int32_t entries);
int32_t seriesExtraRows(int32_t players);

// Where the leftover cards of a finished game go, relative to the player's
// first tableau (x right, y up), and when each starts.
struct LeftoverPlace {
    gfx::Vec3 offset;
    double startDelay = 0.0;
};
inline constexpr double kLeftoverStagger = 0.05;
std::vector<LeftoverPlace> layOutLeftovers(int32_t count, bool localPlayer);

}  // namespace clientfig
