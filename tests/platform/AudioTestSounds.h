#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioSegment.h"

// Sounds whose every sample has one value, so a mixed frame shows exactly
// which sounds play in it and how loud.
inline plat::SegmentData constantSound(float level, size_t frames, int rate = 1000,
                                       int channels = 1) {
    plat::SegmentData d;
    d.sampleRate = rate;
    d.channels = channels;
    d.samples.assign(frames * channels, static_cast<int16_t>(level * 32768.0f));
    d.tempo = 60.0f;  // at 1000 frames a second: a beat is 1000 frames
    d.beatsPerMeasure = 4;
    return d;
}
