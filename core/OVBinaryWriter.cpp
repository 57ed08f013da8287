/*
 * Appends integers low byte first and text as UTF-16 units to one growing byte vector.
 */
#include "core/OVBinaryWriter.h"

void OVBinaryWriter::writeU16(uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void OVBinaryWriter::writeU32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void OVBinaryWriter::writeBytes(const void* data, size_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + count);
}

void OVBinaryWriter::writeUnits(std::u16string_view text) {
    // Room for the whole text is reserved once. No terminator or length is written, so the reader
    // must know the width.
    bytes.reserve(bytes.size() + text.size() * 2);
    for (const char16_t unit : text) {
        writeU16(unit);
    }
}
