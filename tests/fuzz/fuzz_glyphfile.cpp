// Bitmap font glyph files come from the data folder; whatever their bytes,
// reading them must neither crash nor keep glyphs from malformed lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/BitmapGlyphFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BitmapGlyphFile file;
    file.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    int64_t sum = static_cast<int64_t>(file.bitmapWidth) + file.bitmapHeight;
    for (const auto& [code, glyph] : file.glyphs) {
        if (file.find(code) != &glyph) {
            __builtin_trap();
        }
        sum += glyph.right - glyph.left + glyph.bottom - glyph.top + glyph.nextAdjust;
    }
    return sum == 42 ? 0 : 0;
}
