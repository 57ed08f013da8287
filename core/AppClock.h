#pragma once

#include <atomic>

// The application clock. gAppTime is set once per frame by the application
// before anything else updates, and gFrameDelta with it; every animation,
// fade, timer and time-out measures against gAppTime. Tests set both directly.
// They are written on the window thread and read by the AI thread too (the
// hash tables' rehash gate), hence atomic.
extern std::atomic<double> gAppTime;
extern std::atomic<double> gFrameDelta;

// Seconds since the process started, from the platform's monotonic clock.
double getTimeInSeconds();
