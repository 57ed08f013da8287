#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioSegment.h"

namespace plat {

/*
================================================================================
SegmentFile

Our music segment files (".sgt"): RIFF form "TTSG" with

  "segh"  version (u32, 1), sample rate (u32), channels (u16), beats per
          measure (u16), tempo in beats per minute (f32), default start
          boundary (u8: 0 at once, 1 beat, 2 measure), note velocity (u8,
          1..127), reserved (u16), repeat count (i32, -1 for ever)
  "pcm "  16-bit little-endian samples, interleaved when stereo
  "apth"  optional: the segment's own audio-path configuration

Other chunks are skipped. decode() checks every field against its range and
the sample data against the bytes there, and refuses the file with an error
text otherwise.
================================================================================
*/
class SegmentFile {
public:
    static constexpr uint32_t kVersion = 1;

    static bool decode(std::span<const uint8_t> bytes, SegmentData& out, std::string& error);
    static std::vector<uint8_t> encode(const SegmentData& sound);
};

}  // namespace plat
