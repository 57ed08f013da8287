#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

/*
================================================================================
OVBinaryWriter

Collects the bytes of one of the game's binary files in memory
(little-endian), to be written to disk in one go (plat::writeFileAtomic), so a
file is never left half-written. Appending cannot fail; what may or may not be
written is decided by the callers, which check the limits their readers
enforce.
================================================================================
*/
class OVBinaryWriter {
public:
    void writeU16(uint16_t value);
    void writeU32(uint32_t value);
    void writeI32(int32_t value) { writeU32(static_cast<uint32_t>(value)); }
    void writeBytes(const void* data, size_t count);
    void writeUnits(std::u16string_view text);

    const std::vector<uint8_t>& data() const { return bytes; }
    size_t size() const { return bytes.size(); }

private:
    std::vector<uint8_t> bytes;
};
