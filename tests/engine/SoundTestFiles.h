#pragma once

#include <string>

#include "core/TString.h"
#include "engine/SoundManager.h"
#include "platform/FileSystem.h"
#include "platform/audio/SegmentFile.h"
#include "platform/audio/WaveFile.h"

// A data folder holding every file of the sound table as a short sound of
// one constant level (waves for ".wav", segments for the rest) and the music
// path's configuration.
inline plat::SegmentData flatSound(float level, size_t frames, int repeats = 0) {
    plat::SegmentData d;
    d.sampleRate = 1000;
    d.samples.assign(frames, static_cast<int16_t>(level * 32768.0f));
    d.tempo = 60.0f;
    d.repeats = repeats;
    return d;
}

inline bool writeSoundFile(const std::string& folder, const std::string& name,
                           const plat::SegmentData& sound) {
    const bool isWave = name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0;
    const std::vector<uint8_t> bytes =
        isWave ? plat::WaveFile::encode(sound) : plat::SegmentFile::encode(sound);
    return plat::writeFileAtomic(folder + "/" + name, bytes.data(), bytes.size());
}

inline void writeSoundTable(const std::string& folder) {
    for (int id = 0; id < kSoundCount; ++id) {
        writeSoundFile(folder, TString(SoundManager::getSoundFileName(id)).toUtf8(),
                       flatSound(0.25f, 16));
    }
    const std::vector<uint8_t> path = plat::AudioPathConfig{}.encode();
    plat::writeFileAtomic(folder + "/Audiopath1.aud", path.data(), path.size());
}
