/*
 * Rasterises text with FreeType onto Canvas images. A TextRenderer owns one FreeType library
 * handle and caches one face per Face value, opened lazily from fontPath under the directory
 * setFontDirectory last set. Because a cached face is shared across sizes, faceFor sets the pixel
 * size on every call, so glyph, ascent and descent read metrics at the size asked. draw lays
 * glyphs along a pen moved by their advances. drawCentred measures the text first and starts half
 * its width to the left, and drawOutlined draws a spread copy of the text in the outline colour
 * and the fill over it. Strings are walked byte by byte, each byte taken as a character code.
 */
#include "tools/datagen/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace datagen {

namespace {

// Only faces opened after a change pick up a new directory, since open faces stay cached.
std::string gFontDirectory = "/usr/share/fonts/truetype";

}  // namespace

void setFontDirectory(const std::string& dir) {
    gFontDirectory = dir;
}

std::string fontPath(Face face) {
    switch (face) {
        case Face::SansBold:
            return gFontDirectory + "/liberation/LiberationSans-Bold.ttf";
        case Face::Sans:
            return gFontDirectory + "/liberation/LiberationSans-Regular.ttf";
        case Face::SerifBoldItalic:
            return gFontDirectory + "/liberation/LiberationSerif-BoldItalic.ttf";
        case Face::SerifBold:
            return gFontDirectory + "/liberation/LiberationSerif-Bold.ttf";
        case Face::HeavySans:
            return gFontDirectory + "/dejavu/DejaVuSans-Bold.ttf";
        case Face::RoundSans:
            return gFontDirectory + "/dejavu/DejaVuSans.ttf";
    }
    // Reached only for a value outside the listed Face cases. The empty path then fails to open in
    // faceFor and is logged there.
    return {};
}

TextRenderer::TextRenderer() {
    FT_Library lib = nullptr;
    // On failure library_ is not set, and faceFor then refuses every face.
    if (FT_Init_FreeType(&lib) == 0) {
        library_ = lib;
    }
}

TextRenderer::~TextRenderer() {
    for (auto& [face, handle] : faces_) {
        FT_Done_Face(static_cast<FT_Face>(handle));
    }
    if (library_) {
        FT_Done_FreeType(static_cast<FT_Library>(library_));
    }
}

void* TextRenderer::faceFor(Face face, int pixelSize) {
    auto it = faces_.find(face);
    FT_Face f = nullptr;
    // A failed open is cached as null, so the error prints once per face and later calls return
    // null without retrying.
    if (it == faces_.end()) {
        std::string path = fontPath(face);
        if (!library_ || FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &f) != 0) {
            std::fprintf(stderr, "datagen: cannot open font %s\n", path.c_str());
            faces_[face] = nullptr;
            return nullptr;
        }
        faces_[face] = f;
    } else {
        f = static_cast<FT_Face>(it->second);
    }
    if (f) {
        FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize));
    }
    return f;
}

GlyphImage TextRenderer::glyph(Face face, int pixelSize, char32_t code) {
    GlyphImage g;
    FT_Face f = static_cast<FT_Face>(faceFor(face, pixelSize));
    if (!f || FT_Load_Char(f, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        return g;
    }
    FT_GlyphSlot slot = f->glyph;
    g.width = int(slot->bitmap.width);
    g.height = int(slot->bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // FreeType gives the advance in 1/64 pixel. Adding 32 before the shift rounds to the nearest
    // pixel: 608 (9.5 px) becomes 10.
    g.advance = int((slot->advance.x + 32) >> 6);
    g.coverage.resize(size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        // Copied row by row because a bitmap row can be pitch bytes long, which may differ from
        // its width.
        const uint8_t* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        std::copy(row, row + g.width, &g.coverage[size_t(y) * g.width]);
    }
    return g;
}

int TextRenderer::ascent(Face face, int pixelSize) {
    FT_Face f = static_cast<FT_Face>(faceFor(face, pixelSize));
    // Adding 63 rounds the ascender up to whole pixels. With no face, the pixel size stands in as
    // the ascent and the descent is 0.
    return f ? int((f->size->metrics.ascender + 63) >> 6) : pixelSize;
}

int TextRenderer::descent(Face face, int pixelSize) {
    FT_Face f = static_cast<FT_Face>(faceFor(face, pixelSize));
    return f ? int((-f->size->metrics.descender + 63) >> 6) : 0;
}

int TextRenderer::measure(Face face, int pixelSize, const std::string& text) {
    int w = 0;
    // unsigned char keeps bytes of 128 and above as codes 128 to 255 rather than negative values.
    for (unsigned char c : text) {
        w += glyph(face, pixelSize, c).advance;
    }
    return w;
}

void TextRenderer::draw(Canvas& canvas, Face face, int pixelSize, float x, float y,
                        const std::string& text, const Colour& colour) {
    float pen = x;
    for (unsigned char c : text) {
        GlyphImage g = glyph(face, pixelSize, c);
        // bitmap_left offsets the glyph from the pen, and bitmap_top is measured up from the
        // baseline, hence the subtraction.
        int ox = int(std::lround(pen)) + g.left, oy = int(std::lround(y)) - g.top;
        for (int j = 0; j < g.height; ++j) {
            for (int i = 0; i < g.width; ++i) {
                canvas.blend(ox + i, oy + j, colour, g.coverage[size_t(j) * g.width + i] / 255.0f);
            }
        }
        pen += float(g.advance);
    }
}

void TextRenderer::drawCentred(Canvas& canvas, Face face, int pixelSize, float cx, float baseline,
                               const std::string& text, const Colour& colour) {
    draw(canvas, face, pixelSize, cx - float(measure(face, pixelSize, text)) / 2, baseline, text,
         colour);
}

void TextRenderer::drawOutlined(Canvas& canvas, Face face, int pixelSize, float cx, float baseline,
                                const std::string& text, const Colour& fill, const Colour& outline,
                                int outlineRadius) {
    // The outline is drawn on a small canvas around the text only.
    int margin = outlineRadius + 4;
    int width = measure(face, pixelSize, text) + 2 * margin;
    int asc = ascent(face, pixelSize), desc = descent(face, pixelSize);
    int height = asc + desc + 2 * margin;
    Canvas shadow(width, height);
    // The baseline sits at margin + ascent, so the whole line fits inside the small canvas.
    drawCentred(shadow, face, pixelSize, width / 2.0f, float(margin + asc), text, outline);
    Canvas spread(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float best = 0;
            // A dilation: each pixel takes the highest alpha within a disc of radius
            // outlineRadius. Radius 2 checks 13 offsets.
            for (int dy = -outlineRadius; dy <= outlineRadius; ++dy) {
                for (int dx = -outlineRadius; dx <= outlineRadius; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (dx * dx + dy * dy <= outlineRadius * outlineRadius && sx >= 0 && sy >= 0 &&
                        sx < width && sy < height) {
                        best = std::max(best, shadow.at(sx, sy)[3]);
                    }
                }
            }
            // The shadow's alpha already includes the outline colour's alpha, so dividing it back
            // out avoids applying it twice. The 0.001 floor prevents division by zero.
            spread.blend(x, y, outline, best / std::max(outline.a, 0.001f));
        }
    }
    spread.blur(1);
    // The corner is rounded to whole pixels, keeping the outline aligned with the fill drawn at
    // the same centre and baseline.
    float left = std::round(cx - width / 2.0f), top = std::round(baseline - float(margin + asc));
    canvas.draw(spread, left, top, float(width), float(height));
    drawCentred(canvas, face, pixelSize, cx, baseline, text, fill);
}

}  // namespace datagen
