#pragma once

#include <array>
#include <atomic>

// Every sound of the game has a fixed id, an index into the sound manager's
// table of files; nothing else in the game names a sound file.
enum SoundId : int {
    eSoundNone = -1,
    eSound13imNewLow = 0,
    eSoundGroove1Part1 = 1,
    eSoundGroove1Part2 = 2,
    eSoundGroove1Part3 = 3,
    eSoundYouWin = 4,
    eSoundHighscore = 5,
    eSoundExplosion2 = 6,
    eSoundItemAppear = 7,
    eSoundYouLose = 8,
    eSoundPauseOut = 9,
    eSoundSwitchAction = 10,
    eSoundPauseIn = 11,
    eSoundBounce = 12,
    eSoundCountdownGo = 13,
    eSoundModalFlash = 14,
    eSoundClick = 15,
    eSoundPointsReward = 16,
    eSoundWorryBack = 17,
    eSoundPlayed13 = 18,
    eSoundGroan = 19,
    eSoundTheyPlayEffect = 20,
    eSoundYouPlay1 = 21,
    eSoundCarryOver = 22,
    eSoundTheyPlay1 = 23,
    eSoundGroove1Part4 = 24,
    eSoundGroove2Part1 = 25,
    eSoundGroove2Part2 = 26,
    eSoundGroove2Part3 = 27,
    eSoundGroove2Part4 = 28,
    eSoundYouPlay2 = 29,
    eSoundYouPlay3 = 30,
    eSoundYouPlay4 = 31,
    eSoundYouPlay5 = 32,
    eSoundTheyPlay2 = 33,
    eSoundTheyPlay3 = 34,
    eSoundTheyPlay4 = 35,
    eSoundTheyPlay5 = 36,
    eSoundMenu = 37,
    eSoundMouseOver = 38,
    eSoundExtraTrack = 39,
    eSoundCountdownBeep = 40,
    eSoundTimedPlayFromSpeedFrogToWaste = 41,
    eSoundQuestionDialog = 42,
    eSoundError = 43,
    eSoundClockTickLoop = 44,
    eSoundPlaceCard = 45,
    eSoundPlaceCardLocal = 46,
    eSoundResetStock = 47,
    eSoundLiftUpCard = 48,
    eSoundExplosion3 = 49,
    eSoundSwitchActionLocal = 50,
};

inline constexpr int kSoundCount = 51;

// How SoundManager::playSound moves from the music playing to new music.
// Every value other than beat and measure acts as a cut.
enum MusicTransition : int {
    eMusicTransitionCut = 0,      // stop everything, start at the segment's default boundary
    eMusicTransitionBeat = 1,     // start on the next beat over the music playing
    eMusicTransitionMeasure = 2,  // start on the next measure, bridged by the carry-over
};

enum class SoundResult {
    ok,
    failed,          // the performance refused to play
    notDownloaded,   // the segment was never prepared for playing
    notInitialised,  // no segment or no performance
    noLoader,        // init() has not run, or shutdown() has
    noAudioDevice,   // no sound device opened: the game runs silent
    notLoaded,       // the id names no loaded sound
};

// Note-velocity factor per sound id, read by the velocity tool on the mixing
// thread while the window thread changes it.
using VelocityFactors = std::array<std::atomic<float>, kSoundCount>;
