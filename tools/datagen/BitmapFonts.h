#pragma once

// The bitmap fonts of the score and name displays: a glyph texture per colour
// and one glyph description file per font, rendered with FreeType.
//
// Glyph file: line 1 free text, line 2 texture width, line 3 texture height,
// line 4 the glyph count, then one line per character with eleven
// tab-separated fields: two labels, the character code, left, top, right,
// bottom (inclusive), offset x, offset y, next adjust, spare. A glyph's box
// spans the line height and the glyph's ink sideways (with room for the
// outline); the offsets place it against the pen and the next adjust restores
// the face's own advance.

#include <string>

namespace datagen {

bool writeBitmapFonts(const std::string& outDir);

}  // namespace datagen
