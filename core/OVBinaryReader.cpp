/*
 * Reads little-endian integers and UTF-16 text from a byte span, checking every read against the
 * bytes left. Signed reads reinterpret the unsigned bits, so the bytes FF FF read by readI16 give
 * -1.
 */
#include "core/OVBinaryReader.h"

#include <cstring>
#include <string>

bool OVBinaryReader::readBytes(void* out, size_t count) {
    // Because position never passes the span's size, this subtraction cannot wrap. Once failed is
    // set, every later read fails too.
    if (failed || count > bytes.size() - position) {
        failed = true;
        return false;
    }
    if (count > 0) {
        std::memcpy(out, bytes.data() + position, count);
    }
    position += count;
    return true;
}

bool OVBinaryReader::readU16(uint16_t& value) {
    uint8_t b[2];
    if (!readBytes(b, sizeof(b))) {
        return false;
    }
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool OVBinaryReader::readI16(int16_t& value) {
    uint16_t u = 0;
    if (!readU16(u)) {
        return false;
    }
    value = static_cast<int16_t>(u);
    return true;
}

bool OVBinaryReader::readU32(uint32_t& value) {
    uint8_t b[4];
    if (!readBytes(b, sizeof(b))) {
        return false;
    }
    value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
            (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool OVBinaryReader::readI32(int32_t& value) {
    uint32_t u = 0;
    if (!readU32(u)) {
        return false;
    }
    value = static_cast<int32_t>(u);
    return true;
}

bool OVBinaryReader::readUnits(size_t count, TString& text) {
    // count units take 2*count bytes; dividing the bytes left by two instead of multiplying count
    // avoids overflow for a huge count.
    if (failed || count > (bytes.size() - position) / 2) {
        failed = true;
        return false;
    }
    const uint8_t* p = bytes.data() + position;
    size_t length = 0;
    while (length < count && (p[2 * length] | p[2 * length + 1]) != 0) {
        ++length;
    }
    std::u16string units(length, u'\0');
    for (size_t i = 0; i < length; ++i) {
        units[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    }
    text = std::u16string_view(units);
    // Position moves past all count units even when the text ended earlier at a zero unit, so a
    // fixed-width field is always consumed whole.
    position += count * 2;
    return true;
}
