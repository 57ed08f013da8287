#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioPathConfig.h"
#include "platform/audio/AudioSegment.h"

namespace plat {

// An audio path of a performance; 0 names none.
using AudioPathId = uint32_t;
inline constexpr AudioPathId kNoAudioPath = 0;

// How play() starts a segment. Without kAudioPlaySecondary the segment becomes
// the primary segment: it replaces the primary playing at the moment it
// starts, and the beat and measure of later starts follow it. A secondary
// segment plays over the primary and leaves it alone.
//
// The start waits for the next measure (kAudioPlayOnMeasure) or beat
// (kAudioPlayOnBeat) of the primary playing, or begins at once when neither is
// given or no primary plays. kAudioPlayOnDefault lets the segment's own
// default boundary, when it has one, take the place of the other two.
enum AudioPlayFlag : uint32_t {
    kAudioPlaySecondary = 1u << 0,
    kAudioPlayOnBeat = 1u << 1,
    kAudioPlayOnMeasure = 1u << 2,
    kAudioPlayOnDefault = 1u << 3,
};

/*
================================================================================
AudioPerformance

What a player of segments offers the sound manager: audio paths with their own
volume (hundredths of a decibel, -9600 silent to 0 full), playing segments on
a path, stopping them by segment, by path or all at once, and a master tempo
factor. Every stop takes effect at once.

The mixer is the real one; tests put a recording one in its place.
================================================================================
*/
class AudioPerformance {
public:
    virtual ~AudioPerformance() = default;

    // Starts sending the mix to the sound card. False when no device opens;
    // the performance then goes on working, and nothing is heard.
    virtual bool startOutput() = 0;
    virtual void stopOutput() = 0;

    // kNoAudioPath when no more paths can be made.
    virtual AudioPathId createPath(const AudioPathConfig& config) = 0;
    // Silences what plays on the path and forgets it.
    virtual void releasePath(AudioPathId path) = 0;
    // Clamped to -9600..0; false for an unknown path.
    virtual bool setPathVolume(AudioPathId path, int volume) = 0;

    // False when the segment or the path is unknown or too much plays already.
    virtual bool play(const std::shared_ptr<AudioSegment>& segment, uint32_t flags,
                      AudioPathId path) = 0;
    virtual void stopSegment(const AudioSegment& segment) = 0;
    virtual void stopPath(AudioPathId path) = 0;
    virtual void stopAll() = 0;

    // Plays everything faster (above 1) or slower; false for a factor outside
    // 0.01..100.
    virtual bool setMasterTempo(float factor) = 0;
};

}  // namespace plat
