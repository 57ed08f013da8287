/*
 * Checks tFormat, a printf-style formatter that produces TString, against format strings from the
 * game. It also covers how arguments that do not fit their conversions are handled, and the caps
 * on width, precision and output length.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/TFormat.h"

TEST(TFormat, FormatStringsOfTheGame) {
    const TString name(u"Mary");
    // Each case is formatted when the array is built; the loop only compares the results.
    struct Case {
        TString got;
        std::u16string_view want;
    } cases[] = {
        {tFormat(
             u"OVClientTCP2::connectToServer invalid address specified serverIP=[%ls],port=[%d]",
             TString(u"1.2.3"), 25941),
         u"OVClientTCP2::connectToServer invalid address specified serverIP=[1.2.3],port=[25941]"},
        {tFormat(u"CMNGameInstance::endGame--> Winning Player: [%ls]", name),
         u"CMNGameInstance::endGame--> Winning Player: [Mary]"},
        {tFormat(u"%s and %S", name, u"Nikki"), u"Mary and Nikki"},
        {tFormat(u"0x%x %X %08x", 255u, 0xabcdu, 0x1234), u"0xff ABCD 00001234"},
        {tFormat(u"%x", -1), u"ffffffff"},
        {tFormat(u"%u", -1), u"4294967295"},
        {tFormat(u"[%5d][%-5d][%05d][%+d]", 42, 42, -42, 7), u"[   42][42   ][-0042][+7]"},
        {tFormat(u"%ld %lu %I64d", 123456L, 7ul, int64_t{-9000000000}), u"123456 7 -9000000000"},
        {tFormat(u"%.02f|%f|%.1f|%g", 3.14159, 1.5, 2.25f, 0.0001), u"3.14|1.500000|2.2|0.0001"},
        {tFormat(u"%c%c", u'o', 107), u"ok"},
        {tFormat(u"100%% sure"), u"100% sure"},
        {tFormat(u"%*d|%.*f", 4, 7, 1, 2.0), u"   7|2.0"},
        {tFormat(u"%.3s|%6s", u"abcdef", u"ab"), u"abc|    ab"},
        {tFormat(u"%s", "utf-8 \xE2\x99\xA5"), u"utf-8 \u2665"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.view(), c.want);
    }
}

// A text meeting %d is printed as text. Conversions with no argument left are copied as written.
// %n writes nothing and is echoed, and a double meeting %d is truncated, so 2.9 prints as 2.
TEST(TFormat, MismatchedArgumentsAreHandledSafely) {
    EXPECT_EQ(tFormat(u"%d and %ls", u"text", 5), u"text and 5");
    EXPECT_EQ(tFormat(u"[%d] [%ls] [%d]", 1), u"[1] [%ls] [%d]");
    EXPECT_EQ(tFormat(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
    EXPECT_EQ(tFormat(u"%n%d", 3), u"%n3");
    EXPECT_EQ(tFormat(u"%d", 2.9), u"2");
    EXPECT_EQ(tFormat(u"trailing %"), u"trailing %");
    EXPECT_EQ(tFormat(u"%q"), u"%q");
}

TEST(TFormat, HugeWidthsAndLimitsAreBounded) {
    const TString wide = tFormat(u"%999999999d", 1);
    EXPECT_LE(wide.size(), 1024u);
    // 1.0 with precision 999 is capped to 64 digits, giving 66 units: "1", ".", then 64 zeros.
    EXPECT_EQ(tFormat(u"%.999f", 1.0).size(), 66u);  // precision capped at 64
    // A value too large for fixed notation falls back to exponent form.
    EXPECT_EQ(tFormat(u"%f", 1e308), u"1.000000e+308");
    const FormatArg args[] = {FormatArg(u"abcdefghij")};
    // Output stops at 5 units, "xx" plus "abc", even in the middle of an argument.
    EXPECT_EQ(formatArgs(u"xx%sxx", args, 5), u"xxabc");
}
