#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plat {

/*
================================================================================
AudioPathConfig

How an audio path is set up: the number of performance channels it offers and
the volume it starts at (hundredths of a decibel, -9600 silent to 0 full). A
configuration is kept in a file of its own ("Audiopath1.aud": RIFF form
"TTAP" with one "apth" chunk) or embedded in a music segment (the same "apth"
chunk inside the segment file). The default configuration is the standard
stereo path: 128 channels at full volume.

decode() refuses values outside those ranges with an error text.
================================================================================
*/
struct AudioPathConfig {
    static constexpr int kMaxPerformanceChannels = 1024;
    static constexpr int kSilentVolume = -9600;

    int performanceChannels = 128;
    int volume = 0;

    // A whole ".aud" file.
    static bool decode(std::span<const uint8_t> bytes, AudioPathConfig& out, std::string& error);
    std::vector<uint8_t> encode() const;

    // The "apth" chunk's data alone, as embedded in a segment file.
    static bool decodeChunk(std::span<const uint8_t> data, AudioPathConfig& out,
                            std::string& error);
    std::vector<uint8_t> encodeChunk() const;

    bool operator==(const AudioPathConfig&) const = default;
};

}  // namespace plat
