/*
 * Formats each line into a 1 KiB stack buffer and hands it to a sink stored atomically, so
 * setLogSink may race logLine from any thread.
 */
#include "platform/PlatformLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace plat {

namespace {
std::atomic<LogSink> gSink{nullptr};
}

void setLogSink(LogSink sink) {
    gSink.store(sink);
}

void logLine(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (LogSink sink = gSink.load()) {
        sink(buffer);
    } else {
        fprintf(stderr, "%s\n", buffer);
    }
}

}  // namespace plat
