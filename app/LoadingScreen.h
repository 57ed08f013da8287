#pragma once

#include <array>
#include <cstdint>

#include "engine/FrameDeviceObjects.h"

// A loading picture's place in window pixels (fractional while it moves).
struct LoadingQuad {
    float left = 0, top = 0, right = 0, bottom = 0;
    int alpha = 255;
    bool visible = false;
    float uFrom = 0, uTo = 1;
    // Set by a step that moved or recoloured it: its vertices must be rewritten.
    bool changed = false;
};

/*
================================================================================
LoadingScreen

The animation shown while the init thread builds the device objects: the
logo fades in while a marker slides along the bar (0.15 s), the bar fills
with the loading progress, the logo, marker and fill fade out (0.7 s), and
the empty bar shrinks to its right end (0.3 s). Each state starts at the
application clock of the first frame that processes it, so the machine runs
once per process and is a pure function of the frames it is given.

The pictures, by index: 0 track, 1 frame, 2 fill, 3 caption strip, 4 marker,
5 logo, 6 background (never changed here).

  LoadingScreen loading(computeLoadingLayout(1024, 768));
  ...each frame while loading: loading.step(gAppTime, count, total);
  for each quad with changed set: rewrite its vertices.
================================================================================
*/
class LoadingScreen {
public:
    enum State : int { eFadeIn = 0, eProgress = 1, eFadeOut = 2, eSlide = 3, eDone = 4 };
    enum Picture : int {
        eTrack = 0,
        eFrame = 1,
        eFill = 2,
        eCaption = 3,
        eMarker = 4,
        eLogo = 5,
        eBackground = 6
    };
    // The single-precision durations widened, and their reciprocals as the
    // animation uses them.
    static constexpr double kFadeInSeconds = static_cast<double>(0.15f);
    static constexpr double kFadeOutSeconds = static_cast<double>(0.7f);
    static constexpr double kFadeInFactor = 6.6666664;
    static constexpr double kFadeOutFactor = 1.4285714;
    static constexpr double kSlideFactor = 3.3333332;
    static constexpr double kScrollSpeed = 0.000017;

    explicit LoadingScreen(const LoadingLayout& layout);

    // One frame at `now`. `total` may be 0 or less: the bar then counts as full.
    void step(double now, int32_t count, int32_t total);
    // The progress texture's scroll after a frame at `now`.
    void scroll(double now);

    int state() const { return current; }
    bool isDone() const { return current == eDone; }
    const LoadingQuad& quad(int picture) const { return quads[picture]; }
    LoadingQuad& quad(int picture) { return quads[picture]; }
    float getScrollOffset() const { return scrollOffset; }
    const FrameRect& bar() const { return barRect; }

private:
    void enter(int state);
    void place(int picture, float left, float top, float right, float bottom);
    void setAlpha(int picture, int alpha);
    void setVisible(int picture, bool visible);
    void setTexture(int picture, float uFrom, float uTo);

    FrameRect barRect;
    std::array<LoadingQuad, LoadingLayout::kFrameCount> quads{};
    int current = eFadeIn;
    double stateStart = 0;
    bool stateStarted = false;
    bool firstFrameSeen = false;
    double firstFrameTime = 0;
    float scrollOffset = 0;
};
