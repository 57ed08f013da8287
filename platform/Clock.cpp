#include "platform/Clock.h"

#include <time.h>

#include <chrono>

namespace plat {

namespace {
const std::chrono::steady_clock::time_point& processStart() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}
// Fix the origin during static initialisation rather than at the first read.
[[maybe_unused]] const auto& kOrigin = processStart();
}  // namespace

double monotonicSeconds() {
    const auto elapsed = std::chrono::steady_clock::now() - processStart();
    return std::chrono::duration<double>(elapsed).count();
}

uint32_t millisecondTimer() {
    const auto elapsed = std::chrono::steady_clock::now() - processStart();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

LocalTime localTimeNow() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm parts {};
    localtime_r(&ts.tv_sec, &parts);
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    t.dayOfWeek = parts.tm_wday;
    return t;
}

int64_t calendarSeconds() {
    return static_cast<int64_t>(::time(nullptr));
}

}  // namespace plat
