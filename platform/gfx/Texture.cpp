#include "platform/gfx/Texture.h"

#include "platform/PlatformLog.h"

namespace gfx {

Texture::Texture(std::shared_ptr<ResourceTracker> resources, uint32_t width, uint32_t height,
                 PixelFormat format, uint32_t usage, Pool pool)
    : GpuResource(std::move(resources), ResourceTracker::Kind::Texture, pool),
      texWidth(width),
      texHeight(height),
      texFormat(format),
      usageFlags(usage),
      texels(size_t{width} * height * bytesPerPixel(format), 0) {}

bool Texture::lockRect(uint32_t level, LockedRect& out, uint32_t flags) {
    std::lock_guard<std::mutex> hold(mutex);
    if (locked || level != 0) {
        plat::logLine("Texture::lockRect--> level [%u] unavailable or already locked", level);
        return false;
    }
    locked = true;
    lockReadOnly = (flags & lock::kReadOnly) != 0;
    out.bits = texels.data();
    out.pitch = texWidth * bytesPerPixel(texFormat);
    return true;
}

bool Texture::unlockRect(uint32_t level) {
    std::lock_guard<std::mutex> hold(mutex);
    if (!locked || level != 0) {
        return false;
    }
    locked = false;
    if (!lockReadOnly) {
        contentVersion++;
    }
    return true;
}

}  // namespace gfx
