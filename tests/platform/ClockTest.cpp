#include <gtest/gtest.h>

#include "platform/Clock.h"

// The cheap reading keeps to the monotonic clock it is scaled by: never going
// back, and between two readings of the monotonic clock taken around it, up
// to the small error of its measured rate.
TEST(Clock, CheapReadingFollowsTheMonotonicClock) {
    double previous = plat::cheapMonotonicSeconds();
    for (int i = 0; i < 20000; ++i) {
        const double before = plat::monotonicSeconds();
        const double cheap = plat::cheapMonotonicSeconds();
        const double after = plat::monotonicSeconds();
        ASSERT_GE(cheap, previous);
        const double tolerance = 0.005 + 0.01 * after;
        ASSERT_GE(cheap, before - tolerance);
        ASSERT_LE(cheap, after + tolerance);
        previous = cheap;
    }
}
