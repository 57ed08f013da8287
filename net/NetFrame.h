#pragma once

#include <cstdint>

// The frame on the TCP stream: u16 little-endian length counting its own two
// bytes, then one message (type, request number, body).
inline constexpr int32_t kFramePrefixBytes = 2;
inline constexpr int32_t kMaxFrameBytes = 10239;
inline constexpr int32_t kMaxMessageBytes = kMaxFrameBytes - kFramePrefixBytes;  // 10237
inline constexpr int32_t kReceiveBufferBytes = 10240;

// Writes the length prefix and the message bytes into out. Returns the frame's
// length, or 0 when the message is empty, too large for one frame, or the
// frame does not fit into outCapacity.
int32_t encodeFrame(const uint8_t* message, int32_t length, uint8_t* out, int32_t outCapacity);
