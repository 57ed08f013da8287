// String-table import parser: any text is taken apart into pairs without a
// crash or a read past its end.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/OVStringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OVStringTable table;
    table.importTextData(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, text] : table.getTexts()) {
        table.getText(key);
    }
    return 0;
}
