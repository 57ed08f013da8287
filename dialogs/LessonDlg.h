#pragma once

#include <cstdint>

#include "core/TString.h"
#include "dialogs/DialogFrame.h"
#include "ui/OVWidget.h"

class LessonNavigation;
class MessageBoxDlg;
class OVButton;
class OVTextBox;

/*
================================================================================
LessonDlg

The box beside a running tutorial lesson: the lesson's name in the title
bar, the current goal in a text area and one button, Skip while the lesson
runs and Continue once it is complete. Skip asks first, in a yes/no box the
lesson box carries as its own child; Yes and Continue move the tutorial on
to the next lesson, No lets the lesson go on. The question sounds once when
it opens and keeps the height its message needs however often the box is
placed again while it is open. The box is not modal; the game screen
places, shows and hides it, and the tutorial sets its texts, colours and
button.

  lessonBox->setNavigation(&tutorial);
  lessonBox->title = lessonTitle;
  lessonBox->setText(goal);
  lessonBox->showSkipButton();
================================================================================
*/
class LessonDlg : public OVWidget {
public:
    static constexpr int kButtonWidth = 130;
    static constexpr int kButtonHeight = 30;

    LessonDlg();
    ~LessonDlg() override;

    // The tutorial the buttons report to; not owned. Without one the box
    // only shows and hides its question.
    void setNavigation(LessonNavigation* lessonNavigation) { navigation = lessonNavigation; }

    void setText(const TString& newText);
    void showSkipButton();
    void showContinueButton();
    void focusButton();
    void setTextColor(uint32_t argb);
    void setBackgroundColor(uint32_t argb);

    void onButton();
    void onSkipConfirmed();
    void onSkipCancelled();

    void oneTimeSceneInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onRectChanged() override;
    void render() override;

    // Written by the tutorial.
    TString title;
    uint32_t titleColour = 0xFFFFFFFFu;

    const DialogFrame& getFrame() const { return frame; }
    const TString& getText() const { return text; }
    bool isContinueMode() const { return continueMode; }
    OVTextBox* getTextBox() const { return textBox; }
    OVButton* getButton() const { return button; }
    MessageBoxDlg* getConfirmBox() const { return confirmBox; }

private:
    void setButtonCaption();

    DialogFrame frame{DialogFrame::Variant::framedNarrow};
    OVTextBox* textBox = nullptr;  // children, owned by the widget tree
    OVButton* button = nullptr;
    MessageBoxDlg* confirmBox = nullptr;
    TString text;
    bool continueMode = false;
    LessonNavigation* navigation = nullptr;  // not owned
};
