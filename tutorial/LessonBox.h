#pragma once

#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "ui/OVCallback.h"

/*
================================================================================
LessonBox

What the tutorial driver writes into the box beside a running lesson: the
title, the goal text, the one button (Skip or Continue), the colours, and
the try-again box that opens over it. The game's box is a LessonDlg behind
LessonDlgBox; tests record the calls instead.

  box.setText(goal);
  box.showTryAgain(title, message, makeCallback(...));   // OK reports once
================================================================================
*/
class LessonBox {
public:
    virtual ~LessonBox() = default;

    virtual void setTitle(const TString& text) = 0;
    virtual void setText(const TString& text) = 0;
    virtual void showSkipButton() = 0;
    virtual void showContinueButton() = 0;
    virtual void focusButton() = 0;
    virtual void setTextColor(uint32_t argb) = 0;
    virtual void setBackgroundColor(uint32_t argb) = 0;
    // A modal message box with an exclamation mark and one OK button over
    // the lesson box; OK invokes the callback.
    virtual void showTryAgain(const TString& title, const TString& message,
                              std::unique_ptr<OVCallback> onOk) = 0;
};
