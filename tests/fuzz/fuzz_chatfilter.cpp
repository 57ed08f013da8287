// Chat lines come from other players over the network: whatever the bytes,
// the filter must end, keep the line's length and change nothing but '*'s in.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/CLIChatFilter.h"
#include "core/TString.h"
#include "platform/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CLIChatFilter chat;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TString received(plat::utf8ToUtf16(bytes));
    TString line = received;
    chat.filterChatText(line);
    if (line.size() != received.size()) {
        __builtin_trap();
    }
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != received[i] && line[i] != u'*') {
            __builtin_trap();
        }
    }
    TString again = line;
    chat.filterChatText(again);
    if (again != line) {
        __builtin_trap();  // what is masked stays masked; nothing new appears
    }
    return 0;
}
