#pragma once

#include "platform/gfx/GpuResource.h"

namespace gfx {

/*
================================================================================
Texture

A two-dimensional picture of one level, in A8R8G8B8, X8R8G8B8 or A4R4G4B4
(texels in memory as the little-endian 32- or 16-bit value 0xAARRGGBB or
0xARGB), rows top to bottom. Made empty by RenderDevice::createTexture or from
an image file by createTextureFromFile. lockRect gives the texels for reading
and writing; unlockRect hands them to the window thread.
================================================================================
*/
struct LockedRect {
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;  // bytes from one row to the next
};

class Texture : public GpuResource {
public:
    Texture(std::shared_ptr<ResourceTracker> tracker, uint32_t width, uint32_t height,
            PixelFormat format, uint32_t usage, Pool pool);

    uint32_t width() const { return texWidth; }
    uint32_t height() const { return texHeight; }
    PixelFormat format() const { return texFormat; }
    uint32_t usage() const { return usageFlags; }
    SurfaceDesc desc() const { return {texFormat, texWidth, texHeight}; }
    uint32_t pitch() const { return texWidth * bytesPerPixel(texFormat); }

    // False when already locked or the level is not 0.
    bool lockRect(uint32_t level, LockedRect& out, uint32_t flags);
    bool unlockRect(uint32_t level);

    // Backend and recorder side, with guard() held.
    const uint8_t* data() const { return texels.data(); }

private:
    const uint32_t texWidth, texHeight;
    const PixelFormat texFormat;
    const uint32_t usageFlags;
    std::vector<uint8_t> texels;
    bool lockReadOnly = false;
};

}  // namespace gfx
