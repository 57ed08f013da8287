#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioPerformance.h"

namespace plat {

/*
================================================================================
AudioMixer

Our performance: plays segments on audio paths and mixes them into 32-bit
float stereo at the output rate.

Time is counted in output frames mixed so far. A start waiting for a beat or a
measure is placed on the grid of the primary segment sounding at that moment
(its tempo and beats per measure, from where it is in its bar), so a new
groove started "on the next measure" lands exactly on the old one's bar line;
with no primary sounding there is no beat to wait for and the start is
immediate. Segments at another sample rate, or under a master tempo other
than 1, are resampled on the fly (linear interpolation).

A stop fades the voice out over kStopFadeFrames (3 ms at 44.1 kHz) instead of
cutting it mid-wave, which would click; a replaced primary fades the same way
from the frame its successor starts at.

mix() is the whole engine: the output's thread calls it for every block, and
tests call it directly, with no output started, to hear exactly what a
sequence of calls produces. Every operation takes the mixer's lock, so calls
from the window thread and the output's pulls never see each other halfway.
A velocity hook runs inside mix() under that lock: it must not call back into
the mixer.

  plat::AudioMixer mixer(44100);
  plat::AudioPathId music = mixer.createPath({});
  mixer.play(groove, plat::kAudioPlayOnMeasure, music);
  std::vector<float> block(2 * 512);
  mixer.mix(block.data(), 512);
================================================================================
*/
class AudioMixer final : public AudioPerformance {
public:
    static constexpr int kOutputChannels = 2;
    static constexpr int kDefaultOutputRate = 44100;
    static constexpr int kStopFadeFrames = 128;
    static constexpr size_t kMaxPaths = 64;
    static constexpr size_t kMaxVoices = 256;

    // A null output means the default sound device, opened by startOutput().
    explicit AudioMixer(int outputRate = kDefaultOutputRate,
                        std::unique_ptr<AudioOutput> output = nullptr);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool startOutput() override;
    void stopOutput() override;
    AudioPathId createPath(const AudioPathConfig& config) override;
    void releasePath(AudioPathId path) override;
    bool setPathVolume(AudioPathId path, int volume) override;
    bool play(const std::shared_ptr<AudioSegment>& segment, uint32_t flags,
              AudioPathId path) override;
    void stopSegment(const AudioSegment& segment) override;
    void stopPath(AudioPathId path) override;
    void stopAll() override;
    bool setMasterTempo(float factor) override;

    // Fills `frames` interleaved stereo frames and moves time on by as many.
    void mix(float* out, size_t frames);

    int outputRate() const { return rate; }
    uint64_t framesMixed() const;
    // Voices playing or waiting to start.
    size_t voiceCount() const;
    // The path's volume in hundredths of a decibel; nothing for an unknown path.
    std::optional<int> pathVolume(AudioPathId path) const;

private:
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

    struct Path {
        AudioPathId id = kNoAudioPath;
        int volume = 0;
        float gain = 1.0f;
    };

    struct Voice {
        std::shared_ptr<AudioSegment> segment;
        AudioPathId path = kNoAudioPath;
        bool primary = false;
        uint64_t start = 0;        // output frame it begins at
        uint64_t stopAt = kNever;  // output frame its fade-out begins at
        double position = 0.0;     // source frame within the current pass
        int passesLeft = 0;        // passes after this one; -1 for ever
        VelocityHook hook;
        int fadeLeft = -1;  // frames of fade-out left; -1 while not stopping
        bool finished = false;
    };

    const Path* findPath(AudioPathId id) const;
    uint64_t startFrameFor(const AudioSegment& segment, uint32_t flags) const;
    const Voice* timingPrimary() const;
    double sourceStep(const SegmentData& sound) const;
    void stopVoice(Voice& voice);
    void mixVoice(Voice& voice, float* out, size_t frames);
    void dropFinished();

    const int rate;
    std::unique_ptr<AudioOutput> output;
    mutable std::mutex lock;
    std::vector<Path> paths;
    AudioPathId nextPathId = 1;
    std::vector<Voice> voices;
    uint64_t now = 0;
    float tempoFactor = 1.0f;
};

}  // namespace plat
