#pragma once

#include <cstdint>

/*
 Letter and digit classification and upper-casing for every UTF-16 code unit,
 for word movement and first-letter type-ahead. ASCII and Latin-1 follow the
 usual rules; above Latin-1, spaces, punctuation and symbol blocks are not
 word characters and everything else (the scripts) is. Upper-casing covers
 ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; other code units are
 their own upper case. Surrogates count as word characters, so a character
 outside the basic plane is never split from its word.
*/
namespace uichar {

inline bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

inline bool isLetter(char16_t c) {
    if (c < 0x80) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    }
    if (c < 0x100) {
        return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    }
    if ((c >= 0x2000 && c <= 0x2BFF) ||  // punctuation, symbols, arrows, shapes
        (c >= 0x3000 && c <= 0x303F) ||  // CJK punctuation and the ideographic space
        (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
        (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
        (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) || c == 0xFEFF ||
        c >= 0xFFF0) {
        return false;
    }
    return true;
}

inline bool isWordCharacter(char16_t c) {
    return isLetter(c) || isDigit(c);
}

inline char16_t toUpper(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return static_cast<char16_t>(c - 32);
    }
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
        return static_cast<char16_t>(c - 32);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs: upper case on the even code, except the
        // run 0x139..0x148 and 0x179..0x17E, which pair on the odd code.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) {
            return c;
        }
        if (oddUpper ? (c % 2 == 0) : (c % 2 == 1)) {
            return static_cast<char16_t>(c - 1);
        }
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) {
        return static_cast<char16_t>(c - 32);
    }
    if (c >= 0x430 && c <= 0x44F) {
        return static_cast<char16_t>(c - 32);
    }
    if (c >= 0x450 && c <= 0x45F) {
        return static_cast<char16_t>(c - 80);
    }
    return c;
}

}  // namespace uichar
