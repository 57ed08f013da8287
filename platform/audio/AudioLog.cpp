/*
 * Keeps one atomic sink pointer that any thread may set or read; lines are dropped while it is
 * null.
 */
#include "platform/audio/AudioLog.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<AudioLogSink> gSink{nullptr};
}

void setAudioLogSink(AudioLogSink sink) {
    gSink.store(sink);
}

void audioLog(const std::string& line) {
    if (const AudioLogSink sink = gSink.load()) {
        sink(line);
    }
}

}  // namespace plat
