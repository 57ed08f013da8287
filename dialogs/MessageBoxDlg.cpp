/*
 * Builds and runs the message box. oneTimeSceneInit makes the two pictures, the text box and
 * whichever OK, Cancel and third buttons the constructor flags ask for; each button's click goes
 * to a handler that invokes the callback the box owns. restoreDeviceObjects fills the frame,
 * places the pictures, re-applies setIcon and marks the buttons for a layout that render then
 * carries out. frameMove turns the spinner every half second and advances the frame's flash, which
 * a click outside the modal box starts. showMessageBox runs these steps in the order a
 * self-deleting box needs.
 */
#include "dialogs/MessageBoxDlg.h"

#include <algorithm>

#include "core/AppClock.h"
#include "dialogs/DialogText.h"
#include "engine/CD3DFont.h"
#include "engine/SoundManager.h"
#include "engine/SoundTypes.h"
#include "ui/OVButton.h"
#include "ui/OVImage.h"
#include "ui/OVLinkButton.h"
#include "ui/OVTextBox.h"
#include "ui/UIApplication.h"

namespace {

constexpr int kButtonStyleTextured = 1;
// Side of the square picture area; restoreDeviceObjects uses it for width, height and vertical
// centring.
constexpr int kPictureSize = 50;
// Interval between spinner characters, compared in frameMove against the application clock, not
// against the frame delta.
constexpr double kSpinnerStepSeconds = 0.5;

// Hands ownership of a new child to the parent's widget tree and keeps a raw pointer, which is
// valid only while the parent holds the child.
template <class W>
W* adopt(OVWidget& parent, std::unique_ptr<W> child) {
    W* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

}  // namespace

MessageBoxDlg::MessageBoxDlg(const TString& boxTitle, bool ok, bool cancel, int iconKind,
                             bool third)
    : icon(iconKind),
      title(boxTitle),
      okText(dialogText(u"button.ok")),
      cancelText(dialogText(u"button.cancel")),
      hasOk(ok),
      hasCancel(cancel),
      hasThird(third) {
    // Focusable so that onFocusGained can pass keyboard focus on to a button; the box itself is
    // not a tab stop.
    focusable = true;
    tabStop = false;
}

MessageBoxDlg::~MessageBoxDlg() = default;

// Before oneTimeSceneInit the text is only stored. Once the text box exists, the height becomes
// the wrapped text height plus kHeightBeyondText, e.g. 60 pixels of text gives a box 171 pixels
// tall.
void MessageBoxDlg::setMessage(const TString& text) {
    message = text;
    if (!textBox) {
        return;
    }
    textBox->setText(message, false);
    setHeight(textBox->getTotalHeight() + kHeightBeyondText);
}

void MessageBoxDlg::setIcon(int newIcon) {
    icon = newIcon;
    // Pictures change only once both exist; an icon value other than the three known ones leaves
    // their visibility as it was.
    if (questionImage && exclamationImage) {
        if (icon == eIconNone) {
            questionImage->hide();
            exclamationImage->hide();
        } else if (icon == eIconQuestion) {
            questionImage->show();
            exclamationImage->hide();
        } else if (icon == eIconExclamation) {
            exclamationImage->show();
            questionImage->hide();
        }
    }
    if (textBox) {
        // Beside a picture the text starts 80 pixels in (the picture spans left+20 to left+70);
        // without one it starts 10 in. It stops 56 above the bottom to clear the button row.
        const bool picture = icon == eIconQuestion || icon == eIconExclamation;
        textBox->setRect(rect.top + 35, picture ? rect.left + 80 : rect.left + 10, rect.bottom - 56,
                         rect.right - 10);
    }
}

void MessageBoxDlg::setOkText(const TString& text) {
    // Only marks the buttons stale, so the next render sizes them for the new caption's width.
    okText = text;
    buttonsNeedLayout = true;
}

void MessageBoxDlg::setCancelText(const TString& text) {
    cancelText = text;
    buttonsNeedLayout = true;
}

void MessageBoxDlg::setThirdText(const TString& text) {
    thirdText = text;
    buttonsNeedLayout = true;
}

void MessageBoxDlg::setOnOk(std::unique_ptr<OVCallback> callback) {
    // The box takes ownership of the callback; passing null removes the current one.
    onOk = std::move(callback);
}

void MessageBoxDlg::setOnCancel(std::unique_ptr<OVCallback> callback) {
    onCancel = std::move(callback);
}

void MessageBoxDlg::setOnThird(std::unique_ptr<OVCallback> callback) {
    onThird = std::move(callback);
}

void MessageBoxDlg::focusOkButton() {
    // Does nothing before the box joins an application or when it was built without an OK button.
    if (app && okButton) {
        app->input.setKeyboardFocus(okButton, false);
    }
}

void MessageBoxDlg::focusCancelButton() {
    if (app && cancelButton) {
        app->input.setKeyboardFocus(cancelButton, false);
    }
}

// --- Results ------------------------------------------------------------------------------

void MessageBoxDlg::onOkButton() {
    // The callback runs first, so it can still read or reuse the box. Only afterwards does a
    // self-deleting box that is not kept open remove itself; boxes owned by screens stay as they
    // are.
    if (onOk) {
        onOk->invoke();
    }
    if (keepOpenOnOk || !selfDeleting) {
        return;
    }
    closeSelf();
}

// The OK button's click handler is still running when this is called, so the
// box (and the button inside it) may not be destroyed here: it leaves the
// tree now and the input state destroys it once the click has returned.
void MessageBoxDlg::closeSelf() {
    if (!app) {
        // Outside an application nothing delivers events; the box stays, hidden,
        // with its parent, which frees it.
        hide();
        return;
    }
    UIApplication* application = app;
    // Input lets go of the box before it hides and releases its device objects, while the box is
    // still whole.
    application->input.dismissWidget(this);
    hide();
    deleteDeviceObjectsAll();
    if (parent) {
        // removeChild hands back the parent's ownership, and deleteAfterEvent holds the box until
        // the click has returned. Without a parent nothing is removed or queued.
        application->input.deleteAfterEvent(parent->removeChild(this));
    }
}

void MessageBoxDlg::onCancelButton() {
    // Cancel and the third button only report; closing is left to the callback or the owner.
    if (onCancel) {
        onCancel->invoke();
    }
}

void MessageBoxDlg::onThirdButton() {
    if (onThird) {
        onThird->invoke();
    }
}

// --- Slots --------------------------------------------------------------------------------

void MessageBoxDlg::oneTimeSceneInit() {
    // Pictures, text box, then buttons, each adopted so that the widget tree owns it.
    questionImage = adopt(*this, std::make_unique<OVImage>(false));
    exclamationImage = adopt(*this, std::make_unique<OVImage>(false));
    auto box = std::make_unique<OVTextBox>();
    // A read-only, centred, wrapping and frameless text box that never takes focus, so keys stay
    // with the buttons.
    box->config.caretEnabled = false;
    box->config.arrowsAllowed = false;
    box->config.wrap = true;
    box->config.drawFrame = false;
    box->config.centreLines = true;
    box->focusable = false;
    textBox = adopt(*this, std::move(box));
    // Buttons exist only for the flags given to the constructor, and each copies its caption at
    // this moment.
    if (hasOk) {
        auto ok = std::make_unique<OVButton>(kButtonStyleTextured);
        ok->caption = okText;
        ok->fontChoice = 1;
        ok->setOnClick(makeCallback(this, &MessageBoxDlg::onOkButton));
        okButton = adopt(*this, std::move(ok));
    }
    if (hasCancel) {
        auto cancel = std::make_unique<OVButton>(kButtonStyleTextured);
        cancel->caption = cancelText;
        cancel->fontChoice = 1;
        cancel->setOnClick(makeCallback(this, &MessageBoxDlg::onCancelButton));
        cancelButton = adopt(*this, std::move(cancel));
    }
    if (hasThird) {
        // The link-style third button is placed at the bottom left by layoutButtons.
        auto third = std::make_unique<OVLinkButton>(false);
        third->caption = thirdText;
        third->setOnClick(makeCallback(this, &MessageBoxDlg::onThirdButton));
        thirdButton = adopt(*this, std::move(third));
    }
}

void MessageBoxDlg::initDeviceObjects() {
    // restoreDeviceObjects does nothing until the frame exists.
    frame.create(device);
}

void MessageBoxDlg::onRectChanged() {
    // A new rectangle reruns the restore steps, which place the frame, the pictures, the text box
    // and the buttons for it.
    restoreDeviceObjectsAll();
}

void MessageBoxDlg::restoreDeviceObjects() {
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    if (questionImage && exclamationImage) {
        questionImage->setImage(u"question.png");
        exclamationImage->setImage(u"exclamation.png");
        // Centres the picture in the height above the 27-pixel button row; for top 200 and bottom
        // 371: y = 200 + (171 - 27 - 50) / 2 = 247.
        const int y = rect.top + (rect.bottom - rect.top - 27 - kPictureSize) / 2;
        for (OVImage* picture : {questionImage, exclamationImage}) {
            picture->setRect(y, rect.left + 20, y + kPictureSize, rect.left + 20 + kPictureSize);
        }
    }
    // Runs after the pictures are placed, so their visibility and the text box's left edge match
    // the current icon.
    setIcon(icon);
    buttonsNeedLayout = true;
    layoutButtons();
}

void MessageBoxDlg::deleteDeviceObjects() {
    frame.release();
}

int MessageBoxDlg::captionWidth(const TString& caption) const {
    FontExtent extent;
    if (fonts[0]) {
        fonts[0]->getTextExtent(caption, extent);
    }
    // Caption width plus 20 pixels of padding, never below kMinButtonWidth; without a font the
    // caption is not measured.
    return std::max(kMinButtonWidth, extent.cx + 20);
}

void MessageBoxDlg::layoutButtons() {
    // setters and restoreDeviceObjects set the flag; render calls this every frame, so the work
    // happens at most once per change.
    if (!buttonsNeedLayout) {
        return;
    }
    buttonsNeedLayout = false;
    // Every button shares one 23-pixel row, from 27 to 4 pixels above the bottom edge.
    const int top = rect.bottom - 27, bottom = rect.bottom - 4;
    okWidth = static_cast<float>(captionWidth(okText));
    cancelWidth = static_cast<float>(captionWidth(cancelText));
    thirdWidth = static_cast<float>(captionWidth(thirdText));
    if (okButton && cancelButton) {
        // With both OK and Cancel present, each takes the wider width; e.g. widths of 70 and 90
        // both become 90.
        okWidth = cancelWidth = std::max(okWidth, cancelWidth);
    }
    // Cancel sits 4 pixels in from the right edge with OK 4 pixels to its left; when there is no
    // Cancel, OK takes the right edge.
    int right = rect.right - 4;
    if (cancelButton) {
        const int left = static_cast<int>(static_cast<float>(right) - cancelWidth);
        cancelButton->setRect(top, left, bottom, right);
        right = left - 4;
    }
    if (okButton) {
        okButton->setRect(top, static_cast<int>(static_cast<float>(right) - okWidth), bottom,
                          right);
    }
    if (thirdButton) {
        const int left = rect.left + 4;
        thirdButton->setRect(top, left, bottom, static_cast<int>(left + thirdWidth));
    }
}

void MessageBoxDlg::render() {
    // Pending button layout runs before the frame and title are drawn, so a caption changed since
    // the last frame is placed before it shows.
    layoutButtons();
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void MessageBoxDlg::renderOverlay() {
    if (!showSpinner || !fonts[0]) {
        return;
    }
    FontExtent extent;
    fonts[0]->getTextExtent(spinnerText, extent);
    // The spinner character is right-aligned 20 pixels inside the right edge and sits 10 below the
    // top.
    fonts[0]->drawText(static_cast<float>(rect.right - extent.cx - 20),
                       static_cast<float>(rect.top + 10), spinnerColour, spinnerText, 0);
}

void MessageBoxDlg::frameMove(float seconds) {
    (void)seconds;
    if (!visible) {
        return;
    }
    // spinnerTime starts at 0, so the first step comes on the first visible frame after half a
    // second of application time.
    const float now = static_cast<float>(gAppTime.load());
    if (showSpinner && now > spinnerTime + static_cast<float>(kSpinnerStepSeconds)) {
        spinnerTime = now;
        // Cycles \, |, /, - and back; any other spinnerText stays unchanged.
        if (spinnerText == u"\\") {
            spinnerText = u"|";
        } else if (spinnerText == u"|") {
            spinnerText = u"/";
        } else if (spinnerText == u"/") {
            spinnerText = u"-";
        } else if (spinnerText == u"-") {
            spinnerText = u"\\";
        }
    }
    // The flash advances on every visible frame, whether or not the spinner is on.
    frame.flashStep();
}

void MessageBoxDlg::onClickOutsideModal() {
    // The flash stops in onShow and in onHide.
    frame.startFlash();
}

void MessageBoxDlg::onShow() {
    frame.stopFlash();
    if (!gSoundManager) {
        return;
    }
    // A box without an icon is silent, and nothing plays when there is no sound manager.
    if (icon == eIconQuestion) {
        gSoundManager->playEffect(eSoundQuestionDialog);
    } else if (icon == eIconExclamation) {
        gSoundManager->playEffect(eSoundError);
    }
}

void MessageBoxDlg::onHide() {
    frame.stopFlash();
}

void MessageBoxDlg::onFocusGained() {
    if (!app) {
        return;
    }
    // Focus given to the box passes to OK, or to Cancel when there is no OK.
    if (okButton) {
        app->input.setKeyboardFocus(okButton, false);
    } else if (cancelButton) {
        app->input.setKeyboardFocus(cancelButton, false);
    }
}

// --- showMessageBox -----------------------------------------------------------------------

void showMessageBox(const TString& title, const TString& message, OVWidget* parent,
                    std::unique_ptr<OVCallback> onOk, int icon, std::unique_ptr<OVCallback> onThird,
                    TString thirdText) {
    // Without a parent nothing would own the box, so nothing is shown.
    if (!parent) {
        return;
    }
    const bool third = onThird != nullptr;
    auto owned = std::make_unique<MessageBoxDlg>(title, true, false, icon, third);
    MessageBoxDlg* box = owned.get();
    // The parent owns the box from here; the raw pointer stays valid until closeSelf queues it for
    // deletion.
    parent->addChild(std::move(owned));
    box->selfDeleting = true;
    // The third text is set before oneTimeSceneInitAll because the link button copies it when it
    // is made.
    if (third) {
        box->setOnThird(std::move(onThird));
        box->setThirdText(thirdText);
    }
    box->oneTimeSceneInitAll();
    box->initDeviceObjectsAll();
    box->restoreDeviceObjectsAll();
    // Left 150 and right 700 give the 550-pixel width; setMessage then replaces this height.
    box->setRect(200, 150, 300, 700);
    box->showSpinner = false;
    box->setMessage(message);
    // Centred after setMessage, so the final height is the one centred.
    box->centerOnScreen();
    // With a null onOk the box has no OK callback, but OK still closes it.
    if (onOk) {
        box->setOnOk(std::move(onOk));
    }
    box->showModal();
}
