#include <gtest/gtest.h>

#include "engine/scene/CLICard.h"
#include "engine/scene/TextBubbleObject.h"
#include "rules/CMNPlayer.h"
#include "tests/support/LessonHarness.h"

namespace {

TString text(const char16_t* key) {
    return gResourceManager->getText(key);
}

// A lesson of two steps on a Klondike table: the ace of hearts from the
// first tableau onto common stack 0, then the two of hearts from the second
// tableau onto it. Any other move is refused. Skipping plays the rest.
class HeartsLesson : public CLILesson {
public:
    HeartsLesson() { setName(text(u"lesson.playingToCommonStacks")); }

    void arrangeTable() override {
        if (!dealTable(GameType::Klondike)) {
            return;
        }
        game->setCardAt(1, Suit::Hearts, PileKind::Tableau, 0, 0, 0);
        game->setCardAt(2, Suit::Hearts, PileKind::Tableau, 1, 1, 0);
        game->setState(GameState::Playing);
    }

    void start() override {
        CLILesson::start();
        enterStep(1);
    }

    bool checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                   CMNCardStack* hand) override {
        (void)source;
        if (!player || player->getSeat() != 0 || hand->getNumCards() != 1 ||
            dest->getKind() != PileKind::Common) {
            return false;
        }
        const CMNCard* card = hand->getBottomCard();
        if (step == 1 && card->getRank() == 1 && card->getSuit() == Suit::Hearts &&
            dest->getIndex() == 0) {
            enterStep(2);
            return true;
        }
        if (step == 2 && card->getRank() == 2 && card->getSuit() == Suit::Hearts) {
            removeHint(hint);
            step = 3;
            isComplete = true;
            return true;
        }
        return false;
    }

    void endLesson() override {
        for (; step >= 1 && step <= 2; ++step) {
            moveTopCard(step == 1 ? 0 : 1);
        }
        removeHint(hint);
        CLILesson::endLesson();
    }

    TextBubbleObject* hint = nullptr;

private:
    CLIStack* tableau(int32_t index) const {
        return dynamic_cast<CLIStack*>(game->getPlayer(0)->getTableau(index));
    }

    void enterStep(int32_t next) {
        const TString doubleClick = text(u"tutorial.doubleClick");
        if (next == 1) {
            setGoal(tutorial->goalDoubleClickOnAce(2));
            tutorial->showHint(doubleClick, hint, tableau(0), -1, 0, -1);
        } else {
            setGoal(tutorial->goalDoubleClickOnCard(2, 2, 1, 2));
            tutorial->showHint(doubleClick, hint, tableau(1), -1, 0, -1);
        }
        step = next;
    }

    void moveTopCard(int32_t fromTableau) {
        CLIStack* from = tableau(fromTableau);
        std::unique_ptr<CMNCardStack> top = from->splitAt(from->getNumCards() - 1);
        game->getCommonStack(0)->appendStack(*top);
    }
};

// A lesson with nothing to arrange, refusing every move.
class QuietLesson : public CLILesson {
public:
    QuietLesson() { setName(u"quiet"); }
    void arrangeTable() override {}
    bool checkMove(CMNPlayer*, CMNCardStack*, CMNCardStack*, CMNCardStack*) override {
        return false;
    }
};

std::unique_ptr<CLILesson> makeHearts() {
    return std::make_unique<HeartsLesson>();
}

std::unique_ptr<CLILesson> makeQuiet() {
    return std::make_unique<QuietLesson>();
}

TString goalShown(const TString& goal) {
    TString shown = text(u"lesson.currentGoal");
    shown += u"\n";
    shown += goal;
    return shown;
}

class LessonHarnessPlay : public LessonHarness {
protected:
    HeartsLesson& hearts() { return *dynamic_cast<HeartsLesson*>(lesson()); }
};

}  // namespace

TEST_F(LessonHarnessPlay, GoldenPathTeachesRefusesCongratulatesAndEnds) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    beginTutorial({makeHearts});
    EXPECT_EQ(tutorial().getTutorialState(), eTutorialLessonIntro);
    EXPECT_EQ(tutorial().getTitle(), u"[tutorial.gettingStartedPlaying [trellane.klondike]]");
    ASSERT_EQ(tutorial().getLessonNames().size(), 1u);
    EXPECT_EQ(tutorial().getLessonNames()[0], u"[lesson.playingToCommonStacks]");

    startLesson();
    // The lesson dealt its own table of three.
    EXPECT_EQ(game->getNumPlayers(), 3);
    EXPECT_EQ(box.title, u"[tutorial.lessonIndexOfTotal 1 1 [lesson.playingToCommonStacks]]");
    EXPECT_EQ(box.text,
              u"[lesson.currentGoal]\n[lesson.doubleClickOnAce [trellane.rankOfSuit "
              u"[trellane.ace] [trellane.hearts]]]");
    EXPECT_FALSE(box.continueShown);
    EXPECT_EQ(box.textColour, CLITutorial::kNormalTextColour);
    ASSERT_EQ(liveLabels().size(), 1u);
    EXPECT_EQ(liveLabels()[0]->getText(), u"[tutorial.doubleClick]");
    EXPECT_EQ(hearts().step, 1);

    // The ace onto the wrong common stack: the rules would take it, the
    // lesson does not; the hand flies back and the try-again box opens.
    EXPECT_FALSE(drag(tableau(0, 0), -1, common(1)));
    EXPECT_EQ(tableau(0, 0)->getTopCard()->getRank(), 1);
    ASSERT_EQ(box.openTryAgainBoxes(), 1);
    EXPECT_EQ(box.tryAgainBoxes[0].title, u"[lesson.tryAgain]");
    EXPECT_EQ(box.tryAgainBoxes[0].message, box.text);
    EXPECT_TRUE(lesson()->tryAgainShown);
    EXPECT_TRUE(box.pressTryAgainOk());
    EXPECT_FALSE(lesson()->tryAgainShown);

    EXPECT_TRUE(drag(tableau(0, 0), -1, common(0)));
    EXPECT_EQ(hearts().step, 2);
    EXPECT_EQ(box.text, goalShown(tutorial().goalDoubleClickOnCard(2, 2, 1, 2)));
    EXPECT_EQ(liveLabels().size(), 1u);

    EXPECT_TRUE(drag(tableau(0, 1), -1, common(0)));
    frame();
    EXPECT_TRUE(lesson()->isComplete);
    EXPECT_EQ(box.text, u"[tutorial.congratsCompletingLesson]");
    EXPECT_TRUE(box.continueShown);
    EXPECT_EQ(box.textColour, CLITutorial::kCongratsTextColour);
    EXPECT_EQ(box.backgroundColour, CLITutorial::kCongratsBackgroundColour);
    EXPECT_TRUE(liveLabels().empty());
    const size_t callsAfterCongrats = box.calls.size();
    frame();
    EXPECT_EQ(box.calls.size(), callsAfterCongrats) << "congratulated twice";

    pressContinue();
    EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
    EXPECT_EQ(tutorial().getCurrentLesson(), nullptr);
    EXPECT_EQ(tutorial().getLessonIndex(), -1);
    EXPECT_EQ(tutorial().getLessonCount(), 1) << "the list stays until the tutorial ends";
    EXPECT_EQ(common(0)->getNumCards(), 2);
}

TEST_F(LessonHarnessPlay, SkippingPlaysTheRestOfTheScriptAndMovesOn) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    beginTutorial({makeHearts, makeQuiet});
    startLesson();
    ASSERT_TRUE(drag(tableau(0, 0), -1, common(0)));

    skipLesson();
    EXPECT_EQ(common(0)->getNumCards(), 2) << "the two of hearts was played for the learner";
    EXPECT_TRUE(liveLabels().empty());
    EXPECT_FALSE(tutorial().isSkipDialogOpen());
    EXPECT_EQ(box.text, u"[lesson.currentGoal]\n") << "an unfinished lesson leaves the prefix";
    EXPECT_EQ(tutorial().getTutorialState(), eTutorialLessonIntro);
    EXPECT_TRUE(tutorial().hasAdvanced());
    EXPECT_EQ(tutorial().getLessonIndex(), 1);

    startLesson();
    EXPECT_EQ(box.title, u"[tutorial.lessonIndexOfTotal 2 2 quiet]");
    skipLesson();
    EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
    // Nothing is left to move on from.
    pressContinue();
    EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
    EXPECT_EQ(tutorial().getCurrentLesson(), nullptr);
}

TEST_F(LessonHarnessPlay, AMoveTheRulesRefuseLeavesTheLessonWhereItWas) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    beginTutorial({makeHearts});
    startLesson();
    TextBubbleObject* const firstHint = hearts().hint;
    const TString firstGoal = box.text;

    // The lesson accepts the ace, but the game is no longer in play when it
    // lands, so the rules refuse it.
    ASSERT_NE(startDrag(tableau(0, 0), -1, common(0)), nullptr);
    game->setState(GameState::Countdown);
    settle();
    EXPECT_EQ(common(0)->getNumCards(), 0);
    EXPECT_EQ(tableau(0, 0)->getTopCard()->getRank(), 1);
    EXPECT_EQ(hearts().step, 1);
    EXPECT_EQ(hearts().hint, firstHint);
    EXPECT_EQ(box.text, firstGoal);
    ASSERT_EQ(liveLabels().size(), 1u);
    EXPECT_EQ(liveLabels()[0], firstHint);
    EXPECT_EQ(box.openTryAgainBoxes(), 0) << "the learner did the right thing";

    // Once the game plays again the same move goes through.
    game->setState(GameState::Playing);
    EXPECT_TRUE(drag(tableau(0, 0), -1, common(0)));
    EXPECT_EQ(hearts().step, 2);
    frame();
    EXPECT_EQ(liveLabels().size(), 1u);
    EXPECT_NE(liveLabels()[0], firstHint);
}

TEST_F(LessonHarnessPlay, AGameTypeWithoutLessonsReportsTheLoadError) {
    ASSERT_TRUE(startGame(GameType::Golf, 2));
    beginTutorial({});
    EXPECT_EQ(tutorial().getTutorialState(), eTutorialLoadError);
    EXPECT_EQ(tutorial().getCurrentLesson(), nullptr);
    // Nothing harmful happens when the flow goes on regardless.
    tutorial().startCurrentLesson();
    tutorial().nextLesson();
    frame();
    EXPECT_EQ(tutorial().getTutorialState(), eTutorialLoadError);
}

TEST_F(LessonHarnessPlay, TryAgainOkAfterTheLessonsWereClearedReachesNoLesson) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    beginTutorial({makeQuiet});
    startLesson();
    lesson()->tryAgain();
    ASSERT_EQ(box.openTryAgainBoxes(), 1);
    tutorial().clearLessons();
    // The box outlived its lesson; its OK must not reach the deleted object.
    EXPECT_TRUE(box.pressTryAgainOk());
    EXPECT_EQ(tutorial().getCurrentLesson(), nullptr);
}
