#pragma once

// Text drawn with FreeType from the free fonts the build machine has
// (DejaVu, Liberation). Faces are opened once per thread's TextRenderer.

#include <map>
#include <memory>
#include <string>

#include "tools/datagen/Canvas.h"

namespace datagen {

enum class Face {
    SansBold,         // Liberation Sans Bold: the interface's Arial-like face
    Sans,             // Liberation Sans
    SerifBoldItalic,  // Liberation Serif Bold Italic: display titles
    SerifBold,        // Liberation Serif Bold
    HeavySans,        // DejaVu Sans Bold: heavy, wide letters
    RoundSans,        // DejaVu Sans
};

// Where the font files are; the build passes the system font folder.
void setFontDirectory(const std::string& dir);
std::string fontPath(Face face);

struct GlyphImage {
    int width = 0, height = 0;
    int left = 0;     // from the pen to the bitmap's left edge
    int top = 0;      // from the baseline up to the bitmap's top edge
    int advance = 0;  // pixels to the next pen position
    std::vector<uint8_t> coverage;
};

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool ok() const { return library_ != nullptr; }

    GlyphImage glyph(Face face, int pixelSize, char32_t code);
    int ascent(Face face, int pixelSize);
    int descent(Face face, int pixelSize);  // positive, below the baseline
    int measure(Face face, int pixelSize, const std::string& text);

    // Draws UTF-8 text (ASCII in practice) with its baseline at y.
    void draw(Canvas& canvas, Face face, int pixelSize, float x, float y, const std::string& text,
              const Colour& colour);
    void drawCentred(Canvas& canvas, Face face, int pixelSize, float cx, float baseline,
                     const std::string& text, const Colour& colour);
    // Centred text with a soft dark outline, for titles over pictures.
    void drawOutlined(Canvas& canvas, Face face, int pixelSize, float cx, float baseline,
                      const std::string& text, const Colour& fill, const Colour& outline,
                      int outlineRadius);

private:
    void* faceFor(Face face, int pixelSize);

    void* library_ = nullptr;
    std::map<Face, void*> faces_;
};

}  // namespace datagen
