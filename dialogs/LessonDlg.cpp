/*
 * Runs the tutorial's lesson box: a goal text area, one button and a hidden yes/no question, all
 * created as children in oneTimeSceneInit. onButton branches on continueMode. In Continue mode it
 * advances at once through onSkipConfirmed and restarts music a pause stopped. In Skip mode it
 * opens the question, whose Yes and No call onSkipConfirmed and onSkipCancelled. Both of those
 * disable and hide the question before reporting to the navigation. Setters reach children only
 * once they exist; the text is stored and also pushed to the text box when there is one.
 */
#include "dialogs/LessonDlg.h"

#include <memory>

#include "dialogs/DialogText.h"
#include "dialogs/LessonNavigation.h"
#include "dialogs/MessageBoxDlg.h"
#include "engine/SoundManager.h"
#include "ui/OVButton.h"
#include "ui/OVTextBox.h"
#include "ui/UIApplication.h"

namespace {

constexpr int kButtonStyleTextured = 1;
constexpr int kSmallBoldCaption = 1;

// Takes the raw pointer before ownership moves to the parent; it stays valid while the widget tree
// holds the child.
template <class W>
W* adopt(OVWidget& parent, std::unique_ptr<W> child) {
    W* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

}  // namespace

LessonDlg::LessonDlg() = default;

LessonDlg::~LessonDlg() = default;

void LessonDlg::setText(const TString& newText) {
    text = newText;
    if (textBox) {
        textBox->setText(text, false);
    }
}

void LessonDlg::setButtonCaption() {
    if (button) {
        button->caption = dialogText(continueMode ? u"lesson.continue" : u"lesson.skipLesson");
    }
}

void LessonDlg::showSkipButton() {
    continueMode = false;
    setButtonCaption();
}

void LessonDlg::showContinueButton() {
    continueMode = true;
    setButtonCaption();
}

void LessonDlg::focusButton() {
    if (app && button) {
        app->input.setKeyboardFocus(button, false);
    }
}

void LessonDlg::setTextColor(uint32_t argb) {
    if (textBox) {
        textBox->config.textColour = argb;
    }
}

void LessonDlg::setBackgroundColor(uint32_t argb) {
    if (textBox) {
        textBox->config.backgroundColour = argb;
    }
}

// --- Handlers -----------------------------------------------------------------------------

void LessonDlg::onButton() {
    if (continueMode) {
        // Continue takes the same path as Yes, so any open question is closed and the next lesson
        // starts.
        onSkipConfirmed();
        // A pause in the lesson stopped every sound; moving on brings the
        // music back.
        if (navigation && navigation->isMusicStopped()) {
            if (gSoundManager) {
                gSoundManager->playSound(gSoundManager->getCurrentMusic(), -1, 0);
            }
            navigation->clearMusicStopped();
        }
        return;
    }
    if (!confirmBox) {
        return;
    }
    confirmBox->setMessage(dialogText(u"lesson.areYouSureSkip"));
    // showModal shows the question; showing it a second time would play its
    // sound a second time.
    confirmBox->showModal();
    // The question was disabled while hidden; it is enabled and given keyboard focus so it can be
    // answered from the keyboard.
    confirmBox->enable();
    if (app) {
        app->input.setKeyboardFocus(confirmBox, false);
    }
    if (navigation) {
        // The navigation hears that the question opened; No answers with onSkipDialogClosed, while
        // Yes goes to nextLesson instead.
        navigation->onSkipDialogOpened();
    }
}

void LessonDlg::onSkipConfirmed() {
    if (confirmBox) {
        confirmBox->disable();
        confirmBox->hide();
    }
    if (navigation) {
        navigation->nextLesson();
    }
}

void LessonDlg::onSkipCancelled() {
    if (confirmBox) {
        confirmBox->disable();
        confirmBox->hide();
    }
    if (navigation) {
        navigation->onSkipDialogClosed();
    }
}

// --- Slots --------------------------------------------------------------------------------

void LessonDlg::oneTimeSceneInit() {
    auto goal = std::make_unique<OVTextBox>();
    goal->focusable = false;
    goal->config.caretEnabled = false;
    goal->config.wrap = true;
    textBox = adopt(*this, std::move(goal));

    auto skip = std::make_unique<OVButton>(kButtonStyleTextured);
    skip->fontChoice = kSmallBoldCaption;
    button = adopt(*this, std::move(skip));
    // Called once the button exists, because setButtonCaption does nothing without it; this gives
    // the initial Skip caption.
    showSkipButton();
    button->setOnClick(makeCallback(this, &LessonDlg::onButton));

    auto question = std::make_unique<MessageBoxDlg>(dialogText(u"tutorial.tutorial"), true, true,
                                                    MessageBoxDlg::eIconQuestion, false);
    question->setOnOk(makeCallback(this, &LessonDlg::onSkipConfirmed));
    question->setOnCancel(makeCallback(this, &LessonDlg::onSkipCancelled));
    question->setOkText(dialogText(u"common.yes"));
    question->setCancelText(dialogText(u"common.no"));
    question->showSpinner = false;
    confirmBox = adopt(*this, std::move(question));
    // The question stays disabled and hidden until onButton opens it.
    confirmBox->disable();
    confirmBox->hide();
}

void LessonDlg::initDeviceObjects() {
    frame.create(device);
}

void LessonDlg::onRectChanged() {
    restoreDeviceObjectsAll();
}

void LessonDlg::restoreDeviceObjects() {
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    if (!button || !textBox || !confirmBox) {
        return;
    }
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // The button is sized to 130 by 30, then moved 140 in from the right and 40 up from the
    // bottom, leaving a 10-pixel margin; with right 500 and bottom 300 it spans x 360..490, y
    // 260..290.
    button->setRect(0, 0, kButtonHeight, kButtonWidth);
    button->moveTo(r - 140, b - 40);
    // The text area takes the rest of the box inside a 10-pixel margin and ends 10 pixels above
    // the button.
    textBox->setRect(t + 10, l + 10, button->rect.top - 10, r - 10);
    // An open question keeps the height its message gave it: the game screen
    // places this box again at every restore of the device, and the fixed
    // 100 pixels would leave the message about ten pixels.
    const int questionBottom = confirmBox->visible ? 200 + confirmBox->height() - 1 : 300;
    // The question is placed at a fixed top of 200 with its left edge 20 pixels inside the box;
    // when hidden it is 100 pixels tall.
    confirmBox->setRect(200, l + 20, questionBottom, l + 350);
}

void LessonDlg::deleteDeviceObjects() {
    frame.release();
}

void LessonDlg::render() {
    if (device) {
        // The title and its colour are the public fields the tutorial writes.
        frame.draw(*device, fonts[0], title, titleColour);
    }
}
