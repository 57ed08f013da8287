#pragma once

// Writers for the picture formats the game loads: PNG (with alpha), baseline
// JPEG and 24-bit BMP. Each writes to a temporary name and renames, so an
// interrupted build never leaves a half-written picture behind.

#include <string>

#include "tools/datagen/Canvas.h"

namespace datagen {

bool writePng(const std::string& path, const Canvas& image);
bool writeJpeg(const std::string& path, const Canvas& image, int quality = 90);
bool writeBmp24(const std::string& path, const Canvas& image);
// Chooses the writer by the file name's extension.
bool writePicture(const std::string& path, const Canvas& image);

bool writeText(const std::string& path, const std::string& text);

}  // namespace datagen
