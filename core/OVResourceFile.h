#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/OVResourceEntry.h"
#include "core/TString.h"

class OVStringTable;

/*
================================================================================
OVResourceFile

The resource index file ("trellane.ovr") in memory: a list of owned entries
(OVResourceEntry), each found by its id (its position) or its name, and the
one string table through which the whole game looks its texts up.

The file is little-endian: the magic words CC AA DD 00 and AC CD DA 00, eight
reserved bytes, a signed 32-bit entry count (0 or less: no entries), then per
entry a u32 kind and the entry's body.

open() reads the whole file and refuses it (false, with a log line) when the
header is wrong or short, an entry kind is unknown, or any entry is malformed
or ends early; entries read before the fault stay. Ids of removed entries are
handed out again last in, first out, before new ones, so an entry that
replaces another of the same name takes over its id. A lookup with no string
table yields the empty text.

  OVResourceFile resources;
  resources.open(u"data/trellane.ovr");
  TString name = resources.getText(u"cliGame.femaleNameMary");
================================================================================
*/
class OVResourceFile {
public:
    static constexpr uint32_t kMagic1 = 0x00DDAACC;
    static constexpr uint32_t kMagic2 = 0x00DACDAC;
    static constexpr size_t kHeaderBytes = 20;
    static constexpr int32_t kNoEntry = -1;
    static constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;

    OVResourceFile() = default;
    ~OVResourceFile();
    OVResourceFile(const OVResourceFile&) = delete;
    OVResourceFile& operator=(const OVResourceFile&) = delete;

    bool open(const TString& filePath);
    // What open() does once the file's bytes are in memory.
    bool read(std::span<const uint8_t> bytes);
    // Releases and deletes every entry and forgets the string table.
    void close();

    // The id of the entry of that name, or kNoEntry.
    int32_t findEntry(std::u16string_view name) const;
    // Takes ownership and returns the entry's id (kNoEntry for a null entry).
    int32_t addEntry(std::unique_ptr<OVResourceEntry> entry);
    // False, with a log line, when no entry has that id.
    bool removeEntry(int32_t id);
    int32_t takeFreeIndex();

    // The key's text in the string table; the empty text when there is none.
    const TString& getText(std::u16string_view key) const;

    // The entry with that id, or null; the file keeps ownership.
    OVResourceEntry* getEntry(int32_t id) const;
    OVStringTable* getStringTable() const;
    int32_t getStringTableId() const { return stringTableId; }
    // Positions in use or emptied by a removal.
    size_t getEntrySlots() const { return entries.size(); }
    const TString& getPath() const { return path; }

private:
    std::vector<std::unique_ptr<OVResourceEntry>> entries;
    std::map<TString, int32_t, std::less<>> names;
    std::vector<int32_t> freeIds;
    TString path;
    int32_t nextId = 0;
    int32_t stringTableId = kNoEntry;
};
