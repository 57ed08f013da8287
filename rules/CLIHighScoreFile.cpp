/*
 * Keeps the high-score tables in an in-memory byte image of the score file, reads records into a
 * cache of tables only when asked, and writes the whole image back at most once per outermost
 * operation. Each public operation brackets its work with beginChange and endChange. Nested calls,
 * such as the default filling during openFile, only change the depth. The final endChange
 * serialises queued cached tables through storeChangedRecords and writes the file if anything
 * changed. getTable, qualifies and addEntry reach tables only through findRecord, which looks in
 * the cache, then the header index, then appends a new record. A bad header or record rebuilds the
 * image with default tables and drops every cached table.
 */
#include "rules/CLIHighScoreFile.h"

#include <algorithm>
#include <cstring>

#include "core/Constants.h"
#include "core/OVLog.h"
#include "platform/FileSystem.h"
#include "rules/CMNGameSettings.h"

namespace {

// Larger than the header and 200 records can be: not our file.
constexpr size_t kMaxFileBytes = 1u << 20;

// Record offsets follow from the layout. Entries begin at 12, after game type, difficulty and the
// players byte with 3 pad. The count sits at 2812 = 12 + 10 entries × 280. The record's own offset
// sits at 2816, after the count byte and 3 pad.
constexpr int32_t kRecordEntries = 12;  // where a record's entries begin
constexpr int32_t kRecordCount = 2812;
constexpr int32_t kRecordOffset = 2816;
// Header offsets: the pairs start at 8, after version and magic, and the pair count sits at 1608 =
// 8 + 200 pairs × 8.
constexpr int32_t kHeaderPairs = 8;
constexpr int32_t kHeaderCount = 1608;

// String keys for the ten default names, index for index with kDefaultHighScoreNames;
// localiseDefaultName finds a name's key by its position there.
constexpr const char16_t* kDefaultNameKeys[10] = {
    u"cliGame.femaleNameNikki", u"cliGame.femaleNameAmalia",  u"cliGame.femaleNameCorinne",
    u"cliGame.femaleNameMary",  u"cliGame.femaleNameMadison", u"cliGame.maleNameMark",
    u"cliGame.maleNameFrank",   u"cliGame.maleNameJames",     u"cliGame.maleNameDavid",
    u"cliGame.maleNameMichael",
};

// Writes value as four little-endian bytes starting at at; out must already hold at least at + 4
// bytes, as nothing here checks the size.
void put32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Rebuilds a signed value from four little-endian bytes, so the bytes put32 wrote for -1 read back
// as -1; at + 4 must lie within in.
int32_t get32(const std::vector<uint8_t>& in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<uint32_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
    }
    return static_cast<int32_t>(v);
}

// Only keys the game can make get a record: a made-up key could share its file
// key with a real table, and the mismatch would rebuild the whole file.
bool isStorableKey(const CMNHighScoreKey& key) {
    // A key failing any of these ranges is refused by findRecord before it can reach the index.
    return key.gameType >= static_cast<int32_t>(GameType::Klondike) &&
           key.gameType <= static_cast<int32_t>(GameType::Spider) &&
           key.difficulty >= eDifficultyEasy && key.difficulty <= eDifficultyHard &&
           key.numPlayers >= 1 && key.numPlayers <= 4;
}

}  // namespace

CLIHighScoreFile::CLIHighScoreFile() {
    // One slot per possible index pair. The tables sit behind unique_ptr, so their addresses, held
    // by changedRecords and returned by findRecord, stay fixed when the vector grows.
    cache.reserve(200);
}

CLIHighScoreFile::~CLIHighScoreFile() {
    // Writes any pending change before the store goes away; a failed write is only logged by
    // flush.
    closeFile();
}

// Joins folder and file name with exactly one slash: "scores" and "scores/" both give
// "scores/trelhigscores.dat", and an empty folder gives the bare file name. pathUtf8 is the form
// every platform call takes.
void CLIHighScoreFile::setDirectory(const TString& value) {
    folder = value;
    path = folder;
    if (!path.empty() && path.back() != u'/') {
        path += u"/";
    }
    path += kFileName;
    pathUtf8 = path.toUtf8();
}

void CLIHighScoreFile::beginChange() {
    // Every beginChange needs one matching endChange, or the depth never returns to zero and
    // nothing is written.
    ++changeDepth;
}

// Only the call that brings the depth back to zero writes. Inner calls report true, so a failed
// write is seen only by the outermost caller.
bool CLIHighScoreFile::endChange() {
    --changeDepth;
    return changeDepth == 0 ? flush() : true;
}

void CLIHighScoreFile::storeChangedRecords() {
    for (const CMNHighScoreTable* table : changedRecords) {
        storeRecord(*table);
    }
    changedRecords.clear();
}

bool CLIHighScoreFile::flush() {
    // Must run before the dirty check: writeRecord sets dirty when it only queues a cached table,
    // so the image is stale until these tables are serialised.
    storeChangedRecords();
    if (!dirty) {
        return true;
    }
    // dirty stays set, so a later flush after setDirectory retries the write.
    if (pathUtf8.empty()) {
        gLog.logMessage(eLogLevelInfo, u"CLIHighScoreFile::flush--> no high-score folder set");
        return false;
    }
    // The folder may not exist yet on a first run.
    plat::ensureDirectory(plat::parentDirectory(pathUtf8));
    if (!plat::writeFileAtomic(pathUtf8, image.data(), image.size())) {
        gLog.logMessage(eLogLevelInfo, u"CLIHighScoreFile::flush--> could not write [%ls]", path);
        // dirty stays true, so the next flush tries again.
        return false;
    }
    dirty = false;
    return true;
}

bool CLIHighScoreFile::openFile() {
    // One transaction around the whole open: a new file gets all its default tables before the
    // single write at the end.
    beginChange();
    if (reopenFile()) {
        // A header that fails validation rebuilds the image inside readHeader, so nothing more is
        // needed here.
        readHeader();
    } else {
        createEmptyFile();
        fillDefaultHighScores();
    }
    // True when nothing changed or the write succeeded.
    return endChange();
}

bool CLIHighScoreFile::reopenFile() {
    // Drops every in-memory view of the old file. header is left null so readHeader builds a fresh
    // one from the new image.
    header.reset();
    cache.clear();
    changedRecords.clear();
    dirty = false;
    if (pathUtf8.empty() || !plat::fileExists(pathUtf8)) {
        return false;
    }
    std::vector<uint8_t> bytes;
    // A file beyond kMaxFileBytes counts as unreadable as well, so it is rebuilt like one.
    if (!plat::readWholeFile(pathUtf8, bytes, kMaxFileBytes)) {
        gLog.logMessage(eLogLevelInfo, u"CLIHighScoreFile::reopenFile--> cannot read [%ls]", path);
        return false;
    }
    // image keeps its previous bytes unless the read succeeds.
    image = std::move(bytes);
    return true;
}

bool CLIHighScoreFile::closeFile() {
    return flush();
}

void CLIHighScoreFile::createEmptyFile() {
    // Only the header bytes, all zero; records are appended after it as findRecord creates them.
    image.assign(static_cast<size_t>(kHeaderSize), 0);
    header = std::make_unique<CLIHighScoreFileHeader>();
    header->version = kVersion;
    header->magic = kMagic;
    header->numPairs = 0;
    writeHeader();
    // Tables read from the old file must not outlive it.
    cache.clear();
    changedRecords.clear();
    dirty = true;
}

void CLIHighScoreFile::resetFile() {
    gLog.logMessage(eLogLevelInfo,
                    u"CLIHighScoreFile::resetFile--> rebuilding [%ls] with the default scores",
                    path);
    // createEmptyFile drops everything cached or queued, so table pointers taken before a rebuild
    // must not be used after it.
    createEmptyFile();
    fillDefaultHighScores();
}

void CLIHighScoreFile::readHeader() {
    if (header == nullptr) {
        header = std::make_unique<CLIHighScoreFileHeader>();
    }
    // A short image is rejected before any read, since get32 does not check bounds.
    const bool whole = image.size() >= static_cast<size_t>(kHeaderSize);
    const uint32_t version = whole ? static_cast<uint32_t>(get32(image, 0)) : 0;
    const int32_t magic = whole ? get32(image, 4) : 0;
    const uint8_t numPairs = whole ? image[kHeaderCount] : 0;
    // numPairs is one byte, so values 201..255 would run the loop below past pairs[]; they are
    // refused along with version 4 or less.
    if (!whole || magic != kMagic || version <= 4 || numPairs > CLIHighScoreFileHeader::kMaxPairs) {
        gLog.logMessage(eLogLevelInfo,
                        u"CLIHighScoreFile::readHeader--> bad header: size [%d] version [%u] "
                        u"magic [%d] pairs [%d]",
                        static_cast<int32_t>(image.size()), version, magic,
                        static_cast<int32_t>(numPairs));
        resetFile();
        return;
    }
    header->version = static_cast<int32_t>(version);
    header->magic = magic;
    header->numPairs = numPairs;
    // Pair offsets are not checked here; parseRecord checks each one when findRecord first asks
    // for its record.
    for (int i = 0; i < numPairs; ++i) {
        // Pair i sits at 8 + 8i: for i = 2, the file key is at byte 24 and the offset at 28.
        const size_t at = static_cast<size_t>(kHeaderPairs + 8 * i);
        header->pairs[i].fileKey = get32(image, at);
        header->pairs[i].offset = get32(image, at + 4);
    }
}

void CLIHighScoreFile::writeHeader() {
    // Grows a short image to the header size so the writes below stay in bounds.
    if (image.size() < static_cast<size_t>(kHeaderSize)) {
        image.resize(static_cast<size_t>(kHeaderSize), 0);
    }
    put32(image, 0, header->version);
    put32(image, 4, header->magic);
    // All 200 slots are written, unused ones as zeros, so a shorter index leaves no stale pairs
    // behind.
    for (int i = 0; i < CLIHighScoreFileHeader::kMaxPairs; ++i) {
        const size_t at = static_cast<size_t>(kHeaderPairs + 8 * i);
        const bool used = i < header->numPairs;
        put32(image, at, used ? header->pairs[i].fileKey : 0);
        put32(image, at + 4, used ? header->pairs[i].offset : 0);
    }
    image[kHeaderCount] = header->numPairs;
    dirty = true;
}

bool CLIHighScoreFile::parseRecord(int32_t offset, const CMNHighScoreKey& key,
                                   CMNHighScoreTable& out) const {
    // The whole 2820-byte record must fit inside the image: a record at 1612 needs at least 4432
    // bytes.
    if (offset < 0 || static_cast<size_t>(offset) + kRecordSize > image.size()) {
        return false;
    }
    const size_t at = static_cast<size_t>(offset);
    CMNHighScoreKey stored;
    stored.gameType = get32(image, at);
    stored.difficulty = get32(image, at + 4);
    stored.numPlayers = image[at + 8];
    const uint8_t count = image[at + kRecordCount];
    // A record is accepted only if it names its own offset, holds exactly the requested key and at
    // most 10 entries. Any failure here makes findRecord rebuild the file.
    if (get32(image, at + kRecordOffset) != offset || !(stored == key) ||
        count > kHighScoreEntries) {
        return false;
    }
    out.key = stored;
    out.numEntries = count;
    out.fileOffset = offset;
    for (int i = 0; i < count; ++i) {
        // Entry i starts at 12 + 280i inside the record, so entry 3 starts at offset + 852. Its
        // name follows at +4, then points +260, seconds +264, reserved +268, player index +272,
        // end reason +276.
        const size_t e = at + kRecordEntries + static_cast<size_t>(i) * kEntrySize;
        CMNHighScoreEntry& entry = out.entries[i];
        entry.id = get32(image, e);
        // A name is read up to its first zero unit and at most 127 units, so the last of the 128
        // stored units is never read.
        char16_t units[kHighScoreNameUnits - 1];
        size_t length = 0;
        while (length < kHighScoreNameUnits - 1) {
            const size_t u = e + 4 + length * 2;
            const char16_t unit = static_cast<char16_t>(image[u] | (image[u + 1] << 8));
            if (unit == 0) {
                break;
            }
            units[length++] = unit;
        }
        entry.setName(std::u16string_view(units, length));
        entry.points = get32(image, e + 260);
        entry.elapsedSeconds = get32(image, e + 264);
        entry.reserved = get32(image, e + 268);
        entry.playerIndex = image[e + 272];
        entry.endReason = get32(image, e + 276);
    }
    return true;
}

void CLIHighScoreFile::storeRecord(const CMNHighScoreTable& table) {
    const size_t at = static_cast<size_t>(table.fileOffset);
    // The record is zeroed first so padding and the tail of short names are zeros. The caller must
    // already have sized image to hold the whole record.
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(at),
              image.begin() + static_cast<std::ptrdiff_t>(at + kRecordSize), 0);
    put32(image, at, table.key.gameType);
    put32(image, at + 4, table.key.difficulty);
    image[at + 8] = table.key.numPlayers;
    // All ten entry slots are written, including those beyond numEntries, with whatever the table
    // holds there.
    for (int i = 0; i < kHighScoreEntries; ++i) {
        const size_t e = at + kRecordEntries + static_cast<size_t>(i) * kEntrySize;
        const CMNHighScoreEntry& entry = table.entries[i];
        put32(image, e, entry.id);
        for (size_t u = 0; u < kHighScoreNameUnits; ++u) {
            image[e + 4 + u * 2] = static_cast<uint8_t>(entry.name[u] & 0xff);
            image[e + 5 + u * 2] = static_cast<uint8_t>(entry.name[u] >> 8);
        }
        put32(image, e + 260, entry.points);
        put32(image, e + 264, entry.elapsedSeconds);
        put32(image, e + 268, entry.reserved);
        image[e + 272] = entry.playerIndex;
        put32(image, e + 276, entry.endReason);
    }
    // Clamped to 10 because parseRecord refuses larger counts.
    image[at + kRecordCount] = std::min<uint8_t>(table.numEntries, kHighScoreEntries);
    put32(image, at + kRecordOffset, table.fileOffset);
    dirty = true;
}

void CLIHighScoreFile::writeRecord(CMNHighScoreTable& table) {
    // A nonzero fileOffset means the record already exists: offset 0 lies inside the header, so no
    // record can start there.
    if (table.fileOffset != 0) {
        // A cached table is serialised once, when the operation ends: filling
        // the default tables rewrites each record once per entry otherwise.
        const bool cached = std::any_of(cache.begin(), cache.end(),
                                        [&table](const auto& t) { return t.get() == &table; });
        // A table outside the cache, such as a caller's copy, is never serialised later, so it
        // goes into the image now.
        if (!cached) {
            storeRecord(table);
        } else if (std::find(changedRecords.begin(), changedRecords.end(), &table) ==
                   changedRecords.end()) {
            changedRecords.push_back(&table);
        }
        dirty = true;
        return;
    }
    // New records are appended at the end of the image: in a fresh file the first lands at 1612
    // and the second at 4432.
    const int32_t offset = static_cast<int32_t>(image.size());
    table.fileOffset = offset;
    // The caller must leave room in the index; findRecord checks numPairs against 200 before it
    // gets here.
    CLIHighScoreFileHeader::IndexPair& pair = header->pairs[header->numPairs];
    pair.fileKey = getFileKey(table.key);
    pair.offset = offset;
    ++header->numPairs;
    image.resize(image.size() + kRecordSize, 0);
    storeRecord(table);
    writeHeader();
}

CMNHighScoreTable* CLIHighScoreFile::findRecord(const CMNHighScoreKey& key, bool afterRebuild) {
    // Cached tables come first, since they may hold changes not yet serialised into the image.
    for (const auto& table : cache) {
        if (table->key == key) {
            return table.get();
        }
    }
    // A key the game cannot make never gets a record, so its file key cannot collide with a real
    // table's.
    if (!isStorableKey(key)) {
        gLog.logMessage(eLogLevelInfo,
                        u"CLIHighScoreFile::findRecord--> no table for game type [%d] "
                        u"difficulty [%d] players [%d]",
                        key.gameType, key.difficulty, static_cast<int32_t>(key.numPlayers));
        return nullptr;
    }
    if (header == nullptr) {
        // With no header yet, the current image is read, and an empty or bad image is rebuilt
        // there.
        readHeader();
    }
    const int32_t fileKey = getFileKey(key);
    // Pairs are matched by file key only. parseRecord then checks the full key, so a key sharing
    // another's file key makes that record count as damaged.
    for (int i = 0; i < header->numPairs; ++i) {
        if (header->pairs[i].fileKey != fileKey) {
            continue;
        }
        auto table = std::make_unique<CMNHighScoreTable>();
        if (parseRecord(header->pairs[i].offset, key, *table)) {
            cache.push_back(std::move(table));
            return cache.back().get();
        }
        gLog.logMessage(eLogLevelInfo,
                        u"CLIHighScoreFile::findRecord--> damaged record for key [%d] at [%d]",
                        fileKey, header->pairs[i].offset);
        // Only one rebuild per lookup: if the fresh file still fails, null is returned instead of
        // rebuilding again.
        if (afterRebuild) {
            return nullptr;
        }
        // The rebuild refills the defaults, so the retry finds this key's new record or makes one.
        resetFile();
        return findRecord(key, true);
    }
    if (header->numPairs >= CLIHighScoreFileHeader::kMaxPairs) {
        gLog.logMessage(eLogLevelInfo, u"CLIHighScoreFile::findRecord--> no room for key [%d]",
                        fileKey);
        return nullptr;
    }
    // No pair matched, so a new empty record is made. It passes through writeRecord before joining
    // the cache, so its bytes go into the image at once rather than being queued.
    auto table = std::make_unique<CMNHighScoreTable>();
    table->key = key;
    table->numEntries = 0;
    table->fileOffset = 0;
    writeRecord(*table);
    cache.push_back(std::move(table));
    return cache.back().get();
}

void CLIHighScoreFile::getTable(CMNHighScoreTable& out, const CMNHighScoreTable& keyTable) {
    const CMNHighScoreKey key = keyTable.key;
    beginChange();
    // A new record made for a missing key is written when endChange runs; getTable does not report
    // whether that write worked.
    if (CMNHighScoreTable* stored = findRecord(key)) {
        out = *stored;
    } else {
        // An unstorable key or a full index gives an empty table carrying the key and no record.
        out.key = key;
        out.numEntries = 0;
        out.fileOffset = 0;
    }
    endChange();
}

bool CLIHighScoreFile::qualifies(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                                 uint8_t& rank) {
    beginChange();
    bool found = false;
    if (CMNHighScoreTable* stored = findRecord(table.key)) {
        // Clamped so a count above 10 cannot read past entries.
        const int count = std::min<int>(stored->numEntries, kHighScoreEntries);
        // Rank is the first stored position the new entry beats. Failing that, a table with room
        // takes it at the end: with 7 entries, rank is 7. A full table it does not beat gives
        // false.
        for (int i = 0; i < count && !found; ++i) {
            if (entry.beats(stored->entries[i])) {
                rank = static_cast<uint8_t>(i);
                found = true;
            }
        }
        if (!found && count < kHighScoreEntries) {
            rank = static_cast<uint8_t>(count);
            found = true;
        }
        // The caller's table becomes a copy of the stored one whether or not the entry qualifies.
        table = *stored;
    } else {
        // No record: rank is left as it was and the key is kept.
        table.numEntries = 0;
        table.fileOffset = 0;
    }
    endChange();
    return found;
}

bool CLIHighScoreFile::addEntry(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                                uint8_t& rank) {
    // Only the outermost operation writes the file; if that write fails, the
    // store goes back to what it held before, so memory and disk agree.
    const bool outermost = changeDepth == 0;
    // The snapshot is taken only for the outermost call, the only one whose endChange writes the
    // file.
    std::vector<uint8_t> savedImage;
    std::unique_ptr<CLIHighScoreFileHeader> savedHeader;
    const bool savedDirty = dirty;
    const uint8_t savedRank = rank;
    if (outermost) {
        savedImage = image;
        if (header != nullptr) {
            savedHeader = std::make_unique<CLIHighScoreFileHeader>(*header);
        }
    }
    beginChange();
    // at starts as the caller's rank and changes only if qualifies finds a place.
    uint8_t at = rank;
    const bool entered = qualifies(table, entry, at);
    const CMNHighScoreTable before = table;
    // This second lookup hits the cache entry qualifies just used.
    CMNHighScoreTable* stored = entered ? findRecord(table.key) : nullptr;
    if (stored != nullptr) {
        // A full table stays at 10 entries; the shift below pushes its last entry out.
        if (stored->numEntries < kHighScoreEntries) {
            ++stored->numEntries;
        }
        // Entries from at onward move down one, last first, so none is overwritten before it is
        // copied: with 10 entries and at = 3, entries 3..8 move to 4..9 and the old tenth is
        // dropped.
        for (int i = stored->numEntries - 1; i > at; --i) {
            stored->entries[i] = stored->entries[i - 1];
        }
        stored->entries[at] = entry;
        // The table is cached, so this only queues it; its bytes reach the image at the outermost
        // endChange.
        writeRecord(*stored);
        table = *stored;
    }
    if (!endChange()) {
        if (outermost) {
            // The cache and queue are cleared because the cached tables hold the entry that never
            // reached the disk; findRecord reads them again from the restored image.
            image = std::move(savedImage);
            header = std::move(savedHeader);
            dirty = savedDirty;
            cache.clear();
            changedRecords.clear();
        }
        // The caller's table and rank get back the values they held on entry.
        table = before;
        rank = savedRank;
        gLog.logMessage(eLogLevelInfo,
                        u"CLIHighScoreFile::addEntry--> the entry could not be stored");
        return false;
    }
    if (entered) {
        rank = at;
    }
    // Success needs both a place in the ranking and a stored table.
    return entered && stored != nullptr;
}

void CLIHighScoreFile::localiseDefaultName(const TString& identifier, TString& name,
                                           int32_t& playerId) {
    // Default names get no player id.
    playerId = -1;
    for (int i = 0; i < 10; ++i) {
        // An identifier matching none of the ten default names leaves name unchanged.
        if (identifier == kDefaultHighScoreNames[i]) {
            name = textLookup != nullptr ? textLookup(kDefaultNameKeys[i]) : TString();
            return;
        }
    }
}

void CLIHighScoreFile::deleteFile() {
    // Only the file on disk goes. The image and cache stay, so a later flush with changes writes
    // them all back.
    if (!pathUtf8.empty()) {
        plat::removeFile(pathUtf8);
    }
}
