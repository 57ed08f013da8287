#include "ui/OVListBox.h"

#include <algorithm>

#include "core/AppClock.h"
#include "engine/CD3DFont.h"
#include "ui/ShapeVertex.h"
#include "ui/UIApplication.h"
#include "ui/UICharClass.h"
#include "ui/UIScrollArrows.h"

namespace {

constexpr uint32_t kLineColour = 0xFF004966u;
constexpr uint32_t kBackgroundColour = 0xFFDADADAu;
constexpr uint32_t kHeaderFillColour = 0xFF007D47u;
constexpr uint32_t kTitleColour = 0xFFFFFFFFu;
// Five four-vertex slots (frame, background, selection bar, track line, thumb) give 20 vertices
// without columns.
constexpr uint32_t kPlainVertices = 20;
// Slots 20 and 24 hold the header frame and fill, so the separators start at 28.
constexpr uint32_t kFirstSeparatorVertex = 28;

// Vertex order is left-bottom, left-top, right-bottom, right-top, which a two-triangle strip fills
// as a rectangle.
void strip(ShapeVertex* out, float l, float t, float r, float b, uint32_t colour) {
    out[0] = shapeVertex(l, b, colour);
    out[1] = shapeVertex(l, t, colour);
    out[2] = shapeVertex(r, b, colour);
    out[3] = shapeVertex(r, t, colour);
}

// Letters compare case-blind, so typing 'b' matches "Bob"; any other character must be equal.
bool charactersMatch(char16_t a, char16_t c) {
    if (uichar::isLetter(c)) {
        return uichar::toUpper(a) == uichar::toUpper(c);
    }
    return a == c;
}

}  // namespace

OVListBox::OVListBox(int rows) {
    // At least one row, so a zero or negative count still gives a one-row window.
    config.visibleRows = std::max(1, rows);
    focusable = true;
    tabStop = false;
}

OVListBox::~OVListBox() = default;

int OVListBox::rowHeight() const {
    // Falls back to 15 pixels when fonts[1] is not loaded.
    return fonts[1] ? fonts[1]->getLineHeight() : 15;
}

// Linear search that returns the first match; addItem removes any earlier item with the same key
// before adding.
int OVListBox::indexOfKey(int key) const {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TString OVListBox::textOfKey(int key) const {
    const int index = indexOfKey(key);
    return index < 0 ? TString() : items[static_cast<size_t>(index)].text;
}

int OVListBox::selectedIndex() const {
    // A selected key that matches no item also yields -1.
    return anySelected ? indexOfKey(selectedKey) : -1;
}

// --- Items ---------------------------------------------------------------------------------

void OVListBox::addItem(const TString& text, int key) {
    // Re-adding a key replaces its item and moves it to the end.
    removeItem(key);
    items.push_back(Item{text, key});
    const int count = static_cast<int>(items.size());
    // Example: with 4 visible rows and firstVisible 0, adding a third item gives lastVisible =
    // min(3, 2) = 2.
    lastVisible = std::min(firstVisible + config.visibleRows - 1, count - 1);
    // Once items overflow the window, the view jumps to the end so the new item is on show: 6
    // items in 4 rows shows rows 2 to 5.
    if (count > config.visibleRows) {
        showArrows(true);
        firstVisible = count - config.visibleRows;
        lastVisible = count - 1;
    }
    keepRowsWithinItems();
    // With autoSelect, the first item added while nothing is selected becomes selected and fires
    // onChange.
    if (config.autoSelect && !anySelected) {
        selectFirst();
    }
    updateThumb();
    updateSelectionBar();
}

void OVListBox::removeItem(int key) {
    const int index = indexOfKey(key);
    if (index < 0) {
        return;
    }
    // Removing the selected item leaves nothing selected until autoSelect picks another.
    if (anySelected && selectedKey == key) {
        anySelected = false;
    }
    items.erase(items.begin() + index);
    // The rows on show stay where they are (a row leaving must not move the
    // ones under the pointer); only when nothing is left on show does the
    // view slide back to the end of the list.
    const int count = static_cast<int>(items.size());
    lastVisible = std::min(lastVisible, count - 1);
    if (firstVisible > lastVisible) {
        keepRowsWithinItems();
    }
    if (config.autoSelect && count > 0 && !anySelected) {
        // Picks the item that moved into the removed one's place, or the new last item: removing
        // index 4 of 5 selects index 3.
        selectKey(items[static_cast<size_t>(std::min(index, count - 1))].key);
    }
    updateThumb();
    updateSelectionBar();
}

void OVListBox::keepRowsWithinItems() {
    // A thumb drag can overshoot the items and removals can leave no item on
    // show; later additions must still show (and be clickable), so the
    // window slides back within the items.
    const int count = static_cast<int>(items.size());
    // Example: with 10 items and 4 rows, firstVisible 8 is clamped to 6 and lastVisible becomes 9;
    // with no items both become 0.
    firstVisible = std::clamp(firstVisible, 0, std::max(0, count - config.visibleRows));
    lastVisible = std::max(0, std::min(firstVisible + config.visibleRows - 1, count - 1));
}

// Changes the text only; rows are drawn from items on every render, so the new text shows on the
// next frame.
void OVListBox::setItemText(const TString& text, int key) {
    const int index = indexOfKey(key);
    if (index >= 0) {
        items[static_cast<size_t>(index)].text = text;
    }
}

// Clears the selection without firing onChange.
void OVListBox::clear() {
    items.clear();
    showArrows(false);
    selectionBarVisible = false;
    anySelected = false;
    firstVisible = lastVisible = 0;
}

void OVListBox::showArrows(bool on) {
    arrowsShown = on;
    // Arrows that do not exist yet are skipped, but arrowsShown still records the request, and
    // oneTimeSceneInit reads the item count again.
    for (OVButton* arrow : {upArrow, downArrow}) {
        if (!arrow) {
            continue;
        }
        if (on) {
            arrow->show();
            arrow->enable();
        } else {
            arrow->hide();
            arrow->disable();
        }
    }
}

// --- Selection -----------------------------------------------------------------------------

void OVListBox::selectKey(int key) {
    // The key is not checked against the items, and onChange fires even when the key is unchanged.
    selectedKey = key;
    anySelected = true;
    fire(onChange);
    updateSelectionBar();
}

void OVListBox::selectFirst() {
    if (!items.empty()) {
        selectKey(items.front().key);
    }
}

void OVListBox::selectLast() {
    if (!items.empty()) {
        selectKey(items.back().key);
    }
}

void OVListBox::selectNext() {
    if (selectedIndex() < 0) {
        // Nothing (or a key of no item) selected: start from the first.
        selectFirst();
    }
    // Fewer than two items leaves nowhere to move to.
    const int count = static_cast<int>(items.size());
    if (count < 2) {
        return;
    }
    // Read again because the fallback above may have changed the selection.
    int next = selectedIndex() + 1;
    if (next >= count) {
        if (!config.wrapSelection) {
            return;
        }
        next = 0;
    } else if (next > lastVisible) {
        ++firstVisible;
        ++lastVisible;
    }
    selectKey(items[static_cast<size_t>(next)].key);
    // The thumb needs moving only when the list can scroll.
    if (arrowsShown) {
        updateThumb();
    }
}

void OVListBox::selectPrevious() {
    if (selectedIndex() < 0) {
        selectLast();
    }
    const int count = static_cast<int>(items.size());
    if (count < 2) {
        return;
    }
    int previous = selectedIndex() - 1;
    if (previous < 0) {
        if (!config.wrapSelection) {
            return;
        }
        previous = count - 1;
    } else if (previous < firstVisible) {
        // Stepping above the window's top scrolls it up by one row.
        --firstVisible;
        --lastVisible;
    }
    selectKey(items[static_cast<size_t>(previous)].key);
    if (arrowsShown) {
        updateThumb();
    }
}

// Selects the next item after the selection whose text starts with c, going round the end.
// Example: with "Ann", "Bob" and "Bea" and Bea selected, typing 'b' checks Ann, then selects Bob.
void OVListBox::typeAhead(char16_t c) {
    if (items.empty()) {
        return;
    }
    auto matches = [&](const Item& item) {
        // An item with empty text never matches.
        return item.text.length() > 0 && charactersMatch(item.text[0], c);
    };
    const int count = static_cast<int>(items.size());
    int start = selectedIndex();
    if (start < 0) {
        if (matches(items.front())) {
            selectFirst();
            return;
        }
        start = 0;
    }
    // Steps run from 1 to count-1, so the current item is skipped; with no match the selection
    // stays.
    for (int step = 1; step < count; ++step) {
        const Item& item = items[static_cast<size_t>((start + step) % count)];
        if (matches(item)) {
            selectKey(item.key);
            return;
        }
    }
}

void OVListBox::updateSelectionBar() {
    const int index = selectedIndex();
    // The bar is hidden whenever the selected row is outside the window or nothing valid is
    // selected.
    if (items.empty() || index < firstVisible || index > lastVisible) {
        selectionBarVisible = false;
        return;
    }
    selectionBarVisible = true;
    // The bar stops at the arrows' left edge when they show, and is inset two pixels on each side.
    const int right = (arrowsShown && upArrow) ? upArrow->rect.left : rect.right;
    const int top = rowTop(index);
    ShapeVertex bar[4];
    strip(bar, static_cast<float>(rect.left + 2), static_cast<float>(top),
          static_cast<float>(right - 2), static_cast<float>(top + rowHeight()),
          config.selectionColour);
    writeShapes(vertexBuffer.get(), 8, bar, 4);
}

// --- Columns --------------------------------------------------------------------------------

void OVListBox::addColumn(const TString& title, int alignment, int widthPercent) {
    // The cap matches the separator room that initDeviceObjects reserves.
    if (static_cast<int>(columns.size()) >= kMaxColumns) {
        return;
    }
    hasColumns = true;
    // left and right stay 0 until restoreDeviceObjects works them out from widthPercent.
    columns.push_back(Column{alignment, title, widthPercent, 0, 0});
}

// --- Scrolling -----------------------------------------------------------------------------

void OVListBox::scrollUp() {
    // Scrolling moves only the window; the selection stays on its key.
    if (!items.empty() && firstVisible > 0) {
        --firstVisible;
        --lastVisible;
        updateThumb();
        updateSelectionBar();
    }
}

void OVListBox::scrollDown() {
    const int count = static_cast<int>(items.size());
    // Stops once the last item is on the bottom row; lastVisible is clamped for lists shorter than
    // the window.
    if (!items.empty() && firstVisible < count - config.visibleRows) {
        ++firstVisible;
        lastVisible = std::min(firstVisible + config.visibleRows - 1, count - 1);
        updateThumb();
        updateSelectionBar();
    }
}

void OVListBox::updateThumb() {
    if (items.empty() || !upArrow || !downArrow) {
        return;
    }
    const int count = static_cast<int>(items.size());
    // The track runs between the arrows, less a two-pixel margin at each end.
    const int track = downArrow->rect.top - upArrow->rect.bottom - 4;
    // The thumb length is the shown share of the track: 4 rows of 10 items on an 80-pixel track
    // gives 32.
    const int length = static_cast<int>(static_cast<double>(config.visibleRows) / count * track);
    int offset = 0;
    if (firstVisible != 0 && count > config.visibleRows) {
        // The rest of the track is spread over the possible first rows: firstVisible 3 of at most
        // 6, with 80 - 32 = 48 pixels left, gives an offset of 24.
        offset = static_cast<int>(static_cast<double>(firstVisible) / (count - config.visibleRows) *
                                  (track - length));
    }
    thumbRect.left = upArrow->rect.left + 2;
    thumbRect.right = upArrow->rect.right - 1;
    thumbRect.top = upArrow->rect.bottom + offset + 2;
    thumbRect.bottom = thumbRect.top + length;
    writeThumb();
}

void OVListBox::writeThumb() {
    ShapeVertex thumb[4];
    strip(thumb, static_cast<float>(thumbRect.left), static_cast<float>(thumbRect.top),
          static_cast<float>(thumbRect.right), static_cast<float>(thumbRect.bottom), kLineColour);
    writeShapes(vertexBuffer.get(), 16, thumb, 4);
}

// Moves the thumb so that its middle follows the pointer plus grabOffset, keeps it between the
// arrows, then turns its position into a first row.
void OVListBox::dragThumb(int mouseY) {
    const int track = downArrow->rect.top - upArrow->rect.bottom - 4;
    if (track <= 0) {
        return;  // no track to drag along
    }
    const float t = static_cast<float>(thumbRect.top), b = static_cast<float>(thumbRect.bottom);
    const float length = b - t;
    // grabOffset keeps the point where the thumb was grabbed under the pointer.
    const float shift = static_cast<float>(mouseY) + grabOffset - (t + b) * 0.5f;
    // The top is clamped first, then the bottom, and the top is taken again from the bottom, so
    // the thumb keeps its length at either end.
    float top = std::max(t + shift, static_cast<float>(upArrow->rect.bottom + 2));
    const float bottom = std::min(top + length, static_cast<float>(downArrow->rect.top - 2));
    top = bottom - length;
    // No change in whole pixels means no redraw and no scroll.
    if (static_cast<int>(top) == thumbRect.top) {
        return;
    }
    thumbRect.top = static_cast<int>(top);
    thumbRect.bottom = static_cast<int>(bottom);
    writeThumb();
    const int count = static_cast<int>(items.size());
    // Example: a thumb top 40 pixels below the track start, on an 80-pixel track with 10 items,
    // gives first row 5.
    const int first = static_cast<int>((top - static_cast<float>(upArrow->rect.bottom + 2)) /
                                       static_cast<float>(track) * static_cast<float>(count));
    const int moved = first - firstVisible;
    firstVisible = first;
    // lastVisible moves by the same amount, then the window is clamped back within the items.
    lastVisible += moved;
    keepRowsWithinItems();
}

// Repeats scrolling while an arrow is pressed or the track is held, one row for each
// kScrollStepSeconds of app time.
void OVListBox::frameMove(float seconds) {
    (void)seconds;
    int direction = 0;
    if (upArrow && upArrow->state == OVButton::eStatePressed) {
        direction = 1;
    } else if (downArrow && downArrow->state == OVButton::eStatePressed) {
        direction = -1;
    } else if (trackHeld) {
        // A held track press scrolls toward the press until the thumb's middle reaches the
        // pointer, then pauses.
        const int middle = thumbRect.top + (thumbRect.bottom - thumbRect.top) / 2;
        if (trackDirection > 0 && lastMouse.y >= middle) {
            direction = -1;
        } else if (trackDirection < 0 && lastMouse.y <= middle) {
            direction = 1;
        }
    }
    const double now = gAppTime.load();
    // On a change of direction the clock is set one step back, so the first row moves on this
    // frame.
    if (direction != scrollDirection) {
        scrollDirection = direction;
        carriedTime = 0.0;
        lastStepTime = now - kScrollStepSeconds;
    }
    if (direction == 0) {
        return;
    }
    // Leftover time carries to the next frame: 0.25 s elapsed with 0.1 s steps gives 2 rows and
    // carries 0.05 s.
    const double elapsed = now - lastStepTime + carriedTime;
    const int steps = static_cast<int>(elapsed / kScrollStepSeconds);
    carriedTime = elapsed - steps * kScrollStepSeconds;
    lastStepTime = now;
    for (int i = 0; i < steps; ++i) {
        direction > 0 ? scrollUp() : scrollDown();
    }
}

// --- Mouse and keys ------------------------------------------------------------------------

int OVListBox::indexAtPoint(const UIPoint& point) const {
    if (point.y < rect.top) {
        return -1;
    }
    // Each row takes rowHeight plus two pixels.
    const int row = (point.y - rect.top) / (rowHeight() + 2);
    const int index = firstVisible + row;
    if (row >= config.visibleRows || index > lastVisible ||
        static_cast<uint32_t>(index) > static_cast<uint32_t>(items.size()) - 1u) {
        return -1;
    }
    return index;
}

int OVListBox::keyAtPoint(const UIPoint& point) const {
    const int index = indexAtPoint(point);
    return index < 0 ? -1 : items[static_cast<size_t>(index)].key;
}

void OVListBox::hoverSelect(const UIPoint& point) {
    // A point off the rows selects nothing; a point on a row selects it and fires onChange.
    const int index = indexAtPoint(point);
    if (index >= 0) {
        selectKey(items[static_cast<size_t>(index)].key);
    }
}

int OVListBox::scrollLimitRight() const {
    // Without arrows, the rightmost 20 pixels are still kept for them.
    return upArrow ? upArrow->rect.left : rect.right - 20;
}

bool OVListBox::inTrack(const UIPoint& point) const {
    // The track is the arrow column between the up arrow's bottom and the down arrow's top.
    return upArrow && downArrow && point.x >= upArrow->rect.left &&
           point.x <= upArrow->rect.right && point.y >= upArrow->rect.bottom &&
           point.y <= downArrow->rect.top;
}

void OVListBox::onLeftMouseDown(const UIPoint& point) {
    if (app) {
        // A press takes keyboard focus and mouse capture, so moves and the release arrive here
        // even off the list.
        app->input.setKeyboardFocus(this, false);
        app->input.setMouseCapture(this);
    }
    lastMouse = point;
    if (arrowsShown) {
        if (pointInRect(point, thumbRect)) {
            thumbDragging = true;
            // grabOffset is the thumb's middle minus the press y.
            grabOffset = static_cast<float>(thumbRect.top + thumbRect.bottom) * 0.5f -
                         static_cast<float>(point.y);
            return;
        }
        if (inTrack(point)) {
            trackHeld = true;
            // 1 for a press below the thumb (scroll down), -1 for a press above it; frameMove
            // turns this into repeated steps.
            trackDirection = point.y > thumbRect.bottom ? 1 : -1;
            return;
        }
    }
    // Presses on the arrow column do not select.
    if (point.x >= scrollLimitRight()) {
        return;
    }
    const int key = keyAtPoint(point);
    if (indexAtPoint(point) >= 0) {
        selectKey(key);
    }
}

OVWidget* OVListBox::onMouseMove(const UIPoint& point) {
    lastMouse = point;
    if (arrowsShown) {
        if (thumbDragging) {
            // The thumb is first placed at the window's current position, and dragThumb moves it
            // from there.
            updateThumb();
            dragThumb(point.y);
            updateSelectionBar();
        } else if (trackDirection != 0) {
            // While the track is held, leaving it pauses the repeated scrolling and coming back
            // resumes it.
            trackHeld = inTrack(point);
        } else if (pointInRect(point, rect) && point.x >= scrollLimitRight()) {
            setArrowCursor();
        }
    }
    return this;
}

void OVListBox::onLeftMouseUp(const UIPoint& point) {
    (void)point;
    // The release ends any drag or track hold, so frameMove stops scrolling.
    trackHeld = false;
    trackDirection = 0;
    thumbDragging = false;
    if (app) {
        app->input.releaseMouseCapture(this);
    }
}

void OVListBox::onKey(uint32_t code, bool isCharacter) {
    // Enter fires onActivate, Up and Down move the selection, and other keys go to the widget
    // base.
    if (isCharacter && code == kKeyEnter) {
        fire(onActivate);
    } else if (!isCharacter && code == kKeyUp) {
        selectPrevious();
    } else if (!isCharacter && code == kKeyDown) {
        selectNext();
    } else {
        OVWidget::onKey(code, isCharacter);
    }
}

// --- Device objects and drawing ------------------------------------------------------------

void OVListBox::oneTimeSceneInit() {
    // The arrows are made once and shown only if items already overflow.
    const UIScrollArrows arrows = addScrollArrows(*this);
    upArrow = arrows.up;
    downArrow = arrows.down;
    if (static_cast<int>(items.size()) > config.visibleRows) {
        showArrows(true);
    }
}

void OVListBox::initDeviceObjects() {
    // One separator (two vertices) for every column the list accepts.
    vertexCount = hasColumns ? kFirstSeparatorVertex + 2 * kMaxColumns : kPlainVertices;
    vertexBuffer = createShapeBuffer(device, vertexCount);
}

void OVListBox::deleteDeviceObjects() {
    vertexBuffer.reset();
}

void OVListBox::restoreDeviceObjects() {
    // There is nothing to write into before initDeviceObjects.
    if (!vertexBuffer) {
        return;
    }
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    if (upArrow && downArrow) {
        for (OVButton* arrow : {upArrow, downArrow}) {
            arrow->setWidth(18);
            arrow->setHeight(19);
        }
        // The arrows are 18 × 19 pixels at the right edge, 2 pixels below the top and 21 pixels
        // above the bottom.
        upArrow->setPosition(rect.right - 20, rect.top + 2);
        downArrow->setPosition(rect.right - 20, rect.bottom - 21);
    }
    ShapeVertex v[28];
    strip(v, l, t, r, b, kLineColour);
    // The background is inset one pixel, so the frame shows as a one-pixel border.
    strip(v + 4, l + 1, t + 1, r - 1, b - 1, kBackgroundColour);
    writeShapes(vertexBuffer.get(), 0, v, 8);
    if (upArrow && downArrow) {
        const float x = static_cast<float>(upArrow->rect.left);
        // A one-pixel line down the left side of the arrow column.
        strip(v + 12, x, static_cast<float>(upArrow->rect.bottom), x + 1,
              static_cast<float>(downArrow->rect.top), kLineColour);
        writeShapes(vertexBuffer.get(), 12, v + 12, 4);
        // The thumb starts at a 10-pixel default; updateThumb replaces it when the list overflows.
        thumbRect = {upArrow->rect.left + 2, upArrow->rect.bottom + 5, upArrow->rect.right - 1,
                     upArrow->rect.bottom + 15};
        writeThumb();
    }
    if (hasColumns) {
        int x = rect.left;
        const int w = rect.right - rect.left;
        ShapeVertex separators[2 * kMaxColumns];
        uint32_t n = 0;
        for (Column& column : columns) {
            column.left = x;
            // Widths are percentages of the list width, added from the left: a 200-pixel list with
            // 30 and 70 gives edges 60 and 200.
            x += column.widthPercent * w / 100;
            column.right = x;
            const float cx = static_cast<float>(column.right);
            // Each separator runs from 23 pixels above the list top down to the top, through the
            // header.
            separators[n++] = shapeVertex(cx, t - 23, kLineColour);
            separators[n++] = shapeVertex(cx, t, kLineColour);
        }
        // The header sits above rect, with its frame from t-23 to t+1 and its fill one pixel
        // inside.
        strip(v + 20, l, t - 23, r, t + 1, kLineColour);
        strip(v + 24, l + 1, t - 22, r - 1, t, kHeaderFillColour);
        writeShapes(vertexBuffer.get(), 20, v + 20, 8);
        writeShapes(vertexBuffer.get(), kFirstSeparatorVertex, separators, n);
    }
    const int count = static_cast<int>(items.size());
    if (count > config.visibleRows) {
        // Back to the first row; the selection stays on the item the user
        // chose (moving it would change what a following action acts on).
        showArrows(true);
        firstVisible = 0;
        lastVisible = std::min(count, config.visibleRows) - 1;
        updateThumb();
    }
    updateSelectionBar();
}

void OVListBox::drawRowText(CD3DFont& font, const Item& item, int index, uint32_t colour) {
    const float y = static_cast<float>(rowTop(index));
    if (!hasColumns) {
        // Without columns, text is clipped at the thumb when the arrows show.
        const int clipRight = arrowsShown ? thumbRect.left : rect.right;
        font.drawTextClipped(static_cast<float>(rect.left + 5), y, colour, item.text, rect.left,
                             rect.top, clipRight, rect.bottom, 0);
        return;
    }
    const std::u16string_view text = item.text.view();
    size_t from = 0;
    for (const Column& column : columns) {
        // Each cell ends with a tab: "Ann\t12\t" fills two columns.
        const size_t tab = text.find(u'\t', from);
        if (tab == std::u16string_view::npos) {
            break;  // a cell without its tab is not shown
        }
        const TString cell(text.substr(from, tab - from));
        from = tab + 1;
        float x = static_cast<float>(column.left + 5);
        // Alignment 0 centres the cell; any other value left-aligns it five pixels in.
        if (column.alignment == 0) {
            FontExtent extent;
            font.getTextExtent(cell, extent);
            x = static_cast<float>(column.left + (column.right - column.left) / 2 - extent.cx / 2);
        }
        font.drawTextClipped(x, y, colour, cell, column.left, rect.top, column.right, rect.bottom,
                             0);
    }
}

void OVListBox::render() {
    if (!device || !vertexBuffer) {
        return;
    }
    gfx::RenderDevice& d = *device;
    beginShapes(d, true);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(ShapeVertex));
    d.drawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    d.drawPrimitive(gfx::Primitive::TriangleStrip, 4, 2);
    // The bar is drawn only when something is selected and its row is on show.
    if (anySelected && selectionBarVisible) {
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 8, 2);
    }
    if (arrowsShown) {
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 12, 2);
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 16, 2);
    }
    CD3DFont* font = fonts[1];
    // Columns added after initDeviceObjects find no separator room here and draw no separators.
    const uint32_t separatorRoom = (vertexCount - std::min(vertexCount, kFirstSeparatorVertex)) / 2;
    const uint32_t separators = std::min(static_cast<uint32_t>(columns.size()), separatorRoom);
    if (hasColumns) {
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 20, 2);
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 24, 2);
        if (separators > 0) {
            d.drawPrimitive(gfx::Primitive::LineList, kFirstSeparatorVertex, separators);
        }
    }
    endShapes(d);
    if (!font) {
        return;
    }
    if (hasColumns) {
        for (const Column& column : columns) {
            float x = static_cast<float>(column.left + 5);
            if (column.alignment == 0) {
                FontExtent extent;
                font->getTextExtent(column.title, extent);
                x = static_cast<float>(column.left + (column.right - column.left) / 2 -
                                       extent.cx / 2);
            }
            // Titles are drawn 19 pixels above the list top, inside the header.
            font->drawText(x, static_cast<float>(rect.top - 19), kTitleColour, column.title, 0);
        }
    }
    if (items.empty()) {
        return;
    }
    // Clamped again in case the window extends past the end of the items.
    const int last = std::min(lastVisible, static_cast<int>(items.size()) - 1);
    for (int i = std::max(0, firstVisible); i <= last; ++i) {
        const Item& item = items[static_cast<size_t>(i)];
        const bool selected = anySelected && item.key == selectedKey;
        drawRowText(*font, item, i, selected ? config.selectedTextColour : config.textColour);
    }
}
