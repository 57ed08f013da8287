/*
 * Checks OVSerializer's buffer growth, byte order, wide-string format and its refusal to write
 * after an error, and OVDeserializer's bounds handling: exact reads, sticky errors, peeking,
 * wide-string counts and count-prefixed lists. Each test builds its own serializer or reads a
 * fixed byte array, so no state is shared between tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "net/OVDeserializer.h"
#include "net/OVSerializer.h"
#include "tests/support/WireEncoders.h"

namespace {
// Returns n bytes of 0xAB; only the count matters.
std::vector<uint8_t> filler(int32_t n) {
    return std::vector<uint8_t>(static_cast<size_t>(n), 0xAB);
}
}  // namespace

// When a write does not fit, capacity doubles if that is enough, otherwise it becomes twice the
// capacity plus the write plus 64: 8 bytes holding 8 and taking 100 more need 108, doubling gives
// only 16, so 16 + 100 + 64 = 180. A write that exactly fills the buffer does not grow it.
TEST(Serializer, GrowthRule) {
    struct Case {
        int32_t capacity, size, write, grownTo;
    };
    const Case cases[] = {
        {1024, 1000, 100, 2048},  // doubling is enough
        {8, 8, 100, 180},         // 2 * 8 + 100 + 64
        {16, 0, 16, 16},          // exactly fits: no growth
        {16, 0, 17, 32},
    };
    for (const Case& c : cases) {
        OVSerializer out(c.capacity);
        const auto head = filler(c.size);
        ASSERT_EQ(out.write(head.data(), c.size), c.size);
        const auto more = filler(c.write);
        EXPECT_EQ(out.write(more.data(), c.write), c.write);
        EXPECT_EQ(out.getCapacity(), c.grownTo) << c.capacity << "/" << c.size << "/" << c.write;
        EXPECT_EQ(out.getSize(), c.size + c.write);
    }
}

// Each value is expected least significant byte first, whatever the host's own order.
TEST(Serializer, LittleEndianWhateverTheHost) {
    OVSerializer out(4);
    out.writeU8(0x7F);
    out.writeI32(-2);
    out.writeI32(0x01020304);
    out.writeF64(1.0);
    const std::vector<uint8_t> expected = {0x7F, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,
                                           0,    0,    0,    0,    0,    0,    0xF0, 0x3F};
    EXPECT_EQ(wire::bytesOf(out), expected);
    EXPECT_EQ(out.getError(), 0);
}

// A wide string is a 4-byte count of UTF-16 units followed by two bytes per unit; the empty string
// is just a zero count.
TEST(Serializer, WideStringIsCountThenUnits) {
    OVSerializer out(1024);
    writeWideString(out, TString(u"é1"));
    writeWideString(out, TString());
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 0xE9, 0, 0x31, 0, 0, 0, 0, 0};
    EXPECT_EQ(wire::bytesOf(out), expected);
}

// 3000 units are 6000 bytes plus the 4-byte count, 6004 in all; capacity ends at 8192, the first
// doubling of 1024 (2048, 4096, 8192) that holds them.
TEST(Serializer, LongWideStringGrowsByDoublingIntoOneBuffer) {
    OVSerializer out(1024);
    const TString text(3000, u'\x4142');
    writeWideString(out, text);
    EXPECT_EQ(out.getSize(), 4 + 6000);
    EXPECT_EQ(out.getCapacity(), 8192);
    OVDeserializer in(out.getBuffer(), out.getSize());
    TString back;
    EXPECT_TRUE(readWideString(in, back));
    EXPECT_EQ(back, text);
}

TEST(Serializer, NothingIsAddedAfterAnError) {
    OVSerializer out(16);
    out.writeI32(7);
    // No buffer can grow to this size: the write fails before it reads a byte.
    const uint8_t unused = 0;
    out.writeBytes(&unused, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(out.getError(), eSerialShortWrite);
    // Every later write is dropped, so the size stays at the four bytes written before the failure
    // and the first error is kept.
    out.writeU8(1);
    out.writeI32(2);
    writeWideString(out, TString(u"late"));
    EXPECT_EQ(out.getSize(), 4);
    EXPECT_EQ(out.getError(), eSerialShortWrite);
}

TEST(Deserializer, ReadingExactlyTheRestSucceedsOneMoreFails) {
    const uint8_t data[] = {1, 2, 3, 4, 5};
    OVDeserializer in(data, 5);
    uint8_t buffer[8] = {};
    EXPECT_EQ(in.read(buffer, 5), 5);
    EXPECT_EQ(in.getPosition(), 5);
    EXPECT_EQ(in.read(buffer, 0), 0);  // a read of nothing at the end succeeds
    EXPECT_EQ(in.getError(), 0);
    EXPECT_EQ(in.read(buffer, 1), 0);
    EXPECT_EQ(in.getError(), eSerialReadPastEnd);
    EXPECT_EQ(in.getPosition(), 5);
}

// A 4-byte read from 3 bytes fails without touching the output or moving the cursor.
TEST(Deserializer, FailedReadLeavesCursorAndLaterFittingReadStillWorks) {
    const uint8_t data[] = {9, 0, 0};
    OVDeserializer in(data, 3);
    int32_t value = 77;
    EXPECT_FALSE(in.readI32(value));
    EXPECT_EQ(value, 77);
    EXPECT_EQ(in.getPosition(), 0);
    uint8_t byte = 0;
    EXPECT_EQ(in.read(&byte, 1), 1);  // fits, so it is copied...
    EXPECT_EQ(byte, 9);
    EXPECT_EQ(in.getError(), eSerialReadPastEnd);  // ...but the error stays
}

TEST(Deserializer, PeekDoesNotMove) {
    const uint8_t data[] = {61, 5};
    OVDeserializer in(data, 2);
    uint8_t type = 0;
    EXPECT_EQ(in.peek(&type, 1), 1);
    EXPECT_EQ(type, 61);
    EXPECT_EQ(in.getPosition(), 0);
}

// A count of zero or below leaves the string as it was; otherwise units are appended to what it
// already holds. When the count exceeds the data, the units present are still appended, the error
// becomes 4 and the position stops at the end of the data. Two bytes cannot hold the count, so
// nothing is consumed.
TEST(Deserializer, WideStringCounts) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::u16string expected;
        int32_t error;
        int32_t consumed;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, u"pre", 0, 4},                       // count 0: unchanged
        {{0xFF, 0xFF, 0xFF, 0xFF, 'x', 0}, u"pre", 0, 4},   // negative: unchanged
        {{1, 0, 0, 0, 'x', 0}, u"prex", 0, 6},              // appended, not replaced
        {{3, 0, 0, 0, 'x', 0, 'y', 0}, u"prexy", 4, 8},     // count beyond the data
        {{0xFF, 0xFF, 0xFF, 0x7F, 'x', 0}, u"prex", 4, 6},  // a huge count costs nothing
        {{2, 0}, u"pre", 4, 0},                             // no room for the count
    };
    for (const Case& c : cases) {
        OVDeserializer in(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        TString text(u"pre");
        readWideString(in, text);
        EXPECT_EQ(text.toU16(), c.expected);
        EXPECT_EQ(in.getError(), c.error);
        EXPECT_EQ(in.getPosition(), c.consumed);
    }
}

TEST(Deserializer, ListsStopAtTheDataNotTheCount) {
    // A count of two billion with two elements present: two read, then error.
    const uint8_t data[] = {0x00, 0x94, 0x35, 0x77, 1, 0, 0, 0, 2, 0, 0, 0};
    OVDeserializer in(data, sizeof(data));
    std::vector<int32_t> list;
    // Elements read before the data ran out stay in the list although the call fails.
    EXPECT_FALSE(readI32List(in, list));
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(in.getError(), eSerialReadPastEnd);
}
