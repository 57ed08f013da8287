#pragma once

#include <memory>
#include <string>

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

// Reads the tools' one option, `--out DIR`, into `outDir`, which is otherwise
// ../pictures beside the program; false, with the usage line naming
// `program` on stderr, for anything else.
bool parsePictureOptions(const char* program, int argc, char** argv, std::string& outDir);
