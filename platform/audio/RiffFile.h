#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

/*
================================================================================
RiffFile

The chunked container every audio file of the game uses: wave files
("RIFF" ... "WAVE"), our music segments ("RIFF" ... "TTSG") and audio-path
configurations ("RIFF" ... "TTAP"). A file is "RIFF", a 32-bit little-endian
size, a four-letter form type, then chunks of a four-letter id, a 32-bit size
and the data, padded to an even length.

parse() checks every size against the bytes actually there before it is used:
a file whose declared sizes run past its end is refused with an error text,
never read beyond. Chunks point into the caller's buffer.

  plat::RiffFile riff;
  std::string error;
  if (riff.parse(bytes, error) && riff.form == "WAVE") {
      const plat::RiffChunk* fmt = riff.find("fmt ");
      ...
  }
================================================================================
*/
struct RiffChunk {
    std::string id;
    std::span<const uint8_t> data;
};

class RiffFile {
public:
    bool parse(std::span<const uint8_t> bytes, std::string& error);
    // The first chunk with this id, or null.
    const RiffChunk* find(std::string_view id) const;

    // Reads only the form type; empty when the bytes are not a RIFF file.
    static std::string peekForm(std::span<const uint8_t> bytes);

    std::string form;
    std::vector<RiffChunk> chunks;
};

// Builds a RIFF file chunk by chunk.
class RiffWriter {
public:
    explicit RiffWriter(std::string_view form);
    void addChunk(std::string_view id, std::span<const uint8_t> data);
    // The finished file (the RIFF size is filled in here).
    std::vector<uint8_t> finish();

private:
    std::vector<uint8_t> bytes;
};

// Little-endian field reader over one chunk's data. Every read checks the
// bytes left; a read past the end returns 0 and sets `failed`, so a decoder
// reads its fields and then checks once.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : data(bytes) {}
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32();
    size_t left() const { return data.size() - offset; }
    bool failed = false;

private:
    std::span<const uint8_t> data;
    size_t offset = 0;
};

// Little-endian field writer, the counterpart of ByteCursor.
class ByteSink {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v);
    std::vector<uint8_t> bytes;
};

}  // namespace plat
