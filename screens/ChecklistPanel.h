#pragma once

#include <memory>

#include "screens/LessonChecklistPanel.h"

class ChecklistDlg;

/*
================================================================================
ChecklistPanel

The tutorial's lesson checklist (ChecklistDlg) in the game screen's checklist
slot: the panel holds the box as its one child, over its own rectangle, and
passes every request on. The panel is what the game screen shows, hides and
opens modally; the box inside takes the clicks.
================================================================================
*/
class ChecklistPanel : public LessonChecklistPanel {
public:
    ChecklistPanel();

    void clear() override;
    void addItem(const TString& text) override;
    void advance() override;
    void setTitle(const TString& text) override;
    void setOkText(const TString& text) override;
    void setCancelText(const TString& text) override;
    void setOnOk(std::unique_ptr<OVCallback> callback) override;
    void setOnCancel(std::unique_ptr<OVCallback> callback) override;
    void focusOkButton() override;
    void onRectChanged() override;

    ChecklistDlg* getChecklist() const { return checklist; }

private:
    ChecklistDlg* checklist = nullptr;  // the one child
};
