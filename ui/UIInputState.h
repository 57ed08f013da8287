#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/UIGeometry.h"

class OVWidget;
class UIApplication;

/*
================================================================================
UIInputState

Where the application's input goes: the root widget, the hovered widget, the
wheel target, the last pressed widget and when and where it was pressed, the
widget holding the mouse capture, the keyboard focus, the top of the modal
stack (each modal widget remembers the one below in its previousModal) and the
last cursor position. It delivers mouse and key events to the widgets and keeps
those references consistent: a widget that is removed from the tree or
destroyed is forgotten, so no reference ever dangles.

  UIApplication app;                 // or the game's application
  app.input.root = &screenManager;
  app.input.onLeftMouseDown({x, y}, nowMs);
  app.input.onKey(13, true);
================================================================================
*/
class UIInputState {
public:
    static constexpr uint32_t kDoubleClickMs = 500;
    // How far, in pixels each way, the second press of a double click may
    // lie from the first.
    static constexpr int kDoubleClickSlop = 4;

    explicit UIInputState(UIApplication& owner) : application(owner) {}
    // The application whose input this is (its desktop services: clipboard,
    // modifier keys).
    UIApplication& getApplication() const { return application; }
    ~UIInputState();
    UIInputState(const UIInputState&) = delete;
    UIInputState& operator=(const UIInputState&) = delete;

    OVWidget* root = nullptr;
    OVWidget* hovered = nullptr;
    OVWidget* wheelTarget = nullptr;
    OVWidget* lastPressed = nullptr;
    uint32_t lastPressTime = 0;
    UIPoint lastPressPoint;
    OVWidget* capture = nullptr;
    OVWidget* focus = nullptr;
    OVWidget* topModal = nullptr;
    UIPoint cursor;

    // --- Focus, capture and modality ------------------------------------------
    OVWidget* setKeyboardFocus(OVWidget* widget, bool descend, bool backwards = false);
    void releaseKeyboardFocus(OVWidget* widget);
    OVWidget* setMouseCapture(OVWidget* widget);
    void releaseMouseCapture(OVWidget* widget);
    void pushModalWidget(OVWidget* widget);
    OVWidget* popModalWidget();
    // A widget left the tree: references to it or inside it are cleared
    // (focus without onFocusLost; capture with onCaptureLost).
    void forgetWidget(OVWidget* widget);
    // A widget is being destroyed: every reference to it goes, the modal
    // stack and the hovered widget included. No widget operation is called.
    void widgetDestroyed(OVWidget* widget);
    // Hides the widget, then clears every reference to it or inside it.
    void dismissWidget(OVWidget* widget);
    bool isWidgetUnderCursor(const OVWidget* widget) const;
    // A widget that ends itself from one of its own handlers (a box closed by
    // its own button) is handed over here, already out of the tree: it is
    // destroyed once the event being delivered has returned to the input
    // state, or at the next deletePendingWidgets() when no event is running.
    void deleteAfterEvent(std::unique_ptr<OVWidget> widget);
    // The application calls this once a frame, outside any event.
    void deletePendingWidgets();
    size_t pendingDeleteCount() const { return pendingDeletes.size(); }

    // --- Events -------------------------------------------------------------------
    void onMouseMove(const UIPoint& point);
    void onLeftMouseDown(const UIPoint& point, uint32_t nowMs);
    void onLeftMouseUp(const UIPoint& point);
    void onRightMouseDown(const UIPoint& point);
    void onRightMouseUp(const UIPoint& point);
    void onMiddleMouseDown(const UIPoint& point);
    void onMiddleMouseUp(const UIPoint& point);
    void onMouseWheel(int32_t& parameter);
    // To the focus widget; the application handles its function keys after.
    void onKey(uint32_t code, bool isCharacter);
    void onAppActivate();
    void onAppDeactivate();

private:
    static bool isOrInside(const OVWidget* candidate, const OVWidget* widget);
    OVWidget* hitTestFromTop(const UIPoint& point) const;
    // The press target: the capture holder or the hit widget; null when the
    // press fell outside an open modal widget (which was told) or on nothing.
    OVWidget* pressTarget(const UIPoint& point, bool forgetPressOutsideModal);

    // Counts the events being delivered; widgets handed to deleteAfterEvent
    // go when the outermost one returns.
    class EventScope {
    public:
        explicit EventScope(UIInputState& s) : state(s) { ++state.eventDepth; }
        ~EventScope() {
            if (--state.eventDepth == 0) {
                state.deletePendingWidgets();
            }
        }
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;

    private:
        UIInputState& state;
    };

    UIApplication& application;
    bool doubleClickArmed = false;
    int eventDepth = 0;
    std::vector<std::unique_ptr<OVWidget>> pendingDeletes;
};
