/*
 * Formats a UTF-16 printf-style format against a span of typed arguments into a TString of at most
 * maxUnits units. formatArgs walks the format and copies plain units through a Writer that drops
 * whatever passes the cap. Each '%' is parsed into a Spec by readFlags, readWidthAndPrecision and
 * skipLengthModifiers, and emitConversion then chooses emitInteger, emitFloat or emitText from the
 * conversion letter and the argument's own kind. Arguments are taken in order through one shared
 * index, and a '*' takes one too. A conversion that cannot be carried out is copied to the output
 * literally.
 */
#include "core/TFormat.h"

#include <algorithm>
#include <cstdio>

#include "platform/Utf.h"

namespace {

// Widths, written or taken through '*', are capped here; emitFloat's buffer is sized from this
// cap.
constexpr int kMaxWidth = 1024;
constexpr int kMaxPrecision = 64;

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    // -1 means no precision was given; a '.' alone reads as 0.
    int precision = -1;
    char16_t type = 0;
};

// Collects output units and never lets out grow past limit: a single unit beyond it is dropped,
// and a longer text is cut to the room left.
class Writer {
public:
    explicit Writer(size_t maxUnits) : limit(maxUnits) {}
    bool full() const { return out.size() >= limit; }
    void put(char16_t c) {
        if (!full()) {
            out.push_back(c);
        }
    }
    void put(std::u16string_view text) {
        const size_t room = limit - std::min(limit, out.size());
        out.append(text.substr(0, std::min(room, text.size())));
    }
    void putAscii(std::string_view text) {
        for (char c : text) {
            put(static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
    }
    void pad(int count, char16_t c) {
        for (int i = 0; i < count && !full(); ++i) {
            put(c);
        }
    }
    std::u16string out;

private:
    size_t limit;
};

// Writes a body with the conversion's width, padding on the left or the right. A
// zero pad goes after the sign (and after 0x) as printf does.
void emitPadded(Writer& w, const Spec& spec, std::u16string_view body, size_t signLength) {
    // The padding never goes below zero. Example: width 6, body "-42", signLength 1, zero flag:
    // "-", then "000", then "42", giving "-00042".
    const int padding = std::max(0, spec.width - static_cast<int>(body.size()));
    if (spec.left) {
        w.put(body);
        w.pad(padding, u' ');
    } else if (spec.zero) {
        w.put(body.substr(0, signLength));
        w.pad(padding, u'0');
        w.put(body.substr(signLength));
    } else {
        w.pad(padding, u' ');
        w.put(body);
    }
}

std::u16string widen(std::string_view ascii) {
    std::u16string r;
    r.reserve(ascii.size());
    for (char c : ascii) {
        r.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return r;
}

void emitInteger(Writer& w, Spec spec, const FormatArg& arg) {
    bool negative = false;
    uint64_t magnitude = 0;
    const bool isSignedConv = spec.type == u'd' || spec.type == u'i';
    if (arg.kind == FormatArg::Kind::Double) {
        const double d = arg.d;
        // NaN and values beyond about ±9.2e18 become 0, because converting them to int64_t is
        // undefined; others are truncated toward zero, so -3.7 gives -3. Under an unsigned
        // conversion a negative result keeps only its low 32 bits, so -1.0 under %x prints
        // ffffffff.
        const int64_t t = (d != d || d > 9.2e18 || d < -9.2e18) ? 0 : static_cast<int64_t>(d);
        negative = t < 0 && isSignedConv;
        magnitude = t < 0 ? (isSignedConv ? 0 - static_cast<uint64_t>(t)
                                          : static_cast<uint64_t>(static_cast<uint32_t>(t)))
                          : static_cast<uint64_t>(t);
    } else if (arg.kind == FormatArg::Kind::Signed) {
        if (isSignedConv) {
            negative = arg.s < 0;
            // Negating in unsigned arithmetic gives the magnitude even of the smallest int64_t
            // without overflow.
            magnitude = negative ? 0 - static_cast<uint64_t>(arg.s) : static_cast<uint64_t>(arg.s);
        } else {
            // A negative value under %u or %x reads as its type's bit pattern.
            const uint64_t mask = arg.bits >= 64 ? ~0ull : ((1ull << arg.bits) - 1);
            // Example: bits 16 and s -1 give 0xffff, which %x prints as ffff.
            magnitude = static_cast<uint64_t>(arg.s) & mask;
        }
    } else {
        magnitude = arg.u;
    }

    int base = 10;
    bool upper = false;
    if (spec.type == u'x' || spec.type == u'X' || spec.type == u'p') {
        base = 16;
        upper = spec.type == u'X';
    } else if (spec.type == u'o') {
        base = 8;
    }
    // Digits are stored least significant first and reversed when copied into the body. Even
    // UINT64_MAX in octal needs only 22 digits plus the '#' zero, well inside the 70-digit cap.
    char digits[72];
    int n = 0;
    do {
        const int digit = static_cast<int>(magnitude % base);
        digits[n++] =
            static_cast<char>(digit < 10 ? '0' + digit : (upper ? 'A' : 'a') + digit - 10);
        magnitude /= base;
    } while (magnitude != 0 && n < 70);
    std::u16string body;
    if (negative) {
        body.push_back(u'-');
    } else if (isSignedConv && spec.plus) {
        body.push_back(u'+');
    } else if (isSignedConv && spec.space) {
        body.push_back(u' ');
    }
    // '#' adds 0x or 0X to a nonzero hex value. For octal it adds a leading '0' only when the most
    // significant digit is not already '0', so zero stays "0".
    if (spec.alt && base == 16 && !(n == 1 && digits[0] == '0')) {
        body += upper ? u"0X" : u"0x";
    } else if (spec.alt && base == 8 && digits[n - 1] != '0') {
        digits[n++] = '0';
    }
    // The sign and any 0x prefix count as the sign part, so the zero padding of emitPadded goes
    // after them.
    const size_t signLength = body.size();
    // A precision is the minimum digit count and turns off the zero flag, as in printf. Example:
    // %.5d of 42 pushes three zeros and then 42, giving "00042". %.0d of 0 prints no digits at
    // all.
    if (spec.precision >= 0) {
        spec.zero = false;
        for (int i = n; i < spec.precision; ++i) {
            body.push_back(u'0');
        }
        if (spec.precision == 0 && n == 1 && digits[0] == '0') {
            n = 0;
        }
    }
    while (n > 0) {
        body.push_back(static_cast<char16_t>(digits[--n]));
    }
    emitPadded(w, spec, body, signLength);
}

// The C library does the float work: the flags are rebuilt into a narrow "%...*.*" conversion, and
// the width and precision are passed as int arguments. There are at most 11 characters, so
// conv[16] always holds them.
void emitFloat(Writer& w, const Spec& spec, double value) {
    char conv[16];
    int k = 0;
    conv[k++] = '%';
    if (spec.left)
        conv[k++] = '-';
    if (spec.plus)
        conv[k++] = '+';
    if (spec.space)
        conv[k++] = ' ';
    if (spec.alt)
        conv[k++] = '#';
    if (spec.zero)
        conv[k++] = '0';
    conv[k++] = '*';
    conv[k++] = '.';
    conv[k++] = '*';
    conv[k++] = static_cast<char>(spec.type);
    conv[k] = 0;
    // The buffer is a width of up to 1024 plus 400. With %f switched to %e above 1e300, a %f body
    // is at most 301 digits plus a point and 64 decimals.
    char buffer[kMaxWidth + 400];
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    // Values beyond 1e300 in %f would need hundreds of digits; %e says the same.
    const char16_t type = spec.type;
    if ((type == u'f' || type == u'F') && (value > 1e300 || value < -1e300)) {
        conv[k - 1] = type == u'f' ? 'e' : 'E';
    }
    // snprintf returns the length it wanted, so a longer result is cut to what the buffer holds.
    const int written = std::snprintf(buffer, sizeof(buffer), conv, spec.width, precision, value);
    if (written > 0) {
        w.put(widen(std::string_view(buffer, std::min<size_t>(written, sizeof(buffer) - 1))));
    }
}

void emitText(Writer& w, Spec spec, std::u16string_view text) {
    // A precision caps the number of UTF-16 units copied from the text. Zero padding is dropped,
    // so text is always padded with spaces.
    if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < text.size()) {
        text = text.substr(0, spec.precision);
    }
    spec.zero = false;
    emitPadded(w, spec, text, 0);
}

// Prints an argument by its own kind while keeping the flags and width. A null string prints
// "(null)", narrow text is converted from UTF-8, a double uses %g with the default precision, a
// pointer uses %p and any other number uses %d.
void emitArgAsText(Writer& w, const Spec& spec, const FormatArg& arg) {
    switch (arg.kind) {
        case FormatArg::Kind::Wide:
            emitText(w, spec, arg.isNull ? std::u16string_view(u"(null)") : arg.w);
            return;
        case FormatArg::Kind::Narrow:
            emitText(w, spec, arg.isNull ? std::u16string(u"(null)") : plat::utf8ToUtf16(arg.n));
            return;
        case FormatArg::Kind::Char: {
            const char16_t c = static_cast<char16_t>(arg.u);
            emitText(w, spec, std::u16string_view(&c, 1));
            return;
        }
        case FormatArg::Kind::Double: {
            Spec f = spec;
            f.type = u'g';
            f.precision = -1;
            emitFloat(w, f, arg.d);
            return;
        }
        default: {
            Spec i = spec;
            i.type = arg.kind == FormatArg::Kind::Pointer ? u'p' : u'd';
            i.precision = -1;
            emitInteger(w, i, arg);
            return;
        }
    }
}

// Saturates at cap while reading, so a width written as 99999 reads as 1024 and the int never
// overflows.
int readNumber(std::u16string_view f, size_t& i, int cap) {
    int value = 0;
    while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
        value = std::min(cap, value * 10 + (f[i] - u'0'));
        ++i;
    }
    return value;
}

// Always uses up one argument, and an argument that is not an integer gives 0. The value is
// clamped to ±kMaxWidth, and false means only that no argument was left.
bool takeInt(std::span<const FormatArg> args, size_t& next, int& out) {
    if (next >= args.size()) {
        return false;
    }
    const FormatArg& a = args[next++];
    if (a.kind == FormatArg::Kind::Signed) {
        out = static_cast<int>(std::clamp<int64_t>(a.s, -kMaxWidth, kMaxWidth));
    } else if (a.kind == FormatArg::Kind::Unsigned) {
        out = static_cast<int>(std::min<uint64_t>(a.u, kMaxWidth));
    } else {
        out = 0;
    }
    return true;
}

void readFlags(std::u16string_view f, size_t& i, Spec& spec) {
    for (; i < f.size(); ++i) {
        const char16_t flag = f[i];
        if (flag == u'-')
            spec.left = true;
        else if (flag == u'+')
            spec.plus = true;
        else if (flag == u' ')
            spec.space = true;
        else if (flag == u'#')
            spec.alt = true;
        else if (flag == u'0')
            spec.zero = true;
        else
            break;
    }
}

// Width and precision, each written out or taken from the arguments ('*').
// False when a '*' finds no argument left.
bool readWidthAndPrecision(std::u16string_view f, size_t& i, std::span<const FormatArg> args,
                           size_t& next, Spec& spec) {
    if (i < f.size() && f[i] == u'*') {
        ++i;
        if (!takeInt(args, next, spec.width)) {
            return false;
        }
        // A negative '*' width means left-justify with its absolute value, as in printf.
        if (spec.width < 0) {
            spec.left = true;
            spec.width = -spec.width;
        }
    } else {
        spec.width = readNumber(f, i, kMaxWidth);
    }
    if (i < f.size() && f[i] == u'.') {
        ++i;
        if (i < f.size() && f[i] == u'*') {
            ++i;
            if (!takeInt(args, next, spec.precision)) {
                return false;
            }
            // A negative precision from '*' stays negative and so counts as none given.
            spec.precision = std::min(spec.precision, kMaxPrecision);
        } else {
            spec.precision = std::min(readNumber(f, i, kMaxPrecision), kMaxPrecision);
        }
    }
    return true;
}

// Length modifiers are read past: the argument's own type decides.
void skipLengthModifiers(std::u16string_view f, size_t& i) {
    while (i < f.size()) {
        const char16_t m = f[i];
        if (m == u'h' || m == u'l' || m == u'L' || m == u'z' || m == u'j' || m == u't' ||
            m == u'q' || m == u'w') {
            ++i;
        } else if (m == u'I' && f.substr(i, 3) == u"I64") {
            i += 3;
        } else if (m == u'I' && f.substr(i, 3) == u"I32") {
            i += 3;
        } else {
            break;
        }
    }
}

// One conversion of a known type; an argument of another kind than the
// conversion wants is written as it would print by its own kind.
void emitConversion(Writer& w, const Spec& spec, const FormatArg& arg) {
    // A char is left out of numeric here and handled by each case, which reads its code.
    const bool numeric = arg.kind == FormatArg::Kind::Signed ||
                         arg.kind == FormatArg::Kind::Unsigned ||
                         arg.kind == FormatArg::Kind::Pointer;
    switch (spec.type) {
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            // Integer conversions also take doubles, which emitInteger truncates, and chars, whose
            // code is printed as unsigned. Strings fall back to text.
            if (numeric || arg.kind == FormatArg::Kind::Double ||
                arg.kind == FormatArg::Kind::Char) {
                FormatArg a = arg;
                if (a.kind == FormatArg::Kind::Char) {
                    a.kind = FormatArg::Kind::Unsigned;
                }
                emitInteger(w, spec, a);
            } else {
                emitArgAsText(w, spec, arg);
            }
            break;
        case u'p': {
            Spec p = spec;
            // %p always carries '#', so a nonzero pointer gets 0x and a null one prints "0".
            p.alt = true;
            if (numeric) {
                emitInteger(w, p, arg);
            } else {
                emitArgAsText(w, spec, arg);
            }
            break;
        }
        case u'c':
        case u'C':
            if (numeric || arg.kind == FormatArg::Kind::Char) {
                // A number under %c is written as its low 16 bits, one UTF-16 unit.
                const char16_t ch = static_cast<char16_t>(
                    arg.kind == FormatArg::Kind::Signed ? static_cast<uint64_t>(arg.s) : arg.u);
                emitText(w, spec, std::u16string_view(&ch, 1));
            } else {
                emitArgAsText(w, spec, arg);
            }
            break;
        case u's':
        case u'S':
            emitArgAsText(w, spec, arg);
            break;
        // Reached only for f, F, e, E, g, G, a and A, since formatArgs passes on known letters
        // only.
        default:  // floating point
            if (arg.kind == FormatArg::Kind::Double) {
                emitFloat(w, spec, arg.d);
            } else if (arg.kind == FormatArg::Kind::Signed) {
                emitFloat(w, spec, static_cast<double>(arg.s));
            } else if (numeric) {
                emitFloat(w, spec, static_cast<double>(arg.u));
            } else {
                emitArgAsText(w, spec, arg);
            }
            break;
    }
}

}  // namespace

TString formatArgs(std::u16string_view f, std::span<const FormatArg> args, size_t maxUnits) {
    Writer w(maxUnits);
    size_t next = 0;
    size_t i = 0;
    // The loop stops once the cap is reached, so the rest of the format is not parsed.
    while (i < f.size() && !w.full()) {
        const char16_t c = f[i];
        if (c != u'%') {
            w.put(c);
            ++i;
            continue;
        }
        const size_t start = i++;
        Spec spec;
        readFlags(f, i, spec);
        if (!readWidthAndPrecision(f, i, args, next, spec)) {
            // Copies the '%' and whatever has been parsed so far. Scanning then resumes there, so
            // "%*d" with no argument left prints "%*", then the 'd' as plain text.
            w.put(f.substr(start, i - start));
            continue;
        }
        skipLengthModifiers(f, i);
        // A format that ends inside a conversion ends the output with that conversion copied
        // literally.
        if (i >= f.size()) {
            w.put(f.substr(start));
            break;
        }
        spec.type = f[i++];
        // "%%" takes no argument. Any flags or width given between the two '%' signs are read and
        // dropped.
        if (spec.type == u'%') {
            w.put(u'%');
            continue;
        }
        const bool known = std::u16string_view(u"diuxXocCsSfFeEgGaAp").find(spec.type) !=
                           std::u16string_view::npos;
        // The letter %n is not in the list, so it is copied and never writes through an argument.
        // The argument is not used up here, though a '*' may already have taken one.
        if (!known || next >= args.size()) {
            // An unknown conversion, %n, or one with no argument left.
            w.put(f.substr(start, i - start));
            continue;
        }
        emitConversion(w, spec, args[next++]);
    }
    return TString(std::u16string_view(w.out));
}
