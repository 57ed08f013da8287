#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

/*
================================================================================
SystemFont

A face of the desktop's fonts at one size, rasterised with FreeType, standing in
for the window system's text output into a memory bitmap. Faces are asked for
by the names the game uses ("Arial"); they map onto free faces with the same
metrics (Liberation Sans), the bold and italic forms chosen by flags. Sizes are
em heights in pixels (a point size at 96 dots per inch is points × 96 / 72).

A character's cell is its advance width by the font's line height (ascent plus
descent); drawChar puts its antialiased coverage (0..255) into an 8-bit canvas
with the cell's top left at the pen, clipped to the canvas.

  auto font = plat::SystemFont::open("Arial", 12, true, false);
  if (font) {
      int w = font->advance('A');
      font->drawChar('A', canvas.data(), 256, 256, 256, penX, penY);
  }
================================================================================
*/
class SystemFont {
public:
    ~SystemFont();
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    // Null, with a platform log line, when no face file can be opened or the
    // size is not positive.
    static std::unique_ptr<SystemFont> open(const std::string& faceName, int emPixels, bool bold,
                                            bool italic);
    // The face file a name and style map onto ("" when none is installed).
    static std::string faceFile(const std::string& faceName, bool bold, bool italic);

    int cellHeight() const { return ascent + descent; }
    int ascender() const { return ascent; }
    int advance(uint32_t code) const;
    void drawChar(uint32_t code, uint8_t* canvas, int width, int height, int pitch, int x,
                  int y) const;

private:
    struct Impl;
    explicit SystemFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
    int ascent = 0;
    int descent = 0;
};

}  // namespace plat
