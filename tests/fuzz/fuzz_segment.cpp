// Sound files as the loader sees them (wave or music segment, told apart by
// content), then played: a decoded segment with any tempo, rate or bar length
// the checks let through must mix and time its starts without trouble.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioLoader.h"
#include "platform/audio/AudioMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::shared_ptr<plat::AudioSegment> segment =
        plat::AudioLoader::decodeSegment({data, size}, "fuzz", error);
    if (!segment) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    plat::AudioMixer mixer(8000);
    const plat::AudioPathId path =
        mixer.createPath(segment->data().pathConfig.value_or(plat::AudioPathConfig{}));
    mixer.play(segment, 0, path);
    std::vector<float> block(2 * 97);
    mixer.mix(block.data(), 97);
    mixer.play(segment, plat::kAudioPlaySecondary | plat::kAudioPlayOnBeat, path);
    mixer.play(segment, plat::kAudioPlayOnDefault | plat::kAudioPlayOnMeasure, path);
    mixer.mix(block.data(), 97);
    for (float v : block) {
        if (!std::isfinite(v) || v < -1.0f || v > 1.0f) {
            std::abort();
        }
    }
    return 0;
}
