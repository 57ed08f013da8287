#pragma once

#include <string>
#include <string_view>

namespace plat {

// The narrow text of the system is UTF-8. Malformed input (a stray byte, a
// lone surrogate) becomes U+FFFD; nothing is dropped silently and nothing
// reads past the input.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace plat
