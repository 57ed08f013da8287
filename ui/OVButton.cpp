/*
 * A push button widget: its mouse, key and enable handlers all go through setState, which records
 * the state and swaps the picture quad's texture, and render picks the caption colour, fill and
 * underline segment from that state. rebuildShapes writes every drawn shape into one vertex buffer
 * at fixed offsets: focus dots from 0, underline segments at kUnderlineFirst, frame at
 * kFrameFirst, and the normal and highlight fills at kFillFirst and kHighlightFillFirst.
 * initDeviceObjects creates that buffer and the quads, restoreDeviceObjects fills the buffer
 * through rebuildShapes, and deleteDeviceObjects frees them; render draws nothing from the buffer
 * while it is absent.
 */
#include "ui/OVButton.h"

#include <algorithm>

#include "engine/CD3DFont.h"
#include "engine/SoundManager.h"
#include "ui/ShapeVertex.h"
#include "ui/UIApplication.h"

namespace {

// Plays only when a sound manager exists, so a button still works without sound.
void playClick() {
    if (gSoundManager) {
        gSoundManager->playEffect(eSoundClick);
    }
}

// Shapes of the drawn styles: line and fill colours.
struct ButtonLook {
    uint32_t outerLine, innerLine, fill, highlightFill;
    const char16_t* arrow;
    // arrowX is the arrow's offset from the left edge, and arrowYUp is how far above the vertical
    // centre the arrow's top sits.
    int arrowWidth, arrowHeight, arrowX, arrowYUp;
};

// Only the shape styles call this; any style other than 2 and 3 gets the last look, whose zero
// line colours go unused because only styles 2 and 3 draw a frame.
ButtonLook lookFor(int style) {
    switch (style) {
        case 2:
            return {0xFF012C3D, 0xFF105E7D, 0xFF004966, 0xFF105E7D, u"buttonArrowR1.png",
                    8,          16,         8,          8};
        case 3:
            return {0xFFBFCACE, 0xFFBFCACE, 0xFF667B85, 0xFF49ACDE, u"buttonArrowR2.png",
                    4,          8,          12,         4};
        default:
            return {0, 0, 0xFF49ACDE, 0xFF33CCFF, u"buttonArrowR2.png", 4, 8, 8, 4};
    }
}

}  // namespace

OVButton::OVButton(int buttonStyle) : style(buttonStyle) {
    // The style 3 sub-item bar is lower (bottom 29 instead of 45); every other style gets the
    // taller default.
    rect = {0, 0, 299, buttonStyle == 3 ? 29 : 45};
    focusable = true;
    tabStop = true;
}

OVButton::~OVButton() = default;

// Does nothing when no callback is set; the callback is owned through the unique pointer.
void OVButton::fireOnClick() {
    if (onClick) {
        onClick->invoke();
    }
}

void OVButton::setTextures(const TString& normal, const TString& highlight, const TString& pressed,
                           const TString& disabled) {
    normalPicture = normal;
    highlightPicture = highlight;
    pressedPicture = pressed;
    disabledPicture = disabled;
}

// The texture is swapped for every style, though only the picture style renders it; a state
// outside the enum keeps the normal picture but is still stored as given.
void OVButton::setState(int newState) {
    state = newState;
    const TString* picture = &normalPicture;
    switch (newState) {
        case eStateDisabled:
            picture = &disabledPicture;
            break;
        case eStateHighlighted:
            picture = &highlightPicture;
            break;
        case eStatePressed:
            picture = &pressedPicture;
            break;
        default:
            break;
    }
    pictureQuad.setTextureName(*picture);
}

// Coming back in while the button still holds the capture, that is, while it is being dragged,
// shows it pressed again and replays the click; otherwise it only hovers.
void OVButton::onMouseEnter() {
    if (hasCapture()) {
        setState(eStatePressed);
        playClick();
    } else {
        setState(eStateHighlighted);
    }
}

void OVButton::onMouseLeave() {
    if (!enabled) {
        return;
    }
    // Leaving while captured drops to highlighted, not pressed, so a release outside never fires
    // the click.
    setState(hasCapture() ? eStateHighlighted : eStateNormal);
}

OVWidget* OVButton::onMouseMove(const UIPoint& point) {
    // While captured, the button is pressed only while the point is inside the rect; in every
    // other case it shows as highlighted.
    setState(hasCapture() && pointInRect(point, rect) ? eStatePressed : eStateHighlighted);
    return this;
}

// Capturing the mouse makes the matching release and the moves reach this button even outside it.
void OVButton::onLeftMouseDown(const UIPoint& point) {
    (void)point;
    setState(eStatePressed);
    if (app) {
        app->input.setMouseCapture(this);
    }
    playClick();
}

void OVButton::onLeftMouseUp(const UIPoint& point) {
    // The capture is released before the enabled check, so a disabled button never keeps it.
    if (app) {
        app->input.releaseMouseCapture(this);
    }
    if (!enabled) {
        return;
    }
    // Clicks only if still pressed and inside; a drag that went out and stayed out left the state
    // highlighted, so it ends as normal with no click.
    if (state == eStatePressed && pointInRect(point, rect)) {
        setState(eStateHighlighted);
        fireOnClick();
    } else {
        setState(eStateNormal);
    }
}

void OVButton::onKey(uint32_t code, bool isCharacter) {
    // Enter and Space as character events fire the click at once without a pressed look; every
    // other key goes to the base widget.
    if (isCharacter && (code == kKeyEnter || code == kKeySpace)) {
        fireOnClick();
        return;
    }
    OVWidget::onKey(code, isCharacter);
}

void OVButton::onEnable() {
    setState(eStateNormal);
}

void OVButton::onDisable() {
    setState(eStateDisabled);
}

void OVButton::onRectChanged() {
    // Before the device exists there is no buffer to write; restoreDeviceObjects builds the shapes
    // later.
    if (device) {
        rebuildShapes();
    }
}

uint32_t OVButton::stateColour() const {
    switch (state) {
        case eStateDisabled:
            return disabledColour;
        case eStateHighlighted:
            return highlightColour;
        case eStatePressed:
            return pressedColour;
        default:
            return normalColour;
    }
}

CD3DFont* OVButton::captionFont() const {
    // fontChoice 0 uses fonts[2], 1 uses fonts[0], and any other value gives no font, so no
    // caption is drawn or measured.
    return fontChoice == 0 ? fonts[2] : fontChoice == 1 ? fonts[0] : nullptr;
}

void OVButton::rebuildShapes() {
    const UIRect& r = rect;
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rt = static_cast<float>(r.right), b = static_cast<float>(r.bottom);

    // Focus dots: every second pixel along the inset rectangle, clockwise
    // from the top left, never more than the buffer holds.
    const int insetLeft = style == 3 ? 7 : 3, insetRight = style == 3 ? 2 : 3;
    const int insetBottom = style == 3 ? 4 : 3;
    // Example: a style 1 button at 0,0,299,45 gives x0=3, y0=3, x1=296, y1=42, so w=293, h=39,
    // perimeter 664 and 332 dots; style 3 at 0,0,299,29 gives w=290, h=22 and 312 dots, both under
    // the 400 limit.
    const int x0 = r.left + insetLeft, y0 = r.top + 3;
    const int x1 = r.right - insetRight, y1 = r.bottom - insetBottom;
    const uint32_t dotColour = style == 3 ? 0xFF33CCFFu : 0xC8969696u;
    ShapeVertex dots[kMaxFocusDots];
    focusDotCount = 0;
    if (x1 > x0 && y1 > y0) {
        const int w = x1 - x0, h = y1 - y0, perimeter = 2 * (w + h);
        for (int d = 0; d < perimeter && focusDotCount < kMaxFocusDots; d += 2) {
            int x = x0, y = y0;
            // The four ranges of d walk the top edge rightward, the right edge down, the bottom
            // edge leftward and the left edge up.
            if (d < w) {
                x = x0 + d;
            } else if (d < w + h) {
                x = x1;
                y = y0 + d - w;
            } else if (d < 2 * w + h) {
                x = x1 - (d - w - h);
                y = y1;
            } else {
                y = y1 - (d - 2 * w - h);
            }
            dots[focusDotCount++] =
                shapeVertex(static_cast<float>(x), static_cast<float>(y), dotColour);
        }
    }
    // At most kMaxFocusDots vertices, which equals kUnderlineFirst, so the dots never overwrite
    // the underline.
    writeShapes(shapeBuffer.get(), 0, dots, focusDotCount);

    // Underline, one segment per state (normal, highlighted, pressed, disabled).
    FontExtent extent;
    if (CD3DFont* font = captionFont()) {
        font->getTextExtent(caption, extent);
    }
    // Example: rect 0,0,299,45 with a 100x16 caption gives cx=149, cy=22, ux=98, uy=22-1-8+16=29,
    // so a 100-pixel line just under the centred text.
    const int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    const float ux = static_cast<float>(cx - 1 - extent.cx / 2);
    const float uy = static_cast<float>(cy - 1 - extent.cy / 2 + extent.cy);
    const float uw = static_cast<float>(extent.cx);
    // State order here is normal, highlighted, pressed, disabled at offsets 0, 2, 4, 6; render's
    // kSegment maps the enum values to them, and the pressed segment sits one pixel down and right
    // like the pressed caption.
    const ShapeVertex lines[8] = {
        shapeVertex(ux, uy, normalColour),          shapeVertex(ux + uw, uy, normalColour),
        shapeVertex(ux, uy, highlightColour),       shapeVertex(ux + uw, uy, highlightColour),
        shapeVertex(ux + 1, uy + 1, pressedColour), shapeVertex(ux + uw + 1, uy + 1, pressedColour),
        shapeVertex(ux, uy, disabledColour),        shapeVertex(ux + uw, uy, disabledColour),
    };
    writeShapes(shapeBuffer.get(), kUnderlineFirst, lines, 8);

    // Picture styles only size the picture quad to the rect; they keep the dots and underline but
    // get no frame or fills.
    if (!isShapeStyle()) {
        pictureQuad.setRect(l, rt, t, b, 0);
        return;
    }
    const ButtonLook look = lookFor(style);
    ShapeVertex frame[10];
    // Without a frame (style 4) the fill covers the whole rect including its right and bottom
    // pixels.
    float fx0 = l, fy0 = t, fx1 = rt + 1, fy1 = b + 1;
    if (style == 2) {
        // Five vertices close each rectangle, drawn as a 4-line strip; the inner frame is inset
        // one pixel and the fill then sits inside both frames.
        auto closed = [&](ShapeVertex* out, float a, float c, float e, float f, uint32_t colour) {
            out[0] = shapeVertex(a, c, colour);
            out[1] = shapeVertex(e, c, colour);
            out[2] = shapeVertex(e, f, colour);
            out[3] = shapeVertex(a, f, colour);
            out[4] = shapeVertex(a, c, colour);
        };
        closed(frame, l, t, rt, b, look.outerLine);
        closed(frame + 5, l + 1, t + 1, rt - 1, b - 1, look.innerLine);
        writeShapes(shapeBuffer.get(), kFrameFirst, frame, 10);
        fx0 = l + 2, fy0 = t + 2, fx1 = rt - 1, fy1 = b - 1;
    } else if (style == 3) {
        // Style 3 has only a top and a bottom line, starting 5 pixels in, drawn as a 2-line list.
        frame[0] = shapeVertex(l + 5, t, look.outerLine);
        frame[1] = shapeVertex(rt, t, look.outerLine);
        frame[2] = shapeVertex(l + 5, b - 1, look.outerLine);
        frame[3] = shapeVertex(rt, b - 1, look.outerLine);
        writeShapes(shapeBuffer.get(), kFrameFirst, frame, 4);
        fx0 = l + 5, fy0 = t + 1, fx1 = rt + 1, fy1 = b - 1;
    }
    // Two triangle strips of four vertices: the normal fill at kFillFirst (418) and the highlight
    // fill right after it at kHighlightFillFirst (422).
    const ShapeVertex fills[8] = {
        shapeVertex(fx0, fy1, look.fill),          shapeVertex(fx0, fy0, look.fill),
        shapeVertex(fx1, fy1, look.fill),          shapeVertex(fx1, fy0, look.fill),
        shapeVertex(fx0, fy1, look.highlightFill), shapeVertex(fx0, fy0, look.highlightFill),
        shapeVertex(fx1, fy1, look.highlightFill), shapeVertex(fx1, fy0, look.highlightFill),
    };
    writeShapes(shapeBuffer.get(), kFillFirst, fills, 8);
    const int centre = r.top + (r.bottom - r.top) / 2;
    // Example: style 2 puts its 8x16 arrow at left+8 with its top 8 above centre, so it is
    // vertically centred; style 3 puts a 4x8 arrow at left+12, 4 above centre.
    const float ax = static_cast<float>(r.left + look.arrowX);
    const float ay = static_cast<float>(centre - look.arrowYUp);
    arrowQuad.setRect(ax, ax + static_cast<float>(look.arrowWidth), ay,
                      ay + static_cast<float>(look.arrowHeight), 0);
}

void OVButton::initDeviceObjects() {
    // 426 vertices = 400 focus dots + 8 underline + 10 frame + 8 fills.
    shapeBuffer = createShapeBuffer(device, kShapeVertexCount);
    pictureQuad.device = device;
    pictureQuad.alpha = 255;
    pictureQuad.setQuad(normalPicture, static_cast<float>(rect.left),
                        static_cast<float>(rect.right), static_cast<float>(rect.top),
                        static_cast<float>(rect.bottom), 0, 1, 0, 1, 0);
    pictureQuad.initDeviceObjects();
    if (isShapeStyle()) {
        const ButtonLook look = lookFor(style);
        arrowQuad.device = device;
        arrowQuad.alpha = 255;
        // The arrow quad starts at the origin; rebuildShapes moves it beside the caption.
        arrowQuad.setQuad(look.arrow, 0, static_cast<float>(look.arrowWidth), 0,
                          static_cast<float>(look.arrowHeight), 0, 1, 0, 1, 0);
        arrowQuad.initDeviceObjects();
    }
}

void OVButton::restoreDeviceObjects() {
    pictureQuad.restoreDeviceObjects();
    if (isShapeStyle()) {
        arrowQuad.restoreDeviceObjects();
    }
    // The shapes are first written here, after init and after every device restore.
    rebuildShapes();
}

void OVButton::deleteDeviceObjects() {
    pictureQuad.deleteDeviceObjects();
    arrowQuad.deleteDeviceObjects();
    shapeBuffer.reset();
}

void OVButton::render() {
    if (!device) {
        return;
    }
    gfx::RenderDevice& d = *device;
    const uint32_t colour = stateColour();
    // A pressed button shifts its caption one pixel down and right.
    const int shift = state == eStatePressed ? 1 : 0;
    const FontRect captionRect{rect.left + shift, rect.top + shift, rect.right + shift,
                               rect.bottom + shift};
    CD3DFont* font = captionFont();
    if (!isShapeStyle()) {
        if (drawPicture) {
            pictureQuad.render();
        }
        if (font) {
            font->drawTextCentered(captionRect, colour, caption, 0);
        }
    } else if (shapeBuffer) {
        beginShapes(d, true);
        d.setStreamSource(0, shapeBuffer.get(), sizeof(ShapeVertex));
        if (style == 2) {
            d.drawPrimitive(gfx::Primitive::LineStrip, kFrameFirst, 4);
            d.drawPrimitive(gfx::Primitive::LineStrip, kFrameFirst + 5, 4);
        } else if (style == 3) {
            d.drawPrimitive(gfx::Primitive::LineList, kFrameFirst, 2);
        }
        // Only the highlighted state uses the highlight fill; normal, pressed and disabled share
        // the normal fill.
        d.drawPrimitive(gfx::Primitive::TriangleStrip,
                        state == eStateHighlighted ? kHighlightFillFirst : kFillFirst, 2);
        endShapes(d);
        arrowQuad.render();
        if (font) {
            // Shape styles align the caption 24 pixels from the left edge, past the arrow.
            font->drawTextCenteredVertically(static_cast<float>(rect.left + 24 + shift),
                                             captionRect, colour, caption, 0);
        }
    }
    // Underline and focus dots need the buffer, so before init even picture buttons stop here.
    if (!shapeBuffer) {
        return;
    }
    if (underline) {
        static constexpr uint32_t kSegment[4] = {6, 0, 2, 4};  // by state
        beginShapes(d, true);
        d.setStreamSource(0, shapeBuffer.get(), sizeof(ShapeVertex));
        d.drawPrimitive(gfx::Primitive::LineList,
                        kUnderlineFirst + kSegment[std::clamp(state, 0, 3)], 1);
        endShapes(d);
    }
    if (hasFocus() && focusDotCount > 0) {
        beginShapes(d, true);
        d.setRenderStateFloat(gfx::RenderState::PointSize, 1.0f);
        d.setStreamSource(0, shapeBuffer.get(), sizeof(ShapeVertex));
        d.drawPrimitive(gfx::Primitive::PointList, 0, focusDotCount);
        d.setRenderState(gfx::RenderState::PointSpriteEnable, 0u);
        d.setRenderState(gfx::RenderState::PointScaleEnable, 0u);
        endShapes(d);
    }
}
