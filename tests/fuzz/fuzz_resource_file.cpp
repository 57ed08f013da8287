// Resource index file reader: any bytes are refused or read, never crash.
// A string table that was read must write back and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/OVBinaryReader.h"
#include "core/OVBinaryWriter.h"
#include "core/OVResourceFile.h"
#include "core/OVStringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OVResourceFile file;
    file.read(std::span<const uint8_t>(data, size));
    file.getText(u"cliGame.maleNameMark");
    const OVStringTable* table = file.getStringTable();
    if (table == nullptr) {
        return 0;
    }
    OVBinaryWriter out;
    if (!table->write(out)) {
        // Only a table whose name the header cannot carry is refused.
        if (!table->getName().empty()) {
            std::abort();
        }
        return 0;
    }
    OVBinaryReader in(out.data());
    OVStringTable back;
    if (!back.read(in) || back.getTexts() != table->getTexts() ||
        back.getName() != table->getName()) {
        std::abort();
    }
    return 0;
}
