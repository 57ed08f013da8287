/*
 * Owns the four interface fonts, the two software-cursor quads and the loading-picture quads, and
 * takes them through the device steps. The constructor creates the fonts and loading quads without
 * a device. createDeviceObjects attaches the device, lays the loading quads out from the layout,
 * places both cursor pictures at the given point and initializes and restores everything.
 * resetDeviceObjects only restores, and releaseDeviceObjects deletes the quads' device objects
 * while leaving the fonts alone. placeCursor moves both cursor quads together, so either one is in
 * place when shown.
 */
#include "app/GameFrameObjects.h"

#include <string>

namespace {
// Every font is depth-tested; the bold ones add the bold flag.
constexpr uint32_t kBoldFont = kFontBold | kFontDepthTest;
constexpr uint32_t kPlainFont = kFontDepthTest;
}  // namespace

GameFrameObjects::GameFrameObjects()
    : smallBoldFont(std::make_unique<CD3DFont>(u"Arial", 9, kBoldFont)),
      smallFont(std::make_unique<CD3DFont>(u"Arial", 9, kPlainFont)),
      mediumFont(std::make_unique<CD3DFont>(u"Arial", 10, kBoldFont)),
      largeFont(std::make_unique<CD3DFont>(u"Arial", 48, kBoldFont)) {
    for (int i = 0; i < LoadingLayout::kFrameCount; ++i) {
        // Names count up from the digit '2', so index 0 is loading2.png and index 6 is
        // loading8.png; the names stay single digits only while kFrameCount is at most 8.
        const std::u16string name =
            u"loading" + std::u16string(1, static_cast<char16_t>(u'2' + i)) + u".png";
        loadingFrames[static_cast<size_t>(i)] = std::make_unique<UIQuadManager>(TString(name));
    }
}

GameFrameObjects::~GameFrameObjects() = default;

void GameFrameObjects::createDeviceObjects(gfx::RenderDevice& device, const LoadingLayout& layout,
                                           int cursorX, int cursorY) {
    // Fonts get the device first but are restored last, after all the quads.
    for (CD3DFont* font :
         {smallBoldFont.get(), smallFont.get(), mediumFont.get(), largeFont.get()}) {
        font->initDeviceObjects(&device);
    }
    arrowCursorQuad.device = &device;
    arrowCursorQuad.alpha = 255;
    ibeamCursorQuad.device = &device;
    ibeamCursorQuad.alpha = 255;
    for (int i = 0; i < LoadingLayout::kFrameCount; ++i) {
        UIQuadManager& q = *loadingFrames[static_cast<size_t>(i)];
        const FrameRect& r = layout.frames[static_cast<size_t>(i)];
        q.device = &device;
        q.alpha = layout.alpha[static_cast<size_t>(i)];
        // setRect takes left, right, top, bottom in that order, so the layout rectangle's fields
        // are passed in that order.
        q.setRect(static_cast<float>(r.left), static_cast<float>(r.right),
                  static_cast<float>(r.top), static_cast<float>(r.bottom), 0);
        q.initDeviceObjects();
        q.restoreDeviceObjects();
    }
    const auto fx = static_cast<float>(cursorX), fy = static_cast<float>(cursorY);
    // Each picture's corner is offset by its hot spot so the hot spot lands on the cursor: at x =
    // 100 the arrow spans 95 to 127 and the I-beam 85 to 117.
    arrowCursorQuad.setQuad(u"ArrowCursor.png", fx - kArrowHotX, fx - kArrowHotX + kCursorSize,
                            fy - kArrowHotY, fy - kArrowHotY + kCursorSize, 0, 1, 0, 1, 0);
    ibeamCursorQuad.setQuad(u"IBeamCursor.png", fx - kIBeamHotX, fx - kIBeamHotX + kCursorSize,
                            fy - kIBeamHotY, fy - kIBeamHotY + kCursorSize, 0, 1, 0, 1, 0);
    arrowCursorQuad.initDeviceObjects();
    arrowCursorQuad.restoreDeviceObjects();
    ibeamCursorQuad.initDeviceObjects();
    ibeamCursorQuad.restoreDeviceObjects();
    for (CD3DFont* font :
         {smallBoldFont.get(), smallFont.get(), mediumFont.get(), largeFont.get()}) {
        font->restoreDeviceObjects();
    }
}

void GameFrameObjects::resetDeviceObjects(gfx::RenderDevice& device) {
    (void)device;
    for (auto& q : loadingFrames) {
        q->restoreDeviceObjects();
    }
    arrowCursorQuad.restoreDeviceObjects();
    ibeamCursorQuad.restoreDeviceObjects();
    for (CD3DFont* font :
         {smallBoldFont.get(), smallFont.get(), mediumFont.get(), largeFont.get()}) {
        font->restoreDeviceObjects();
    }
}

void GameFrameObjects::releaseDeviceObjects() {
    for (auto& q : loadingFrames) {
        q->deleteDeviceObjects();
    }
    arrowCursorQuad.deleteDeviceObjects();
    ibeamCursorQuad.deleteDeviceObjects();
}

void GameFrameObjects::placeCursor(int x, int y) {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The same hot-spot offsets as in createDeviceObjects keep both pictures aligned with the
    // point; only the rectangles change here.
    arrowCursorQuad.setRect(fx - kArrowHotX, fx - kArrowHotX + kCursorSize, fy - kArrowHotY,
                            fy - kArrowHotY + kCursorSize, 0);
    ibeamCursorQuad.setRect(fx - kIBeamHotX, fx - kIBeamHotX + kCursorSize, fy - kIBeamHotY,
                            fy - kIBeamHotY + kCursorSize, 0);
}
