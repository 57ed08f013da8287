/*
 * Builds one outgoing frame by prefixing the message with the frame's total length, low byte
 * first. Example: a 46-byte message gives frame length 48, written as 0x30 0x00, then the message
 * at offset 2.
 */
#include "net/NetFrame.h"

#include <cstring>

int32_t encodeFrame(const uint8_t* message, int32_t length, uint8_t* out, int32_t outCapacity) {
    if (message == nullptr || length <= 0 || length > kMaxMessageBytes) {
        return 0;
    }
    const int32_t frameLength = length + kFramePrefixBytes;
    if (out == nullptr || frameLength > outCapacity) {
        return 0;
    }
    out[0] = static_cast<uint8_t>(frameLength & 0xff);
    out[1] = static_cast<uint8_t>(frameLength >> 8);
    std::memcpy(out + kFramePrefixBytes, message, static_cast<size_t>(length));
    return frameLength;
}
