#pragma once

#include "core/TString.h"
#include "ui/UIInputState.h"

/*
================================================================================
UIApplication

What the widget tree needs of the application it lives in: the input state
(focus, capture, modal stack, hover) and the desktop services a control asks
for (key state, clipboard, cursor picture). The game's application derives
from it and answers the services from the window system; on its own it is a
headless application, which is what the tests use.
================================================================================
*/
class UIApplication {
public:
    virtual ~UIApplication() = default;

    UIInputState input{*this};

    virtual bool isShiftDown() const { return false; }
    virtual bool isControlDown() const { return false; }
    virtual void copyToClipboard(const TString& text) { (void)text; }
    // Leaves `text` alone when the clipboard holds no text.
    virtual void pasteFromClipboard(TString& text) { (void)text; }
    virtual void setArrowCursor() {}
    virtual void setTextCursor() {}
};
