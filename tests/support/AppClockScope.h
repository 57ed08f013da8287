#pragma once

#include "core/AppClock.h"

// Sets the application clock for a test and puts back the clock and the
// frame delta it found when the scope ends, so no test leaves its time
// behind for the next. Inside the scope a test moves the clock as it likes.
//
//   AppClockScope clock(100.0);
//   gAppTime = 100.5;   // half a second later
class AppClockScope {
public:
    explicit AppClockScope(double now)
        : savedTime(gAppTime.load()), savedDelta(gFrameDelta.load()) {
        gAppTime = now;
    }
    ~AppClockScope() {
        gAppTime = savedTime;
        gFrameDelta = savedDelta;
    }
    AppClockScope(const AppClockScope&) = delete;
    AppClockScope& operator=(const AppClockScope&) = delete;

private:
    double savedTime;
    double savedDelta;
};
