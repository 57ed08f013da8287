// Settings file reader and single-value writer: any bytes parse without a
// crash, and setting one value in any file changes that value and nothing
// else a reader sees.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/SettingsFile.h"

namespace {

void checkSet(std::string_view text, const plat::SettingsFile::Values& before, size_t badBefore,
              const std::u16string& name, const std::u16string& value) {
    const std::string updated = plat::SettingsFile::withValue(text, name, value);
    plat::SettingsFile::Values expected = before;
    expected[name] = value;
    plat::SettingsFile::Values after;
    if (plat::SettingsFile::parse(updated, after) != badBefore || after != expected) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    plat::SettingsFile::Values values;
    const size_t bad = plat::SettingsFile::parse(text, values);
    // A new name, with a value holding everything the writer must escape.
    checkSet(text, values, bad, u"fuzz=#\\name", std::u16string(u"v\n\r=\\\0x", 7));
    // Replacing a value the file already holds, which may occur on several lines.
    if (!values.empty()) {
        checkSet(text, values, bad, values.rbegin()->first, u"replaced");
    }
    return 0;
}
