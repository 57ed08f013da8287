/*
 * Checks the binary resource file format from both sides. fileOf serializes entries into a whole
 * file the way the string-table build does. header and the Bytes concatenation operator let tests
 * assemble streams by hand, including malformed ones. OVResourceFile::read and open parse the
 * bytes into numbered entry slots, which tests query through findEntry, getEntry, getStringTable
 * and getText. Further tests cover id allocation through addEntry and removeEntry, same-name
 * replacement, how the string-table id is tracked and forgotten, and writer limits that match the
 * reader's.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/OVBinaryReader.h"
#include "core/OVBinaryWriter.h"
#include "core/OVResourceFile.h"
#include "core/OVResourceRef.h"
#include "core/OVStringTable.h"
#include "core/TextUtils.h"
#include "platform/FileSystem.h"
#include "tests/support/TempHome.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a named string table, passing each pair to setText. The byte-exact test shows that the
// written order is the table's key order, not the order of this list.
std::unique_ptr<OVStringTable> makeTable(const TString& name,
                                         std::initializer_list<std::pair<TString, TString>> pairs) {
    auto table = std::make_unique<OVStringTable>();
    table->setName(name);
    for (const auto& [key, text] : pairs) {
        table->setText(key, text);
    }
    return table;
}

// Builds a named reference to a path, the simplest second kind of entry for mixing with tables.
std::unique_ptr<OVResourceRef> makeRef(const TString& name, const TString& path) {
    auto ref = std::make_unique<OVResourceRef>();
    ref->setName(name);
    ref->setPath(path);
    return ref;
}

// A whole file as the string-table build writes it.
Bytes fileOf(const std::vector<const OVResourceEntry*>& entries) {
    // Layout: two 32-bit magic words, 8 zero reserved bytes, a signed 32-bit entry count, then for
    // each entry a 32-bit kind followed by the bytes the entry writes itself.
    OVBinaryWriter out;
    out.writeU32(OVResourceFile::kMagic1);
    out.writeU32(OVResourceFile::kMagic2);
    const uint8_t reserved[8] = {};
    out.writeBytes(reserved, sizeof(reserved));
    out.writeI32(static_cast<int32_t>(entries.size()));
    for (const OVResourceEntry* entry : entries) {
        out.writeU32(static_cast<uint32_t>(entry->getKind()));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void. A failed write is reported, but the bytes written so far are still returned.
        EXPECT_TRUE(entry->write(out));
    }
    return out.data();
}

// Returns a fixed 16-byte header followed by the entry count, so 20 bytes in all. Unlike fileOf it
// accepts any count, including negative and oversized ones, which the malformed-input tests need.
Bytes header(int32_t count) {
    Bytes b = {0xCC, 0xAA, 0xDD, 0x00, 0xAC, 0xCD, 0xDA, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    // Shifts 0, 8, 16 and 24 emit the count low byte first. Casting to uint32_t keeps negative
    // counts well defined, so -1 becomes FF FF FF FF.
    for (int shift = 0; shift < 32; shift += 8) {
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(count) >> shift));
    }
    return b;
}

// Takes the left side by value and appends the right, so chains such as header(1) + Bytes{...} +
// Bytes{...} never modify their operands.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(ResourceFile, StringTableFileIsByteExact) {
    const auto table = makeTable(u"en", {{u"bc", u"yz"}, {u"a", u"x"}});
    // The expected bytes spell out the table layout. After kind 4 come a 16-bit field of 1 and the
    // name as a 16-bit byte length (4 for the two units of "en") plus UTF-16LE units. A 16-bit tag
    // and pair count follow, then each key and text as byte length plus units. Keys come out as a,
    // then bc, although they were given as bc, then a.
    const Bytes expected = header(1) + Bytes{
                                           4, 0, 0,   0,                  // kind
                                           1, 0, 4,   0, 'e', 0, 'n', 0,  // entry header
                                           1, 0, 2,   0,                  // tag, pair count
                                           2, 0, 'a', 0, 2,   0, 'x', 0,  // keys in order
                                           4, 0, 'b', 0, 'c', 0, 4,   0, 'y', 0, 'z', 0,
                                       };
    EXPECT_EQ(fileOf({table.get()}), expected);
}

TEST(ResourceFile, EntriesRoundTrip) {
    const auto table = makeTable(u"strings_en.txt", {{u"cliGame.maleNameMark", u"Mark"},
                                                     {u"", u"empty key"},
                                                     {u"empty text", u""},
                                                     {u"\u00e9\U0001F0A1", u"line\nbreak"}});
    const auto ref = makeRef(u"cards", u"data\\cards.png");
    OVResourceFile file;
    // The reference comes first, so ids follow file order: the reference is slot 0 and the table
    // slot 1. The keys cover an empty key, an empty text, a character outside the BMP and a
    // newline, and all must survive the round trip.
    ASSERT_TRUE(file.read(fileOf({ref.get(), table.get()})));
    ASSERT_EQ(file.getEntrySlots(), 2u);
    EXPECT_EQ(file.findEntry(u"cards"), 0);
    EXPECT_EQ(file.getEntry(0)->getPath(), u"data\\cards.png");
    EXPECT_EQ(file.getStringTableId(), 1);
    ASSERT_NE(file.getStringTable(), nullptr);
    EXPECT_EQ(file.getStringTable()->getName(), u"strings_en.txt");
    EXPECT_EQ(file.getStringTable()->getTexts(), table->getTexts());
    EXPECT_EQ(file.getText(u"cliGame.maleNameMark"), u"Mark");
    // getText gives the empty string for a missing key, the same result as a key whose text is
    // empty.
    EXPECT_EQ(file.getText(u"missing"), u"");
    // The empty key is a real key, distinct from an absent one.
    EXPECT_EQ(file.getText(u""), u"empty key");
}

// open on a written file yields the same texts as read. On a missing path it returns false and
// getText still yields empty.
TEST(ResourceFile, OpenReadsTheFileOnDisk) {
    TempHome home;
    const auto table = makeTable(u"en", {{u"k", u"v"}});
    const Bytes bytes = fileOf({table.get()});
    const std::string path = home.path() + "/trellane.ovr";
    ASSERT_TRUE(plat::writeFileAtomic(path, bytes.data(), bytes.size()));
    OVResourceFile file;
    EXPECT_TRUE(file.open(TString::fromUtf8(path)));
    EXPECT_EQ(file.getText(u"k"), u"v");
    OVResourceFile missing;
    EXPECT_FALSE(missing.open(TString::fromUtf8(home.path() + "/none.ovr")));
    EXPECT_EQ(missing.getText(u"k"), u"");
}

TEST(ResourceFile, EmptyFilesAndReservedBytes) {
    // A count of zero or below is an empty file, not an error: 0, -1 and INT32_MIN all read with
    // no slots.
    for (const int32_t count : {0, -1, INT32_MIN}) {
        OVResourceFile file;
        EXPECT_TRUE(file.read(header(count))) << count;
        EXPECT_EQ(file.getEntrySlots(), 0u);
        EXPECT_EQ(file.getText(u"anything"), u"");
    }
    // Bytes 8 to 15 follow the magic words and are not checked; filling them with 0xA5 still
    // reads.
    Bytes reserved = header(0);
    for (size_t i = 8; i < 16; ++i) {
        reserved[i] = 0xA5;
    }
    OVResourceFile file;
    EXPECT_TRUE(file.read(reserved));
}

TEST(ResourceFile, MalformedFilesAreRefused) {
    // A minimal valid table entry: kind 4, the 16-bit field, name "t" (2 bytes), tag 1 and one
    // pair mapping k to v. Each case below either truncates this stream or changes one part of it.
    const Bytes table = Bytes{4, 0, 0, 0, 1, 0, 2, 0, 't', 0} + Bytes{1, 0, 1, 0} +
                        Bytes{2, 0, 'k', 0, 2, 0, 'v', 0};
    const Bytes good = header(1) + table;
    Bytes badMagic = good;
    // Byte 0 lies in the first magic word and byte 7 in the second, so each word is checked on its
    // own.
    badMagic[0] = 0xCD;
    Bytes badMagic2 = good;
    badMagic2[7] = 0x01;
    // Truncating at 15 and 18 bytes stops inside the 16-byte header and inside the 4-byte count.
    // FE FF is the 16-bit length -2. An odd byte length cannot hold whole UTF-16 units. Lengths
    // 0x0800 (2048) and 0x2000 (8192) exceed the 2046- and 8190-byte limits. Reference entries
    // carry a 32-bit length before the name and before the path, 1 for the single unit "n", and
    // 0x7FFFFFFF runs past the data.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"short header", Bytes(good.begin(), good.begin() + 15)},
        {"first magic word", badMagic},
        {"second magic word", badMagic2},
        {"no entry count", Bytes(good.begin(), good.begin() + 18)},
        {"count beyond the data", header(2) + table},
        {"huge count", header(INT32_MAX) + table},
        {"short kind", header(1) + Bytes{4, 0}},
        {"unknown kind", header(1) + Bytes{2, 0, 0, 0, 1, 0, 2, 0, 't', 0}},
        {"kind zero", header(1) + Bytes{0, 0, 0, 0}},
        {"table ends in its pairs", Bytes(good.begin(), good.end() - 1)},
        {"table ends in its header", header(1) + Bytes{4, 0, 0, 0, 1, 0, 2, 0}},
        {"pair count beyond the data", header(1) + Bytes{4, 0,    0, 0, 1, 0,   2, 0, 't', 0,   1,
                                                         0, 0x10, 0, 2, 0, 'k', 0, 2, 0,   'v', 0}},
        {"negative name length", header(1) + Bytes{4, 0, 0, 0, 1, 0, 0xFE, 0xFF, 't', 0}},
        {"odd name length", header(1) + Bytes{4, 0, 0, 0, 1, 0, 1, 0, 't', 0}},
        {"name over 2046 bytes",
         header(1) + Bytes{4, 0, 0, 0, 1, 0, 0x00, 0x08} + Bytes(2048, 'n')},
        {"negative key length",
         header(1) + Bytes{4, 0, 0, 0, 1, 0, 2, 0, 't', 0, 1, 0, 1, 0, 0xFE, 0xFF, 'k', 0}},
        {"key over 8190 bytes", header(1) +
                                    Bytes{4, 0, 0, 0, 1, 0, 2, 0, 't', 0, 1, 0, 1, 0, 0x00, 0x20} +
                                    Bytes(8192, 'k') + Bytes{0, 0}},
        {"reference with empty name",
         header(1) + Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'p', 0}},
        {"reference with empty path",
         header(1) + Bytes{1, 0, 0, 0, 1, 0, 0, 0, 'n', 0, 0, 0, 0, 0}},
        {"reference length beyond the data",
         header(1) + Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'n', 0}},
    };
    // A fresh file for each case, so no state from one refusal carries into the next.
    for (const auto& c : cases) {
        OVResourceFile file;
        EXPECT_FALSE(file.read(c.bytes)) << c.what;
    }
    // The unchanged stream still reads, so each refusal above comes from its own change.
    OVResourceFile file;
    EXPECT_TRUE(file.read(good));
    EXPECT_EQ(file.getText(u"k"), u"v");
}

TEST(ResourceFile, EntriesReadBeforeAFaultStay) {
    const auto first = makeRef(u"first", u"first.png");
    // fileOf writes a count of 1. Byte 16 is the low byte of that count, and raising it makes the
    // reader meet the appended kind 9 as a second entry.
    Bytes bytes = fileOf({first.get()}) + Bytes{9, 0, 0, 0};
    bytes[16] = 2;  // two entries, the second of an unknown kind
    OVResourceFile file;
    // A failed read does not roll back: the reference parsed before the bad entry is still found.
    EXPECT_FALSE(file.read(bytes));
    EXPECT_EQ(file.findEntry(u"first"), 0);
}

// Freed ids are stacked. After removing 2 and then 5, adds take 5, then 2, then the next new id,
// 7.
TEST(ResourceFile, FreedIdsAreReusedLastInFirstOut) {
    OVResourceFile file;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(file.addEntry(makeRef(u"ref" + intToTString(i), u"p")), i);
    }
    EXPECT_TRUE(file.removeEntry(2));
    EXPECT_TRUE(file.removeEntry(5));
    // A removed slot reads as null and its name is no longer found.
    EXPECT_EQ(file.getEntry(2), nullptr);
    EXPECT_EQ(file.findEntry(u"ref2"), OVResourceFile::kNoEntry);
    EXPECT_EQ(file.addEntry(makeRef(u"a", u"p")), 5);
    EXPECT_EQ(file.addEntry(makeRef(u"b", u"p")), 2);
    EXPECT_EQ(file.addEntry(makeRef(u"c", u"p")), 7);
    // removeEntry reports false for an id past the slots and for a negative one. Adding null
    // yields kNoEntry.
    EXPECT_FALSE(file.removeEntry(2 + 100));
    EXPECT_FALSE(file.removeEntry(-1));
    EXPECT_EQ(file.addEntry(nullptr), OVResourceFile::kNoEntry);
}

TEST(ResourceFile, ASameNameEntryReplacesTheOldOneUnderItsId) {
    OVResourceFile file;
    EXPECT_EQ(file.addEntry(makeRef(u"cards", u"one.png")), 0);
    EXPECT_EQ(file.addEntry(makeTable(u"en", {{u"k", u"first"}})), 1);
    EXPECT_EQ(file.addEntry(makeRef(u"other", u"x.png")), 2);
    // A second table named "en" takes the id of the first, 1, instead of a new slot. The slot
    // count stays 3.
    EXPECT_EQ(file.addEntry(makeTable(u"en", {{u"k", u"second"}})), 1);
    EXPECT_EQ(file.getStringTableId(), 1);
    EXPECT_EQ(file.getText(u"k"), u"second");
    EXPECT_EQ(file.addEntry(makeRef(u"cards", u"two.png")), 0);
    EXPECT_EQ(file.getEntry(0)->getPath(), u"two.png");
    EXPECT_EQ(file.getEntrySlots(), 3u);

    // Replacing the string table by an entry of another kind leaves no table.
    EXPECT_EQ(file.addEntry(makeRef(u"en", u"en.png")), 1);
    EXPECT_EQ(file.getStringTableId(), OVResourceFile::kNoEntry);
    EXPECT_EQ(file.getText(u"k"), u"");
}

TEST(ResourceFile, RemovingTheTableOrClosingForgetsIt) {
    OVResourceFile file;
    file.addEntry(makeTable(u"en", {{u"k", u"v"}}));
    // Removing the table's slot also clears the string-table id.
    ASSERT_TRUE(file.removeEntry(0));
    EXPECT_EQ(file.getStringTableId(), OVResourceFile::kNoEntry);
    // A reference taking the freed id is not mistaken for the table.
    EXPECT_EQ(file.addEntry(makeRef(u"ref", u"p")), 0);
    EXPECT_EQ(file.getText(u"k"), u"");

    file.addEntry(makeTable(u"fr", {{u"k", u"v"}}));
    EXPECT_EQ(file.getText(u"k"), u"v");
    // close drops every entry and the table id, and the next add starts again at id 0.
    file.close();
    EXPECT_EQ(file.getStringTableId(), OVResourceFile::kNoEntry);
    EXPECT_EQ(file.getEntrySlots(), 0u);
    EXPECT_EQ(file.getText(u"k"), u"");
    EXPECT_EQ(file.addEntry(makeRef(u"ref", u"p")), 0);
}

// Writers use the reader's bounds. A name of 1024 units is 2048 bytes, over the 2046-byte limit,
// while 1023 units (2046 bytes) passes. A key or text of 4096 units is 8192 bytes, over 8190.
TEST(ResourceFile, WritersRefuseWhatReadersWouldRefuse) {
    OVBinaryWriter out;
    EXPECT_FALSE(makeRef(u"", u"p")->write(out));
    EXPECT_FALSE(makeRef(u"n", u"")->write(out));
    EXPECT_FALSE(makeTable(u"", {{u"k", u"v"}})->write(out));
    EXPECT_FALSE(makeTable(TString(1024, u'n'), {})->write(out));
    EXPECT_TRUE(makeTable(TString(1023, u'n'), {})->write(out));
    EXPECT_FALSE(makeTable(u"en", {{TString(4096, u'k'), u"v"}})->write(out));
    EXPECT_FALSE(makeTable(u"en", {{u"k", TString(4096, u'v')}})->write(out));

    auto full = makeTable(u"en", {});
    // 32767 pairs, the largest signed 16-bit value, still write and read back. One more pair makes
    // the writer refuse.
    for (int i = 0; i < 32767; ++i) {
        full->setText(intToTString(i), u"v");
    }
    OVBinaryWriter fullOut;
    EXPECT_TRUE(full->write(fullOut));
    // Reading the result back confirms that the reader accepts the largest table the writer
    // produces.
    OVBinaryReader in(fullOut.data());
    OVStringTable back;
    EXPECT_TRUE(back.read(in));
    EXPECT_EQ(back.getTexts().size(), 32767u);
    full->setText(u"one more", u"v");
    EXPECT_FALSE(full->write(out));
}
