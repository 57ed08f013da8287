// Audio-path configurations ("Audiopath1.aud"): refused with a reason, or
// within their ranges.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/AudioPathConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::AudioPathConfig config;
    std::string error;
    if (!plat::AudioPathConfig::decode({data, size}, config, error)) {
        // A refusal must carry a reason: a false return with an empty error string aborts, so the
        // fuzzer reports it.
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    // An accepted configuration needs 1 to kMaxPerformanceChannels channels and a volume from
    // kSilentVolume up to 0; anything else aborts.
    if (config.performanceChannels < 1 ||
        config.performanceChannels > plat::AudioPathConfig::kMaxPerformanceChannels ||
        config.volume < plat::AudioPathConfig::kSilentVolume || config.volume > 0) {
        std::abort();
    }
    return 0;
}
