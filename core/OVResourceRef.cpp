/*
 * Reads and writes a reference entry's name and path as counted UTF-16 texts.
 */
#include "core/OVResourceRef.h"

#include "core/OVBinaryReader.h"
#include "core/OVBinaryWriter.h"

namespace {

bool readCountedText(OVBinaryReader& in, TString& text) {
    uint32_t count = 0;
    // The count is checked against the data left before anything is taken.
    return in.readU32(count) && count > 0 && in.readUnits(count, text);
}

void writeCountedText(OVBinaryWriter& out, const TString& text) {
    out.writeU32(static_cast<uint32_t>(text.size()));
    out.writeUnits(text.view());
}

}  // namespace

bool OVResourceRef::read(OVBinaryReader& in) {
    return readCountedText(in, name) && readCountedText(in, path);
}

bool OVResourceRef::write(OVBinaryWriter& out) const {
    // The check comes before anything is appended, so a refused reference writes nothing.
    if (name.empty() || path.empty()) {
        return false;
    }
    writeCountedText(out, name);
    writeCountedText(out, path);
    return true;
}
