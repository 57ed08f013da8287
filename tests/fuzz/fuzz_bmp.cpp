/*
 * Decodes arbitrary bytes as a BMP, checks that each decoded image has exactly width times height
 * pixels, and encodes it again.
 */
#include <cstddef>
#include <cstdint>

#include "platform/PlatformLog.h"
#include "platform/gfx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Discards log messages so that decoder output does not flood the run.
    plat::setLogSink([](const char*) {});
    gfx::Image image;
    if (gfx::decodeBmp(data, size, image)) {
        // A decoded picture is whole: every pixel is there.
        if (image.pixels.size() != size_t{image.width} * image.height) {
            __builtin_trap();
        }
        gfx::encodeBmp(image);
    }
    return 0;
}
