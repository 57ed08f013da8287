/*
 * Checks a decoded sound's fields against their ranges. Each segment's name and data are fixed,
 * while its repeat count and velocity hook may change as voices play it. The count is atomic and
 * the hook is set and copied under its own mutex, so play() on another thread can read both.
 */
#include "platform/audio/AudioSegment.h"

#include <cmath>

namespace plat {

std::string SegmentData::validate() const {
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        return "sample rate out of range";
    }
    if (channels != 1 && channels != 2) {
        return "only mono and stereo sounds are played";
    }
    if (samples.empty() || samples.size() % channels != 0) {
        return "no whole frames of sound";
    }
    // isfinite() rejects NaN, which would slip past both range comparisons.
    if (!std::isfinite(tempo) || tempo < kMinTempo || tempo > kMaxTempo) {
        return "tempo out of range";
    }
    if (beatsPerMeasure < 1 || beatsPerMeasure > kMaxBeatsPerMeasure) {
        return "beats per measure out of range";
    }
    if (defaultBoundary != AudioBoundary::Immediate && defaultBoundary != AudioBoundary::Beat &&
        defaultBoundary != AudioBoundary::Measure) {
        return "unknown start boundary";
    }
    if (noteVelocity < 1 || noteVelocity > 127) {
        return "note velocity out of range";
    }
    // Any count from -1 up is accepted.
    if (repeats < kRepeatForever) {
        return "repeat count out of range";
    }
    return {};
}

AudioSegment::AudioSegment(std::string name, SegmentData data)
    : fileName(std::move(name)), sound(std::move(data)), repeatCount(sound.repeats) {}

void AudioSegment::setVelocityHook(VelocityHook h) {
    std::lock_guard<std::mutex> hold(hookLock);
    hook = std::move(h);
}

VelocityHook AudioSegment::velocityHook() const {
    std::lock_guard<std::mutex> hold(hookLock);
    return hook;
}

}  // namespace plat
