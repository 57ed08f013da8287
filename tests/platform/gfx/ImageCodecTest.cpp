/*
 * Tests the image decoders on files built in memory. makeImage gives a fixed picture, encodePng
 * and encodeJpeg turn it into files through libpng and libjpeg, and the BMP and TGA files are
 * assembled byte by byte. Each decoder must return the pixels of a good file and return false for
 * truncated, malformed or oversized ones. The size-claim tests patch PNG and JPEG headers in place
 * and use CapturedLog to find the refusal's reason among the log lines. The last test writes PNGs
 * to a scratch directory and loads them as textures through a RecordingDevice.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PlatformLog.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/TextureLoader.h"

using namespace gfx;

namespace {

// Pixels are packed as 0xAARRGGBB in row-major order. Each channel is a different function of x
// and y, masked to a byte, so that rows, columns and channels all differ. Without alpha, every
// pixel's alpha is 0xFF.
Image makeImage(uint32_t w, uint32_t h, bool alpha) {
    Image img;
    img.width = w;
    img.height = h;
    img.hasAlpha = alpha;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t a = alpha ? (x * 40 + y * 7) & 0xFF : 0xFF;
            // For example, x=2, y=1 without alpha gives red 100, green 60 and blue 60, which is
            // 0xFF643C3C.
            img.pixels.push_back((a << 24) | ((x * 50) & 0xFF) << 16 | ((y * 60) & 0xFF) << 8 |
                                 ((x + y) * 20 & 0xFF));
        }
    }
    return img;
}

// The pixels are unpacked as B, G, R and, with alpha, A, to match PNG_FORMAT_BGR or
// PNG_FORMAT_BGRA. A row stride of 0 means tightly packed rows. The first call, with a null
// buffer, only stores the needed size in `size`. The second call writes into a buffer of that
// size, and the resize trims the vector to the bytes actually written.
std::vector<uint8_t> encodePng(const Image& img) {
    png_image p;
    // libpng's simplified API needs the struct zeroed and its version set before use.
    std::memset(&p, 0, sizeof p);
    p.version = PNG_IMAGE_VERSION;
    p.width = img.width;
    p.height = img.height;
    p.format = img.hasAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    std::vector<uint8_t> rows;
    for (uint32_t px : img.pixels) {
        rows.push_back(px & 0xFF);
        rows.push_back((px >> 8) & 0xFF);
        rows.push_back((px >> 16) & 0xFF);
        if (img.hasAlpha) {
            rows.push_back(px >> 24);
        }
    }
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&p, nullptr, &size, 0, rows.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&p, out.data(), &size, 0, rows.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Encodes a w x h picture of one solid RGB colour at quality 95 into memory. jpeg_mem_dest
// allocates `buffer` and sets `size` when compression finishes, so the bytes are copied out before
// the compressor is destroyed and the buffer is freed. The same row is written as every scanline
// until next_scanline reaches h.
std::vector<uint8_t> encodeJpeg(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the image fields must be set before it is called.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    for (uint32_t x = 0; x < w; ++x) {
        row.insert(row.end(), {r, g, b});
    }
    while (info.next_scanline < h) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

TEST(ImageCodec, BmpRoundTripsWithRowPadding) {
    // These widths give row padding of 1, 2, 3, 1 and 0 bytes, so every amount of padding is
    // exercised.
    for (uint32_t w : {1u, 2u, 3u, 5u, 8u}) {
        const Image img = makeImage(w, 3, false);
        const std::vector<uint8_t> bytes = encodeBmp(img);
        // Each 24-bit row of w*3 bytes is rounded up to a multiple of 4 after the 54-byte header.
        // For w=5, 15 bytes round up to 16, so the file is 54 + 3*16 = 102 bytes.
        EXPECT_EQ(bytes.size(), 54u + ((w * 3 + 3) & ~3u) * 3);
        Image back;
        ASSERT_TRUE(decodeBmp(bytes.data(), bytes.size(), back)) << w;
        EXPECT_EQ(back.pixels, img.pixels) << w;
        EXPECT_FALSE(back.hasAlpha);
    }
}

// A 32-bit top-down BMP, built byte by byte.
std::vector<uint8_t> bmp32(int32_t height, const std::vector<uint32_t>& bgra, int32_t width) {
    // The 54 bytes are a 14-byte file header plus a 40-byte info header. Offset 10 is where the
    // pixels start, 14 is the info header's size, 18 and 22 hold the width and height, 26 the
    // plane count and 28 the bits per pixel. Compression and the file-size field stay zero, and a
    // negative height means rows are stored top-down.
    std::vector<uint8_t> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    auto put32 = [&b](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 32;
    // Each pixel is written little-endian, so 0x80112233 becomes 33 22 11 80, which is blue,
    // green, red, alpha.
    for (uint32_t px : bgra) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<uint8_t>(px >> (8 * i)));
        }
    }
    return b;
}

TEST(ImageCodec, Bmp32BitTopDownKeepsAlpha) {
    const std::vector<uint8_t> file =
        bmp32(-2, {0x80112233u, 0xFF445566u, 0x00778899u, 0x10AABBCCu}, 2);
    Image img;
    ASSERT_TRUE(decodeBmp(file.data(), file.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    // With height -2 the rows run top-down, so the first listed pixel lands at (0,0) and the
    // fourth at (1,1), with their alpha kept.
    EXPECT_EQ(img.at(0, 0), 0x80112233u);
    EXPECT_EQ(img.at(1, 1), 0x10AABBCCu);
    // All-zero alpha bytes mean no alpha: the picture is opaque.
    const std::vector<uint8_t> opaque = bmp32(1, {0x00010203u}, 1);
    ASSERT_TRUE(decodeBmp(opaque.data(), opaque.size(), img));
    EXPECT_FALSE(img.hasAlpha);
    // 0x00010203 reads back with its colour bytes unchanged and its alpha set to 0xFF.
    EXPECT_EQ(img.at(0, 0), 0xFF010203u);
}

TEST(ImageCodec, MalformedBmpIsRefused) {
    // The good file is 54 + 16 bytes. Cutting at 60 leaves 6 pixel bytes, and cutting at 20 stops
    // inside the info header. Offset 30 is the compression field, and offsets 10 and 14 are the
    // pixel and header offsets.
    const std::vector<uint8_t> good = bmp32(-2, {1, 2, 3, 4}, 2);
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;  // written as 4 bytes; ~0u: truncate at offset
    } cases[] = {{"truncated pixels", 60, ~0u},
                 {"truncated header", 20, ~0u},
                 {"8 bits", 28, 8},
                 {"run-length", 30, 1},
                 {"zero width", 18, 0},
                 {"huge width", 18, 0x7FFFFFFF},
                 {"pixel offset past the end", 10, 0xFFFFFFF0u},
                 {"header past the end", 14, 0xFFFFFF00u}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        // ~0u in a case means the file is cut at `offset`; any other value is written over the
        // file.
        if (c.value == ~0u) {
            bad.resize(c.offset);
        } else if (c.offset == 28) {
            // Bits per pixel is a two-byte field, so only its low byte is written; the high byte
            // at 29 stays 0.
            bad[28] = static_cast<uint8_t>(c.value);
        } else {
            std::memcpy(&bad[c.offset], &c.value, 4);
        }
        Image img;
        EXPECT_FALSE(decodeBmp(bad.data(), bad.size(), img)) << c.what;
    }
}

// Builds the 18-byte TGA header. Byte 2 is the image type: 2, 10, 3 and 1 are used here for plain,
// run-length, grey and colour-mapped pictures. Bytes 12 to 15 hold the width and height
// little-endian, byte 16 the bits per pixel, and byte 17 the descriptor, whose 0x20 bit the tests
// set for top-down rows. Byte 0, the ID length, and the colour-map fields stay zero.
std::vector<uint8_t> tgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t bits, uint8_t desc) {
    std::vector<uint8_t> t(18, 0);
    t[2] = type;
    t[12] = w & 0xFF;
    t[13] = w >> 8;
    t[14] = h & 0xFF;
    t[15] = h >> 8;
    t[16] = bits;
    t[17] = desc;
    return t;
}

TEST(ImageCodec, TgaPlainAndRunLength) {
    // 2 x 2, 24 bits, bottom-up: the first row in the file is the bottom one.
    std::vector<uint8_t> plain = tgaHeader(2, 2, 2, 24, 0);
    // Pixels are stored as B, G, R, so bytes 1, 2, 3 make 0xFF030201. Because the rows are
    // bottom-up, that first pixel lands at (0,1), and the last one, 10, 11, 12, lands at (1,0).
    plain.insert(plain.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Image img;
    ASSERT_TRUE(decodeTga(plain.data(), plain.size(), img));
    EXPECT_EQ(img.at(0, 1), 0xFF030201u);
    EXPECT_EQ(img.at(1, 0), 0xFF0C0B0Au);
    EXPECT_FALSE(img.hasAlpha);
    // 3 x 1, 32 bits run-length, top-down: a run of two, then one raw pixel.
    std::vector<uint8_t> rle = tgaHeader(10, 3, 1, 32, 0x20);
    // A packet byte with the high bit set is a run of (low 7 bits + 1) copies of the next pixel,
    // so 0x81 repeats 1,2,3,4 twice. 0x00 is a raw packet of one pixel. The fourth byte of each
    // pixel is alpha.
    rle.insert(rle.end(), {0x81, 1, 2, 3, 4, 0x00, 5, 6, 7, 8});
    ASSERT_TRUE(decodeTga(rle.data(), rle.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    EXPECT_EQ(img.at(0, 0), 0x04030201u);
    EXPECT_EQ(img.at(1, 0), 0x04030201u);
    EXPECT_EQ(img.at(2, 0), 0x08070605u);
    // Grey.
    std::vector<uint8_t> grey = tgaHeader(3, 1, 1, 8, 0);
    grey.push_back(0x7F);
    ASSERT_TRUE(decodeTga(grey.data(), grey.size(), img));
    // The grey byte is copied into red, green and blue, with alpha set to 0xFF.
    EXPECT_EQ(img.at(0, 0), 0xFF7F7F7Fu);
}

TEST(ImageCodec, MalformedTgaIsRefused) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    auto plain = tgaHeader(2, 2, 2, 24, 0);
    plain.insert(plain.end(), 11, 0);  // one byte short
    cases.emplace_back("truncated plain", plain);
    auto run = tgaHeader(10, 2, 1, 24, 0);
    run.insert(run.end(), {0x82, 1, 2, 3});  // a run of 3 in a picture of 2
    cases.emplace_back("run past the end", run);
    auto cut = tgaHeader(10, 4, 1, 24, 0);
    cut.insert(cut.end(), {0x03, 1, 2, 3});  // 4 raw pixels announced, 1 given
    cases.emplace_back("truncated raw packet", cut);
    cases.emplace_back("colour-mapped", tgaHeader(1, 1, 1, 8, 0));
    cases.emplace_back("16 bits", tgaHeader(2, 1, 1, 16, 0));
    cases.emplace_back("zero size", tgaHeader(2, 0, 1, 24, 0));
    auto longId = tgaHeader(2, 1, 1, 24, 0);
    // The ID length says 200 bytes of ID follow the header, but the file ends at the header.
    longId[0] = 200;
    cases.emplace_back("id runs past the end", longId);
    // 65535 x 65535 pixels are announced, but only one run packet of 128 pixels follows.
    auto huge = tgaHeader(10, 65535, 65535, 24, 0);
    huge.insert(huge.end(), {0xFF, 1, 2, 3});
    cases.emplace_back("huge picture, little data", huge);
    cases.emplace_back("short header", std::vector<uint8_t>(10, 0));
    for (const auto& [what, bytes] : cases) {
        Image img;
        EXPECT_FALSE(decodeTga(bytes.data(), bytes.size(), img)) << what;
    }
}

TEST(ImageCodec, PngWithAndWithoutAlpha) {
    for (bool alpha : {false, true}) {
        const Image img = makeImage(7, 5, alpha);
        const std::vector<uint8_t> file = encodePng(img);
        Image back;
        // Only the bytes are passed in, so decodeImage must pick the PNG decoder from the content.
        ASSERT_TRUE(decodeImage(file.data(), file.size(), back));
        EXPECT_EQ(back.hasAlpha, alpha);
        EXPECT_EQ(back.pixels, img.pixels);
        // Cut anywhere after the signature: refused, never a crash.
        for (size_t cut : {size_t{8}, size_t{20}, file.size() / 2, file.size() - 13}) {
            // 8 bytes is the signature alone, and 20 ends inside the header chunk. file.size() -
            // 13 drops the 12-byte closing chunk and one byte before it.
            EXPECT_FALSE(decodePng(file.data(), cut, back)) << cut;
        }
    }
}

TEST(ImageCodec, JpegDecodesAndRefusesGarbage) {
    const std::vector<uint8_t> file = encodeJpeg(16, 8, 200, 100, 50);
    Image img;
    ASSERT_TRUE(decodeImage(file.data(), file.size(), img));
    EXPECT_EQ(img.width, 16u);
    EXPECT_EQ(img.height, 8u);
    const uint32_t px = img.at(5, 5);
    // JPEG is lossy, so each channel only has to be within 3 of the encoded 200, 100 and 50.
    EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 200, 3);
    EXPECT_NEAR(static_cast<int>((px >> 8) & 0xFF), 100, 3);
    EXPECT_NEAR(static_cast<int>(px & 0xFF), 50, 3);
    // Begins with the FF D8 start-of-image marker but has no valid segment after it.
    std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37};
    EXPECT_FALSE(decodeImage(garbage.data(), garbage.size(), img));
    EXPECT_FALSE(decodeJpeg(file.data(), file.size() / 3, img));
}

// The render layer's log lines, kept while the object lives.
class CapturedLog {
public:
    // Clears the lines of any earlier capture and sends each log line into the static list. The
    // sink is a captureless lambda, so it reaches the list through lines() rather than through
    // this object.
    CapturedLog() {
        lines().clear();
        plat::setLogSink([](const char* line) { lines().emplace_back(line); });
    }
    // The list is shared and the destructor removes the sink for everyone, so captures must not
    // overlap. The tests create one capture per loop iteration.
    ~CapturedLog() { plat::setLogSink(nullptr); }
    static std::vector<std::string>& lines() {
        // A function-local static, so the lambda and every instance share one list.
        static std::vector<std::string> kept;
        return kept;
    }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines()) {
            all += line + "\n";
        }
        return all;
    }
    // True when any captured line contains `text` as a substring.
    bool mentions(const std::string& text) const {
        for (const std::string& line : lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// Writes the low `width` bytes of value, most significant byte first, as PNG and JPEG store sizes.
// For example, width 2 and 0x1000 give 10 00.
void putBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

// The PNG with its header's size replaced (and the header's CRC made good).
std::vector<uint8_t> pngClaiming(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    // After the 8-byte signature, the header chunk's length takes bytes 8 to 11 and its type bytes
    // 12 to 15. Width is at 16, height at 20, the 13 data bytes end at 28, and the CRC is at 29.
    putBigEndian(png, 16, w, 4);
    putBigEndian(png, 20, h, 4);
    // PNG's CRC covers the chunk type and data but not the length. Recomputing it leaves the file
    // valid except for the claimed size, so the refusal must come from the size.
    const uLong crc = crc32(0, png.data() + 12, 17);  // "IHDR" and its 13 bytes
    putBigEndian(png, 29, static_cast<uint32_t>(crc), 4);
    return png;
}

// The JPEG with its frame header's size replaced.
std::vector<uint8_t> jpegClaiming(std::vector<uint8_t> jpeg, uint32_t w, uint32_t h) {
    // Finds the first FF C0 frame marker. After it come a 2-byte length and a 1-byte precision,
    // then the height at +5 and the width at +7, each two bytes big-endian. The i + 9 bound keeps
    // both writes inside the file. Without the marker, the JPEG is returned unchanged.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            putBigEndian(jpeg, i + 5, h, 2);
            putBigEndian(jpeg, i + 7, w, 2);
            break;
        }
    }
    return jpeg;
}

// The PNG with a chunk after its header that claims the given length (and
// holds four bytes).
std::vector<uint8_t> pngWithChunkClaiming(std::vector<uint8_t> png, const char* type,
                                          uint32_t length) {
    // The chunk is a 4-byte length, a 4-byte type and four data bytes, with no CRC. It is inserted
    // at 33, right after the header chunk, and its length claims far more than follows.
    std::vector<uint8_t> chunk = {0, 0, 0, 0, 0, 0, 0, 0, 'a', 0, 'b', 'c'};
    std::memcpy(&chunk[4], type, 4);
    putBigEndian(chunk, 0, length, 4);
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

TEST(ImageCodec, AHeaderClaimingMoreThanTheFileHoldsIsRefusedUpFront) {
    // A 1 x 1 PNG and a 16 x 8 JPEG, whose data is far smaller than any claim of thousands of
    // pixels per side.
    const std::vector<uint8_t> png = encodePng(makeImage(1, 1, false));
    const std::vector<uint8_t> jpeg = encodeJpeg(16, 8, 10, 20, 30);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;  // in the refusal's log line
    } cases[] = {
        {"PNG at the largest side, a few bytes of data", pngClaiming(png, 4096, 4096),
         "cannot fit"},
        {"PNG past the largest side", pngClaiming(png, 16384, 16384), "decodePng"},
        {"PNG text chunk of 1 GiB", pngWithChunkClaiming(png, "tEXt", 1u << 30), "past the end"},
        {"PNG palette list of 1 GiB", pngWithChunkClaiming(png, "sPLT", 1u << 30), "past the end"},
        {"PNG of 4096 x 16", pngClaiming(png, 4096, 16), "cannot fit"},
        {"JPEG at the largest side, a few bytes of data", jpegClaiming(jpeg, 4096, 4096),
         "cannot fit"},
        {"JPEG past the largest side", jpegClaiming(jpeg, 16384, 16384), "refused"},
    };
    // Each case gets a fresh capture, so `reason` must appear among the lines logged for that one
    // file, and the image must be left without pixels.
    for (const Case& c : cases) {
        CapturedLog log;
        Image img;
        EXPECT_FALSE(decodeImage(c.file.data(), c.file.size(), img)) << c.what;
        EXPECT_TRUE(log.mentions(c.reason)) << c.what << ":\n" << log.text();
        EXPECT_TRUE(img.pixels.empty()) << c.what;
    }
}

TEST(ImageCodec, TruncatedOrCorruptJpegIsAFailedLoad) {
    const std::vector<uint8_t> file = encodeJpeg(64, 64, 200, 100, 50);
    // A marker in the middle of the coded data, which follows the scan header.
    size_t scan = 2;
    // Stops at the first FF DA start-of-scan marker, or once scan + 3 would leave the file, which
    // the ASSERT_LT then rejects.
    while (scan + 3 < file.size() && !(file[scan] == 0xFF && file[scan + 1] == 0xDA)) {
        ++scan;
    }
    ASSERT_LT(scan + 3, file.size());
    // The two bytes after the marker give the scan header's length, which counts itself but not
    // the marker, so coded data begins at scan + 2 + length.
    const size_t coded = scan + 2 + (size_t{file[scan + 2]} << 8 | file[scan + 3]);
    std::vector<uint8_t> corrupt = file;
    // Writes the marker FF D5 halfway between the start of coded data and the end of the file,
    // inside the coded data.
    corrupt[(coded + file.size()) / 2] = 0xFF;
    corrupt[(coded + file.size()) / 2 + 1] = 0xD5;
    std::vector<uint8_t> noEnd = file;
    noEnd.resize(noEnd.size() - 2);  // the end-of-image marker alone missing
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut at two thirds", {file.begin(), file.begin() + file.size() * 2 / 3}},
        {"cut just before the end", {file.begin(), file.end() - 10}},
        {"stray marker", corrupt},
        {"no end marker", noEnd},
    };
    // Every corrupted file must fail, and the log must mention decodeJpeg.
    for (const Case& c : cases) {
        CapturedLog log;
        Image img;
        EXPECT_FALSE(decodeImage(c.bytes.data(), c.bytes.size(), img)) << c.what;
        EXPECT_TRUE(log.mentions("decodeJpeg")) << c.what << ":\n" << log.text();
    }
    Image whole;
    // The untouched file still decodes, so each failure comes from its change alone.
    EXPECT_TRUE(decodeImage(file.data(), file.size(), whole));
}

TEST(ImageCodec, TextureFromFileKeepsTheFilesAlpha) {
    // TT_TEST_TMP, when set, names the scratch directory; otherwise /tmp is used.
    const std::string dir = std::string(getenv("TT_TEST_TMP") ? getenv("TT_TEST_TMP") : "/tmp");
    plat::ensureDirectory(dir);
    RecordingDevice device;
    for (bool alpha : {false, true}) {
        const Image img = makeImage(4, 3, alpha);
        const std::vector<uint8_t> png = encodePng(img);
        const std::string path = dir + (alpha ? "/tex-alpha.png" : "/tex-opaque.png");
        ASSERT_TRUE(plat::writeFileAtomic(path, png.data(), png.size()));
        auto texture = createTextureFromFile(device, path);
        ASSERT_NE(texture, nullptr);
        // A PNG with alpha must give A8R8G8B8, and an opaque one X8R8G8B8.
        EXPECT_EQ(texture->format(), alpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8);
        LockedRect rect;
        ASSERT_TRUE(texture->lockRect(0, rect, lock::kReadOnly));
        uint32_t texel;
        // Row 2 starts 2 * pitch bytes in, and texel 3 is 12 bytes into that row at 4 bytes per
        // texel. Rows are stepped by pitch, not by width * 4.
        std::memcpy(&texel, rect.bits + 2 * rect.pitch + 3 * 4, 4);
        EXPECT_EQ(texel, img.at(3, 2));
        texture->unlockRect(0);
    }
    // A path with no file behind it gives nullptr instead of a texture.
    EXPECT_EQ(createTextureFromFile(device, dir + "/no-such-file.png"), nullptr);
}

}  // namespace
