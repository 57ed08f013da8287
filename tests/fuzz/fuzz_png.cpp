#include <cstddef>
#include <cstdint>

#include "platform/PlatformLog.h"
#include "platform/gfx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::setLogSink([](const char*) {});
    gfx::Image image;
    if (gfx::decodePng(data, size, image)) {
        // A decoded picture is whole and within the bounds every reader keeps.
        if (image.width == 0 || image.height == 0 || image.width > gfx::kMaxPictureSide ||
            image.height > gfx::kMaxPictureSide ||
            image.pixels.size() != size_t{image.width} * image.height) {
            __builtin_trap();
        }
    }
    return 0;
}
