/*
 * Parses and builds RIFF containers and reads and writes little-endian values. parse() checks the
 * declared size against the buffer, then walks chunk headers, keeping each chunk as a span into
 * the caller's bytes, which must outlive the RiffFile. RiffWriter appends chunks behind a size
 * that finish() patches. ByteCursor marks failed on a short read instead of stopping, so a decoder
 * can check once after several reads.
 */
#include "platform/audio/RiffFile.h"

#include <cstring>

namespace plat {

namespace {
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Writes v at `at`, growing the buffer when `at` is its end.
void putU32At(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    // This only grows the buffer; inside it the four bytes are overwritten in place, which is how
    // finish() patches the size.
    if (out.size() < at + 4) {
        out.resize(at + 4);
    }
    for (size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// A four-letter id, padded with blanks.
void putId(std::vector<uint8_t>& out, std::string_view id) {
    for (size_t i = 0; i < 4; ++i) {
        // Ids shorter than four characters are padded; longer ones keep only their first four.
        out.push_back(static_cast<uint8_t>(i < id.size() ? id[i] : ' '));
    }
}
}  // namespace

std::string RiffFile::peekForm(std::span<const uint8_t> bytes) {
    // This gives the form id without parsing any chunk, and is empty for anything that is not
    // RIFF.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(bytes.data() + 8), 4);
}

bool RiffFile::parse(std::span<const uint8_t> bytes, std::string& error) {
    form.clear();
    chunks.clear();
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        error = "not a RIFF file";
        return false;
    }
    const uint32_t declared = readU32(bytes.data() + 4);
    // The subtraction cannot wrap, since at least 12 bytes are present; bytes past 8 + declared
    // are ignored.
    if (declared < 4 || declared > bytes.size() - 8) {
        error = "RIFF size runs past the end of the file";
        return false;
    }
    form.assign(reinterpret_cast<const char*>(bytes.data() + 8), 4);
    const size_t end = 8 + static_cast<size_t>(declared);
    size_t at = 12;
    while (at < end) {
        if (end - at < 8) {
            error = "truncated chunk header";
            return false;
        }
        const uint32_t size = readU32(bytes.data() + at + 4);
        // Comparing against the room left, instead of adding, keeps a huge size from overflowing.
        if (size > end - at - 8) {
            error = "chunk runs past the end of the file";
            return false;
        }
        RiffChunk chunk;
        chunk.id.assign(reinterpret_cast<const char*>(bytes.data() + at), 4);
        // The chunk keeps a view into bytes, not a copy.
        chunk.data = bytes.subspan(at + 8, size);
        chunks.push_back(chunk);
        at += 8 + static_cast<size_t>(size);
        // The pad byte after an odd chunk; a writer that left it off at the
        // very end is forgiven.
        if ((size & 1) != 0 && at < end) {
            ++at;
        }
    }
    return true;
}

const RiffChunk* RiffFile::find(std::string_view id) const {
    for (const RiffChunk& c : chunks) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

RiffWriter::RiffWriter(std::string_view form) {
    putId(bytes, "RIFF");
    putU32At(bytes, bytes.size(), 0);
    putId(bytes, form);
}

void RiffWriter::addChunk(std::string_view id, std::span<const uint8_t> data) {
    putId(bytes, id);
    putU32At(bytes, bytes.size(), static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    // An odd chunk gets a pad byte, which the size written above leaves out.
    if ((data.size() & 1) != 0) {
        bytes.push_back(0);
    }
}

std::vector<uint8_t> RiffWriter::finish() {
    // The RIFF size counts everything after its own eight header bytes, pad bytes included.
    putU32At(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    return bytes;
}

uint8_t ByteCursor::u8() {
    if (left() < 1) {
        failed = true;
        return 0;
    }
    return data[offset++];
}

uint16_t ByteCursor::u16() {
    if (left() < 2) {
        failed = true;
        offset = data.size();
        return 0;
    }
    const uint16_t v = static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
    offset += 2;
    return v;
}

uint32_t ByteCursor::u32() {
    if (left() < 4) {
        failed = true;
        // Moving to the end makes every later read fail as well.
        offset = data.size();
        return 0;
    }
    const uint32_t v = readU32(data.data() + offset);
    offset += 4;
    return v;
}

float ByteCursor::f32() {
    // The four bytes are taken as the float's bit pattern; a short read gives 0.0f.
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void ByteSink::u16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteSink::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void ByteSink::f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

}  // namespace plat
