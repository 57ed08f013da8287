/*
 * Runs the mixer's output against SDL audio drivers chosen through SDL_AUDIODRIVER. The dummy
 * driver opens, closes and opens again. An unknown driver fails to open, yet the mixer still mixes
 * when it is pulled by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioMixer.h"

namespace {

// Sets SDL's audio driver for one test and puts the old one back.
class AudioDriver {
public:
    // The old value is saved before it is overwritten, so the destructor can restore it or unset
    // the variable if there was none.
    explicit AudioDriver(const char* name) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        hadOld = old != nullptr;
        saved = old ? old : "";
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (hadOld) {
            setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    bool hadOld = false;
    std::string saved;
};

}  // namespace

TEST(SdlAudioOutput, OpensTheDeviceAndClosesItAgain) {
    AudioDriver driver("dummy");
    plat::AudioMixer mixer;
    EXPECT_TRUE(mixer.startOutput());
    mixer.stopOutput();
    EXPECT_TRUE(mixer.startOutput());  // a closed output opens again
}

TEST(SdlAudioOutput, WithoutADeviceTheMixerRunsSilent) {
    AudioDriver driver("no-such-driver");
    plat::AudioMixer mixer(1000);
    EXPECT_FALSE(mixer.startOutput());
    // Still a working mixer, pulled by nobody.
    const plat::AudioPathId path = mixer.createPath({});
    plat::SegmentData d;
    d.sampleRate = 1000;
    d.samples.assign(10, 8192);
    EXPECT_TRUE(mixer.play(std::make_shared<plat::AudioSegment>("s", std::move(d)), 0, path));
    float block[2];
    mixer.mix(block, 1);
    // One frame of samples at 8192 mixes to 8192 / 32768 = 0.25.
    EXPECT_NEAR(block[0], 0.25f, 1e-4f);
    mixer.stopOutput();
}
