/*
 * Tests AudioLoader against a temporary home that serves as its search directory. A log sink
 * collects each line into gLines so that refusals can be checked. The tests cover recognising
 * files by their content, caching by name across changes of folder, releasing from the cache,
 * logged refusals, and loading audio path configurations.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PlatformLog.h"
#include "platform/audio/AudioLoader.h"
#include "platform/audio/SegmentFile.h"
#include "platform/audio/WaveFile.h"
#include "tests/platform/AudioTestSounds.h"
#include "tests/support/TempHome.h"

namespace {

// The lock serialises appends to gLines from whichever thread calls the log sink.
std::mutex gLinesLock;
std::vector<std::string> gLines;

void keepLine(const char* line) {
    std::lock_guard<std::mutex> hold(gLinesLock);
    gLines.push_back(line);
}

class AudioLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lines are cleared before the sink is installed, so each test sees only its own
        // lines. TearDown detaches the sink again afterwards.
        gLines.clear();
        plat::setLogSink(keepLine);
        loader.setSearchDirectory(home.path());
    }
    void TearDown() override { plat::setLogSink(nullptr); }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // An ASSERT inside this helper returns only from the helper, not from the calling test.
        ASSERT_TRUE(plat::writeFileAtomic(home.path() + "/" + name, bytes.data(), bytes.size()));
    }

    TempHome home;
    plat::AudioLoader loader;
};

}  // namespace

TEST_F(AudioLoaderTest, RecognisesFilesByContentNotName) {
    plat::SegmentData music = constantSound(0.5f, 8);
    music.tempo = 128.0f;
    // The names are swapped on purpose: a segment goes into a .wav file and a wave into a .sgt
    // file. Both must still load, and no line may be logged.
    write("music.wav", plat::SegmentFile::encode(music));
    write("effect.sgt", plat::WaveFile::encode(constantSound(0.25f, 3)));

    const auto segment = loader.loadSegment("music.wav");
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->data().tempo, 128.0f);
    EXPECT_EQ(segment->name(), "music.wav");
    const auto wave = loader.loadSegment("effect.sgt");
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->data().frames(), 3u);
    EXPECT_TRUE(gLines.empty());
}

TEST_F(AudioLoaderTest, CachesUntilReleasedAndKeepsTheCacheAcrossFolders) {
    write("a.wav", plat::WaveFile::encode(constantSound(0.5f, 4)));
    const auto first = loader.loadSegment("a.wav");
    ASSERT_TRUE(first);
    EXPECT_EQ(loader.loadSegment("a.wav"), first);

    // The cache is keyed by name alone. The loader must still return the same object from a folder
    // that does not hold the file, and it must keep exactly one entry.
    loader.setSearchDirectory(home.path() + "/elsewhere");
    EXPECT_EQ(loader.loadSegment("a.wav"), first);
    EXPECT_EQ(loader.cachedCount(), 1u);

    loader.releaseFromCache("a.wav");
    EXPECT_EQ(loader.cachedCount(), 0u);
    EXPECT_FALSE(loader.loadSegment("a.wav"));  // gone from the cache, not in the new folder
    loader.setSearchDirectory(home.path());
    // The file is loaded anew from disk, so a new object is returned rather than the released one.
    const auto second = loader.loadSegment("a.wav");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
}

TEST_F(AudioLoaderTest, RefusesMissingAndForeignFilesWithALogLine) {
    write("notes.txt.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    EXPECT_FALSE(loader.loadSegment("missing.wav"));
    EXPECT_FALSE(loader.loadSegment("notes.txt.wav"));
    plat::AudioPathConfig config;
    EXPECT_FALSE(loader.loadPathConfig("missing.aud", config));
    // Three failures produce three lines: two from segments and one from the path config. Only the
    // first two are checked for their text, and nothing is cached after any of the failures.
    ASSERT_EQ(gLines.size(), 3u);
    EXPECT_NE(gLines[0].find("missing.wav"), std::string::npos) << gLines[0];
    EXPECT_NE(gLines[1].find("neither a wave file nor a music segment"), std::string::npos)
        << gLines[1];
    EXPECT_EQ(loader.cachedCount(), 0u);
}

TEST_F(AudioLoaderTest, LoadsAudioPathConfigurations) {
    write("Audiopath1.aud", plat::AudioPathConfig{16, -500}.encode());
    plat::AudioPathConfig config;
    ASSERT_TRUE(loader.loadPathConfig("Audiopath1.aud", config));
    EXPECT_EQ(config, (plat::AudioPathConfig{16, -500}));
}
