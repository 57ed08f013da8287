#pragma once

// The bitmap fonts of the score and name displays: a glyph texture per colour
// and one glyph description file per font, rendered with FreeType.
//
// Glyph file: line 1 free text, line 2 texture width, line 3 texture height,
// line 4 the glyph count, then one line per character with eleven
// tab-separated fields: two labels, the character code, left, top, right,
// bottom (inclusive), offset x, offset y, next adjust, spare. A glyph's box is
// its whole cell (line height and advance, with room for the outline), so the
// offsets only undo the outline margin and the next adjust restores the
// face's own advance.

#include <string>

namespace datagen {

bool writeBitmapFonts(const std::string& outDir);

}  // namespace datagen
