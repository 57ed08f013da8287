#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

/*
================================================================================
Image

A decoded picture: 32-bit ARGB pixels (0xAARRGGBB), rows top to bottom.
Decoders refuse malformed input (truncated or corrupt data included) with a
log line and false; nothing they read reserves memory before it is checked
against the data and kMaxPictureSide.

  gfx::Image img;
  if (gfx::loadImageFile("data/cardBack06.png", img)) use(img);
================================================================================
*/
inline constexpr uint32_t kMaxImageSide = 16384;
// The largest picture file the decoders accept, far above the game's largest
// (1024 x 768) and small enough that no file can claim more than 64 MiB.
inline constexpr uint32_t kMaxPictureSide = 4096;

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;

    uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

// By content (signature), not by name: PNG, JPEG, BMP or TGA (which has no
// signature and is tried last).
bool decodeImage(const uint8_t* data, size_t size, Image& out);
bool loadImageFile(const std::string& path, Image& out);

bool decodePng(const uint8_t* data, size_t size, Image& out);
bool decodeJpeg(const uint8_t* data, size_t size, Image& out);
// Uncompressed 24- and 32-bit BMP, bottom-up or top-down.
bool decodeBmp(const uint8_t* data, size_t size, Image& out);
// Uncompressed and run-length true-colour (24/32 bit) and 8-bit grey TGA.
bool decodeTga(const uint8_t* data, size_t size, Image& out);

// 24-bit bottom-up BMP of the picture (alpha dropped).
std::vector<uint8_t> encodeBmp(const Image& image);
bool saveBmpFile(const std::string& path, const Image& image);

}  // namespace gfx
