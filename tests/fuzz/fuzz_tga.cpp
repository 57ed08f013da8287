/*
 * Fuzz target for the TGA reader alone: a picture it accepts must hold exactly width times height
 * pixels.
 */
#include <cstddef>
#include <cstdint>

#include "platform/PlatformLog.h"
#include "platform/gfx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::setLogSink([](const char*) {});
    gfx::Image image;
    if (gfx::decodeTga(data, size, image) &&
        image.pixels.size() != size_t{image.width} * image.height) {
        __builtin_trap();
    }
    return 0;
}
