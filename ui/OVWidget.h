#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/TString.h"
#include "platform/gfx/VertexBuffer.h"
#include "ui/UIGeometry.h"

class CD3DFont;
class GameCamera;
class UIApplication;
namespace gfx {
class RenderDevice;
}

// Key codes the widgets see: characters with the is-character flag, the
// other keys as these codes without it.
inline constexpr uint32_t kKeyBackspace = 8;
inline constexpr uint32_t kKeyTab = 9;
inline constexpr uint32_t kKeyEnter = 13;
inline constexpr uint32_t kKeyEscape = 27;
inline constexpr uint32_t kKeySpace = 32;
inline constexpr uint32_t kKeyLeft = 37;
inline constexpr uint32_t kKeyUp = 38;
inline constexpr uint32_t kKeyRight = 39;
inline constexpr uint32_t kKeyDown = 40;

/*
================================================================================
OVWidget

The base of every 2D interface element: a node of one tree (the screen
manager at the root), a rectangle in window pixels with inclusive right and
bottom, input and visibility flags, and the shared drawing resources (device,
camera, four fonts) handed down when a child is adopted. A widget owns its
children; list order is drawing order and the reverse of hit-test order.

Input arrives through the application's input state (UIInputState), which
hit-tests the tree, keeps focus, capture and the modal stack, and calls the
virtual operations below. Destroying a widget destroys its children, takes it
out of its parent and tells the input state, so nothing keeps pointing at it.

Device resources follow the broadcasts initDeviceObjectsAll,
restoreDeviceObjectsAll (both count the application frame's
gLoadingProgressCount), and
invalidate/deleteDeviceObjectsAll.

  auto panel = std::make_unique<OVPanel>();
  panel->setRect(10, 20, 110, 220);          // top, left, bottom, right
  screen->addChild(std::move(panel));
================================================================================
*/
class OVWidget {
public:
    OVWidget();
    virtual ~OVWidget();
    OVWidget(const OVWidget&) = delete;
    OVWidget& operator=(const OVWidget&) = delete;

    // --- Input and life (the virtual operations, in their traditional order) ---
    virtual OVWidget* onMouseMove(const UIPoint& point);
    virtual void onLeftMouseDown(const UIPoint& point) { (void)point; }
    virtual void onLeftMouseUp(const UIPoint& point) { (void)point; }
    virtual void onLeftDoubleClick() {}
    virtual void onRightMouseDown(const UIPoint& point) { (void)point; }
    virtual void onRightMouseUp(const UIPoint& point) { (void)point; }
    virtual void onMiddleMouseDown(const UIPoint& point) { (void)point; }
    virtual void onMiddleMouseUp(const UIPoint& point) { (void)point; }
    virtual void onMouseEnter() {}
    virtual void onMouseLeave() {}
    // High 16 bits: signed rotation (negative toward the user); low: key state.
    virtual void onMouseWheel(int32_t& parameter) { (void)parameter; }
    virtual void onKey(uint32_t code, bool isCharacter);
    virtual void onCaptureGained() {}
    virtual void onCaptureLost() {}
    virtual void onFocusGained() {}
    virtual void onFocusLost() {}
    virtual void onAppActivate() {}
    virtual void onAppDeactivate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onHide() {}
    virtual void onShow() {}
    virtual void onRectChanged() {}
    virtual void onClickOutsideModal() {}
    virtual void frameMove(float seconds) { (void)seconds; }
    virtual void render() {}
    virtual void renderOverlay() {}
    virtual void initDeviceObjects() {}
    virtual void restoreDeviceObjects() {}
    virtual void invalidateDeviceObjects() {}
    virtual void deleteDeviceObjects() {}
    virtual void oneTimeSceneInit() {}

    // --- Tree ---------------------------------------------------------------------
    // Adopts the child (taking it from a former parent) and hands down the
    // application, device, camera and fonts. Returns the child.
    OVWidget* addChild(std::unique_ptr<OVWidget> child);
    // Takes an adopted child out of a former parent first.
    OVWidget* adoptChild(OVWidget* child);
    // The child, now the caller's; null (after telling the input state to
    // forget it) when it is not a child.
    std::unique_ptr<OVWidget> removeChild(OVWidget* child);
    void setApp(UIApplication* application);
    void setDevice(gfx::RenderDevice* renderDevice);
    void setCamera(GameCamera* gameCamera);
    void setSmallBoldFont(CD3DFont* font);
    void setSmallFont(CD3DFont* font);
    void setMediumFont(CD3DFont* font);
    void setLargeFont(CD3DFont* font);
    OVWidget* getRoot();
    bool isDescendantOf(const OVWidget* widget) const;
    void bringChildToFront(OVWidget* child) { frontChild = child; }
    OVWidget* getParent() const { return parent; }
    const std::vector<std::unique_ptr<OVWidget>>& getChildren() const { return children; }
    size_t childCount() const { return children.size(); }
    OVWidget* childAt(size_t index) const {
        return index < children.size() ? children[index].get() : nullptr;
    }

    // --- Geometry -------------------------------------------------------------------
    void setRect(int top, int left, int bottom, int right);
    void applyRect(const UIRect& r) { setRect(r.top, r.left, r.bottom, r.right); }
    void setWidth(int w);
    void setHeight(int h);
    void moveTo(int x, int y);
    void setPosition(int x, int y) { moveTo(x, y); }
    void centerInParent();
    void centerOnScreen();
    int width() const { return rect.right - rect.left + 1; }
    int height() const { return rect.bottom - rect.top + 1; }

    // --- State ----------------------------------------------------------------------
    void enable();
    void disable();
    void show();
    void hide();
    void showModal();
    bool containsFocus() const;
    bool hasFocus() const;
    bool hasCapture() const;

    // --- Focus ----------------------------------------------------------------------
    void focusNext();
    void focusPrevious();
    OVWidget* findFirstTabStop();
    OVWidget* findLastTabStop();

    // --- Hit testing and broadcasts --------------------------------------------------
    OVWidget* hitTest(const UIPoint& point);
    void oneTimeSceneInitAll();
    void frameMoveAll(float seconds);
    void renderAll();
    void initDeviceObjectsAll();
    void restoreDeviceObjectsAll();
    void invalidateDeviceObjectsAll();
    void deleteDeviceObjectsAll();

    // --- Application services ----------------------------------------------------------
    bool isShiftDown() const;
    bool isControlDown() const;
    void copyToClipboard(const TString& text);
    void pasteFromClipboard(TString& text);
    void setArrowCursor();
    void setTextCursor();

    UIApplication* app = nullptr;  // not owned
    OVWidget* parent = nullptr;    // not owned
    UIRect rect{0, 0, 100, 100};
    CD3DFont* fonts[4] = {nullptr, nullptr, nullptr, nullptr};  // not owned
    bool focusable = false;
    bool enabled = true;
    bool visible = true;
    gfx::RenderDevice* device = nullptr;  // not owned
    GameCamera* camera = nullptr;         // not owned
    bool grabsChildInput = false;
    bool initialised = false;
    bool hitTestable = true;
    bool tabStop = false;
    OVWidget* previousModal = nullptr;  // not owned
    OVWidget* frontChild = nullptr;     // one of the children
    bool childrenVisible = true;

protected:
    std::vector<std::unique_ptr<OVWidget>> children;
};
