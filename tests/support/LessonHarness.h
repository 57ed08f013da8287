#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TString.h"
#include "engine/scene/CLIStack.h"
#include "tests/support/ClientGameFixture.h"
#include "tutorial/CLITutorial.h"
#include "tutorial/LessonBox.h"

class TextBubbleObject;

// The lesson box as the tutorial writes into it: the current title, text,
// button and colours, every call by name, and every try-again box opened
// with its OK still to press.
class RecordingLessonBox : public LessonBox {
public:
    struct TryAgainBox {
        TString title;
        TString message;
        std::unique_ptr<OVCallback> onOk;  // null once pressed
    };

    void setTitle(const TString& text) override;
    void setText(const TString& newText) override;
    void showSkipButton() override;
    void showContinueButton() override;
    void focusButton() override { calls.push_back("focusButton"); }
    void setTextColor(uint32_t argb) override { textColour = argb; }
    void setBackgroundColor(uint32_t argb) override { backgroundColour = argb; }
    void showTryAgain(const TString& boxTitle, const TString& message,
                      std::unique_ptr<OVCallback> onOk) override;

    // Try-again boxes whose OK has not been pressed.
    int openTryAgainBoxes() const;
    // Presses OK on the oldest open try-again box; false when none is open.
    bool pressTryAgainOk();

    TString title;
    TString text;
    bool continueShown = false;
    uint32_t textColour = 0;
    uint32_t backgroundColour = 0;
    std::vector<TryAgainBox> tryAgainBoxes;
    std::vector<std::string> calls;
};

// Replaces every text of the current language by its key and the
// placeholders it holds, so that a test reads which texts were put together:
// "lesson.doubleClickOnAce" becomes "[lesson.doubleClickOnAce %*%aceOfSuit%*%]"
// and the goal built from it "[lesson.doubleClickOnAce [trellane.rankOfSuit
// [trellane.ace] [trellane.hearts]]]".
void showKeysInTexts();
// The text a key shows after showKeysInTexts, with nothing replaced.
TString keyText(const char* key);

/*
================================================================================
LessonHarness

Plays lessons on a real client game: the client game of ClientGameFixture
(recording device, generated data, recording sound, an idle local session,
the application clock at 100 s and the random generator at seed 1, so deals
repeat; the loader's build is waited for, so a load is synchronous for the
test), a tutorial driver installed as gTutorial and as the client game's
tutorial, a recording lesson box, and texts that show their keys.

The player's actions take the way the table input takes: a hand is split off
its pile into the scene, flies to its destination, and on landing the lesson
is asked (checkMove) before the rules judge the move; a refused hand flies
back. Frames step the client game and then the tutorial, as the game screen
does.

  class MyLessons : public LessonHarness {};
  TEST_F(MyLessons, GoldenPath) {
      ASSERT_TRUE(startGame(GameType::Klondike, 3));
      beginTutorial({[] { return std::make_unique<MyLesson>(); }});
      startLesson();
      EXPECT_TRUE(drag(tableau(0, 0), -1, common(0)));
      frame();
      EXPECT_TRUE(tutorial().getCurrentLesson()->isComplete);
      pressContinue();
  }
================================================================================
*/
class LessonHarness : public ClientGameFixture {
protected:
    using LessonFactory = std::unique_ptr<CLILesson> (*)();
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // No flight lasts this long; a move still in the air after it is a fault.
    static constexpr double kFlightLimitSeconds = 20.0;

    explicit LessonHarness(gfx::RenderDevice* device = nullptr);
    ~LessonHarness() override;

    CLITutorial& tutorial() { return *gTutorial; }
    CLILesson* lesson() const { return gTutorial->getCurrentLesson(); }

    // The Tutorial button: tutorial mode, then startTutorial with these
    // lessons for the game's type; the checklist shows the first (state 1).
    // An empty list gives the load error.
    void beginTutorial(const std::vector<LessonFactory>& lessons);
    // Checklist OK: state 2 and the current lesson starts.
    void startLesson();
    // The lesson box's Continue, and Skip followed by Yes: the next lesson
    // (state 5, then the checklist shows it: state 1), or state 3 after the last.
    void pressContinue();
    void skipLesson();
    // The game screen's pause during the tutorial.
    void pause() { tutorial().onGamePaused(); }

    // One frame: the client game's update, then the tutorial's.
    void frame(double seconds = kFrameSeconds);
    // Frames until no move is in the air; false (with a test failure) when
    // one still flies after kFlightLimitSeconds.
    bool settle();

    // Drags the cards from `fromIndex` (-1: the top card) of the source onto
    // the destination and lets them land. True when they stayed there.
    bool drag(CLIStack* source, int32_t fromIndex, CLIStack* dest);
    // Starts the drag and leaves the hand in the air (no frame yet).
    CLIStack* startDrag(CLIStack* source, int32_t fromIndex, CLIStack* dest);
    // A click on the local player's stock (the lesson is asked first).
    bool clickStock();
    // The left button pressed and released on the pile's top card, aimed
    // straight down at it through the client game's table input, as the game
    // screen passes a click on; the frames then land what it set off. True
    // when the pile lost the card.
    bool clickTopCard(CLIStack* pile);
    // A computer player's move of the cards from `fromIndex` (-1: the top
    // card), as its moves reach the table; true when they landed.
    bool dragAs(int32_t seat, CLIStack* source, int32_t fromIndex, CLIStack* dest);
    bool dragAs(int32_t seat, CLIStack* source, CLIStack* dest) {
        return dragAs(seat, source, -1, dest);
    }
    // Frames of a quarter second until the lesson has moved on and nothing
    // flies; false after a minute of lesson time.
    bool waitForNextStep();

    // An action the current step does not expect; `what` names it in a
    // failure, `learner` is false for a computer player's.
    struct WrongAction {
        std::string what;
        std::function<bool()> act;
        bool learner = true;
    };
    // Takes each action in turn and checks that it is refused and changes
    // nothing: the lesson stays at its step, `table` (the test's view of the
    // piles) reads as before, and one try-again box opens for the learner's
    // action, none for a computer player's. The boxes are closed again.
    // Failures name the action, the lesson's place in the tutorial and the
    // step's number.
    void expectRefused(const std::vector<WrongAction>& wrongs,
                       const std::function<std::string()>& table, size_t lessonIndex,
                       size_t stepNumber);

    CLIStack* tableau(int32_t playerIndex, int32_t index) const;
    CLIStack* common(int32_t index) const;
    CLIStack* stock(int32_t playerIndex) const;
    CLIStack* waste(int32_t playerIndex) const;
    // Appends one line of a table's description: the name, a colon and each
    // card as rank, suit letter and "v" when it lies face down, each followed
    // by a space. Nothing for a pile the table does not have (null).
    static void describePile(std::string& out, const char* name, const CMNCardStack* pile);
    // The hint labels in the scene that are not marked dead.
    std::vector<TextBubbleObject*> liveLabels() const;

    RecordingLessonBox box;
};
