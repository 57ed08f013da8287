#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/TString.h"

/*
================================================================================
tFormat

printf-style formatting over UTF-16, for the game's wide format strings:

  %d %i %u %x %X %o %c %s %ls %S %f %F %e %E %g %G %p %%
  flags - + space # 0, widths and precisions (also as *), and length
  modifiers (h hh l ll L z j t I64), which are accepted and ignored: every
  argument carries its own type.

%s takes UTF-16 text (as %ls does); a narrow (UTF-8) argument is converted.
The arguments are type-checked at run time, so a format that does not match
its arguments never reads a wrong type: a number given for %s prints as a
number, a text given for %d prints as text, and a conversion with no argument
left is copied literally. %n is never honoured. Widths and precisions are
capped so no single conversion can grow without bound, and maxUnits caps the
whole result.

  TString line = tFormat(u"player [%ls] has %d points", name, points);
================================================================================
*/
class FormatArg {
public:
    enum class Kind : uint8_t { Signed, Unsigned, Double, Wide, Narrow, Char, Pointer };

    template <typename T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, char>) FormatArg(T v)
        : kind(Kind::Signed), bits(sizeof(T) * 8), s(static_cast<int64_t>(v)) {}
    template <typename T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
             !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>) FormatArg(T v)
        : kind(Kind::Unsigned), bits(sizeof(T) * 8), u(static_cast<uint64_t>(v)) {}
    template <typename T>
    requires std::is_enum_v<T> FormatArg(T v)
        : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FormatArg(bool v) : kind(Kind::Signed), bits(32), s(v ? 1 : 0) {}
    FormatArg(char v) : kind(Kind::Char), bits(16), u(static_cast<unsigned char>(v)) {}
    FormatArg(char16_t v) : kind(Kind::Char), bits(16), u(v) {}
    FormatArg(float v) : kind(Kind::Double), bits(64), d(v) {}
    FormatArg(double v) : kind(Kind::Double), bits(64), d(v) {}
    FormatArg(long double v) : kind(Kind::Double), bits(64), d(static_cast<double>(v)) {}
    FormatArg(const char16_t* v) : kind(Kind::Wide), bits(0), w(v ? std::u16string_view(v) : u"") {
        isNull = v == nullptr;
    }
    FormatArg(char16_t* v) : FormatArg(static_cast<const char16_t*>(v)) {}
    FormatArg(std::u16string_view v) : kind(Kind::Wide), bits(0), w(v) {}
    FormatArg(const std::u16string& v) : kind(Kind::Wide), bits(0), w(v) {}
    FormatArg(const TString& v) : kind(Kind::Wide), bits(0), w(v.view()) {}
    FormatArg(const char* v) : kind(Kind::Narrow), bits(0), n(v ? std::string_view(v) : "") {
        isNull = v == nullptr;
    }
    FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}
    FormatArg(std::string_view v) : kind(Kind::Narrow), bits(0), n(v) {}
    FormatArg(const std::string& v) : kind(Kind::Narrow), bits(0), n(v) {}
    FormatArg(const void* v) : kind(Kind::Pointer), bits(64), u(reinterpret_cast<uintptr_t>(v)) {}

    Kind kind;
    uint8_t bits;  // width of the original integer type, for %x of negatives
    bool isNull = false;
    int64_t s = 0;
    uint64_t u = 0;
    double d = 0.0;
    std::u16string_view w;
    std::string_view n;
};

inline constexpr size_t kFormatUnlimited = static_cast<size_t>(-1);

TString formatArgs(std::u16string_view format, std::span<const FormatArg> args,
                   size_t maxUnits = kFormatUnlimited);

template <typename... Args>
TString tFormat(std::u16string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return formatArgs(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return formatArgs(format, list);
    }
}
