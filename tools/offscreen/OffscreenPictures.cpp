/*
 * Gives the picture tools their shared plumbing: openOffscreenDevice prepares the output folder
 * and the environment, then opens a GL device of kPictureWidth x kPictureHeight. saveFrame reads
 * that device's back buffer and passes it to writePng. parsePictureOptions turns the command line
 * into an absolute output folder, plus whatever PictureOption values a tool adds through
 * flagOption, textOption and numberOption. The environment variables are set before
 * GlRenderDevice::create runs.
 */
#include "tools/offscreen/OffscreenPictures.h"

#include <png.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Places.h"

std::unique_ptr<gfx::GlRenderDevice> openOffscreenDevice(const char* program,
                                                         const std::string& outDir) {
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    // Overwrite flag 0 keeps an SDL_VIDEODRIVER the caller already exported, while the two XDG
    // places below are always replaced.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Logs and settings stay beside the pictures, away from the user's own.
    setenv("XDG_STATE_HOME", (outDir + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (outDir + "/config").c_str(), 1);

    gfx::GlDeviceSettings settings;
    settings.width = kPictureWidth;
    settings.height = kPictureHeight;
    auto device = gfx::GlRenderDevice::create(settings);
    if (!device) {
        std::fprintf(stderr, "%s: no GL device\n", program);
    }
    return device;
}

bool writePng(const std::string& path, const gfx::Image& frame) {
    // Each pixel is a packed 32-bit value: bits 16–23 become red, 8–15 green and 0–7 blue, and the
    // top byte is dropped for a fixed 0xFF alpha, so 0xFF1F4A2C becomes the bytes 1F 4A 2C FF.
    std::vector<uint8_t> rgba(frame.pixels.size() * 4);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        const uint32_t p = frame.pixels[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = 0xFF;
    }
    png_image image;
    // The simplified libpng API needs the struct zeroed, including a null opaque pointer, before
    // the version is set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = frame.width;
    image.height = frame.height;
    image.format = PNG_FORMAT_RGBA;
    // Row stride 0 tells libpng the rows are packed at width times 4 bytes, and a nonzero return
    // means the file was written.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

bool saveFrame(const char* program, gfx::RenderDevice& device, const std::string& path) {
    gfx::Image frame;
    // The short-circuit skips writePng when the read-back fails, and both failures print the same
    // message.
    if (!device.readBackBuffer(frame) || !writePng(path, frame)) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

PictureOption flagOption(const char* name, bool& on) {
    // The lambda holds a reference, so `on` must outlive the option, and the value argument is
    // ignored.
    return {name, false, [&on](const char*) {
                on = true;
                return true;
            }};
}

PictureOption textOption(const char* name, std::string& text) {
    return {name, true, [&text](const char* value) {
                text = value;
                return true;
            }};
}

PictureOption numberOption(const char* name, uint32_t& number) {
    return {name, true, [&number](const char* value) {
                // Digits only, and no more than 32 bits hold.
                uint32_t read = 0;
                const char* end = value + std::strlen(value);
                const auto [stop, error] = std::from_chars(value, end, read);
                // from_chars reports overflow (4294967296) as an error and stops early at any
                // non-digit ("12x" leaves stop at 'x'), and the empty check refuses ""; `number`
                // stays untouched whenever the value is refused.
                if (error != std::errc{} || stop != end || value == end) {
                    return false;
                }
                number = read;
                return true;
            }};
}

namespace {

// The folder `dir` names, taken from the current folder when relative.
bool absoluteFolder(const char* program, const std::string& dir, std::string& absolute) {
    std::error_code error;
    // A relative path is resolved against the current working directory at the time of the call.
    const std::filesystem::path path = std::filesystem::absolute(dir, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot resolve %s: %s\n", program, dir.c_str(),
                     error.message().c_str());
        return false;
    }
    absolute = path.string();
    return true;
}

bool takeOption(const std::vector<PictureOption>& options, int argc, char** argv, int& i) {
    for (const PictureOption& option : options) {
        // The first option whose name matches wins, and an argument that matches no option is
        // refused.
        if (option.name != std::string(argv[i])) {
            continue;
        }
        if (!option.takesValue) {
            return option.take(nullptr);
        }
        // A valued option at the end of argv is refused; otherwise i moves onto the value, so the
        // caller's loop skips it.
        return i + 1 < argc && option.take(argv[++i]);
    }
    return false;
}

}  // namespace

bool parsePictureOptions(const char* program, int argc, char** argv, std::string& outDir,
                         const std::vector<PictureOption>& options, const char* usage) {
    // The default is ../pictures beside the executable; each --out replaces it, so the last one
    // counts.
    std::string dir =
        (std::filesystem::path(plat::executableDirectory()) / ".." / "pictures").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool taken = false;
        if (arg == "--out") {
            // --out must be followed by a non-empty argument, so "--out" alone or "--out ''"
            // prints the usage line.
            taken = i + 1 < argc && argv[i + 1][0] != '\0';
            if (taken) {
                dir = argv[++i];
            }
        } else {
            taken = takeOption(options, argc, argv, i);
        }
        if (!taken) {
            std::fprintf(stderr, "usage: %s %s\n", program, usage);
            return false;
        }
    }
    return absoluteFolder(program, dir, outDir);
}
