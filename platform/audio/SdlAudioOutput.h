#pragma once

#include <cstdint>

#include "platform/audio/AudioOutput.h"

namespace plat {

// The default sound device through SDL: 32-bit float stereo at the mixer's
// rate (SDL converts when the device wants something else), pulled in blocks
// of 1024 frames on SDL's audio thread.
class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool open(AudioMixer& mixer) override;
    void close() override;

private:
    uint32_t device = 0;
};

}  // namespace plat
