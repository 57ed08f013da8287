/*
 * Keeps a menu's items as its ordered children, stacked top to bottom, with each sub-item tucked
 * one pixel up into the item above it. addItem and onRectChanged set the positions, and the
 * caption lookups change one item's state; hiding and showing also restack the rest. Arrow keys
 * reach onKey from the menu or from its items and move the focus round the items, starting from
 * currentItem, which the items keep up to date. expandAfter records an anchor item and a start
 * time, and frameMove then slides the next main item down with the clock and reveals the group's
 * sub-items one by one.
 */
#include "ui/OVMenu.h"

#include <cmath>

#include "core/AppClock.h"
#include "ui/UIApplication.h"

namespace {

// Arrow navigation lands only on items that are enabled, focusable and visible, so hidden
// sub-items are passed over.
bool qualifiesForArrow(const OVWidget* w) {
    return w->enabled && w->focusable && w->visible;
}

}  // namespace

OVMenu::OVMenu() {
    rect = {0, 0, 299, 45};
    focusable = true;
    tabStop = false;
}

// Out-of-range indexes give null, so callers can probe index + 1 or a position past the end
// without checking the count. Each child is taken to be an OVMenuItem.
OVMenuItem* OVMenu::item(int index) const {
    if (index < 0 || index >= itemCount()) {
        return nullptr;
    }
    return static_cast<OVMenuItem*>(children[static_cast<size_t>(index)].get());
}

// Position of the widget among the children, or -1 when it is not one of them, null included.
int OVMenu::indexOf(const OVWidget* widget) const {
    for (int i = 0; i < itemCount(); ++i) {
        if (children[static_cast<size_t>(i)].get() == widget) {
            return i;
        }
    }
    return -1;
}

// A main item goes right under the last main item, over any hidden sub-items after it. A sub-item
// goes one pixel above the bottom of the last child, so the two frames share a line. With no main
// item yet, the new item sits at the menu's top. Sub-items start hidden and enabled; main items
// copy the menu's own visibility and enabled state. Example: if the last main item ends at 45, a
// new main item starts at 45.
int OVMenu::addItem(const TString& caption, std::unique_ptr<OVCallback> callback, int type) {
    auto created = std::make_unique<OVMenuItem>(type);
    created->caption = caption;
    created->setOnClick(std::move(callback));

    int top = rect.top;
    const OVMenuItem* lastMain = nullptr;
    for (int i = 0; i < itemCount(); ++i) {
        if (!item(i)->isSubItem()) {
            lastMain = item(i);
        }
    }
    if (lastMain) {
        top = type == kMenuItemSub ? item(itemCount() - 1)->rect.bottom - 1 : lastMain->rect.bottom;
    }
    OVMenuItem* added = static_cast<OVMenuItem*>(addChild(std::move(created)));
    if (type == kMenuItemSub) {
        added->visible = false;
        added->enabled = true;
    } else {
        added->visible = visible;
        added->enabled = enabled;
    }
    added->moveTo(rect.left, top);
    rect.bottom = added->rect.bottom;
    return itemCount() - 1;
}

// First item, in child order, that passes the filter and has exactly this caption. The filter lets
// each caller pick the state it needs, so with two items of one caption a second disableItem
// reaches the second item.
OVMenuItem* OVMenu::findItem(const TString& caption, bool (*wanted)(const OVMenuItem&)) const {
    for (int i = 0; i < itemCount(); ++i) {
        OVMenuItem* candidate = item(i);
        if (wanted(*candidate) && candidate->caption.view() == caption.view()) {
            return candidate;
        }
    }
    return nullptr;
}

void OVMenu::renameItem(const TString& oldCaption, const TString& newCaption) {
    if (OVMenuItem* found = findItem(oldCaption, [](const OVMenuItem& i) { return i.visible; })) {
        found->caption = newCaption;
    }
}

void OVMenu::disableItem(const TString& caption) {
    if (OVMenuItem* found = findItem(caption, [](const OVMenuItem& i) { return i.enabled; })) {
        found->disable();
    }
}

void OVMenu::enableItem(const TString& caption) {
    if (OVMenuItem* found = findItem(caption, [](const OVMenuItem& i) { return !i.enabled; })) {
        found->enable();
    }
}

// Hiding and showing change the stack, so the items are placed again.
void OVMenu::hideItem(const TString& caption) {
    if (OVMenuItem* found = findItem(caption, [](const OVMenuItem& i) { return i.visible; })) {
        found->hide();
        onRectChanged();
    }
}

void OVMenu::showItem(const TString& caption) {
    if (OVMenuItem* found = findItem(caption, [](const OVMenuItem& i) { return !i.visible; })) {
        found->show();
        onRectChanged();
    }
}

// Each item after the first starts at the bottom of the last visible item before it, or at the
// menu top when none is visible, one pixel higher for a sub-item. Hidden items are placed as well
// but never become the base for the items below them.
void OVMenu::onRectChanged() {
    const OVMenuItem* lastVisible = nullptr;
    for (int i = 0; i < itemCount(); ++i) {
        OVMenuItem* it = item(i);
        int top = rect.top;
        if (i > 0) {
            top = lastVisible ? lastVisible->rect.bottom : rect.top;
            if (it->isSubItem()) {
                top -= 1;
            }
        }
        it->moveTo(rect.left, top);
        if (it->visible) {
            lastVisible = it;
        }
    }
}

// Characters and codes outside kKeyLeft..kKeyDown go to the base handler. Left and Up search
// backwards, the others forwards, one step at a time with wrap-around over the other n - 1 items.
// Example with four items and the focus on item 0: Up tries 3, then 2, then 1. With no item
// focused, the menu itself takes the focus and is told the direction.
void OVMenu::onKey(uint32_t code, bool isCharacter) {
    if (isCharacter || code < kKeyLeft || code > kKeyDown) {
        OVWidget::onKey(code, isCharacter);
        return;
    }
    // Without an application there is no focus to move, so the key is dropped.
    if (!app) {
        return;
    }
    const bool backwards = code == kKeyLeft || code == kKeyUp;
    const int current = indexOf(currentItem);
    if (current < 0) {
        app->input.setKeyboardFocus(this, true, backwards);
        return;
    }
    const int n = itemCount();
    for (int step = 1; step < n; ++step) {
        const int i = backwards ? (current - step + n) % n : (current + step) % n;
        if (qualifiesForArrow(item(i))) {
            app->input.setKeyboardFocus(item(i), true, backwards);
            return;
        }
    }
    // No other item qualifies: the focus stays where it is.
}

void OVMenu::revealItem(OVMenuItem* subItem) {
    subItem->show();
    subItem->enable();
    subItem->focusable = true;
    subItem->hitTestable = true;
}

// The start time is the base for every later slide step, and the first sub-item shows at once.
void OVMenu::expandAfter(int index) {
    OVMenuItem* first = item(index + 1);
    // Nothing below the item, or no sub-item group: nothing to reveal.
    if (!item(index) || !first || !first->isSubItem()) {
        return;
    }
    expanding = true;
    expansionIndex = index;
    revealedCount = 0;
    expansionStart = gAppTime.load();
    revealItem(first);
}

// The slide runs on the app clock from expansionStart, not on seconds: y = anchor bottom - 1 +
// trunc(elapsed × 900). Example: anchor bottom 100 and 0.02 s elapsed give 99 + 18 = 117. Once y
// reaches the bottom of the sub-item being revealed, it stops one pixel above it. The following
// item is then revealed if it still belongs to the group; otherwise the expansion ends. The next
// main item moves to y, everything after it stacks below, and the menu's bottom follows.
void OVMenu::frameMove(float seconds) {
    (void)seconds;
    if (!expanding) {
        return;
    }
    OVMenuItem* anchor = item(expansionIndex);
    OVMenuItem* revealing = item(expansionIndex + revealedCount + 1);
    if (!anchor || !revealing) {
        expanding = false;
        return;
    }
    int next = -1;
    for (int i = expansionIndex + 1; i < itemCount(); ++i) {
        if (!item(i)->isSubItem()) {
            next = i;
            break;
        }
    }
    const double elapsed = gAppTime.load() - expansionStart;
    int y = anchor->rect.bottom - 1 + static_cast<int>(std::trunc(elapsed * kSlidePixelsPerSecond));
    if (y >= revealing->rect.bottom) {
        y = revealing->rect.bottom - 1;
        const int following = expansionIndex + revealedCount + 2;
        const bool more =
            following < itemCount() && (next < 0 ? item(following)->isSubItem() : following < next);
        if (more) {
            ++revealedCount;
            revealItem(item(following));
            onRectChanged();
        } else {
            expanding = false;
        }
    }
    if (next < 0) {
        return;  // a group at the end of the menu: nothing below to slide
    }
    item(next)->moveTo(rect.left, y);
    for (int i = next + 1; i < itemCount(); ++i) {
        item(i)->moveTo(rect.left, item(i - 1)->rect.bottom);
    }
    rect.bottom = item(itemCount() - 1)->rect.bottom;
}
