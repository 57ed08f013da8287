#pragma once

#include "tutorial/LessonBox.h"

class LessonDlg;

// The lesson box of the game screen (a LessonDlg, not owned) as the tutorial
// driver writes into it; the try-again box is a self-deleting message box
// that belongs to it.
class LessonDlgBox : public LessonBox {
public:
    explicit LessonDlgBox(LessonDlg& dialog) : dlg(dialog) {}

    void setTitle(const TString& text) override;
    void setText(const TString& text) override;
    void showSkipButton() override;
    void showContinueButton() override;
    void focusButton() override;
    void setTextColor(uint32_t argb) override;
    void setBackgroundColor(uint32_t argb) override;
    void showTryAgain(const TString& title, const TString& message,
                      std::unique_ptr<OVCallback> onOk) override;

    LessonDlg& dialog() const { return dlg; }

private:
    LessonDlg& dlg;
};
