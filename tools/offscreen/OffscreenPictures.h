#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GlRenderDevice.h"

/*
================================================================================
Offscreen pictures

What the development picture tools share: a 1024 x 768 GL device on SDL's
offscreen driver (no display needed), with the program's logs and settings
kept beside the pictures instead of in the user's own places, and the
writing of the back buffer into a PNG file.

  auto device = openOffscreenDevice("dialog_pictures", outDir);
  if (!device) return 1;
  ...draw a frame...
  ok = saveFrame("dialog_pictures", *device, outDir + "/dialog-options.png") && ok;
================================================================================
*/
inline constexpr uint32_t kPictureWidth = 1024, kPictureHeight = 768;

// Creates `outDir`, points the state and config places into it and opens the
// device; null (with a message on stderr naming `program`) when there is none.
std::unique_ptr<gfx::GlRenderDevice> openOffscreenDevice(const char* program,
                                                         const std::string& outDir);

// Writes the frame as an opaque RGBA PNG file.
bool writePng(const std::string& path, const gfx::Image& frame);

// Reads the back buffer and writes it to `path`; prints the path, or a
// message naming `program` on stderr when it cannot.
bool saveFrame(const char* program, gfx::RenderDevice& device, const std::string& path);

// An option of one tool besides --out: `name` alone (a flag) or followed
// by a value. `take` receives the value (null for a flag) and refuses one it
// cannot use.
struct PictureOption {
    const char* name;
    bool takesValue;
    std::function<bool(const char* value)> take;
};

// The usual options: a flag that sets `on`, a folder or other text kept
// as given, and a decimal number of 32 bits (anything else is refused).
PictureOption flagOption(const char* name, bool& on);
PictureOption textOption(const char* name, std::string& text);
PictureOption numberOption(const char* name, uint32_t& number);

// Reads `--out DIR` and the tool's own `options` in any order. `outDir` is
// ../pictures beside the program unless --out names another folder; a
// relative DIR is taken from the folder the command was run from, and
// outDir comes back absolute, so that it holds whatever folder the program
// later works in and wherever the places set from it are read. False, with
// the usage line on stderr ("usage: " `program` `usage`), for anything else
// or a value the option refuses.
bool parsePictureOptions(const char* program, int argc, char** argv, std::string& outDir,
                         const std::vector<PictureOption>& options = {},
                         const char* usage = "[--out DIR]");
