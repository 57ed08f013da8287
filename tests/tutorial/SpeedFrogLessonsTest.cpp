#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/AnimatedMove.h"
#include "client/CLIPlayer.h"
#include "engine/scene/TextBubbleObject.h"
#include "platform/Random.h"
#include "rules/CMNCard.h"
#include "rules/CMNPlayer.h"
#include "tests/support/GoldenPathLessons.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/SpeedFrogLessons.h"
#include "tutorial/lessons/SpyingLesson.h"

namespace {

// One learner action: the top card of a tableau dragged onto a Speed Frog
// common stack, or a wait for a computer player's scripted card.
struct Act {
    enum Kind { Drag, Wait } kind = Drag;
    int32_t tableau = 0;
    int32_t stack = 0;
};

Act play(int32_t tableau, int32_t stack) {
    return Act{Act::Drag, tableau, stack};
}
Act await() {
    return Act{Act::Wait, 0, 0};
}

class SpeedFrogLessons : public GoldenPathLessons<Act> {
protected:
    CLIStack* frog(int32_t index) const {
        return dynamic_cast<CLIStack*>(game->getSpeedFrogCommonStack(index));
    }

    // The cards of every player's tableaux and of the Speed Frog common
    // stacks, and where each player's frog and streak stand.
    std::string piles() const override {
        std::string out;
        auto add = [&out](const char* name, const CMNCardStack* pile) {
            describePile(out, name, pile);
        };
        for (int32_t seat = 0; seat < game->getNumPlayers(); ++seat) {
            CMNPlayer* player = game->getPlayer(seat);
            for (int32_t i = 0; i < player->getNumTableaus(); ++i) {
                add("tableau", player->getTableau(i));
            }
            out += "progress " + std::to_string(player->getProgress()) + '\n';
        }
        for (int32_t i = 0; i < game->getNumSpeedFrogCommonStacks(); ++i) {
            add("frog stack", game->getSpeedFrogCommonStack(i));
        }
        return out;
    }
    // What the learner's last series left: streak, last stack, last players.
    std::string standing() const {
        CMNPlayer* learner = game->getPlayer(0);
        std::string out = "streak " + std::to_string(learner->getStreak());
        for (int32_t i = 0; i < game->getNumSpeedFrogCommonStacks(); ++i) {
            CMNCardStack* stack = game->getSpeedFrogCommonStack(i);
            if (learner->getLastDestStack() == stack) {
                out += " last stack " + std::to_string(i);
            }
            if (stack->getLastPlayer() == learner) {
                out += " played " + std::to_string(i);
            }
        }
        return out;
    }

    std::vector<std::vector<Act>> golden() const override {
        return {
            {play(1, 0), play(4, 3), play(4, 0), play(4, 3), play(4, 0), play(4, 3)},
            {play(0, 1), play(1, 1), play(0, 1), play(2, 1), play(2, 2), play(3, 2), play(2, 2),
             play(3, 2)},
            {play(0, 3), await(), await(), play(1, 3), await(), await(), play(1, 0)},
            {play(3, 2), play(3, 2), play(1, 2), play(0, 2), play(0, 2), play(2, 2), play(2, 2)},
        };
    }

    std::vector<LessonMaker> gameLessons() const override { return speedFrogLessons(); }

    bool perform(const Act& act) override {
        if (act.kind == Act::Wait) {
            return waitForNextStep();
        }
        return drag(tableau(0, act.tableau), -1, frog(act.stack));
    }
};

}  // namespace

TEST_F(SpeedFrogLessons, TheDriverRunsTheFiveLessonsInOrder) {
    const std::vector<LessonMaker> lessons = speedFrogLessons();
    ASSERT_EQ(lessons.size(), 5u);
    const char16_t* names[] = {u"[lesson.playingToCommonStacks]", u"[lesson.playingFrogSeries]",
                               u"[lesson.playingAgainstMultiPlayers]",
                               u"[lesson.racingToFinishLine]", u"[lesson.spyingOnOthers]"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lessons[i]()->name, names[i]);
    }
    EXPECT_NE(dynamic_cast<CLILessonSpeedFrogSpyingOnOthers*>(lessons[4]().get()), nullptr);
}

// Every lesson plays to its end on two deals; the frog jumps as the goals
// say, and each lesson leaves the table the next one expects. The lesson box
// stands at the left while a lesson about the learner's own frog runs (not
// while the computer players play), and the frog label goes with the finish
// line.
TEST_F(SpeedFrogLessons, GoldenPathPlaysEveryScriptedLessonToTheEnd) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 3));
    for (uint32_t seed : {1u, 13u}) {
        SCOPED_TRACE(seed);
        app.clear();
        begin(seed);
        EXPECT_EQ(app.count("setLessonDialogLeft 1"), 1);
        EXPECT_NE(tutorial().getFrogLabel(), nullptr);
        const auto path = golden();
        const uint32_t progressAfter[] = {6, 24, 27, 45};
        for (size_t l = 0; l < path.size(); ++l) {
            auto* scripted = dynamic_cast<ScriptedLesson*>(lesson());
            ASSERT_NE(scripted, nullptr);
            for (size_t s = 0; s < path[l].size(); ++s) {
                EXPECT_EQ(scripted->step, static_cast<int32_t>(s + 1));
                EXPECT_FALSE(liveLabels().empty()) << "lesson " << l << " step " << s + 1;
                ASSERT_TRUE(perform(path[l][s])) << "lesson " << l << " step " << s + 1;
                EXPECT_EQ(box.openTryAgainBoxes(), 0);
            }
            frame();
            EXPECT_TRUE(scripted->isComplete);
            EXPECT_EQ(scripted->step, scripted->stepCount() + 1);
            EXPECT_EQ(game->getPlayer(0)->getProgress(), progressAfter[l]) << "lesson " << l;
            EXPECT_EQ(app.count("setLessonDialogLeft 1"),
                      l < 2 ? static_cast<int>(l + 1) : static_cast<int>(l));
            pressContinue();
            EXPECT_EQ(app.count("setLessonDialogLeft 0"), app.count("setLessonDialogLeft 1"));
            startLesson();
        }
        EXPECT_EQ(tutorial().getFrogLabel(), nullptr);
        EXPECT_NE(dynamic_cast<CLILessonSpeedFrogSpyingOnOthers*>(lesson()), nullptr);
        skipLesson();
        EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
    }
}

// Skipping at any step leaves the same cards as the golden path and what
// the played series would have left: the frogs' progress, the learner's
// streak, its last stack and the stacks it played last on. The finish-line
// lesson has nothing scripted at its end.
TEST_F(SpeedFrogLessons, SkippingAtEveryStepLeavesTheGoldenTable) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 3));
    const uint32_t seed = 3;
    const auto path = golden();
    for (size_t l = 0; l < 3; ++l) {
        const std::string expected = goldenTable(seed, l);
        const std::string expectedStanding = standing();
        for (size_t skipAt = 0; skipAt <= path[l].size(); ++skipAt) {
            SCOPED_TRACE("lesson " + std::to_string(l) + " skipped at step " +
                         std::to_string(skipAt + 1));
            ASSERT_NO_FATAL_FAILURE(skipLessonAfter(seed, l, skipAt));
            EXPECT_EQ(piles(), expected);
            EXPECT_EQ(standing(), expectedStanding);
            // The frog keeps its label from one lesson to the next.
            EXPECT_EQ(liveLabels().size(), 1u);
        }
    }
}

// Per step: the awaited card onto another Speed Frog common stack, another
// of the learner's cards onto the awaited stack, a learner's move in a
// waiting step, a stock click and a computer player's card. Each is refused
// with the step and the table unchanged; the try-again box opens for the
// learner only.
TEST_F(SpeedFrogLessons, WrongActionsAreRefusedAtEveryStep) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 3));
    begin(11);
    const auto path = golden();
    for (size_t l = 0; l < path.size(); ++l) {
        auto* scripted = dynamic_cast<ScriptedLesson*>(lesson());
        ASSERT_NE(scripted, nullptr);
        for (size_t s = 0; s < path[l].size(); ++s) {
            const Act& right = path[l][s];
            std::vector<WrongAction> wrongs;
            wrongs.push_back({"stock click", [this] { return clickStock(); }, true});
            auto legal = [this](CLIStack* from, CLIStack* to) {
                return from != to && !from->isEmpty() && to->canAcceptCard(from->getTopCard());
            };
            if (right.kind == Act::Drag) {
                CLIStack* from = tableau(0, right.tableau);
                for (int32_t i = 0; i < 4; ++i) {
                    if (i != right.stack && legal(from, frog(i))) {
                        wrongs.push_back(
                            {"another stack", [=, this] { return drag(from, -1, frog(i)); }, true});
                        break;
                    }
                }
                for (int32_t t = 0; t < 5; ++t) {
                    if (t != right.tableau && legal(tableau(0, t), frog(right.stack))) {
                        wrongs.push_back(
                            {"another card",
                             [=, this] { return drag(tableau(0, t), -1, frog(right.stack)); },
                             true});
                        break;
                    }
                }
                for (int32_t t = 0; t < 5; ++t) {
                    if (legal(tableau(1, t), frog(right.stack))) {
                        wrongs.push_back(
                            {"a computer seat",
                             [=, this] { return dragAs(1, tableau(1, t), frog(right.stack)); },
                             false});
                        break;
                    }
                }
            } else {
                for (int32_t t = 0; t < 5 && wrongs.size() < 2; ++t) {
                    for (int32_t i = 0; i < 4; ++i) {
                        if (legal(tableau(0, t), frog(i))) {
                            wrongs.push_back(
                                {"a move while waiting",
                                 [=, this] { return drag(tableau(0, t), -1, frog(i)); }, true});
                            break;
                        }
                    }
                }
            }
            expectRefused(
                wrongs, [this] { return piles(); }, l, s + 1);
            ASSERT_TRUE(perform(right)) << "lesson " << l << " step " << s + 1;
        }
        ASSERT_NO_FATAL_FAILURE(finishLesson());
    }
}

// The finish line's destination label sits on the top card of stack 2 in
// the first step and just above it later; the frog series labels the frog
// afresh at every step.
TEST_F(SpeedFrogLessons, LabelsFollowTheCardsAndTheFrog) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 3));
    begin(5);
    playThrough(1);
    for (size_t s = 0; s < golden()[1].size(); ++s) {
        TextBubbleObject* frogLabel = tutorial().getFrogLabel();
        ASSERT_NE(frogLabel, nullptr);
        ASSERT_TRUE(perform(golden()[1][s]));
        if (s + 1 < golden()[1].size()) {
            // A new label (the old one is gone from the scene by now).
            EXPECT_NE(tutorial().getFrogLabel(), frogLabel) << "step " << s + 1;
            EXPECT_NE(tutorial().getFrogLabel(), nullptr) << "step " << s + 1;
        }
    }
    frame();
    pressContinue();
    startLesson();
    const auto path = golden();
    for (const Act& act : path[2]) {
        ASSERT_TRUE(perform(act));
    }
    frame();
    pressContinue();
    startLesson();
    auto* finish = dynamic_cast<ScriptedLesson*>(lesson());
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->stepAt(1).hintB.offset, -1);
    for (int32_t s = 2; s <= finish->stepCount(); ++s) {
        EXPECT_EQ(finish->stepAt(s).hintB.offset, 0) << s;
        EXPECT_EQ(finish->stepAt(s).hintB.base, lesson::At::Count) << s;
    }
    EXPECT_EQ(std::u16string(finish->stepAt(7).hintB.key), u"tutorial.toHereForWin");
}
