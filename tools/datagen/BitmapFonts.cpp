/*
 * Builds one bitmap font per entry of kFonts. It renders every printable ASCII glyph from 33 to
 * 126 through the TextRenderer and sizes each cell to the glyph's ink plus its outline sideways
 * and to the full line height plus padding vertically. It shelf-packs the cells into a
 * power-of-two texture, then paints each texture variant: a disc-dilated outline under a vertical
 * gradient fill. Each variant is written as a PNG, and the font's glyph description file is
 * written last. All textures of a font share one packing, so one glyph file serves every colour.
 */
#include "tools/datagen/BitmapFonts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Text.h"

namespace datagen {

namespace {

// One coloured texture of a font; the three colours are 0xRRGGBB values turned into Colours by
// rgb.
struct FontTexture {
    const char* file;
    uint32_t fillTop, fillBottom;  // vertical gradient over the line
    uint32_t outline;
};

// All the textures listed here reuse the same glyph layout, so they differ only in colour.
struct BitmapFontDesign {
    const char* glyphFile;
    Face face;
    int pixelSize;
    int outlineRadius;
    int letterSpacing;
    std::vector<FontTexture> textures;
};

// Score and banner fonts: the titles in warm yellow to orange, prompts in
// white, the 3D labels white so that their material colours them.
const BitmapFontDesign kFonts[] = {
    {"fontF2F.txt",
     Face::SerifBoldItalic,
     52,
     3,
     1,
     {{"fontF2FTagliatelleSugo.png", 0xFFF59D, 0xF57C00, 0x3A1E00}}},
    {"fontArial.txt",
     Face::SansBold,
     15,
     1,
     0,
     {{"fontArial.png", 0xFFF27A, 0xFFC400, 0x1A1A1A},
      {"fontArialWhite.png", 0xFFFFFF, 0xE6E6E6, 0x1A1A1A}}},
    {"fontMetroblack.txt",
     Face::HeavySans,
     22,
     2,
     0,
     {{"fontMetroblack.png", 0xFFF27A, 0xFFB300, 0x202020},
      {"fontMetroblackWhite.png", 0xFFFFFF, 0xDDDDDD, 0x202020}}},
    {"fontBauhaus.txt",
     Face::RoundSans,
     26,
     2,
     0,
     {{"fontBauhaus.png", 0xFFFFFF, 0xFFFFFF, 0x000000}}},
};

constexpr char32_t kFirstCode = 33;  // the space has no picture: its advance is rule-made
constexpr char32_t kLastCode = 126;

// A rendered glyph together with its cell in the packed texture; x and y stay 0 until the packing
// loop sets them.
struct PlacedGlyph {
    char32_t code;
    GlyphImage image;
    int x = 0, y = 0;  // cell position in the texture
    int cellWidth = 0, cellHeight = 0;
    int originX = 0;  // pen position inside the cell
};

// Smallest power of two at or above v, e.g. 200 gives 256; any v of 1 or less gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

bool writeFont(const std::string& outDir, const BitmapFontDesign& design, TextRenderer& text) {
    int ascent = text.ascent(design.face, design.pixelSize);
    int descent = text.descent(design.face, design.pixelSize);
    // Vertical room above and below the line, one pixel more than the outline reaches.
    int pad = design.outlineRadius + 1;
    int lineHeight = ascent + descent;

    std::vector<PlacedGlyph> glyphs;
    for (char32_t c = kFirstCode; c <= kLastCode; ++c) {
        PlacedGlyph g;
        g.code = c;
        g.image = text.glyph(design.face, design.pixelSize, c);
        // Boxes hug the ink (and its outline) sideways: the game advances a
        // space by the width of the glyph before it, so wide boxes would
        // spread the words apart.
        int boxLeft = g.image.left - design.outlineRadius;
        int boxRight = g.image.left + g.image.width + design.outlineRadius;
        // Shifts the ink to the cell's left edge, e.g. left 2 and radius 3 give boxLeft -1, so
        // originX is 1.
        g.originX = -boxLeft;
        // At least one pixel wide, even for a glyph with no ink.
        g.cellWidth = std::max(1, boxRight - boxLeft);
        g.cellHeight = lineHeight + 2 * pad;
        glyphs.push_back(std::move(g));
    }

    // Shelf packing into the narrowest power-of-two texture that stays squat.
    int width = 128;
    int used = 0;
    // Starts at 128 and doubles until the packed height fits within the width, which keeps the
    // texture no taller than it is wide before rounding.
    for (;; width *= 2) {
        int x = 0, y = 0;
        for (PlacedGlyph& g : glyphs) {
            if (x + g.cellWidth > width) {
                x = 0;
                y += g.cellHeight;
            }
            g.x = x;
            g.y = y;
            x += g.cellWidth;
        }
        // Every cell has the same height, so the last glyph's row ends the packing.
        used = y + glyphs.back().cellHeight;
        if (used <= width) {
            break;
        }
    }
    // Rounded up independently of the width, so the height can end up smaller than the width.
    int height = nextPowerOfTwo(used);

    for (const FontTexture& tex : design.textures) {
        Canvas canvas(width, height);
        Colour outline = rgb(tex.outline);
        for (const PlacedGlyph& g : glyphs) {
            int gx = g.x + g.originX + g.image.left;
            // The baseline lies pad + ascent below the cell top, and the bitmap's top row sits
            // image.top pixels above it.
            int gy = g.y + pad + ascent - g.image.top;
            auto coverage = [&](int x, int y) -> float {
                x -= gx;
                y -= gy;
                if (x < 0 || y < 0 || x >= g.image.width || y >= g.image.height) {
                    return 0.0f;
                }
                return g.image.coverage[size_t(y) * g.image.width + x] / 255.0f;
            };
            int r = design.outlineRadius;
            for (int y = g.y; y < g.y + g.cellHeight; ++y) {
                // t is 0 on the first row of the line and 1 on its last; the padding rows clamp to
                // the end colours.
                float t = float(y - g.y - pad) / float(std::max(1, lineHeight - 1));
                Colour fill = mix(rgb(tex.fillTop), rgb(tex.fillBottom), std::clamp(t, 0.0f, 1.0f));
                for (int x = g.x; x < g.x + g.cellWidth; ++x) {
                    float spread = 0;
                    for (int dy = -r; dy <= r; ++dy) {
                        for (int dx = -r; dx <= r; ++dx) {
                            // The + r rounds the disc outward: with r 1 the diagonals pass (2 <=
                            // 2), giving a full 3x3 square, and with r 2 the corners fail (8 > 6).
                            if (dx * dx + dy * dy <= r * r + r) {
                                spread = std::max(spread, coverage(x + dx, y + dy));
                            }
                        }
                    }
                    // Outline first, so the fill blended next covers it wherever there is ink.
                    canvas.blend(x, y, outline, spread);
                    canvas.blend(x, y, fill, coverage(x, y));
                }
            }
        }
        // Stops at the first PNG that fails, so no glyph file is written for this font.
        if (!writePng(outDir + "/" + tex.file, canvas)) {
            return false;
        }
    }

    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "Trellane Tables bitmap font, %d pixels, %zu glyphs\n",
                  design.pixelSize, glyphs.size());
    out += line;
    std::snprintf(line, sizeof line, "%d\n%d\n%zu\n", width, height, glyphs.size());
    out += line;
    for (const PlacedGlyph& g : glyphs) {
        int cellAdvance = g.cellWidth;
        // Chosen so that cell width plus nextAdjust equals the face's advance plus letterSpacing,
        // e.g. advance 10, spacing 1 and cell 8 give 3.
        int nextAdjust = g.image.advance + design.letterSpacing - cellAdvance;
        std::snprintf(line, sizeof line, "glyph\t%c\t%u\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t0\n",
                      char(g.code), unsigned(g.code), g.x, g.y, g.x + g.cellWidth,
                      g.y + g.cellHeight - 1, -g.originX, -pad, nextAdjust);
        out += line;
    }
    return writeText(outDir + "/" + design.glyphFile, out);
}

}  // namespace

bool writeBitmapFonts(const std::string& outDir) {
    TextRenderer text;
    bool ok = text.ok();
    for (const BitmapFontDesign& design : kFonts) {
        // writeFont is called before the && test, so each font is still attempted after an earlier
        // failure.
        ok = writeFont(outDir, design, text) && ok;
    }
    return ok;
}

}  // namespace datagen
