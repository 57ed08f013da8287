#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "net/NetFrame.h"

/*
================================================================================
NetFrameAssembler

Cuts a received TCP byte stream back into frames. The transport receives into
space() (at most spaceLeft() bytes) and then calls addReceived() with the
count; every frame completed by those bytes is handed to onFrame (its message
bytes, the length prefix removed) in order. Bytes of an incomplete frame stay
in the buffer for the next receive, moved to its start, so a frame of the
largest legal size always fits.

A length prefix of 2 is a legal empty frame (handed on with length 0). A
prefix below 2, or one larger than the buffer can ever hold, cannot be framed
past: addReceived() returns false and the caller must close the connection.
================================================================================
*/
class NetFrameAssembler {
public:
    using FrameHandler = std::function<void(const uint8_t* message, int32_t length)>;

    NetFrameAssembler();

    uint8_t* space() { return buffer.get() + fill; }
    int32_t spaceLeft() const { return kReceiveBufferBytes - fill; }

    // False when the stream holds a length prefix that cannot be framed.
    bool addReceived(int32_t count, const FrameHandler& onFrame);
    void reset();

    // The bytes held for the frame still being assembled.
    int32_t pendingBytes() const { return fill - frameStart; }

private:
    std::unique_ptr<uint8_t[]> buffer;
    int32_t fill = 0;
    int32_t frameStart = 0;
    int32_t pendingLength = 0;  // message bytes of the frame being assembled; 0 = prefix not read
    bool prefixRead = false;
};
