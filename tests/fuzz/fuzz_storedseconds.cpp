// The stored time of the master server's address comes from the settings
// file, which anyone can edit: any text must parse without overflow, and the
// number written back must read as the same number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/TString.h"
#include "core/TextUtils.h"
#include "platform/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TString text(plat::utf8ToUtf16(bytes));
    const int64_t seconds = tStringToInt64(text);
    if (tStringToInt64(TString::fromUtf8(std::to_string(seconds))) != seconds) {
        __builtin_trap();
    }
    return 0;
}
