/*
 * Keeps received bytes in one fixed buffer. fill marks the end of the data, frameStart the next
 * unconsumed byte, and pendingLength with prefixRead the frame whose prefix is already read. Each
 * addReceived extends fill, peels off every complete frame and then moves the remaining bytes to
 * the buffer's start.
 */
#include "net/NetFrameAssembler.h"

#include <cstring>

NetFrameAssembler::NetFrameAssembler() : buffer(std::make_unique<uint8_t[]>(kReceiveBufferBytes)) {}

void NetFrameAssembler::reset() {
    fill = 0;
    frameStart = 0;
    pendingLength = 0;
    prefixRead = false;
}

bool NetFrameAssembler::addReceived(int32_t count, const FrameHandler& onFrame) {
    // A count beyond spaceLeft cannot have come from space(), so it is refused before fill
    // changes.
    if (count < 0 || count > spaceLeft()) {
        return false;
    }
    fill += count;
    bool framed = true;
    for (;;) {
        if (!prefixRead) {
            if (fill - frameStart < kFramePrefixBytes) {
                break;
            }
            // Example: prefix bytes 0x30 0x00 give frameLength 48, so 46 message bytes are
            // awaited.
            const int32_t frameLength = buffer[frameStart] | (buffer[frameStart + 1] << 8);
            // A frame of at most kReceiveBufferBytes fits, because compaction leaves its message
            // bytes at the buffer's start with the prefix already consumed.
            if (frameLength < kFramePrefixBytes || frameLength > kReceiveBufferBytes) {
                framed = false;
                break;
            }
            frameStart += kFramePrefixBytes;
            pendingLength = frameLength - kFramePrefixBytes;
            prefixRead = true;
        }
        if (fill - frameStart < pendingLength) {
            break;
        }
        // message points into the buffer and is valid only during onFrame; the compaction below
        // can overwrite it.
        const uint8_t* message = buffer.get() + frameStart;
        frameStart += pendingLength;
        const int32_t length = pendingLength;
        pendingLength = 0;
        prefixRead = false;
        onFrame(message, length);
    }
    // Keep the unconsumed bytes at the start, so the frame being assembled has
    // the whole buffer to grow into.
    if (frameStart > 0) {
        const int32_t rest = fill - frameStart;
        if (rest > 0) {
            std::memmove(buffer.get(), buffer.get() + frameStart, static_cast<size_t>(rest));
        }
        fill = rest;
        frameStart = 0;
    }
    return framed;
}
