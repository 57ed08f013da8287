// Wave files: whatever the bytes, decoding either refuses with a reason or
// gives a sound that passes its own checks and survives a round trip.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::SegmentData sound;
    std::string error;
    if (!plat::WaveFile::decode({data, size}, sound, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    if (!sound.validate().empty()) {
        std::abort();
    }
    plat::SegmentData again;
    if (!plat::WaveFile::decode(plat::WaveFile::encode(sound), again, error) ||
        again.samples != sound.samples) {
        std::abort();
    }
    return 0;
}
