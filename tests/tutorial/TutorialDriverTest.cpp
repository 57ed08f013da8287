/*
 * Tests the tutorial driver's decisions without a client game. A fixture wires a CLITutorial to a
 * recording lesson box, shows texts as their bracketed keys, and builds tutorials from
 * ScriptedLesson objects whose answers and counters the tests read back. Each test moves the
 * driver with setTutorialState, run or nextLesson, then asks its questions and checks whether they
 * reached the lesson or got the fixed no-lesson answers. Try-again boxes are counted through the
 * box and music through the driver, so the order of calls in each test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/CMNPlayer.h"
#include "tests/support/LessonHarness.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/SoundRecorder.h"
#include "tutorial/CLITutorial.h"

namespace {

// A lesson that answers the opposite of the no-lesson answers and counts
// what it is told.
class ScriptedLesson : public CLILesson {
public:
    // The name given here is the one that shows up in lesson titles, as "scripted" in the title
    // test.
    explicit ScriptedLesson(const char16_t* lessonName = u"scripted") { setName(lessonName); }
    void arrangeTable() override { ++arrangements; }
    void updateLesson(double) override { ++updates; }
    // Counts every move question, so a test can tell whether the driver passed a move on to the
    // lesson or answered it alone.
    bool checkMove(CMNPlayer*, CMNCardStack*, CMNCardStack*, CMNCardStack*) override {
        ++moveChecks;
        return allowMove;
    }
    bool checkStockClick(CMNPlayer*) override { return allowStockClick; }
    bool checkZoomStart(CMNPlayer*) override { return allowZoom; }
    bool allowGameEnd(int32_t) override { return true; }
    bool isViewLocked() override { return false; }
    bool isClockStopped() override { return false; }
    bool isGamePaused() override { return false; }
    bool showsTimeLeft() override { return true; }
    bool allowsBonusBalls() override { return true; }
    void onSkipDialogOpened() override { ++skipOpened; }

    // All three allow flags start false, so a running ScriptedLesson refuses moves, stock clicks
    // and zooms until a test sets one.
    bool allowMove = false;
    bool allowStockClick = false;
    bool allowZoom = false;
    int arrangements = 0;
    int updates = 0;
    int moveChecks = 0;
    int skipOpened = 0;
};

// A lesson that overrides only checkMove, as the simplest scripted lessons do.
class MoveOnlyLesson : public CLILesson {
public:
    void arrangeTable() override {}
    bool checkMove(CMNPlayer*, CMNCardStack*, CMNCardStack*, CMNCardStack*) override {
        return true;
    }
};

// The driver alone, with texts showing their keys, a recording lesson box
// and no client game: what it decides needs no table.
class TutorialDriver : public ::testing::Test {
protected:
    // Texts render as "[key args]", so tests compare keys and arguments instead of English
    // wording; seat 0 and seat 1 are the two players whose refusals are treated differently.
    TutorialDriver() {
        showKeysInTexts();
        driver.setLessonBox(&box);
        seat0.setSeat(0);
        seat1.setSeat(1);
    }

    // Builds the tutorial of `count` scripted lessons for Klondike.
    void build(int count) {
        // The source ignores the game type and makes `count` fresh ScriptedLessons each time it is
        // called.
        driver.setLessonSource([count](GameType) {
            std::vector<std::unique_ptr<CLILesson>> made;
            for (int i = 0; i < count; ++i) {
                made.push_back(std::make_unique<ScriptedLesson>());
            }
            return made;
        });
        CMNGameSettings settings;
        settings.gameType = GameType::Klondike;
        // The source must be set before startTutorial, which builds the lesson list from it.
        driver.startTutorial(settings);
    }

    // Needs a built tutorial whose current lesson is a ScriptedLesson, since the cast result is
    // dereferenced without a check.
    ScriptedLesson& current() { return *dynamic_cast<ScriptedLesson*>(driver.getCurrentLesson()); }

    // Puts the driver in the running state, then starts the current lesson; starting arranges the
    // table and fills the box title, as the title test shows.
    void run() {
        driver.setTutorialState(eTutorialLessonRunning);
        driver.startCurrentLesson();
    }

    // Members are built in declaration order, so resources, sound and box exist before the driver
    // is constructed and outlive it.
    ResourceScope resources;
    SoundRecorder sound;
    RecordingLessonBox box;
    CLITutorial driver;
    CMNPlayer seat0, seat1;
};

// One field per driver question, in the order ask() fills them.
struct Answers {
    bool move, stock, zoom, end, view, clock, paused, timeLeft, balls;
};

// Passes null stacks to checkMove; the lessons here ignore them.
Answers ask(CLITutorial& driver, CMNPlayer* player) {
    return {driver.checkMove(player, nullptr, nullptr, nullptr),
            driver.checkStockClick(player),
            driver.checkZoomStart(player),
            driver.allowGameEnd(1),
            driver.isViewLocked(),
            driver.isClockStopped(),
            driver.isGamePaused(),
            driver.showsTimeLeft(),
            driver.allowsBonusBalls()};
}

// With no lesson to ask, the driver allows every action, reports the view locked, the clock
// stopped and the game paused, and shows neither the time left nor bonus balls.
void expectNoLessonAnswers(const Answers& a, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(a.move);
    EXPECT_TRUE(a.stock);
    EXPECT_TRUE(a.zoom);
    EXPECT_TRUE(a.end);
    EXPECT_TRUE(a.view);
    EXPECT_TRUE(a.clock);
    EXPECT_TRUE(a.paused);
    EXPECT_FALSE(a.timeLeft);
    EXPECT_FALSE(a.balls);
}

}  // namespace

// Every state but the running one must bypass the lesson, which the zero move count confirms.
TEST_F(TutorialDriver, OnlyTheRunningStateReachesTheLesson) {
    build(2);
    ScriptedLesson& lesson = current();
    for (int32_t state : {eTutorialOff, eTutorialLessonIntro, eTutorialAllLessonsDone,
                          eTutorialFinished, eTutorialLessonReady, eTutorialLoadError}) {
        driver.setTutorialState(state);
        expectNoLessonAnswers(ask(driver, &seat1), "a state without a running lesson");
    }
    EXPECT_EQ(lesson.moveChecks, 0);
    EXPECT_EQ(box.openTryAgainBoxes(), 0);

    // In state 2 the lesson answers; seat 1 opens no try-again box on a
    // refused move or stock click, but a refused zoom opens one for anyone.
    driver.setTutorialState(eTutorialLessonRunning);
    EXPECT_FALSE(driver.isViewLocked());
    EXPECT_FALSE(driver.isClockStopped());
    EXPECT_FALSE(driver.isGamePaused());
    EXPECT_TRUE(driver.showsTimeLeft());
    EXPECT_TRUE(driver.allowsBonusBalls());
    // Both refusals come from the lesson's false flags.
    EXPECT_FALSE(driver.checkMove(&seat1, nullptr, nullptr, nullptr));
    EXPECT_FALSE(driver.checkStockClick(&seat1));
    EXPECT_EQ(box.openTryAgainBoxes(), 0);
    EXPECT_FALSE(driver.checkZoomStart(&seat1));
    EXPECT_EQ(box.openTryAgainBoxes(), 1);
    // tryAgainShown is a field of the lesson base that the driver sets when it opens the box.
    EXPECT_TRUE(lesson.tryAgainShown);
}

// Unlike seat 1, a refusal for seat 0 opens the box, whose message is the current goal text
// followed by a newline.
TEST_F(TutorialDriver, ARefusedStockClickBySeatZeroOpensTheTryAgainBox) {
    build(1);
    run();
    EXPECT_FALSE(driver.checkStockClick(&seat0));
    EXPECT_EQ(box.openTryAgainBoxes(), 1);
    EXPECT_EQ(box.tryAgainBoxes[0].message, u"[lesson.currentGoal]\n");
    current().allowStockClick = true;
    EXPECT_TRUE(driver.checkStockClick(&seat0));
}

TEST_F(TutorialDriver, WhileTryAgainIsOpenTheStateQuestionsGetTheNoLessonAnswers) {
    build(1);
    run();
    ScriptedLesson& lesson = current();
    // This refusal for seat 0 opens the try-again box.
    EXPECT_FALSE(driver.checkMove(&seat0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(lesson.tryAgainShown);
    // The state questions now get the no-lesson answers even though the state is still running.
    const Answers open = ask(driver, &seat0);
    EXPECT_TRUE(open.view);
    EXPECT_TRUE(open.clock);
    EXPECT_TRUE(open.paused);
    EXPECT_FALSE(open.timeLeft);
    EXPECT_FALSE(open.balls);
    // One check from the refused move above and one from the checkMove inside ask(), giving 2.
    EXPECT_EQ(lesson.moveChecks, 2) << "the lesson still judges moves";
    // The second refused move, made inside ask(), did not open a second box.
    EXPECT_EQ(box.openTryAgainBoxes(), 1) << "one box at a time";
    driver.updateTutorial(0.1);
    EXPECT_EQ(lesson.updates, 0) << "no update while the box is open";

    // Pressing OK closes the box, after which the lesson answers the state questions and receives
    // updates again.
    EXPECT_TRUE(box.pressTryAgainOk());
    EXPECT_FALSE(driver.isGamePaused());
    driver.updateTutorial(0.1);
    EXPECT_EQ(lesson.updates, 1);
    EXPECT_FALSE(driver.checkMove(&seat0, nullptr, nullptr, nullptr));
    EXPECT_EQ(box.openTryAgainBoxes(), 1) << "a new refusal opens a new box";
    // The box keeps a record of every try-again box, open or closed, so the size is 2 while only
    // one is open.
    EXPECT_EQ(box.tryAgainBoxes.size(), 2u);
}

// In the intro state the chosen lesson is already updated, yet its table is not arranged and the
// move question still gets the no-lesson answer of true.
TEST_F(TutorialDriver, TheChosenLessonUpdatesBeforeItStarts) {
    build(1);
    driver.setTutorialState(eTutorialLessonIntro);
    driver.updateTutorial(0.1);
    EXPECT_EQ(current().updates, 1);
    EXPECT_EQ(current().arrangements, 0);
    EXPECT_TRUE(driver.checkMove(&seat0, nullptr, nullptr, nullptr));
}

// Built without a tutorial, this shows the base lesson defaults: the game held (clock stopped,
// paused, view locked, no end), no time left or bonus balls, and stock clicks and zooms allowed.
TEST_F(TutorialDriver, TheBaseHoldsTheGameForALessonThatOnlyJudgesMoves) {
    MoveOnlyLesson lesson;
    EXPECT_TRUE(lesson.isClockStopped());
    EXPECT_TRUE(lesson.isGamePaused());
    EXPECT_TRUE(lesson.isViewLocked());
    EXPECT_FALSE(lesson.allowGameEnd(1));
    EXPECT_FALSE(lesson.showsTimeLeft());
    EXPECT_FALSE(lesson.allowsBonusBalls());
    EXPECT_TRUE(lesson.checkStockClick(nullptr));
    EXPECT_TRUE(lesson.checkZoomStart(nullptr));
}

// With 7 lessons, nextLesson moves from index 0 to 1 and leaves the lesson ready but not started.
TEST_F(TutorialDriver, LessonTitleCountsTheLessons) {
    build(7);
    driver.nextLesson();
    ASSERT_EQ(driver.getLessonIndex(), 1);
    EXPECT_EQ(driver.getTutorialState(), eTutorialLessonReady);
    EXPECT_TRUE(driver.hasAdvanced());
    run();
    // The title shows the index counted from 1, so index 1 appears as 2, then the total 7 and the
    // lesson name.
    EXPECT_EQ(box.title, u"[tutorial.lessonIndexOfTotal 2 7 scripted]");
    EXPECT_EQ(box.textColour, CLITutorial::kNormalTextColour);
    EXPECT_EQ(box.backgroundColour, CLITutorial::kNormalBackgroundColour);
    EXPECT_EQ(current().arrangements, 1);
}

// Leaving an incomplete first lesson leaves its goal prompt in the box; a completed lesson's
// update shows the congratulations; leaving the last lesson empties the text and ends the
// tutorial.
TEST_F(TutorialDriver, EndingALessonEmptiesTheBoxAsFarAsItsCompletionAllows) {
    build(2);
    run();
    driver.nextLesson();
    EXPECT_EQ(box.text, u"[lesson.currentGoal]\n");
    run();
    current().isComplete = true;
    driver.updateTutorial(0.1);
    EXPECT_EQ(box.text, u"[tutorial.congratsCompletingLesson]");
    driver.nextLesson();
    EXPECT_EQ(box.text, u"");
    EXPECT_EQ(driver.getTutorialState(), eTutorialAllLessonsDone);
}

TEST_F(TutorialDriver, APauseStopsTheSoundsAndAsksToTryAgainOnlyWhereItMakesSense) {
    build(1);
    run();
    ScriptedLesson& lesson = current();

    // The driver passes the skip question on to the lesson.
    driver.onSkipDialogOpened();
    EXPECT_EQ(lesson.skipOpened, 1);
    // A pause always stops the music but opens no try-again box while the skip question is open.
    driver.onGamePaused();
    EXPECT_TRUE(driver.isMusicStopped());
    EXPECT_EQ(box.openTryAgainBoxes(), 0) << "the skip question is open";
    driver.onSkipDialogClosed();
    EXPECT_FALSE(driver.isMusicStopped()) << "No plays the music again";

    lesson.isComplete = true;
    // A complete lesson gets no try-again box on pause.
    driver.onGamePaused();
    EXPECT_EQ(box.openTryAgainBoxes(), 0) << "the lesson is complete";
    lesson.isComplete = false;

    driver.onGamePaused();
    EXPECT_EQ(box.openTryAgainBoxes(), 1);
    EXPECT_TRUE(box.pressTryAgainOk());
    EXPECT_FALSE(driver.isMusicStopped()) << "OK plays the music again";

    driver.onGamePaused();
    box.pressTryAgainOk();
    // Sets the flag by hand so the test can show that the lesson's own start clears it.
    driver.musicStopped = true;
    lesson.start();
    EXPECT_FALSE(driver.isMusicStopped()) << "a start plays the music again";
}

// 7 and -1 both lie outside the accepted states, so each call is ignored and the state stays
// ready.
TEST_F(TutorialDriver, OutOfRangeStatesAreRefused) {
    driver.setTutorialState(eTutorialLessonReady);
    driver.setTutorialState(7);
    driver.setTutorialState(-1);
    EXPECT_EQ(driver.getTutorialState(), eTutorialLessonReady);
}

TEST_F(TutorialDriver, GoalTextsFillTheirPlaceholders) {
    // From the expectations, rank 1 is the ace, 2 the two and 13 the king, and suit 2 is hearts, 3
    // clubs and 4 spades; each card is written as a nested rankOfSuit text.
    const TString ace = u"[trellane.rankOfSuit [trellane.ace] [trellane.clubs]]";
    const TString twoH = u"[trellane.rankOfSuit [trellane.two] [trellane.hearts]]";
    const TString kingS = u"[trellane.rankOfSuit [trellane.king] [trellane.spades]]";
    struct Case {
        TString built;
        TString expected;
    };
    // Each case passes rank and suit pairs first, then counts or names; a count of 1 picks a
    // one-unit key with no number, and any larger count picks the two-or-more key and appends the
    // count.
    const Case cases[] = {
        {driver.goalDoubleClickOnAce(3), u"[lesson.doubleClickOnAce " + ace + u"]"},
        {driver.goalHoldForSeconds(1), u"[lesson.holdForOneSecond]"},
        {driver.goalHoldForSeconds(3), u"[lesson.holdForTwoOrMoreSeconds 3]"},
        {driver.goalClickOnStockMultipleTimes(4), u"[lesson.clickOnStockMultipleTimes 4]"},
        {driver.goalDragCardForSquares(2, 2, 13, 4, 1),
         u"[lesson.dragCardFor1Square " + twoH + u" " + kingS + u"]"},
        {driver.goalDragCardForSquares(2, 2, 13, 4, 5),
         u"[lesson.dragCardFor2OrMoreSquares " + twoH + u" " + kingS + u" 5]"},
        {driver.goalDragCardToInterruptSeries(2, 2, 13, 4, u"Ann"),
         u"[lesson.dragCardToInterruptSeries " + twoH + u" " + kingS + u" Ann]"},
        {driver.goalWaitForPlayer(u"Bob", 2, 2, 13, 4),
         u"[lesson.waitForPlayer Bob " + twoH + u" " + kingS + u"]"},
        {driver.goalClickOverPlayer(u"Cy"), u"[lesson.clickOverPlayer Cy]"},
        {driver.goalDragCardToFreeCell(13, 4), u"[lesson.dragCardToFreeCell " + kingS + u"]"},
        {driver.goalDragFourCardsToOther(13, 4, 2, 2, 1, 3, 13, 4, 2, 2),
         u"[lesson.dragFourCardsToOther " + kingS + u" " + twoH + u" " + ace + u" " + kingS + u" " +
             twoH + u"]"},
        {driver.goalDragOverFourCardsToOther(2, 2, 13, 4, 1, 3, 2, 2),
         u"[dragOverFourCardsToOther " + twoH + u" " + kingS + u" " + ace + u" " + twoH + u"]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.expected);
    }
}
