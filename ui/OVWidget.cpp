/*
 * Runs the widget tree. Each widget owns its children through a list of unique pointers and passes
 * its application, device, camera and four fonts down to any child it takes. Keys bubble up to the
 * parent, or go to the top modal widget. Hit tests check the last child first, and per-frame and
 * device calls run depth-first over the tree. Focus, capture and the modal stack live in
 * `app->input`, which is told whenever a widget leaves the tree, is hidden, is disabled or is
 * destroyed, so it never keeps a pointer to a widget that is gone.
 */
#include "ui/OVWidget.h"

#include <algorithm>

#include "engine/CD3DApplication.h"
#include "ui/UIApplication.h"

namespace {

// A widget is a Tab target only if it is enabled, focusable and visible at once. Both focus walks
// and both tab-stop searches use this same test.
bool qualifiesForTab(const OVWidget* w) {
    return w->enabled && w->focusable && w->visible;
}

}  // namespace

OVWidget::OVWidget() = default;

OVWidget::~OVWidget() {
    // Cleared first so that no pointer to a child being destroyed survives in this widget while
    // the children go.
    frontChild = nullptr;
    // Last to first; each child leaves the list before it is destroyed, so
    // nothing in the tree points at it while it goes.
    while (!children.empty()) {
        std::unique_ptr<OVWidget> last = std::move(children.back());
        children.pop_back();
        last->parent = nullptr;
        last.reset();
    }
    // A widget in a tree is only destroyed through its parent's list, which
    // lets go of it first; what remains is the input state's references.
    if (app) {
        app->input.widgetDestroyed(this);
    }
}

// The base widget answers a move with itself and ignores the point.
OVWidget* OVWidget::onMouseMove(const UIPoint& point) {
    (void)point;
    return this;
}

// --- Tree ---------------------------------------------------------------------------

OVWidget* OVWidget::addChild(std::unique_ptr<OVWidget> child) {
    if (!child) {
        return nullptr;
    }
    OVWidget* raw = child.get();
    // A child that is already owned elsewhere must not have two unique pointers. This one gives up
    // its claim, and adoptChild takes the child from the current owner's list.
    if (raw->parent) {
        // Owned by another widget: take it from there instead.
        child.release();
        return adoptChild(raw);
    }
    // The setters recurse, so the child's whole subtree gets the same application, device, camera
    // and fonts. fonts[0..3] map to small bold, small, medium and large.
    raw->parent = this;
    raw->setApp(app);
    raw->setDevice(device);
    raw->setCamera(camera);
    raw->setSmallBoldFont(fonts[0]);
    raw->setSmallFont(fonts[1]);
    raw->setMediumFont(fonts[2]);
    raw->setLargeFont(fonts[3]);
    // A new child goes last, so it is drawn after its siblings and is the first one hit-tested.
    children.push_back(std::move(child));
    return raw;
}

OVWidget* OVWidget::adoptChild(OVWidget* child) {
    if (!child || !child->parent) {
        return nullptr;
    }
    // If the recorded parent does not list the child, removeChild returns null and addChild then
    // returns null too.
    std::unique_ptr<OVWidget> owned = child->parent->removeChild(child);
    return addChild(std::move(owned));
}

std::unique_ptr<OVWidget> OVWidget::removeChild(OVWidget* child) {
    auto it = std::find_if(children.begin(), children.end(),
                           [child](const auto& c) { return c.get() == child; });
    // A child missing from the list is still dropped from the input state, so stale focus or
    // capture cannot point at it.
    if (it == children.end()) {
        if (app && child) {
            app->input.forgetWidget(child);
        }
        return nullptr;
    }
    if (frontChild == child) {
        frontChild = nullptr;
    }
    std::unique_ptr<OVWidget> owned = std::move(*it);
    children.erase(it);
    owned->parent = nullptr;
    if (app) {
        app->input.forgetWidget(owned.get());
    }
    return owned;
}

// This setter and the five below assign the value here and then to every descendant, depth-first.
void OVWidget::setApp(UIApplication* application) {
    app = application;
    for (auto& c : children) {
        c->setApp(application);
    }
}

void OVWidget::setDevice(gfx::RenderDevice* renderDevice) {
    device = renderDevice;
    for (auto& c : children) {
        c->setDevice(renderDevice);
    }
}

void OVWidget::setCamera(GameCamera* gameCamera) {
    camera = gameCamera;
    for (auto& c : children) {
        c->setCamera(gameCamera);
    }
}

void OVWidget::setSmallBoldFont(CD3DFont* font) {
    fonts[0] = font;
    for (auto& c : children) {
        c->setSmallBoldFont(font);
    }
}

void OVWidget::setSmallFont(CD3DFont* font) {
    fonts[1] = font;
    for (auto& c : children) {
        c->setSmallFont(font);
    }
}

void OVWidget::setMediumFont(CD3DFont* font) {
    fonts[2] = font;
    for (auto& c : children) {
        c->setMediumFont(font);
    }
}

void OVWidget::setLargeFont(CD3DFont* font) {
    fonts[3] = font;
    for (auto& c : children) {
        c->setLargeFont(font);
    }
}

OVWidget* OVWidget::getRoot() {
    OVWidget* w = this;
    while (w->parent) {
        w = w->parent;
    }
    return w;
}

// The walk starts at the parent, so a widget is never its own descendant. A null argument gives
// false.
bool OVWidget::isDescendantOf(const OVWidget* widget) const {
    for (const OVWidget* w = parent; w; w = w->parent) {
        if (w == widget) {
            return true;
        }
    }
    return false;
}

// --- Geometry -------------------------------------------------------------------------

void OVWidget::setRect(int top, int left, int bottom, int right) {
    // The arguments come in as top, left, bottom, right, but UIRect stores them as left, top,
    // right, bottom.
    rect = {left, top, right, bottom};
    onRectChanged();
}

void OVWidget::setWidth(int w) {
    // Edges are inclusive: with left 10 and width 100, right becomes 109.
    rect.right = rect.left + w - 1;
    onRectChanged();
}

void OVWidget::setHeight(int h) {
    rect.bottom = rect.top + h - 1;
    onRectChanged();
}

void OVWidget::moveTo(int x, int y) {
    // The stored extent is kept as it is. A rect {10,20,109,69} moved to (0,0) becomes
    // {0,0,99,49}.
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    rect = {x, y, x + w, y + h};
    onRectChanged();
}

void OVWidget::centerInParent() {
    if (!parent) {
        return;
    }
    const UIRect& p = parent->rect;
    // Only the parent's size is used, not its position. For a parent 640 wide (0..640) and a child
    // 0..100, x = 320 - 50 = 270.
    moveTo((p.right - p.left) / 2 - (rect.right - rect.left) / 2,
           (p.bottom - p.top) / 2 - (rect.bottom - rect.top) / 2);
}

void OVWidget::centerOnScreen() {
    const UIRect& p = getRoot()->rect;
    moveTo((p.right - p.left) / 2 - (rect.right - rect.left) / 2,
           (p.bottom - p.top) / 2 - (rect.bottom - rect.top) / 2);
}

// --- State ------------------------------------------------------------------------------

void OVWidget::enable() {
    if (enabled) {
        return;
    }
    enabled = true;
    onEnable();
    // Enabling under a still cursor calls onMouseEnter, so hover state catches up without waiting
    // for the mouse to move.
    if (app && app->input.isWidgetUnderCursor(this)) {
        onMouseEnter();
    }
}

void OVWidget::disable() {
    if (!enabled) {
        return;
    }
    if (app) {
        // Capture and focus are given up before `enabled` drops, so the input state never holds a
        // disabled widget.
        app->input.releaseMouseCapture(this);
        app->input.releaseKeyboardFocus(this);
    }
    enabled = false;
    onDisable();
}

void OVWidget::show() {
    // There is no early return, so onShow runs on every call, even when the widget is already
    // visible.
    visible = true;
    onShow();
}

void OVWidget::hide() {
    if (!visible) {
        return;
    }
    // The modal widgets that lie in this one leave the modal stack before the
    // focus moves: the focus follows the top modal, and while this widget is
    // still on top it would come straight back into it, where a hidden box's
    // button would go on answering Enter and Space.
    std::vector<OVWidget*> unwound;
    if (app) {
        for (OVWidget* modal = app->input.topModal;
             modal && (modal == this || modal->isDescendantOf(this)); modal = app->input.topModal) {
            app->input.popModalWidget();
            unwound.push_back(modal);
        }
    }
    // This must come before `visible` is cleared, because containsFocus returns false for a hidden
    // widget.
    if (app && containsFocus()) {
        app->input.setKeyboardFocus(parent, false);
    }
    visible = false;
    onHide();
    // A modal dialog inside a hidden widget is hidden too.
    for (OVWidget* modal : unwound) {
        modal->hide();
    }
}

void OVWidget::showModal() {
    if (parent) {
        // As the parent's front child, it is drawn after all its siblings.
        parent->frontChild = this;
    }
    show();
    if (app) {
        app->input.pushModalWidget(this);
    }
}

bool OVWidget::hasFocus() const {
    return app && app->input.focus == this;
}

bool OVWidget::hasCapture() const {
    return app && app->input.capture == this;
}

// Children count only while the child list is shown, and only those that are hit-testable and
// visible.
bool OVWidget::containsFocus() const {
    if (!visible) {
        return false;
    }
    if (hasFocus()) {
        return true;
    }
    if (!childrenVisible) {
        return false;
    }
    for (const auto& c : children) {
        if (c->hitTestable && c->visible && c->containsFocus()) {
            return true;
        }
    }
    return false;
}

// --- Focus ------------------------------------------------------------------------------

void OVWidget::focusNext() {
    // Only direct children and ancestors' later siblings are tried, not deeper descendants. If
    // none qualifies, focus wraps to the root.
    if (!app) {
        return;
    }
    // Level 1: all of this widget's children; then the siblings after each
    // ancestor on the way up.
    for (const auto& c : children) {
        if (qualifiesForTab(c.get())) {
            app->input.setKeyboardFocus(c.get(), true, false);
            return;
        }
    }
    const OVWidget* level = this;
    for (OVWidget* up = parent; up; level = up, up = up->parent) {
        auto it = std::find_if(up->children.begin(), up->children.end(),
                               [level](const auto& c) { return c.get() == level; });
        // `it` starts at `level` itself, so the pre-increment begins with the next sibling.
        for (++it; it < up->children.end(); ++it) {
            if (qualifiesForTab(it->get())) {
                app->input.setKeyboardFocus(it->get(), true, false);
                return;
            }
        }
    }
    app->input.setKeyboardFocus(getRoot(), true, false);
}

void OVWidget::focusPrevious() {
    if (!app) {
        return;
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (qualifiesForTab(it->get())) {
            // Mirrors focusNext with reverse iterators and passes true where focusNext passes
            // false.
            app->input.setKeyboardFocus(it->get(), true, true);
            return;
        }
    }
    const OVWidget* level = this;
    for (OVWidget* up = parent; up; level = up, up = up->parent) {
        auto it = std::find_if(up->children.rbegin(), up->children.rend(),
                               [level](const auto& c) { return c.get() == level; });
        for (++it; it < up->children.rend(); ++it) {
            if (qualifiesForTab(it->get())) {
                app->input.setKeyboardFocus(it->get(), true, true);
                return;
            }
        }
    }
    app->input.setKeyboardFocus(getRoot(), true, true);
}

// The first qualifying child ends the search. It returns itself or a stop inside it, unless its
// own children are hidden, in which case it returns null and the search moves on.
OVWidget* OVWidget::findFirstTabStop() {
    if (tabStop) {
        return this;
    }
    if (!childrenVisible) {
        return nullptr;
    }
    for (const auto& c : children) {
        if (!qualifiesForTab(c.get())) {
            continue;
        }
        if (c->tabStop) {
            return c.get();
        }
        if (OVWidget* found = c->findFirstTabStop()) {
            return found;
        }
    }
    // A widget with visible children but no stop among them returns itself rather than null.
    return this;
}

OVWidget* OVWidget::findLastTabStop() {
    if (tabStop) {
        return this;
    }
    if (!childrenVisible) {
        return nullptr;
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!qualifiesForTab(it->get())) {
            continue;
        }
        if ((*it)->tabStop) {
            return it->get();
        }
        if (OVWidget* found = (*it)->findLastTabStop()) {
            return found;
        }
    }
    return this;
}

void OVWidget::onKey(uint32_t code, bool isCharacter) {
    // Tab moves focus on the character event only. With Shift held it moves backwards.
    if (code == kKeyTab && isCharacter) {
        if (isShiftDown()) {
            focusPrevious();
        } else {
            focusNext();
        }
        return;
    }
    OVWidget* modal = app ? app->input.topModal : nullptr;
    if (!modal) {
        if (parent) {
            parent->onKey(code, isCharacter);
        }
        return;
    }
    // While a modal is up, keys bubble only inside the modal's subtree. Anything else, including a
    // key reaching a parentless widget, is reported to the modal as a click outside it.
    if (parent && (parent == modal || parent->isDescendantOf(modal))) {
        parent->onKey(code, isCharacter);
    } else {
        modal->onClickOutsideModal();
    }
}

// --- Hit testing and broadcasts ------------------------------------------------------------

OVWidget* OVWidget::hitTest(const UIPoint& point) {
    bool hit = pointInRect(point, rect);
    // A widget that grabs its children's input is also hit where an enabled, visible child sticks
    // out past its own rect.
    if (grabsChildInput && !hit && childrenVisible) {
        for (const auto& c : children) {
            if (c->enabled && c->visible && pointInRect(point, c->rect)) {
                hit = true;
                break;
            }
        }
    }
    if (!hit) {
        return nullptr;
    }
    // Such a widget, or one that is disabled, hidden or has its children hidden, answers the hit
    // itself instead of passing it to a child.
    if (grabsChildInput || !enabled || !visible || !childrenVisible) {
        return this;
    }
    // Checked from last to first, so the child drawn on top wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        OVWidget* c = it->get();
        if (!c->hitTestable || !c->enabled || !c->visible) {
            continue;
        }
        OVWidget* found = c->hitTest(point);
        if (found && found->enabled && found->visible) {
            return found;
        }
    }
    return this;
}

void OVWidget::oneTimeSceneInitAll() {
    // The `initialised` flag limits each widget to one call. Calling this again reaches only
    // children added since the last call.
    if (!initialised) {
        oneTimeSceneInit();
        initialised = true;
    }
    // The size is read on every pass, so children added during the loop are visited as well.
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i]->initialised) {
            children[i]->oneTimeSceneInitAll();
        }
    }
}

void OVWidget::frameMoveAll(float seconds) {
    // This widget's frameMove runs even when it is hidden. Only its children are filtered by
    // visibility.
    frameMove(seconds);
    if (!childrenVisible) {
        return;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->visible) {
            children[i]->frameMoveAll(seconds);
        }
    }
}

void OVWidget::renderAll() {
    if (!visible) {
        return;
    }
    render();
    if (!childrenVisible) {
        return;
    }
    for (const auto& c : children) {
        if (c.get() != frontChild && c->visible) {
            c->renderAll();
        }
    }
    // The front child is drawn after its siblings, and renderOverlay is drawn over all of them.
    if (frontChild) {
        frontChild->renderAll();
    }
    renderOverlay();
}

void OVWidget::initDeviceObjectsAll() {
    initDeviceObjects();
    // Counts one step per widget, whether visible or not, for init and restore only. The relaxed
    // order only makes the count itself atomic.
    gLoadingProgressCount.fetch_add(1, std::memory_order_relaxed);
    for (const auto& c : children) {
        c->initDeviceObjectsAll();
    }
}

void OVWidget::restoreDeviceObjectsAll() {
    restoreDeviceObjects();
    gLoadingProgressCount.fetch_add(1, std::memory_order_relaxed);
    for (const auto& c : children) {
        c->restoreDeviceObjectsAll();
    }
}

void OVWidget::invalidateDeviceObjectsAll() {
    invalidateDeviceObjects();
    for (const auto& c : children) {
        c->invalidateDeviceObjectsAll();
    }
}

void OVWidget::deleteDeviceObjectsAll() {
    deleteDeviceObjects();
    for (const auto& c : children) {
        c->deleteDeviceObjectsAll();
    }
}

// --- Application services --------------------------------------------------------------------

bool OVWidget::isShiftDown() const {
    // Without an application, both queries report the key as up.
    return app && app->isShiftDown();
}

bool OVWidget::isControlDown() const {
    return app && app->isControlDown();
}

void OVWidget::copyToClipboard(const TString& text) {
    if (app) {
        app->copyToClipboard(text);
    }
}

// Without an application, `text` is left unchanged.
void OVWidget::pasteFromClipboard(TString& text) {
    if (app) {
        app->pasteFromClipboard(text);
    }
}

void OVWidget::setArrowCursor() {
    if (app) {
        app->setArrowCursor();
    }
}

void OVWidget::setTextCursor() {
    if (app) {
        app->setTextCursor();
    }
}
