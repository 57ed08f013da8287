#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TString.h"
#include "platform/gfx/VertexBuffer.h"
#include "ui/ShapeVertex.h"
#include "ui/UIGeometry.h"

class CD3DFont;
class OVWidget;
namespace gfx {
class RenderDevice;
}

/*
================================================================================
DialogFrame

The look every dialog and main-menu panel shares, kept as a value member of
the dialog (there is no dialog base class): the frame quads in one small
vertex buffer, the title line above the body, the attention flash a modal
dialog shows when input lands outside it, and the slide-in of the main-menu
panels.

Variants:
  framed    title bar and outline, body, bottom and right drop shadow
            (narrow or wide), drawn blended in buffer order
  login     title bar and a body covering the whole rectangle
  outlined  a one-pixel outline (right, bottom, left edge), title bar, body
            and a wide shadow; outline and title bar are drawn unblended
  slideIn   title bar and body only; while sliding, the panel grows right
            from a one-pixel strip at x = 324 at 4000 pixels a second

Guarantees:
  - create() makes the buffer (size by variant); fill() writes every quad in
    its normal colours for the rectangle; release() drops the buffer. Without
    a buffer nothing is drawn and exists() is false.
  - startFlash() shows white at once and plays the modal-flash sound; each
    flashStep() later than 0.085 s after the previous toggle toggles once,
    and the sixth toggle ends the flash on the title colour (about 0.51 s).
  - slideStep() returns true exactly once, on the step that reaches the full
    width.

  frame.create(device);
  frame.fill(rect);
  frame.draw(*device, fonts[0], title, rect);
================================================================================
*/
class DialogFrame {
public:
    enum class Variant { framedNarrow, framedWide, login, outlined, slideIn };

    static constexpr uint32_t kTitleColour = 0xFF004966u;
    static constexpr uint32_t kMessageBoxTitleColour = 0xFF49ACDEu;
    static constexpr uint32_t kBodyColour = 0xFFC1C1C1u;
    static constexpr uint32_t kShadowColour = 0x96282828u;
    static constexpr uint32_t kFlashColour = 0xFFFFFFFFu;
    static constexpr uint32_t kTitleTextColour = 0xFFFFFFFFu;
    static constexpr double kFlashStepSeconds = 0.085;
    static constexpr int kFlashToggles = 6;
    static constexpr int kSlideLeft = 324;
    static constexpr double kSlidePixelsPerSecond = 4000.0;

    // `titleRaise` 1 draws the title line one pixel higher.
    explicit DialogFrame(Variant variant, uint32_t titleColour = kTitleColour, int titleRaise = 0);

    // Vertices of the variant's quads for a rectangle, in buffer order; the
    // outlined variant's first four are the outline's points.
    static std::vector<ShapeVertex> quadsFor(Variant variant, const UIRect& r,
                                             uint32_t titleColour);
    static uint32_t vertexCountFor(Variant variant);

    void create(gfx::RenderDevice* device);
    void release();
    bool exists() const { return buffer != nullptr; }
    void fill(const UIRect& r);
    // The frame and, when `title` is set and the panel is not sliding, the
    // title line in `font` and `textColour`.
    void draw(gfx::RenderDevice& device, CD3DFont* font, const TString& title,
              uint32_t textColour = kTitleTextColour) const;
    // Where the title line's text goes for a text `textHeight` high.
    UIPoint titlePosition(int textHeight) const;

    // Attention flash.
    void startFlash();
    void stopFlash();
    void flashStep();
    bool isFlashing() const { return flashing; }
    int getFlashToggles() const { return flashToggles; }

    // Main-menu panels: sets the panel's own rectangle (left kSlideLeft, the
    // given top and bottom, right 20 pixels short of the drawing area's width)
    // and fills the frame for it. The panel's onRectChanged asks
    // isPlacingPanel() and does not restore again meanwhile. False when the
    // frame does not exist: the panel then lays nothing out.
    bool restorePanel(OVWidget& panel, int top, int bottom);
    bool isPlacingPanel() const { return placingPanel; }

    // Slide-in: the owner hides its children from start until the step that
    // returns true, and then shows them.
    void startSlide(int top, int bottom);
    bool slideStep(const UIRect& full);
    bool isSliding() const { return sliding; }
    int getSlideRight() const { return slideRight; }

    gfx::VertexBuffer* getBuffer() const { return buffer.get(); }
    Variant getVariant() const { return variant; }
    uint32_t getTitleColour() const { return titleColour; }

private:
    void applyFlashColour();

    Variant variant;
    uint32_t titleColour;
    int titleRaise;
    std::unique_ptr<gfx::VertexBuffer> buffer;
    UIRect filled{0, 0, 0, 0};

    bool flashing = false;
    float flashStart = 0.0f;
    int flashToggles = 0;

    int slideLeft = 0, slideTop = 0, slideRight = 0, slideBottom = 0;
    bool sliding = false;
    double slideStart = 0.0;
    bool placingPanel = false;
};
