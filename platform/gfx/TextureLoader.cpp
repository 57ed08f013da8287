/*
 * Turns a decoded image, or an image file, into a managed texture with its whole mip chain filled,
 * and writes the device's back buffer out as a BMP file.
 */
#include "platform/gfx/TextureLoader.h"

#include <cstring>

#include "platform/PlatformLog.h"

namespace gfx {

std::unique_ptr<Texture> createTextureFromImage(RenderDevice& device, const Image& image,
                                                uint32_t mipLevels) {
    const PixelFormat format = image.hasAlpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
    auto texture =
        device.createTexture(image.width, image.height, mipLevels, 0, format, Pool::Managed);
    if (!texture) {
        return nullptr;
    }
    LockedRect rect;
    if (!texture->lockRect(0, rect, 0)) {
        return nullptr;
    }
    // The copy goes row by row because the locked level's pitch need not equal width * 4 bytes.
    // Source rows are image.width pixels apart.
    for (uint32_t y = 0; y < image.height; ++y) {
        std::memcpy(rect.bits + size_t{y} * rect.pitch,
                    image.pixels.data() + size_t{y} * image.width, size_t{image.width} * 4);
    }
    // Unlocking comes first because generateSubLevels refuses while any level is locked. It then
    // rebuilds levels 1 and below from the level 0 just written.
    texture->unlockRect(0);
    texture->generateSubLevels();
    return texture;
}

std::unique_ptr<Texture> createTextureFromFile(RenderDevice& device, const std::string& path,
                                               uint32_t mipLevels) {
    Image image;
    if (!loadImageFile(path, image)) {
        return nullptr;
    }
    return createTextureFromImage(device, image, mipLevels);
}

bool saveBackBufferToBmp(RenderDevice& device, const std::string& path) {
    Image frame;
    if (!device.readBackBuffer(frame)) {
        plat::logLine("saveBackBufferToBmp--> cannot read the back buffer");
        return false;
    }
    return saveBmpFile(path, frame);
}

}  // namespace gfx
