/*
 * Checks the sound manager's choices against a recording performance that logs each call as a
 * short string, such as a play with file, flags and path, or "volume music -183". The fixture
 * shares the calls vector with the recorder, so the log stays readable after the performance is
 * gone. start builds a fresh manager, optionally with an output that fails to open, and points it
 * at a temporary home holding the sound table. Most tests then load the sounds and compare the
 * calls that follow using takeCalls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/OVConfig.h"
#include "engine/SoundManager.h"
#include "platform/FileSystem.h"
#include "tests/engine/RecordingAudioPerformance.h"
#include "tests/engine/SoundTestFiles.h"
#include "tests/support/TempHome.h"

namespace {

using Calls = std::vector<std::string>;

// This is the order stopAll issues: each loaded segment on this list in this fixed order, then the
// music path and the effects path.
const Calls kStopAllCalls = {
    "stop seg1groove1.sgt",  "stop seg1groove2.sgt",   "stop seg1groove3.sgt",
    "stop SegYouWin.sgt",    "stop SegHighscore.sgt",  "stop segyouplay1.sgt",
    "stop segyouplay2.sgt",  "stop segyouplay3.sgt",   "stop segyouplay4.sgt",
    "stop segyouplay5.sgt",  "stop segtheyplay1.sgt",  "stop segtheyplay2.sgt",
    "stop segtheyplay3.sgt", "stop segtheyplay4.sgt",  "stop segtheyplay5.sgt",
    "stop WorryBack.wav",    "stop Seg13imnewlow.sgt", "stop SegYouLose.sgt",
    "stop SegCarryOver.sgt", "stopPath music",         "stopPath effects",
};

// These are the calls for a switch that stops everything before playing, as new primary music at
// transition 0 does.
Calls afterStopAll(std::initializer_list<std::string> more) {
    Calls calls = kStopAllCalls;
    calls.insert(calls.end(), more);
    return calls;
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gConfig.clearConfig();
        writeSoundTable(home.path());
    }
    void TearDown() override {
        manager.reset();
        gConfig.clearConfig();
    }

    // With outputOpens false the recorder's output fails to open, which is the no-device case.
    void start(bool outputOpens = true) {
        calls->clear();
        auto performance = std::make_unique<RecordingAudioPerformance>(calls, outputOpens);
        recorder = performance.get();
        manager = std::make_unique<SoundManager>();
        initResult = manager->init(std::move(performance));
        manager->setSearchDirectory(TString::fromUtf8(home.path()));
    }

    void startAndLoad() {
        start();
        manager->loadSounds();
        calls->clear();
    }

    Calls takeCalls() {
        // A moved-from vector has unspecified contents, so it is cleared ready for the next calls.
        Calls taken = std::move(*calls);
        calls->clear();
        return taken;
    }

    void removeFile(const std::string& name) { plat::removeFile(home.path() + "/" + name); }

    TempHome home;
    // It is shared with the recorder, so the log outlives the performance that the manager owns.
    const std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::unique_ptr<SoundManager> manager;
    RecordingAudioPerformance* recorder = nullptr;
    SoundResult initResult = SoundResult::ok;
};

}  // namespace

TEST_F(SoundManagerTest, EachRoleAndTransitionPlaysWithItsOwnFlags) {
    // Stingers get beat alignment, while carry-over and mouse-over play as plain secondaries.
    // Transitions 1 and 2 add beat or measure alignment to primary music. Transition 0 or 7 stops
    // everything first, even for a click. Groove2Part2 at transition 2 is preceded by the
    // carry-over segment.
    struct Case {
        int id;
        int repeats;
        int transition;
        Calls expected;
    } cases[] = {
        {eSoundYouPlay1, 0, 0, {"play segyouplay1.sgt secondary+beat music"}},
        {eSound13imNewLow, 0, 2, {"play Seg13imnewlow.sgt secondary+beat music"}},
        {eSoundCarryOver, 0, 0, {"play SegCarryOver.sgt secondary music"}},
        {eSoundMouseOver, 0, 2, {"play SegMouseOver.sgt secondary music"}},
        {eSoundGroove2Part1, 0, 1, {"play seg2groove1.sgt default+beat music"}},
        {eSoundGroove2Part2,
         0,
         2,
         {"play SegCarryOver.sgt secondary music", "play seg2groove2.sgt default+measure music"}},
        {eSoundGroove2Part1, 0, 2, {"play seg2groove1.sgt default+measure music"}},
        {eSoundGroove1Part1, 0, 0, afterStopAll({"play seg1groove1.sgt default music"})},
        {eSoundGroove1Part1, 0, 7, afterStopAll({"play seg1groove1.sgt default music"})},
        {eSoundMenu, -1, 0, afterStopAll({"play SegMenu.sgt default music"})},
        {eSoundExtraTrack, 0, 1, {"play SegExtraTrack.sgt default+beat music"}},
        {eSoundClick, 0, 0, afterStopAll({"play click.wav default music"})},
    };
    startAndLoad();
    for (const Case& c : cases) {
        manager->playSound(c.id, c.repeats, c.transition);
        EXPECT_EQ(takeCalls(), c.expected) << "id " << c.id << " transition " << c.transition;
    }
}

TEST_F(SoundManagerTest, EffectsPlayOverEverythingOnTheirOwnPath) {
    startAndLoad();
    EXPECT_EQ(manager->playEffect(eSoundClick), SoundResult::ok);
    // Even a music segment plays as a secondary on the effects path, like the click.
    EXPECT_EQ(manager->playEffect(eSoundGroove1Part1), SoundResult::ok);
    EXPECT_EQ(takeCalls(), (Calls{"play click.wav secondary effects",
                                  "play seg1groove1.sgt secondary effects"}));
    // Ids outside 0 to kSoundCount-1 return notLoaded without touching the performance.
    EXPECT_EQ(manager->playEffect(-1), SoundResult::notLoaded);
    EXPECT_EQ(manager->playEffect(kSoundCount), SoundResult::notLoaded);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SoundManagerTest, ARepeatCountStaysOnTheSegment) {
    startAndLoad();
    manager->playSound(eSoundClick, 3, eMusicTransitionBeat);
    // A nonzero count replaces the segment's repeats, while 0 and playEffect leave the earlier 3
    // in place.
    const auto click = recorder->lastPlayed;
    ASSERT_TRUE(click);
    EXPECT_EQ(click->repeats(), 3);
    manager->playEffect(eSoundClick);
    EXPECT_EQ(recorder->lastPlayed, click);
    EXPECT_EQ(click->repeats(), 3);
    manager->playSound(eSoundClick, 0, eMusicTransitionBeat);
    EXPECT_EQ(click->repeats(), 3);
    manager->playSound(eSoundClick, -1, eMusicTransitionBeat);
    EXPECT_EQ(click->repeats(), -1);
}

TEST_F(SoundManagerTest, CurrentMusicFollowsThePrimaryMusicButNotTheMenu) {
    // Menu music, stingers, carry-over and invalid ids leave the current music alone; grooves and
    // the win music replace it.
    struct Step {
        int id;
        int transition;
        int expected;
    } steps[] = {
        {eSoundMenu, 0, eSoundNone},
        {eSoundGroove2Part1, 1, eSoundGroove2Part1},
        {eSoundMenu, 0, eSoundGroove2Part1},
        {eSoundYouPlay1, 0, eSoundGroove2Part1},
        {eSoundCarryOver, 0, eSoundGroove2Part1},
        {eSoundNone, 0, eSoundGroove2Part1},
        {kSoundCount, 0, eSoundGroove2Part1},
        {-7, 0, eSoundGroove2Part1},
        {eSoundGroove1Part2, 2, eSoundGroove1Part2},
        {eSoundYouWin, 0, eSoundYouWin},
    };
    startAndLoad();
    EXPECT_EQ(manager->getCurrentMusic(), eSoundNone);
    for (const Step& s : steps) {
        manager->playSound(s.id, 0, s.transition);
        EXPECT_EQ(manager->getCurrentMusic(), s.expected) << "after id " << s.id;
    }
    manager->clearCurrentMusic();
    EXPECT_EQ(manager->getCurrentMusic(), eSoundNone);
}

TEST_F(SoundManagerTest, NothingPlaysBeforeLoadingBegins) {
    start();
    takeCalls();
    manager->playSound(eSoundGroove1Part1, -1, eMusicTransitionCut);
    manager->playSound(eSoundYouPlay1, 0, eMusicTransitionCut);
    EXPECT_EQ(manager->getCurrentMusic(), eSoundNone);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SoundManagerTest, StopAllStopsTheMusicAndStingersInOrderThenBothPaths) {
    // Files removed before loading drop out of the stopAll sequence, and the current music
    // survives stopAll.
    removeFile("SegYouWin.sgt");
    removeFile("segtheyplay3.sgt");
    startAndLoad();
    manager->playSound(eSoundGroove1Part3, 0, eMusicTransitionBeat);
    takeCalls();
    EXPECT_EQ(manager->stopAll(), SoundResult::ok);
    Calls expected = kStopAllCalls;
    std::erase(expected, "stop SegYouWin.sgt");
    std::erase(expected, "stop segtheyplay3.sgt");
    EXPECT_EQ(takeCalls(), expected);
    EXPECT_EQ(manager->getCurrentMusic(), eSoundGroove1Part3);
}

TEST_F(SoundManagerTest, PercentToVolume) {
    // The cases fit 4000·log10(percent/100) taken to a whole number: 90 gives -183, 50 gives -1204
    // and 10 gives -4000. Zero, negative and NaN input give the floor of -9600. Nothing caps the
    // top, so 200 gives 1204.
    struct Case {
        float percent;
        int volume;
    } cases[] = {
        {100, 0},    {90, -183},  {50, -1204},
        {10, -4000}, {1, -8000},  {0, -9600},
        {200, 1204}, {-5, -9600}, {std::nanf(""), -9600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundManager::percentToVolume(c.percent), c.volume) << c.percent;
    }
}

TEST_F(SoundManagerTest, VolumesAreClampedAndSetOnTheirPath) {
    // Unlike percentToVolume, the setters clamp to -9600 through 0, and each sends the kept value
    // to its own path.
    struct Case {
        int volume;
        int kept;
    } cases[] = {{-183, -183}, {500, 0}, {-20000, -9600}, {0, 0}};
    startAndLoad();
    for (const Case& c : cases) {
        manager->setMusicVolume(c.volume);
        manager->setEffectsVolume(c.volume);
        EXPECT_EQ(manager->getMusicVolume(), c.kept);
        EXPECT_EQ(manager->getEffectsVolume(), c.kept);
        const std::string v = std::to_string(c.kept);
        EXPECT_EQ(takeCalls(), (Calls{"volume music " + v, "volume effects " + v}));
    }
}

TEST_F(SoundManagerTest, VolumesAtLoadComeFromTheSettings) {
    // Without settings, music loads at 90 % and effects at 100 %, and values with decimals parse
    // like plain ones. Loading ends with the music volume call followed by the effects one.
    struct Case {
        const char16_t* music;  // null: not set
        const char16_t* effects;
        int musicVolume;
        int effectsVolume;
    } cases[] = {
        {nullptr, nullptr, -183, 0},
        {u"50", u"10", -1204, -4000},
        {u"90.000000", u"1.000000", -183, -8000},
        {u"0", u"100", -9600, 0},
    };
    for (const Case& c : cases) {
        gConfig.clearConfig();
        if (c.music) {
            gConfig.setConfigValue(u"musicVolumeP", c.music);
            gConfig.setConfigValue(u"sfxVolumeP", c.effects);
        }
        start();
        manager->loadSounds();
        EXPECT_EQ(manager->getMusicVolume(), c.musicVolume);
        EXPECT_EQ(manager->getEffectsVolume(), c.effectsVolume);
        const Calls made = takeCalls();
        ASSERT_GE(made.size(), 2u);
        EXPECT_EQ(made[made.size() - 2], "volume music " + std::to_string(c.musicVolume));
        EXPECT_EQ(made.back(), "volume effects " + std::to_string(c.effectsVolume));
    }
}

TEST_F(SoundManagerTest, TheMusicPathIsMadeFromItsConfigurationWhenThereIsOne) {
    // An Audiopath1.aud in the search directory configures the music path, which is created first.
    // The effects path stays default, and without the file both are default.
    const std::vector<uint8_t> quiet = plat::AudioPathConfig{64, -300}.encode();
    plat::writeFileAtomic(home.path() + "/Audiopath1.aud", quiet.data(), quiet.size());
    start();
    manager->loadSounds();
    ASSERT_EQ(recorder->pathConfigs.size(), 2u);
    EXPECT_EQ(recorder->pathConfigs[0], (plat::AudioPathConfig{64, -300}));
    EXPECT_EQ(recorder->pathConfigs[1], plat::AudioPathConfig{});

    removeFile("Audiopath1.aud");
    start();
    manager->loadSounds();
    ASSERT_EQ(recorder->pathConfigs.size(), 2u);
    EXPECT_EQ(recorder->pathConfigs[0], plat::AudioPathConfig{});
}

TEST_F(SoundManagerTest, ASecondLoadKeepsThePathsAndTheSounds) {
    startAndLoad();
    // Loading again creates no new paths and keeps every sound loaded.
    manager->loadSounds();
    for (const std::string& call : takeCalls()) {
        EXPECT_NE(call.rfind("createPath", 0), 0u) << call;
    }
    for (int id = 0; id < kSoundCount; ++id) {
        EXPECT_TRUE(manager->isSoundLoaded(id)) << id;
    }
}

TEST_F(SoundManagerTest, MissingOrBrokenFilesLeaveTheirSlotsEmpty) {
    removeFile("click.wav");
    // A RIFF/WAVE header with a bogus size fails like a missing file while other sounds still
    // load; an unloaded slot plays nothing.
    const uint8_t junk[] = {'R', 'I', 'F', 'F', 0xff, 0xff, 0, 0, 'W', 'A', 'V', 'E'};
    plat::writeFileAtomic(home.path() + "/explosion2.wav", junk, sizeof junk);
    startAndLoad();
    EXPECT_FALSE(manager->isSoundLoaded(eSoundClick));
    EXPECT_FALSE(manager->isSoundLoaded(eSoundExplosion2));
    EXPECT_TRUE(manager->isSoundLoaded(eSoundBounce));
    manager->playSound(eSoundClick, 0, eMusicTransitionCut);
    EXPECT_EQ(manager->playEffect(eSoundExplosion2), SoundResult::notLoaded);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SoundManagerTest, IntensityScalesTheVelocityOfThe13InTheMiddleLayerOnly) {
    // Steps run in sequence from the starting 0.6. Game type 2 at levels 1 to 4 gives 0.6, 0.65,
    // 0.75 and 0.85. Every other pair here leaves the previous factor, so level 9 keeps 0.75.
    // Other sounds stay at 1.
    struct Step {
        int gameType;
        int level;
        float factor;
    } steps[] = {
        {0, 3, 0.6f},  {2, 3, 0.75f}, {2, 9, 0.75f}, {2, 1, 0.6f},
        {2, 2, 0.65f}, {2, 4, 0.85f}, {3, 1, 0.85f}, {2, 0, 0.85f},
    };
    startAndLoad();
    EXPECT_EQ(manager->getVelocityFactor(eSound13imNewLow), 0.6f);
    for (const Step& s : steps) {
        manager->setMusicIntensity(s.gameType, s.level);
        EXPECT_EQ(manager->getVelocityFactor(eSound13imNewLow), s.factor)
            << s.gameType << "/" << s.level;
        EXPECT_EQ(manager->getVelocityFactor(eSoundYouPlay1), 1.0f);
    }

    manager->setMusicIntensity(2, 3);
    manager->playSound(eSound13imNewLow, 0, eMusicTransitionCut);
    const plat::VelocityHook hook = recorder->lastPlayed->velocityHook();
    ASSERT_TRUE(hook);
    // The hook multiplies a velocity by the factor in force when the hook is called, so 100 at
    // 0.75 gives 75.
    EXPECT_EQ(hook(100), 75);
    manager->setMusicIntensity(2, 1);
    EXPECT_EQ(hook(100), 60);  // read as the notes sound, not when attached

    manager->playSound(eSoundYouPlay1, 0, eMusicTransitionCut);
    // Segments other than the 13 get no hook at all.
    EXPECT_FALSE(recorder->lastPlayed->velocityHook());
}

TEST_F(SoundManagerTest, MusicForLevelFollowsTheStyle) {
    // Style 0 maps levels 1 to 4 to ids 1, 2, 3 and 24, and style 1 maps them to 25 through 28.
    // Any other level or style falls back to id 1.
    struct Case {
        int style;
        int level;
        int id;
    } cases[] = {
        {0, 1, 1},  {0, 2, 2},  {0, 3, 3},  {0, 4, 24}, {0, 0, 1}, {0, 5, 1},
        {1, 1, 25}, {1, 2, 26}, {1, 3, 27}, {1, 4, 28}, {1, 5, 1}, {2, 2, 1},
    };
    startAndLoad();
    for (const Case& c : cases) {
        manager->setMusicStyle(c.style);
        EXPECT_EQ(manager->musicForLevel(c.level), c.id) << c.style << "/" << c.level;
    }
}

TEST_F(SoundManagerTest, TheRoleSetsAndStingers) {
    const std::vector<int> music = {1, 2, 3, 24, 25, 26, 27, 28, 37};
    const std::vector<int> stingers = {0, 21, 23, 29, 30, 31, 32, 33, 34, 35, 36};
    const std::vector<int> carried = {2, 3, 24, 26, 27, 28};
    auto contains = [](const std::vector<int>& set, int id) {
        return std::find(set.begin(), set.end(), id) != set.end();
    };
    // The loop reaches one past each end, so -1 and kSoundCount must be in no set.
    for (int id = -1; id <= kSoundCount; ++id) {
        EXPECT_EQ(SoundManager::isMusic(id), contains(music, id)) << id;
        EXPECT_EQ(SoundManager::isStinger(id), contains(stingers, id)) << id;
        EXPECT_EQ(SoundManager::needsCarryOver(id), contains(carried, id)) << id;
    }
    EXPECT_EQ(SoundManager::getYouPlayStinger(), 21);
    EXPECT_EQ(SoundManager::getTheyPlayStinger(), 23);
}

TEST_F(SoundManagerTest, MasterTempoReachesThePerformanceOnlyWithSound) {
    startAndLoad();
    manager->setMasterTempo(1.0f);
    EXPECT_EQ(takeCalls(), (Calls{"tempo 1.000000"}));

    // start(false) replaces the loaded manager, and with its output failing to open no tempo call
    // is sent.
    start(false);
    takeCalls();
    manager->setMasterTempo(1.0f);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SoundManagerTest, WithoutASoundDeviceTheGameRunsSilentAndWorking) {
    start(false);
    // Init reports noAudioDevice, yet loading still starts output, creates both paths and sets the
    // volumes. No sound loads, playEffect still answers ok, and stopAll only stops the paths.
    EXPECT_EQ(initResult, SoundResult::noAudioDevice);
    EXPECT_FALSE(manager->isEnabled());
    manager->loadSounds();
    EXPECT_EQ(takeCalls(), (Calls{"startOutput", "createPath music", "createPath effects",
                                  "volume music -183", "volume effects 0"}));
    for (int id = 0; id < kSoundCount; ++id) {
        EXPECT_FALSE(manager->isSoundLoaded(id));
    }
    manager->playSound(eSoundMenu, -1, eMusicTransitionCut);
    EXPECT_EQ(manager->playEffect(eSoundClick), SoundResult::ok);
    manager->stopAll();
    EXPECT_EQ(takeCalls(), (Calls{"stopPath music", "stopPath effects"}));
}

TEST_F(SoundManagerTest, ShutdownStopsAndReleasesEverythingOnce) {
    startAndLoad();
    // Shutdown opens with Seg13imnewlow and ends with stopAll, the release of both paths and
    // stopOutput; a second shutdown sends nothing.
    manager->shutdown();
    const Calls made = takeCalls();
    ASSERT_GE(made.size(), 4u);
    EXPECT_EQ(made.front(), "stop Seg13imnewlow.sgt");
    EXPECT_EQ(Calls(made.end() - 4, made.end()),
              (Calls{"stopAll", "releasePath music", "releasePath effects", "stopOutput"}));
    recorder = nullptr;  // gone with the performance

    manager->shutdown();
    EXPECT_TRUE(takeCalls().empty());
    manager->playSound(eSoundMenu, -1, eMusicTransitionCut);
    // After shutdown, effects report notLoaded and setting a search directory reports noLoader.
    EXPECT_EQ(manager->playEffect(eSoundClick), SoundResult::notLoaded);
    EXPECT_EQ(manager->stopAll(), SoundResult::ok);
    EXPECT_EQ(manager->setSearchDirectory(u"/tmp"), SoundResult::noLoader);
    EXPECT_FALSE(manager->isSoundLoaded(eSoundClick));
}

TEST_F(SoundManagerTest, ASegmentWithItsOwnPathConfigurationGetsThatPath) {
    plat::SegmentData extra = flatSound(0.25f, 16);
    // A segment file carrying its own path configuration gets a third path, which shutdown
    // releases under the name path3.
    extra.pathConfig = plat::AudioPathConfig{8, -100};
    writeSoundFile(home.path(), "SegExtraTrack.sgt", extra);
    startAndLoad();
    ASSERT_EQ(recorder->pathConfigs.size(), 3u);
    EXPECT_EQ(recorder->pathConfigs[2], (plat::AudioPathConfig{8, -100}));
    manager->shutdown();
    const Calls made = takeCalls();
    EXPECT_NE(std::find(made.begin(), made.end(), "releasePath path3"), made.end());
}
