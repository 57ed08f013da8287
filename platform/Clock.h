#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace plat {

// Seconds since the process started, from a monotonic clock.
double monotonicSeconds();

// The same clock read cheaply, for timing very short sections (the trace
// profiler reads it twice per sample, hundreds of times per planner step): a
// processor cycle counter scaled by its rate, which is measured once against
// the monotonic clock on the first call (taking a few milliseconds). Where
// there is no steady cycle counter it is monotonicSeconds itself.
double cheapMonotonicSeconds();

// What cheapMonotonicSeconds scales the cycle counter by; usable is false
// where it reads the monotonic clock instead. A caller that reads the
// counter itself (readCycleCounter) and computes
//   originSeconds + (cycles - originCycles) * secondsPerCycle
// gets exactly what cheapMonotonicSeconds would have returned, without the
// call.
struct CycleScale {
    bool usable = false;
    double originSeconds = 0.0;
    uint64_t originCycles = 0;
    double secondsPerCycle = 0.0;

    double toSeconds(uint64_t cycles) const {
        return originSeconds +
               static_cast<double>(static_cast<int64_t>(cycles - originCycles)) * secondsPerCycle;
    }
};
const CycleScale& cycleScale();

// The processor's cycle counter, not serialised (instructions around it may
// run before or after it); 0 where there is none.
inline uint64_t readCycleCounter() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return 0;
#endif
}

// Milliseconds from the same clock as a 32-bit count that wraps after about
// 49.7 days, as a multimedia timer would.
uint32_t millisecondTimer();

struct LocalTime {
    int year = 0;    // full year, e.g. 2026
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    int millisecond = 0;
    int dayOfWeek = 0;  // 0 = Sunday
};

LocalTime localTimeNow();

// Seconds since 1970 in UTC, for calendar stamps (news items, seeds).
int64_t calendarSeconds();

}  // namespace plat
