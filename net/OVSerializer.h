#pragma once

#include <cstdint>
#include <memory>

#include "core/TString.h"

// Sticky error codes of the serializer and the deserializer.
enum : int32_t {
    eSerialNone = 0,
    eSerialShortWrite = 1,     // a typed write stored fewer bytes than its width
    eSerialOverlongWrite = 2,  // a typed write reported more bytes than its width
    eSerialReadPastEnd = 4,    // a read asked for more bytes than remain
};

/*
================================================================================
OVSerializer

Appends binary values to a buffer that grows on demand: the one encoding of
every network message, the news file and the high-score records. Integers are
little-endian whatever the host order, doubles are IEEE 754 in eight
little-endian bytes, and a wide string is an i32 count of UTF-16 units followed
by the units. There is no padding between values.

write() always stores the whole request (growing the buffer first when it does
not fit). The typed writers do nothing once an error is set, so a record
writer can run field after field and look at getError() once at the end; the
error keeps its first value for the life of the object.

Growth: the capacity doubles; when twice the capacity still cannot hold the
request, it becomes twice the capacity plus the request plus 64.

  OVSerializer out(1024);
  message.write(out);
  if (out.getError() == 0) session.sendData(out.getBuffer(), out.getSize());
================================================================================
*/
class OVSerializer {
public:
    explicit OVSerializer(int32_t initialCapacity);
    OVSerializer(const OVSerializer&) = delete;
    OVSerializer& operator=(const OVSerializer&) = delete;

    // Copies length bytes to the end of the buffer; returns length (0 for a
    // negative length, or when the buffer cannot grow that far).
    int32_t write(const void* source, int32_t length);

    void writeU8(uint8_t value);
    void writeU16(uint16_t value);
    void writeI32(int32_t value);
    void writeF64(double value);
    // A block as one typed write: error 1 when it could not be stored whole.
    void writeBytes(const void* source, int32_t length);

    // Frees the buffer; size and capacity become 0.
    void release();

    const uint8_t* getBuffer() const { return buffer.get(); }
    int32_t getSize() const { return size; }
    int32_t getCapacity() const { return capacity; }
    int32_t getError() const { return error; }

private:
    friend void writeWideString(OVSerializer& out, const TString& text);
    bool grow(int32_t extra);
    void writeTyped(const uint8_t* bytes, int32_t width);

    std::unique_ptr<uint8_t[]> buffer;
    int32_t capacity = 0;
    int32_t size = 0;
    int32_t error = eSerialNone;
};

// The i32 count of UTF-16 units, then the units; nothing once an error is set.
void writeWideString(OVSerializer& out, const TString& text);
