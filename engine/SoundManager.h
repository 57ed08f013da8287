#pragma once

#include <array>
#include <memory>

#include "core/TString.h"
#include "engine/SoundSegment.h"
#include "engine/SoundTypes.h"
#include "platform/RecursiveLock.h"
#include "platform/audio/AudioLoader.h"
#include "platform/audio/AudioPerformance.h"

/*
================================================================================
SoundManager

The game's one player of music and sound effects. Everything else names sound
ids (see SoundTypes.h); the manager keeps the fixed table of their files, a
music audio path (music, stingers, everything playSound starts) and an
effects audio path (everything playEffect starts), each with its own volume.

Music is interactive. A groove starts either as a cut (everything stops
first), on the next beat, or on the next measure with the carry-over segment
bridging the change; stingers are laid over the music on the next beat; the
menu music never becomes the current music, so a game can bring its own back.
One layer (the 13 In The Middle stinger) has the loudness of its notes scaled
by the game's intensity through a VelocityScaleTool.

Life cycle (the program entry builds gSoundManager after the foundation's
objects and resets it before it returns; tests do the same):

  gSoundManager = std::make_unique<SoundManager>();
  gSoundManager->init();          // window thread; opens the sound device
  gSoundManager->loadSounds();    // init thread, while the window thread may
                                  // already play: a slot is readable once filled
  gSoundManager->playSound(eSoundMenu, -1, eMusicTransitionCut);
  ...
  gSoundManager.reset();          // stops all audio and closes the device

When no sound device opens, init() reports it, the manager keeps working and
the game is silent: no sound is loaded and every play does nothing. Every
operation may be called from any thread; they are serialised on one lock.
================================================================================
*/
class SoundManager {
public:
    // The audio-path configuration of the music path.
    static constexpr const char16_t* kMusicPathFile = u"Audiopath1.aud";

    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Makes the loader and the performance (a mixer on the default sound
    // device unless one is given) and points the loader at the data folder.
    SoundResult init(std::unique_ptr<plat::AudioPerformance> performance = nullptr);
    SoundResult setSearchDirectory(const TString& path);

    // Paths, the 51 sounds, the intensity and the volumes from the settings.
    SoundResult loadSounds();
    SoundResult loadSegment(int slot, const TString& fileName, bool download);

    void playSound(int id, int repeats, int transition);
    SoundResult playEffect(int id);
    SoundResult stopAll();
    void stopPerformance();

    int getCurrentMusic() const;
    void clearCurrentMusic();

    // Hundredths of a decibel, clamped to -9600..0.
    void setMusicVolume(int volume);
    void setEffectsVolume(int volume);
    int getMusicVolume() const;
    int getEffectsVolume() const;
    static int percentToVolume(float percent);

    void setMusicIntensity(int gameType, int level);
    float getVelocityFactor(int id) const;
    void setMasterTempo(float factor);

    // The application's music style (0 or 1), which musicForLevel follows;
    // the application sets it whenever it picks or flips its style.
    void setMusicStyle(int style);
    int musicForLevel(int level) const;
    static int musicForLevel(int level, int style);

    static int getYouPlayStinger() { return eSoundYouPlay1; }
    static int getTheyPlayStinger() { return eSoundTheyPlay1; }
    static bool isMusic(int id);
    static bool isStinger(int id);
    static bool needsCarryOver(int id);
    static bool isAlwaysSecondary(int id);
    static const char16_t* getSoundFileName(int id);

    void addVelocityTool(plat::AudioSegment& segment, int id);

    // Stops and releases everything; safe to call twice.
    void shutdown();

    bool isEnabled() const;
    bool areSoundsLoaded() const;
    bool isSoundLoaded(int id) const;

private:
    void createAudioPaths();
    void playSegment(int id, uint32_t flags);
    SoundSegment* slot(int id) const;

    mutable plat::RecursiveLock lock;
    bool enabled = true;
    std::unique_ptr<plat::AudioLoader> loader;
    std::unique_ptr<plat::AudioPerformance> performance;
    plat::AudioPathId musicPath = plat::kNoAudioPath;
    plat::AudioPathId effectsPath = plat::kNoAudioPath;
    bool soundsLoaded = false;
    int currentMusic = eSoundNone;
    int musicVolume = 0;
    int effectsVolume = 0;
    int musicStyle = 0;
    std::array<std::unique_ptr<SoundSegment>, kSoundCount> sounds;
    const std::shared_ptr<VelocityFactors> velocityFactors;
};

extern std::unique_ptr<SoundManager> gSoundManager;
