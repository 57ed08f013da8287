/*
 * Ties a menu button to its OVMenu parent: arrow keys go up to the parent, and focus changes keep
 * the menu's currentItem on this item.
 */
#include "ui/OVMenuItem.h"

#include "ui/OVMenu.h"

OVMenuItem::OVMenuItem(int type) : OVButton(type) {
    grabsChildInput = true;
}

OVMenu* OVMenuItem::menu() const {
    return dynamic_cast<OVMenu*>(parent);
}

void OVMenuItem::onKey(uint32_t code, bool isCharacter) {
    if (!isCharacter && code >= kKeyLeft && code <= kKeyDown && parent) {
        parent->onKey(code, isCharacter);
        return;
    }
    OVButton::onKey(code, isCharacter);
}

void OVMenuItem::onFocusGained() {
    if (OVMenu* m = menu()) {
        m->currentItem = this;
    }
}

void OVMenuItem::onFocusLost() {
    // Cleared only while still this item, so another item's claim survives.
    if (OVMenu* m = menu(); m && m->currentItem == this) {
        m->currentItem = nullptr;
    }
}
