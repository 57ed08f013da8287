#pragma once

#include <cstdint>
#include <map>
#include <string_view>

// One glyph of a bitmap font: its box in the texture (texels; bottom is
// inclusive, right is not), where the box sits from the pen, and how far the
// pen moves before the next character.
struct GlyphMetrics {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    int16_t nextAdjust = 0;
    int16_t spare = 0;
};

/*
================================================================================
BitmapGlyphFile

The description of a bitmap font's glyphs, a text file read line by line
(lines end with a line feed; a carriage return before it is dropped; a last
line without a line feed is not read):
  line 1   free text
  line 2   the texture's width in texels
  line 3   its height
  line 4   a number, not used
  line 5+  one glyph per line: exactly eleven tab-separated fields: two not
           used, the character code, left, top, right, bottom, offset x,
           offset y, next adjust, spare
Numbers read as the C run time's decimal conversion (leading blanks, a sign,
digits; anything else ends the number). A line with another number of fields
is skipped; a later line for a code replaces an earlier one.
================================================================================
*/
struct BitmapGlyphFile {
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    std::map<uint16_t, GlyphMetrics> glyphs;

    void parse(std::string_view bytes);
    const GlyphMetrics* find(uint16_t code) const;
};

// The C run time's decimal text conversion, wrapping at 32 bits.
int32_t glyphFileNumber(std::string_view text);
