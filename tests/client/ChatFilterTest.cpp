/*
 * Tests CLIChatFilter's two jobs: masking listed words in chat text with one '*' per UTF-16 unit,
 * and limiting how often chat may be sent. A table of FilterCase rows drives one parameterised
 * test through filtered(). caseName turns each row's description into its gtest name. Further
 * tests check the order and form of the word list itself, and that every entry is caught in upper
 * case and between other letters. The flood tests give allowChatSend rising or falling times, then
 * check which sends are refused and which times sendTimes keeps.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "client/CLIChatFilter.h"
#include "core/TString.h"

namespace {

// Filters a TString copy in place and hands it back as UTF-16, so the table's string views are
// never written to.
std::u16string filtered(const CLIChatFilter& chat, std::u16string_view text) {
    TString line(text);
    chat.filterChatText(line);
    return line.toU16();
}

// A case's description as a test name: "a phrase with one blank" becomes
// APhraseWithOneBlank.
std::string caseName(const char* what) {
    // Drops every character that is not an ASCII letter or digit, and raises the first lower-case
    // letter after such a run: "digits for i" becomes DigitsForI.
    std::string name;
    bool upper = true;
    for (const char* c = what; *c; ++c) {
        const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        const bool digit = *c >= '0' && *c <= '9';
        if (!letter && !digit) {
            upper = true;
            continue;
        }
        // Only a lower-case letter is raised. A digit also clears the flag, so in "2nd" the letter
        // after the digit stays lower case.
        name += upper && *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
        upper = false;
    }
    return name;
}

// Shared by both parameter tables, which each carry a `what` description to name their tests from.
template <typename Case>
std::string nameOf(const testing::TestParamInfo<Case>& info) {
    return caseName(info.param.what);
}

struct FilterCase {
    const char* what;
    std::u16string_view text;
    std::u16string_view expected;
};

// gtest finds this overload by argument-dependent lookup and prints only the description when a
// row fails.
void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.what;
}

class ChatFilterCases : public testing::TestWithParam<FilterCase> {};

TEST_P(ChatFilterCases, MasksListedWords) {
    const CLIChatFilter chat;
    const FilterCase& c = GetParam();
    const std::u16string out = filtered(chat, c.text);
    // Both sides are compared as UTF-8 strings so that a failure shows readable text.
    EXPECT_EQ(TString(out).toUtf8(), TString(c.expected).toUtf8()) << c.what;
    // Masking swaps each matched unit for exactly one '*'. The length in UTF-16 units therefore
    // never changes, even around surrogates and NULs.
    EXPECT_EQ(out.size(), c.text.size()) << c.what;
}

// For example, "Scunthorpe" keeps its S and "horpe" because only the four matched units inside it
// become stars. The NUL row builds its views with an explicit length of 6; a plain literal view
// would stop at the NUL.
const FilterCase kFilterCases[] = {
    {"clean text is untouched", u"good game, well played", u"good game, well played"},
    {"empty text", u"", u""},
    {"lower case", u"oh shit", u"oh ****"},
    {"capitals and lower case in one line, capitals first", u"SHIT and shit", u"**** and ****"},
    {"lower case first, then capitals", u"shit and SHIT", u"**** and ****"},
    {"mixed case", u"ShIt happens", u"**** happens"},
    {"inside an ordinary longer word, the other letters staying", u"Scunthorpe", u"S****horpe"},
    {"several occurrences back to back", u"shitshit!", u"********!"},
    {"a capitalised longer form is masked whole before its stem", u"FUCKING hell", u"******* hell"},
    {"the stem alone", u"what the Fuck", u"what the ****"},
    {"longer form and stem in one line", u"fucker fuck", u"****** ****"},
    {"a compound holding a listed stem", u"Bullshit!", u"********!"},
    {"a phrase with one blank", u"you blow job", u"you ********"},
    {"a phrase with two blanks is not the phrase", u"blow  job", u"blow  job"},
    {"a phrase with a tab is not the phrase", u"blow\tjob", u"blow\tjob"},
    {"a phrase written together is its joined entry", u"BlowJob", u"*******"},
    {"a phrase whose second word is listed masks both words", u"Mother Fucker", u"*************"},
    {"the same written together", u"motherfucker", u"************"},
    {"with two blanks only the listed word goes", u"mother  fucker", u"mother  ******"},
    {"a phrase listed only with its blank", u"jerk off / jerkoff", u"******** / jerkoff"},
    {"digits for i", u"SH1T", u"****"},
    {"digits for o", u"p0rn and wh0re", u"**** and *****"},
    {"digits for e", u"P3nis", u"*****"},
    {"a digit spelling that is not listed stays", u"sh!t", u"sh!t"},
    {"non-ASCII letters around a word stay", u"Ünïcödé BITCH ñ", u"Ünïcödé ***** ñ"},
    {"text of another script is untouched", u"日本語のチャット", u"日本語のチャット"},
    {"a surrogate pair beside a word stays whole", u"\U0001F600fuck\U0001F600",
     u"\U0001F600****\U0001F600"},
    {"a lone surrogate half stays", u"\xD800shit\xDC00", u"\xD800****\xDC00"},
    {"embedded NUL characters keep their places", std::u16string_view(u"a\0shit", 6),
     std::u16string_view(u"a\0****", 6)},
};

INSTANTIATE_TEST_SUITE_P(Table, ChatFilterCases, testing::ValuesIn(kFilterCases),
                         nameOf<FilterCase>);

TEST(ChatFilter, MasksCopiesWithoutTouchingTheOriginalString) {
    const CLIChatFilter chat;
    const TString typed(u"holy shit");
    TString shown = typed;  // shares the buffer until changed
    // shown started out sharing typed's buffer, so masking it in place must not write through to
    // typed.
    chat.filterChatText(shown);
    EXPECT_EQ(shown, u"holy ****");
    EXPECT_EQ(typed, u"holy shit");
}

// The list's own rules: every rule broken here shows up as a word that can
// never be masked whole, or not at all.
TEST(ChatFilter, WordListKeepsItsRules) {
    // Not const, because buildChatWordList is called again at the end.
    CLIChatFilter chat;
    const std::vector<TString> words = chat.words();
    // The count is pinned. Adding or removing an entry means updating this and the phrase, joined
    // and digit counts below.
    ASSERT_EQ(words.size(), 43u);

    size_t phrases = 0;
    size_t joinedPhrases = 0;
    size_t digitSpellings = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::u16string_view word = words[i].view();
        SCOPED_TRACE(words[i].toUtf8());
        ASSERT_FALSE(word.empty());
        for (const char16_t c : word) {
            // Upper-case ASCII is the one thing checked here. Other characters are not restricted
            // by this loop.
            EXPECT_FALSE(c >= u'A' && c <= u'Z') << "the text is searched lower-cased";
            EXPECT_NE(c, u'*');
        }
        EXPECT_FALSE(word.starts_with(u' ') || word.ends_with(u' '));
        // A phrase entry holds single blanks only, which matches the table: two blanks or a tab
        // between the words are not masked as the phrase.
        EXPECT_EQ(word.find(u"  "), std::u16string_view::npos);
        // A word standing after a shorter word it contains would find that
        // word already masked.
        for (size_t j = 0; j < i; ++j) {
            // For example, with "ab" listed before "abc", the text "abc" reads "**c" by the time
            // "abc" is searched, so the longer entry could never be masked whole.
            EXPECT_EQ(word.find(words[j].view()), std::u16string_view::npos)
                << "stands after " << words[j].toUtf8();
        }
        if (word.find(u' ') != std::u16string_view::npos) {
            ++phrases;
            std::u16string joined(word);
            // Removes only the first blank, then counts entries equal to the joined form. The
            // table shows "blow job" has such an entry while "jerk off" does not.
            joined.erase(joined.find(u' '), 1);
            for (const TString& other : words) {
                joinedPhrases += other.view() == joined ? 1 : 0;
            }
        }
        if (word.find_first_of(u"103") != std::u16string_view::npos) {
            ++digitSpellings;
        }
    }
    EXPECT_EQ(phrases, 3u);
    EXPECT_EQ(joinedPhrases, 2u);
    EXPECT_EQ(digitSpellings, 6u);

    // A second build must give the same entries in the same order, with nothing appended twice.
    chat.buildChatWordList();
    EXPECT_EQ(chat.words(), words) << "building again leaves the same list";
}

TEST(ChatFilter, EveryListedWordIsMaskedInAnyCaseAndInsideText) {
    const CLIChatFilter chat;
    for (const TString& word : chat.words()) {
        std::u16string upper = word.toU16();
        for (char16_t& c : upper) {
            if (c >= u'a' && c <= u'z') {
                c = static_cast<char16_t>(c - u'a' + u'A');
            }
        }
        // For an entry "ab" the text is "xABy ab" and the expected result is "x**y **". Only a to
        // z are raised, so digits and blanks in an entry stay as they are.
        const std::u16string text = u"x" + upper + u"y " + word.toU16();
        const std::u16string stars(word.size(), u'*');
        const std::u16string expected = u"x" + stars + u"y " + stars;
        EXPECT_EQ(filtered(chat, text), expected) << word.toUtf8();
    }
}

// --- Flood limit

TEST(ChatFlood, FifthSendWithinTenSecondsIsRefused) {
    // The window rule traced: a send is refused when four recorded sends lie less than 10 s before
    // it.
    CLIChatFilter chat;
    EXPECT_TRUE(chat.allowChatSend(100.0));
    EXPECT_TRUE(chat.allowChatSend(101.0));
    EXPECT_TRUE(chat.allowChatSend(102.0));
    EXPECT_TRUE(chat.allowChatSend(103.0));
    EXPECT_FALSE(chat.allowChatSend(104.0));
    // 109.5 is still under 10 s after the send at 100, so all four recorded sends still count.
    EXPECT_FALSE(chat.allowChatSend(109.5));
    EXPECT_EQ(chat.sendTimes(), (std::vector<double>{100.0, 101.0, 102.0, 103.0}))
        << "refused attempts are not recorded";
}

struct WindowCase {
    const char* what;
    double now;
    bool allowed;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.what;
}

class ChatFloodWindow : public testing::TestWithParam<WindowCase> {};

// Four sends at 0, 1, 2 and 3 s; the fifth comes at `now`.
TEST_P(ChatFloodWindow, EarlierSendsCountForLessThanTenSeconds) {
    const WindowCase& c = GetParam();
    CLIChatFilter chat;
    for (const double t : {0.0, 1.0, 2.0, 3.0}) {
        ASSERT_TRUE(chat.allowChatSend(t));
    }
    EXPECT_EQ(chat.allowChatSend(c.now), c.allowed) << c.what;
}

// A clock going back to -5 leaves every recorded send less than 10 s behind, so all four count. At
// exactly 10.0 the send at 0 no longer counts.
const WindowCase kWindowCases[] = {
    {"at the same time as the last", 3.0, false},
    {"just under 10 s after the first", 9.999, false},
    {"exactly 10 s after the first", 10.0, true},
    {"well after all of them", 60.0, true},
    {"a clock that went back counts them all", -5.0, false},
};

INSTANTIATE_TEST_SUITE_P(Table, ChatFloodWindow, testing::ValuesIn(kWindowCases),
                         nameOf<WindowCase>);

TEST(ChatFlood, RefusedAttemptsDoNotCountAgainstLaterSends) {
    CLIChatFilter chat;
    for (const double t : {0.0, 0.5, 1.0, 1.5}) {
        ASSERT_TRUE(chat.allowChatSend(t));
    }
    for (const double t : {2.0, 4.0, 6.0, 8.0, 9.9}) {
        EXPECT_FALSE(chat.allowChatSend(t)) << t;
    }
    // Only the four allowed sends count: the first drops out at exactly 10 s.
    EXPECT_TRUE(chat.allowChatSend(10.0));
    // 10.4 minus 0.5 is 9.9, so four sends still count. At 10.5 the send at 0.5 drops out too.
    EXPECT_FALSE(chat.allowChatSend(10.4));
    EXPECT_TRUE(chat.allowChatSend(10.5));
}

TEST(ChatFlood, KeepsTheLastTenSendTimesOldestFirst) {
    CLIChatFilter chat;
    std::vector<double> allowed;
    // One send every 3 s is never refused (at most four in any 10 s).
    for (int i = 0; i < 25; ++i) {
        // Before a send at t, only t-3, t-6 and t-9 lie inside the window, which is three sends,
        // so none is ever refused.
        const double t = 3.0 * i;
        ASSERT_TRUE(chat.allowChatSend(t)) << t;
        allowed.push_back(t);
        // The expected history is the last min(sends, 10) allowed times, oldest first.
        const size_t kept = allowed.size() < 10 ? allowed.size() : 10;
        EXPECT_EQ(chat.sendTimes(), std::vector<double>(allowed.end() - kept, allowed.end()));
    }
}

}  // namespace
