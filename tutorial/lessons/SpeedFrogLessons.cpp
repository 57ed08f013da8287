/*
 * Builds the Speed Frog lessons as step tables run by ScriptedLesson. Small helpers make the
 * steps: play makes a learner step, seriesCard and finishCard change its hints or finish, and
 * waitFor makes a computer player's timed step. SpeedFrogScriptedLesson adds a left-side lesson
 * dialog and a frog label placed at start, and takes the dialog back off the left on end. Three
 * lessons append an Effect op to their last step that calls standing, so a skipped lesson leaves
 * the player's progress, streak and last players set.
 */
#include "tutorial/lessons/SpeedFrogLessons.h"

#include <utility>

#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNPlayer.h"
#include "tutorial/CLITutorial.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/LessonBuilders.h"
#include "tutorial/lessons/SpyingLesson.h"

using namespace lesson;

namespace {

// The seat stays 0, which pile ignores for Speed Frog common stacks.
PileRef frog(int32_t index) {
    return {PileKind::SpeedFrogCommon, index};
}

// One card of the learner's from a tableau onto a Speed Frog common stack;
// the script plays the tableau's top card there.
Step play(GoalText goal, Hint cardHint, Hint stackHint, int32_t rank, int32_t suit,
          int32_t fromTableau, int32_t toStack) {
    // The Expect requires that exact card, from that Speed Frog tableau, onto that stack. The
    // finish moves the tableau's top card there.
    return {goal,
            cardHint,
            stackHint,
            Expect::card(rank, suitOf(suit))
                .from(PileKind::SpeedFrogTableau, fromTableau)
                .onto(PileKind::SpeedFrogCommon, toStack),
            {ScriptOp::top(tab(fromTableau), frog(toStack))}};
}

// Sets what a played series leaves besides the cards: where the frog
// stands, its streak, and who played last on the stacks the series used.
// The streak is the one the rules keep: the cards of the series after its
// first (a lone card leaves 0, a series of four 3), so that a skipped lesson
// leaves the player as a played one does.
void standing(CLIGameInstance& game, uint32_t progress, int32_t lastStack, int32_t streak,
              int32_t otherStack) {
    // Without a local player nothing is set. Both stacks are marked with the local player as last
    // player; when lastStack equals otherStack, the same stack is marked twice.
    CMNPlayer* local = game.getLocalClientPlayer();
    if (!local) {
        return;
    }
    local->setProgress(progress, true);
    local->setLastDestStack(game.getSpeedFrogCommonStack(lastStack));
    local->setStreak(streak);
    for (int32_t index : {lastStack, otherStack}) {
        if (CMNCardStack* stack = game.getSpeedFrogCommonStack(index)) {
            stack->setLastPlayer(local);
        }
    }
}

// A card already on a Speed Frog common stack when the lesson's table is dealt.
CardPlace onFrog(int32_t stack, int32_t rank, int32_t suit) {
    return card(rank, suit, stack, 0, kNoPlayerIndexBit, PileKind::SpeedFrogCommon);
}

}  // namespace

// SeatZero makes every Expect here be judged by seat, so a computer card is accepted through its
// by(seat).
SpeedFrogScriptedLesson::SpeedFrogScriptedLesson(const char16_t* nameKey, std::vector<Step> script,
                                                 Box where, FrogLabel label)
    : ScriptedLesson(nameKey, Actor::SeatZero, std::move(script)), box(where), frogLabel(label) {}

// The base start enters step 1 first, so the dialog side and label follow the first hints.
void SpeedFrogScriptedLesson::start() {
    ScriptedLesson::start();
    if (game && box == Box::Left) {
        game->setLessonDialogLeft(true);
    }
    if (tutorial && frogLabel == FrogLabel::PlacedAtStart) {
        tutorial->placeFrogLabel(0);
    }
}

// The dialog goes back before the base end finishes the script.
void SpeedFrogScriptedLesson::endLesson() {
    if (game && box == Box::Left) {
        game->setLessonDialogLeft(false);
    }
    ScriptedLesson::endLesson();
}

// Six single cards that alternate between stacks 0 and 3. The tableau hints count down fixed
// positions, and each stack hint rises as its stack grows.
CLILessonSpeedFrogPlayingToCommonStacks::CLILessonSpeedFrogPlayingToCommonStacks()
    : SpeedFrogScriptedLesson(
          u"lesson.playingToCommonStacks",
          {
              play([](const CLITutorial& t) { return t.goalDragCardForSquares(4, S, 5, C, 1); },
                   dragFrom(tab(1), At::Fixed, 5), toHere(frog(0), At::Fixed, 0), 4, S, 1, 0),
              play([](const CLITutorial& t) { return t.goalDragCardForSquares(8, H, 7, C, 1); },
                   dragFrom(tab(4), At::Fixed, 5), toHere(frog(3), At::Fixed, 0), 8, H, 4, 3),
              play([](const CLITutorial& t) { return t.goalDragCardForSquares(5, S, 4, S, 1); },
                   dragFrom(tab(4), At::Fixed, 4), toHere(frog(0), At::Fixed, 1), 5, S, 4, 0),
              play([](const CLITutorial& t) { return t.goalDragCardForSquares(9, H, 8, H, 1); },
                   dragFrom(tab(4), At::Fixed, 3), toHere(frog(3), At::Fixed, 1), 9, H, 4, 3),
              play([](const CLITutorial& t) { return t.goalDragCardForSquares(4, D, 5, S, 1); },
                   dragFrom(tab(4), At::Fixed, 2), toHere(frog(0), At::Fixed, 2), 4, D, 4, 0),
              play([](const CLITutorial& t) { return t.goalDragCardForSquares(10, D, 9, H, 1); },
                   dragFrom(tab(4), At::Fixed, 1), toHere(frog(3), At::Fixed, 2), 10, D, 4, 3),
          },
          Box::Left, FrogLabel::PlacedAtStart) {
    // Appended to the last step only. A skip at any step still runs it, since finishScript runs
    // every later step, but normal completion does not, because step is then past the last. Each
    // card is a lone play, so the streak is 0, with stacks 3 and 0 marked.
    steps.back().finish.push_back(
        ScriptOp::apply([](CLIGameInstance& g) { standing(g, 6, 3, 0, 0); }));
    // Three players by default. The deal sets the tableaus, the four frog stacks and further cards
    // in a fixed layout.
    arrangeOn(
        GameType::SpeedFrog,
        {
            card(12, H, 0, 5),    card(12, S, 0, 4),   card(11, C, 0, 3),   card(3, H, 0, 2),
            card(4, H, 0, 1),     card(4, S, 1, 5),    card(13, C, 1, 4),   card(8, S, 1, 3),
            card(5, H, 1, 2),     card(2, H, 1, 1),    card(11, S, 2, 5),   card(2, D, 2, 4),
            card(2, C, 2, 3),     card(5, C, 2, 2),    card(6, S, 2, 1),    card(1, S, 3, 5),
            card(3, D, 3, 4),     card(2, S, 3, 3),    card(1, C, 3, 2),    card(8, H, 4, 5),
            card(5, S, 4, 4),     card(9, H, 4, 3),    card(4, D, 4, 2),    card(10, D, 4, 1),
            onFrog(0, 5, C),      onFrog(1, 11, D),    onFrog(2, 1, H),     onFrog(3, 7, C),
            card(10, S, 0, 5, 1), card(9, H, 0, 4, 1), card(5, H, 0, 5, 2), card(4, C, 0, 4, 2),
        });
}

namespace {

// A frog-series card: both labels on the top cards.
Step seriesCard(GoalText goal, int32_t rank, int32_t suit, int32_t fromTableau, int32_t toStack) {
    // At::Count with -1 points both labels at top cards as counted when the step is entered.
    return play(goal, dragFrom(tab(fromTableau), At::Count, -1),
                toHere(frog(toStack), At::Count, -1), rank, suit, fromTableau, toStack);
}

}  // namespace

// Two series of four: tableaus 0, 1, 0, 2 onto stack 1, then 2, 3, 2, 3 onto stack 2. No deal or
// rearrangement is set, so the lesson plays on the table it finds.
CLILessonSpeedFrogPlayingFrogSeries::CLILessonSpeedFrogPlayingFrogSeries()
    : SpeedFrogScriptedLesson(
          u"lesson.playingFrogSeries",
          {
              seriesCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(12, H, 11, D, 1); },
                  12, H, 0, 1),
              seriesCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(13, C, 12, H, 2); },
                  13, C, 1, 1),
              seriesCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(12, S, 13, C, 3); },
                  12, S, 0, 1),
              seriesCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(11, S, 12, S, 3); },
                  11, S, 2, 1),
              seriesCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(2, D, 1, H, 1); }, 2,
                  D, 2, 2),
              seriesCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(1, S, 2, D, 2); }, 1,
                  S, 3, 2),
              seriesCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(2, C, 1, S, 3); }, 2,
                  C, 2, 2),
              seriesCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(3, D, 2, C, 3); }, 3,
                  D, 3, 2),
          },
          Box::Left, FrogLabel::PlacedAtStart) {
    // The last series put four cards on stack 2, so the streak is 3. Stack 1, from the first
    // series, is marked as well.
    steps.back().finish.push_back(
        ScriptOp::apply([](CLIGameInstance& g) { standing(g, 24, 2, 3, 1); }));
}

// After any accepted move, including a standing one, the frog label is placed again, unless that
// move completed the lesson.
bool CLILessonSpeedFrogPlayingFrogSeries::checkMove(CMNPlayer* player, CMNCardStack* source,
                                                    CMNCardStack* dest, CMNCardStack* hand) {
    if (!ScriptedLesson::checkMove(player, source, dest, hand)) {
        return false;
    }
    if (!isComplete && tutorial) {
        tutorial->placeFrogLabel(0);
    }
    return true;
}

namespace {

// Waits the given seconds, then plays that seat's tableau-0 top card onto the stack. The Expect
// accepts only that seat, and the finish makes the same move.
Step waitFor(GoalText goal, double seconds, int32_t seat, int32_t rank, int32_t suit,
             int32_t toStack, int32_t hintOffset) {
    return waitingStep(goal, waitForPlayerOn(frog(toStack), At::Count, hintOffset), seconds,
                       Expect::card(rank, suitOf(suit))
                           .from(PileKind::SpeedFrogTableau, 0)
                           .onto(PileKind::SpeedFrogCommon, toStack)
                           .by(seat),
                       tab(0, seat), frog(toStack), {ScriptOp::top(tab(0, seat), frog(toStack))});
}

}  // namespace

// The learner plays, seat 1 follows twice, the learner interrupts, then seat 2 plays twice and the
// learner interrupts again. The first wait is 6 seconds and the rest are 3. Box::Right leaves the
// dialog where it is.
CLILessonSpeedFrogPlayingAgainstMultiPlayers::CLILessonSpeedFrogPlayingAgainstMultiPlayers()
    : SpeedFrogScriptedLesson(
          u"lesson.playingAgainstMultiPlayers",
          {
              play([](const CLITutorial& t) { return t.goalDragCardForSquares(11, C, 10, D, 1); },
                   dragFrom(tab(0), At::Count, -1), toHere(frog(3), At::Count, -1), 11, C, 0, 3),
              waitFor(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 1), 10, S, 11, C);
                  },
                  6.0, 1, 10, S, 3, -1),
              waitFor(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 1), 9, H, 10, S);
                  },
                  3.0, 1, 9, H, 3, 0),
              play(
                  [](const CLITutorial& t) {
                      return t.goalDragCardToInterruptSeries(8, S, 9, H, playerName(t, 1));
                  },
                  dragFrom(tab(1), At::Count, -1), toHere(frog(3), At::Count, -1), 8, S, 1, 3),
              waitFor(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 2), 5, H, 4, D);
                  },
                  3.0, 2, 5, H, 0, -1),
              waitFor(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 2), 4, C, 5, H);
                  },
                  3.0, 2, 4, C, 0, 0),
              play(
                  [](const CLITutorial& t) {
                      return t.goalDragCardToInterruptSeries(5, H, 4, C, playerName(t, 2));
                  },
                  dragFrom(tab(1), At::Count, -1), toHere(frog(0), At::Count, 0), 5, H, 1, 0),
          },
          Box::Right, FrogLabel::PlacedAtStart) {
    // The learner's last card went alone onto stack 0, so the streak is 0. Stack 3 is marked too,
    // and both computer seats get a progress of 3.
    steps.back().finish.push_back(ScriptOp::apply([](CLIGameInstance& g) {
        standing(g, 27, 0, 0, 3);
        for (int32_t seat : {1, 2}) {
            if (CMNPlayer* computer = g.getPlayer(seat)) {
                computer->setProgress(3, true);
            }
        }
    }));
}

namespace {

// The cleared finish means a skip of this lesson moves no cards.
Step finishCard(GoalText goal, int32_t rank, int32_t suit, int32_t fromTableau, int32_t at,
                const char16_t* stackKey, int32_t stackOffset) {
    Step card = play(goal, dragFrom(tab(fromTableau), At::Fixed, at),
                     hint(stackKey, frog(2), At::Count, stackOffset), rank, suit, fromTableau, 2);
    card.finish.clear();
    return card;
}

}  // namespace

// With FrogLabel::Kept, start places no frog label. The last step's hint uses its own win key.
CLILessonSpeedFrogRacingToFinishLine::CLILessonSpeedFrogRacingToFinishLine()
    : SpeedFrogScriptedLesson(
          u"lesson.racingToFinishLine",
          {
              finishCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(2, S, 3, D, 1); }, 2,
                  S, 3, 3, u"tutorial.toHere", -1),
              finishCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(1, C, 2, S, 2); }, 1,
                  C, 3, 2, u"tutorial.toHere", 0),
              finishCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(2, H, 1, C, 3); }, 2,
                  H, 1, 1, u"tutorial.toHere", 0),
              finishCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(3, H, 2, H, 3); }, 3,
                  H, 0, 2, u"tutorial.toHere", 0),
              finishCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(4, H, 3, H, 3); }, 4,
                  H, 0, 1, u"tutorial.toHere", 0),
              finishCard(
                  [](const CLITutorial& t) { return t.goalDragCardForSquares(5, C, 4, H, 3); }, 5,
                  C, 2, 2, u"tutorial.toHere", 0),
              finishCard(
                  [](const CLITutorial& t) { return t.goalDragCardForFinishLine(6, S, 5, C); }, 6,
                  S, 2, 1, u"tutorial.toHereForWin", 0),
          },
          Box::Left, FrogLabel::Kept) {}

// The frog label is removed only after the base end has finished the script.
void CLILessonSpeedFrogRacingToFinishLine::endLesson() {
    SpeedFrogScriptedLesson::endLesson();
    if (tutorial) {
        tutorial->removeFrogLabel();
    }
}

// The four Speed Frog scripted lessons in the order listed, with the spying lesson last.
std::vector<LessonMaker> speedFrogLessons() {
    return {
        makeLesson<CLILessonSpeedFrogPlayingToCommonStacks>,
        makeLesson<CLILessonSpeedFrogPlayingFrogSeries>,
        makeLesson<CLILessonSpeedFrogPlayingAgainstMultiPlayers>,
        makeLesson<CLILessonSpeedFrogRacingToFinishLine>,
        makeLesson<CLILessonSpeedFrogSpyingOnOthers>,
    };
}
