// Whatever bytes the high-score file holds, opening it and ranking an entry
// must never crash, read out of bounds or leave a table with more than ten
// entries in use.
//
// A file of random bytes is almost never a valid header, and every invalid
// file makes the store rebuild the 60 default tables, which costs far more
// than reading. So an input describes the file as edits of a valid file (the
// store's own default file, built once):
//
//   byte 0      which table to look up and rank an entry in
//   byte 1      bit 0: the file is first cut to the length in bytes 2 to 4
//   bytes 2..4  that length (24 bits, little-endian, modulo the file size + 1)
//   then edits  24-bit offset (modulo the current size + 1), a count, and
//               that many bytes written there (growing the file at its end)
//
// Any file can be written that way (cut to 0, then edits), and the edits that
// keep the header valid reach the records' reader without a rebuild.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

std::string filePath() {
    return scratchFolder() + "/trelhigscores.dat";
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        std::fclose(f);
    }
    return bytes;
}

// The file a store makes when it finds none, made by the store itself.
const std::vector<uint8_t>& defaultFile() {
    static const std::vector<uint8_t> bytes = [] {
        std::remove(filePath().c_str());
        {
            CLIHighScoreFile store;
            store.setDirectory(TString::fromUtf8(scratchFolder()));
            store.openFile();
        }
        std::vector<uint8_t> made = readFile(filePath());
        if (made.size() != CLIHighScoreFile::kHeaderSize + 60u * CLIHighScoreFile::kRecordSize) {
            std::abort();
        }
        return made;
    }();
    return bytes;
}

uint32_t read24(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

std::vector<uint8_t> buildFile(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file = defaultFile();
    size_t at = 2;
    if (size >= 5 && (data[1] & 1) != 0) {
        file.resize(read24(data + 2) % (file.size() + 1));
        at = 5;
    }
    while (at + 4 <= size) {
        const size_t offset = read24(data + at) % (file.size() + 1);
        size_t count = data[at + 3];
        at += 4;
        if (count > size - at) {
            count = size - at;
        }
        if (offset + count > file.size()) {
            file.resize(offset + count);
        }
        for (size_t i = 0; i < count; ++i) {
            file[offset + i] = data[at + i];
        }
        at += count;
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file = buildFile(data, size);
    const std::string path = filePath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    CLIHighScoreFile store;
    store.setDirectory(TString::fromUtf8(scratchFolder()));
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
