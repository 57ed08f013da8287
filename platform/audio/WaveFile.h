#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioSegment.h"

namespace plat {

/*
================================================================================
WaveFile

RIFF WAVE files: integer PCM of 8, 16, 24 or 32 bits and 32-bit float, mono or
stereo, plain or in the extensible layout. Samples become 16-bit; the musical
fields of the result keep their defaults (a wave has no tempo).

decode() refuses anything else with an error text (other encodings, more than
two channels, a block size that does not match, no sound data), and never
reads past the bytes it is given. A trailing partial frame is dropped.
encode() writes 16-bit PCM.
================================================================================
*/
class WaveFile {
public:
    static bool decode(std::span<const uint8_t> bytes, SegmentData& out, std::string& error);
    static std::vector<uint8_t> encode(const SegmentData& sound);
};

}  // namespace plat
