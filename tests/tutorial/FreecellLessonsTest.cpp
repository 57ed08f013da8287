#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/AnimatedMove.h"
#include "client/CLIPlayer.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/TextBubbleObject.h"
#include "platform/Random.h"
#include "rules/CMNCard.h"
#include "rules/CMNPlayer.h"
#include "tests/support/GoldenPathLessons.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/FreecellLessons.h"
#include "tutorial/lessons/SpyingLesson.h"

namespace {

// Where the lessons stand in the Freecell tutorial.
enum : size_t {
    kCommonStacks,
    kTabStacks,
    kFreecells,
    kShortcuts,
    kSeveralPlayers,
    kSpying,
    kWinning,
};

// One action: a drag from a pile (fromIndex -1: the top card) onto another,
// or waiting for the computer player's scripted card.
struct Act {
    enum Kind { Drag, Wait } kind = Drag;
    std::function<CLIStack*()> source;
    int32_t fromIndex = -1;
    std::function<CLIStack*()> dest;
};

class FreecellLessons : public GoldenPathLessons<Act> {
protected:
    CLIStack* cell(int32_t playerIndex, int32_t index) const {
        return dynamic_cast<CLIStack*>(game->getPlayer(playerIndex)->getFreeCell(index));
    }

    // Every pile of every player and the common stacks, card by card with
    // the face-up state.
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
            for (int32_t i = 0; i < player->getNumFreeCells(); ++i) {
                add("cell", player->getFreeCell(i));
            }
            add("stock", player->getStock());
            add("waste", player->getWaste());
        }
        for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
            add("common", game->getCommonStack(i));
        }
        return out;
    }

    // The learner's piles a card may come from or go to, and the commons.
    std::vector<CLIStack*> learnerPiles() const {
        std::vector<CLIStack*> all;
        CMNPlayer* me = game->getPlayer(0);
        for (int32_t i = 0; i < me->getNumTableaus(); ++i) {
            all.push_back(tableau(0, i));
        }
        for (int32_t i = 0; i < me->getNumFreeCells(); ++i) {
            all.push_back(cell(0, i));
        }
        for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
            all.push_back(common(i));
        }
        return all;
    }

    using PileFn = std::function<CLIStack*()>;
    PileFn tab(int32_t index) const {
        return [this, index] { return tableau(0, index); };
    }
    PileFn fc(int32_t index) const {
        return [this, index] { return cell(0, index); };
    }
    PileFn foundation(int32_t index) const {
        return [this, index] { return common(index); };
    }
    Act top(PileFn from, PileFn to) const {
        return Act{Act::Drag, std::move(from), -1, std::move(to)};
    }
    // The top `count` cards.
    Act run(PileFn from, int32_t count, PileFn to) const {
        Act act{Act::Drag, std::move(from), -1, std::move(to)};
        act.fromIndex = -count;
        return act;
    }
    Act await() const { return Act{Act::Wait, {}, -1, {}}; }

    // The golden path of each scripted lesson, by its place in the tutorial
    // (the spying lesson has none here).
    std::vector<std::vector<Act>> golden() const override {
        return {
            {top(tab(4), foundation(0)), top(tab(6), foundation(1)), top(tab(6), foundation(1)),
             top(tab(6), foundation(0)), top(tab(6), foundation(2)), top(tab(4), foundation(2)),
             top(tab(4), foundation(1)), top(tab(6), foundation(1))},
            {top(tab(6), tab(5)), top(tab(3), tab(6)), top(tab(4), tab(6)), top(tab(4), tab(6)),
             top(tab(4), tab(1)), top(tab(2), tab(1)), top(tab(2), foundation(3)),
             top(tab(2), tab(4)), top(tab(2), tab(4)), top(tab(2), foundation(1)),
             top(tab(2), tab(4))},
            {top(tab(1), fc(3)), top(tab(1), fc(2)), top(tab(1), foundation(1)),
             top(tab(1), tab(6)), top(tab(4), fc(1)), top(tab(4), fc(0)), top(tab(4), tab(6)),
             top(fc(0), tab(6)), top(fc(1), tab(6)), top(fc(2), tab(6)), top(fc(3), tab(6))},
            {run(tab(5), 2, tab(1)), run(tab(1), 3, tab(5)), run(tab(5), 4, tab(1)),
             top(tab(5), tab(4)), run(tab(1), 5, tab(4))},
            {top(tab(1), foundation(1)), top(tab(1), foundation(1)), await(), await(),
             top(tab(3), fc(3)), top(tab(3), foundation(1)), await(), top(fc(3), foundation(1))},
            {},
            {top(fc(3), foundation(1)), top(tab(2), foundation(1)), await(),
             top(tab(3), foundation(1)), await(), top(tab(4), foundation(2))},
        };
    }

    std::vector<LessonMaker> gameLessons() const override { return freecellLessons(); }
    // The spying lesson has no path: the way through skips it.
    bool skippedOnTheWay(size_t lessonIndex) const override { return lessonIndex == kSpying; }

    bool perform(const Act& act) override {
        if (act.kind == Act::Wait) {
            return waitForNextStep();
        }
        CLIStack* from = act.source();
        const int32_t at = act.fromIndex < -1 ? from->getNumCards() + act.fromIndex : act.fromIndex;
        return drag(from, at, act.dest());
    }

    ScriptedLesson* scripted() const { return dynamic_cast<ScriptedLesson*>(lesson()); }

    // The label's arrow points at the card (a little above it); with
    // `columnOnly`, somewhere in the card's pile column.
    static void expectPointsAt(TextBubbleObject* label, const CMNCard* card, bool columnOnly) {
        const auto* shown = dynamic_cast<const CLICard*>(card);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(shown, nullptr);
        const gfx::Vec3& at = label->getTargetPoint();
        EXPECT_NEAR(at.x, shown->getPosition().x, 1.5f);
        if (!columnOnly) {
            EXPECT_NEAR(at.y, shown->getPosition().y, 1.5f);
            EXPECT_NEAR(at.z, shown->getPosition().z + 30.0f, 1.5f);
        }
    }

    // Before a drag of the golden path: label A points at the card to take
    // (the bottom card of a run), label B at the pile it goes to (on the
    // card it goes onto or the place just above it).
    void expectLabelsOn(const Act& act) {
        if (act.kind != Act::Drag) {
            return;
        }
        ScriptedLesson* now = scripted();
        CLIStack* from = act.source();
        const int32_t taken = act.fromIndex < -1 ? -act.fromIndex : 1;
        {
            SCOPED_TRACE("hint A");
            expectPointsAt(now->hintLabelA, from->getCardAt(from->getNumCards() - taken), false);
        }
        CLIStack* to = act.dest();
        if (now->stepAt(now->step).hintB.key && !to->isEmpty()) {
            SCOPED_TRACE("hint B");
            expectPointsAt(now->hintLabelB, to->getTopCard(), true);
        }
    }

    // Plays the rest of the current lesson's golden path from its step.
    void playRest(size_t lessonIndex) {
        const auto path = golden();
        for (size_t s = static_cast<size_t>(lesson()->step - 1); s < path[lessonIndex].size();
             ++s) {
            ASSERT_TRUE(perform(path[lessonIndex][s])) << "step " << s + 1;
        }
        frame();
        ASSERT_TRUE(lesson()->isComplete);
    }
};

}  // namespace

TEST_F(FreecellLessons, TheDriverRunsTheSevenLessonsInOrder) {
    const std::vector<LessonMaker> lessons = freecellLessons();
    ASSERT_EQ(lessons.size(), 7u);
    const char16_t* names[] = {u"[lesson.playingToCommonStacks]",
                               u"[lesson.buildingTabStacks]",
                               u"[lesson.playingFreecells]",
                               u"[lesson.shortcutMoves]",
                               u"[lesson.playingAgainstMultiPlayers]",
                               u"[lesson.spyingOnOthers]",
                               u"[lesson.winningTheGame]"};
    for (size_t i = 0; i < lessons.size(); ++i) {
        EXPECT_EQ(lessons[i]()->name, names[i]) << i;
    }
    EXPECT_NE(dynamic_cast<CLILessonFreecellSpyingOnOthers*>(lessons[kSpying]().get()), nullptr);
    EXPECT_EQ(lessonsOf(GameType::Freecell).size(), lessons.size());
}

TEST_F(FreecellLessons, GoldenPathPlaysEveryLessonToTheEnd) {
    ASSERT_TRUE(startGame(GameType::Freecell, 3));
    for (uint32_t seed : {1u, 7u}) {
        SCOPED_TRACE(seed);
        begin(seed);
        const auto path = golden();
        for (size_t l = 0; l < path.size(); ++l) {
            if (l == kSpying) {
                skipLesson();
                startLesson();
                continue;
            }
            ScriptedLesson* now = scripted();
            ASSERT_NE(now, nullptr);
            ASSERT_EQ(static_cast<size_t>(now->stepCount()), path[l].size());
            for (size_t s = 0; s < path[l].size(); ++s) {
                SCOPED_TRACE("lesson " + std::to_string(l) + " step " + std::to_string(s + 1));
                EXPECT_EQ(now->step, static_cast<int32_t>(s + 1));
                EXPECT_FALSE(lesson()->goal.empty());
                EXPECT_EQ(liveLabels().size(), now->stepAt(now->step).hintB.key ? 2u : 1u);
                expectLabelsOn(path[l][s]);
                ASSERT_TRUE(perform(path[l][s]));
                EXPECT_EQ(box.openTryAgainBoxes(), 0);
            }
            frame();
            EXPECT_TRUE(now->isComplete);
            EXPECT_EQ(now->step, now->stepCount() + 1);
            EXPECT_TRUE(liveLabels().empty());
            if (l == kCommonStacks) {
                EXPECT_EQ(common(0)->getNumCards(), 2);
                EXPECT_EQ(common(1)->getNumCards(), 4);
                EXPECT_EQ(common(2)->getNumCards(), 2);
            }
            if (l == kShortcuts) {
                // The five-card run lies on the nine of diamonds.
                ASSERT_EQ(tableau(0, 4)->getNumCards(), 6);
                EXPECT_EQ(tableau(0, 4)->getCardAt(0)->getRank(), 9);
                EXPECT_EQ(tableau(0, 4)->getTopCard()->getRank(), 4);
            }
            if (l == kSeveralPlayers) {
                EXPECT_EQ(common(1)->getNumCards(), 13);
                EXPECT_TRUE(cell(0, 3)->isEmpty());
            }
            pressContinue();
            if (l + 1 < path.size()) {
                startLesson();
            }
        }
        // The learner played out every card: the hearts are complete and
        // the clubs reach the jack.
        CMNPlayer* me = game->getPlayer(0);
        for (int32_t i = 0; i < me->getNumTableaus(); ++i) {
            EXPECT_TRUE(tableau(0, i)->isEmpty()) << i;
        }
        for (int32_t i = 0; i < me->getNumFreeCells(); ++i) {
            EXPECT_TRUE(cell(0, i)->isEmpty()) << i;
        }
        EXPECT_EQ(common(1)->getNumCards(), 13);
        EXPECT_EQ(common(2)->getNumCards(), 11);
        // Going out wins in a real game; the lesson keeps the game running.
        EXPECT_EQ(game->getState(), GameState::Playing);
        EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
    }
}

// The first four lessons finish their script on a skip: at any step the
// table ends as the golden path leaves it, so the next lesson finds its
// cards.
TEST_F(FreecellLessons, SkippingAtEveryStepLeavesTheGoldenTable) {
    ASSERT_TRUE(startGame(GameType::Freecell, 3));
    const uint32_t seed = 3;
    for (size_t l : {kCommonStacks, kTabStacks, kFreecells, kShortcuts}) {
        ASSERT_NO_FATAL_FAILURE(expectSkipsLeaveTheGoldenTable(seed, l));
    }
}

// Playing against several players has no finishing script: a skip leaves
// the cards where they lie, a hand still in the air goes back to its pile,
// and the winning lesson still builds its table from
// whatever is left and plays to the end.
TEST_F(FreecellLessons, SkippingThePlayAgainstSeveralPlayersLeavesTheCardsWhereTheyLie) {
    ASSERT_TRUE(startGame(GameType::Freecell, 3));
    const uint32_t seed = 4;
    const auto path = golden();
    for (size_t skipAt = 0; skipAt < path[kSeveralPlayers].size(); ++skipAt) {
        SCOPED_TRACE("skipped at step " + std::to_string(skipAt + 1));
        begin(seed);
        playThrough(kSeveralPlayers);
        for (size_t s = 0; s < skipAt; ++s) {
            ASSERT_TRUE(perform(path[kSeveralPlayers][s]));
        }
        const std::string before = piles();
        skipLesson();
        settle();
        EXPECT_EQ(piles(), before);
        EXPECT_TRUE(liveLabels().empty());
        startLesson();
        skipLesson();  // spying
        startLesson();
        playRest(kWinning);
    }

    // The learner's king of diamonds is in the air when the learner skips:
    // it goes back to its tableau.
    begin(seed);
    playThrough(kSeveralPlayers);
    for (size_t s = 0; s < 4; ++s) {
        ASSERT_TRUE(perform(path[kSeveralPlayers][s]));
    }
    const std::string before = piles();
    ASSERT_NE(startDrag(tableau(0, 3), -1, cell(0, 3)), nullptr);
    skipLesson();
    settle();
    EXPECT_EQ(piles(), before);
}

// The winning lesson changes no card when it ends: a skip leaves the table
// as it is at that step.
TEST_F(FreecellLessons, SkippingTheWinningLessonMovesNoCard) {
    ASSERT_TRUE(startGame(GameType::Freecell, 3));
    const auto path = golden();
    for (size_t skipAt = 0; skipAt < path[kWinning].size(); ++skipAt) {
        SCOPED_TRACE("skipped at step " + std::to_string(skipAt + 1));
        begin(9);
        playThrough(kWinning);
        for (size_t s = 0; s < skipAt; ++s) {
            ASSERT_TRUE(perform(path[kWinning][s]));
        }
        const std::string before = piles();
        skipLesson();
        settle();
        EXPECT_EQ(piles(), before);
        EXPECT_TRUE(liveLabels().empty());
        EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
    }
}

namespace {

bool alternatesDown(const CMNCard* lower, const CMNCard* upper) {
    const bool lowerRed = lower->getSuit() == Suit::Diamonds || lower->getSuit() == Suit::Hearts;
    const bool upperRed = upper->getSuit() == Suit::Diamonds || upper->getSuit() == Suit::Hearts;
    return lower->getRank() == upper->getRank() + 1 && lowerRed != upperRed;
}

}  // namespace

// Per step, actions the step does not expect and the rules allow (an
// illegal drop is turned back before the lesson is asked): a stock click,
// another card onto the expected pile, the expected card onto another pile,
// two cards where the step names one, a computer player's move, and in a
// waiting step a learner's move and the other computer player's move. Each
// is refused and leaves the step and the table as they were; the try-again
// box opens only for the learner.
TEST_F(FreecellLessons, WrongActionsAreRefusedAtEveryStep) {
    ASSERT_TRUE(startGame(GameType::Freecell, 3));
    begin(11);
    const auto path = golden();
    for (size_t l = 0; l < path.size(); ++l) {
        if (l == kSpying) {
            skipLesson();
            startLesson();
            continue;
        }
        ScriptedLesson* now = scripted();
        ASSERT_NE(now, nullptr);
        for (size_t s = 0; s < path[l].size(); ++s) {
            const Act& right = path[l][s];
            const lesson::Step& step = now->stepAt(now->step);
            std::vector<WrongAction> wrongs;
            if (right.kind == Act::Drag) {
                CLIStack* from = right.source();
                CLIStack* to = right.dest();
                const int32_t count = right.fromIndex < -1 ? -right.fromIndex : 1;
                const CMNCard* moved = from->getCardAt(from->getNumCards() - count);
                for (CLIStack* other : learnerPiles()) {
                    if (other != from && other != to && !other->isEmpty() &&
                        other->getKind() != PileKind::Common &&
                        to->canAcceptCard(other->getTopCard())) {
                        wrongs.push_back(
                            {"wrong card", [=, this] { return drag(other, -1, to); }, true});
                        break;
                    }
                }
                for (CLIStack* elsewhere : learnerPiles()) {
                    if (count == 1 && elsewhere != from && elsewhere != to &&
                        elsewhere->canAcceptCard(moved)) {
                        wrongs.push_back({"wrong destination",
                                          [=, this] { return drag(from, -1, elsewhere); }, true});
                        break;
                    }
                }
                const int32_t n = from->getNumCards();
                if (step.expect.rank != 0 && n >= 2 && to->getKind() == PileKind::Tableau &&
                    alternatesDown(from->getCardAt(n - 2), from->getCardAt(n - 1)) &&
                    to->canAcceptCard(from->getCardAt(n - 2))) {
                    wrongs.push_back(
                        {"two cards", [=, this] { return drag(from, n - 2, to); }, true});
                }
                // The expected destination, from a computer player's pile.
                for (int32_t i = 0; i < 8; ++i) {
                    CLIStack* theirs = tableau(2, i);
                    if (!theirs->isEmpty() && to->canAcceptCard(theirs->getTopCard())) {
                        wrongs.push_back(
                            {"wrong seat", [=, this] { return dragAs(2, theirs, -1, to); }, false});
                        break;
                    }
                }
            } else {
                // Both computer players park a card other than the awaited
                // one in an empty free cell of their own.
                const CLIStack* awaitedFrom = now->pile(step.computerFrom);
                for (int32_t seat : {1, 2}) {
                    CMNPlayer* them = game->getPlayer(seat);
                    std::vector<CLIStack*> theirs;
                    for (int32_t i = 0; i < them->getNumTableaus(); ++i) {
                        theirs.push_back(tableau(seat, i));
                    }
                    for (int32_t i = 0; i < them->getNumFreeCells(); ++i) {
                        theirs.push_back(cell(seat, i));
                    }
                    CLIStack* source = nullptr;
                    CLIStack* parked = nullptr;
                    for (CLIStack* pile : theirs) {
                        if (!source && !pile->isEmpty() && pile != awaitedFrom) {
                            source = pile;
                        } else if (!parked && pile->isEmpty() &&
                                   pile->getKind() == PileKind::FreeCell) {
                            parked = pile;
                        }
                    }
                    if (source && parked) {
                        wrongs.push_back(
                            {seat == step.expect.seat ? "awaited seat, wrong card" : "wrong seat",
                             [=, this] { return dragAs(seat, source, -1, parked); }, false});
                    }
                }
                // Any legal move of the learner: a card into a free cell.
                for (int32_t i = 0; i < 8; ++i) {
                    CLIStack* mine = tableau(0, i);
                    CLIStack* parked = cell(0, 0);
                    if (!mine->isEmpty() && parked->isEmpty()) {
                        wrongs.push_back(
                            {"a move", [=, this] { return drag(mine, -1, parked); }, true});
                        break;
                    }
                }
            }
            wrongs.push_back({"stock click", [this] { return clickStock(); }, true});
            expectRefused(
                wrongs, [this] { return piles(); }, l, s + 1);
            ASSERT_TRUE(perform(right)) << "lesson " << l << " step " << s + 1;
        }
        frame();
        ASSERT_TRUE(now->isComplete);
        // Once the lesson is done, every move is refused.
        for (int32_t i = 0; i < 8; ++i) {
            CLIStack* mine = tableau(0, i);
            if (!mine->isEmpty() && cell(0, 0)->isEmpty()) {
                const std::string before = piles();
                EXPECT_FALSE(drag(mine, -1, cell(0, 0))) << "lesson " << l;
                EXPECT_EQ(piles(), before);
                while (box.pressTryAgainOk()) {
                }
                break;
            }
        }
        pressContinue();
        if (l + 1 < path.size()) {
            startLesson();
        }
    }
}

// Two steps take their card on any common stack and leave the choice to the
// rules. When the rules refuse the drop the lesson accepted (a stack of
// another suit, or the game not in play when it landed), no try-again box
// opens and the step, its goal and its labels stay as they were, so the
// learner can drop the card again, and the right drop goes on to the end of
// the lesson.
TEST_F(FreecellLessons, ADropTheRulesRefuseOnACommonStackLeavesTheStepToTryAgain) {
    ASSERT_TRUE(startGame(GameType::Freecell, 3));
    struct Case {
        size_t lesson;
        int32_t step;
        int32_t fromTableau;
    };
    const auto path = golden();
    for (const Case& c : {Case{kTabStacks, 10, 2}, Case{kFreecells, 3, 1}}) {
        SCOPED_TRACE("lesson " + std::to_string(c.lesson));
        begin(5);
        playThrough(c.lesson);
        for (int32_t s = 1; s < c.step; ++s) {
            ASSERT_TRUE(perform(path[c.lesson][static_cast<size_t>(s - 1)]));
        }
        ScriptedLesson* now = scripted();
        ASSERT_EQ(now->step, c.step);
        const TString goal = box.text;
        const std::vector<TextBubbleObject*> labels = liveLabels();
        const std::string table = piles();
        auto unchanged = [&](const char* what) {
            SCOPED_TRACE(what);
            EXPECT_EQ(now->step, c.step);
            EXPECT_EQ(box.text, goal);
            EXPECT_EQ(liveLabels(), labels);
            EXPECT_EQ(piles(), table);
            EXPECT_EQ(box.openTryAgainBoxes(), 0) << "the lesson took the card";
        };

        // The clubs do not take a diamond.
        EXPECT_FALSE(drag(tableau(0, c.fromTableau), -1, common(0)));
        unchanged("another suit");

        ASSERT_NE(startDrag(tableau(0, c.fromTableau), -1, common(1)), nullptr);
        game->setState(GameState::Countdown);
        settle();
        game->setState(GameState::Playing);
        unchanged("refused after the lesson accepted");

        EXPECT_TRUE(drag(tableau(0, c.fromTableau), -1, common(1)));
        EXPECT_EQ(now->step, c.step + 1);
        playRest(c.lesson);
    }
}

// The free-cell lesson names the free cell; the shortcut lesson counts the
// cards of a run and names the piles, and compares no card but in the step
// into the empty tableau.
TEST_F(FreecellLessons, FreeCellStepsNameTheCellAndShortcutStepsCountTheRun) {
    ASSERT_TRUE(startGame(GameType::Freecell, 3));
    begin(6);
    playThrough(kFreecells);
    EXPECT_FALSE(drag(tableau(0, 1), -1, cell(0, 2)));
    EXPECT_EQ(lesson()->step, 1);
    EXPECT_EQ(box.openTryAgainBoxes(), 1);
    while (box.pressTryAgainOk()) {
    }
    playRest(kFreecells);
    pressContinue();
    startLesson();

    // Asked directly, as the client game asks before the rules judge.
    CMNPlayer* me = game->getPlayer(0);
    auto asks = [&](CLIStack* from, int32_t count, CLIStack* to) {
        if (count < 1 || count > from->getNumCards()) {
            return false;
        }
        std::unique_ptr<CMNCardStack> hand = from->splitAt(from->getNumCards() - count);
        const bool accepted = lesson()->checkMove(me, from, to, hand.get());
        from->appendStack(*hand);
        return accepted;
    };
    struct Run {
        int32_t from;
        int32_t count;
        int32_t to;
    };
    const Run runs[] = {{5, 2, 1}, {1, 3, 5}, {5, 4, 1}, {5, 1, 4}, {1, 5, 4}};
    const auto path = golden();
    for (size_t s = 0; s < std::size(runs); ++s) {
        SCOPED_TRACE("step " + std::to_string(s + 1));
        const Run& r = runs[s];
        ASSERT_EQ(lesson()->step, static_cast<int32_t>(s + 1));
        for (int32_t other : {r.count - 1, r.count + 1}) {
            EXPECT_FALSE(asks(tableau(0, r.from), other, tableau(0, r.to))) << other << " cards";
        }
        EXPECT_FALSE(asks(tableau(0, r.from), r.count, tableau(0, r.from == 1 ? 6 : 0)));
        EXPECT_FALSE(asks(tableau(0, r.to == 1 ? 6 : 0), r.count, tableau(0, r.to)));
        EXPECT_EQ(lesson()->step, static_cast<int32_t>(s + 1));
        ASSERT_TRUE(perform(path[kShortcuts][s]));
    }
    frame();
    EXPECT_TRUE(lesson()->isComplete);
}

// The first computer card comes six seconds after its step begins, later
// ones after three; a try-again box or the skip confirmation holds the
// computer players, and the card then comes three seconds after the box
// closes, once.
TEST_F(FreecellLessons, ComputerCardsComeAfterTheirWaitAndThreeSecondsAfterEveryPause) {
    ASSERT_TRUE(startGame(GameType::Freecell, 3));
    begin(8);
    playThrough(kSeveralPlayers);
    const auto path = golden();
    auto runFor = [this](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0 + 0.5); ++i) {
            frame(0.1);
        }
    };
    ASSERT_TRUE(perform(path[kSeveralPlayers][0]));
    ASSERT_TRUE(perform(path[kSeveralPlayers][1]));
    ASSERT_EQ(lesson()->step, 3);
    const int32_t diamonds = common(1)->getNumCards();
    runFor(5.5);
    EXPECT_EQ(lesson()->step, 3);
    runFor(1.0);
    EXPECT_EQ(lesson()->step, 4);
    EXPECT_EQ(common(1)->getNumCards(), diamonds + 1);

    // The learner moves while waiting for the third player.
    EXPECT_FALSE(drag(tableau(0, 0), -1, cell(0, 0)));
    EXPECT_EQ(box.openTryAgainBoxes(), 1);
    runFor(10.0);
    EXPECT_EQ(lesson()->step, 4);
    EXPECT_TRUE(box.pressTryAgainOk());
    runFor(2.5);
    EXPECT_EQ(lesson()->step, 4);
    runFor(1.0);
    EXPECT_EQ(lesson()->step, 5);
    runFor(10.0);
    EXPECT_EQ(common(1)->getNumCards(), diamonds + 2) << "the card is played once";

    ASSERT_TRUE(perform(path[kSeveralPlayers][4]));
    ASSERT_TRUE(perform(path[kSeveralPlayers][5]));
    ASSERT_EQ(lesson()->step, 7);
    // The learner opens the skip confirmation and cancels it.
    runFor(1.0);
    tutorial().onSkipDialogOpened();
    runFor(10.0);
    EXPECT_EQ(lesson()->step, 7);
    tutorial().onSkipDialogClosed();
    runFor(2.5);
    EXPECT_EQ(lesson()->step, 7);
    runFor(1.0);
    EXPECT_EQ(lesson()->step, 8);
    EXPECT_TRUE(perform(path[kSeveralPlayers][7]));
    frame();
    EXPECT_TRUE(lesson()->isComplete);
}

// The winning lesson gathers every card onto the common stacks and hands a
// few back, so it lays out the same nearly won game whatever the lessons
// before it left: played to the end, or skipped at the first step of the
// several-players lesson, which has no finishing script.
TEST_F(FreecellLessons, TheWinningLessonLaysOutTheSameNearlyWonGameFromAnyTable) {
    ASSERT_TRUE(startGame(GameType::Freecell, 3));
    begin(12);
    playThrough(kWinning);
    const std::string won = piles();

    auto topIs = [](const CMNCardStack* pile, int32_t rank, Suit suit) {
        const CMNCard* card = pile->getTopCard();
        return card && card->getRank() == rank && card->getSuit() == suit && card->isFaceUp();
    };
    EXPECT_TRUE(topIs(cell(0, 3), 10, Suit::Hearts));
    EXPECT_TRUE(topIs(tableau(0, 2), 11, Suit::Hearts));
    EXPECT_TRUE(topIs(tableau(0, 3), 13, Suit::Hearts));
    EXPECT_TRUE(topIs(tableau(0, 4), 11, Suit::Clubs));
    EXPECT_TRUE(topIs(tableau(1, 2), 13, Suit::Clubs));
    EXPECT_TRUE(topIs(cell(1, 3), 12, Suit::Hearts));
    EXPECT_TRUE(topIs(cell(2, 0), 12, Suit::Clubs));
    EXPECT_TRUE(topIs(tableau(2, 4), 10, Suit::Clubs));
    int32_t handedOut = 0;
    for (int32_t seat = 0; seat < 3; ++seat) {
        for (int32_t i = 0; i < 8; ++i) {
            handedOut += tableau(seat, i)->getNumCards();
        }
        for (int32_t i = 0; i < 4; ++i) {
            handedOut += cell(seat, i)->getNumCards();
        }
    }
    EXPECT_EQ(handedOut, 8);
    EXPECT_TRUE(topIs(common(1), 9, Suit::Hearts));
    EXPECT_TRUE(topIs(common(2), 9, Suit::Clubs));
    for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
        if (i != 1 && i != 2) {
            EXPECT_EQ(common(i)->getNumCards(), 13) << i;
            EXPECT_FALSE(common(i)->getTopCard()->isFaceUp()) << i;
        }
    }

    begin(13);
    playThrough(kSeveralPlayers);
    skipLesson();
    startLesson();
    skipLesson();  // spying
    startLesson();
    EXPECT_EQ(piles(), won);
}
