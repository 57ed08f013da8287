#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/AnimatedMove.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/TextBubbleObject.h"
#include "platform/Random.h"
#include "rules/CMNCard.h"
#include "rules/CMNPlayer.h"
#include "tests/support/GoldenPathLessons.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/SpyingLesson.h"
#include "tutorial/lessons/ThirteenInMiddleLessons.h"

namespace {

using Pile = std::function<CLIStack*()>;

// One learner action: a drag from a pile (fromIndex -1: the top card) onto
// another, a click on the stock, or waiting for a computer player's card.
struct Act {
    enum Kind { Drag, Click, Wait } kind = Drag;
    Pile source;
    int32_t fromIndex = -1;
    Pile dest;
};

constexpr size_t kWinningLesson = 6;

class ThirteenInMiddleLessons : public GoldenPathLessons<Act> {
protected:
    void SetUp() override { ASSERT_TRUE(startGame(GameType::Thirteen, 3)); }

    CLIStack* middle(int32_t playerIndex) const {
        return dynamic_cast<CLIStack*>(game->getPlayer(playerIndex)->getThirteenPile());
    }
    ScriptedLesson* scripted() const { return dynamic_cast<ScriptedLesson*>(lesson()); }

    // Every pile of every player and the common stacks, card by card with
    // the face-up state.
    std::string piles() const override {
        std::string out;
        auto add = [&out](const char* name, const CMNCardStack* pile) {
            describePile(out, name, pile);
        };
        for (int32_t seat = 0; seat < game->getNumPlayers(); ++seat) {
            CMNPlayer* player = game->getPlayer(seat);
            add("middle", player->getThirteenPile());
            for (int32_t i = 0; i < player->getNumTableaus(); ++i) {
                add("tableau", player->getTableau(i));
            }
            add("stock", player->getStock());
            add("waste", player->getWaste());
        }
        for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
            add("common", game->getCommonStack(i));
        }
        return out;
    }
    // A pile's cards, bottom first, as "8C KD 3D".
    static std::string cardsOf(const CMNCardStack* pile) {
        std::string out;
        for (const CMNCard* card : pile->getCards()) {
            static const char* ranks[] = {"?", "A", "2", "3",  "4", "5", "6",
                                          "7", "8", "9", "10", "J", "Q", "K"};
            out += out.empty() ? "" : " ";
            out += ranks[card->getRank() % 14];
            out += "?DHCS"[static_cast<int>(card->getSuit()) % 5];
        }
        return out;
    }

    Pile tab(int32_t index) const {
        return [this, index] { return tableau(0, index); };
    }
    Pile mid() const {
        return [this] { return middle(0); };
    }
    Pile foundation(int32_t index) const {
        return [this, index] { return common(index); };
    }
    Pile myWaste() const {
        return [this] { return waste(0); };
    }
    Act dragTop(Pile from, Pile to) const {
        return Act{Act::Drag, std::move(from), -1, std::move(to)};
    }
    Act dragFrom(Pile from, int32_t at, Pile to) const {
        return Act{Act::Drag, std::move(from), at, std::move(to)};
    }
    Act click() const { return Act{Act::Click, {}, -1, {}}; }
    Act await() const { return Act{Act::Wait, {}, -1, {}}; }

    // The golden path of each scripted lesson, in the driver's order.
    std::vector<std::vector<Act>> golden() const override {
        std::vector<Act> dealing{click(), dragTop(myWaste(), foundation(2))};
        for (int i = 0; i < 5; ++i) {
            dealing.push_back(click());
        }
        dealing.push_back(dragTop(myWaste(), tab(0)));
        dealing.push_back(dragTop(myWaste(), tab(0)));
        dealing.push_back(dragTop(myWaste(), foundation(2)));
        for (int i = 0; i < 6; ++i) {
            dealing.push_back(click());
        }
        dealing.push_back(dragTop(myWaste(), foundation(2)));
        return {
            {dragTop(mid(), tab(0)), dragTop(mid(), tab(1)), dragTop(mid(), tab(2)),
             dragTop(mid(), tab(3))},
            {dragTop(mid(), foundation(0)), dragTop(tab(0), foundation(0)), dragTop(mid(), tab(0)),
             dragTop(mid(), foundation(1))},
            {dragTop(mid(), tab(2)), dragTop(tab(0), tab(2)), dragTop(mid(), tab(1)),
             dragFrom(tab(2), 0, tab(1)), dragTop(mid(), tab(0))},
            dealing,
            {click(), click(), click(), dragTop(myWaste(), tab(3)), dragTop(myWaste(), tab(2))},
            {dragTop(myWaste(), foundation(2)), await(), await(), dragTop(tab(2), foundation(2)),
             await(), dragTop(tab(1), foundation(2)), dragTop(tab(0), foundation(2)), await(),
             dragTop(tab(0), tab(2)), dragTop(tab(0), foundation(2)), dragFrom(tab(1), 1, tab(0)),
             dragTop(tab(1), foundation(2))},
            {click(), dragTop(myWaste(), foundation(0)), await(), dragTop(foundation(0), tab(3)),
             dragTop(mid(), tab(3)), dragTop(mid(), tab(1)), dragFrom(tab(0), 0, tab(1)),
             dragTop(mid(), tab(0))},
        };
    }

    std::vector<LessonMaker> gameLessons() const override { return thirteenInMiddleLessons(); }

    bool perform(const Act& act) override {
        switch (act.kind) {
            case Act::Click:
                return clickStock();
            case Act::Wait:
                return waitForNextStep();
            case Act::Drag:
                break;
        }
        return drag(act.source(), act.fromIndex, act.dest());
    }

    // Plays the current lesson up to (not including) step `stepNumber`.
    void playUpTo(size_t lessonIndex, int32_t stepNumber) {
        const auto path = golden();
        for (int32_t s = 1; s < stepNumber; ++s) {
            ASSERT_TRUE(perform(path[lessonIndex][static_cast<size_t>(s - 1)]));
        }
    }

    // The label's arrow points at the card (a card label's tip stands a
    // little above the card's face).
    static void expectMarks(TextBubbleObject* label, const CLICard* card) {
        ASSERT_NE(card, nullptr);
        const gfx::Vec3& tip = label->getTargetPoint();
        EXPECT_NEAR(tip.x, card->getPosition().x, 0.5f);
        EXPECT_NEAR(tip.y, card->getPosition().y, 0.5f);
        EXPECT_NEAR(tip.z, card->getPosition().z + 30.0f, 0.5f);
    }

    // The live label whose text is that key's.
    TextBubbleObject* label(const char* key) const {
        for (TextBubbleObject* live : liveLabels()) {
            if (live->getText() == keyText(key)) {
                return live;
            }
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(ThirteenInMiddleLessons, TheDriverRunsTheEightLessonsInOrderSpyingLast) {
    const std::vector<LessonMaker> lessons = thirteenInMiddleLessons();
    ASSERT_EQ(lessons.size(), 8u);
    const char16_t* names[] = {
        u"[lesson.remove13InMiddleCards]", u"[lesson.playingToCommonStacks]",
        u"[lesson.buildingTabStacks]",     u"[lesson.dealingFromStock]",
        u"[lesson.cyclingThroughStock]",   u"[lesson.playingAgainstMultiPlayers]",
        u"[lesson.winningTheGame]",        u"[lesson.spyingOnOthers]"};
    for (size_t i = 0; i < lessons.size(); ++i) {
        std::unique_ptr<CLILesson> made = lessons[i]();
        EXPECT_EQ(made->name, names[i]) << i;
        EXPECT_EQ(dynamic_cast<ScriptedLesson*>(made.get()) != nullptr, i < 7) << i;
    }
    EXPECT_NE(dynamic_cast<CLILessonThirteenInMiddleSpyingOnOthers*>(lessons[7]().get()), nullptr);
    EXPECT_EQ(lessonsOf(GameType::Thirteen).size(), 8u);
}

// The arranged table: the middle pile's top four open the tableaux, the
// stock's top three come first in the dealing lesson; the cards the
// arrangement does not name keep the shuffle, so two deals differ there.
TEST_F(ThirteenInMiddleLessons, TheFirstLessonArrangesTheScriptedTable) {
    std::string unnamed[2];
    const uint32_t seeds[] = {1, 9};
    for (int run = 0; run < 2; ++run) {
        begin(seeds[run]);
        EXPECT_EQ(cardsOf(middle(0)), "8C KD 3D QH QC 10S AD 9H AC 6C JD KH 2C");
        const CMNCardStack* deck = stock(0);
        ASSERT_EQ(deck->getNumCards(), 39);
        EXPECT_EQ(cardsOf(deck).substr(cardsOf(deck).size() - 8), "AH 7H 4H");
        EXPECT_EQ(cardsOf(middle(1)).substr(cardsOf(middle(1)).size() - 8), "4C 8H 5H");
        EXPECT_EQ(cardsOf(middle(2)).substr(cardsOf(middle(2)).size() - 5), "JH 6H");
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(tableau(0, i)->isEmpty());
        }
        EXPECT_EQ(game->getState(), GameState::Playing);
        unnamed[run] = cardsOf(deck).substr(0, 20);
        EXPECT_EQ(lesson()->goal, tutorial().goalDragCardToEmptyTab(2, 3));
        EXPECT_NE(label("tutorial.clickAndDrag"), nullptr);
        EXPECT_NE(label("tutorial.toHere"), nullptr);
    }
    EXPECT_NE(unnamed[0], unnamed[1]);
}

TEST_F(ThirteenInMiddleLessons, GoldenPathPlaysEveryLessonToTheEnd) {
    for (uint32_t seed : {1u, 7u}) {
        SCOPED_TRACE(seed);
        begin(seed);
        const auto path = golden();
        for (size_t l = 0; l < path.size(); ++l) {
            ScriptedLesson* now = scripted();
            ASSERT_NE(now, nullptr);
            ASSERT_EQ(now->stepCount(), static_cast<int32_t>(path[l].size()));
            for (size_t s = 0; s < path[l].size(); ++s) {
                EXPECT_EQ(now->step, static_cast<int32_t>(s + 1));
                EXPECT_FALSE(liveLabels().empty()) << "lesson " << l << " step " << s + 1;
                const Act& act = path[l][s];
                if (act.kind == Act::Drag) {
                    // The label points at the card the learner is to move.
                    TextBubbleObject* onCard = label("tutorial.clickAndDrag");
                    onCard = onCard ? onCard : label("tutorial.doubleClick");
                    CLIStack* from = act.source();
                    const CMNCard* moved = from->getCardAt(
                        act.fromIndex < 0 ? from->getNumCards() - 1 : act.fromIndex);
                    SCOPED_TRACE("lesson " + std::to_string(l) + " step " + std::to_string(s + 1));
                    ASSERT_NE(onCard, nullptr);
                    expectMarks(onCard, dynamic_cast<const CLICard*>(moved));
                    // The destination's label marks the card the move goes onto.
                    TextBubbleObject* onDest = label("tutorial.toHere");
                    onDest = onDest ? onDest : label("tutorial.toHereForWin");
                    CLIStack* to = act.dest();
                    if (onDest && !to->isEmpty()) {
                        expectMarks(onDest, dynamic_cast<const CLICard*>(to->getTopCard()));
                    }
                }
                ASSERT_TRUE(perform(path[l][s])) << "lesson " << l << " step " << s + 1;
                EXPECT_EQ(box.openTryAgainBoxes(), 0);
            }
            frame();
            EXPECT_TRUE(now->isComplete);
            EXPECT_EQ(now->step, now->stepCount() + 1);
            EXPECT_TRUE(liveLabels().empty());
            if (l == kWinningLesson) {
                // The middle pile is empty, and the game still runs: the
                // lesson does not let it end.
                EXPECT_TRUE(middle(0)->isEmpty());
                EXPECT_EQ(cardsOf(tableau(0, 0)), "8C");
                EXPECT_EQ(cardsOf(tableau(0, 1)), "KD QC JD 10S");
                EXPECT_EQ(cardsOf(tableau(0, 2)), "JS");
                EXPECT_EQ(cardsOf(tableau(0, 3)), "6C 5D 4C 3D");
                EXPECT_EQ(cardsOf(common(0)), "AC 2C 3C");
                EXPECT_EQ(common(2)->getNumCards(), 13);
                EXPECT_EQ(game->getState(), GameState::Playing);
            }
            pressContinue();
            startLesson();
        }
        // The spying lesson deals a game of its own.
        EXPECT_NE(dynamic_cast<SpyingLesson*>(lesson()), nullptr);
        EXPECT_EQ(middle(0)->getNumCards(), 13);
    }
}

// Skipping at any step of a lesson with a finishing script leaves the same
// cards in the same piles as its golden path, so the next lesson finds its
// table. The winning lesson has none: a skip moves no card, and the spying
// lesson after it starts on a new deal.
TEST_F(ThirteenInMiddleLessons, SkippingAtEveryStepLeavesTheGoldenTable) {
    const uint32_t seed = 3;
    const auto path = golden();
    for (size_t l = 0; l < path.size(); ++l) {
        const std::string expected = goldenTable(seed, l);
        for (size_t skipAt = 0; skipAt < path[l].size(); ++skipAt) {
            SCOPED_TRACE("lesson " + std::to_string(l) + " skipped at step " +
                         std::to_string(skipAt + 1));
            begin(seed);
            playThrough(l);
            ASSERT_NO_FATAL_FAILURE(playSteps(path[l], skipAt));
            const std::string beforeSkip = piles();
            skipLesson();
            settle();
            EXPECT_TRUE(liveLabels().empty());
            if (l == kWinningLesson) {
                EXPECT_NE(dynamic_cast<SpyingLesson*>(lesson()), nullptr);
                EXPECT_EQ(piles(), beforeSkip);
                startLesson();
                EXPECT_EQ(middle(0)->getNumCards(), 13);
            } else {
                EXPECT_EQ(piles(), expected);
            }
        }
    }
}

// Per step, the actions the step does not expect: a stock click, a card from
// another pile, the expected card onto another pile, two cards where the
// step names one, a computer player's move, and the learner's move while a
// computer player is awaited. Each is refused and leaves the step and the
// table as they were; the try-again box opens only for the learner. Only
// drops the rules allow are tried here; the Klondike lessons also try drops
// the rules refuse.
TEST_F(ThirteenInMiddleLessons, WrongActionsAreRefusedAtEveryStep) {
    begin(11);
    const auto path = golden();
    for (size_t l = 0; l < path.size(); ++l) {
        ScriptedLesson* now = scripted();
        ASSERT_NE(now, nullptr);
        for (size_t s = 0; s < path[l].size(); ++s) {
            const Act& right = path[l][s];
            const lesson::Step& step = now->stepAt(now->step);
            std::vector<WrongAction> wrongs;
            std::vector<CLIStack*> mine{middle(0)};
            for (int32_t i = 0; i < 4; ++i) {
                mine.push_back(tableau(0, i));
            }
            mine.push_back(waste(0));
            std::vector<CLIStack*> targets;
            for (int32_t i = 0; i < 4; ++i) {
                targets.push_back(tableau(0, i));
            }
            for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
                targets.push_back(common(i));
            }
            if (step.expect.action == lesson::Action::Move) {
                wrongs.push_back({"stock click", [this] { return clickStock(); }, true});
            }
            if (right.kind == Act::Drag) {
                CLIStack* from = right.source();
                CLIStack* to = right.dest();
                const int32_t at = right.fromIndex < 0 ? from->getNumCards() - 1 : right.fromIndex;
                const CMNCard* moved = from->getCardAt(at);
                for (CLIStack* other : mine) {
                    if (other != from && other != to && !other->isEmpty() &&
                        to->canAcceptCard(other->getTopCard())) {
                        wrongs.push_back({"wrong card from kind " +
                                              std::to_string(static_cast<int>(other->getKind())),
                                          [=, this] { return drag(other, -1, to); }, true});
                        break;
                    }
                }
                for (CLIStack* elsewhere : targets) {
                    if (elsewhere != from && elsewhere != to && moved &&
                        elsewhere->canAcceptCard(moved)) {
                        wrongs.push_back(
                            {"wrong destination",
                             [=, this] { return drag(from, right.fromIndex, elsewhere); }, true});
                        break;
                    }
                }
                // Two cards where the step names one card or another count.
                const int32_t n = from->getNumCards();
                if ((step.expect.rank != 0 || step.expect.handSize > 2) &&
                    from->getKind() == PileKind::Tableau && n >= 2 &&
                    from->canStackOn(from->getCardAt(n - 2), from->getCardAt(n - 1)) &&
                    to->canAcceptCard(from->getCardAt(n - 2))) {
                    wrongs.push_back(
                        {"two cards", [=, this] { return drag(from, n - 2, to); }, true});
                }
            } else {
                // The step waits for a click or for a computer player: any
                // legal move of the learner is wrong.
                bool found = false;
                for (CLIStack* from : mine) {
                    for (CLIStack* to : targets) {
                        if (!found && !from->isEmpty() && to != from &&
                            to->canAcceptCard(from->getTopCard())) {
                            found = true;
                            wrongs.push_back(
                                {"a move", [=, this] { return drag(from, -1, to); }, true});
                        }
                    }
                }
                if (right.kind == Act::Click) {
                    wrongs.push_back(
                        {"computer's stock click",
                         [this] { return tutorial().checkStockClick(game->getPlayer(1)); }, false});
                }
            }
            // A computer player's move the rules allow: its middle card onto
            // its own empty tableau. In a waiting step the awaited card is
            // wrong there too.
            for (int32_t seat : {2, 1}) {
                if (!middle(seat)->isEmpty() && tableau(seat, 0)->isEmpty()) {
                    wrongs.push_back(
                        {"computer player " + std::to_string(seat),
                         [=, this] { return dragAs(seat, middle(seat), tableau(seat, 0)); },
                         false});
                }
            }
            ASSERT_FALSE(wrongs.empty());
            expectRefused(
                wrongs, [this] { return piles(); }, l, s + 1);
            ASSERT_TRUE(perform(right)) << "lesson " << l << " step " << s + 1;
        }
        finishLesson();
    }
}

// The cycling lesson's deal brings the 5 of diamonds onto the waste, and the
// fourth tableau holds the 6 of clubs the first lesson put there: the goal
// names that card, and the destination label marks it.
TEST_F(ThirteenInMiddleLessons, CyclingNamesTheSixOfClubsItsLabelMarks) {
    begin(2);
    playThrough(4);
    playUpTo(4, 4);
    ASSERT_EQ(lesson()->step, 4);
    EXPECT_EQ(cardsOf(tableau(0, 3)), "6C");
    EXPECT_EQ(lesson()->goal, tutorial().goalDragOneCardToOther(5, 1, 6, 3));
    EXPECT_NE(lesson()->goal, tutorial().goalDragOneCardToOther(5, 1, 6, 4));
    TextBubbleObject* toHere = label("tutorial.toHere");
    ASSERT_NE(toHere, nullptr);
    const auto* six = dynamic_cast<const CLICard*>(tableau(0, 3)->getTopCard());
    ASSERT_NE(six, nullptr);
    expectMarks(toHere, six);
    EXPECT_EQ(cardsOf(waste(0)).substr(cardsOf(waste(0)).size() - 2), "5D");
    ASSERT_TRUE(drag(waste(0), -1, tableau(0, 3)));
    EXPECT_EQ(cardsOf(tableau(0, 3)), "6C 5D");
}

// In the winning lesson the 5 of diamonds lies at position 1 of the fourth
// tableau; the 4 of clubs goes onto it at position 2, and that is where the
// label for the 3 of diamonds points.
TEST_F(ThirteenInMiddleLessons, WinningMarksWhereTheFourOfClubsLies) {
    begin(4);
    playThrough(kWinningLesson);
    EXPECT_EQ(cardsOf(tableau(0, 3)), "6C 5D");
    EXPECT_EQ(cardsOf(tableau(0, 0)), "QC JD 10S");
    EXPECT_TRUE(tableau(0, 1)->isEmpty());
    EXPECT_EQ(cardsOf(middle(0)), "8C KD 3D");
    EXPECT_EQ(cardsOf(middle(1)).substr(cardsOf(middle(1)).size() - 2), "4C");
    playUpTo(kWinningLesson, 5);
    ASSERT_EQ(lesson()->step, 5);
    EXPECT_EQ(cardsOf(tableau(0, 3)), "6C 5D 4C");
    TextBubbleObject* toHere = label("tutorial.toHere");
    ASSERT_NE(toHere, nullptr);
    const auto* four = dynamic_cast<const CLICard*>(tableau(0, 3)->getTopCard());
    ASSERT_NE(four, nullptr);
    expectMarks(toHere, four);
}

// The building lesson compares a destination's index and never its kind:
// the lesson itself takes the 10 of spades onto any pile with index 2. The
// rules keep the learner's drop honest: the common stack with that index
// does not take the card, so the lesson is not asked, the step stays and the
// card flies back.
TEST_F(ThirteenInMiddleLessons, BuildingComparesTheDestinationsIndexOnly) {
    begin(6);
    playThrough(2);
    ASSERT_EQ(lesson()->step, 1);
    const std::string before = piles();

    EXPECT_FALSE(drag(middle(0), -1, common(2)));
    settle();
    EXPECT_EQ(box.openTryAgainBoxes(), 0);
    EXPECT_EQ(lesson()->step, 1);
    EXPECT_EQ(piles(), before);

    // Asked directly, the lesson passes the drop on the common stack.
    std::unique_ptr<CMNCardStack> hand = middle(0)->splitAt(middle(0)->getNumCards() - 1);
    ASSERT_NE(hand, nullptr);
    ASSERT_EQ(hand->getTopCard()->getRank(), 10);
    EXPECT_TRUE(lesson()->checkMove(game->getPlayer(0), middle(0), common(2), hand.get()));
    EXPECT_EQ(lesson()->step, 2);
    middle(0)->appendStack(*hand);
}

// The several-players lesson: the first wait lasts six seconds, later ones
// three; a learner's move during a wait is refused, the computer players
// stand still while the try-again box is open, and the card comes three
// seconds after it closes, once.
TEST_F(ThirteenInMiddleLessons, ComputerCardsComeAfterTheirWaits) {
    begin(8);
    playThrough(5);
    ASSERT_TRUE(drag(waste(0), -1, common(2)));
    ASSERT_EQ(lesson()->step, 2);
    EXPECT_EQ(lesson()->goal,
              tutorial().goalWaitForPlayer(game->getPlayer(1)->getName(), 5, 2, 4, 2));
    EXPECT_NE(label("tutorial.waitForPlayer"), nullptr);
    frame(5.9);
    EXPECT_EQ(lesson()->step, 2);
    EXPECT_EQ(common(2)->getNumCards(), 4);
    // The learner clicks the stock meanwhile: refused, and the wait holds
    // while the box is open.
    EXPECT_FALSE(clickStock());
    EXPECT_EQ(box.openTryAgainBoxes(), 1);
    frame(10.0);
    EXPECT_EQ(lesson()->step, 2);
    ASSERT_TRUE(box.pressTryAgainOk());
    frame(2.9);
    EXPECT_EQ(lesson()->step, 2);
    frame(0.2);
    settle();
    EXPECT_EQ(lesson()->step, 3);
    EXPECT_EQ(cardsOf(common(2)).substr(cardsOf(common(2)).size() - 2), "5H");
    EXPECT_EQ(cardsOf(middle(1)).substr(cardsOf(middle(1)).size() - 2), "8H");
    // The second wait: three seconds.
    frame(2.9);
    EXPECT_EQ(lesson()->step, 3);
    frame(0.2);
    settle();
    EXPECT_EQ(lesson()->step, 4);
    EXPECT_EQ(common(2)->getNumCards(), 6);
}
