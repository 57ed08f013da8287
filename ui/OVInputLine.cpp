/*
 * Gives a one-line text box its own handling for Enter, Esc and Tab, and passes every other key to
 * the text box.
 */
#include "ui/OVInputLine.h"

OVInputLine::OVInputLine() {
    config.arrowsAllowed = false;
    config.maxLines = 1;
}

void OVInputLine::submit() {
    activateCaret(false);
    if (onSubmit) {
        onSubmit->invoke();
    }
    if (clearAfterSubmit) {
        replaceText(TString());
    }
}

void OVInputLine::escape() {
    activateCaret(false);
    replaceText(TString());
    if (onEscape) {
        onEscape->invoke();
    }
}

void OVInputLine::onKey(uint32_t code, bool isCharacter) {
    // While this box holds the mouse capture, every key is dropped.
    if (hasCapture()) {
        return;
    }
    if (isCharacter && code == kKeyEnter) {
        if (onSubmit) {
            submit();
            // Without onSubmit, Enter is swallowed and the text, caret and selection stay as they
            // are.
            clearSelection();
        }
        return;
    }
    if (isCharacter && code == kKeyEscape) {
        escape();
        clearSelection();
        return;
    }
    if (isCharacter && code == kKeyTab) {
        OVWidget::onKey(code, isCharacter);
        return;
    }
    OVTextBox::onKey(code, isCharacter);
}
