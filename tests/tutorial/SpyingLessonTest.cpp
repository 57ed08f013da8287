#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/TextBubbleObject.h"
#include "rules/CMNPlayer.h"
#include "tests/support/LessonHarness.h"
#include "tutorial/lessons/SpyingLesson.h"

namespace {

template <class Lesson>
std::unique_ptr<CLILesson> make() {
    return std::make_unique<Lesson>();
}

class SpyingLessons : public LessonHarness {
protected:
    SpyingLesson& spying() { return *dynamic_cast<SpyingLesson*>(lesson()); }
    void zoomOn(int32_t seat) { EXPECT_TRUE(tutorial().checkZoomStart(game->getPlayer(seat))); }
    void release() { tutorial().onZoomReleased(); }
    TString clickOverGoal(int32_t seat) {
        TString goal = tutorial().goalClickOverPlayer(game->getPlayer(seat)->getName());
        goal += u"  ";
        goal += tutorial().goalHoldForSeconds(5);
        return goal;
    }
};

}  // namespace

TEST_F(SpyingLessons, HoldingFiveSecondsOverEachComputerPlayerCompletesTheLesson) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    beginTutorial({make<CLILessonKlondikeSpyingOnOthers>});
    startLesson();
    EXPECT_EQ(spying().step, 1);
    EXPECT_EQ(lesson()->goal, clickOverGoal(1));
    ASSERT_EQ(liveLabels().size(), 1u);
    EXPECT_EQ(liveLabels()[0]->getText(), u"[tutorial.clickAreaAndHold]");
    // Nothing is refused while the game runs for real.
    EXPECT_FALSE(tutorial().isGamePaused());
    EXPECT_TRUE(clickStock());
    EXPECT_EQ(box.openTryAgainBoxes(), 0);

    zoomOn(1);
    EXPECT_EQ(spying().step, 2);
    EXPECT_TRUE(liveLabels().empty());
    // The count reads 5 down to 4.5 seconds left, then 4, ... then one, then release.
    struct Tick {
        double after;
        TString goal;
    };
    const Tick ticks[] = {
        {0.4, tutorial().goalHoldForSeconds(5)},   {0.2, tutorial().goalHoldForSeconds(4)},
        {3.0, tutorial().goalHoldForSeconds(1)},   {1.35, tutorial().goalHoldForSeconds(1)},
        {0.1, keyText("lesson.releaseToZoomOut")},
    };
    for (const Tick& tick : ticks) {
        frame(tick.after);
        EXPECT_EQ(lesson()->goal, tick.goal) << tick.after;
    }
    release();
    EXPECT_EQ(spying().step, 3);
    EXPECT_EQ(lesson()->goal, clickOverGoal(2));

    zoomOn(2);
    frame(5.1);
    release();
    EXPECT_EQ(spying().step, 5);
    frame();
    EXPECT_TRUE(lesson()->isComplete);
}

TEST_F(SpyingLessons, AWrongZoomOrAnEarlyReleaseStartsThePartAgain) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    beginTutorial({make<CLILessonKlondikeSpyingOnOthers>});
    startLesson();

    zoomOn(2);  // the other computer player: allowed, but it does not count
    EXPECT_EQ(spying().step, 1);
    frame(6.0);
    release();
    EXPECT_EQ(spying().step, 1);
    EXPECT_EQ(liveLabels().size(), 1u) << "the hint shows again";

    zoomOn(1);
    frame(4.9);
    release();
    EXPECT_EQ(spying().step, 1) << "released 0.1 s early";
    EXPECT_EQ(lesson()->goal, clickOverGoal(1));

    zoomOn(1);
    frame(5.0);
    release();
    EXPECT_EQ(spying().step, 3);
    zoomOn(1);
    release();
    EXPECT_EQ(spying().step, 3);
    EXPECT_EQ(lesson()->goal, clickOverGoal(2));
    zoomOn(2);
    frame(1.0);
    release();
    EXPECT_EQ(spying().step, 3) << "part 2 starts again, not part 1";
    EXPECT_FALSE(lesson()->isComplete);

    skipLesson();
    EXPECT_TRUE(liveLabels().empty());
}

// Each game type that teaches spying has its member; the dealing ones start
// a fresh three-player game, and only Speed Frog runs the shot clock.
TEST_F(SpyingLessons, EveryGameTypeHasItsMember) {
    struct Case {
        GameType type;
        std::unique_ptr<CLILesson> (*maker)();
        bool clockRuns;
        bool deals;
    };
    const Case cases[] = {
        {GameType::Freecell, make<CLILessonFreecellSpyingOnOthers>, false, false},
        {GameType::Thirteen, make<CLILessonThirteenInMiddleSpyingOnOthers>, false, true},
        {GameType::SpeedFrog, make<CLILessonSpeedFrogSpyingOnOthers>, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A dealing member turns a two-player table into a fresh one of three.
        ASSERT_TRUE(startGame(c.type, c.deals ? 2 : 3));
        beginTutorial({c.maker});
        startLesson();
        EXPECT_EQ(lesson()->name, u"[lesson.spyingOnOthers]");
        EXPECT_EQ(game->getNumPlayers(), 3);
        EXPECT_EQ(lesson()->isClockStopped(), !c.clockRuns);
        EXPECT_EQ(lesson()->showsTimeLeft(), c.clockRuns);
        zoomOn(1);
        frame(5.0);
        release();
        zoomOn(2);
        frame(5.0);
        release();
        frame();
        EXPECT_TRUE(lesson()->isComplete);
        pressContinue();
    }
}
