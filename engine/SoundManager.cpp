/*
 * Loads a fixed table of music segments, stingers and effects by sound id and plays them on two
 * audio paths, one for music and one for effects, choosing play flags from each entry's role bits.
 * The order of calls is init (output device and loader), then loadSounds (paths, files, volumes),
 * then the play, stop and volume calls; shutdown, also run by the destructor, undoes both. Sounds,
 * paths, volumes and flags are shared under one lock, which the same thread takes again when
 * playSound calls itself or stopAll. The per-sound velocity factors are atomics, shared with the
 * velocity tool hooked into one segment, and are read without the lock.
 */
#include "engine/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "engine/VelocityScaleTool.h"
#include "platform/Places.h"
#include "platform/Utf.h"
#include "platform/audio/AudioMixer.h"

std::unique_ptr<SoundManager> gSoundManager;

namespace {

enum SoundRole : uint8_t {
    kRoleMusic = 1 << 0,
    kRoleStinger = 1 << 1,
    kRoleCarryOver = 1 << 2,        // a measure transition to it is bridged by the carry-over
    kRoleAlwaysSecondary = 1 << 3,  // plays over the music, never replaces it
};

// file is looked up in the loader's search directory; roles is a mask of SoundRole bits, 0 for
// plain sounds and effects.
struct SoundEntry {
    const char16_t* file;
    uint8_t roles;
};

// An entry's position is its sound id: loadSounds loads kSoundFiles[id].file into slot id, so
// entries must stay in the order of the sound ids.
constexpr SoundEntry kSoundFiles[kSoundCount] = {
    {u"Seg13imnewlow.sgt", kRoleStinger},
    {u"seg1groove1.sgt", kRoleMusic},
    {u"seg1groove2.sgt", kRoleMusic | kRoleCarryOver},
    {u"seg1groove3.sgt", kRoleMusic | kRoleCarryOver},
    {u"SegYouWin.sgt", 0},
    {u"SegHighscore.sgt", 0},
    {u"explosion2.wav", 0},
    {u"itemappear.wav", 0},
    {u"SegYouLose.sgt", 0},
    {u"pauseout.wav", 0},
    {u"switchAction.wav", 0},
    {u"pausein.wav", 0},
    {u"bounce.wav", 0},
    {u"countdownGo.wav", 0},
    {u"modalFlash.wav", 0},
    {u"click.wav", 0},
    {u"PointsReward.wav", 0},
    {u"WorryBack.wav", 0},
    {u"played13.wav", 0},
    {u"groan.wav", 0},
    {u"sfTheyPlay.wav", 0},
    {u"segyouplay1.sgt", kRoleStinger},
    {u"SegCarryOver.sgt", kRoleAlwaysSecondary},
    {u"segtheyplay1.sgt", kRoleStinger},
    {u"seg1groove4.sgt", kRoleMusic | kRoleCarryOver},
    {u"seg2groove1.sgt", kRoleMusic},
    {u"seg2groove2.sgt", kRoleMusic | kRoleCarryOver},
    {u"seg2groove3.sgt", kRoleMusic | kRoleCarryOver},
    {u"seg2groove4.sgt", kRoleMusic | kRoleCarryOver},
    {u"segyouplay2.sgt", kRoleStinger},
    {u"segyouplay3.sgt", kRoleStinger},
    {u"segyouplay4.sgt", kRoleStinger},
    {u"segyouplay5.sgt", kRoleStinger},
    {u"segtheyplay2.sgt", kRoleStinger},
    {u"segtheyplay3.sgt", kRoleStinger},
    {u"segtheyplay4.sgt", kRoleStinger},
    {u"segtheyplay5.sgt", kRoleStinger},
    {u"SegMenu.sgt", kRoleMusic},
    {u"SegMouseOver.sgt", kRoleAlwaysSecondary},
    {u"SegExtraTrack.sgt", 0},
    {u"CountdownBeep.wav", 0},
    {u"TimedPlayFromSpeedFrogToWaste.wav", 0},
    {u"UI_QuestionDialog.wav", 0},
    {u"UI_Error.wav", 0},
    {u"ClockTickLoop.wav", 0},
    {u"PlaceCard.wav", 0},
    {u"PlaceCardLocal.wav", 0},
    {u"ResetStock.wav", 0},
    {u"LiftUpCard.wav", 0},
    {u"explosion3.wav", 0},
    {u"switchActionLocal.wav", 0},
};

// The music, jingles and stingers stopAll silences one by one, in this order,
// before it silences both paths.
constexpr int kStopAllOrder[] = {
    eSoundGroove1Part1, eSoundGroove1Part2, eSoundGroove1Part3, eSoundYouWin,    eSoundHighscore,
    eSoundYouPlay1,     eSoundYouPlay2,     eSoundYouPlay3,     eSoundYouPlay4,  eSoundYouPlay5,
    eSoundTheyPlay1,    eSoundTheyPlay2,    eSoundTheyPlay3,    eSoundTheyPlay4, eSoundTheyPlay5,
    eSoundWorryBack,    eSound13imNewLow,   eSoundYouLose,      eSoundCarryOver,
};

// The game type whose music layer follows the intensity.
constexpr int kThirteenInTheMiddle = 2;

// Secondary flags layer a sound over the current music; default flags replace the music, either at
// the next beat or measure, or at once for kPlayCut.
constexpr uint32_t kPlayOverMusic = plat::kAudioPlaySecondary;
constexpr uint32_t kPlayStinger = plat::kAudioPlaySecondary | plat::kAudioPlayOnBeat;
constexpr uint32_t kPlayOnBeat = plat::kAudioPlayOnDefault | plat::kAudioPlayOnBeat;
constexpr uint32_t kPlayOnMeasure = plat::kAudioPlayOnDefault | plat::kAudioPlayOnMeasure;
constexpr uint32_t kPlayCut = plat::kAudioPlayOnDefault;

// Ids run from 0 to kSoundCount - 1; anything else has no slot, role or file.
bool validId(int id) {
    return id >= 0 && id < kSoundCount;
}

// An unknown id has no roles, so every role test on it is false.
uint8_t rolesOf(int id) {
    return validId(id) ? kSoundFiles[id].roles : 0;
}

}  // namespace

// Every factor starts at 1, meaning note velocities pass unscaled; the table is shared so velocity
// tools keep it alive.
SoundManager::SoundManager() : velocityFactors(std::make_shared<VelocityFactors>()) {
    for (auto& factor : *velocityFactors) {
        factor.store(1.0f);
    }
}

SoundManager::~SoundManager() {
    shutdown();
}

// A second call returns ok without changes. Without an output device, enabled turns false but the
// loader and performance are kept, so loadSounds still creates paths and only skips the files.
SoundResult SoundManager::init(std::unique_ptr<plat::AudioPerformance> withPerformance) {
    plat::ScopedLock hold(lock);
    if (performance) {
        return SoundResult::ok;
    }
    loader = std::make_unique<plat::AudioLoader>();
    performance =
        withPerformance ? std::move(withPerformance) : std::make_unique<plat::AudioMixer>();
    if (!performance->startOutput()) {
        enabled = false;
        gLog.logMessage(eLogLevelInfo,
                        u"SoundManager::init--> no sound device, the game runs silent");
        return SoundResult::noAudioDevice;
    }
    // An installed game keeps its music and sounds in the flat data folder.
    return setSearchDirectory(TString::fromUtf8(plat::dataDirectory()));
}

SoundResult SoundManager::setSearchDirectory(const TString& path) {
    plat::ScopedLock hold(lock);
    if (!loader) {
        return SoundResult::noLoader;
    }
    loader->setSearchDirectory(path.toUtf8());
    return SoundResult::ok;
}

// Runs under the caller's lock. The music path comes from the path config file; if the file won't
// load or the path can't be made, a default path is used instead.
void SoundManager::createAudioPaths() {
    // A second load (after a device change) keeps the paths: music still
    // playing on them must stay reachable by stopAll and the volume setters.
    if (musicPath == plat::kNoAudioPath) {
        plat::AudioPathConfig config;
        if (loader->loadPathConfig(TString(kMusicPathFile).toUtf8(), config)) {
            musicPath = performance->createPath(config);
        }
        if (musicPath == plat::kNoAudioPath) {
            musicPath = performance->createPath(plat::AudioPathConfig{});
        }
    }
    if (effectsPath == plat::kNoAudioPath) {
        effectsPath = performance->createPath(plat::AudioPathConfig{});
    }
}

// soundsLoaded is set before anything can fail, so playSound stops refusing even when no file was
// loaded; it then turns down only ids whose slot is empty.
SoundResult SoundManager::loadSounds() {
    {
        plat::ScopedLock hold(lock);
        soundsLoaded = true;
        if (!loader || !performance) {
            return SoundResult::ok;
        }
        createAudioPaths();
        if (!enabled) {
            gLog.logMessage(eLogLevelInfo,
                            u"SoundManager::loadSounds--> no sound device, sounds not loaded");
        }
    }
    for (int id = 0; id < kSoundCount; ++id) {
        // One sound at a time under the lock, so the window thread, playing
        // meanwhile, waits for at most one file.
        plat::ScopedLock hold(lock);
        if (!enabled || !loader) {
            break;
        }
        // The result is not checked: a file that fails leaves its slot as it was, empty or holding
        // the earlier sound.
        loadSegment(id, kSoundFiles[id].file, true);
        (*velocityFactors)[id].store(1.0f);
        // Only this segment gets the velocity tool, so only it follows setMusicIntensity.
        if (id == eSound13imNewLow && sounds[id]) {
            addVelocityTool(sounds[id]->getSegment(), id);
        }
    }
    // Level 1 sets the factor to 0.6 for the start of a game.
    setMusicIntensity(kThirteenInTheMiddle, 1);
    const float musicPercent =
        static_cast<float>(gConfig.getConfigInt(u"musicVolumeP", kDefaultMusicVolumePercent));
    const float effectsPercent =
        static_cast<float>(gConfig.getConfigInt(u"sfxVolumeP", kDefaultEffectsVolumePercent));
    // Stored percentages become hundredths of a decibel, e.g. 100 gives 0 and 50 gives about
    // -1204, then are clamped by the setters.
    setMusicVolume(percentToVolume(musicPercent));
    setEffectsVolume(percentToVolume(effectsPercent));
    return SoundResult::ok;
}

// On any failure the slot is left untouched and the new sound is dropped; only a sound that
// loaded, and downloaded when asked, replaces the slot.
SoundResult SoundManager::loadSegment(int id, const TString& fileName, bool download) {
    plat::ScopedLock hold(lock);
    if (!validId(id)) {
        return SoundResult::notLoaded;
    }
    if (!loader || !performance) {
        return SoundResult::noLoader;
    }
    std::shared_ptr<plat::AudioSegment> segment = loader->loadSegment(fileName.toUtf8());
    if (!segment) {
        return SoundResult::notLoaded;
    }
    auto sound = std::make_unique<SoundSegment>(*performance, *loader, std::move(segment));
    if (download) {
        const SoundResult result = sound->download();
        if (result != SoundResult::ok) {
            return result;
        }
    }
    sounds[id] = std::move(sound);
    return SoundResult::ok;
}

SoundSegment* SoundManager::slot(int id) const {
    return validId(id) ? sounds[id].get() : nullptr;
}

// Callers check slot(id) first. Every segment played here goes to the music path, stingers and
// carry-over included.
void SoundManager::playSegment(int id, uint32_t flags) {
    slot(id)->play(flags, musicPath);
}

// Secondary sounds play over the music at once, stingers over it on the next beat; anything else
// replaces the music. A beat or measure transition queues the new music, and any other value stops
// everything first and cuts over.
void SoundManager::playSound(int id, int repeats, int transition) {
    plat::ScopedLock hold(lock);
    if (!soundsLoaded || !slot(id)) {
        return;
    }
    // Zero keeps the segment's present repeat setting.
    if (repeats != 0) {
        sounds[id]->setRepeats(repeats);
    }
    if (isAlwaysSecondary(id)) {
        playSegment(id, kPlayOverMusic);
        return;
    }
    if (isStinger(id)) {
        playSegment(id, kPlayStinger);
        return;
    }
    uint32_t flags = kPlayCut;
    if (transition == eMusicTransitionBeat) {
        flags = kPlayOnBeat;
    } else if (transition == eMusicTransitionMeasure) {
        if (needsCarryOver(id)) {
            // The carry-over is always secondary, so this nested call layers it at once and
            // returns before the cut branch, without stopping the music.
            playSound(eSoundCarryOver, 0, eMusicTransitionCut);
        }
        flags = kPlayOnMeasure;
    } else {
        stopAll();
    }
    // The menu music never becomes the current music, so getCurrentMusic still names the game
    // groove.
    if (id != eSoundMenu) {
        currentMusic = id;
    }
    playSegment(id, flags);
}

// A disabled manager reports ok without playing; effects go to the effects path as secondary
// sounds and don't wait for soundsLoaded.
SoundResult SoundManager::playEffect(int id) {
    plat::ScopedLock hold(lock);
    if (!enabled) {
        return SoundResult::ok;
    }
    SoundSegment* sound = slot(id);
    if (!sound) {
        return SoundResult::notLoaded;
    }
    return sound->play(plat::kAudioPlaySecondary, effectsPath);
}

// Before init and after shutdown there is no loader and nothing is stopped. Only the listed ids
// are stopped one by one; both paths are then stopped as a whole.
SoundResult SoundManager::stopAll() {
    plat::ScopedLock hold(lock);
    if (!loader) {
        return SoundResult::ok;
    }
    for (int id : kStopAllOrder) {
        if (sounds[id]) {
            sounds[id]->stop();
        }
    }
    if (performance) {
        performance->stopPath(musicPath);
        performance->stopPath(effectsPath);
    }
    return SoundResult::ok;
}

// Stops everything on the performance but keeps sounds and paths for later playing.
void SoundManager::stopPerformance() {
    plat::ScopedLock hold(lock);
    if (performance) {
        performance->stopAll();
    }
}

int SoundManager::getCurrentMusic() const {
    plat::ScopedLock hold(lock);
    return currentMusic;
}

void SoundManager::clearCurrentMusic() {
    plat::ScopedLock hold(lock);
    currentMusic = eSoundNone;
}

void SoundManager::setMusicVolume(int volume) {
    plat::ScopedLock hold(lock);
    // 0 is full volume and kSilentVolume the floor; the clamped value is stored even when there is
    // no path yet.
    musicVolume = std::clamp(volume, plat::AudioPathConfig::kSilentVolume, 0);
    if (performance && musicPath != plat::kNoAudioPath) {
        performance->setPathVolume(musicPath, musicVolume);
    }
}

void SoundManager::setEffectsVolume(int volume) {
    plat::ScopedLock hold(lock);
    effectsVolume = std::clamp(volume, plat::AudioPathConfig::kSilentVolume, 0);
    if (performance && effectsPath != plat::kNoAudioPath) {
        performance->setPathVolume(effectsPath, effectsVolume);
    }
}

int SoundManager::getMusicVolume() const {
    plat::ScopedLock hold(lock);
    return musicVolume;
}

int SoundManager::getEffectsVolume() const {
    plat::ScopedLock hold(lock);
    return effectsVolume;
}

// The formula is -2000 log10(127² / x²), which equals 4000 log10(x / 127). For 50 percent, x =
// 63.5, the ratio is 4, and the volume is -2000 × 0.602 ≈ -1204.
int SoundManager::percentToVolume(float percent) {
    // Also catches NaN, which has no volume.
    if (!(percent > 0.0f)) {
        return plat::AudioPathConfig::kSilentVolume;
    }
    // The velocity curve of the synthesizer: 40 log10(x / 127) dB for a
    // slider mapped onto 0..127, i.e. 4000 log10(percent / 100) hundredths.
    const float x = percent * 0.01f * 127.0f;
    const double volume = -2000.0 * std::log10(16129.0 / (static_cast<double>(x) * x));
    // Far beyond any volume; keeps an absurd percentage from overflowing.
    return static_cast<int>(std::clamp(volume, -1.0e6, 1.0e6));
}

void SoundManager::setMusicIntensity(int gameType, int level) {
    if (gameType != kThirteenInTheMiddle) {
        return;
    }
    float factor = 0.0f;
    switch (level) {
        case 1:
            factor = 0.6f;
            break;
        case 2:
            factor = 0.65f;
            break;
        case 3:
            factor = 0.75f;
            break;
        case 4:
            factor = 0.85f;
            break;
        default:
            return;
    }
    (*velocityFactors)[eSound13imNewLow].store(factor);
}

float SoundManager::getVelocityFactor(int id) const {
    return validId(id) ? (*velocityFactors)[id].load() : 0.0f;
}

void SoundManager::setMasterTempo(float factor) {
    plat::ScopedLock hold(lock);
    if (enabled && performance) {
        performance->setMasterTempo(factor);
    }
}

void SoundManager::setMusicStyle(int style) {
    plat::ScopedLock hold(lock);
    musicStyle = style;
}

int SoundManager::musicForLevel(int level) const {
    plat::ScopedLock hold(lock);
    return musicForLevel(level, musicStyle);
}

// Style 0 gives groove 1 parts 2 to 4 for levels 2 to 4 and part 1 otherwise; style 1 gives groove
// 2 parts 1 to 4 for levels 1 to 4. Any other level or style falls back to groove 1 part 1.
int SoundManager::musicForLevel(int level, int style) {
    switch (style) {
        case 0:
            switch (level) {
                case 2:
                    return eSoundGroove1Part2;
                case 3:
                    return eSoundGroove1Part3;
                case 4:
                    return eSoundGroove1Part4;
                default:
                    return eSoundGroove1Part1;
            }
        case 1:
            switch (level) {
                case 1:
                    return eSoundGroove2Part1;
                case 2:
                    return eSoundGroove2Part2;
                case 3:
                    return eSoundGroove2Part3;
                case 4:
                    return eSoundGroove2Part4;
                default:
                    return eSoundGroove1Part1;
            }
        default:
            return eSoundGroove1Part1;
    }
}

bool SoundManager::isMusic(int id) {
    return (rolesOf(id) & kRoleMusic) != 0;
}

bool SoundManager::isStinger(int id) {
    return (rolesOf(id) & kRoleStinger) != 0;
}

bool SoundManager::needsCarryOver(int id) {
    return (rolesOf(id) & kRoleCarryOver) != 0;
}

bool SoundManager::isAlwaysSecondary(int id) {
    return (rolesOf(id) & kRoleAlwaysSecondary) != 0;
}

const char16_t* SoundManager::getSoundFileName(int id) {
    return validId(id) ? kSoundFiles[id].file : nullptr;
}

// The tool keeps the shared factors and the id, so a later setMusicIntensity applies to the next
// note without touching the segment; the hook keeps the tool alive.
void SoundManager::addVelocityTool(plat::AudioSegment& segment, int id) {
    if (!validId(id)) {
        return;
    }
    auto tool = std::make_shared<const VelocityScaleTool>(velocityFactors, id);
    segment.setVelocityHook([tool](int velocity) { return tool->processNote(velocity); });
}

// Sounds are stopped and freed before the loader and performance go. The path ids are reset so a
// later init and loadSounds make new paths; a second call finds nothing left to release.
void SoundManager::shutdown() {
    plat::ScopedLock hold(lock);
    for (auto& sound : sounds) {
        if (sound) {
            sound->stop();
            sound.reset();
        }
    }
    loader.reset();
    if (performance) {
        performance->stopAll();
        performance->releasePath(musicPath);
        performance->releasePath(effectsPath);
        performance->stopOutput();
        performance.reset();
    }
    musicPath = plat::kNoAudioPath;
    effectsPath = plat::kNoAudioPath;
}

bool SoundManager::isEnabled() const {
    plat::ScopedLock hold(lock);
    return enabled;
}

bool SoundManager::areSoundsLoaded() const {
    plat::ScopedLock hold(lock);
    return soundsLoaded;
}

bool SoundManager::isSoundLoaded(int id) const {
    plat::ScopedLock hold(lock);
    return slot(id) != nullptr;
}
