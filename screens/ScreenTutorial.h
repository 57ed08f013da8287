#pragma once

#include <cstdint>
#include <vector>

#include "core/TString.h"
#include "rules/CMNGameSettings.h"

class OVWidget;

// Where the tutorial driver stands.
enum TutorialState : int32_t {
    eTutorialOff = 0,
    eTutorialLessonIntro = 1,
    eTutorialLessonRunning = 2,
    eTutorialAllLessonsDone = 3,
    eTutorialFinished = 4,
    eTutorialLessonReady = 5,
    eTutorialLoadError = 6,
};

/*
================================================================================
ScreenTutorial

What the game screen asks of the tutorial driver: its state, title and
lessons, starting and ending a tutorial, the per-frame lesson update, and
the game settings it saved to restore when the tutorial ends. The tutorial
sits above the screens, so it implements this interface and the application
hands it to the game screen; while none is given the game screen's Tutorial
button reports that the tutorial is not available.
================================================================================
*/
class ScreenTutorial {
public:
    virtual ~ScreenTutorial() = default;

    virtual int32_t getTutorialState() const = 0;
    virtual void setTutorialState(int32_t state) = 0;
    // Saves the settings and builds the title and the lessons of the game type.
    virtual void startTutorial(const CMNGameSettings& settings) = 0;
    virtual void clearLessons() = 0;
    virtual void startCurrentLesson() = 0;
    virtual void updateTutorial(double seconds) = 0;
    // Opens the running lesson's try-again box.
    virtual void onGamePaused() = 0;
    virtual TString getTitle() const = 0;
    virtual std::vector<TString> getLessonNames() const = 0;
    // A lesson was completed since the checklist last showed.
    virtual bool hasAdvanced() const = 0;
    virtual const CMNGameSettings& getSavedSettings() const = 0;
    // The box that shows the running lesson's text.
    virtual void setLessonDialog(OVWidget* dialog) = 0;
};
