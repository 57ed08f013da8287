/*
 * Exercises CLIHighScoreFile, the on-disk high score store, inside a temporary home directory.
 * Each test opens a store through openStore, which sets the folder and the name lookup before
 * openFile, then inspects, patches or damages the raw bytes and reopens the file. The file starts
 * with a header: version, magic value, an index of file key and offset pairs, and a pair count.
 * Fixed-size records follow, one table each, and little-endian helpers read and patch their 32-bit
 * fields. Rejected or damaged files are expected to be rebuilt with default tables at full size
 * rather than fail.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/Random.h"
#include "rules/CLIHighScoreFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempHome.h"

namespace {

// Stands in for the string table. Prefixing the key lets tests see which key the store asked for.
TString fakeLookup(std::u16string_view key) {
    return TString(u"name of ") + TString(key);
}

CMNHighScoreKey makeKey(int32_t type, int32_t difficulty, uint8_t players) {
    CMNHighScoreKey key;
    key.gameType = type;
    key.difficulty = difficulty;
    key.numPlayers = players;
    return key;
}

CMNHighScoreTable tableFor(const CMNHighScoreKey& key) {
    CMNHighScoreTable table;
    table.key = key;
    return table;
}

// Assembles four bytes least significant first, the order the file uses for its 32-bit fields; at
// + 4 must lie within the string.
int32_t read32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return static_cast<int32_t>(v);
}

// Inverse of read32: it overwrites four bytes in place and never grows the string.
void write32(std::string& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
    }
}

void writeFile(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(plat::writeFileAtomic(path, bytes.data(), bytes.size()));
}

class HighScoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        plat::randomSeed(9);
        folder = TString::fromUtf8(plat::dataWriteDirectory());
        path = plat::dataWriteDirectory() + "/trelhigscores.dat";
    }

    // The directory and lookup must be set before openFile creates or loads the file; a store
    // without them is tested at the end.
    std::unique_ptr<CLIHighScoreFile> openStore() {
        auto store = std::make_unique<CLIHighScoreFile>();
        store->setDirectory(folder);
        store->setTextLookup(fakeLookup);
        store->openFile();
        return store;
    }

    // Adds a recognisable entry to Klondike, Easy, 1 player.
    void addMarker(CLIHighScoreFile& store) {
        CMNHighScoreEntry entry;
        entry.setName(u"Marker");
        entry.points = 999999;
        entry.endReason = 1;
        CMNHighScoreTable table = tableFor(makeKey(0, 1, 1));
        uint8_t rank = 0;
        ASSERT_TRUE(store.addEntry(table, entry, rank));
    }

    // getTable fills the table for its key, and the marker counts only while it is still the top
    // entry.
    bool hasMarker(CLIHighScoreFile& store) {
        CMNHighScoreTable table = tableFor(makeKey(0, 1, 1));
        store.getTable(table, table);
        return table.numEntries > 0 && table.entries[0].getName() == u"Marker";
    }

    TempHome home;
    TString folder;
    std::string path;
};

}  // namespace

TEST_F(HighScoreFile, FreshFileLayout) {
    auto store = openStore();
    const std::string bytes = readFileText(path);
    // 5 game types x 4 player counts x 3 difficulties gives 60 tables; at 2820 bytes each from
    // offset 1612 the file ends at 1612 + 60 * 2820 = 170812.
    ASSERT_EQ(bytes.size(), 170812u);
    EXPECT_EQ(read32(bytes, 0), 5);
    EXPECT_EQ(read32(bytes, 4), 90434);
    // Byte 1608 counts the index pairs in use; the pair slots run from offset 8 in steps of 8 up
    // to that byte.
    EXPECT_EQ(static_cast<uint8_t>(bytes[1608]), 60);
    int pair = 0;
    for (int32_t type = 0; type <= 4; ++type) {
        for (int32_t players = 1; players <= 4; ++players) {
            for (int32_t difficulty = 1; difficulty <= 3; ++difficulty, ++pair) {
                const int32_t offset = 1612 + pair * 2820;
                // The file key packs type + difficulty * 1000 + players * 10000, so type 3,
                // difficulty 3 and 2 players gives 3 + 3000 + 20000 = 23003.
                EXPECT_EQ(read32(bytes, 8 + 8 * pair), type + difficulty * 1000 + players * 10000);
                EXPECT_EQ(read32(bytes, 12 + 8 * pair), offset);
                // Each record repeats its key (type at 0, difficulty at 4, player byte at 8),
                // keeps its entry count at 2812 and its own offset at 2816, so a reader can
                // cross-check it against the index.
                EXPECT_EQ(read32(bytes, offset), type);
                EXPECT_EQ(read32(bytes, offset + 4), difficulty);
                EXPECT_EQ(static_cast<uint8_t>(bytes[offset + 8]), players);
                EXPECT_EQ(static_cast<uint8_t>(bytes[offset + 2812]), 10);
                EXPECT_EQ(read32(bytes, offset + 2816), offset);
            }
        }
    }
    EXPECT_EQ(CLIHighScoreFile::getFileKey(makeKey(0, 1, 1)), 11000);
    EXPECT_EQ(CLIHighScoreFile::getFileKey(makeKey(3, 3, 2)), 23003);
}

TEST_F(HighScoreFile, DefaultTables) {
    auto store = openStore();
    struct Case {
        CMNHighScoreKey key;
        int32_t first, last;
    };
    // Expected top and bottom points for a sample of keys, one per game type.
    const Case cases[] = {
        {makeKey(0, 1, 1), 34821 + 110, 534 + 110},
        {makeKey(1, 2, 3), 34821 - 123 + 230, 534 - 123 + 230},
        {makeKey(2, 3, 4), 45149 + 340, 578 + 340},
        {makeKey(3, 1, 2), 66382 + 120, 798 + 120},
        {makeKey(4, 2, 1), 34839 + 210, 991 + 210},
    };
    for (const Case& c : cases) {
        CMNHighScoreTable table = tableFor(c.key);
        store->getTable(table, table);
        // Every default table is full and strictly descending, with ten distinct looked-up names,
        // id -1 and one elapsed second.
        ASSERT_EQ(table.numEntries, 10);
        EXPECT_EQ(table.entries[0].points, c.first);
        EXPECT_EQ(table.entries[9].points, c.last);
        std::set<std::u16string> names;
        for (int i = 0; i < 10; ++i) {
            names.insert(table.entries[i].getName().toU16());
            EXPECT_EQ(table.entries[i].id, -1);
            EXPECT_EQ(table.entries[i].elapsedSeconds, 1);
            if (i > 0) {
                EXPECT_GT(table.entries[i - 1].points, table.entries[i].points);
            }
        }
        EXPECT_EQ(names.size(), 10u);
        // Default names reach the table through the lookup, hence the prefix.
        EXPECT_TRUE(names.count(u"name of cliGame.maleNameMichael"));
    }
    // Golf's third rung ended on the shot clock.
    CMNHighScoreTable golf = tableFor(makeKey(3, 1, 1));
    store->getTable(golf, golf);
    EXPECT_EQ(golf.entries[1].endReason, 1);
    EXPECT_EQ(golf.entries[2].endReason, 2);
}

TEST_F(HighScoreFile, ScoresSurviveReopening) {
    {
        // The inner scope destroys the first store before the second one opens the same file.
        auto store = openStore();
        addMarker(*store);
    }
    auto store = openStore();
    EXPECT_TRUE(hasMarker(*store));
}

TEST_F(HighScoreFile, HeaderChecks) {
    struct Case {
        const char* what;
        int32_t version;
        int32_t magic;
        bool kept;
    };
    // Versions 6 and -1 keep the stored scores, while version 4 or a changed magic value forces a
    // rebuild; in every case the file ends at its full fresh size.
    const Case cases[] = {
        {"version 6", 6, 90434, true},
        {"negative version", -1, 90434, true},
        {"version 4", 4, 90434, false},
        {"wrong magic", 5, 90433, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a new file holding only the marker.
        plat::removeFile(path);
        {
            auto store = openStore();
            addMarker(*store);
        }
        std::string bytes = readFileText(path);
        write32(bytes, 0, c.version);
        write32(bytes, 4, c.magic);
        writeFile(path, bytes);
        auto store = openStore();
        EXPECT_EQ(hasMarker(*store), c.kept) << c.what;
        EXPECT_EQ(readFileText(path).size(), 170812u) << c.what;
    }
}

TEST_F(HighScoreFile, DamagedFilesAreRebuilt) {
    struct Case {
        const char* what;
        void (*damage)(std::string& bytes);
    };
    // Each case breaks one check the loader makes: a file too short for its header, a pair count
    // of 201 where the slots end at byte 1608 after 200 pairs, a record whose stored offset or key
    // disagrees with the index, an entry count above ten, an index offset past the end or
    // negative, and a record cut off partway.
    const Case cases[] = {
        {"short header", [](std::string& b) { b.resize(1000); }},
        {"too many index pairs", [](std::string& b) { b[1608] = static_cast<char>(201); }},
        {"record's own offset", [](std::string& b) { write32(b, 1612 + 2816, 7); }},
        {"record's key", [](std::string& b) { write32(b, 1612 + 4, 2); }},
        {"entry count", [](std::string& b) { b[1612 + 2812] = 11; }},
        {"offset past the end", [](std::string& b) { write32(b, 12, 900000); }},
        {"negative offset", [](std::string& b) { write32(b, 12, -4); }},
        {"truncated record", [](std::string& b) { b.resize(1612 + 100); }},
    };
    for (const Case& c : cases) {
        plat::removeFile(path);
        {
            auto store = openStore();
            addMarker(*store);
        }
        std::string bytes = readFileText(path);
        c.damage(bytes);
        writeFile(path, bytes);
        auto store = openStore();
        // A rebuilt file loses the marker but still answers a full default table and has the fresh
        // size.
        EXPECT_FALSE(hasMarker(*store)) << c.what;
        CMNHighScoreTable table = tableFor(makeKey(0, 1, 1));
        store->getTable(table, table);
        EXPECT_EQ(table.numEntries, 10) << c.what;
        EXPECT_EQ(readFileText(path).size(), 170812u) << c.what;
    }
}

TEST_F(HighScoreFile, InsertionShiftsAndDropsTheLast) {
    auto store = openStore();
    const CMNHighScoreKey key = makeKey(0, 2, 2);
    CMNHighScoreTable before = tableFor(key);
    store->getTable(before, before);
    // The header is saved to show that replacing an entry rewrites only the table's record.
    const std::string headerBefore = readFileText(path).substr(0, 1612);

    CMNHighScoreEntry entry;
    entry.setName(u"Newcomer");
    // One point above the third entry puts the newcomer at index 2. Entries from index 2 on then
    // shift down one place, and the old tenth entry falls off.
    entry.points = before.entries[2].points + 1;
    entry.endReason = 2;
    CMNHighScoreTable table = tableFor(key);
    // Rank starts at a sentinel value so the test can see whether addEntry wrote it.
    uint8_t rank = 77;
    ASSERT_TRUE(store->addEntry(table, entry, rank));
    EXPECT_EQ(rank, 2);
    ASSERT_EQ(table.numEntries, 10);
    EXPECT_EQ(table.entries[1].points, before.entries[1].points);
    EXPECT_EQ(table.entries[2].getName(), u"Newcomer");
    for (int i = 3; i < 10; ++i) {
        EXPECT_EQ(table.entries[i].points, before.entries[i - 1].points) << i;
    }
    const std::string after = readFileText(path);
    EXPECT_EQ(after.size(), 170812u);
    EXPECT_EQ(after.substr(0, 1612), headerBefore);

    // An entry that beats none of a full table changes nothing.
    CMNHighScoreEntry weak;
    weak.points = 1;
    weak.endReason = 2;
    rank = 77;
    // A rejected entry leaves rank untouched and the file unchanged byte for byte.
    EXPECT_FALSE(store->addEntry(table, weak, rank));
    EXPECT_EQ(rank, 77);
    EXPECT_EQ(readFileText(path), after);
}

TEST_F(HighScoreFile, SpiderTableIsAppendedAndFillsUp) {
    auto store = openStore();
    // Game type 6 is outside the types 0 to 4 laid out when the file was created, so its table
    // starts empty and needs a new record.
    const CMNHighScoreKey key = makeKey(6, 1, 1);
    CMNHighScoreTable table = tableFor(key);
    uint8_t rank = 0;
    CMNHighScoreEntry entry;
    entry.endReason = 1;
    for (int i = 0; i < 4; ++i) {
        entry.points = 1000 - i * 100;
        ASSERT_TRUE(store->addEntry(table, entry, rank));
        EXPECT_EQ(rank, i);
    }
    const std::string bytes = readFileText(path);
    // The record is appended at the old end of the file, 170812, and listed in index pair 60 with
    // key 6 + 1000 + 10000 = 11006, raising the pair count from 60 to 61.
    EXPECT_EQ(bytes.size(), 170812u + 2820u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1608]), 61);
    EXPECT_EQ(read32(bytes, 8 + 8 * 60), 6 + 1000 + 10000);
    EXPECT_EQ(read32(bytes, 12 + 8 * 60), 170812);

    entry.points = 10;
    rank = 0;
    // With only four entries the table is not full, so even 10 points qualifies, at rank 4 after
    // the existing entries; qualifies does not add the entry.
    EXPECT_TRUE(store->qualifies(table, entry, rank));
    EXPECT_EQ(rank, 4);
    EXPECT_EQ(table.numEntries, 4);

    // A key the game never makes gets no record.
    CMNHighScoreTable bogus = tableFor(makeKey(0, 10, 0));
    // Difficulty 10 with zero players is refused, and no record is appended.
    EXPECT_FALSE(store->addEntry(bogus, entry, rank));
    EXPECT_EQ(readFileText(path).size(), 170812u + 2820u);
}

TEST_F(HighScoreFile, AFailedWriteIsReportedAndLosesNothing) {
    auto store = openStore();
    addMarker(*store);
    const std::string stored = readFileText(path);
    CMNHighScoreEntry entry;
    entry.setName(u"Lost");
    entry.points = 5000000;
    entry.endReason = 1;
    CMNHighScoreTable table = tableFor(makeKey(0, 1, 1));
    uint8_t rank = 42;
    {
        // The new file cannot be written whole.
        const FileSizeLimit limit(1024);
        // The limit must actually be in force for the failed write below to happen.
        ASSERT_TRUE(limit.active());
        // When the write fails, addEntry answers false, leaves rank alone and hands back the table
        // with the marker still on top.
        EXPECT_FALSE(store->addEntry(table, entry, rank));
    }
    EXPECT_EQ(rank, 42);
    EXPECT_EQ(table.entries[0].getName(), u"Marker");
    // Both the file on disk and the store's own view keep the old contents.
    EXPECT_EQ(readFileText(path), stored);
    EXPECT_TRUE(hasMarker(*store));

    // Once the limit is lifted, the same entry goes in at the top ahead of the marker, and a
    // freshly opened store sees both.
    EXPECT_TRUE(store->addEntry(table, entry, rank));
    EXPECT_EQ(rank, 0);
    auto reopened = openStore();
    CMNHighScoreTable check = tableFor(makeKey(0, 1, 1));
    reopened->getTable(check, check);
    EXPECT_EQ(check.entries[0].getName(), u"Lost");
    EXPECT_EQ(check.entries[1].getName(), u"Marker");
}

TEST_F(HighScoreFile, WithoutAFolderNothingIsStored) {
    CLIHighScoreFile store;
    // openFile fails without a directory, but tables still come from the in-memory defaults, and
    // addEntry refuses every entry.
    EXPECT_FALSE(store.openFile());
    CMNHighScoreTable table = tableFor(makeKey(0, 1, 1));
    store.getTable(table, table);
    EXPECT_EQ(table.numEntries, 10);  // the defaults, in memory
    CMNHighScoreEntry entry;
    entry.points = 5000000;
    uint8_t rank = 0;
    EXPECT_FALSE(store.addEntry(table, entry, rank));
}

TEST_F(HighScoreFile, LocalisedDefaultNames) {
    CLIHighScoreFile store;
    TString name = u"kept";
    int32_t id = 5;
    // A name that is not among the defaults is kept as it is, while the id is still set to -1.
    store.localiseDefaultName(u"someone@else", name, id);
    EXPECT_EQ(name, u"kept");
    EXPECT_EQ(id, -1);
    store.localiseDefaultName(kDefaultHighScoreNames[0], name, id);
    EXPECT_EQ(name, u"");  // no string table yet
    store.setTextLookup(fakeLookup);
    // With a lookup set, a default name is replaced by the looked-up text for its key.
    store.localiseDefaultName(kDefaultHighScoreNames[5], name, id);
    EXPECT_EQ(name, u"name of cliGame.maleNameMark");
}
