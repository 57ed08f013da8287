#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/gfx/RenderDevice.h"

namespace gfx {

// A managed texture of the picture: A8R8G8B8 when the file carries alpha,
// X8R8G8B8 otherwise, with `mipLevels` levels box-filtered from the picture
// (0, the default: the full chain down to 1 x 1, so that minified textures
// neither shimmer nor lose thin lines). Null (logged) when the file cannot be
// read or decoded or is larger than the device takes.
std::unique_ptr<Texture> createTextureFromFile(RenderDevice& device, const std::string& path,
                                               uint32_t mipLevels = 0);
std::unique_ptr<Texture> createTextureFromImage(RenderDevice& device, const Image& image,
                                                uint32_t mipLevels = 0);

// Writes the device's back buffer as a 24-bit BMP file.
bool saveBackBufferToBmp(RenderDevice& device, const std::string& path);

}  // namespace gfx
