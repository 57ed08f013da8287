#pragma once

#include <memory>

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

class OVButton;
class OVImage;
class OVLinkButton;
class OVTextBox;

/*
================================================================================
MessageBoxDlg

The game's one message box: a title, a word-wrapped message, an optional
question or exclamation picture, up to three buttons (OK and Cancel at the
bottom right, a link-style third button at the bottom left) reporting
through callbacks the box owns, and an optional busy spinner in the top
right corner. Screens keep long-lived boxes of their own; showMessageBox
makes a self-deleting one.

Captions and flags are set before oneTimeSceneInit (the buttons copy their
captions when they are made); setMessage after the rectangle, since the
height follows the wrapped text. A self-deleting box closes on OK: it
reports, hides, leaves its parent and is destroyed once the click that
pressed OK has been delivered, never inside its own handler.
================================================================================
*/
class MessageBoxDlg : public OVWidget {
public:
    enum Icon : int { eIconNone = 0, eIconQuestion = 1, eIconExclamation = 2 };
    static constexpr int kHeightBeyondText = 111;
    static constexpr int kMinButtonWidth = 50;

    MessageBoxDlg(const TString& title, bool hasOk, bool hasCancel, int icon, bool hasThird);
    ~MessageBoxDlg() override;

    void setMessage(const TString& text);
    // For a box kept and reused for several purposes; drawn from the next frame.
    void setTitle(const TString& text) { title = text; }
    void setIcon(int newIcon);
    void setOkText(const TString& text);
    void setCancelText(const TString& text);
    void setThirdText(const TString& text);
    void setOnOk(std::unique_ptr<OVCallback> callback);
    void setOnCancel(std::unique_ptr<OVCallback> callback);
    void setOnThird(std::unique_ptr<OVCallback> callback);
    void focusOkButton();
    void focusCancelButton();

    void onOkButton();
    void onCancelButton();
    void onThirdButton();

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;
    void renderOverlay() override;
    void frameMove(float seconds) override;
    void onClickOutsideModal() override;
    void onShow() override;
    void onHide() override;
    void onFocusGained() override;

    // Set directly by owners.
    bool showSpinner = true;
    bool selfDeleting = false;
    bool keepOpenOnOk = false;
    uint32_t spinnerColour = 0xFFFFFFFFu;

    // Read by owners and tests.
    const DialogFrame& getFrame() const { return frame; }
    const TString& getSpinnerText() const { return spinnerText; }
    OVButton* getOkButton() const { return okButton; }
    OVButton* getCancelButton() const { return cancelButton; }
    OVLinkButton* getThirdButton() const { return thirdButton; }
    OVImage* getQuestionImage() const { return questionImage; }
    OVImage* getExclamationImage() const { return exclamationImage; }
    OVTextBox* getTextBox() const { return textBox; }
    const TString& getTitle() const { return title; }
    const TString& getMessage() const { return message; }

private:
    void layoutButtons();
    int captionWidth(const TString& caption) const;
    void closeSelf();

    int icon;
    TString title;
    OVTextBox* textBox = nullptr;  // children, owned by the widget tree
    TString message{u"Message Here"};
    TString okText;
    TString cancelText;
    TString thirdText;
    DialogFrame frame{DialogFrame::Variant::framedNarrow, DialogFrame::kMessageBoxTitleColour};
    std::unique_ptr<OVCallback> onOk, onCancel, onThird;
    OVButton* okButton = nullptr;
    OVButton* cancelButton = nullptr;
    OVLinkButton* thirdButton = nullptr;
    OVImage* questionImage = nullptr;
    OVImage* exclamationImage = nullptr;
    bool hasOk, hasCancel, hasThird;
    float spinnerTime = 0.0f;
    TString spinnerText{u"\\"};
    float okWidth = 60.0f, cancelWidth = 60.0f, thirdWidth = 60.0f;
    bool buttonsNeedLayout = true;
};

// Shows an error or a notice: a self-deleting box with OK (and a third
// button when `onThird` is given), 550 pixels wide, as tall as the message
// needs, centred on the screen and modal. The box belongs to `parent`.
void showMessageBox(const TString& title, const TString& message, OVWidget* parent,
                    std::unique_ptr<OVCallback> onOk, int icon,
                    std::unique_ptr<OVCallback> onThird = nullptr, TString thirdText = TString());
