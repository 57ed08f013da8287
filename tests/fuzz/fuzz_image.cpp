#include <cstddef>
#include <cstdint>

#include "platform/PlatformLog.h"
#include "platform/gfx/Image.h"

// The format dispatcher: picks the reader by the file's signature, so any
// bytes reach one of the four readers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::setLogSink([](const char*) {});
    gfx::Image image;
    if (gfx::decodeImage(data, size, image)) {
        if (image.width == 0 || image.height == 0 || image.width > gfx::kMaxPictureSide ||
            image.height > gfx::kMaxPictureSide ||
            image.pixels.size() != size_t{image.width} * image.height) {
            __builtin_trap();
        }
    }
    return 0;
}
