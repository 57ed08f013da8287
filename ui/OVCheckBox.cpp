/*
 * A check box whose value changes only through setChecked, which stores it, swaps the box texture
 * and, unless silent, fires onChange; a mouse release and Enter or Space toggle through it while
 * clickable. Two quads are drawn: the box, and a stipple focus marker shown only while the box has
 * the focus.
 */
#include "ui/OVCheckBox.h"

OVCheckBox::OVCheckBox(bool initiallyChecked) : checked(initiallyChecked) {
    focusable = true;
    tabStop = true;
}

void OVCheckBox::setTextures(const TString& unchecked, const TString& uncheckedAlt,
                             const TString& checkedName, const TString& checkedAlt) {
    uncheckedTexture = unchecked;
    uncheckedAltTexture = uncheckedAlt;
    checkedTexture = checkedName;
    checkedAltTexture = checkedAlt;
    // Reapplies the current value silently so the new texture shows at once without reporting a
    // change.
    setChecked(checked, false);
}

void OVCheckBox::setChecked(bool value, bool silent) {
    checked = value;
    // Only the plain checked and unchecked textures are chosen here; the Alt names are only
    // stored.
    boxQuad.setTextureName(checked ? checkedTexture : uncheckedTexture);
    if (!silent) {
        fireOnChange();
    }
}

void OVCheckBox::fireOnChange() {
    if (onChange) {
        onChange->invoke();
    }
}

// Toggles on every release delivered here; the point is not checked.
void OVCheckBox::onLeftMouseUp(const UIPoint& point) {
    (void)point;
    if (clickable) {
        setChecked(!checked, false);
    }
}

void OVCheckBox::onKey(uint32_t code, bool isCharacter) {
    if (!clickable) {
        return;
    }
    if (isCharacter && (code == kKeyEnter || code == kKeySpace)) {
        setChecked(!checked, false);
        return;
    }
    OVWidget::onKey(code, isCharacter);
}

void OVCheckBox::initDeviceObjects() {
    boxQuad.device = device;
    stippleQuad.device = device;
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    // Init uses a fixed 18x19 box at the rect's top-left; restoreDeviceObjects then sizes the box
    // to the whole rect and the stipple to 3 pixels outside it.
    boxQuad.setQuad(boxQuad.getTextureName(), l, l + 18, t, t + 19, 0, 1, 0, 1, 0);
    stippleQuad.setQuad(u"checkboxStipple.png", l - 3, l + 21, t - 3, t + 22, 0, 1, 0, 1, 0);
    boxQuad.initDeviceObjects();
    stippleQuad.initDeviceObjects();
}

void OVCheckBox::restoreDeviceObjects() {
    boxQuad.restoreDeviceObjects();
    stippleQuad.restoreDeviceObjects();
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    boxQuad.setRect(l, r, t, b, 0);
    stippleQuad.setRect(l - 3, r + 3, t - 3, b + 3, 0);
}

void OVCheckBox::deleteDeviceObjects() {
    boxQuad.deleteDeviceObjects();
    stippleQuad.deleteDeviceObjects();
}

void OVCheckBox::render() {
    boxQuad.render();
    if (hasFocus()) {
        stippleQuad.render();
    }
}
