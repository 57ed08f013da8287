#pragma once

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
