/*
 * Makes resource index entries by kind, and writes and reads the common name header.
 */
#include "core/OVResourceEntry.h"

#include "core/OVBinaryReader.h"
#include "core/OVBinaryWriter.h"
#include "core/OVResourceRef.h"
#include "core/OVStringTable.h"

namespace {
constexpr uint16_t kHeaderTag = 1;
}

// Only kinds 1 and 4 make an entry; any other number falls through to null, and the file reader
// then refuses the file.
std::unique_ptr<OVResourceEntry> OVResourceEntry::create(uint32_t kind) {
    switch (static_cast<OVResourceKind>(kind)) {
        case OVResourceKind::Ref:
            return std::make_unique<OVResourceRef>();
        case OVResourceKind::StringTable:
            return std::make_unique<OVStringTable>();
    }
    return nullptr;
}

bool OVResourceEntry::writeHeader(OVBinaryWriter& out) const {
    if (name.empty() || name.size() > kMaxHeaderNameUnits) {
        return false;
    }
    out.writeU16(kHeaderTag);
    // The length is stored in bytes: the longest name, 1023 units, gives 2046, which fits the u16.
    out.writeU16(static_cast<uint16_t>(name.size() * 2));
    out.writeUnits(name.view());
    return true;
}

bool OVResourceEntry::readHeader(OVBinaryReader& in) {
    uint16_t tag = 0;  // not checked: every writer puts 1 there
    int16_t lengthBytes = 0;
    if (!in.readU16(tag) || !in.readI16(lengthBytes)) {
        return false;
    }
    // The length is read as signed, so a stored value above 32767 comes out negative and is
    // refused.
    if (lengthBytes < 0 || lengthBytes % 2 != 0 ||
        static_cast<size_t>(lengthBytes) > kMaxHeaderNameUnits * 2) {
        return false;
    }
    return in.readUnits(static_cast<size_t>(lengthBytes) / 2, name);
}
