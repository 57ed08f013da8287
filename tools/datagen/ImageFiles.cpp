/*
 * Writes canvases as PNG, JPEG or 24-bit BMP pictures, and plain text files. Every writer encodes
 * into "<path>.tmp" and passes its success flag to commit, which either deletes the temporary file
 * or renames it onto the target, reporting failures on stderr. JPEG and BMP have no alpha channel,
 * so opaqueRgb first premultiplies each pixel onto black. writePicture chooses the writer from the
 * file extension.
 */
#include "tools/datagen/ImageFiles.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace datagen {

namespace {

// Composites onto black for formats without alpha.
std::vector<uint8_t> opaqueRgb(const Canvas& image) {
    std::vector<uint8_t> rgba = image.toRgba8();
    std::vector<uint8_t> out(size_t(image.width()) * image.height() * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        for (int k = 0; k < 3; ++k) {
            // Rounded premultiply: channel 200 with alpha 128 gives (25600 + 127) / 255 = 100, and
            // alpha 255 leaves the channel unchanged.
            out[j + k] = uint8_t((rgba[i + k] * rgba[i + 3] + 127) / 255);
        }
    }
    return out;
}

bool commit(const std::string& tmp, const std::string& path, bool ok) {
    if (!ok) {
        std::remove(tmp.c_str());
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
        return false;
    }
    std::error_code ec;
    // Renaming replaces any existing file at path, so the target only ever changes to a complete
    // picture.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "datagen: cannot rename %s: %s\n", tmp.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

bool writePng(const std::string& path, const Canvas& image) {
    std::vector<uint8_t> rgba = image.toRgba8();
    bool opaque = true;
    // The picture counts as opaque only if every alpha byte is 255. An empty picture also counts
    // as opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        opaque = opaque && rgba[i] == 255;
    }
    if (opaque) {
        // Pictures without transparency are a quarter smaller as RGB.
        size_t n = size_t(image.width()) * image.height();
        for (size_t i = 0; i < n; ++i) {
            // Packs pixel i from byte 4i down to byte 3i. The destination never lies past the
            // source, so working front to back never overwrites unread bytes. memmove is needed
            // because the ranges overlap, for example bytes 4..6 moved to 3..5.
            std::memmove(&rgba[i * 3], &rgba[i * 4], 3);
        }
        rgba.resize(n * 3);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width());
    png.height = png_uint_32(image.height());
    png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    std::string tmp = path + ".tmp";
    // A row stride of 0 tells libpng the rows are tightly packed, at width times 3 or 4 bytes
    // depending on the format.
    bool ok = png_image_write_to_file(&png, tmp.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return commit(tmp, path, ok);
}

bool writeJpeg(const std::string& path, const Canvas& image, int quality) {
    std::vector<uint8_t> rgb = opaqueRgb(image);
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        return commit(tmp, path, false);
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // This is the library's standard error handler. It is installed before the compressor is
    // created.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before it.
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are passed one at a time from the tightly packed RGB buffer, starting at row *
        // width * 3.
        JSAMPROW row = &rgb[size_t(cinfo.next_scanline) * image.width() * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Success depends on fclose, because buffered bytes are only written out there.
    bool ok = std::fclose(f) == 0;
    return commit(tmp, path, ok);
}

namespace {

// Little-endian, as the BMP header requires. put32 writes the low half first.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

bool writeBmp24(const std::string& path, const Canvas& image) {
    std::vector<uint8_t> rgb = opaqueRgb(image);
    // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
    uint32_t stride = (uint32_t(image.width()) * 3 + 3) & ~3u;
    uint32_t dataSize = stride * uint32_t(image.height());
    std::vector<uint8_t> out;
    out.reserve(54 + dataSize);
    out.push_back('B');
    out.push_back('M');
    // The size is the 14-byte file header plus the 40-byte info header plus the pixel data. 54 is
    // also the offset of the pixel data.
    put32(out, 54 + dataSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, uint32_t(image.width()));
    put32(out, uint32_t(image.height()));  // positive: rows bottom to top
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // no compression
    put32(out, dataSize);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        const uint8_t* row = &rgb[size_t(y) * image.width() * 3];
        for (int x = 0; x < image.width(); ++x) {
            // BMP stores each pixel as blue, green, red.
            out.push_back(row[x * 3 + 2]);
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3]);
        }
        for (uint32_t pad = uint32_t(image.width()) * 3; pad < stride; ++pad) {
            out.push_back(0);
        }
    }
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose is evaluated before ok, so an opened file is closed even when fwrite fell short.
    ok = (f && std::fclose(f) == 0) && ok;
    return commit(tmp, path, ok);
}

// The comparison is case-sensitive, so ".JPG", ".jpeg" or no extension all produce a PNG. JPEGs
// use the default quality of 90.
bool writePicture(const std::string& path, const Canvas& image) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".jpg") {
        return writeJpeg(path, image);
    }
    if (ext == ".bmp") {
        return writeBmp24(path, image);
    }
    return writePng(path, image);
}

// Binary mode writes the bytes without any newline translation.
bool writeText(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (f && std::fclose(f) == 0) && ok;
    return commit(tmp, path, ok);
}

}  // namespace datagen
