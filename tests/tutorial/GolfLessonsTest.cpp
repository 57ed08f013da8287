#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/FlyingSuitObject.h"
#include "engine/scene/TextBubbleObject.h"
#include "platform/Random.h"
#include "rules/CMNCard.h"
#include "rules/CMNPlayer.h"
#include "tests/support/GoldenPathLessons.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/GolfLessons.h"

namespace {

// One learner action: a click on a tableau's top card (the game plays it
// onto the waste) or a click on the stock.
struct Act {
    enum Kind { Card, Stock } kind = Card;
    int32_t tableau = 0;
};

Act card(int32_t tableau) {
    return Act{Act::Card, tableau};
}
Act stockClick() {
    return Act{Act::Stock, 0};
}

class GolfLessons : public GoldenPathLessons<Act> {
protected:
    // Every pile of the learner, card by card with the face-up state.
    std::string piles() const override {
        std::string out;
        auto add = [&out](const char* name, const CMNCardStack* pile) {
            describePile(out, name, pile);
        };
        CMNPlayer* player = game->getPlayer(0);
        for (int32_t i = 0; i < player->getNumTableaus(); ++i) {
            add("tableau", player->getTableau(i));
        }
        add("stock", player->getStock());
        add("waste", player->getWaste());
        return out;
    }

    // The three scripted lessons' golden paths, in the driver's order.
    std::vector<std::vector<Act>> golden() const override {
        return {
            {card(5), card(5), card(6), card(6), card(6), card(5)},
            {stockClick(), card(6), stockClick(), stockClick(), card(2), card(4), card(0),
             stockClick(), card(1), card(5), card(3), stockClick(), card(3)},
            {card(1), card(3), stockClick(), card(2), card(3), stockClick(), card(1)},
        };
    }

    std::vector<LessonMaker> gameLessons() const override { return golfLessons(); }

    bool perform(const Act& act) override {
        if (act.kind == Act::Stock) {
            return clickStock();
        }
        return drag(tableau(0, act.tableau), -1, waste(0));
    }

    const CMNCard* wasteTop() const { return waste(0)->getTopCard(); }

    std::vector<FlyingSuitObject*> balls() const {
        std::vector<FlyingSuitObject*> live;
        for (const auto& entry : game->getSceneObjects()) {
            auto* ball = dynamic_cast<FlyingSuitObject*>(entry.object);
            if (ball && !ball->dead) {
                live.push_back(ball);
            }
        }
        return live;
    }
    // Lets every ball now in the air run out its time unclicked: they go as
    // the frame that draws them past their lifetime lets them go.
    void letBallsExpire() {
        const std::vector<FlyingSuitObject*> flying = balls();
        setTime(gAppTime.load() + FlyingSuitObject::kLifetimeSeconds + 0.5);
        for (FlyingSuitObject* ball : flying) {
            ball->render(&resources.device());
        }
    }

    CLILessonGolfClickingOnBonusBalls* startBonusLesson() {
        begin(2);
        playThrough(3);
        return dynamic_cast<CLILessonGolfClickingOnBonusBalls*>(lesson());
    }
};

}  // namespace

TEST_F(GolfLessons, TheDriverRunsTheFourLessonsInOrder) {
    const std::vector<LessonMaker> lessons = golfLessons();
    ASSERT_EQ(lessons.size(), 4u);
    const char16_t* names[] = {u"[lesson.playingInSeriesGolf]", u"[lesson.dealingFromStock]",
                               u"[lesson.winningTheGame]", u"[lesson.clickingOnBonusBalls]"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lessons[i]()->name, names[i]);
    }
}

// The scripted table is the same whatever the shuffle: the eight of spades
// on the waste and the seven of diamonds on tableau 5. Each lesson plays to
// its end and leaves the table the next one expects; the winning lesson
// empties the tableaux.
TEST_F(GolfLessons, GoldenPathPlaysEveryScriptedLessonToTheEnd) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    std::string unnamedCards;
    for (uint32_t seed : {1u, 9u}) {
        SCOPED_TRACE(seed);
        begin(seed);
        ASSERT_EQ(game->getNumPlayers(), 1);
        EXPECT_EQ(wasteTop()->getRank(), 8);
        EXPECT_EQ(wasteTop()->getSuit(), Suit::Spades);
        EXPECT_EQ(tableau(0, 5)->getTopCard()->getRank(), 7);
        EXPECT_EQ(tableau(0, 5)->getTopCard()->getSuit(), Suit::Diamonds);
        EXPECT_EQ(stock(0)->getNumCards(), 16);
        // The cards the placements leave alone differ from deal to deal.
        const std::string table = piles();
        EXPECT_NE(table, unnamedCards);
        unnamedCards = table;

        const auto path = golden();
        for (size_t l = 0; l < path.size(); ++l) {
            auto* scripted = dynamic_cast<ScriptedLesson*>(lesson());
            ASSERT_NE(scripted, nullptr);
            for (size_t s = 0; s < path[l].size(); ++s) {
                EXPECT_EQ(scripted->step, static_cast<int32_t>(s + 1));
                EXPECT_EQ(liveLabels().size(), 1u) << "lesson " << l << " step " << s + 1;
                ASSERT_TRUE(perform(path[l][s])) << "lesson " << l << " step " << s + 1;
                EXPECT_EQ(box.openTryAgainBoxes(), 0);
            }
            frame();
            EXPECT_TRUE(scripted->isComplete);
            EXPECT_EQ(scripted->step, scripted->stepCount() + 1);
            EXPECT_TRUE(liveLabels().empty());
            if (l == 0) {
                EXPECT_EQ(wasteTop()->getRank(), 8);
                EXPECT_EQ(wasteTop()->getSuit(), Suit::Diamonds);
            }
            if (l == 2) {
                for (int32_t t = 0; t < 7; ++t) {
                    EXPECT_TRUE(tableau(0, t)->isEmpty()) << "tableau " << t;
                }
                EXPECT_EQ(wasteTop()->getRank(), 1);
                EXPECT_EQ(wasteTop()->getSuit(), Suit::Diamonds);
            }
            pressContinue();
            startLesson();
        }
        EXPECT_NE(dynamic_cast<CLILessonGolfClickingOnBonusBalls*>(lesson()), nullptr);
        skipLesson();
        EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
    }
}

// The winning lesson sweeps the table down from what the dealing lesson
// left: two cards on tableaux 1 and 3, one on tableau 2, two in the stock
// and the four of spades on the waste.
TEST_F(GolfLessons, TheWinningLessonStartsFromTheSweptTable) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    begin(4);
    playThrough(2);
    const int32_t sizes[] = {0, 2, 1, 2, 0, 0, 0};
    for (int32_t t = 0; t < 7; ++t) {
        EXPECT_EQ(tableau(0, t)->getNumCards(), sizes[t]) << "tableau " << t;
    }
    EXPECT_EQ(tableau(0, 1)->getCardAt(0)->getRank(), 1);
    EXPECT_EQ(tableau(0, 2)->getCardAt(0)->getRank(), 12);
    EXPECT_EQ(tableau(0, 3)->getCardAt(1)->getRank(), 4);
    ASSERT_EQ(stock(0)->getNumCards(), 2);
    EXPECT_EQ(stock(0)->getTopCard()->getRank(), 13);
    EXPECT_EQ(stock(0)->getTopCard()->getSuit(), Suit::Spades);
    EXPECT_EQ(wasteTop()->getRank(), 4);
    EXPECT_EQ(wasteTop()->getSuit(), Suit::Spades);
    EXPECT_TRUE(wasteTop()->isFaceUp());
}

// Skipping at any step leaves the same table as the golden path. The
// winning lesson has nothing scripted at its end: a skip leaves the cards
// where they lie.
TEST_F(GolfLessons, SkippingAtEveryStepLeavesTheGoldenTable) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    const uint32_t seed = 3;
    const auto path = golden();
    for (size_t l = 0; l < path.size(); ++l) {
        begin(seed);
        playThrough(l);
        std::vector<std::string> tables;
        for (const Act& act : path[l]) {
            tables.push_back(piles());
            ASSERT_TRUE(perform(act));
        }
        const std::string expected = piles();
        for (size_t skipAt = 0; skipAt <= path[l].size(); ++skipAt) {
            SCOPED_TRACE("lesson " + std::to_string(l) + " skipped at step " +
                         std::to_string(skipAt + 1));
            ASSERT_NO_FATAL_FAILURE(skipLessonAfter(seed, l, skipAt));
            const bool scriptedEnd = l < 2 || skipAt == path[l].size();
            EXPECT_EQ(piles(), scriptedEnd ? expected : tables[skipAt]);
            EXPECT_TRUE(liveLabels().empty());
        }
    }
}

// Per step: a stock click where a card is awaited, another card the rules
// would take, a clicked card the waste does not take, and a card where a
// stock click is awaited are refused, with the step and the table unchanged
// and one try-again box.
TEST_F(GolfLessons, WrongActionsAreRefusedAtEveryStep) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    begin(11);
    const auto path = golden();
    for (size_t l = 0; l < path.size(); ++l) {
        auto* scripted = dynamic_cast<ScriptedLesson*>(lesson());
        ASSERT_NE(scripted, nullptr);
        for (size_t s = 0; s < path[l].size(); ++s) {
            SCOPED_TRACE("lesson " + std::to_string(l) + " step " + std::to_string(s + 1));
            const Act& right = path[l][s];
            std::vector<WrongAction> wrongs;
            if (right.kind == Act::Card) {
                wrongs.push_back({"stock click", [this] { return clickStock(); }});
            }
            for (int32_t t = 0; t < 7; ++t) {
                CLIStack* other = tableau(0, t);
                if ((right.kind == Act::Card && t == right.tableau) || other->isEmpty() ||
                    !waste(0)->canAcceptCard(other->getTopCard())) {
                    continue;
                }
                wrongs.push_back(
                    {"another card", [this, other] { return drag(other, -1, waste(0)); }});
                break;
            }
            for (int32_t t = 0; t < 7; ++t) {
                CLIStack* other = tableau(0, t);
                if (other->isEmpty() || waste(0)->canAcceptCard(other->getTopCard())) {
                    continue;
                }
                wrongs.push_back({"a card the waste does not take, clicked",
                                  [this, other] { return clickTopCard(other); }});
                break;
            }
            expectRefused(
                wrongs, [this] { return piles(); }, l, s + 1);
            ASSERT_TRUE(perform(right));
        }
        frame();
        ASSERT_TRUE(scripted->isComplete);
        // In the done step every action is refused.
        EXPECT_FALSE(clickStock());
        while (box.pressTryAgainOk()) {
        }
        pressContinue();
        startLesson();
    }
}

// The series lesson compares the card alone: the awaited card is taken
// whichever pile it comes from and goes to (the rules, asked afterwards,
// decide where a Golf card may go), and another card is refused even from
// the very pile onto the waste.
TEST_F(GolfLessons, TheCardStepsCompareTheCardAlone) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    begin(6);
    auto* series = dynamic_cast<ScriptedLesson*>(lesson());
    ASSERT_NE(series, nullptr);
    CLIStack* sevenOfDiamonds = tableau(0, 5);
    std::unique_ptr<CMNCardStack> hand = sevenOfDiamonds->splitAt(4);
    ASSERT_EQ(hand->getBottomCard()->getRank(), 7);
    CMNPlayer* learner = game->getPlayer(0);
    EXPECT_TRUE(series->checkMove(learner, tableau(0, 4), tableau(0, 2), hand.get()));
    EXPECT_EQ(series->step, 2);
    sevenOfDiamonds->appendStack(*hand);

    // Another card, from the very pile and onto the waste, is refused.
    std::unique_ptr<CMNCardStack> wrong = tableau(0, 6)->splitAt(4);
    EXPECT_FALSE(series->checkMove(learner, tableau(0, 6), waste(0), wrong.get()));
    tableau(0, 6)->appendStack(*wrong);
    EXPECT_EQ(series->step, 2);
}

TEST_F(GolfLessons, EndingTheSeriesLessonAtAnyStepLeavesTheSixCardsOnTheWaste) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    for (int32_t played = 0; played <= 6; ++played) {
        SCOPED_TRACE(played);
        begin(8);
        for (int32_t s = 0; s < played; ++s) {
            ASSERT_TRUE(perform(golden()[0][static_cast<size_t>(s)]));
        }
        skipLesson();
        const CMNCardStack* pile = waste(0);
        ASSERT_EQ(pile->getNumCards(), 7);
        const int32_t ranks[] = {8, 7, 6, 7, 8, 9, 8};
        for (int32_t i = 0; i < 7; ++i) {
            EXPECT_EQ(pile->getCardAt(i)->getRank(), ranks[i]) << i;
        }
        EXPECT_EQ(pile->getTopCard()->getSuit(), Suit::Diamonds);
    }
}

// The bonus-ball lesson: the game runs (not paused, every move and stock
// click accepted), five balls fly, all five going unclicked opens the
// try-again box once, and its OK throws five more.
TEST_F(GolfLessons, UnclickedBallsBringTheTryAgainBoxAndItsOkThrowsFiveMore) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    CLILessonGolfClickingOnBonusBalls* bonus = startBonusLesson();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->step, 1);
    EXPECT_EQ(lesson()->goal, u"[lesson.clickOnBonusBalls]");
    EXPECT_FALSE(tutorial().isGamePaused());
    EXPECT_TRUE(tutorial().isClockStopped());
    EXPECT_TRUE(tutorial().allowsBonusBalls());
    EXPECT_FALSE(tutorial().allowGameEnd(1));
    EXPECT_TRUE(clickStock());
    EXPECT_EQ(balls().size(), 5u);
    EXPECT_EQ(bonus->ballsInFlight, 5);

    frame();
    EXPECT_EQ(box.openTryAgainBoxes(), 0);
    letBallsExpire();
    EXPECT_EQ(bonus->ballsInFlight, 0);
    frame();
    frame();
    EXPECT_EQ(box.openTryAgainBoxes(), 1);
    EXPECT_TRUE(box.pressTryAgainOk());
    EXPECT_EQ(balls().size(), 5u);
    EXPECT_EQ(bonus->ballsInFlight, 5);
    EXPECT_FALSE(bonus->isComplete);
}

// The skip confirmation suspends the try-again check; closing it without
// skipping throws five new balls. With five still in the air that makes ten
// in the air, and the count says ten: counting the count itself in would
// throw ten more (fifteen flying) and open the box while five still fly.
TEST_F(GolfLessons, ClosingTheSkipBoxThrowsFiveBallsAndTheCountFollowsTheAir) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    CLILessonGolfClickingOnBonusBalls* bonus = startBonusLesson();
    ASSERT_NE(bonus, nullptr);
    ASSERT_EQ(balls().size(), 5u);

    tutorial().onSkipDialogOpened();
    letBallsExpire();
    frame();
    frame();
    EXPECT_EQ(box.openTryAgainBoxes(), 0) << "the skip box holds the try-again box back";
    tutorial().onSkipDialogClosed();
    EXPECT_EQ(balls().size(), 5u);
    EXPECT_EQ(bonus->ballsInFlight, 5);

    tutorial().onSkipDialogOpened();
    tutorial().onSkipDialogClosed();
    EXPECT_EQ(balls().size(), 10u);
    EXPECT_EQ(bonus->ballsInFlight, 10);

    // Half of them go; the box waits for the rest.
    std::vector<FlyingSuitObject*> flying = balls();
    setTime(gAppTime.load() + FlyingSuitObject::kLifetimeSeconds + 0.5);
    for (size_t i = 0; i < 5; ++i) {
        flying[i]->render(&resources.device());
    }
    frame();
    EXPECT_EQ(bonus->ballsInFlight, 5);
    EXPECT_EQ(box.openTryAgainBoxes(), 0);
}

// A click on any ball completes the lesson, a ball of the game's own streak
// bonus too; no further balls are thrown and no try-again box opens.
TEST_F(GolfLessons, ClickingABallCompletesTheLesson) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    CLILessonGolfClickingOnBonusBalls* bonus = startBonusLesson();
    ASSERT_NE(bonus, nullptr);
    game->throwSmallSuits(1);
    EXPECT_EQ(balls().size(), 6u);
    FlyingSuitObject* streakBall = nullptr;
    for (FlyingSuitObject* ball : balls()) {
        streakBall = ball->small ? ball : streakBall;
    }
    ASSERT_NE(streakBall, nullptr);
    streakBall->onLeftMouseDown(ScenePointer{});
    frame();
    EXPECT_TRUE(bonus->isComplete);
    EXPECT_EQ(bonus->step, 2);
    EXPECT_TRUE(box.continueShown);
    EXPECT_FALSE(tutorial().allowsBonusBalls());
    letBallsExpire();
    frame();
    EXPECT_EQ(box.openTryAgainBoxes(), 0);
    pressContinue();
    EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
}
