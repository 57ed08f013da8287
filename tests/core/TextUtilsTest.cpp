/*
 * Covers the free text helpers: a bounded prime search, text-to-number parsing with its saturation
 * and wrap rules, number-to-text conversion, splitting, trimming, token replacement, bounded
 * copies and UTF-16/UTF-8 buffer conversions, and a 3D distance.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Constants.h"
#include "core/TextUtils.h"

TEST(TextUtils, NextPrime) {
    // nextPrime returns the least prime not below n, capped at 31991, so every n past 31991, up to
    // UINT_MAX, gives 31991.
    struct {
        uint32_t n, prime;
    } cases[] = {{0, 2},         {1, 2},         {2, 2},         {3, 3},
                 {4, 5},         {400, 401},     {7000, 7001},   {31980, 31981},
                 {31990, 31991}, {31991, 31991}, {40000, 31991}, {UINT_MAX, 31991},
                 {809, 809},     {1619, 1619}};
    for (const auto& c : cases) {
        EXPECT_EQ(nextPrime(c.n), c.prime) << c.n;
    }
}

TEST(TextUtils, TextToNumbers) {
    // Both parsers skip leading whitespace, stop at the first non-digit and give 0 when there are
    // no digits. The unsigned form saturates at 4294967295. The int form wraps modulo 2^32:
    // 4294967288 becomes -8, 4294967296 becomes 0, and 99999999999 minus 23 times 2^32 leaves
    // 1215752191.
    struct {
        const char16_t* text;
        int32_t asInt;
        uint32_t asUnsigned;
    } cases[] = {
        {u"  12abc", 12, 12},
        {u"abc", 0, 0},
        {u"", 0, 0},
        {u"-42", -42, 4294967254u},
        {u"+7", 7, 7},
        {u"2147483647", 2147483647, 2147483647u},
        {u"4294967288", -8, 4294967288u},
        {u"4294967296", 0, 4294967295u},
        {u"99999999999", 1215752191, 4294967295u},
        {u"\t\n 5", 5, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tStringToInt(c.text), c.asInt) << TString(c.text).toUtf8();
        EXPECT_EQ(tStringToUnsigned(c.text), c.asUnsigned) << TString(c.text).toUtf8();
    }
    // A very long text of digits never overflows anything.
    EXPECT_EQ(tStringToUnsigned(TString(100000, u'9')), 4294967295u);
}

// doubleToTString truncates toward zero and clamps to the int range, so 1e20 prints as 2147483647.
// floatToTString uses six decimals.
TEST(TextUtils, NumbersToText) {
    EXPECT_EQ(intToTString(-42), u"-42");
    EXPECT_EQ(intToTString(INT_MIN), u"-2147483648");
    EXPECT_EQ(uintToTString(4294967295u), u"4294967295");
    const uint32_t v = 77;
    EXPECT_EQ(dwordToTString(&v), u"77");
    EXPECT_EQ(floatToTString(0.1f), u"0.100000");
    EXPECT_EQ(floatToTString(1.5f), u"1.500000");
    EXPECT_EQ(doubleToTString(2.9), u"2");
    EXPECT_EQ(doubleToTString(-2.9), u"-2");
    EXPECT_EQ(doubleToTString(1e20), u"2147483647");
}

TEST(TextUtils, SplitString) {
    // splitString appends to the vector rather than replacing it, hence the leading "kept". Empty
    // pieces are kept, and an empty input gives one empty piece.
    struct {
        const char16_t* text;
        char delimiter;
        std::vector<TString> pieces;
    } cases[] = {
        {u"a,,b", ',', {u"a", u"", u"b"}},
        {u"a,", ',', {u"a", u""}},
        {u"", ',', {u""}},
        {u"x\ty\tz", '\t', {u"x", u"y", u"z"}},
        {u"data\\cards\\x.png", '\\', {u"data", u"cards", u"x.png"}},
        {u"a\u00e9b", static_cast<char>(0xE9), {u"a\u00e9b"}},  // only ASCII delimiters match
    };
    for (const auto& c : cases) {
        std::vector<TString> got{u"kept"};
        splitString(c.text, c.delimiter, got);
        std::vector<TString> want{u"kept"};
        want.insert(want.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(got, want) << TString(c.text).toUtf8();
    }
}

TEST(TextUtils, TrimTString) {
    // Spaces, tabs and newlines are trimmed from both ends, but not CR, as "abc\r\n" shows.
    struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"  \tabc \n", u"abc"},
        {u"abc\r\n", u"abc\r"},
        {u" \t\n ", u""},
        {u"a b", u"a b"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        TString t(c.in);
        trimTString(t);
        EXPECT_EQ(t, c.out);
    }
}

TEST(TextUtils, ReplaceTokenReplacesTheFirstOccurrenceOnly) {
    TString text(u"%*%playerName%*% beat %*%playerName%*%");
    replaceToken(text, kTokenPlayerName, u"Ann");
    EXPECT_EQ(text, u"Ann beat %*%playerName%*%");
    TString untouched(u"no token here");
    replaceToken(untouched, kTokenPlayerName, u"Ann");
    EXPECT_EQ(untouched, u"no token here");
    TString selfish(u"%*%maxPlayers%*%");
    replaceToken(selfish, kTokenMaxPlayers, kTokenMaxPlayers);  // not searched again
    EXPECT_EQ(selfish, u"%*%maxPlayers%*%");
}

TEST(TextUtils, CharacterBuffers) {
    char16_t wide[8];
    std::fill(std::begin(wide), std::end(wide), u'#');
    // At most size minus 1 units are copied, then a terminator, so a size of 4 gives "abc".
    copyTCharBounded(wide, u"abcdef", 4);
    EXPECT_EQ(std::u16string(wide), u"abc");

    char16_t field[6];
    // A shorter input is padded with zeros up to the field size.
    copyTStringBounded(field, u"ab", 6);
    EXPECT_EQ(field[2], 0);
    EXPECT_EQ(field[5], 0);
    copyTStringBounded(field, u"abcdefgh", 6);  // no terminator when the input is too long
    EXPECT_EQ(std::u16string(field, 6), u"abcdef");

    char narrow[5];
    // The size counts bytes including the terminator. 5 leaves 4 data bytes: "h", two bytes for é,
    // then "l".
    EXPECT_EQ(safeConvertTCharToChar(narrow, u"h\u00e9llo", 5), 4);  // é is two bytes
    EXPECT_STREQ(narrow, "h\xC3\xA9l");
    // A size of 4 leaves 3 data bytes, which hold one é (2 bytes) but not half of the next, so 2
    // bytes are written.
    EXPECT_EQ(safeConvertTCharToChar(narrow, u"\u00e9\u00e9\u00e9", 4), 2);  // no half character
    EXPECT_EQ(safeConvertTCharToChar(nullptr, u"x", -1), 0);
    EXPECT_EQ(safeConvertCharToTChar(wide, "x", 0), 0);
    // With size -1 this call converts the whole input, 4 units for "café".
    EXPECT_EQ(safeConvertCharToTChar(wide, "caf\xC3\xA9", -1), 4);
    EXPECT_EQ(std::u16string(wide), u"caf\u00e9");

    char small[4];
    // Returns true even though the result is cut to 3 characters.
    EXPECT_TRUE(convertTStringToCharString(u"abcdef", small, sizeof(small)));
    EXPECT_STREQ(small, "abc");

    TString out(u"unchanged");
    // A null input returns false and leaves out unchanged.
    EXPECT_FALSE(convertCharStringToTString(nullptr, out));
    EXPECT_EQ(out, u"unchanged");
    EXPECT_TRUE(convertCharStringToTString("new", out));
    EXPECT_EQ(out, u"new");
}

TEST(TextUtils, VectorDistance) {
    const Vector3f a{1, 2, 3}, b{4, 6, 3};
    // A 3-4-5 triangle: the differences are 3, 4 and 0.
    EXPECT_FLOAT_EQ(vectorDistance(&a, &b), 5.0f);
}

TEST(TextUtils, Int64ParsesDecimalHeldAtTheLimits) {
    // tStringToInt64 skips and stops like the 32-bit parsers but saturates at INT64_MAX and at
    // -INT64_MAX, not INT64_MIN.
    const struct {
        const char16_t* text;
        int64_t expected;
    } cases[] = {
        {u"0", 0},
        {u"1800000000", 1800000000},
        {u"  42x", 42},
        {u"+7", 7},
        {u"-1", -1},
        {u"", 0},
        {u"x1", 0},
        {u"4294967296", 4294967296},
        {u"99999999999999999999", INT64_MAX},
        {u"-99999999999999999999", -INT64_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tStringToInt64(c.text), c.expected) << TString(c.text).toUtf8();
    }
}
