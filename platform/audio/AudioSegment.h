#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioPathConfig.h"

namespace plat {

// Where a start waits for: at once, the next beat or the next measure of the
// music playing.
enum class AudioBoundary : uint8_t { Immediate = 0, Beat = 1, Measure = 2 };

/*
================================================================================
SegmentData

One decoded sound: 16-bit PCM, interleaved when stereo, at its own sample rate,
with the musical facts the mixer times starts by (tempo, beats per measure, the
boundary a default start waits for), the velocity its notes were rendered at,
the repeat count it carries, and an optional audio-path configuration of its
own. Wave files carry no musical facts and get the defaults below.
================================================================================
*/
struct SegmentData {
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 192000;
    static constexpr float kMinTempo = 10.0f;
    static constexpr float kMaxTempo = 1000.0f;
    static constexpr int kMaxBeatsPerMeasure = 64;
    static constexpr int kRepeatForever = -1;

    int sampleRate = 22050;
    int channels = 1;
    std::vector<int16_t> samples;
    float tempo = 120.0f;
    int beatsPerMeasure = 4;
    AudioBoundary defaultBoundary = AudioBoundary::Immediate;
    int noteVelocity = 100;
    int repeats = 0;
    std::optional<AudioPathConfig> pathConfig;

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    // Empty when every field is in range and there is at least one frame.
    std::string validate() const;
};

// Given the velocity a segment's notes were rendered at, returns the velocity
// they should sound at now. Called on the mixing thread.
using VelocityHook = std::function<int(int velocity)>;

/*
================================================================================
AudioSegment

A loaded sound the mixer can play, shared between the loader's cache, its
owner and the voices playing it. The sound itself never changes after
loading; two settings travel with it and apply to every later play:

  - the repeat count (0 plays once, n plays n + 1 times, -1 or any other
    negative count for ever);
  - a velocity hook, asked once per mixed block, that lets the owner change how
    hard the segment's notes are played while it sounds.
================================================================================
*/
class AudioSegment {
public:
    AudioSegment(std::string name, SegmentData data);
    AudioSegment(const AudioSegment&) = delete;
    AudioSegment& operator=(const AudioSegment&) = delete;

    const std::string& name() const { return fileName; }
    const SegmentData& data() const { return sound; }

    void setRepeats(int count) { repeatCount.store(count < -1 ? -1 : count); }
    int repeats() const { return repeatCount.load(); }

    void setVelocityHook(VelocityHook hook);
    VelocityHook velocityHook() const;

private:
    const std::string fileName;
    const SegmentData sound;
    std::atomic<int> repeatCount;
    mutable std::mutex hookLock;
    VelocityHook hook;
};

}  // namespace plat
