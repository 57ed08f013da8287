/*
 * Builds and lays out a one-line text prompt. oneTimeSceneInit creates the input line, the OK
 * button and the message label as children and keeps raw pointers to them. Enter in the field and
 * a click on OK both lead to onOkButton, which runs whatever callback setOnOk stored. The frame
 * follows the device: it is created in initDeviceObjects, filled and laid out in
 * restoreDeviceObjects and released in deleteDeviceObjects. It flashes after a click outside the
 * modal box and stops flashing on show and hide.
 */
#include "dialogs/InputDlg.h"

#include "dialogs/DialogText.h"
#include "ui/OVButton.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"
#include "ui/UIApplication.h"

namespace {
// getText returns a reference, so before the input line exists it needs an empty string that
// outlives the call.
const TString kEmpty;
}

InputDlg::InputDlg(const TString& boxTitle) : title(boxTitle), okText(dialogText(u"button.ok")) {
    focusable = true;
    tabStop = false;
}

InputDlg::~InputDlg() = default;

// The message is kept in a field so that text set before oneTimeSceneInit still reaches the label
// when it is created.
void InputDlg::setMessage(const TString& text) {
    message = text;
    if (messageLabel) {
        messageLabel->setText(message);
    }
}

void InputDlg::setText(const TString& text) {
    if (inputLine) {
        inputLine->setText(text, true);
    }
}

// Before oneTimeSceneInit this yields the empty string; setText called that early is dropped.
const TString& InputDlg::getText() const {
    return inputLine ? inputLine->getText() : kEmpty;
}

void InputDlg::setOnOk(std::unique_ptr<OVCallback> callback) {
    onOk = std::move(callback);
}

void InputDlg::onOkButton() {
    if (onOk) {
        onOk->invoke();
    }
}

void InputDlg::oneTimeSceneInit() {
    auto line = std::make_unique<OVInputLine>();
    line->config.lengthLimit = kMaxLength;
    line->setOnSubmit(makeCallback(this, &InputDlg::onOkButton));
    inputLine = line.get();
    addChild(std::move(line));

    auto ok = std::make_unique<OVButton>(1);
    ok->caption = okText;
    ok->fontChoice = 1;
    ok->setOnClick(makeCallback(this, &InputDlg::onOkButton));
    okButton = ok.get();
    addChild(std::move(ok));

    auto label = std::make_unique<OVLabel>(0);
    label->text = message;
    messageLabel = label.get();
    addChild(std::move(label));
}

void InputDlg::initDeviceObjects() {
    frame.create(device);
}

void InputDlg::onRectChanged() {
    restoreDeviceObjectsAll();
}

void InputDlg::restoreDeviceObjects() {
    // Nothing is placed until the device has created the frame.
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    if (!messageLabel || !inputLine || !okButton) {
        return;
    }
    // Layout for a rect of 0..300 across and 0..100 down: the label sits at (8, 8), the field runs
    // 5 to 28 pixels below the label, and OK spans x 236..292, y 69..92.
    messageLabel->moveTo(rect.left + 8, rect.top + 8);
    messageLabel->sizeToText();
    const UIRect& label = messageLabel->rect;
    inputLine->setRect(label.bottom + 5, label.left, label.bottom + 28, rect.right - 8);
    okButton->setRect(rect.bottom - 31, rect.right - 64, rect.bottom - 8, rect.right - 8);
}

void InputDlg::deleteDeviceObjects() {
    frame.release();
}

void InputDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void InputDlg::frameMove(float seconds) {
    (void)seconds;
    frame.flashStep();
}

void InputDlg::onClickOutsideModal() {
    frame.startFlash();
}

void InputDlg::onShow() {
    centerInParent();
    frame.stopFlash();
}

void InputDlg::onHide() {
    frame.stopFlash();
}

void InputDlg::onFocusGained() {
    // Focus on the dialog is passed to the field so that typing goes straight into it.
    if (app && inputLine) {
        app->input.setKeyboardFocus(inputLine, false);
    }
}
