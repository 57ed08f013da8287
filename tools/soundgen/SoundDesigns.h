#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every sound file the game loads, made from scratch: the effects as wave
// files, the music, jingles and stingers as music segments, and the music
// path's configuration.
struct SoundFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<SoundFile> designAllSounds();
