#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/TString.h"

class OVBinaryReader;
class OVBinaryWriter;

// The kinds of entry a resource index file holds; the number is stored before
// each entry's body.
enum class OVResourceKind : uint32_t {
    Ref = 1,          // a named reference to a resource file (OVResourceRef)
    StringTable = 4,  // a table of localised texts (OVStringTable)
};

/*
================================================================================
OVResourceEntry

One named entry of the resource index file (OVResourceFile). Each kind writes
and reads its own body; kinds that carry a name in the common entry header
(a u16 tag, the name's length in bytes as a u16, the name's UTF-16 units) use
writeHeader() and readHeader().

Readers trust nothing in the data: every length is checked against the bytes
left and against the limits below, and a body that ends early fails the read.
A writer refuses what its reader would refuse, so the game never writes a
file it cannot read back.

  std::unique_ptr<OVResourceEntry> entry = OVResourceEntry::create(kind);
  if (!entry || !entry->read(in)) { ... refuse the file ... }
================================================================================
*/
class OVResourceEntry {
public:
    // Longest name the entry header carries: 2,046 bytes.
    static constexpr size_t kMaxHeaderNameUnits = 1023;

    virtual ~OVResourceEntry() = default;
    OVResourceEntry(const OVResourceEntry&) = delete;
    OVResourceEntry& operator=(const OVResourceEntry&) = delete;

    // A new, empty entry of that kind; null for a kind that does not exist.
    static std::unique_ptr<OVResourceEntry> create(uint32_t kind);

    // Fills the entry from its source text; true on success.
    virtual bool importText() = 0;
    // Appends the entry's body; false (nothing meaningful written) when the
    // entry cannot be stored in the file's form.
    virtual bool write(OVBinaryWriter& out) const = 0;
    // Reads the entry's body; false when the data is malformed or ends early.
    virtual bool read(OVBinaryReader& in) = 0;
    // Gives back what the entry holds outside itself, before it is deleted.
    virtual void release() {}

    TString getName() const { return name; }
    void setName(const TString& newName) { name = newName; }
    const TString& getPath() const { return path; }
    void setPath(const TString& newPath) { path = newPath; }
    OVResourceKind getKind() const { return kind; }

    // False for an empty name or one longer than kMaxHeaderNameUnits.
    bool writeHeader(OVBinaryWriter& out) const;
    // False when the data ends early or the length is negative, odd or over
    // the limit. The name ends at its first zero unit, if any.
    bool readHeader(OVBinaryReader& in);

protected:
    explicit OVResourceEntry(OVResourceKind entryKind) : kind(entryKind) {}

    TString name;
    // A reference's file path; a string table's folder of its import text.
    TString path;

private:
    OVResourceKind kind;
};
