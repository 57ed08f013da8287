/*
 * Reads little-endian integers, doubles and count-prefixed UTF-16 strings and lists from a
 * borrowed byte range. Every access goes through fits(), which sets the sticky error instead of
 * reading past the end. The string and list helpers build on the typed readers and stop at the
 * first failure, keeping whatever was appended so far.
 */
#include "net/OVDeserializer.h"

#include <algorithm>
#include <cstring>

// A null pointer or a length of 0 or below gives an empty range, so any read of one byte or more
// fails.
OVDeserializer::OVDeserializer(const uint8_t* data, int32_t dataLength)
    : start(data), length(data != nullptr && dataLength > 0 ? dataLength : 0) {}

bool OVDeserializer::fits(int32_t count) {
    // Written as count > length - position so the check cannot overflow the way position + count
    // could.
    if (count < 0 || count > length - position) {
        error = eSerialReadPastEnd;
        return false;
    }
    return true;
}

int32_t OVDeserializer::read(void* destination, int32_t count) {
    if (!fits(count)) {
        return 0;
    }
    // A zero-length read succeeds without touching destination.
    if (count > 0) {
        std::memcpy(destination, start + position, static_cast<size_t>(count));
        position += count;
    }
    return count;
}

int32_t OVDeserializer::peek(void* destination, int32_t count) {
    if (!fits(count)) {
        return 0;
    }
    if (count > 0) {
        std::memcpy(destination, start + position, static_cast<size_t>(count));
    }
    return count;
}

bool OVDeserializer::readU8(uint8_t& value) {
    uint8_t byte = 0;
    if (read(&byte, 1) == 1) {
        value = byte;
    }
    return error == eSerialNone;
}

bool OVDeserializer::readU8(int32_t& value) {
    uint8_t byte = 0;
    if (read(&byte, 1) == 1) {
        value = byte;
    }
    return error == eSerialNone;
}

bool OVDeserializer::readU16(uint16_t& value) {
    uint8_t bytes[2];
    if (read(bytes, 2) == 2) {
        // Little-endian: the bytes 0x34 0x12 give 0x1234.
        value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    }
    return error == eSerialNone;
}

bool OVDeserializer::readI32(int32_t& value) {
    uint8_t bytes[4];
    if (read(bytes, 4) == 4) {
        const uint32_t v =
            static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
            (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        value = static_cast<int32_t>(v);
    }
    return error == eSerialNone;
}

bool OVDeserializer::readF64(double& value) {
    uint8_t bytes[8];
    if (read(bytes, 8) == 8) {
        uint64_t v = 0;
        // Builds the 64-bit pattern from the last byte down, so it is little-endian, then copies
        // those bits into the double unchanged.
        for (int i = 7; i >= 0; --i) {
            v = (v << 8) | bytes[i];
        }
        std::memcpy(&value, &v, sizeof(value));
    }
    return error == eSerialNone;
}

bool readWideString(OVDeserializer& in, TString& text) {
    int32_t count = 0;
    // A count of 0 or below is an empty string, not an error.
    if (!in.readI32(count) || count < 1) {
        return in.getError() == eSerialNone;
    }
    // Take the units that are there in one piece; if the count promised more,
    // a final read of the missing units sets the error as a unit-by-unit read
    // would have.
    const int32_t present = std::min(count, in.remaining() / 2);
    char16_t unitBuffer[256];
    int32_t done = 0;
    while (done < present) {
        const int32_t batch = std::min<int32_t>(present - done, 256);
        // Units are collected in the 256-unit buffer and appended to the text one batch at a time.
        for (int32_t i = 0; i < batch; ++i) {
            uint16_t unit = 0;
            in.readU16(unit);
            unitBuffer[i] = static_cast<char16_t>(unit);
        }
        text.append(unitBuffer, static_cast<size_t>(batch));
        done += batch;
    }
    if (present < count) {
        uint16_t unit = 0;
        in.readU16(unit);
    }
    return in.getError() == eSerialNone;
}

bool readI32List(OVDeserializer& in, std::vector<int32_t>& list) {
    int32_t count = 0;
    if (!in.readI32(count)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (!in.readI32(value)) {
            return false;
        }
        list.push_back(value);
    }
    return true;
}

bool readWideStringList(OVDeserializer& in, std::vector<TString>& list) {
    int32_t count = 0;
    if (!in.readI32(count)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        TString text;
        if (!readWideString(in, text)) {
            return false;
        }
        list.push_back(text);
    }
    return true;
}
