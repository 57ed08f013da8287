/*
 * Delivers the application's mouse, key and activation events to the widget tree, and keeps the
 * focus, capture, hover, wheel, last-press and modal references pointing only at live widgets.
 * Each event handler opens an EventScope, so widgets handed to deleteAfterEvent during delivery
 * are destroyed only after the outermost handler returns. Presses go to the capture holder first;
 * otherwise they go to a hit test that starts at the top modal widget. Removal from the tree goes
 * through forgetWidget, destruction through widgetDestroyed, and dismissWidget also pops every
 * modal at or inside the dismissed widget.
 */
#include "ui/UIInputState.h"

#include <cstdlib>

#include "ui/OVWidget.h"
#include "ui/UIApplication.h"

// True for the widget itself or any of its descendants; a null candidate is never inside.
bool UIInputState::isOrInside(const OVWidget* candidate, const OVWidget* widget) {
    return candidate && (candidate == widget || candidate->isDescendantOf(widget));
}

// With descend set, focus goes to the first tab stop inside widget (the last when going backwards)
// rather than to widget itself. The new focus is stored before the old one hears onFocusLost, so
// that handler already sees the new focus. Returns the previous focus even when nothing changed.
OVWidget* UIInputState::setKeyboardFocus(OVWidget* widget, bool descend, bool backwards) {
    OVWidget* previous = focus;
    if (widget && descend) {
        OVWidget* stop = backwards ? widget->findLastTabStop() : widget->findFirstTabStop();
        // A container whose children are hidden offers no stop: keep the focus.
        if (!stop) {
            return previous;
        }
        widget = stop;
    }
    // Focus may not leave the top modal: any target outside it, null included, becomes the modal
    // itself.
    if (topModal && !isOrInside(widget, topModal)) {
        widget = topModal;
    }
    if (widget == focus) {
        return previous;
    }
    focus = widget;
    if (previous) {
        previous->onFocusLost();
    }
    if (focus) {
        focus->onFocusGained();
    }
    return previous;
}

// Only the current holder can give focus up. Focus then falls to the root, which setKeyboardFocus
// still redirects to the top modal when one is open.
void UIInputState::releaseKeyboardFocus(OVWidget* widget) {
    if (widget && focus == widget) {
        setKeyboardFocus(root, false);
    }
}

// Same order as focus: store the new holder, then call the old holder's onCaptureLost, then the
// new holder's onCaptureGained. Setting the current holder again calls nothing.
OVWidget* UIInputState::setMouseCapture(OVWidget* widget) {
    OVWidget* previous = capture;
    if (widget == capture) {
        return previous;
    }
    capture = widget;
    if (previous) {
        previous->onCaptureLost();
    }
    if (capture) {
        capture->onCaptureGained();
    }
    return previous;
}

// No widget gains the capture here; nothing happens unless widget really holds it.
void UIInputState::releaseMouseCapture(OVWidget* widget) {
    if (widget && capture == widget) {
        capture = nullptr;
        widget->onCaptureLost();
    }
}

void UIInputState::pushModalWidget(OVWidget* widget) {
    if (!widget) {
        return;
    }
    if (capture) {
        releaseMouseCapture(capture);
    }
    // The previous top is linked below the new one, so popping restores it.
    widget->previousModal = topModal;
    topModal = widget;
    // Focus moves to the modal itself only when it is not already somewhere inside it.
    if (!isOrInside(focus, widget)) {
        setKeyboardFocus(widget, false);
    }
}

// Returns the new top, or null when the stack is empty; focus is not moved back.
OVWidget* UIInputState::popModalWidget() {
    if (topModal) {
        OVWidget* popped = topModal;
        topModal = popped->previousModal;
        popped->previousModal = nullptr;
    }
    return topModal;
}

// The focus, press and wheel references are cleared without calling any widget. hovered and root
// are left as they are.
void UIInputState::forgetWidget(OVWidget* widget) {
    if (!widget) {
        return;
    }
    if (isOrInside(focus, widget)) {
        focus = nullptr;
    }
    if (isOrInside(lastPressed, widget)) {
        lastPressed = nullptr;
    }
    if (isOrInside(wheelTarget, widget)) {
        wheelTarget = nullptr;
    }
    if (isOrInside(capture, widget)) {
        releaseMouseCapture(capture);
    }
}

// Only references equal to widget are cleared, not those to its descendants.
void UIInputState::widgetDestroyed(OVWidget* widget) {
    for (OVWidget** ref : {&root, &hovered, &wheelTarget, &lastPressed, &capture, &focus}) {
        if (*ref == widget) {
            *ref = nullptr;
        }
    }
    // Take it out of the modal chain wherever it is.
    if (topModal == widget) {
        topModal = widget->previousModal;
    } else {
        // Example: with the chain C over B over A and B destroyed, C's previousModal becomes A.
        for (OVWidget* m = topModal; m; m = m->previousModal) {
            if (m->previousModal == widget) {
                m->previousModal = widget->previousModal;
                break;
            }
        }
    }
    widget->previousModal = nullptr;
}

UIInputState::~UIInputState() {
    // The widgets still waiting tell this state they are going.
    deletePendingWidgets();
}

// Forgotten at once, so the rest of the running event cannot reach it, while the widget stays
// alive until deletePendingWidgets.
void UIInputState::deleteAfterEvent(std::unique_ptr<OVWidget> widget) {
    if (!widget) {
        return;
    }
    forgetWidget(widget.get());
    pendingDeletes.push_back(std::move(widget));
}

void UIInputState::deletePendingWidgets() {
    // Inside an event this call does nothing; the EventScope destructor calls it again once the
    // depth is back to zero.
    if (eventDepth > 0) {
        return;
    }
    // Destroying one may hand over another; take the list first.
    while (!pendingDeletes.empty()) {
        // Repeats until a round of destruction hands over no new widget.
        std::vector<std::unique_ptr<OVWidget>> going;
        going.swap(pendingDeletes);
        going.clear();
    }
}

// Unlike forgetWidget, this also clears hovered. Focus is cleared without onFocusLost and capture
// without onCaptureLost.
void UIInputState::dismissWidget(OVWidget* widget) {
    if (!widget) {
        return;
    }
    widget->hide();
    for (OVWidget** ref : {&hovered, &wheelTarget, &lastPressed, &capture, &focus}) {
        if (isOrInside(*ref, widget)) {
            *ref = nullptr;
        }
    }
    // Pops modals until the top lies outside widget, so modals below it stay open.
    while (isOrInside(topModal, widget)) {
        popModalWidget();
    }
}

// Hit-tests from the root, not the top modal, at the last recorded cursor position.
bool UIInputState::isWidgetUnderCursor(const OVWidget* widget) const {
    return root && widget && root->hitTest(cursor) == widget;
}

// While a modal is open, only it and its descendants can be hit.
OVWidget* UIInputState::hitTestFromTop(const UIPoint& point) const {
    OVWidget* start = topModal ? topModal : root;
    return start ? start->hitTest(point) : nullptr;
}

void UIInputState::onMouseMove(const UIPoint& point) {
    const EventScope scope(*this);
    cursor = point;
    OVWidget* hit = hitTestFromTop(point);
    // While the capture is held, only the holder gets moves, wherever the cursor is. Enter and
    // leave go only to the holder as the cursor crosses its hit area, and the wheel follows it.
    if (capture) {
        if (hit != hovered) {
            if (hovered == capture) {
                capture->onMouseLeave();
            } else if (hit == capture) {
                capture->onMouseEnter();
            }
            hovered = hit;
        }
        OVWidget* holder = capture;
        holder->onMouseMove(point);
        wheelTarget = holder;
        return;
    }
    if (hit != hovered) {
        OVWidget* previous = hovered;
        // hovered is updated before the leave and enter calls, so those handlers already see the
        // new hover.
        hovered = hit;
        if (previous) {
            previous->onMouseLeave();
        }
        if (hit) {
            hit->onMouseEnter();
            // The hovered widget may be gone or changed by the calls above.
            if (hovered == hit) {
                hit->onMouseMove(point);
            }
        }
    } else if (hit) {
        // The widget's onMouseMove result becomes the hovered widget.
        hovered = hit->onMouseMove(point);
    }
    wheelTarget = hovered;
}

OVWidget* UIInputState::pressTarget(const UIPoint& point, bool forgetPressOutsideModal) {
    if (capture) {
        return capture;
    }
    OVWidget* hit = hitTestFromTop(point);
    if (!hit && topModal) {
        if (forgetPressOutsideModal) {
            lastPressed = nullptr;
        }
        // The modal is told even when the press is otherwise kept (right button).
        topModal->onClickOutsideModal();
    }
    return hit;
}

void UIInputState::onLeftMouseDown(const UIPoint& point, uint32_t nowMs) {
    const EventScope scope(*this);
    cursor = point;
    OVWidget* target = pressTarget(point, true);
    if (!target) {
        return;
    }
    // The second press of a double click also lands where the first did: a
    // widget as large as the table takes presses on many things, and the
    // frame a slow machine spends between a press and its handling can bring
    // a press on one card within the double-click time of a click elsewhere.
    const bool nearLastPress = std::abs(point.x - lastPressPoint.x) <= kDoubleClickSlop &&
                               std::abs(point.y - lastPressPoint.y) <= kDoubleClickSlop;
    // Example: presses at (100,50) and (103,54) on the same widget 300 ms apart make a double
    // click. Presses at (100,50) then (105,50) do not, because 5 exceeds the slop of 4.
    const bool doubleClick = doubleClickArmed && target == lastPressed && nearLastPress &&
                             nowMs - lastPressTime <= kDoubleClickMs;
    // Only focusable widgets take focus from a press; other presses leave it where it was.
    if (target->focusable) {
        setKeyboardFocus(target, false);
    }
    lastPressed = target;
    lastPressTime = nowMs;
    lastPressPoint = point;
    // A third press cannot complete another double click.
    doubleClickArmed = !doubleClick;
    target->onLeftMouseDown(point);
    // Sent only if onLeftMouseDown left this widget as the last pressed, meaning it was not
    // forgotten during the handler.
    if (doubleClick && lastPressed == target) {
        target->onLeftDoubleClick();
    }
}

void UIInputState::onLeftMouseUp(const UIPoint& point) {
    const EventScope scope(*this);
    cursor = point;
    // A release is never reported as outside the modal.
    OVWidget* target = capture ? capture : hitTestFromTop(point);
    if (target) {
        target->onLeftMouseUp(point);
    }
}

void UIInputState::onRightMouseDown(const UIPoint& point) {
    const EventScope scope(*this);
    if (OVWidget* target = pressTarget(point, false)) {
        target->onRightMouseDown(point);
    }
}

void UIInputState::onRightMouseUp(const UIPoint& point) {
    const EventScope scope(*this);
    if (OVWidget* target = capture ? capture : hitTestFromTop(point)) {
        target->onRightMouseUp(point);
    }
}

void UIInputState::onMiddleMouseDown(const UIPoint& point) {
    const EventScope scope(*this);
    if (OVWidget* target = pressTarget(point, true)) {
        target->onMiddleMouseDown(point);
    }
}

void UIInputState::onMiddleMouseUp(const UIPoint& point) {
    const EventScope scope(*this);
    if (OVWidget* target = capture ? capture : hitTestFromTop(point)) {
        target->onMiddleMouseUp(point);
    }
}

void UIInputState::onMouseWheel(int32_t& parameter) {
    const EventScope scope(*this);
    OVWidget* target = capture;
    if (!target) {
        // Without a capture, the wheel goes to the widget set by the last mouse move, but not
        // while that widget lies outside an open modal.
        target = (!topModal || isOrInside(wheelTarget, topModal)) ? wheelTarget : nullptr;
    }
    if (target) {
        target->onMouseWheel(parameter);
    }
}

void UIInputState::onKey(uint32_t code, bool isCharacter) {
    const EventScope scope(*this);
    // With no focus, the key is dropped here.
    if (focus) {
        focus->onKey(code, isCharacter);
    }
}

void UIInputState::onAppActivate() {
    const EventScope scope(*this);
    if (root) {
        root->onAppActivate();
    }
}

void UIInputState::onAppDeactivate() {
    const EventScope scope(*this);
    // The capture ends before the tree hears of the deactivation, so a dragging widget gets
    // onCaptureLost first.
    if (capture) {
        releaseMouseCapture(capture);
    }
    if (root) {
        root->onAppDeactivate();
    }
}
