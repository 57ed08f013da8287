/*
 * Holds the resource index in memory. open loads the bytes; read checks the header and count, then
 * builds each entry through OVResourceEntry::create and its own read; addEntry files it under an
 * id and its name. Ids index the entries vector; a removal empties the slot and pushes its id on
 * freeIds, which takeFreeIndex hands out before nextId grows.
 */
#include "core/OVResourceFile.h"

#include "core/OVBinaryReader.h"
#include "core/OVLog.h"
#include "core/OVStringTable.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"

namespace {
// The empty text is static, so getText can return a reference that outlives the call when there is
// no string table.
const TString& emptyText() {
    static const TString empty;
    return empty;
}
// The smallest entry is its kind alone; a count that cannot fit is refused
// before any entry is made.
constexpr size_t kMinEntryBytes = 4;
}  // namespace

OVResourceFile::~OVResourceFile() {
    close();
}

bool OVResourceFile::open(const TString& filePath) {
    path = filePath;
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(plat::mapLegacyPath(path.toUtf8()), bytes, kMaxFileBytes)) {
        gLog.logMessage(eLogLevelInfo, u"OVResourceFile::open--> cannot read [%ls]", path);
        return false;
    }
    return read(bytes);
}

bool OVResourceFile::read(std::span<const uint8_t> bytes) {
    OVBinaryReader in(bytes);
    uint32_t magic1 = 0;
    uint32_t magic2 = 0;
    uint8_t reserved[8];
    if (!in.readU32(magic1) || !in.readU32(magic2) || !in.readBytes(reserved, sizeof(reserved)) ||
        magic1 != kMagic1 || magic2 != kMagic2) {
        gLog.logMessage(eLogLevelInfo, u"OVResourceFile::open--> [%ls] is not a resource file",
                        path);
        return false;
    }
    int32_t count = 0;
    if (!in.readI32(count)) {
        gLog.logMessage(eLogLevelInfo, u"OVResourceFile::open--> [%ls] has no entry count", path);
        return false;
    }
    // After the 20-byte header, each entry needs at least its 4-byte kind. With 12 bytes left, a
    // count of 3 may pass and a count of 4 is refused. Dividing the bytes left, rather than
    // multiplying the count, cannot overflow.
    if (count > 0 && static_cast<size_t>(count) > in.remaining() / kMinEntryBytes) {
        gLog.logMessage(eLogLevelInfo,
                        u"OVResourceFile::open--> entry count [%d] of [%ls] exceeds its data",
                        count, path);
        return false;
    }
    // Entries added before a later entry fails stay in the file; the caller sees false but not how
    // many were kept.
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = in.offset();
        uint32_t kind = 0;
        if (!in.readU32(kind)) {
            gLog.logMessage(eLogLevelInfo, u"OVResourceFile::open--> [%ls] ends before entry [%d]",
                            path, i);
            return false;
        }
        std::unique_ptr<OVResourceEntry> entry = OVResourceEntry::create(kind);
        if (!entry) {
            gLog.logMessage(eLogLevelInfo,
                            u"OVResourceFile::open--> unknown entry kind [%u] at [%u] in [%ls]",
                            kind, static_cast<uint32_t>(at), path);
            return false;
        }
        if (!entry->read(in)) {
            gLog.logMessage(eLogLevelInfo,
                            u"OVResourceFile::open--> malformed entry at [%u] in [%ls]",
                            static_cast<uint32_t>(at), path);
            return false;
        }
        addEntry(std::move(entry));
    }
    return true;
}

void OVResourceFile::close() {
    // Each entry's release runs before the vector drops it, and nextId returns to 0, so a reopened
    // file numbers from the start.
    names.clear();
    freeIds.clear();
    for (auto& entry : entries) {
        if (entry) {
            entry->release();
        }
    }
    entries.clear();
    nextId = 0;
    stringTableId = kNoEntry;
}

int32_t OVResourceFile::findEntry(std::u16string_view name) const {
    const auto it = names.find(name);
    return it == names.end() ? kNoEntry : it->second;
}

int32_t OVResourceFile::addEntry(std::unique_ptr<OVResourceEntry> entry) {
    if (!entry) {
        return kNoEntry;
    }
    const TString name = entry->getName();
    // When the name is already present, its entry is removed first. Its id goes on freeIds and
    // takeFreeIndex pops it straight back, so the new entry keeps the old id.
    const int32_t existing = findEntry(name);
    if (existing != kNoEntry) {
        removeEntry(existing);
    }
    const int32_t id = takeFreeIndex();
    const bool isStringTable = entry->getKind() == OVResourceKind::StringTable;
    // An id equal to the vector's size is appended; a reused id fills the slot its removal
    // emptied.
    if (static_cast<size_t>(id) == entries.size()) {
        entries.push_back(std::move(entry));
    } else {
        entries[static_cast<size_t>(id)] = std::move(entry);
    }
    names[name] = id;
    // The last string table added becomes the one getText uses.
    if (isStringTable) {
        stringTableId = id;
    }
    return id;
}

bool OVResourceFile::removeEntry(int32_t id) {
    OVResourceEntry* entry = getEntry(id);
    if (entry == nullptr) {
        gLog.logMessage(eLogLevelInfo, u"OVResourceFile::removeEntry--> no entry [%d]", id);
        return false;
    }
    names.erase(entry->getName());
    // The slot is emptied, not erased, so every other id keeps its position.
    entry->release();
    entries[static_cast<size_t>(id)].reset();
    freeIds.push_back(id);
    if (id == stringTableId) {
        stringTableId = kNoEntry;
    }
    return true;
}

int32_t OVResourceFile::takeFreeIndex() {
    if (!freeIds.empty()) {
        const int32_t id = freeIds.back();
        freeIds.pop_back();
        return id;
    }
    return nextId++;
}

OVResourceEntry* OVResourceFile::getEntry(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= entries.size()) {
        return nullptr;
    }
    return entries[static_cast<size_t>(id)].get();
}

OVStringTable* OVResourceFile::getStringTable() const {
    OVResourceEntry* entry = getEntry(stringTableId);
    // The kind is checked before the static cast, so only a string table is returned.
    if (entry == nullptr || entry->getKind() != OVResourceKind::StringTable) {
        return nullptr;
    }
    return static_cast<OVStringTable*>(entry);
}

const TString& OVResourceFile::getText(std::u16string_view key) const {
    const OVStringTable* table = getStringTable();
    return table != nullptr ? table->getText(key) : emptyText();
}
