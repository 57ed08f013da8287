// Settings file reader: any bytes parse without a crash, and whatever was
// read writes back to a file that reads the same values, with no line
// skipped.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::SettingsFile::Values values;
    plat::SettingsFile::parse(std::string_view(reinterpret_cast<const char*>(data), size), values);
    const std::string text = plat::SettingsFile::serialise(values);
    plat::SettingsFile::Values again;
    if (plat::SettingsFile::parse(text, again) != 0 || again != values) {
        std::abort();
    }
    return 0;
}
