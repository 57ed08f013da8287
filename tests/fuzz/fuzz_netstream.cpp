// Feeds a received byte stream, in pieces of varying size, to the frame
// assembler and every frame it cuts to the message factory, as the transport
// does. The first byte of the input picks the piece sizes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "net/CMNNetMessage.h"
#include "net/GetNetMsgFromDeserializer.h"
#include "net/NetFrameAssembler.h"
#include "net/OVDeserializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t step = 1 + data[0] % 97;
    data += 1;
    size -= 1;
    NetFrameAssembler assembler;
    size_t at = 0;
    while (at < size) {
        const size_t room = static_cast<size_t>(assembler.spaceLeft());
        if (room == 0) {
            __builtin_trap();  // the assembler must always leave room to read
        }
        const size_t piece = std::min({step, size - at, room});
        std::memcpy(assembler.space(), data + at, piece);
        at += piece;
        const bool framed = assembler.addReceived(
            static_cast<int32_t>(piece), [](const uint8_t* message, int32_t length) {
                if (length < 0 || length > kReceiveBufferBytes) {
                    __builtin_trap();
                }
                OVDeserializer in(message, length);
                std::unique_ptr<CMNNetMessage> decoded;
                GetNetMsgFromDeserializer(in, decoded);
                if (decoded != nullptr && in.getError() != 0) {
                    __builtin_trap();
                }
            });
        if (!framed) {
            // The transport closes the connection here; start over as a new one.
            assembler.reset();
        }
    }
    return 0;
}
