/*
 * A drop-down built from two children: an input line that shows the current choice and a list box
 * that appears below it while open. selectedKey mirrors the key shown in the field; key presses
 * move the list's selection and then synchronise copies it to the field and fires onChange.
 * Opening grows the widget's rect over the field and list and captures the mouse, so a click
 * anywhere reaches it and one outside closes it; closing shrinks the rect back to the field.
 * showChoice, the choose methods, open and close use field and list unchecked, so they rely on
 * oneTimeSceneInit having created them.
 */
#include "ui/OVDropDown.h"

#include "ui/ShapeVertex.h"
#include "ui/UIApplication.h"

namespace {

constexpr uint32_t kArrowBoxColour = 0xFF8DC3E6u;
constexpr uint32_t kSeparatorColour = 0xFF004966u;

}  // namespace

// At least one row is always shown; 0 or a negative count becomes 1.
OVDropDown::OVDropDown(int rows) : visibleRows(rows < 1 ? 1 : rows) {
    focusable = true;
    tabStop = true;
    grabsChildInput = true;
}

OVDropDown::~OVDropDown() = default;

UIRect OVDropDown::fieldRect() const {
    return {rect.left, rect.top, rect.left + kFieldWidth - 1, rect.top + kFieldHeight - 1};
}

UIRect OVDropDown::listRect() const {
    const UIRect f = fieldRect();
    // Example: 4 rows start 2 pixels below the field and end at f.bottom + 17*4 + 5 = f.bottom +
    // 73.
    return {f.left, f.bottom + 2, f.right, f.bottom + 17 * visibleRows + 5};
}

void OVDropDown::oneTimeSceneInit() {
    auto newList = std::make_unique<OVListBox>(visibleRows);
    newList->focusable = false;
    auto newField = std::make_unique<OVInputLine>();
    newField->focusable = false;
    newField->tabStop = false;
    // Neither child takes the focus or a tab stop, so keys go to the drop-down itself.
    field = static_cast<OVInputLine*>(addChild(std::move(newField)));
    list = static_cast<OVListBox*>(addChild(std::move(newList)));
    const UIRect f = fieldRect();
    field->applyRect(f);
    field->setText(TString(), false);
    field->config.caretEnabled = false;
    // The fixed 73-pixel bottom equals listRect for 4 rows; restoreDeviceObjects later applies
    // listRect for the real row count.
    list->setRect(f.bottom + 2, f.left, f.bottom + 73, f.right);
    list->hide();
    // The widget starts closed, covering only the field.
    applyRect(f);
}

void OVDropDown::addItem(const TString& text, int key) {
    if (list) {
        list->addItem(text, key);
    }
}

// The text is highlighted only when the drop-down has the focus.
void OVDropDown::showChoice(int key) {
    selectedKey = key;
    field->setText(list->textOfKey(key), false);
    if (hasFocus()) {
        field->highlightAll();
    }
}

void OVDropDown::selectKey(int key) {
    if (!list || !field) {
        return;
    }
    // -1 stands for no selection, so the list is reselected only when the key differs from its
    // current choice.
    const int current = list->hasSelection() ? list->getSelectedKey() : -1;
    if (key != current) {
        list->selectKey(key);
    }
    // The field shows the key the list reports as selected afterwards, not key itself; no change
    // event is fired here.
    if (key != selectedKey) {
        showChoice(list->getSelectedKey());
    }
}

// onChange fires even when nothing moved, for example Up on the first item.
void OVDropDown::synchronise() {
    const int k = list->hasSelection() ? list->getSelectedKey() : -1;
    if (k != selectedKey) {
        showChoice(k);
    }
    fireOnChange();
}

void OVDropDown::chooseFirst() {
    list->selectFirst();
    synchronise();
}

void OVDropDown::chooseLast() {
    list->selectLast();
    synchronise();
}

void OVDropDown::choosePrevious() {
    list->selectPrevious();
    synchronise();
}

void OVDropDown::chooseNext() {
    list->selectNext();
    synchronise();
}

void OVDropDown::chooseByLetter(char16_t c) {
    list->typeAhead(c);
    synchronise();
}

void OVDropDown::open() {
    // Clears the field's highlight, and bringing the widget to the front draws the list over its
    // siblings.
    field->clearSelection();
    list->show();
    UIRect both;
    unionRect(both, fieldRect(), list->rect);
    applyRect(both);
    if (app) {
        app->input.setMouseCapture(this);
    }
    if (parent) {
        parent->bringChildToFront(this);
    }
}

// Releases the capture before hiding, so the mouse is never left held by a closed list.
void OVDropDown::close(bool highlight) {
    if (app) {
        app->input.releaseMouseCapture(this);
    }
    list->hide();
    applyRect(fieldRect());
    if (highlight && hasFocus()) {
        field->highlightAll();
    }
}

void OVDropDown::onLeftMouseDown(const UIPoint& point) {
    if (!list || !field) {
        return;
    }
    // Thanks to the capture, clicks outside arrive here and just close.
    if (!pointInRect(point, rect)) {
        close(true);
        return;
    }
    if (!isOpen()) {
        open();
        return;
    }
    // A click on the field while open only closes; inList is taken before close shrinks the rect.
    const bool inList = pointInRect(point, list->rect);
    close(true);
    if (inList) {
        const int k = list->keyAtPoint(point);
        // No item (-1) or the current choice closes without a change event.
        if (k != -1 && k != selectedKey) {
            selectKey(k);
            fireOnChange();
        }
    }
}

OVWidget* OVDropDown::onMouseMove(const UIPoint& point) {
    // Hover selection follows the pointer only while open and over the list.
    if (list && isOpen() && pointInRect(point, rect) && pointInRect(point, list->rect)) {
        list->hoverSelect(point);
    }
    return this;
}

void OVDropDown::onKey(uint32_t code, bool isCharacter) {
    if (!list || !field) {
        OVWidget::onKey(code, isCharacter);
        return;
    }
    if (isCharacter) {
        switch (code) {
            // Enter closes and reports; Escape closes without reporting, and leaves in place any
            // choice already made with the arrows.
            case kKeyEnter:
                close(true);
                fireOnChange();
                return;
            case kKeyEscape:
                close(true);
                return;
            case kKeyTab:
            case kKeyBackspace:
                break;
            default:
                // Other characters without Ctrl that fit one UTF-16 unit jump by first letter;
                // Tab, Backspace, Ctrl combinations and larger codes go to the base widget.
                if (!isControlDown() && code <= 0xFFFF) {
                    chooseByLetter(static_cast<char16_t>(code));
                    return;
                }
                break;
        }
        OVWidget::onKey(code, isCharacter);
        return;
    }
    switch (code) {
        // These keys change the choice and report it even while the list is closed.
        case kKeyPageUp:
        case kKeyHome:
            chooseFirst();
            return;
        case kKeyPageDown:
        case kKeyEnd:
            chooseLast();
            return;
        case kKeyUp:
            choosePrevious();
            return;
        case kKeyDown:
            chooseNext();
            return;
        default:
            OVWidget::onKey(code, isCharacter);
    }
}

void OVDropDown::onFocusGained() {
    // state is 2 while focused, 1 while enabled without the focus, and 0 while disabled.
    state = 2;
    if (field) {
        field->highlightAll();
    }
}

void OVDropDown::onFocusLost() {
    state = enabled ? 1 : 0;
    if (!field || !list) {
        return;
    }
    field->clearSelection();
    // Losing the focus closes the list without highlighting the field.
    close(false);
}

void OVDropDown::onEnable() {
    state = 1;
    if (field && list) {
        field->enable();
        list->enable();
    }
}

void OVDropDown::onDisable() {
    state = 0;
    if (field && list) {
        field->disable();
        list->disable();
    }
}

void OVDropDown::initDeviceObjects() {
    // Six vertices: a 4-vertex strip for the arrow box and a 2-vertex separator line.
    vertexBuffer = createShapeBuffer(device, 6);
    arrowQuad.device = device;
    arrowQuad.alpha = 255;
    const UIRect f = fieldRect();
    arrowQuad.setQuad(u"dropdownnormalDownArrow.png", static_cast<float>(f.right - 16),
                      static_cast<float>(f.right - 4), static_cast<float>(f.top + 9),
                      static_cast<float>(f.top + 16), 0, 1, 0, 1, 0);
    arrowQuad.initDeviceObjects();
}

void OVDropDown::restoreDeviceObjects() {
    if (!field || !list) {
        return;
    }
    const UIRect f = fieldRect();
    field->applyRect(f);
    list->applyRect(listRect());
    // A reset while open closes the list entirely, so the capture does not
    // outlive it.
    if (isOpen()) {
        close(false);
    }
    list->hide();
    const float r = static_cast<float>(f.right), t = static_cast<float>(f.top);
    const float b = static_cast<float>(f.bottom);
    // Example: a field ending at right edge r gets an arrow box from r-19 to r-1, one pixel inside
    // the top and bottom, with a separator line at r-20.
    const ShapeVertex v[6] = {
        shapeVertex(r - 19, b - 1, kArrowBoxColour), shapeVertex(r - 19, t + 1, kArrowBoxColour),
        shapeVertex(r - 1, b - 1, kArrowBoxColour),  shapeVertex(r - 1, t + 1, kArrowBoxColour),
        shapeVertex(r - 20, t, kSeparatorColour),    shapeVertex(r - 20, b - 1, kSeparatorColour)};
    writeShapes(vertexBuffer.get(), 0, v, 6);
    arrowQuad.device = device;
    arrowQuad.restoreDeviceObjects();
    arrowQuad.setRect(r - 16, r - 4, t + 9, t + 16, 0);
}

void OVDropDown::deleteDeviceObjects() {
    vertexBuffer.reset();
    arrowQuad.deleteDeviceObjects();
}

void OVDropDown::renderOverlay() {
    if (!device || !vertexBuffer) {
        return;
    }
    gfx::RenderDevice& d = *device;
    beginShapes(d, false);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(ShapeVertex));
    d.drawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    d.drawPrimitive(gfx::Primitive::LineList, 4, 1);
    endShapes(d);
    arrowQuad.render();
}
