/*
 * Opens Liberation Sans faces through FreeType and draws single characters into 8-bit coverage
 * canvases. One FreeType library object is created lazily and shared by the process; creating and
 * freeing faces hold libraryLock(). open() maps the requested style to a face file, loads and
 * sizes the face, and derives ascent and descent. advance() and drawChar() then use these to place
 * glyphs.
 */
#include "platform/font/SystemFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>
#include <mutex>

#include "platform/PlatformLog.h"

namespace plat {

namespace {

// FreeType's library object is not thread-safe; one per process, guarded.
std::mutex& libraryLock() {
    static std::mutex lock;
    return lock;
}

// Callers must hold libraryLock(). A failed init leaves lib null, so the next call tries again.
FT_Library library() {
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib) != 0) {
        lib = nullptr;
    }
    return lib;
}

// Only regular files count, so a directory with a face's name is skipped.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

struct SystemFont::Impl {
    FT_Face face = nullptr;
    ~Impl() {
        if (face) {
            std::lock_guard<std::mutex> hold(libraryLock());
            FT_Done_Face(face);
        }
    }
};

SystemFont::SystemFont(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
SystemFont::~SystemFont() = default;

std::string SystemFont::faceFile(const std::string& faceName, bool bold, bool italic) {
    // Every face the game names is a sans-serif of Arial's metrics; others
    // fall back to the same face, as the window system substituted a default.
    (void)faceName;
    const char* style = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
    static const char* const kFolders[] = {"/usr/share/fonts/truetype/liberation/",
                                           "/usr/share/fonts/truetype/liberation2/"};
    // The first folder holding the face wins; with neither installed, the empty result makes
    // open() refuse.
    for (const char* folder : kFolders) {
        const std::string path = std::string(folder) + "LiberationSans-" + style + ".ttf";
        if (fileExists(path)) {
            return path;
        }
    }
    return {};
}

std::unique_ptr<SystemFont> SystemFont::open(const std::string& faceName, int emPixels, bool bold,
                                             bool italic) {
    // Sizes outside 1..2048 pixels are refused before any file is touched.
    if (emPixels <= 0 || emPixels > 2048) {
        logLine("SystemFont::open--> size refused [%d]", emPixels);
        return nullptr;
    }
    const std::string path = faceFile(faceName, bold, italic);
    if (path.empty()) {
        logLine("SystemFont::open--> no face file for [%s]", faceName.c_str());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    {
        std::lock_guard<std::mutex> hold(libraryLock());
        FT_Library lib = library();
        if (!lib || FT_New_Face(lib, path.c_str(), 0, &impl->face) != 0) {
            impl->face = nullptr;
            logLine("SystemFont::open--> cannot open [%s]", path.c_str());
            return nullptr;
        }
    }
    // On failure impl is freed on return, and ~Impl releases the face under the lock.
    if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(emPixels)) != 0) {
        logLine("SystemFont::open--> cannot size [%s]", path.c_str());
        return nullptr;
    }
    std::unique_ptr<SystemFont> font(new SystemFont(std::move(impl)));
    const FT_Size_Metrics& m = font->impl->face->size->metrics;
    // FreeType metrics are 26.6 fixed point, and adding 63 before the shift rounds up: an ascender
    // of 700 (10.94 pixels) gives 11.
    font->ascent = static_cast<int>((m.ascender + 63) >> 6);
    font->descent = static_cast<int>((-m.descender + 63) >> 6);
    return font;
}

int SystemFont::advance(uint32_t code) const {
    // Each load replaces the face's single glyph slot, which this read and drawChar share.
    if (FT_Load_Char(impl->face, code, FT_LOAD_DEFAULT) != 0) {
        return 0;
    }
    // Adding 32 rounds the 26.6 advance to the nearest pixel: 608 (9.5) gives 10.
    return static_cast<int>((impl->face->glyph->advance.x + 32) >> 6);
}

void SystemFont::drawChar(uint32_t code, uint8_t* canvas, int width, int height, int pitch, int x,
                          int y) const {
    if (FT_Load_Char(impl->face, code, FT_LOAD_RENDER) != 0) {
        return;
    }
    const FT_GlyphSlot slot = impl->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int left = x + slot->bitmap_left;
    // The pen is the cell's top left, so the baseline lies ascent rows below it and the bitmap
    // starts bitmap_top rows above the baseline. With ascent 11 and bitmap_top 9, the first row
    // lands at y + 2.
    const int top = y + ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
        const int cy = top + static_cast<int>(row);
        if (cy < 0 || cy >= height) {
            continue;
        }
        // The ptrdiff_t cast keeps a negative FreeType pitch (a bottom-up bitmap) pointing at the
        // right row.
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
            const int cx = left + static_cast<int>(col);
            if (cx < 0 || cx >= width) {
                continue;
            }
            uint8_t& dst = canvas[static_cast<size_t>(cy) * static_cast<size_t>(pitch) +
                                  static_cast<size_t>(cx)];
            // Keeping the larger coverage lets overlapping glyphs merge instead of the later one
            // erasing the earlier.
            if (src[col] > dst) {
                dst = src[col];
            }
        }
    }
}

}  // namespace plat
