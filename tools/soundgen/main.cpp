// soundgen: writes every sound file of the game into the folder it is given.
//
//   soundgen <data folder>

#include <cstdio>
#include <string>

#include "platform/FileSystem.h"
#include "tools/soundgen/SoundDesigns.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!plat::ensureDirectory(folder, 0755)) {
        std::fprintf(stderr, "soundgen: cannot create %s\n", folder.c_str());
        return 1;
    }
    for (const SoundFile& file : designAllSounds()) {
        const std::string path = folder + "/" + file.name;
        if (!plat::writeFileAtomic(path, file.bytes.data(), file.bytes.size(), 0644)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
