// Feeds arbitrary frames to the message factory: the input is cut into frames
// by their length prefixes, as the transport cuts its stream.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/CMNNetMessage.h"
#include "net/GetNetMsgFromDeserializer.h"
#include "net/OVDeserializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (size - at >= 2) {
        const size_t frameLength = static_cast<size_t>(data[at] | (data[at + 1] << 8));
        if (frameLength < 2) {
            break;
        }
        const size_t body = frameLength - 2;
        const size_t available = size - at - 2;
        const size_t length = body < available ? body : available;
        OVDeserializer in(data + at + 2, static_cast<int32_t>(length));
        std::unique_ptr<CMNNetMessage> message;
        GetNetMsgFromDeserializer(in, message);
        // A message is handed on only when it read cleanly.
        if (message != nullptr && in.getError() != 0) {
            __builtin_trap();
        }
        at += 2 + length;
    }
    return 0;
}
