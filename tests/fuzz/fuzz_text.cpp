// UTF-8 from files and the network, and format strings, must never crash
// the text layer whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/TFormat.h"
#include "core/TextUtils.h"
#include "platform/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string wide = plat::utf8ToUtf16(bytes);
    const std::string back = plat::utf16ToUtf8(wide);
    if (plat::utf8ToUtf16(back) != wide) {
        __builtin_trap();  // decoding what we encoded must be lossless
    }
    const TString text(wide);
    (void)tFormat(text.view(), 1, u"x", 2.5, "narrow", -7LL, u'c');
    (void)tStringToInt(text);
    (void)tStringToUnsigned(text);
    TString trimmed = text;
    trimTString(trimmed);
    std::vector<TString> pieces;
    splitString(text, ',', pieces);
    char narrow[16];
    convertTStringToCharString(text, narrow, sizeof(narrow));
    return 0;
}
