#pragma once

#include <memory>

#include "core/TString.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

/*
================================================================================
LessonChecklistPanel

What the game screen asks of the tutorial's lesson checklist: one row per
lesson, the current row advanced as lessons are completed, a title, and OK
(start the lesson) and Cancel (end the tutorial) reporting through callbacks
the panel owns. The game screen owns it through its widget tree.
================================================================================
*/
class LessonChecklistPanel : public OVWidget {
public:
    virtual void clear() = 0;
    virtual void addItem(const TString& text) = 0;
    // Checks the current row and makes the next one current; with no current
    // row the first becomes current.
    virtual void advance() = 0;
    virtual void setTitle(const TString& text) = 0;
    virtual void setOkText(const TString& text) = 0;
    virtual void setCancelText(const TString& text) = 0;
    virtual void setOnOk(std::unique_ptr<OVCallback> callback) = 0;
    virtual void setOnCancel(std::unique_ptr<OVCallback> callback) = 0;
    virtual void focusOkButton() = 0;
};
