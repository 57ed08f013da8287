#pragma once

namespace plat {

/*
================================================================================
Platform log

The platform layer sits below the game's log, so every part of it (drawing,
sound, windows, fonts) reports through this one function, and the program
connects it to the game's log once at start-up. Until then, and when the sink
is cleared, lines go to stderr. The sink may be called from any thread (the
window, init, loader and mixing threads all report), so it must be safe to
call from each of them. Lines carry no trailing line feed.

  plat::setLogSink([](const char* line) { ... });
  plat::logLine("AudioLoader::loadSegment--> cannot read [%s]", path.c_str());
================================================================================
*/
using LogSink = void (*)(const char* line);

void setLogSink(LogSink sink);
// printf-style; the line is cut at 1023 bytes.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
