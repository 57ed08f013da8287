#pragma once

namespace gfx {

/*
================================================================================
Log hook of the render layer

The render layer sits below the game's log, so it reports through a function
pointer that the application connects to its own log. Without a sink, lines go
to stderr. Lines carry no trailing line feed.

  gfx::setLogSink([](const char* line) { gLog.logMessage(1, ...); });
================================================================================
*/
using LogSink = void (*)(const char* line);

void setLogSink(LogSink sink);
// printf-style; the result is cut at 1023 bytes.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace gfx
