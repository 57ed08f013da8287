/*
 * Tests AudioMixer at 1000 frames a second. The fixture wraps constantSound in AudioSegment with a
 * chosen repeat count, mixes blocks of interleaved stereo floats, and measures only the left
 * channel. Two paths, music and effects, are created up front. The tests cover path volumes,
 * primary and secondary voices, starts timed to the primary's beat or measure, repeats, fading
 * stops, the velocity hook, master tempo, stereo, released paths and clamping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "tests/platform/AudioTestSounds.h"

namespace {

// The mixer runs at 1000 frames a second and the sounds at 60 beats a minute
// in 4/4, so a beat is 1000 frames and a measure 4000.
class AudioMixerTest : public ::testing::Test {
protected:
    // The defaults give a mono sound at the mixer's own rate; a repeat count of 0 plays it once.
    std::shared_ptr<plat::AudioSegment> sound(float level, size_t frames, int repeats = 0,
                                              int rate = 1000, int channels = 1) {
        plat::SegmentData d = constantSound(level, frames, rate, channels);
        d.repeats = repeats;
        return std::make_shared<plat::AudioSegment>("test", std::move(d));
    }

    std::vector<float> run(size_t frames) {
        // The buffer is twice the frame count because the output is interleaved left and right.
        std::vector<float> out(frames * 2);
        mixer.mix(out.data(), frames);
        return out;
    }

    // The first frame (counted from the start of `block`) above `level`.
    static size_t firstAbove(const std::vector<float>& block, float level) {
        for (size_t i = 0; i < block.size() / 2; ++i) {
            // Only even indices, the left channel, are read; a 1e-4 margin absorbs rounding. When
            // nothing is above the level, the maximum size_t is returned.
            if (block[2 * i] > level + 1e-4f) {
                return i;
            }
        }
        return std::numeric_limits<size_t>::max();
    }

    static size_t framesAt(const std::vector<float>& block, float level) {
        size_t n = 0;
        for (size_t i = 0; i < block.size() / 2; ++i) {
            // Counts the left samples lying within 1e-4 of the level.
            n += std::fabs(block[2 * i] - level) < 1e-4f ? 1 : 0;
        }
        return n;
    }

    // Members are initialised in declaration order, so the mixer must stay declared above the two
    // paths that are created from it.
    plat::AudioMixer mixer{1000};
    const plat::AudioPathId music = mixer.createPath({});
    const plat::AudioPathId effects = mixer.createPath({});
};

}  // namespace

TEST_F(AudioMixerTest, PathVolumesScaleOnlyTheirOwnSounds) {
    struct Case {
        int volume;
        int kept;
        float gain;
    } cases[] = {
        {0, 0, 1.0f},         {-600, -600, 0.501187f}, {-2000, -2000, 0.1f},
        {-9600, -9600, 0.0f}, {500, 0, 1.0f},          {-20000, -9600, 0.0f},
    };
    mixer.play(sound(0.5f, 100000), plat::kAudioPlaySecondary, music);
    mixer.play(sound(0.25f, 100000), plat::kAudioPlaySecondary, effects);
    for (const Case& c : cases) {
        ASSERT_TRUE(mixer.setPathVolume(music, c.volume));
        EXPECT_EQ(mixer.pathVolume(music), c.kept);
        const auto block = run(4);
        EXPECT_NEAR(block[0], 0.5f * c.gain + 0.25f, 1e-4f) << c.volume;
        EXPECT_NEAR(block[1], block[0], 1e-6f) << "a mono sound plays on both sides";
    }
    // An unknown path is refused and reports no volume.
    EXPECT_FALSE(mixer.setPathVolume(99, 0));
    EXPECT_FALSE(mixer.pathVolume(99).has_value());
}

TEST_F(AudioMixerTest, AConfiguredPathStartsAtItsVolume) {
    const plat::AudioPathId quiet = mixer.createPath({128, -2000});
    EXPECT_EQ(mixer.pathVolume(quiet), -2000);
    mixer.play(sound(0.5f, 100), 0, quiet);
    // At -2000 the gain is 0.1, so 0.5 × 0.1 = 0.05.
    EXPECT_NEAR(run(1)[0], 0.05f, 1e-4f);
}

TEST_F(AudioMixerTest, SecondariesPlayOverThePrimaryAndANewPrimaryReplacesIt) {
    mixer.play(sound(0.25f, 1000, -1), 0, music);
    mixer.play(sound(0.125f, 100), plat::kAudioPlaySecondary, music);
    auto block = run(300);
    // The 100-frame secondary sums with the looping primary to 0.375 and then ends, leaving 200
    // frames at 0.25.
    EXPECT_EQ(framesAt(block, 0.375f), 100u);
    EXPECT_EQ(framesAt(block, 0.25f), 200u);

    mixer.play(sound(0.125f, 10000, -1), plat::kAudioPlaySecondary, music);
    mixer.play(sound(0.5f, 1000, -1), 0, music);
    block = run(1000);
    // The old primary fades out under the new one; the secondary plays on.
    EXPECT_GT(block[0], 0.625f);
    // For the first kStopFadeFrames frames, the fading old primary adds to 0.5 + 0.125. After
    // that, only the new primary and the secondary sound, at exactly 0.625.
    EXPECT_EQ(framesAt(block, 0.625f), 1000u - plat::AudioMixer::kStopFadeFrames);
    EXPECT_EQ(mixer.voiceCount(), 2u);
}

TEST_F(AudioMixerTest, StartsWaitForTheBeatOrMeasureOfThePrimary) {
    struct Case {
        const char* name;
        uint32_t flags;
        plat::AudioBoundary ownDefault;
        size_t expectedStart;
    } cases[] = {
        {"at once", 0, plat::AudioBoundary::Immediate, 1500},
        {"next beat", plat::kAudioPlayOnBeat, plat::AudioBoundary::Immediate, 2000},
        {"next measure", plat::kAudioPlayOnMeasure, plat::AudioBoundary::Immediate, 4000},
        {"own default", plat::kAudioPlayOnDefault, plat::AudioBoundary::Measure, 4000},
        {"default without one", plat::kAudioPlayOnDefault | plat::kAudioPlayOnBeat,
         plat::AudioBoundary::Immediate, 2000},
        {"own default wins", plat::kAudioPlayOnDefault | plat::kAudioPlayOnBeat,
         plat::AudioBoundary::Measure, 4000},
        {"beat ignored without default", plat::kAudioPlayOnBeat, plat::AudioBoundary::Measure,
         2000},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh mixer, so the frame counts start at 0.
        plat::AudioMixer m(1000);
        const plat::AudioPathId path = m.createPath({});
        m.play(sound(0.25f, 16000, -1), 0, path);
        std::vector<float> block(1500 * 2);
        m.mix(block.data(), 1500);

        plat::SegmentData d = constantSound(0.125f, 10000);
        d.defaultBoundary = c.ownDefault;
        m.play(std::make_shared<plat::AudioSegment>("stinger", std::move(d)),
               c.flags | plat::kAudioPlaySecondary, path);
        block.assign(4000 * 2, 0.0f);
        m.mix(block.data(), 4000);
        EXPECT_EQ(1500 + firstAbove(block, 0.25f), c.expectedStart) << c.name;
    }
}

TEST_F(AudioMixerTest, AGrooveOnTheNextMeasureTakesOverOnTheBarLine) {
    mixer.play(sound(0.25f, 16000, -1), 0, music);
    run(5200);  // 1.3 measures in
    mixer.play(sound(0.5f, 4000, -1), plat::kAudioPlayOnMeasure, music);
    const auto block = run(4000);
    // Old groove until frame 8000, then the new one alone after the fade.
    EXPECT_EQ(framesAt(block, 0.25f), 2800u);
    EXPECT_EQ(firstAbove(block, 0.25f), 2800u);
    EXPECT_EQ(framesAt(block, 0.5f), 1200u - plat::AudioMixer::kStopFadeFrames);

    // A beat start now follows the new groove's bar, which began at 8000.
    mixer.play(sound(0.125f, 100), plat::kAudioPlaySecondary | plat::kAudioPlayOnBeat, music);
    // The block starts at 9200. The new bar began at 8000, so the next beat is at 10000, which is
    // 800 frames in.
    EXPECT_EQ(firstAbove(run(1000), 0.5f), 800u);
}

TEST_F(AudioMixerTest, StartsAreImmediateWithoutAPrimaryOrOnTheBoundary) {
    mixer.play(sound(0.125f, 100), plat::kAudioPlaySecondary | plat::kAudioPlayOnMeasure, music);
    // With no primary playing, a measure start happens at once.
    EXPECT_NEAR(run(1)[0], 0.125f, 1e-4f);

    mixer.play(sound(0.25f, 8000, -1), 0, music);
    run(2000);  // exactly two beats into the primary
    mixer.play(sound(0.125f, 100), plat::kAudioPlaySecondary | plat::kAudioPlayOnBeat, music);
    // 2000 frames is exactly on a beat, so the beat start happens at once: 0.25 + 0.125.
    EXPECT_NEAR(run(1)[0], 0.375f, 1e-4f);
}

TEST_F(AudioMixerTest, RepeatsPlayTheSegmentAgain) {
    struct Case {
        int repeats;
        size_t heard;
    } cases[] = {{0, 100}, {2, 300}, {-1, 2000}};
    for (const Case& c : cases) {
        plat::AudioMixer m(1000);
        const plat::AudioPathId path = m.createPath({});
        m.play(sound(0.25f, 100, c.repeats), plat::kAudioPlaySecondary, path);
        std::vector<float> block(2000 * 2);
        m.mix(block.data(), 2000);
        EXPECT_EQ(framesAt(block, 0.25f), c.heard) << c.repeats;
    }
}

TEST_F(AudioMixerTest, StopsBySegmentPathOrAllFadeOutAtOnce) {
    enum class Stop { Segment, Path, All };
    struct Case {
        Stop stop;
        float left;  // what still plays afterwards
    } cases[] = {{Stop::Segment, 0.125f}, {Stop::Path, 0.25f}, {Stop::All, 0.0f}};
    for (const Case& c : cases) {
        plat::AudioMixer m(1000);
        const plat::AudioPathId musicPath = m.createPath({});
        const plat::AudioPathId effectsPath = m.createPath({});
        const auto groove = sound(0.25f, 1000, -1);
        m.play(groove, 0, musicPath);
        m.play(sound(0.125f, 1000, -1), plat::kAudioPlaySecondary, effectsPath);
        std::vector<float> block(200 * 2);
        // Only 10 frames of the 200-frame buffer are mixed before the stop.
        m.mix(block.data(), 10);
        switch (c.stop) {
            case Stop::Segment:
                m.stopSegment(*groove);
                break;
            case Stop::Path:
                m.stopPath(effectsPath);
                break;
            case Stop::All:
                m.stopAll();
                break;
        }
        m.mix(block.data(), 200);
        EXPECT_LT(block[0], 0.375f + 1e-4f);
        EXPECT_GT(block[0], c.left);  // fading, not cut
        // After kStopFadeFrames frames, only what was not stopped remains: 0.125 after stopping
        // the groove, 0.25 after stopping the effects path, and silence after stopAll.
        EXPECT_NEAR(block[2 * plat::AudioMixer::kStopFadeFrames], c.left, 1e-4f);
        EXPECT_NEAR(block[2 * 199], c.left, 1e-4f);
    }
}

TEST_F(AudioMixerTest, AStartStoppedBeforeItsBoundaryIsNeverHeard) {
    mixer.play(sound(0.25f, 8000, -1), 0, music);
    run(100);
    const auto stinger = sound(0.125f, 100);
    mixer.play(stinger, plat::kAudioPlaySecondary | plat::kAudioPlayOnBeat, music);
    // A start that is still waiting for its beat already counts as a voice. Stopping it removes it
    // before it is ever heard.
    EXPECT_EQ(mixer.voiceCount(), 2u);
    mixer.stopSegment(*stinger);
    EXPECT_EQ(mixer.voiceCount(), 1u);
    EXPECT_EQ(firstAbove(run(2000), 0.25f), std::numeric_limits<size_t>::max());
}

TEST_F(AudioMixerTest, TheVelocityHookScalesLoudnessAsVelocitySquared) {
    const auto layer = sound(0.5f, 1000, -1);
    int askedWith = 0;
    layer->setVelocityHook([&askedWith](int velocity) {
        askedWith = velocity;
        return velocity * 3 / 4;
    });
    mixer.play(layer, plat::kAudioPlaySecondary, music);
    // The hook is called with 100 and returns 75. The loudness scales by (75 / 100)², so 0.5 ×
    // 0.5625 = 0.28125.
    EXPECT_NEAR(run(1)[0], 0.5f * 0.75f * 0.75f, 1e-4f);
    EXPECT_EQ(askedWith, 100);
}

TEST_F(AudioMixerTest, MasterTempoAndSampleRateChangeHowLongASoundLasts) {
    mixer.play(sound(0.25f, 100, 0, 500), plat::kAudioPlaySecondary, music);
    // 100 frames at 500 Hz last 200 frames at the mixer's 1000 Hz.
    EXPECT_EQ(framesAt(run(1000), 0.25f), 200u);

    ASSERT_TRUE(mixer.setMasterTempo(2.0f));
    mixer.play(sound(0.25f, 1000), plat::kAudioPlaySecondary, music);
    // At a master tempo of 2, a 1000-frame sound lasts only 500 frames.
    EXPECT_EQ(framesAt(run(1000), 0.25f), 500u);

    for (float bad : {0.0f, -1.0f, 0.001f, 1000.0f, std::nanf("")}) {
        EXPECT_FALSE(mixer.setMasterTempo(bad)) << bad;
    }
}

TEST_F(AudioMixerTest, StereoSoundsKeepTheirSides) {
    plat::SegmentData d = constantSound(0.25f, 10, 1000, 2);
    for (size_t i = 1; i < d.samples.size(); i += 2) {
        // Odd samples are the right channel; -8192 comes out as -0.25.
        d.samples[i] = -8192;
    }
    mixer.play(std::make_shared<plat::AudioSegment>("stereo", std::move(d)), 0, music);
    const auto block = run(1);
    EXPECT_NEAR(block[0], 0.25f, 1e-4f);
    EXPECT_NEAR(block[1], -0.25f, 1e-4f);
}

TEST_F(AudioMixerTest, AReleasedPathFallsSilentAndTakesNoMoreSounds) {
    mixer.play(sound(0.25f, 1000, -1), 0, music);
    mixer.releasePath(music);
    // Releasing the path drops its playing voices at once. Afterwards, playing on that path is
    // refused, and so is a null segment on any path.
    EXPECT_EQ(mixer.voiceCount(), 0u);
    EXPECT_FALSE(mixer.play(sound(0.25f, 10), 0, music));
    EXPECT_FALSE(mixer.play(nullptr, 0, effects));
    EXPECT_EQ(run(1)[0], 0.0f);
}

TEST_F(AudioMixerTest, TheMixIsClampedToFullScale) {
    for (int i = 0; i < 5; ++i) {
        mixer.play(sound(0.5f, 10), plat::kAudioPlaySecondary, music);
    }
    // Five 0.5 sounds sum to 2.5, and the mix is clamped to 1.0.
    EXPECT_EQ(run(1)[0], 1.0f);
}
