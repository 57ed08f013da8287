/*
 * A framed, read-only text dialog whose Close button only hides it. oneTimeSceneInit creates the
 * wrapping text box and the button once. restoreDeviceObjects lays both out from the dialog's rect
 * each time the frame's device objects come back. A click outside the modal box starts the frame
 * flashing, and it stops when the dialog is shown or hidden.
 */
#include "dialogs/TextInfoDlg.h"

#include <memory>

#include "dialogs/DialogText.h"
#include "ui/OVButton.h"
#include "ui/OVTextBox.h"
#include "ui/UIApplication.h"

TextInfoDlg::TextInfoDlg(const TString& boxTitle) : title(boxTitle) {
    focusable = true;
    tabStop = false;
}

void TextInfoDlg::setText(const TString& text) {
    // Before oneTimeSceneInit there is no box, so the text is dropped instead of kept for later.
    if (textBox) {
        textBox->setText(text, false);
    }
}

void TextInfoDlg::onCloseButton() {
    hide();
}

void TextInfoDlg::oneTimeSceneInit() {
    auto box = std::make_unique<OVTextBox>();
    box->config.caretEnabled = false;
    box->focusable = false;
    box->hitTestable = true;
    box->tabStop = false;
    box->config.arrowsAllowed = true;
    box->config.drawFrame = true;
    box->config.wrap = true;
    // The raw pointer is kept before ownership moves into the widget tree, so setText and the
    // layout can still reach the box.
    textBox = box.get();
    addChild(std::move(box));

    auto close = std::make_unique<OVButton>(1);
    close->caption = dialogText(u"textInfoDlg.close");
    close->fontChoice = 1;
    close->setOnClick(makeCallback(this, &TextInfoDlg::onCloseButton));
    closeButton = close.get();
    addChild(std::move(close));
}

void TextInfoDlg::initDeviceObjects() {
    frame.create(device);
}

void TextInfoDlg::onRectChanged() {
    restoreDeviceObjectsAll();
}

void TextInfoDlg::restoreDeviceObjects() {
    // Nothing is laid out until initDeviceObjects has created the frame.
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    if (!textBox || !closeButton) {
        return;
    }
    // The box takes the dialog less a 4-pixel margin and leaves 42 pixels at the bottom. The
    // button sits 15 to 38 pixels under the box, is 40 wide and lines up with its right edge. For
    // a rect with top 0, left 0, bottom 300 and right 400, the box gets 4, 4, 258, 396 and the
    // button 273, 356, 296, 396.
    textBox->setRect(rect.top + 4, rect.left + 4, rect.bottom - 42, rect.right - 4);
    const UIRect& t = textBox->rect;
    closeButton->setRect(t.bottom + 15, t.right - 40, t.bottom + 38, t.right);
}

void TextInfoDlg::deleteDeviceObjects() {
    frame.release();
}

void TextInfoDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void TextInfoDlg::frameMove(float seconds) {
    (void)seconds;
    frame.flashStep();
}

void TextInfoDlg::onClickOutsideModal() {
    frame.startFlash();
}

void TextInfoDlg::onShow() {
    frame.stopFlash();
}

void TextInfoDlg::onHide() {
    frame.stopFlash();
}

void TextInfoDlg::onFocusGained() {
    // Keyboard focus goes to the button rather than to the box, which was made unfocusable.
    if (app && closeButton) {
        app->input.setKeyboardFocus(closeButton, false);
    }
}
