#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/TString.h"

/*
================================================================================
OVBinaryReader

A bounded read cursor over bytes in memory, for the game's binary files
(little-endian). A read that asks for more than is left reads nothing and
fails; the failure is sticky, so a caller may read a run of fields and test
once. remaining() lets a reader check a length or count taken from the data
before trusting it.

  OVBinaryReader in(bytes);
  uint32_t kind = 0;
  if (!in.readU32(kind)) { ... the data ended early ... }
================================================================================
*/
class OVBinaryReader {
public:
    explicit OVBinaryReader(std::span<const uint8_t> data) : bytes(data) {}

    bool readU16(uint16_t& value);
    bool readI16(int16_t& value);
    bool readU32(uint32_t& value);
    bool readI32(int32_t& value);
    bool readBytes(void* out, size_t count);
    // `count` UTF-16 units; the text ends at its first zero unit, if any.
    bool readUnits(size_t count, TString& text);

    size_t remaining() const { return failed ? 0 : bytes.size() - position; }
    size_t offset() const { return position; }
    bool ok() const { return !failed; }

private:
    std::span<const uint8_t> bytes;
    size_t position = 0;
    bool failed = false;
};
