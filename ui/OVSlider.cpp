/*
 * A percentage slider drawn from one 18-vertex buffer: the track's outline and fill are in
 * vertices 0 to 8 and the thumb's in 9 to 17. restoreDeviceObjects places the track 10 pixels in
 * and 30 down from the widget's corner and puts the thumb where percent says. Dragging and track
 * clicks move the thumb and work percent back out of its position, so the two stay tied. A press
 * captures the mouse until the release.
 */
#include "ui/OVSlider.h"

#include <algorithm>
#include <cmath>

#include "core/OVLog.h"
#include "engine/CD3DFont.h"
#include "ui/ShapeVertex.h"
#include "ui/UIApplication.h"

namespace {

constexpr uint32_t kOutline = 0xFF004966u;
constexpr uint32_t kTrackFill = 0xFFDADADAu;
constexpr uint32_t kThumbFill = 0xFF8DC3E6u;

// Five points, from bottom-left round to bottom-left again, make a closed four-segment line strip.
void outline(ShapeVertex* out, const UIRect& r) {
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rt = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
    out[0] = shapeVertex(l, b, kOutline);
    out[1] = shapeVertex(l, t, kOutline);
    out[2] = shapeVertex(rt, t, kOutline);
    out[3] = shapeVertex(rt, b, kOutline);
    out[4] = shapeVertex(l, b, kOutline);
}

// A two-triangle strip inset one pixel at the left and top, inside the outline.
void fill(ShapeVertex* out, const UIRect& r, uint32_t colour) {
    const float l = static_cast<float>(r.left + 1), t = static_cast<float>(r.top + 1);
    const float rt = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
    out[0] = shapeVertex(l, b, colour);
    out[1] = shapeVertex(l, t, colour);
    out[2] = shapeVertex(rt, b, colour);
    out[3] = shapeVertex(rt, t, colour);
}

}  // namespace

OVSlider::OVSlider(const TString& caption) : label(caption) {
    rect = {0, 0, 110, 10};
    focusable = true;
    tabStop = true;
}

void OVSlider::fireOnChange() {
    if (onChange) {
        onChange->invoke();
    }
}

// Left edge = track left + (track width - 11) × percent / 100. Example: a track from 10 to 120 at
// 50 % gives 10 + 99 × 0.5 = 59.5, so the thumb spans 59..70. It is 28 pixels high and centred on
// the track's middle: a track from 30 to 40 gives 21..49.
void OVSlider::placeThumb() {
    const int w = trackRect.right - trackRect.left;
    const float x = static_cast<float>(w - kThumbWidth) * (percent * 0.01f) +
                    static_cast<float>(trackRect.left);
    thumbRect.left = static_cast<int>(x);
    thumbRect.right = static_cast<int>(x + static_cast<float>(kThumbWidth));
    const int y = (trackRect.bottom - trackRect.top) / 2 + trackRect.top - 14;
    thumbRect.top = y;
    thumbRect.bottom = y + 28;
}

void OVSlider::writeThumbVertices() {
    ShapeVertex thumb[9];
    outline(thumb, thumbRect);
    fill(thumb + 5, thumbRect, kThumbFill);
    writeShapes(vertexBuffer.get(), 9, thumb, 9);
    // The widget's bottom follows the thumb, which hangs below the track.
    rect.bottom = thumbRect.bottom;
}

void OVSlider::initDeviceObjects() {
    vertexBuffer = createShapeBuffer(device, 18);
}

void OVSlider::restoreDeviceObjects() {
    trackRect = {rect.left + 10, rect.top + 30, rect.left + 120, rect.top + 40};
    ShapeVertex track[9];
    outline(track, trackRect);
    fill(track + 5, trackRect, kTrackFill);
    writeShapes(vertexBuffer.get(), 0, track, 9);
    placeThumb();
    writeThumbVertices();
    // The widget's right edge moves out to the track's end, 120 pixels in.
    rect.right = trackRect.right;
}

void OVSlider::deleteDeviceObjects() {
    vertexBuffer.reset();
}

void OVSlider::onLeftMouseDown(const UIPoint& point) {
    if (app) {
        app->input.setMouseCapture(this);
    }
    if (pointInRect(point, thumbRect)) {
        dragging = true;
    }
    pressPoint = point;
    // Distance from the press to the thumb's right edge, kept through the drag.
    grabOffset = thumbRect.right - point.x;
}

// Inverse of placeThumb: percent = (left - track left) × 100 / (track width - thumb width).
// Example: left 59 on a 110-wide track starting at 10 gives 49 × 100 / 99 ≈ 49.5.
void OVSlider::moveThumbTo(int left) {
    const int w = thumbRect.right - thumbRect.left;
    thumbRect.left = left;
    thumbRect.right = left + w;
    percent = static_cast<float>(left - trackRect.left) * 100.0f /
              static_cast<float>((trackRect.right - trackRect.left) - w);
    writeThumbVertices();
}

// The thumb keeps its grab offset from the pointer, with its right edge stopped at the track's end
// and its left at the track's start. Example with a track from 10 to 120, an 11-wide thumb and
// grab offset 5: pointer 50 gives left 44, pointer 200 gives 109, and pointer 12 gives 10.
OVWidget* OVSlider::onMouseMove(const UIPoint& point) {
    if (!dragging) {
        return this;
    }
    const int w = thumbRect.right - thumbRect.left;
    int left = trackRect.left;
    if (point.x - (w - grabOffset) >= trackRect.left) {
        left = std::min(trackRect.right, point.x + grabOffset) - w;
    }
    if (left != thumbRect.left) {
        moveThumbTo(left);
        gLog.logMessage(eLogLevelInfo, u"OVSlider::onLeftMouseUp new per = [%d]",
                        static_cast<int>(percent));
    }
    return this;
}

// A drag release fires onChange even when the thumb never moved. A click on the track beside the
// thumb steps a tenth of the track width (11 pixels for 110) toward the click, clamped to the
// ends. A click on the thumb itself leaves it still and fires nothing. Example: thumb at 59 and a
// click at 20 give 48.
void OVSlider::onLeftMouseUp(const UIPoint& point) {
    if (app) {
        app->input.releaseMouseCapture(this);
    }
    if (dragging) {
        dragging = false;
        fireOnChange();
        return;
    }
    if (!pointInRect(point, trackRect)) {
        return;
    }
    const int w = thumbRect.right - thumbRect.left;
    const float step = static_cast<float>(trackRect.right - trackRect.left) * 0.1f;
    float candidate = static_cast<float>(thumbRect.left);
    if (point.x < thumbRect.left) {
        candidate -= step;
    } else if (point.x > thumbRect.right) {
        candidate += step;
    }
    if (candidate < static_cast<float>(trackRect.left)) {
        candidate = static_cast<float>(trackRect.left);
    } else if (candidate + static_cast<float>(w) > static_cast<float>(trackRect.right)) {
        candidate = static_cast<float>(trackRect.right - w);
    }
    const int left = static_cast<int>(candidate);
    if (left != thumbRect.left) {
        moveThumbTo(left);
        fireOnChange();
    }
}

void OVSlider::onKey(uint32_t code, bool isCharacter) {
    if (isCharacter && (code == kKeyEnter || code == kKeySpace)) {
        fireOnChange();
        return;
    }
    OVWidget::onKey(code, isCharacter);
}

// Draws the track outline, track fill, thumb outline and thumb fill, in that order. The labels
// need fonts[0]: the minus sign sits below the caption at the left, and the plus sign sits past
// the track's right end.
void OVSlider::render() {
    if (!device || !vertexBuffer) {
        return;
    }
    gfx::RenderDevice& d = *device;
    beginShapes(d, true);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(ShapeVertex));
    d.drawPrimitive(gfx::Primitive::LineStrip, 0, 4);
    d.drawPrimitive(gfx::Primitive::TriangleStrip, 5, 2);
    d.drawPrimitive(gfx::Primitive::LineStrip, 9, 4);
    d.drawPrimitive(gfx::Primitive::TriangleStrip, 14, 2);
    endShapes(d);
    if (CD3DFont* font = fonts[0]) {
        const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
        font->drawText(l, t + 26, 0xFFFFFFFFu, u"-", 0);
        font->drawText(static_cast<float>(trackRect.right + 6), t + 28, 0xFFFFFFFFu, u"+", 0);
        font->drawText(l, t, 0xFFFFFFFFu, label, 0);
    }
}
