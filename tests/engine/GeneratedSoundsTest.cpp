/*
 * Each sound id from zero up to the table's count is turned into a file name by the sound manager
 * and loaded from the data folder by the platform loader. The fixture's two static helpers reduce
 * a segment to numbers: its length in bars, and its loudness as the root mean square of its
 * samples. The tests compare these numbers across ids: within a style, between looping music and
 * one-shot sounds, and against fixed limits in seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/TString.h"
#include "engine/SoundManager.h"
#include "platform/Places.h"
#include "platform/audio/AudioLoader.h"

// The sounds the build generates into the data folder: every file of the
// table is there and plays, and the music fits the way the game moves
// between its levels.
namespace {

class GeneratedSoundsTest : public ::testing::Test {
protected:
    // Every load below resolves file names against the data folder, so the search directory must
    // be set before any test calls load.
    void SetUp() override { loader.setSearchDirectory(plat::dataDirectory()); }

    // The id goes through the table's file name, so a wrong table entry shows up as a null segment
    // here rather than as a wrong sound.
    std::shared_ptr<plat::AudioSegment> load(int id) {
        return loader.loadSegment(TString(SoundManager::getSoundFileName(id)).toUtf8());
    }

    // Frames per bar are seconds per beat (60 / tempo) times beats per bar times the sample rate;
    // for example 44100 Hz at 120 beats per minute in 4/4 gives 88200 frames per bar, so 352800
    // frames is exactly 4.0 bars.
    static double measures(const plat::SegmentData& d) {
        const double framesPerMeasure = d.sampleRate * 60.0 / d.tempo * d.beatsPerMeasure;
        return static_cast<double>(d.frames()) / framesPerMeasure;
    }

    // Squares are summed in double so that long 16-bit segments cannot overflow; a segment with no
    // samples divides zero by zero and yields NaN, which fails every comparison made with it.
    static double rms(const plat::SegmentData& d) {
        double sum = 0.0;
        for (int16_t s : d.samples) {
            sum += static_cast<double>(s) * s;
        }
        return std::sqrt(sum / static_cast<double>(d.samples.size()));
    }

    plat::AudioLoader loader;
};

}  // namespace

TEST_F(GeneratedSoundsTest, EveryFileOfTheTableLoads) {
    for (int id = 0; id < kSoundCount; ++id) {
        const auto sound = load(id);
        ASSERT_TRUE(sound) << TString(SoundManager::getSoundFileName(id)).toUtf8();
        EXPECT_GT(rms(sound->data()), 100.0) << sound->name() << " is silent";
    }
    plat::AudioPathConfig config;
    // The audio path settings file ships with the sounds and must parse as well.
    EXPECT_TRUE(loader.loadPathConfig("Audiopath1.aud", config));
}

TEST_F(GeneratedSoundsTest, EachStyleIsOneLoopAtFourRisingIntensities) {
    // Two styles of four ids each, listed from the lowest intensity to the highest; each row's
    // first id is the reference the other three must match.
    const int styles[2][4] = {{1, 2, 3, 24}, {25, 26, 27, 28}};
    for (const auto& style : styles) {
        const plat::SegmentData& first = load(style[0])->data();
        // Starting at zero means the lowest level only has to make some sound, and each later
        // level must be strictly louder than the one before it.
        double lastLoudness = 0.0;
        for (int id : style) {
            const plat::SegmentData& d = load(id)->data();
            // Level changes wait for a bar line: same tempo and bar, whole bars.
            EXPECT_EQ(d.tempo, first.tempo) << id;
            EXPECT_EQ(d.beatsPerMeasure, first.beatsPerMeasure) << id;
            EXPECT_EQ(d.frames(), first.frames()) << id;
            EXPECT_NEAR(measures(d), std::round(measures(d)), 1e-3) << id;
            EXPECT_EQ(d.repeats, plat::SegmentData::kRepeatForever) << id;
            EXPECT_GT(rms(d), lastLoudness) << id << " is no more intense than the level below";
            lastLoudness = rms(d);
        }
    }
    // These two loop forever in whole bars, but they belong to no style, so their tempo and length
    // are not compared with anything.
    for (int id : {eSoundMenu, eSoundExtraTrack}) {
        const plat::SegmentData& d = load(id)->data();
        EXPECT_NEAR(measures(d), std::round(measures(d)), 1e-3) << id;
        EXPECT_EQ(d.repeats, plat::SegmentData::kRepeatForever) << id;
    }
}

TEST_F(GeneratedSoundsTest, StingersAndJinglesPlayOnceAndStingersAreShort) {
    for (int id = 0; id < kSoundCount; ++id) {
        const plat::SegmentData& d = load(id)->data();
        const double seconds = static_cast<double>(d.frames()) / d.sampleRate;
        // Stingers and always-secondary sounds are laid over the music, so they are held to two
        // seconds.
        if (SoundManager::isStinger(id) || SoundManager::isAlwaysSecondary(id)) {
            EXPECT_LE(seconds, 2.0) << id;
        }
        // Everything that is neither music nor the extra track must play once (zero repeats) and
        // last four seconds at most.
        if (!SoundManager::isMusic(id) && id != eSoundExtraTrack) {
            EXPECT_EQ(d.repeats, 0) << id;
            EXPECT_LE(seconds, 4.0) << id;
        }
    }
}
