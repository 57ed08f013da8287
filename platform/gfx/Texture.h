#pragma once

#include "platform/gfx/GpuResource.h"

namespace gfx {

/*
================================================================================
Texture

A two-dimensional picture in A8R8G8B8, X8R8G8B8 or A4R4G4B4 (texels in memory
as the little-endian 32- or 16-bit value 0xAARRGGBB or 0xARGB), rows top to
bottom, with a chain of mip levels: level 0 is the full picture and each
further level halves both sides (never below 1) down to at most 1 x 1. Made
empty by RenderDevice::createTexture or from an image file by
createTextureFromFile. lockRect gives one level's texels for reading and
writing (one level at a time); unlockRect hands them to the window thread.
generateSubLevels refills every level below the top from level 0.

  auto t = device.createTexture(64, 64, 0, 0, PixelFormat::A8R8G8B8, Pool::Managed);
  LockedRect r;                    // levels 0: the whole chain (7 levels here)
  t->lockRect(0, r, 0); draw(r); t->unlockRect(0);
  t->generateSubLevels();          // levels 1..6 now show the same picture
================================================================================
*/
struct LockedRect {
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;  // bytes from one row to the next
};

class Texture : public GpuResource {
public:
    // Levels 0 asks for the whole chain; more levels than the chain has are
    // cut to the chain.
    Texture(std::shared_ptr<ResourceTracker> tracker, uint32_t width, uint32_t height,
            uint32_t levels, PixelFormat format, uint32_t usage, Pool pool);

    // The number of levels of a full chain for a picture of this size.
    static uint32_t fullChainLength(uint32_t width, uint32_t height);
    // Bytes of every level of such a texture together.
    static uint64_t chainBytes(uint32_t width, uint32_t height, uint32_t levels,
                               PixelFormat format);

    uint32_t width() const { return texWidth; }
    uint32_t height() const { return texHeight; }
    uint32_t levelCount() const { return levels; }
    uint32_t levelWidth(uint32_t level) const;
    uint32_t levelHeight(uint32_t level) const;
    PixelFormat format() const { return texFormat; }
    uint32_t usage() const { return usageFlags; }
    SurfaceDesc desc() const { return {texFormat, texWidth, texHeight}; }
    uint32_t pitch() const { return texWidth * bytesPerPixel(texFormat); }

    // False when a level is already locked or the level does not exist.
    bool lockRect(uint32_t level, LockedRect& out, uint32_t flags);
    bool unlockRect(uint32_t level);

    // Box-filters level 0 down the chain, each level from the one above. With
    // alpha, colours are weighted by their alpha, so the see-through texels
    // round a shape do not darken its rim as the picture shrinks. False while
    // a level is locked.
    bool generateSubLevels();

    // Backend and recorder side, with guard() held.
    const uint8_t* data(uint32_t level = 0) const { return texels.data() + levelOffset(level); }

private:
    size_t levelOffset(uint32_t level) const;

    const uint32_t texWidth, texHeight;
    const uint32_t levels;
    const PixelFormat texFormat;
    const uint32_t usageFlags;
    std::vector<uint8_t> texels;  // level 0, then level 1, ...
    bool lockReadOnly = false;
};

}  // namespace gfx
