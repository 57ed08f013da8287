#include "engine/BitmapGlyphFile.h"

#include <array>

int32_t glyphFileNumber(std::string_view text) {
    size_t i = 0;
    // The blanks skipped are the space and the control characters from tab to carriage return, as
    // the C run time's isspace gives in the default locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The accumulation is unsigned, so a long digit run wraps instead of overflowing. The cast
        // back gives the two's-complement value, so "4294967295" reads as -1.
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

namespace {

void parseGlyphLine(std::string_view line, BitmapGlyphFile& out) {
    std::array<std::string_view, 11> fields;
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        const std::string_view field = line.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        // A line that would need more than eleven fields is dropped before anything is stored.
        if (count == fields.size()) {
            return;  // a twelfth field
        }
        fields[count++] = field;
        if (tab == std::string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    if (count != fields.size()) {
        return;
    }
    auto field16 = [&](size_t i) { return static_cast<int16_t>(glyphFileNumber(fields[i])); };
    GlyphMetrics g;
    g.left = field16(3);
    g.top = field16(4);
    g.right = field16(5);
    g.bottom = field16(6);
    g.offsetX = field16(7);
    g.offsetY = field16(8);
    g.nextAdjust = field16(9);
    g.spare = field16(10);
    // The code is cut to 16 bits, so 65601 lands on 65. A code already in the map has its metrics
    // replaced.
    out.glyphs[static_cast<uint16_t>(glyphFileNumber(fields[2]))] = g;
}

}  // namespace

void BitmapGlyphFile::parse(std::string_view bytes) {
    int lineNumber = 0;
    size_t start = 0;
    while (true) {
        const size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            break;  // a last line without a line feed is not read
        }
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++lineNumber;
        if (lineNumber == 2) {
            bitmapWidth = glyphFileNumber(line);
        } else if (lineNumber == 3) {
            bitmapHeight = glyphFileNumber(line);
        } else if (lineNumber >= 5) {
            parseGlyphLine(line, *this);
        }
        start = end + 1;
    }
}

const GlyphMetrics* BitmapGlyphFile::find(uint16_t code) const {
    const auto it = glyphs.find(code);
    return it == glyphs.end() ? nullptr : &it->second;
}
