#pragma once

#include <cstdint>
#include <vector>

#include "core/TString.h"
#include "net/OVSerializer.h"

/*
================================================================================
OVDeserializer

A bounded read cursor over bytes it does not own (one received frame, a file
read into memory). read() copies and advances only when the whole request
fits; otherwise it sets the sticky error eSerialReadPastEnd and leaves the
cursor where it was. A later read that fits still succeeds, but the error
stays, so a record reader can stop at the first failure and its caller treat
the whole record as failed.

The typed readers (readU8, readI32, ...) return true only while the error is
still clear, and leave the destination untouched when the bytes are missing.
Nothing here allocates; strings and lists that readers fill grow only as data
actually arrives, never by a count read from the input.

  OVDeserializer in(frame, length);
  CMNCardRecord card;
  card.read(in);
  if (in.getError() != 0) ... drop it
================================================================================
*/
class OVDeserializer {
public:
    OVDeserializer(const uint8_t* data, int32_t length);
    virtual ~OVDeserializer() = default;

    // Copies length bytes and advances; 0 (and the error set) when fewer remain.
    int32_t read(void* destination, int32_t length);
    // The same check and copy without moving the cursor.
    int32_t peek(void* destination, int32_t length);

    bool readU8(uint8_t& value);
    bool readU8(int32_t& value);  // zero-extended
    bool readU16(uint16_t& value);
    bool readI32(int32_t& value);
    bool readF64(double& value);

    int32_t getError() const { return error; }
    int32_t remaining() const { return length - position; }
    int32_t getPosition() const { return position; }

private:
    bool fits(int32_t count);

    const uint8_t* start;
    int32_t length;
    int32_t position = 0;
    int32_t error = eSerialNone;
};

// Reads an i32 count and appends that many UTF-16 units to the text. A count
// below 1 leaves the text as it is; units missing from the input set the
// error (the text then holds the units that were there). True while the
// deserializer's error is clear.
bool readWideString(OVDeserializer& in, TString& text);

// List readers: an i32 count, then the elements, appended in arrival order.
// Reading stops at the first element that fails; a count of 0 or below is an
// empty list. Nothing is reserved by the count, so a lying count costs only
// the bytes that are really there.
bool readI32List(OVDeserializer& in, std::vector<int32_t>& list);
bool readWideStringList(OVDeserializer& in, std::vector<TString>& list);

template <typename Record>
bool readRecordList(OVDeserializer& in, std::vector<Record>& list) {
    int32_t count = 0;
    if (!in.readI32(count)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        Record record;
        record.read(in);
        if (in.getError() != eSerialNone) {
            return false;
        }
        list.push_back(std::move(record));
    }
    return true;
}
