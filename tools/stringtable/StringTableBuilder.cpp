// Build step: turns the English import text into the resource index file the
// game reads its texts from, using the game's own importer and writer so the
// file is exactly what the game expects.
//
//   tt_stringtable <assets folder> <import file name> <output .ovr>

#include <cstdio>
#include <string>

#include "core/OVBinaryWriter.h"
#include "core/OVResourceFile.h"
#include "core/OVStringTable.h"
#include "core/TString.h"
#include "platform/FileSystem.h"

namespace {

// Says which limit a table breaks, so the build error names the culprit.
bool checkLimits(const OVStringTable& table) {
    bool ok = true;
    if (table.getTexts().size() > OVStringTable::kMaxPairs) {
        std::fprintf(stderr, "tt_stringtable: %zu texts, more than %zu\n", table.getTexts().size(),
                     OVStringTable::kMaxPairs);
        ok = false;
    }
    for (const auto& [key, text] : table.getTexts()) {
        if (key.size() > OVStringTable::kMaxTextUnits ||
            text.size() > OVStringTable::kMaxTextUnits) {
            std::fprintf(stderr, "tt_stringtable: key or text of [%s] is longer than %zu units\n",
                         key.toUtf8().c_str(), OVStringTable::kMaxTextUnits);
            ok = false;
        }
        if (key.empty() || text.empty()) {
            std::fprintf(stderr, "tt_stringtable: empty key or text at [%s]\n",
                         key.toUtf8().c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tt_stringtable <assets folder> <import file> <output .ovr>\n");
        return 2;
    }
    OVStringTable table;
    table.setPath(TString::fromUtf8(argv[1]));
    table.setName(TString::fromUtf8(argv[2]));
    if (!table.importText()) {
        std::fprintf(stderr, "tt_stringtable: cannot import %s/%s\n", argv[1], argv[2]);
        return 1;
    }
    if (!checkLimits(table)) {
        return 1;
    }

    OVBinaryWriter out;
    out.writeU32(OVResourceFile::kMagic1);
    out.writeU32(OVResourceFile::kMagic2);
    const uint8_t reserved[8] = {};
    out.writeBytes(reserved, sizeof(reserved));
    out.writeI32(1);
    out.writeU32(static_cast<uint32_t>(OVResourceKind::StringTable));
    if (!table.write(out)) {
        std::fprintf(stderr, "tt_stringtable: the table cannot be written\n");
        return 1;
    }
    const std::string output = argv[3];
    if (!plat::writeFileAtomic(output, out.data().data(), out.size(), 0644)) {
        std::fprintf(stderr, "tt_stringtable: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("tt_stringtable: %zu texts written to %s\n", table.getTexts().size(),
                output.c_str());
    return 0;
}
