/*
 * Gives process-relative monotonic time from steady_clock, with the origin pinned during static
 * initialisation. On x86, cheapMonotonicSeconds can instead scale the processor's cycle counter.
 * cycleScale() measures the counter's rate once, on first use, by busy-waiting about 5 ms against
 * monotonicSeconds. When that measurement is refused, cheapMonotonicSeconds reads the steady
 * clock. Local wall time and calendar seconds come from the realtime clock.
 */
#include "platform/Clock.h"

#include <time.h>

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define TT_CYCLE_COUNTER 1
#endif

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

namespace {
#ifdef TT_CYCLE_COUNTER
// Whether the counter ticks at one rate whatever the processor's power state
// and on every core.
bool hasSteadyCycleCounter() {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    // Leaf 0x80000007 is queried only when the processor reports it; a lower highest extended leaf
    // gives false.
    if (static_cast<unsigned>(__get_cpuid_max(0x80000000u, nullptr)) < 0x80000007u) {
        return false;
    }
    __cpuid(0x80000007u, eax, ebx, ecx, edx);
    // EDX bit 8 of this leaf is the invariant-TSC flag.
    return (edx & (1u << 8)) != 0;
}

// Counts cycles over a few milliseconds of the monotonic clock. A counter that
// does not advance, or advances implausibly, is not used.
CycleScale measureCycleScale() {
    CycleScale scale;
    if (!hasSteadyCycleCounter()) {
        return scale;
    }
    const double start = monotonicSeconds();
    const uint64_t startCycles = __rdtsc();
    double now = start;
    while (now - start < 0.005) {
        now = monotonicSeconds();
    }
    const uint64_t cycles = __rdtsc() - startCycles;
    // For example, 15,000,000 cycles over 0.005 s is 3e9 per second, so secondsPerCycle is about
    // 3.3e-10. A rate outside 1e7 to 1e11 leaves usable false.
    const double perSecond = static_cast<double>(cycles) / (now - start);
    if (perSecond < 1e7 || perSecond > 1e11) {
        return scale;
    }
    scale.usable = true;
    // Anchoring at a time and a counter value read together makes counter time match
    // monotonicSeconds.
    scale.originSeconds = start;
    scale.originCycles = startCycles;
    scale.secondsPerCycle = 1.0 / perSecond;
    return scale;
}
#endif
}  // namespace

const CycleScale& cycleScale() {
#ifdef TT_CYCLE_COUNTER
    static const CycleScale scale = measureCycleScale();
#else
    static const CycleScale scale;
#endif
    return scale;
}

double cheapMonotonicSeconds() {
    const CycleScale& scale = cycleScale();
    if (scale.usable) {
        return scale.toSeconds(readCycleCounter());
    }
    return monotonicSeconds();
}

uint32_t millisecondTimer() {
    const auto elapsed = std::chrono::steady_clock::now() - processStart();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Keeping only the low 32 bits makes the count wrap to 0 after 2^32 ms.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

LocalTime localTimeNow() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm parts {};
    localtime_r(&ts.tv_sec, &parts);
    LocalTime t;
    // struct tm counts years from 1900 and months from 0.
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
