/*
 * Provides C-style text helpers around TString. They convert between UTF-8 bytes and UTF-16 units
 * into caller buffers, never splitting a UTF-8 character. They turn numbers into text and parse
 * text back with clamping or wrapping, split, trim and replace text, and give prime sizes from a
 * lazily built sieve. The functions share no state except the sieve, which std::call_once builds
 * on first use.
 */
#include "core/TextUtils.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "platform/Utf.h"

namespace {

size_t wideLength(const char16_t* s) {
    size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

// Cuts UTF-8 text to at most maxBytes without splitting a character.
size_t utf8CutPoint(const std::string& s, size_t maxBytes) {
    // If s[maxBytes] is a continuation byte, the cut moves back to that character's lead byte. For
    // "é" (two bytes) and maxBytes 1, the cut is 0.
    if (s.size() <= maxBytes) {
        return s.size();
    }
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\n' || c == u'\t';
}

bool isSpaceForNumber(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

}  // namespace

int convertCharToTChar(char16_t* out, const char* in, int length) {
    if (out == nullptr || in == nullptr) {
        return 0;
    }
    const std::u16string wide = plat::utf8ToUtf16(in);
    // length counts output units including the terminator; a negative length means the buffer
    // holds the whole text. With length 4 and "hello", three units and a 0 are written, and 3 is
    // returned.
    const size_t room = length < 0 ? wide.size() + 1 : static_cast<size_t>(length);
    if (room == 0) {
        return 0;
    }
    const size_t n = std::min(wide.size(), room - 1);
    std::memcpy(out, wide.data(), n * sizeof(char16_t));
    out[n] = 0;
    return static_cast<int>(n);
}

int convertTCharToChar(char* out, const char16_t* in, int length) {
    if (out == nullptr || in == nullptr) {
        return 0;
    }
    const std::string narrow = plat::utf16ToUtf8(std::u16string_view(in, wideLength(in)));
    // Here length counts bytes including the terminator, and the cut keeps whole UTF-8 characters.
    const size_t room = length < 0 ? narrow.size() + 1 : static_cast<size_t>(length);
    if (room == 0) {
        return 0;
    }
    const size_t n = utf8CutPoint(narrow, room - 1);
    std::memcpy(out, narrow.data(), n);
    out[n] = 0;
    return static_cast<int>(n);
}

int safeConvertTCharToChar(char* out, const char16_t* in, int length) {
    if (out == nullptr || in == nullptr || length == 0) {
        return 0;
    }
    return convertTCharToChar(out, in, length);
}

int safeConvertCharToTChar(char16_t* out, const char* in, int length) {
    if (out == nullptr || in == nullptr || length == 0) {
        return 0;
    }
    return convertCharToTChar(out, in, length);
}

void copyTCharBounded(char16_t* out, const char16_t* in, int n) {
    if (out == nullptr || in == nullptr || n == 0) {
        return;
    }
    // A negative n copies the whole text with its terminator. Otherwise at most n units are
    // written, padded with zeros, and the last one is always 0: n = 3 with "abc" gives "ab".
    if (n < 0) {
        std::memcpy(out, in, (wideLength(in) + 1) * sizeof(char16_t));
        return;
    }
    const size_t count = static_cast<size_t>(n);
    size_t i = 0;
    for (; i < count && in[i] != 0; ++i) {
        out[i] = in[i];
    }
    for (; i < count; ++i) {
        out[i] = 0;
    }
    out[count - 1] = 0;
}

// Copies up to n units and zero-fills the rest. When in has n or more units before its terminator,
// out gets no terminator.
char16_t* copyTStringBounded(char16_t* out, const char16_t* in, size_t n) {
    size_t i = 0;
    for (; i < n; ++i) {
        out[i] = in[i];
        if (in[i] == 0) {
            ++i;
            break;
        }
    }
    for (; i < n; ++i) {
        out[i] = 0;
    }
    return out;
}

bool convertTStringToCharString(const TString& text, char* out, size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return false;
    }
    const std::string narrow = text.toUtf8();
    // capacity counts bytes including the terminator; the text is cut at a character boundary to
    // fit.
    const size_t n = utf8CutPoint(narrow, capacity - 1);
    std::memcpy(out, narrow.data(), n);
    out[n] = 0;
    return true;
}

bool convertCharStringToTString(const char* in, TString& out) {
    if (in == nullptr) {
        return false;
    }
    out = TString::fromUtf8(in);
    return true;
}

TString intToTString(int32_t value) {
    // Sixteen bytes hold the longest int32 text, "-2147483648", and its terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    return TString::fromUtf8(buffer);
}

TString uintToTString(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%u", value);
    return TString::fromUtf8(buffer);
}

TString dwordToTString(const uint32_t* value) {
    return value == nullptr ? TString() : uintToTString(*value);
}

TString floatToTString(float value) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    // If snprintf fails or the text does not fit, the value is printed as a truncated integer
    // instead.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(buffer)) {
        return doubleToTString(value);
    }
    return TString::fromUtf8(buffer);
}

TString doubleToTString(double value) {
    // Truncated toward zero to a 32-bit integer; out-of-range values saturate
    // rather than being undefined.
    int32_t whole = 0;
    // NaN prints as 0.
    if (std::isnan(value)) {
        whole = 0;
    } else if (value >= 2147483647.0) {
        whole = 2147483647;
    } else if (value <= -2147483648.0) {
        whole = -2147483647 - 1;
    } else {
        whole = static_cast<int32_t>(value);
    }
    return intToTString(whole);
}

int64_t tStringToInt64(const TString& text) {
    size_t i = 0;
    while (text[i] == u' ' || text[i] == u'\t') {
        ++i;
    }
    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+') {
        negative = text[i] == u'-';
        ++i;
    }
    // Counted towards the limit of the sign's side, so neither end overflows.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max();
    int64_t magnitude = 0;
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int64_t digit = text[i] - u'0';
        // Once the next digit would pass INT64_MAX, the magnitude stays at INT64_MAX, so results
        // lie between -INT64_MAX and INT64_MAX.
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}

int32_t tStringToInt(const TString& text) {
    size_t i = 0;
    while (isSpaceForNumber(text[i])) {
        ++i;
    }
    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+') {
        negative = text[i] == u'-';
        ++i;
    }
    uint32_t value = 0;
    // Digits are accumulated modulo 2^32, and the sign is applied in the same arithmetic before
    // the cast.
    while (text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10u + static_cast<uint32_t>(text[i] - u'0');
        ++i;
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

uint32_t tStringToUnsigned(const TString& text) {
    size_t i = 0;
    while (isSpaceForNumber(text[i])) {
        ++i;
    }
    bool negative = false;
    if (text[i] == u'-' || text[i] == u'+') {
        negative = text[i] == u'-';
        ++i;
    }
    uint64_t value = 0;
    bool overflow = false;
    while (text[i] >= u'0' && text[i] <= u'9') {
        if (!overflow) {
            value = value * 10u + static_cast<uint64_t>(text[i] - u'0');
            overflow = value > 0xffffffffull;
        }
        ++i;
    }
    // Any value above UINT32_MAX returns UINT32_MAX, whatever the sign. Otherwise a minus wraps:
    // "-1" gives 4294967295.
    if (overflow) {
        return 0xffffffffu;
    }
    const uint32_t v = static_cast<uint32_t>(value);
    return negative ? 0u - v : v;
}

void splitString(const TString& text, char delimiter, std::vector<TString>& pieces) {
    // The delimiter byte is widened with its sign, so only ASCII delimiters match.
    const char16_t d =
        static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(delimiter)));
    const std::u16string_view v = text.view();
    size_t start = 0;
    // Pieces are appended without clearing the vector. Each call adds at least one piece: "a,,b"
    // adds "a", "" and "b", and an empty text adds one empty piece.
    for (;;) {
        const size_t at = v.find(d, start);
        if (at == std::u16string_view::npos) {
            pieces.emplace_back(v.substr(start));
            return;
        }
        pieces.emplace_back(v.substr(start, at - start));
        start = at + 1;
    }
}

void trimTString(TString& text) {
    const std::u16string_view v = text.view();
    size_t begin = 0;
    while (begin < v.size() && isBlank(v[begin])) {
        ++begin;
    }
    size_t end = v.size();
    while (end > begin && isBlank(v[end - 1])) {
        --end;
    }
    // Only spaces, tabs and newlines are trimmed. The string is reassigned only when something was
    // removed, so an untouched string keeps its shared buffer.
    if (begin != 0 || end != v.size()) {
        text = TString(v.substr(begin, end - begin));
    }
}

void replaceToken(TString& text, const TString& token, const TString& replacement) {
    if (token.empty()) {
        return;
    }
    // Only the first occurrence is replaced.
    const size_t at = text.find(token.view());
    if (at == TString::npos) {
        return;
    }
    text.replace(at, token.size(), replacement.view());
}

namespace {
constexpr uint32_t kPrimeTableWords = 1000;
constexpr uint32_t kPrimeCap = 31991;  // prime; the largest answer

// Bit b of word w stands for 3 + 32w + b.
const uint32_t* primeTable() {
    static uint32_t table[kPrimeTableWords];
    static std::once_flag built;
    std::call_once(built, [] {
        // Odd numbers start as candidates and even ones are cleared: bit 0 stands for 3, bit 1 for
        // 4, bit 2 for 5.
        std::memset(table, 0x55, sizeof(table));
        const uint32_t limit = 3 + 32 * kPrimeTableWords;
        auto isSet = [](uint32_t n) { return (table[(n - 3) / 32] >> ((n - 3) % 32)) & 1u; };
        // Primes up to the square root of kPrimeCap suffice because nextPrime() never looks past
        // kPrimeCap. Multiples are struck from 2p through the whole table, and the do-while moves
        // p to the next number still set.
        for (uint32_t p = 3; p * p < kPrimeCap;) {
            for (uint32_t m = 2 * p; m < limit; m += p) {
                table[(m - 3) / 32] &= ~(1u << ((m - 3) % 32));
            }
            do {
                ++p;
            } while (p < limit && !isSet(p));
        }
    });
    return table;
}
}  // namespace

// Returns the smallest prime at or above n, capped at kPrimeCap: 0, 1 and 2 give 2, and 8 gives 11
// because 9 was struck as a multiple of 3 and 10 is even.
uint32_t nextPrime(uint32_t n) {
    if (n <= 2) {
        return 2;
    }
    if (n >= kPrimeCap) {
        return kPrimeCap;
    }
    const uint32_t* table = primeTable();
    for (uint32_t k = n; k <= kPrimeCap; ++k) {
        if ((table[(k - 3) / 32] >> ((k - 3) % 32)) & 1u) {
            return k;
        }
    }
    return kPrimeCap;
}

float vectorDistance(const Vector3f* a, const Vector3f* b) {
    // The differences are taken in long double before squaring, and only the root is narrowed to
    // float.
    const long double dx = static_cast<long double>(a->x) - b->x;
    const long double dy = static_cast<long double>(a->y) - b->y;
    const long double dz = static_cast<long double>(a->z) - b->z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}
