/*
 * Runs the loading animation as a state machine over the picture records, each holding a
 * rectangle, alpha, visibility and horizontal texture range. The constructor copies the layout
 * into the records. step() is called once per frame: it first clears every changed flag, then lets
 * the current state move or recolour pictures through place, setAlpha and setTexture, which set
 * the flag again so the caller knows which vertices to rewrite. enter() switches state but leaves
 * its start time to the next step, so a new state's first frame is the following one. scroll()
 * shifts the fill texture using time since the first step and does nothing before one.
 */
#include "app/LoadingScreen.h"

#include <algorithm>

// The pictures take the layout's frame rectangles and alphas and start hidden, apart from the four
// set visible below.
LoadingScreen::LoadingScreen(const LoadingLayout& layout) : barRect(layout.bar) {
    for (int i = 0; i < LoadingLayout::kFrameCount; ++i) {
        const FrameRect& r = layout.frames[static_cast<size_t>(i)];
        LoadingQuad& q = quads[static_cast<size_t>(i)];
        q.left = static_cast<float>(r.left);
        q.top = static_cast<float>(r.top);
        q.right = static_cast<float>(r.right);
        q.bottom = static_cast<float>(r.bottom);
        q.alpha = layout.alpha[static_cast<size_t>(i)];
    }
    // Track, frame, logo and background show from the start.
    quads[eTrack].visible = true;
    quads[eFrame].visible = true;
    quads[eLogo].visible = true;
    quads[eBackground].visible = true;
}

void LoadingScreen::enter(int state) {
    current = state;
    // The rest of the current step still runs the old case; the next step stamps this state's
    // start with its own time, so elapsed restarts at 0.
    stateStarted = false;
}

void LoadingScreen::place(int picture, float left, float top, float right, float bottom) {
    LoadingQuad& q = quads[static_cast<size_t>(picture)];
    q.left = left;
    q.top = top;
    q.right = right;
    q.bottom = bottom;
    // The changed mark tells the caller to rewrite this picture's vertices; setVisible does not
    // set it.
    q.changed = true;
}

void LoadingScreen::setAlpha(int picture, int alpha) {
    LoadingQuad& q = quads[static_cast<size_t>(picture)];
    q.alpha = alpha;
    q.changed = true;
}

void LoadingScreen::setVisible(int picture, bool visible) {
    quads[static_cast<size_t>(picture)].visible = visible;
}

void LoadingScreen::setTexture(int picture, float uFrom, float uTo) {
    LoadingQuad& q = quads[static_cast<size_t>(picture)];
    q.uFrom = uFrom;
    q.uTo = uTo;
    q.changed = true;
}

void LoadingScreen::step(double now, int32_t count, int32_t total) {
    for (LoadingQuad& q : quads) {
        // Clearing first means changed reports only this frame's edits.
        q.changed = false;
    }
    // The first step's time anchors scroll().
    if (!firstFrameSeen) {
        firstFrameSeen = true;
        firstFrameTime = now;
    }
    // Read before the flag is set, so the progress state can do its one-off setup on its first
    // frame.
    const bool firstFrameOfState = !stateStarted;
    if (!stateStarted) {
        stateStarted = true;
        stateStart = now;
    }
    const double elapsed = now - stateStart;
    const double L = barRect.left, T = barRect.top, R = barRect.right, B = barRect.bottom;

    switch (current) {
        case eFadeIn: {
            // f runs from 0 to 1 over 0.15 s. Example: with L = 100 and R = 300 at 0.075 s, f ≈
            // 0.5, the logo alpha is 127 and the marker spans 195 to 205, moving from the right
            // end leftward.
            const double f = std::min(1.0, elapsed * kFadeInFactor);
            setAlpha(eLogo, std::min(255, static_cast<int>(f * 255.0)));
            // On a state's first frame elapsed is 0, so the marker appears from the second frame
            // on.
            if (f > 0) {
                setVisible(eMarker, true);
                const double left = L + (R - L) * (1.0 - f) - 5.0;
                place(eMarker, static_cast<float>(left), static_cast<float>(T - 14),
                      static_cast<float>(left + 10.0), static_cast<float>(T - 5));
            }
            // The logo is set to full alpha and progress begins on the next step.
            if (elapsed >= kFadeInSeconds) {
                setAlpha(eLogo, 255);
                enter(eProgress);
            }
            break;
        }
        case eProgress: {
            // Fill and caption are shown once, when this state starts; the caption is a strip 177
            // pixels wide, 10 pixels below the bar.
            if (firstFrameOfState) {
                setVisible(eFill, true);
                setVisible(eCaption, true);
                place(eCaption, static_cast<float>(L), static_cast<float>(B + 10),
                      static_cast<float>(L + 177), static_cast<float>(B + 18));
            }
            // Nothing keeps the expected total above zero: an empty total is a full bar.
            const float ratio =
                total > 0 ? static_cast<float>(count) / static_cast<float>(total) : 1.0f;
            // Example: L = 100, R = 300, count 3 of 6 gives ratio 0.5, a fill ending at 200 and a
            // marker from 194 to 204.
            const double fillRight = L + (R - L) * ratio;
            place(eFill, static_cast<float>(L), static_cast<float>(T),
                  static_cast<float>(fillRight), static_cast<float>(B));
            // The texture range covers the same fraction of a full width as the fill covers of the
            // bar, starting at the scroll offset.
            setTexture(eFill, scrollOffset,
                       scrollOffset + static_cast<float>((fillRight - L) / (R - L)));
            place(eMarker, static_cast<float>(fillRight - 6), static_cast<float>(T - 14),
                  static_cast<float>(fillRight + 4), static_cast<float>(T - 5));
            // With total 0, count 0 already meets this, so progress ends on its first frame.
            if (count >= total) {
                setVisible(eCaption, false);
                enter(eFadeOut);
            }
            break;
        }
        case eFadeOut: {
            const double f = std::min(1.0, elapsed * kFadeOutFactor);
            // Alpha falls from 255 to 0 over 0.7 s; at 0.35 s, f ≈ 0.5 and alpha is 127.
            const int a = std::min(255, static_cast<int>((1.0 - f) * 255.0));
            setAlpha(eLogo, a);
            setAlpha(eMarker, a);
            setAlpha(eFill, a);
            // The fill reached the bar's right end before fading began, so its texture range is a
            // full width.
            setTexture(eFill, scrollOffset, scrollOffset + 1.0f);
            if (elapsed >= kFadeOutSeconds) {
                setVisible(eLogo, false);
                setVisible(eMarker, false);
                setVisible(eFill, false);
                enter(eSlide);
            }
            break;
        }
        case eSlide: {
            // The track's left edge slides from L to R in about 0.3 s, and the frame follows it
            // with a 6-pixel border.
            const double f = std::min(1.0, elapsed * kSlideFactor);
            const double x = L + (R - L) * f;
            place(eTrack, static_cast<float>(x), static_cast<float>(T), static_cast<float>(R),
                  static_cast<float>(B));
            place(eFrame, static_cast<float>(x - 6), static_cast<float>(T - 6),
                  static_cast<float>(R + 6), static_cast<float>(B + 6));
            // Unlike the other states, this one ends on f rather than on elapsed.
            if (f >= 1.0) {
                setVisible(eTrack, false);
                setVisible(eFrame, false);
                enter(eDone);
            }
            break;
        }
        // eDone and any other value do nothing.
        default:
            break;
    }
}

void LoadingScreen::scroll(double now) {
    // Before any step there is no time anchor, so nothing scrolls.
    if (!firstFrameSeen) {
        return;
    }
    // Each call subtracts the whole time since the first frame times kScrollSpeed, so calls at
    // 1000 and 2000 after it subtract 0.017 and then 0.034.
    scrollOffset -= static_cast<float>((now - firstFrameTime) * kScrollSpeed);
}
