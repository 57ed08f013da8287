/*
 * Decodes PNG, JPEG, BMP and TGA files held in memory into an Image of 32-bit pixels, with alpha
 * in the high byte, then red, green and blue, top row first. It also writes such an Image as a
 * 24-bit BMP. decodeImage picks the decoder from the leading bytes and falls back to TGA;
 * loadImageFile reads a whole file and passes it on. Each decoder checks the stated size against
 * kMaxPictureSide, and against what the remaining bytes could possibly hold, before it reserves
 * memory. Each logs why it refuses and touches `out` only after every check has passed.
 */
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "platform/FileSystem.h"
#include "platform/PlatformLog.h"
#include "platform/gfx/Image.h"

namespace gfx {

namespace {

// Little-endian readers, as BMP and TGA store their fields; readU32 joins two halves, so the bytes
// 01 02 03 04 read as 0x04030201.
uint32_t readU16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
uint32_t readU32(const uint8_t* p) {
    return readU16(p) | (readU16(p + 2) << 16);
}
int32_t readI32(const uint8_t* p) {
    return static_cast<int32_t>(readU32(p));
}
void putU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

// Takes 64-bit sides so a value from any header compares with the limit without wrapping; a zero
// side is refused as well as one beyond kMaxPictureSide.
bool sizeOk(uint64_t w, uint64_t h, const char* who) {
    if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        plat::logLine("%s--> picture size %llu x %llu refused", who,
                      static_cast<unsigned long long>(w), static_cast<unsigned long long>(h));
        return false;
    }
    return true;
}

// --- PNG ---------------------------------------------------------------------

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at;
};

// libpng's read callback over the memory block. Asking for more than remains raises a libpng
// error, which ends in pngError's longjmp rather than a short read; the test subtracts `at`, which
// never passes `size`, so it cannot overflow.
void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > src->size - src->at) {
        png_error(png, "truncated");
    }
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
}

// Must not return: libpng needs its error handler to leave by longjmp, here back to the setjmp in
// decodePng.
void pngError(png_structp png, png_const_charp message) {
    plat::logLine("decodePng--> %s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop the decode.
void pngWarning(png_structp, png_const_charp) {}

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// libpng reserves some chunks' stated length before reading them, whatever
// its limits: every chunk up to the end marker must lie within the file.
bool pngChunksFit(const uint8_t* data, size_t size) {
    // Starts after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, its data
    // and a 4-byte CRC, hence 12 + length: a 13-byte IHDR at offset 8 ends at 33. Fewer than 12
    // bytes left over, or anything after IEND, is not examined.
    for (size_t at = 8; size - at >= 12;) {
        const uint32_t length = readBigEndian32(data + at);
        // Written as size - at - 12, which the loop keeps non-negative, so a length near 4 GiB
        // cannot wrap the sum.
        if (length > size - at - 12) {
            return false;
        }
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += size_t{12} + length;
        if (end) {
            break;
        }
    }
    return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, Image& out) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        plat::logLine("decodePng--> not a PNG file");
        return false;
    }
    if (!pngChunksFit(data, size)) {
        plat::logLine("decodePng--> a chunk runs past the end of the file");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{data, size, 0};
    // Made before setjmp: a longjmp out of libpng skips no destructor and the
    // pointer itself never changes afterwards.
    struct Buffers {
        std::vector<uint8_t> rows;
        std::vector<png_bytep> pointers;
    };
    const auto buffers = std::make_unique<Buffers>();
    // Every libpng failure from here on, including those inside png_read_info and png_read_image,
    // lands here with the read structures still to be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    // Nor may a compressed chunk (text, colour profile) unpack to more than
    // the file's size.
    png_set_chunk_malloc_max(png, size);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    // Deflate packs at most 1032 bytes into one: a header claiming more
    // pixels than the rest of the file can hold is refused before the rows
    // are reserved.
    const uint64_t leastRawBytes =
        uint64_t{w} * h * png_get_bit_depth(png, info) * png_get_channels(png, info) / 8;
    if (!sizeOk(w, h, "decodePng")) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // src.at is where reading stopped after the header. For example, a 1000 x 1000 RGBA picture at
    // 8 bits needs 4,000,000 raw bytes, so it is refused when 3,874 or fewer bytes follow the
    // header: 3,875 × 1,032 is only 3,999,000.
    if (leastRawBytes > (uint64_t{size - src.at} + 1) * 1032) {
        plat::logLine("decodePng--> %u x %u picture cannot fit in %zu bytes", w, h, size);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Judged before the transforms below, which give every picture an alpha byte; a tRNS
    // transparency chunk counts as alpha, like an alpha channel.
    const bool alpha =
        (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Together these turn any colour type into 8-bit B, G, R, A rows. Palette and low-bit grey
    // expand, 16-bit samples drop to 8 bits, grey becomes RGB, and an opaque 0xFF alpha is added
    // where none exists; interlaced pictures are assembled by png_read_image's passes.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Anything other than four bytes per pixel after the transforms would overrun the rows buffer
    // sized below.
    if (png_get_rowbytes(png, info) != size_t{w} * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    buffers->rows.resize(size_t{w} * h * 4);
    buffers->pointers.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) {
        buffers->pointers[y] = buffers->rows.data() + size_t{y} * w * 4;
    }
    png_read_image(png, buffers->pointers.data());
    png_destroy_read_struct(&png, &info, nullptr);
    out.width = w;
    out.height = h;
    out.hasAlpha = alpha;
    out.pixels.resize(size_t{w} * h);
    // The rows hold B, G, R, A bytes; copied into 32-bit pixels on a little-endian machine, they
    // read as alpha, red, green, blue from the high byte down.
    std::memcpy(out.pixels.data(), buffers->rows.data(), buffers->rows.size());
    return true;
}

// --- JPEG --------------------------------------------------------------------

namespace {

// jpegErrorExit casts info->err back to this struct, which holds because the library's error
// manager is its first member.
struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Replaces libjpeg's default exit: it logs the formatted message and jumps back to decodeJpeg's
// setjmp.
void jpegErrorExit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    plat::logLine("decodeJpeg--> %s", message);
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// libjpeg only warns about a truncated or corrupt file (and paints what is
// missing grey); such a picture is refused like any other error.
void jpegMessage(j_common_ptr info, int level) {
    // libjpeg passes -1 for warnings and 0 or more for trace messages; only the warnings become
    // errors.
    if (level < 0) {
        jpegErrorExit(info);
    }
}

// libjpeg's own working memory (a progressive picture keeps all its
// coefficients): enough for three components at kMaxPictureSide.
constexpr long kJpegWorkingMemory = 160L * 1024 * 1024;

// Every block of a component takes at least one bit of Huffman-coded data in
// its first scan; a picture whose smallest component has more blocks than
// the data has bits cannot be whole.
bool jpegDataCanHold(const jpeg_decompress_struct& info) {
    // Arithmetic-coded data can spend less than a bit per block, so the bound does not apply.
    if (info.arith_code) {
        return true;
    }
    uint64_t leastBlocks = UINT64_MAX;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        leastBlocks = std::min(leastBlocks, uint64_t{comp.width_in_blocks} * comp.height_in_blocks);
    }
    // bytes_in_buffer is all of the memory source left after the header. A component of 256 x 256
    // blocks needs at least 65,536 bits, i.e. 8,192 bytes.
    return leastBlocks <= uint64_t{info.src->bytes_in_buffer} * 8;
}

}  // namespace

bool decodeJpeg(const uint8_t* data, size_t size, Image& out) {
    // decodeImage sends here only files starting FF D8 FF; a direct call checks just the first two
    // bytes.
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) {
        plat::logLine("decodeJpeg--> not a JPEG file");
        return false;
    }
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = jpegErrorExit;
    error.base.emit_message = jpegMessage;
    // Made before setjmp: a longjmp out of libjpeg skips no destructor.
    struct Buffers {
        std::vector<uint8_t> row;
        std::vector<uint32_t> pixels;
    };
    const auto buffers = std::make_unique<Buffers>();
    // Every libjpeg error and warning from here on returns here through jpegErrorExit.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kJpegWorkingMemory;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Grey pictures are asked for as RGB too, so the loop below always unpacks three bytes per
    // pixel.
    info.out_color_space = JCS_RGB;
    if (!sizeOk(info.image_width, info.image_height, "decodeJpeg")) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (info.num_components != 1 && info.num_components != 3) {
        plat::logLine("decodeJpeg--> %d colour components not supported", info.num_components);
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!jpegDataCanHold(info)) {
        plat::logLine("decodeJpeg--> %u x %u picture cannot fit in %zu bytes", info.image_width,
                      info.image_height, size);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const uint32_t w = info.output_width, h = info.output_height;
    // The row buffer and pixels are sized from the output dimensions and three components, so both
    // are checked before use.
    if (info.output_components != 3 || !sizeOk(w, h, "decodeJpeg")) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    buffers->row.resize(size_t{w} * 3);
    // The pixels grow row by row as the data yields them, so a file that
    // ends early costs no more than what it held.
    while (info.output_scanline < h) {
        JSAMPROW line = buffers->row.data();
        jpeg_read_scanlines(&info, &line, 1);
        const size_t at = buffers->pixels.size();
        buffers->pixels.resize(at + w);
        uint32_t* dst = buffers->pixels.data() + at;
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = buffers->row.data() + x * 3;
            // The scanline is R, G, B; the pixel is packed fully opaque with red in the third byte
            // from the bottom.
            dst[x] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.width = w;
    out.height = h;
    out.hasAlpha = false;
    out.pixels = std::move(buffers->pixels);
    return true;
}

// --- BMP ---------------------------------------------------------------------

bool decodeBmp(const uint8_t* data, size_t size, Image& out) {
    // 26 bytes cover the signature, pixel offset and header size; the header check below then
    // covers every later field read.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') {
        plat::logLine("decodeBmp--> not a BMP file");
        return false;
    }
    const uint32_t pixelOffset = readU32(data + 10);
    const uint32_t headerSize = readU32(data + 14);
    // A header of 40 bytes or more lying wholly in the file makes the fields up to offset 54
    // readable.
    if (headerSize < 40 || uint64_t{14} + headerSize > size) {
        plat::logLine("decodeBmp--> header of %u bytes not supported", headerSize);
        return false;
    }
    const int32_t width = readI32(data + 18);
    const int32_t height = readI32(data + 22);
    const uint32_t planes = readU16(data + 26);
    const uint32_t bits = readU16(data + 28);
    const uint32_t compression = readU32(data + 30);
    // 0: plain rows; 3 (bit fields) is accepted for 32-bit pictures in the
    // usual B, G, R(, A) byte order, which is all this reader handles.
    if (planes != 1 || (bits != 24 && bits != 32) || (compression != 0 && compression != 3)) {
        plat::logLine("decodeBmp--> %u-bit, compression %u not supported", bits, compression);
        return false;
    }
    if (compression == 3) {
        // The three masks follow the 40-byte header at offsets 54, 58 and 62, and a header of at
        // least 52 bytes puts them inside the file. Only red, green and blue in the B, G, R byte
        // order pass.
        if (bits != 32 || headerSize < 52 || readU32(data + 54) != 0x00FF0000u ||
            readU32(data + 58) != 0x0000FF00u || readU32(data + 62) != 0x000000FFu) {
            plat::logLine("decodeBmp--> bit-field layout not supported");
            return false;
        }
    }
    // A negative height marks top-down rows. INT32_MIN is refused because its negation does not
    // fit.
    if (width <= 0 || height == 0 || height == INT32_MIN) {
        plat::logLine("decodeBmp--> size %d x %d refused", width, height);
        return false;
    }
    const bool topDown = height < 0;
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = static_cast<uint32_t>(topDown ? -height : height);
    if (!sizeOk(w, h, "decodeBmp")) {
        return false;
    }
    // Rows are padded to whole 32-bit words: a 3-pixel 24-bit row of 9 bytes is stored in 12.
    const uint64_t stride = ((uint64_t{w} * bits + 31) / 32) * 4;
    // pixelOffset is tested on its own first so that size - pixelOffset cannot wrap.
    if (pixelOffset > size || stride * h > size - pixelOffset) {
        plat::logLine("decodeBmp--> pixel data truncated");
        return false;
    }
    // A 32-bit BMP whose alpha bytes are all zero carries no alpha.
    bool anyAlpha = false;
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t{w} * h);
    for (uint32_t y = 0; y < h; ++y) {
        // In a bottom-up file the first stored row is the picture's last.
        const uint8_t* src = data + pixelOffset + stride * (topDown ? y : h - 1 - y);
        uint32_t* dst = out.pixels.data() + size_t{y} * w;
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = src + x * (bits / 8);
            uint32_t a = 0xFF;
            if (bits == 32) {
                a = p[3];
                anyAlpha |= a != 0;
            }
            dst[x] = (a << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        }
    }
    out.hasAlpha = bits == 32 && anyAlpha;
    // Alpha bytes that are all zero are treated as unused, and every pixel is made opaque.
    if (bits == 32 && !anyAlpha) {
        for (uint32_t& px : out.pixels) {
            px |= 0xFF000000u;
        }
    }
    return true;
}

// Writes a 14-byte file header and a 40-byte info header, then bottom-up 24-bit rows padded to
// four bytes; alpha is dropped. A 5 x 2 picture has 15-byte rows padded to 16, so 32 pixel bytes
// and a file of 86 bytes.
std::vector<uint8_t> encodeBmp(const Image& image) {
    const uint32_t w = image.width, h = image.height;
    const uint32_t stride = (w * 3 + 3) & ~3u;
    const uint32_t pixelBytes = stride * h;
    std::vector<uint8_t> out;
    out.reserve(54 + size_t{pixelBytes});
    out.push_back('B');
    out.push_back('M');
    putU32(out, 54 + pixelBytes);
    // Reserved fields, then the offset of the pixel data right after the 54 header bytes.
    putU32(out, 0);
    putU32(out, 54);
    putU32(out, 40);
    putU32(out, w);
    putU32(out, h);
    putU16(out, 1);
    putU16(out, 24);
    // No compression; the two zeros at the end say no palette is used and all its colours matter.
    putU32(out, 0);
    putU32(out, pixelBytes);
    putU32(out, 2835);  // 72 dpi
    putU32(out, 2835);
    putU32(out, 0);
    putU32(out, 0);
    for (uint32_t row = 0; row < h; ++row) {
        // The file's first row is the picture's bottom row.
        const uint32_t* src = image.pixels.data() + size_t{h - 1 - row} * w;
        for (uint32_t x = 0; x < w; ++x) {
            out.push_back(static_cast<uint8_t>(src[x]));
            out.push_back(static_cast<uint8_t>(src[x] >> 8));
            out.push_back(static_cast<uint8_t>(src[x] >> 16));
        }
        for (uint32_t pad = w * 3; pad < stride; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

bool saveBmpFile(const std::string& path, const Image& image) {
    // encodeBmp reads width × height pixels without checking, so a picture whose pixel count does
    // not match is refused here.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != size_t{image.width} * image.height) {
        plat::logLine("saveBmpFile--> empty picture for [%s]", path.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes = encodeBmp(image);
    if (!plat::writeFileAtomic(path, bytes.data(), bytes.size(), 0644)) {
        plat::logLine("saveBmpFile--> cannot write [%s]", path.c_str());
        return false;
    }
    return true;
}

// --- TGA ---------------------------------------------------------------------

bool decodeTga(const uint8_t* data, size_t size, Image& out) {
    if (size < 18) {
        plat::logLine("decodeTga--> file too short");
        return false;
    }
    const uint32_t idLength = data[0];
    const uint32_t colorMapType = data[1];
    const uint32_t type = data[2];
    const uint32_t colorMapLength = readU16(data + 5);
    const uint32_t colorMapBits = data[7];
    const uint32_t w = readU16(data + 12);
    const uint32_t h = readU16(data + 14);
    const uint32_t bits = data[16];
    const uint32_t descriptor = data[17];
    // Types 2 and 3 are uncompressed colour and grey; 10 and 11 are their run-length forms.
    const bool rle = type == 10 || type == 11;
    const bool grey = type == 3 || type == 11;
    // A colour map may be present only to be skipped; colour-mapped picture types are refused.
    if ((type != 2 && type != 3 && type != 10 && type != 11) || colorMapType > 1) {
        plat::logLine("decodeTga--> image type %u not supported", type);
        return false;
    }
    if ((grey && bits != 8) || (!grey && bits != 24 && bits != 32)) {
        plat::logLine("decodeTga--> %u bits per pixel not supported for type %u", bits, type);
        return false;
    }
    if (!sizeOk(w, h, "decodeTga")) {
        return false;
    }
    // Pixel data follows the 18-byte header, the image ID and any colour map: a 256-entry map of
    // 24-bit entries adds 768 bytes.
    uint64_t at = 18 + uint64_t{idLength};
    if (colorMapType == 1) {
        at += uint64_t{colorMapLength} * ((colorMapBits + 7) / 8);
    }
    if (at > size) {
        plat::logLine("decodeTga--> header runs past the file");
        return false;
    }
    const uint32_t bpp = bits / 8;
    const uint64_t count = uint64_t{w} * h;
    if (!rle && count * bpp > size - at) {
        plat::logLine("decodeTga--> pixel data truncated");
        return false;
    }
    // Run-length data needs at least one byte per run header and one pixel:
    // a picture that could not possibly fit is refused before memory is taken.
    if (rle && count > (size - at) * 128) {
        plat::logLine("decodeTga--> pixel data truncated");
        return false;
    }
    // Grey repeats its byte into red, green and blue; colour data is stored B, G, R and then A
    // when 32-bit.
    auto pixelAt = [&](const uint8_t* p) -> uint32_t {
        if (grey) {
            return 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[0]} << 8) | p[0];
        }
        const uint32_t a = bpp == 4 ? p[3] : 0xFF;
        return (a << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    };
    std::vector<uint32_t> pixels(count);
    uint64_t done = 0;
    while (done < count) {
        if (!rle) {
            pixels[done] = pixelAt(data + at);
            at += bpp;
            done++;
            continue;
        }
        if (at >= size) {
            plat::logLine("decodeTga--> run-length data truncated");
            return false;
        }
        // The low seven bits give the run length minus one (1 to 128 pixels); the top bit picks
        // one repeated pixel instead of literal pixels.
        const uint32_t header = data[at++];
        const uint32_t run = (header & 0x7F) + 1;
        // A run may not spill past the last pixel, which keeps every write within `pixels`.
        if (done + run > count) {
            plat::logLine("decodeTga--> a run crosses the end of the picture");
            return false;
        }
        if (header & 0x80) {
            if (bpp > size - at) {
                plat::logLine("decodeTga--> run-length data truncated");
                return false;
            }
            const uint32_t px = pixelAt(data + at);
            at += bpp;
            for (uint32_t i = 0; i < run; ++i) {
                pixels[done++] = px;
            }
        } else {
            if (uint64_t{run} * bpp > size - at) {
                plat::logLine("decodeTga--> run-length data truncated");
                return false;
            }
            for (uint32_t i = 0; i < run; ++i) {
                pixels[done++] = pixelAt(data + at);
                at += bpp;
            }
        }
    }
    // Bit 5 of the descriptor means the first stored row is the top, otherwise rows are bottom up;
    // bit 4 means each row runs right to left. The loop mirrors into top-down, left-to-right
    // order.
    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    out.width = w;
    out.height = h;
    // A 32-bit picture reports alpha even when every alpha byte is 0xFF.
    out.hasAlpha = bpp == 4;
    out.pixels.resize(count);
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t srcRow = topDown ? y : h - 1 - y;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t srcX = rightToLeft ? w - 1 - x : x;
            out.pixels[size_t{y} * w + x] = pixels[size_t{srcRow} * w + srcX];
        }
    }
    return true;
}

// --- By content ----------------------------------------------------------------

bool decodeImage(const uint8_t* data, size_t size, Image& out) {
    // TGA has no signature, so anything unrecognised is tried as TGA, whose type and size checks
    // refuse most other files.
    if (size >= 8 && png_sig_cmp(data, 0, 8) == 0) {
        return decodePng(data, size, out);
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return decodeJpeg(data, size, out);
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        return decodeBmp(data, size, out);
    }
    return decodeTga(data, size, out);
}

// The whole file is read into memory first; a failure to read and a failure to decode are logged
// separately.
bool loadImageFile(const std::string& path, Image& out) {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(path, bytes)) {
        plat::logLine("loadImageFile--> cannot read [%s]", path.c_str());
        return false;
    }
    if (!decodeImage(bytes.data(), bytes.size(), out)) {
        plat::logLine("loadImageFile--> cannot decode [%s]", path.c_str());
        return false;
    }
    return true;
}

}  // namespace gfx
