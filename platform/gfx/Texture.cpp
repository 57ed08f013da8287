/*
 * Stores every mip level of a texture in one zero-filled byte array, level after level, and finds
 * a level by summing the sizes of those before it. lockRect hands out a pointer into that array
 * under the texture's mutex, and unlockRect bumps contentVersion after a writable lock.
 * generateSubLevels refills levels 1 and up by averaging down from level 0.
 */
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <array>

#include "platform/PlatformLog.h"

namespace gfx {

namespace {

using Argb = std::array<uint32_t, 4>;  // a, r, g, b, each 0..255

Argb readTexel(const uint8_t* p, PixelFormat format) {
    if (format == PixelFormat::A4R4G4B4) {
        const uint32_t v = p[0] | (uint32_t{p[1]} << 8);
        // Multiplying by 17 stretches 0..15 onto 0..255, so 15 becomes 255.
        return {((v >> 12) & 0xF) * 17, ((v >> 8) & 0xF) * 17, ((v >> 4) & 0xF) * 17,
                (v & 0xF) * 17};
    }
    // 32-bit texels lie in memory as blue, green, red, alpha.
    return {p[3], p[2], p[1], p[0]};
}

void writeTexel(uint8_t* p, PixelFormat format, const Argb& c) {
    if (format == PixelFormat::A4R4G4B4) {
        // Rounds to the nearest four-bit step: 255 gives (3825 + 127) / 255 = 15, and 128 gives
        // 2047 / 255 = 8.
        auto four = [](uint32_t x) { return (x * 15 + 127) / 255; };
        const uint32_t v = (four(c[0]) << 12) | (four(c[1]) << 8) | (four(c[2]) << 4) | four(c[3]);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        return;
    }
    p[0] = static_cast<uint8_t>(c[3]);
    p[1] = static_cast<uint8_t>(c[2]);
    p[2] = static_cast<uint8_t>(c[1]);
    p[3] = static_cast<uint8_t>(c[0]);
}

// One level from the level above: each target texel averages the block of
// source texels it covers (2 x 2 for even sides; an odd side's last row or
// column joins the block before it).
void shrinkLevel(const uint8_t* src, uint32_t sw, uint32_t sh, uint8_t* dst, uint32_t dw,
                 uint32_t dh, PixelFormat format) {
    const uint32_t bpp = bytesPerPixel(format);
    // Colour is weighted by alpha so that fully transparent texels add none; X8R8G8B8 carries no
    // alpha to weigh by, so each of its texels counts 1.
    const bool weighByAlpha = format != PixelFormat::X8R8G8B8;
    for (uint32_t y = 0; y < dh; ++y) {
        // Example: 5 rows shrunk to 2 take rows 0..1 for y = 0 and rows 2..4 for y = 1.
        const uint32_t y0 = y * sh / dh, y1 = std::max(y0 + 1, (y + 1) * sh / dh);
        for (uint32_t x = 0; x < dw; ++x) {
            const uint32_t x0 = x * sw / dw, x1 = std::max(x0 + 1, (x + 1) * sw / dw);
            uint64_t alpha = 0, weight = 0, count = 0;
            std::array<uint64_t, 3> colour{};
            for (uint32_t sy = y0; sy < y1; ++sy) {
                for (uint32_t sx = x0; sx < x1; ++sx) {
                    const Argb t = readTexel(src + (size_t{sy} * sw + sx) * bpp, format);
                    const uint32_t w = weighByAlpha ? t[0] : 1;
                    alpha += t[0];
                    weight += w;
                    for (int i = 0; i < 3; ++i) {
                        colour[i] += uint64_t{t[i + 1]} * w;
                    }
                    ++count;
                }
            }
            Argb out{};
            // A plain rounded mean: alphas 255, 0, 0, 0 give (255 + 2) / 4 = 64.
            out[0] = static_cast<uint32_t>((alpha + count / 2) / count);
            for (int i = 0; i < 3; ++i) {
                // A block whose texels all have alpha 0 comes out black.
                out[i + 1] =
                    weight == 0 ? 0u : static_cast<uint32_t>((colour[i] + weight / 2) / weight);
            }
            writeTexel(dst + (size_t{y} * dw + x) * bpp, format, out);
        }
    }
}

}  // namespace

uint32_t Texture::fullChainLength(uint32_t width, uint32_t height) {
    // Halves the longer side until it reaches 1: 256 x 64 gives 9 levels, and a side of 5 gives 5,
    // 2, 1.
    uint32_t side = std::max(width, height), n = 1;
    while (side > 1) {
        side /= 2;
        ++n;
    }
    return n;
}

uint64_t Texture::chainBytes(uint32_t width, uint32_t height, uint32_t levels, PixelFormat format) {
    const uint32_t chain = fullChainLength(width, height);
    const uint32_t n = (levels == 0 || levels > chain) ? chain : levels;
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // Sides clamp to 1, so a full 4 x 2 A8R8G8B8 chain is 32 + 8 + 4 = 44 bytes.
        bytes +=
            uint64_t{std::max(1u, width >> i)} * std::max(1u, height >> i) * bytesPerPixel(format);
    }
    return bytes;
}

Texture::Texture(std::shared_ptr<ResourceTracker> resources, uint32_t width, uint32_t height,
                 uint32_t levelsWanted, PixelFormat format, uint32_t usage, Pool pool)
    : GpuResource(std::move(resources), ResourceTracker::Kind::Texture, pool),
      texWidth(width),
      texHeight(height),
      levels((levelsWanted == 0 || levelsWanted > fullChainLength(width, height))
                 ? fullChainLength(width, height)
                 : levelsWanted),
      texFormat(format),
      usageFlags(usage),
      texels(chainBytes(width, height, levels, format), 0) {}

uint32_t Texture::levelWidth(uint32_t level) const {
    return level < levels ? std::max(1u, texWidth >> level) : 0;
}

uint32_t Texture::levelHeight(uint32_t level) const {
    return level < levels ? std::max(1u, texHeight >> level) : 0;
}

size_t Texture::levelOffset(uint32_t level) const {
    // Levels 0 would mean the whole chain to chainBytes.
    return level == 0 ? 0 : static_cast<size_t>(chainBytes(texWidth, texHeight, level, texFormat));
}

bool Texture::lockRect(uint32_t level, LockedRect& out, uint32_t flags) {
    std::lock_guard<std::mutex> hold(mutex);
    // Only one lock at a time is allowed across all levels.
    if (locked || level >= levels) {
        plat::logLine("Texture::lockRect--> level [%u] unavailable or already locked", level);
        return false;
    }
    locked = true;
    // Remembered so that unlocking a read-only lock leaves contentVersion unchanged.
    lockReadOnly = (flags & lock::kReadOnly) != 0;
    out.bits = texels.data() + levelOffset(level);
    // Rows are packed, so the pitch is the level's width times the pixel size.
    out.pitch = levelWidth(level) * bytesPerPixel(texFormat);
    return true;
}

bool Texture::unlockRect(uint32_t level) {
    std::lock_guard<std::mutex> hold(mutex);
    // The level is only range-checked; it need not match the level that was locked.
    if (!locked || level >= levels) {
        return false;
    }
    locked = false;
    if (!lockReadOnly) {
        contentVersion++;
    }
    return true;
}

bool Texture::generateSubLevels() {
    std::lock_guard<std::mutex> hold(mutex);
    if (locked) {
        plat::logLine("Texture::generateSubLevels--> the texture is locked");
        return false;
    }
    // Each level is built from the one just written above it, so the upward order matters.
    for (uint32_t level = 1; level < levels; ++level) {
        shrinkLevel(texels.data() + levelOffset(level - 1), levelWidth(level - 1),
                    levelHeight(level - 1), texels.data() + levelOffset(level), levelWidth(level),
                    levelHeight(level), texFormat);
    }
    // With one level nothing was rewritten, so the version stays the same.
    if (levels > 1) {
        contentVersion++;
    }
    return true;
}

}  // namespace gfx
