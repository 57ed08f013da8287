/*
 * Drives the real audio mixer through the sound manager and checks the mixed sample values
 * directly. SetUp writes flat test sounds into a temporary home and hands the mixer to
 * gSoundManager with an output that plays nothing. It then points the manager at that home. Tests
 * call mix themselves, one frame or one block at a time, and read only the first float of each
 * two-float frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "core/OVConfig.h"
#include "engine/SoundManager.h"
#include "platform/Thread.h"
#include "platform/audio/AudioMixer.h"
#include "tests/engine/SoundTestFiles.h"
#include "tests/support/TempHome.h"

namespace {

// The test is the sound card: it pulls the mix itself.
class PulledByTheTest final : public plat::AudioOutput {
public:
    // Opening always succeeds and starts nothing, so samples appear only when the test calls mix.
    bool open(plat::AudioMixer&) override { return true; }
    void close() override {}
};

// The sound manager over the real mixer at 1000 frames a second. The music
// is 0.5 at 60 beats a minute, the click 0.25 and the stinger 0.125.
class SoundManagerMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared settings leave the music slider at its default, which the tests below expect to
        // be 90 %.
        gConfig.clearConfig();
        writeSoundTable(home.path());
        writeSoundFile(home.path(), "seg1groove1.sgt", flatSound(0.5f, 4000, -1));
        writeSoundFile(home.path(), "click.wav", flatSound(0.25f, 100));
        writeSoundFile(home.path(), "segyouplay1.sgt", flatSound(0.125f, 100));
        auto owned = std::make_unique<plat::AudioMixer>(1000, std::make_unique<PulledByTheTest>());
        // The raw pointer is taken before ownership moves into gSoundManager; TearDown resets the
        // manager, so the pointer is unusable after that.
        mixer = owned.get();
        gSoundManager = std::make_unique<SoundManager>();
        ASSERT_EQ(gSoundManager->init(std::move(owned)), SoundResult::ok);
        gSoundManager->setSearchDirectory(TString::fromUtf8(home.path()));
    }
    void TearDown() override { gSoundManager.reset(); }

    float mixOne() {
        float frame[2];
        mixer->mix(frame, 1);
        return frame[0];
    }

    TempHome home;
    plat::AudioMixer* mixer = nullptr;  // owned by gSoundManager
};

// 90 % on the music slider: -183 hundredths of a decibel.
const float kMusicGain = std::pow(10.0f, -183.0f / 2000.0f);

}  // namespace

TEST_F(SoundManagerMixTest, MusicAndEffectsMixOnTheirOwnBuses) {
    gSoundManager->loadSounds();
    gSoundManager->playSound(eSoundGroove1Part1, 0, eMusicTransitionCut);
    EXPECT_NEAR(mixOne(), 0.5f * kMusicGain, 1e-4f);

    gSoundManager->playEffect(eSoundClick);
    // The click adds its 0.25 at full effects volume on top of the music.
    EXPECT_NEAR(mixOne(), 0.5f * kMusicGain + 0.25f, 1e-4f);

    // -9600 silences only the effects bus; music volume 0 then lets the music through at its file
    // level of 0.5.
    gSoundManager->setEffectsVolume(-9600);
    EXPECT_NEAR(mixOne(), 0.5f * kMusicGain, 1e-4f);
    gSoundManager->setMusicVolume(0);
    EXPECT_NEAR(mixOne(), 0.5f, 1e-4f);
}

TEST_F(SoundManagerMixTest, AStingerWaitsForTheNextBeatOfTheMusic) {
    // At 100 % the music plays at exactly 0.5, which makes the sum below easy to read.
    gConfig.setConfigValue(u"musicVolumeP", u"100");
    gSoundManager->loadSounds();
    gSoundManager->playSound(eSoundGroove1Part1, 0, eMusicTransitionCut);
    std::vector<float> block(2 * 400);
    // After 400 frames the next beat falls at frame 1000, which is index 600 of the following
    // block.
    mixer->mix(block.data(), 400);
    gSoundManager->playSound(gSoundManager->getYouPlayStinger(), 0, eMusicTransitionCut);
    block.assign(2 * 1000, 0.0f);
    mixer->mix(block.data(), 1000);
    EXPECT_NEAR(block[2 * 599], 0.5f, 1e-4f);
    EXPECT_NEAR(block[2 * 600], 0.625f, 1e-4f);  // frame 1000: the second beat
    EXPECT_EQ(gSoundManager->getCurrentMusic(), eSoundGroove1Part1);
}

TEST_F(SoundManagerMixTest, StopAllSilencesTheMixAndTheMenuMusicComesBackForEver) {
    gSoundManager->loadSounds();
    gSoundManager->playSound(eSoundMenu, -1, eMusicTransitionCut);
    gSoundManager->playEffect(eSoundClick);
    EXPECT_GT(mixOne(), 0.0f);
    // Within 200 frames of stopAll the mix is silent and no voice is left.
    gSoundManager->stopAll();
    std::vector<float> block(2 * 200);
    mixer->mix(block.data(), 200);
    EXPECT_EQ(block[2 * 199], 0.0f);
    EXPECT_EQ(mixer->voiceCount(), 0u);

    // 16 frames on repeat: still there far past its length.
    gSoundManager->playSound(eSoundMenu, -1, eMusicTransitionCut);
    mixer->mix(block.data(), 200);
    EXPECT_NEAR(block[2 * 199], 0.25f * kMusicGain, 1e-4f);
}

TEST_F(SoundManagerMixTest, TheWindowThreadCanPlayWhileTheInitThreadLoads) {
    plat::Event quit(plat::Event::Reset::Manual);
    std::atomic<bool> loaded{false};
    plat::Thread initThread;
    // loadSounds runs on a second thread while this one keeps playing, querying and mixing; the
    // loop ends once the load has finished.
    ASSERT_TRUE(initThread.start([&] {
        gSoundManager->loadSounds();
        loaded = true;
    }));
    float frame[2];
    int plays = 0;
    while (!loaded) {
        gSoundManager->playSound(eSoundMenu, -1, eMusicTransitionCut);
        gSoundManager->playSound(eSoundYouPlay1, 0, eMusicTransitionCut);
        gSoundManager->playEffect(eSoundClick);
        gSoundManager->getCurrentMusic();
        mixer->mix(frame, 1);
        ++plays;
    }
    // After the load thread has been stopped every sound must be loaded, and the loop must have
    // run at least once.
    EXPECT_TRUE(initThread.stop(quit));
    for (int id = 0; id < kSoundCount; ++id) {
        EXPECT_TRUE(gSoundManager->isSoundLoaded(id)) << id;
    }
    EXPECT_GT(plays, 0);
}
