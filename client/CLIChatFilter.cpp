#include "client/CLIChatFilter.h"

#include <cwctype>
#include <iterator>
#include <string_view>

namespace {

// The filter's words, all lower case, searched in this order. A longer form
// of a word stands before the word itself, so that "fucking" is masked whole
// instead of leaving "ing" behind once "fuck" is found. Two-word entries have
// exactly one blank, which must match a blank in the text; people squeeze
// blanks out, so two of them are also listed written together. Some words are
// also listed spelled with digits for letters, the usual way round the filter.
// The list is a constant of the program rather than a data file: it never
// changes at run time, and a missing or edited file would switch it off.
constexpr std::u16string_view kChatWords[] = {
    u"mother fucker", u"motherfucker", u"fucking", u"fucker",   u"fuck",     u"bullshit",
    u"shitty",        u"shit",         u"sh1t",    u"asshole",  u"jackass",  u"dumbass",
    u"bitches",       u"bitch",        u"b1tch",   u"bastard",  u"dickhead", u"cunt",
    u"cocksucker",    u"pussy",        u"whore",   u"wh0re",    u"slut",     u"wanker",
    u"twat",          u"blow job",     u"blowjob", u"jerk off", u"dildo",    u"d1ldo",
    u"penis",         u"p3nis",        u"porno",   u"porn",     u"p0rn",     u"orgasm",
    u"nigger",        u"nigga",        u"faggot",  u"wetback",  u"kike",     u"raghead",
    u"tits",
};
static_assert(std::size(kChatWords) == 43);

constexpr char16_t kMask = u'*';

// One UTF-16 unit lower-cased by the C library. Halves of surrogate pairs and
// anything whose lower case does not fit one unit stay as they are, so the
// copy keeps the text's length and positions.
char16_t lowerUnit(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        return unit;
    }
    const std::wint_t lower = std::towlower(static_cast<std::wint_t>(unit));
    if (lower > 0xFFFF || (lower >= 0xD800 && lower <= 0xDFFF)) {
        return unit;
    }
    return static_cast<char16_t>(lower);
}

// A word made only of mask characters (or none at all) would be found again
// in its own mask for ever.
bool canMask(std::u16string_view word) {
    return word.find_first_not_of(kMask) != std::u16string_view::npos;
}

}  // namespace

CLIChatFilter::CLIChatFilter() {
    buildChatWordList();
}

void CLIChatFilter::buildChatWordList() {
    chatWords.clear();
    chatWords.reserve(std::size(kChatWords));
    for (const std::u16string_view word : kChatWords) {
        chatWords.emplace_back(word);
    }
}

void CLIChatFilter::filterChatText(TString& text) const {
    std::u16string lowered(text.view());
    for (char16_t& unit : lowered) {
        unit = lowerUnit(unit);
    }

    for (const TString& word : chatWords) {
        const std::u16string_view needle = word.view();
        if (!canMask(needle)) {
            continue;
        }
        // Every masking turns at least one character of the copy into '*',
        // which no maskable word can match again, so this ends.
        for (size_t p = lowered.find(needle); p != std::u16string::npos; p = lowered.find(needle)) {
            for (size_t i = p; i < p + needle.size(); ++i) {
                lowered[i] = kMask;
                text.setAt(i, kMask);
            }
        }
    }
}

bool CLIChatFilter::allowChatSend(double now) {
    size_t recent = 0;
    for (const double sent : chatSendTimes) {
        if (now - sent < kSendWindowSeconds) {
            ++recent;
        }
    }
    if (1 + recent > kMaxSendsPerWindow) {
        return false;
    }
    if (chatSendTimes.size() >= kSendTimesKept) {
        chatSendTimes.erase(chatSendTimes.begin());
    }
    chatSendTimes.push_back(now);
    return true;
}
