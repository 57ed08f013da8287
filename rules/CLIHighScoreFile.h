#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/TString.h"
#include "rules/CLIHighScoreStore.h"

// The index at the head of the high-score file: which record holds which table.
class CLIHighScoreFileHeader {
public:
    static constexpr int kMaxPairs = 200;
    struct IndexPair {
        int32_t fileKey = 0;
        int32_t offset = 0;
    };
    int32_t version = 5;
    int32_t magic = 90434;
    IndexPair pairs[kMaxPairs];
    uint8_t numPairs = 0;
};

/*
================================================================================
CLIHighScoreFile

The high-score store on the file "trelhigscores.dat" in the data-writing
directory. The file, little-endian throughout:

  header   1612 bytes  version (5), magic (90434), 200 index pairs of
                       (file key, record offset), the pairs in use (u8), 3 pad
  records  2820 bytes each, in the order they were made: game type,
                       difficulty, players (u8) + 3 pad, 10 entries of 280
                       bytes, entries in use (u8) + 3 pad, the record's own offset
  entry     280 bytes  id, 128 UTF-16 name units, points, seconds, reserved,
                       player index (u8) + 3 pad, end reason

A fresh file holds the header and the 60 default tables: 170,812 bytes.

The store works on an image of the file in memory and replaces the file as a
whole (temporary file, then rename) at the end of every operation that
changed it, so a crash or a full disk never loses the scores already stored:
the old file stays until the new one is complete. An operation whose write
fails reports failure and leaves the store as it was.

A file that is missing, unreadable, larger than any valid file, with a bad
header (short, wrong magic number, version 4 or less, more than 200 pairs) or
a record that does not match its index pair (unreachable, wrong offset or
key, more than 10 entries) is rebuilt with the default tables, with a log line.

The names of the default entries are localised through the text lookup
(the string table); without one they are empty.
================================================================================
*/
class CLIHighScoreFile : public CLIHighScoreStore {
public:
    static constexpr int32_t kHeaderSize = 1612;
    static constexpr int32_t kRecordSize = 2820;
    static constexpr int32_t kEntrySize = 280;
    static constexpr int32_t kVersion = 5;
    static constexpr int32_t kMagic = 90434;
    static constexpr const char16_t* kFileName = u"trelhigscores.dat";

    // Localised text of a string key; empty when the key is missing.
    using TextLookup = TString (*)(std::u16string_view key);

    CLIHighScoreFile();
    ~CLIHighScoreFile() override;

    void getTable(CMNHighScoreTable& out, const CMNHighScoreTable& keyTable) override;
    bool addEntry(CMNHighScoreTable& table, const CMNHighScoreEntry& entry, uint8_t& rank) override;
    bool qualifies(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                   uint8_t& rank) override;
    void localiseDefaultName(const TString& identifier, TString& name, int32_t& playerId) override;
    void deleteFile() override;

    void setDirectory(const TString& folder);
    void setTextLookup(TextLookup lookup) { textLookup = lookup; }
    // Reads the file, or builds it with the default tables; false when the
    // result could not be written.
    bool openFile();
    const TString& getPath() const { return path; }

    static int32_t getFileKey(const CMNHighScoreKey& key) { return key.fileKey(); }

private:
    // Null when the key has no record and the index has no room for another.
    CMNHighScoreTable* findRecord(const CMNHighScoreKey& key, bool afterRebuild = false);
    void writeRecord(CMNHighScoreTable& table);
    void readHeader();
    void writeHeader();
    void createEmptyFile();
    bool reopenFile();
    bool closeFile();
    void resetFile();
    bool flush();

    bool parseRecord(int32_t offset, const CMNHighScoreKey& key, CMNHighScoreTable& out) const;
    void storeRecord(const CMNHighScoreTable& table);
    // Serialises the cached tables changed since the operation began.
    void storeChangedRecords();

    // Every public operation is one transaction: the outermost one writes the
    // file when it ends.
    void beginChange();
    bool endChange();

    TString folder;
    std::unique_ptr<CLIHighScoreFileHeader> header;
    std::vector<std::unique_ptr<CMNHighScoreTable>> cache;
    std::vector<const CMNHighScoreTable*> changedRecords;  // owned by the cache
    std::vector<uint8_t> image;                            // the file's bytes
    bool dirty = false;
    int changeDepth = 0;
    TString path;
    std::string pathUtf8;
    TextLookup textLookup = nullptr;
};
