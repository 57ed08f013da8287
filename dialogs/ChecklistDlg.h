#pragma once

#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

class OVButton;
class OVCheckBox;
class OVLabel;

/*
================================================================================
ChecklistDlg

The modal box shown before each tutorial lesson: one row per lesson, each
with a display-only check box, the lessons taken checked, the next one in
black with ">>>" beside it, and OK and Cancel buttons reporting through
callbacks the box owns. The box never hides itself; its owner does.

Guarantees:
  - There are kMaxRows rows. addItem beyond them, and setCurrentItem or
    checkItem of a row outside them, are refused with a log line and change
    nothing; so is advance from the last row (there is no row after it).
  - advance marks row 0 when no row in use is current, else checks the
    current row and marks the next. On a box without rows that is the
    hidden row 0, with the marker beside it.
  - Captions are set before oneTimeSceneInit (the buttons copy them then).

  checklist->setOkText(startText);
  checklist->oneTimeSceneInitAll();   // ...and the device broadcasts
  checklist->clear();
  checklist->addItem(u"1) Dealing");
  checklist->advance();
  checklist->showModal();
================================================================================
*/
class ChecklistDlg : public OVWidget {
public:
    static constexpr int kMaxRows = 10;
    static constexpr int kMinButtonWidth = 50;
    static constexpr uint32_t kRowColour = 0xFF105E7Du;
    static constexpr uint32_t kCurrentRowColour = 0xFF000000u;

    explicit ChecklistDlg(bool withOk = true, bool withCancel = true);
    ~ChecklistDlg() override;

    void clear();
    void addItem(const TString& text);
    void checkItem(int row);
    void setCurrentItem(int row);
    void advance();

    void setOkText(const TString& text);
    void setCancelText(const TString& text);
    void setOnOk(std::unique_ptr<OVCallback> callback);
    void setOnCancel(std::unique_ptr<OVCallback> callback);
    void focusOkButton();
    void focusCancelButton();

    void onOkButton();
    void onCancelButton();

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;
    void frameMove(float seconds) override;
    void onClickOutsideModal() override;
    void onShow() override;
    void onHide() override;
    void onFocusGained() override;

    // Written by the owner.
    TString title;

    const DialogFrame& getFrame() const { return frame; }
    int getCurrentItem() const { return currentItem; }
    int getItemCount() const { return itemCount; }
    OVLabel* getItemLabel(int row) const;
    OVCheckBox* getItemBox(int row) const;
    OVLabel* getMarker() const { return marker; }
    OVButton* getOkButton() const { return okButton; }
    OVButton* getCancelButton() const { return cancelButton; }

private:
    static bool isRow(int row) { return row >= 0 && row < kMaxRows; }
    void layoutButtons();
    void layoutRows();
    int captionWidth(const TString& caption) const;

    DialogFrame frame{DialogFrame::Variant::framedNarrow};
    int currentItem = -1;
    int itemCount = 0;
    OVLabel* itemLabels[kMaxRows] = {};  // children, owned by the widget tree
    OVCheckBox* itemBoxes[kMaxRows] = {};
    OVLabel* marker = nullptr;
    OVButton* okButton = nullptr;
    OVButton* cancelButton = nullptr;
    TString okText;
    TString cancelText;
    std::unique_ptr<OVCallback> onOk, onCancel;
    bool hasOk, hasCancel;
    float okWidth = 60.0f, cancelWidth = 60.0f;
    bool buttonsNeedLayout = true;
};
