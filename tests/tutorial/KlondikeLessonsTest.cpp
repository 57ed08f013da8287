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
#include "tests/support/LessonHarness.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/KlondikeLessons.h"

namespace {

// One learner action: a drag from a pile (fromIndex -1: the top card) onto
// another, or a click on the stock.
struct Act {
    enum Kind { Drag, Click, Wait } kind = Drag;
    std::function<CLIStack*()> source;
    int32_t fromIndex = -1;
    std::function<CLIStack*()> dest;
};

class KlondikeLessons : public LessonHarness {
protected:
    // The table as the learner sees it: every pile of the local player and
    // the common stacks, card by card with the face-up state.
    std::string piles() const {
        std::string out;
        auto add = [&out](const char* name, const CMNCardStack* pile) {
            out += name;
            out += ':';
            for (const CMNCard* card : pile->getCards()) {
                out += std::to_string(card->getRank()) +
                       "?DHCS"[static_cast<int>(card->getSuit()) % 5] +
                       (card->isFaceUp() ? "" : "v") + ' ';
            }
            out += '\n';
        };
        for (int32_t seat = 0; seat < game->getNumPlayers(); ++seat) {
            CMNPlayer* player = game->getPlayer(seat);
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

    Act dragTop(std::function<CLIStack*()> from, std::function<CLIStack*()> to) {
        return Act{Act::Drag, std::move(from), -1, std::move(to)};
    }
    Act dragFrom(std::function<CLIStack*()> from, int32_t at, std::function<CLIStack*()> to) {
        return Act{Act::Drag, std::move(from), at, std::move(to)};
    }
    Act click() { return Act{Act::Click, {}, -1, {}}; }
    // Waits for the computer player's scripted card to land and be taken.
    Act await() { return Act{Act::Wait, {}, -1, {}}; }

    std::function<CLIStack*()> tab(int32_t index) {
        return [this, index] { return tableau(0, index); };
    }
    std::function<CLIStack*()> foundation(int32_t index) {
        return [this, index] { return common(index); };
    }
    std::function<CLIStack*()> myWaste() {
        return [this] { return waste(0); };
    }

    // The golden path of each lesson, in the driver's order.
    std::vector<std::vector<Act>> golden() {
        return {
            {dragTop(tab(0), foundation(0)), dragTop(tab(1), foundation(0)),
             dragTop(tab(1), foundation(0))},
            {dragTop(tab(6), tab(0)), dragTop(tab(6), tab(2)), dragTop(tab(6), tab(2)),
             dragTop(tab(6), tab(0)), dragFrom(tab(2), 2, tab(0))},
            {click(), dragTop(myWaste(), foundation(1)), click(), click(), click(),
             dragTop(myWaste(), tab(1))},
            {dragTop(myWaste(), foundation(1)), dragTop(myWaste(), foundation(1)), click(), click(),
             click(), click(), dragTop(myWaste(), tab(1)), click(), click(),
             dragTop(myWaste(), tab(1))},
            {dragTop(myWaste(), foundation(1)), dragTop(myWaste(), foundation(1)), await(), await(),
             dragTop(tab(2), foundation(1)), dragTop(tab(2), foundation(1)), await(),
             dragTop(tab(6), foundation(1)), await(), dragTop(tab(6), foundation(1))},
        };
    }

    bool perform(const Act& act) {
        if (act.kind == Act::Click) {
            return clickStock();
        }
        if (act.kind == Act::Wait) {
            return waitForNextStep();
        }
        return drag(act.source(), act.fromIndex, act.dest());
    }

    // A drag made by a computer player, as its moves reach the table.
    bool dragAs(int32_t seat, CLIStack* source, int32_t fromIndex, CLIStack* dest) {
        const int32_t before = dest->getNumCards();
        const int32_t at = fromIndex < 0 ? source->getNumCards() - 1 : fromIndex;
        std::unique_ptr<CMNCardStack> split = source->splitAt(at);
        auto* hand = dynamic_cast<CLIStack*>(split.get());
        if (!hand) {
            ADD_FAILURE() << "no hand";
            return false;
        }
        split.release();
        game->addSceneObject(std::unique_ptr<SceneObject>(hand));
        AnimatedMoveSpec spec;
        spec.player = dynamic_cast<CLIPlayer*>(game->getPlayer(seat));
        spec.source = source;
        spec.dest = dest;
        spec.hand = hand;
        spec.arc = true;
        game->animateMove(spec);
        settle();
        return dest->getNumCards() > before;
    }

    // Frames of a quarter second until the lesson has moved on and nothing
    // flies; false after a minute of lesson time.
    bool waitForNextStep() {
        const int32_t before = lesson()->step;
        for (int i = 0; i < 240; ++i) {
            frame(0.25);
            if (lesson()->step != before && settle()) {
                return true;
            }
        }
        return false;
    }

    // Starts the Klondike tutorial on a deal of this seed.
    void begin(uint32_t seed) {
        plat::randomSeed(seed);
        std::vector<LessonFactory> makers;
        for (LessonMaker make : klondikeLessons()) {
            makers.push_back(make);
        }
        beginTutorial(makers);
        startLesson();
    }

    // Plays lessons [0, lessonIndex) to the end and moves on to the next.
    void playThrough(int32_t lessonIndex) {
        const auto path = golden();
        for (int32_t l = 0; l < lessonIndex; ++l) {
            for (const Act& act : path[static_cast<size_t>(l)]) {
                ASSERT_TRUE(perform(act)) << "lesson " << l << " step " << lesson()->step;
            }
            frame();
            ASSERT_TRUE(lesson()->isComplete) << "lesson " << l;
            pressContinue();
            startLesson();
        }
    }
};

}  // namespace

TEST_F(KlondikeLessons, TheDriverRunsTheScriptedLessonsInOrder) {
    const std::vector<LessonMaker> lessons = klondikeLessons();
    ASSERT_GE(lessons.size(), 5u);
    const char16_t* names[] = {u"[lesson.playingToCommonStacks]", u"[lesson.buildingTabStacks]",
                               u"[lesson.dealingFromStock]", u"[lesson.cyclingThroughStock]",
                               u"[lesson.playingAgainstMultiPlayers]"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lessons[i]()->name, names[i]);
    }
}

TEST_F(KlondikeLessons, GoldenPathPlaysEveryLessonToTheEnd) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    for (uint32_t seed : {1u, 7u}) {
        SCOPED_TRACE(seed);
        begin(seed);
        const auto path = golden();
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
            EXPECT_TRUE(liveLabels().empty());
            pressContinue();
            startLesson();
        }
        // K♥ Q♠ J♦ on the second tableau, every club on the second common
        // stack, the hearts up to the three on the first.
        const CMNCardStack* second = tableau(0, 1);
        ASSERT_EQ(second->getNumCards(), 3);
        EXPECT_EQ(second->getTopCard()->getRank(), 11);
        EXPECT_EQ(second->getTopCard()->getSuit(), Suit::Diamonds);
        EXPECT_EQ(common(1)->getNumCards(), 13);
        EXPECT_EQ(common(0)->getNumCards(), 3);
    }
}

// Skipping at any step leaves the same cards in the same piles as the
// golden path, so the next lesson finds its table.
TEST_F(KlondikeLessons, SkippingAtEveryStepLeavesTheGoldenTable) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    const uint32_t seed = 3;
    const auto path = golden();
    for (size_t l = 0; l < path.size(); ++l) {
        begin(seed);
        playThrough(static_cast<int32_t>(l));
        for (const Act& act : path[l]) {
            ASSERT_TRUE(perform(act));
        }
        const std::string expected = piles();
        for (size_t skipAt = 0; skipAt < path[l].size(); ++skipAt) {
            SCOPED_TRACE("lesson " + std::to_string(l) + " skipped at step " +
                         std::to_string(skipAt + 1));
            begin(seed);
            playThrough(static_cast<int32_t>(l));
            for (size_t s = 0; s < skipAt; ++s) {
                ASSERT_TRUE(perform(path[l][s]));
            }
            skipLesson();
            settle();
            EXPECT_EQ(piles(), expected);
            EXPECT_TRUE(liveLabels().empty());
        }
    }
}

// Per step, the actions the step does not expect: a stock click, a card
// from another pile, the expected card onto another pile, two cards where
// the step names one, and a computer player's move. Each is refused and
// leaves the step and the table as they were; the try-again box opens only
// for the learner.
TEST_F(KlondikeLessons, WrongActionsAreRefusedAtEveryStep) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    begin(11);
    const auto path = golden();
    for (size_t l = 0; l < path.size(); ++l) {
        auto* scripted = dynamic_cast<ScriptedLesson*>(lesson());
        ASSERT_NE(scripted, nullptr);
        for (size_t s = 0; s < path[l].size(); ++s) {
            const Act& right = path[l][s];
            const lesson::Step& now = scripted->stepAt(scripted->step);
            struct Wrong {
                const char* what;
                std::function<bool()> act;
                bool learner;
            };
            std::vector<Wrong> wrongs;
            if (now.expect.action == lesson::Action::Move) {
                wrongs.push_back({"stock click", [this] { return clickStock(); }, true});
            }
            if (right.kind == Act::Drag) {
                CLIStack* from = right.source();
                CLIStack* to = right.dest();
                const int32_t at = right.fromIndex < 0 ? from->getNumCards() - 1 : right.fromIndex;
                const CMNCard* moved = from->getCardAt(at);
                // The rules turn an illegal drop back before the lesson is
                // asked; these wrong actions are legal, so the lesson refuses.
                std::vector<CLIStack*> piles;
                for (int32_t i = 0; i < 7; ++i) {
                    piles.push_back(tableau(0, i));
                }
                for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
                    piles.push_back(common(i));
                }
                for (CLIStack* other : piles) {
                    if (other == from || other == to || other->isEmpty() ||
                        !other->getTopCard()->isFaceUp() ||
                        !to->canAcceptCard(other->getTopCard()) ||
                        other->getKind() == PileKind::Common) {
                        continue;
                    }
                    wrongs.push_back(
                        {"wrong card", [=, this] { return drag(other, -1, to); }, true});
                    break;
                }
                for (CLIStack* elsewhere : piles) {
                    if (elsewhere == from || elsewhere == to || !moved ||
                        !elsewhere->canAcceptCard(moved)) {
                        continue;
                    }
                    wrongs.push_back({"wrong destination",
                                      [=, this] { return drag(from, right.fromIndex, elsewhere); },
                                      true});
                    break;
                }
                if (now.expect.rank != 0 && from->getNumCards() >= 2 &&
                    from->getCardAt(from->getNumCards() - 2)->isFaceUp() &&
                    to->canAcceptCard(from->getCardAt(from->getNumCards() - 2))) {
                    wrongs.push_back({"two cards",
                                      [=, this] { return drag(from, from->getNumCards() - 2, to); },
                                      true});
                }
                // The expected destination, from a computer player's pile.
                for (int32_t i = 0; i < 7; ++i) {
                    CLIStack* theirs = tableau(2, i);
                    if (!theirs->isEmpty() && to->canAcceptCard(theirs->getTopCard())) {
                        wrongs.push_back(
                            {"wrong seat", [=, this] { return dragAs(2, theirs, -1, to); }, false});
                        break;
                    }
                }
            } else {
                // Any legal move of the learner: the step waits for a click
                // or for a computer player.
                std::pair<CLIStack*, CLIStack*> legal{nullptr, nullptr};
                for (int32_t i = 0; i < 7 && !legal.first; ++i) {
                    CLIStack* from = tableau(0, i);
                    if (from->isEmpty() || !from->getTopCard()->isFaceUp()) {
                        continue;
                    }
                    for (int32_t j = 0; j < 7 && !legal.first; ++j) {
                        if (j != i && tableau(0, j)->canAcceptCard(from->getTopCard())) {
                            legal = {from, tableau(0, j)};
                        }
                    }
                    for (int32_t j = 0; j < game->getNumCommonStacks() && !legal.first; ++j) {
                        if (common(j)->canAcceptCard(from->getTopCard())) {
                            legal = {from, common(j)};
                        }
                    }
                }
                if (legal.first) {
                    wrongs.push_back({"a move",
                                      [=, this] { return drag(legal.first, -1, legal.second); },
                                      true});
                }
                if (right.kind == Act::Click) {
                    CLIStack* theirs = tableau(2, 6);
                    wrongs.push_back({"wrong seat",
                                      [=, this] { return dragAs(2, theirs, -1, tableau(2, 6)); },
                                      false});
                }
            }
            for (const Wrong& wrong : wrongs) {
                SCOPED_TRACE(std::string(wrong.what) + " in lesson " + std::to_string(l) +
                             " step " + std::to_string(s + 1));
                const std::string before = piles();
                const int32_t step = scripted->step;
                EXPECT_FALSE(wrong.act());
                settle();
                EXPECT_EQ(scripted->step, step);
                EXPECT_EQ(piles(), before);
                EXPECT_EQ(box.openTryAgainBoxes(), wrong.learner ? 1 : 0);
                while (box.pressTryAgainOk()) {
                }
            }
            ASSERT_TRUE(perform(right)) << "lesson " << l << " step " << s + 1;
        }
        frame();
        ASSERT_TRUE(scripted->isComplete);
        pressContinue();
        startLesson();
    }
}

// Skipping while a hand is in the air puts it back on its pile first, so the
// script plays its card once and the table matches the golden path; a script
// run under the flying hand would take the card beneath it. (A scripted
// computer card goes the same way; on this table it lands within the frame
// that plays it.)
TEST_F(KlondikeLessons, SkippingWithAHandInTheAirLeavesTheGoldenTable) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    const uint32_t seed = 5;
    const auto path = golden();
    for (size_t l : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(l);
        begin(seed);
        playThrough(static_cast<int32_t>(l));
        for (const Act& act : path[l]) {
            ASSERT_TRUE(perform(act));
        }
        const std::string expected = piles();

        begin(seed);
        playThrough(static_cast<int32_t>(l));
        const Act& first = path[l][0];
        ASSERT_EQ(first.kind, Act::Drag);
        ASSERT_NE(startDrag(first.source(), first.fromIndex, first.dest()), nullptr);
        skipLesson();
        settle();
        EXPECT_EQ(piles(), expected);
    }
}
