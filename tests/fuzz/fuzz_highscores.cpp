// Whatever bytes the high-score file holds, opening it and ranking an entry
// must never crash, read out of bounds or leave a table with more than ten
// entries in use.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "core/TString.h"
#include "rules/CLIHighScoreFile.h"

namespace {

std::string gScratch;

void removeScratch() {
    if (!gScratch.empty()) {
        std::remove((gScratch + "/trelhigscores.dat").c_str());
        ::rmdir(gScratch.c_str());
    }
}

const std::string& scratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/dev/shm/tt-fuzz-highscores-XXXXXX";
        char fallback[] = "/tmp/tt-fuzz-highscores-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) {
            made = ::mkdtemp(fallback);
        }
        if (made == nullptr) {
            std::abort();
        }
        gScratch = made;
        std::atexit(removeScratch);
        return gScratch;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = scratchFolder();
    const std::string path = folder + "/trelhigscores.dat";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CLIHighScoreFile store;
    store.setDirectory(TString::fromUtf8(folder));
    store.openFile();

    const uint8_t pick = size > 0 ? data[0] : 0;
    CMNHighScoreTable table;
    table.key.gameType = pick % 7;
    table.key.difficulty = 1 + pick % 3;
    table.key.numPlayers = static_cast<uint8_t>(1 + pick % 4);
    store.getTable(table, table);
    if (table.numEntries > 10) {
        __builtin_trap();
    }
    CMNHighScoreEntry entry;
    entry.points = 40000;
    entry.endReason = 1;
    entry.setName(u"fuzz");
    uint8_t rank = 0;
    if (store.addEntry(table, entry, rank) && (rank > 9 || table.numEntries > 10)) {
        __builtin_trap();
    }
    return 0;
}
