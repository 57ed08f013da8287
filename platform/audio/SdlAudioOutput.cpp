/*
 * Plays the mixer through SDL's default audio device. open() asks for float samples at the mixer's
 * rate and registers a callback that fills each block straight from AudioMixer::mix on SDL's audio
 * thread. close() and the destructor undo this, and the mixer passed to open() must outlive the
 * open device.
 */
#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>

#include <string>

#include "platform/PlatformLog.h"
#include "platform/audio/AudioMixer.h"

namespace plat {

namespace {
constexpr Uint16 kBlockFrames = 1024;

void pullFromMixer(void* mixer, Uint8* stream, int length) {
    // SDL gives the block length in bytes; with kOutputChannels of 2, an 8192-byte block is 8192 /
    // (4 × 2) = 1024 frames.
    const size_t frames =
        static_cast<size_t>(length) / (sizeof(float) * AudioMixer::kOutputChannels);
    static_cast<AudioMixer*>(mixer)->mix(reinterpret_cast<float*>(stream), frames);
}
}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
    close();
}

bool SdlAudioOutput::open(AudioMixer& mixer) {
    // A second open() keeps the running device and the mixer it was first given.
    if (device != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine("SdlAudioOutput::open--> no audio driver [%s]", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.outputRate();
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kOutputChannels;
    want.samples = kBlockFrames;
    want.callback = pullFromMixer;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        logLine("SdlAudioOutput::open--> no audio device [%s]", SDL_GetError());
        // Balances the successful SDL_InitSubSystem above, so a failed open leaves the subsystem
        // count as it was.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; pulls from the mixer start only here.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudioOutput::close() {
    if (device == 0) {
        return;
    }
    // Closing waits for a running pull to finish.
    SDL_CloseAudioDevice(device);
    // Zeroing makes a second close(), such as the destructor's, a no-op.
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat
