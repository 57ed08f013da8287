/*
 * Builds and draws the shared dialog frame: quadsFor turns a rectangle into the variant's quads,
 * fill writes them into the vertex buffer made by create, and draw replays that buffer in ranges
 * that match the vertex layout of each variant. The attention flash rewrites only the
 * title-coloured vertices on a timer, and the slide-in rewrites the whole buffer each step for a
 * growing rectangle. Both read the rectangle last handed to fill or slideStep, so fill must run
 * after create and before any flash or slide step. restorePanel places a main-menu panel and sets
 * a guard flag while it does, so the panel does not lay itself out again from inside the
 * placement.
 */
#include "dialogs/DialogFrame.h"

#include <algorithm>

#include "core/AppClock.h"
#include "engine/CD3DFont.h"
#include "engine/SoundManager.h"
#include "engine/SoundTypes.h"
#include "ui/OVWidget.h"

namespace {

// A quad as a triangle strip: (left, bottom), (left, top), (right, bottom),
// (right, top).
void addQuad(std::vector<ShapeVertex>& out, float x0, float x1, float y0, float y1,
             uint32_t colour) {
    // y0 is the top edge and y1 the bottom, so the strip runs bottom-left, top-left, bottom-right,
    // top-right and two triangles cover the quad.
    out.push_back(shapeVertex(x0, y1, colour));
    out.push_back(shapeVertex(x0, y0, colour));
    out.push_back(shapeVertex(x1, y1, colour));
    out.push_back(shapeVertex(x1, y0, colour));
}

}  // namespace

DialogFrame::DialogFrame(Variant v, uint32_t title, int raise)
    : variant(v), titleColour(title), titleRaise(raise) {}

// The buffer must hold every vertex quadsFor writes for the variant: four quads (16) for framed,
// four outline points plus four quads (20) for outlined, two quads (8) for slideIn.
uint32_t DialogFrame::vertexCountFor(Variant v) {
    switch (v) {
        case Variant::framedNarrow:
        case Variant::framedWide:
        case Variant::login:
            return 16;
        case Variant::outlined:
            return 20;
        case Variant::slideIn:
            return 8;
    }
    // Only reached for a value outside the enumerators.
    return 0;
}

// The title quad reaches 25 pixels above the rectangle's top, so the title bar sits outside the
// rectangle. In the framed variants the body is inset by one pixel, which leaves a one-pixel
// title-coloured outline around it. Example, framedNarrow for (100, 200, 300, 400): title x
// 100..300, y 175..400; body x 101..299, y 201..399; bottom shadow x 102..301, y 400..402; right
// shadow x 300..301, y 202..400.
std::vector<ShapeVertex> DialogFrame::quadsFor(Variant v, const UIRect& rect, uint32_t title) {
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    std::vector<ShapeVertex> q;
    switch (v) {
        case Variant::framedNarrow:
            addQuad(q, l, r, t - 25, b, title);
            addQuad(q, l + 1, r - 1, t + 1, b - 1, kBodyColour);
            addQuad(q, l + 2, r + 1, b, b + 2, kShadowColour);
            addQuad(q, r, r + 1, t + 2, b, kShadowColour);
            break;
        case Variant::framedWide:
            addQuad(q, l, r, t - 25, b, title);
            addQuad(q, l + 1, r - 1, t + 1, b - 1, kBodyColour);
            addQuad(q, l + 2, r + 2, b, b + 3, kShadowColour);
            addQuad(q, r, r + 2, t - 23, b, kShadowColour);
            break;
        case Variant::login:
            addQuad(q, l, r, t - 25, b, title);
            addQuad(q, l, r, t, b, kBodyColour);
            break;
        case Variant::outlined:
            // Outline points in line-strip order: top-right, bottom-right, bottom-left, top-left,
            // which gives three segments (right, bottom and left edges) and leaves the top to the
            // title bar.
            q.push_back(shapeVertex(r - 1, t, title));
            q.push_back(shapeVertex(r - 1, b - 1, title));
            q.push_back(shapeVertex(l, b - 1, title));
            q.push_back(shapeVertex(l, t, title));
            addQuad(q, l, r, t - 24, t + 1, title);
            addQuad(q, l + 1, r - 1, t + 1, b - 1, kBodyColour);
            addQuad(q, l + 2, r + 2, b, b + 4, kShadowColour);
            addQuad(q, r, r + 2, t - 22, b, kShadowColour);
            break;
        case Variant::slideIn:
            addQuad(q, l, r, t - 26, t, title);
            addQuad(q, l, r, t, b, kBodyColour);
            break;
    }
    return q;
}

void DialogFrame::create(gfx::RenderDevice* device) {
    buffer = createShapeBuffer(device, vertexCountFor(variant));
}

void DialogFrame::release() {
    buffer.reset();
}

void DialogFrame::fill(const UIRect& r) {
    filled = r;
    // While sliding, the partial slide rectangle is drawn rather than r, so a restore during the
    // slide does not jump to full width. filled still takes r, so the title and the flash use the
    // full rectangle.
    const UIRect edges = sliding ? UIRect{slideLeft, slideTop, slideRight, slideBottom} : r;
    const std::vector<ShapeVertex> q = quadsFor(variant, edges, titleColour);
    writeShapes(buffer.get(), 0, q.data(), static_cast<uint32_t>(q.size()));
}

void DialogFrame::draw(gfx::RenderDevice& d, CD3DFont* font, const TString& title,
                       uint32_t textColour) const {
    if (buffer) {
        beginShapes(d, true);
        d.setStreamSource(0, buffer.get(), sizeof(ShapeVertex));
        switch (variant) {
            case Variant::framedNarrow:
            case Variant::framedWide:
                for (uint32_t quad = 0; quad < 4; ++quad) {
                    // Each quad starts four vertices after the previous one and takes two
                    // triangles.
                    d.drawPrimitive(gfx::Primitive::TriangleStrip, quad * 4, 2);
                }
                break;
            case Variant::login:
            case Variant::slideIn:
                d.drawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
                d.drawPrimitive(gfx::Primitive::TriangleStrip, 4, 2);
                break;
            case Variant::outlined:
                // Body and the two shadows (vertices 8, 12 and 16) are drawn blended first.
                // Blending is then switched off for the outline (a three-segment line strip from
                // vertex 0) and the title bar (vertex 4), so these draw opaque over them.
                d.drawPrimitive(gfx::Primitive::TriangleStrip, 8, 2);
                d.drawPrimitive(gfx::Primitive::TriangleStrip, 12, 2);
                d.drawPrimitive(gfx::Primitive::TriangleStrip, 16, 2);
                d.setRenderState(gfx::RenderState::AlphaBlend, 0u);
                d.drawPrimitive(gfx::Primitive::LineStrip, 0, 3);
                d.drawPrimitive(gfx::Primitive::TriangleStrip, 4, 2);
                break;
        }
        endShapes(d);
    }
    // The title line is skipped while sliding because the bar is still partial.
    if (title.empty() || sliding || !font) {
        return;
    }
    FontExtent extent;
    font->getTextExtent(title, extent);
    const UIPoint at = titlePosition(extent.cy);
    font->drawText(static_cast<float>(at.x), static_cast<float>(at.y), textColour, title, 0);
}

UIPoint DialogFrame::titlePosition(int textHeight) const {
    // x is five pixels in from the left. y centres the text in the 25-pixel bar above the top,
    // then raises it by titleRaise. Example: top 200, text 15 high, raise 1 gives 200 - 25 - 1 + 5
    // = 179.
    return {filled.left + 5, filled.top - 25 - titleRaise + (25 - textHeight) / 2};
}

// --- Attention flash ---------------------------------------------------------------------

void DialogFrame::applyFlashColour() {
    // Even toggle counts show white and odd ones the title colour. The count starts at 0, so the
    // flash opens on white.
    const uint32_t colour = flashToggles % 2 == 0 ? kFlashColour : titleColour;
    // Rebuilt from filled in the normal colours, so only the recoloured vertices differ from what
    // fill wrote.
    std::vector<ShapeVertex> q = quadsFor(variant, filled, titleColour);
    // Only the title-colour vertices change: the first quad, or the outline
    // and the title bar of the outlined variant.
    const uint32_t count = variant == Variant::outlined ? 8u : 4u;
    for (uint32_t i = 0; i < count; ++i) {
        q[i].color = colour;
    }
    // Only the first count vertices are written, so the body and shadows in the buffer stay as
    // they are.
    writeShapes(buffer.get(), 0, q.data(), count);
}

void DialogFrame::startFlash() {
    flashing = true;
    flashStart = static_cast<float>(gAppTime.load());
    flashToggles = 0;
    applyFlashColour();
    if (gSoundManager) {
        gSoundManager->playEffect(eSoundModalFlash);
    }
}

void DialogFrame::stopFlash() {
    // The buffer is not rewritten here. The title vertices keep the colour last written until the
    // next fill or applyFlashColour.
    flashing = false;
    flashToggles = 0;
}

void DialogFrame::flashStep() {
    if (!flashing) {
        return;
    }
    const float now = static_cast<float>(gAppTime.load());
    // The interval is measured from the previous toggle (flashStart is moved at each one), so a
    // slow frame delays the next toggle but never makes several happen at once.
    if (now <= flashStart + static_cast<float>(kFlashStepSeconds)) {
        return;
    }
    ++flashToggles;
    // The sixth toggle ends the flash without writing. The colour left on screen is the one from
    // toggle five, which is odd, so it is the title colour.
    if (flashToggles >= kFlashToggles) {
        flashing = false;
        return;
    }
    applyFlashColour();
    flashStart = now;
}

// --- Main-menu panels --------------------------------------------------------------------

bool DialogFrame::restorePanel(OVWidget& panel, int top, int bottom) {
    // Without a device the width is 0, so the right edge becomes -20. Example: a back buffer 1024
    // wide gives left 324 and right 1004.
    const int width = panel.device ? static_cast<int>(panel.device->backBufferDesc().width) : 0;
    // Setting the rectangle calls the panel's onRectChanged, which would
    // restore the panel again from inside this restore.
    placingPanel = true;
    panel.setRect(top, kSlideLeft, bottom, width - 20);
    placingPanel = false;
    // The panel's rectangle has already been set even when this returns false.
    if (!exists()) {
        return false;
    }
    fill(panel.rect);
    return true;
}

// --- Slide-in ----------------------------------------------------------------------------

void DialogFrame::startSlide(int top, int bottom) {
    // The slide starts as a one-pixel strip, from 324 to 325.
    slideLeft = kSlideLeft;
    slideRight = kSlideLeft + 1;
    slideTop = top;
    slideBottom = bottom;
    sliding = true;
    slideStart = gAppTime.load();
}

bool DialogFrame::slideStep(const UIRect& full) {
    if (!sliding) {
        return false;
    }
    // Example: 0.1 s after startSlide, grown is 0.1 * 4000 + 325 = 725. With full.right 1004, the
    // slide ends about (1004 - 325) / 4000 = 0.17 s in.
    const double grown = (gAppTime.load() - slideStart) * kSlidePixelsPerSecond + slideLeft + 1;
    slideRight = std::min(static_cast<int>(grown), full.right);
    bool ended = false;
    // Only the step that clears sliding returns true; later calls return false at the guard above.
    if (slideRight >= full.right) {
        slideRight = full.right;
        sliding = false;
        ended = true;
    }
    // filled takes the full rectangle so the title position and flash colour are based on the
    // final size, not the partial one.
    filled = full;
    const std::vector<ShapeVertex> q =
        quadsFor(variant, {slideLeft, slideTop, slideRight, slideBottom}, titleColour);
    writeShapes(buffer.get(), 0, q.data(), static_cast<uint32_t>(q.size()));
    return ended;
}
