#pragma once

#include <memory>

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

class OVButton;
class OVInputLine;
class OVLabel;

/*
================================================================================
InputDlg

Asks for one short line of text (the high-score name): a message, a field of
at most 16 characters and OK. OK and Enter in the field invoke the OK
callback; the box stays shown and its owner reads getText() in the callback
and hides it. Enter reaches the callback before the field clears itself, so
the callback sees the typed text.
================================================================================
*/
class InputDlg : public OVWidget {
public:
    static constexpr int kMaxLength = 16;

    explicit InputDlg(const TString& title);
    ~InputDlg() override;

    void setMessage(const TString& text);
    void setText(const TString& text);
    const TString& getText() const;
    void setOnOk(std::unique_ptr<OVCallback> callback);
    void onOkButton();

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
    OVInputLine* getInputLine() const { return inputLine; }
    OVButton* getOkButton() const { return okButton; }
    OVLabel* getMessageLabel() const { return messageLabel; }

private:
    TString title;
    TString message{u"Message Here"};
    TString okText;
    DialogFrame frame{DialogFrame::Variant::framedWide};
    OVInputLine* inputLine = nullptr;  // children, owned by the widget tree
    std::unique_ptr<OVCallback> onOk;
    OVLabel* messageLabel = nullptr;
    OVButton* okButton = nullptr;
};
