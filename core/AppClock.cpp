/*
 * Defines the shared frame clock values, which stay zero until the first frame, and the monotonic
 * time source.
 */
#include "core/AppClock.h"

#include "platform/Clock.h"

std::atomic<double> gAppTime{0.0};
std::atomic<double> gFrameDelta{0.0};

double getTimeInSeconds() {
    return plat::monotonicSeconds();
}
