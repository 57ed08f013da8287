/*
 * Derives byte sizes from the vertex-layout flags and pixel formats declared in GfxTypes.h. A
 * layout is valid only with exactly one of the two position flags and no unknown bits. Its size
 * adds up each part it has. A pixel format maps to 4 or 2 bytes, or 0 when unknown.
 */
#include "platform/gfx/GfxTypes.h"

namespace gfx {

bool isValidVertexFormat(uint32_t format) {
    const bool xyz = (format & vf::kXyz) != 0;
    const bool rhw = (format & vf::kXyzRhw) != 0;
    const uint32_t known = vf::kXyz | vf::kXyzRhw | vf::kNormal | vf::kDiffuse | vf::kTex1;
    // Both position flags, or neither, fail `xyz != rhw`; any bit outside `known` (0x20, say)
    // fails the mask.
    return xyz != rhw && (format & ~known) == 0;
}

uint32_t vertexSize(uint32_t format) {
    if (!isValidVertexFormat(format)) {
        return 0;
    }
    // Example: kXyz | kDiffuse | kTex1 gives 12 + 4 + 8 = 24 bytes.
    uint32_t size = (format & vf::kXyzRhw) ? 16 : 12;
    if (format & vf::kNormal) {
        size += 12;
    }
    if (format & vf::kDiffuse) {
        size += 4;
    }
    if (format & vf::kTex1) {
        size += 8;
    }
    return size;
}

uint32_t bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::A8R8G8B8:
        case PixelFormat::X8R8G8B8:
        case PixelFormat::D24X8:
        case PixelFormat::D24S8:
        case PixelFormat::D24X4S4:
        case PixelFormat::D32:
            return 4;
        case PixelFormat::R5G6B5:
        case PixelFormat::X1R5G5B5:
        case PixelFormat::A1R5G5B5:
        case PixelFormat::A4R4G4B4:
        case PixelFormat::D16:
        case PixelFormat::D15S1:
            return 2;
        case PixelFormat::Unknown:
            return 0;
    }
    return 0;
}

}  // namespace gfx
