/*
 * Adapts a LessonDlg to the LessonBox interface by forwarding each call to it. The title is
 * written straight into the dialog's field, and the try-again box opens with the lesson dialog
 * passed in as its owner.
 */
#include "tutorial/LessonDlgBox.h"

#include "dialogs/LessonDlg.h"
#include "dialogs/MessageBoxDlg.h"

void LessonDlgBox::setTitle(const TString& text) {
    dlg.title = text;
}

void LessonDlgBox::setText(const TString& text) {
    dlg.setText(text);
}

void LessonDlgBox::showSkipButton() {
    dlg.showSkipButton();
}

void LessonDlgBox::showContinueButton() {
    dlg.showContinueButton();
}

void LessonDlgBox::focusButton() {
    dlg.focusButton();
}

void LessonDlgBox::setTextColor(uint32_t argb) {
    dlg.setTextColor(argb);
}

void LessonDlgBox::setBackgroundColor(uint32_t argb) {
    dlg.setBackgroundColor(argb);
}

void LessonDlgBox::showTryAgain(const TString& title, const TString& message,
                                std::unique_ptr<OVCallback> onOk) {
    // The callback is moved into the message box, which runs it when OK is pressed.
    showMessageBox(title, message, &dlg, std::move(onOk), MessageBoxDlg::eIconExclamation);
}
