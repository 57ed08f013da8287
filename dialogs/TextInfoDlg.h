#pragma once

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVWidget.h"

class OVButton;
class OVTextBox;

/*
================================================================================
TextInfoDlg

A longer read-only text (terms, news) in a scrolling, framed area with a
Close button that hides the box. It reports nothing. setText is called after
oneTimeSceneInit and shows the text from its first line.
================================================================================
*/
class TextInfoDlg : public OVWidget {
public:
    explicit TextInfoDlg(const TString& title);

    void setText(const TString& text);
    void onCloseButton();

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

    const DialogFrame& getFrame() const { return frame; }
    OVTextBox* getTextBox() const { return textBox; }
    OVButton* getCloseButton() const { return closeButton; }

private:
    TString title;
    DialogFrame frame{DialogFrame::Variant::framedWide};
    OVTextBox* textBox = nullptr;  // children, owned by the widget tree
    OVButton* closeButton = nullptr;
};
