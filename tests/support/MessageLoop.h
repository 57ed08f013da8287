#pragma once

#include <chrono>
#include <thread>

#include "engine/CD3DApplication.h"

// Passes of the application's message loop until `done` holds; false when
// the loop ended or the passes ran out first.
template <class Condition>
bool runLoopUntil(CD3DApplication& app, Condition done, int passes = 200000) {
    for (int i = 0; i < passes; ++i) {
        if (done()) {
            return true;
        }
        if (!app.runOnce()) {
            return false;
        }
    }
    return done();
}

// The same for what another program answers in its own time (a window
// manager, an X server): a millisecond's pause after each pass, up to
// `seconds` in all.
template <class Condition>
bool runLoopWithin(CD3DApplication& app, Condition done, int seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end || !app.runOnce()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
