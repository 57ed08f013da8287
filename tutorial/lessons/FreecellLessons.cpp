/*
 * Builds the Freecell tutorial as a chain of scripted lessons. Each lesson is a list of steps made
 * by small helpers, and each step pairs a goal text, a hint, the move the learner must make
 * (Expect) and a finishing script that plays the same move when the learner skips. The first
 * lesson lays out the whole table, and the lessons after it play on the cards the one before left,
 * so their card names and pile indices must stay in step with each other. The multi-player lessons
 * add computer moves through timed waiting steps. The last lesson rebuilds its end game by handing
 * cards back off the common stacks.
 */
#include "tutorial/lessons/FreecellLessons.h"

#include "tutorial/CLITutorial.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/LessonBuilders.h"
#include "tutorial/lessons/SpyingLesson.h"

using namespace lesson;

namespace {

// Seat 0 is the default, the learner's cells; the multi-player and winning lessons pass 1 or 2 to
// reach a computer player's cell, as in cell(3, 1).
PileRef cell(int32_t index, int32_t seat = 0) {
    return {PileKind::FreeCell, index, seat};
}

// The learner plays the top card of a pile onto a common stack: double-click
// hint on that top card, the card recognised alone, onto the stack with that
// index (-1: any common stack, and the rules choose). The finishing script
// plays it onto the stack of its suit.
Step toCommon(GoalText goal, PileRef from, int32_t rank, Suit suit, int32_t onto,
              int32_t suitStack) {
    // With onto at -1 the learner may use any common stack, but suitStack still tells the
    // finishing script where the card goes; in the first lesson clubs use stack 0, diamonds stack
    // 1 and hearts stack 2.
    return {goal,
            doubleClickOn(from, At::Count, -1),
            {},
            Expect::card(rank, suit).onto(PileKind::Common, onto),
            {ScriptOp::top(from, commonStack(suitStack))}};
}

// A step in which the learner waits while a computer player plays the top
// card of one of its piles onto a common stack. None of the Freecell lessons
// that wait has a finishing script.
Step waitForComputer(GoalText goal, Hint at, double seconds, PileRef from, int32_t onto,
                     Expect accepted) {
    // from and the common stack with index onto describe the computer player's move, and seconds
    // is the wait before it. accepted names that player with by(), as every call below does.
    return waitingStep(goal, at, seconds, accepted, from, commonStack(onto));
}

}  // namespace

// The aces open the stacks in the order clubs 0, diamonds 1, hearts 2. Each two after that may go
// to any stack, so its finishing script names the stack of its suit. By the end the diamonds stand
// at 4D, the clubs at 2C and the hearts at 2H.
CLILessonFreecellPlayingToCommonStacks::CLILessonFreecellPlayingToCommonStacks()
    : ScriptedLesson(
          u"lesson.playingToCommonStacks", Actor::SeatZero,
          {
              toCommon([](const CLITutorial& t) { return t.goalDoubleClickOnAce(C); }, tab(4), 1,
                       Suit::Clubs, 0, 0),
              toCommon([](const CLITutorial& t) { return t.goalDoubleClickOnAce(D); }, tab(6), 1,
                       Suit::Diamonds, 1, 1),
              toCommon([](const CLITutorial& t) { return t.goalDoubleClickOnCard(2, D, 1, D); },
                       tab(6), 2, Suit::Diamonds, -1, 1),
              toCommon([](const CLITutorial& t) { return t.goalDoubleClickOnCard(2, C, 1, C); },
                       tab(6), 2, Suit::Clubs, -1, 0),
              toCommon([](const CLITutorial& t) { return t.goalDoubleClickOnAce(H); }, tab(6), 1,
                       Suit::Hearts, 2, 2),
              toCommon([](const CLITutorial& t) { return t.goalDoubleClickOnCard(2, H, 1, H); },
                       tab(4), 2, Suit::Hearts, -1, 2),
              toCommon([](const CLITutorial& t) { return t.goalDoubleClickOnCard(3, D, 2, D); },
                       tab(4), 3, Suit::Diamonds, -1, 1),
              toCommon([](const CLITutorial& t) { return t.goalDoubleClickOnCard(4, D, 3, D); },
                       tab(6), 4, Suit::Diamonds, -1, 1),
          }) {
    // A higher position lies nearer the top. Tableau 4 lists AC at 5, 2H at 4 and 3D at 3, and the
    // steps take them in that order. Tableau 6 yields AD, 2D, 2C, AH and 4D and keeps 4S for the
    // next lesson. The three entries with a fifth argument lay the computer piles that the
    // multi-player lesson waits on: 9D above QD on tab(5, 1), and 10D on tab(5, 2).
    arrangeOn(GameType::Freecell,
              {
                  card(10, Suit::Spades, 0, 6),      card(6, Suit::Diamonds, 1, 6),
                  card(9, Suit::Clubs, 1, 5),        card(6, Suit::Clubs, 1, 4),
                  card(8, Suit::Spades, 1, 3),       card(7, Suit::Diamonds, 1, 2),
                  card(8, Suit::Diamonds, 1, 1),     card(8, Suit::Diamonds, 1, 1),
                  card(11, Suit::Hearts, 1, 0),      card(4, Suit::Hearts, 2, 6),
                  card(1, Suit::Spades, 2, 5),       card(8, Suit::Hearts, 2, 4),
                  card(7, Suit::Clubs, 2, 3),        card(5, Suit::Diamonds, 2, 2),
                  card(6, Suit::Hearts, 2, 1),       card(12, Suit::Clubs, 2, 0),
                  card(12, Suit::Hearts, 3, 6),      card(13, Suit::Diamonds, 3, 5),
                  card(11, Suit::Diamonds, 3, 4),    card(3, Suit::Spades, 3, 3),
                  card(1, Suit::Clubs, 4, 5),        card(2, Suit::Hearts, 4, 4),
                  card(3, Suit::Diamonds, 4, 3),     card(11, Suit::Spades, 4, 2),
                  card(10, Suit::Diamonds, 4, 1),    card(5, Suit::Clubs, 4, 0),
                  card(5, Suit::Hearts, 5, 5),       card(7, Suit::Hearts, 5, 4),
                  card(9, Suit::Diamonds, 5, 3),     card(11, Suit::Clubs, 5, 2),
                  card(1, Suit::Diamonds, 6, 5),     card(2, Suit::Diamonds, 6, 4),
                  card(2, Suit::Clubs, 6, 3),        card(1, Suit::Hearts, 6, 2),
                  card(4, Suit::Diamonds, 6, 1),     card(4, Suit::Spades, 6, 0),
                  card(13, Suit::Hearts, 7, 5),      card(9, Suit::Diamonds, 5, 5, 1),
                  card(12, Suit::Diamonds, 5, 4, 1), card(10, Suit::Diamonds, 5, 5, 2),
              });
}

namespace {

// One card from the tableau with that index onto the local tableau with
// that index (the source's kind is not compared).
Step tabToTab(GoalText goal, Hint card, Hint dest, int32_t rank, Suit suit, int32_t from,
              int32_t to) {
    // Only the tableau index is compared on the source, yet from is still used as a tableau in the
    // finishing script, so callers must pass a tableau index.
    return {goal,
            card,
            dest,
            Expect::card(rank, suit).from(std::nullopt, from).onto(PileKind::Tableau, to),
            {ScriptOp::top(tab(from), tab(to))}};
}

}  // namespace

// The first step plays 4S, the last card of tableau 6, onto 5H on tableau 5, which empties tableau
// 6 for QH from tableau 3. JS and 10D from tableau 4 then follow onto it. Next 5C and 4H build on
// 6D in tableau 1, and AS opens common stack 3. Then 8H, 7C and 6H start a column on tableau 4,
// which emptied when its 5C left. 5D joins the diamonds between them, uncovering 6H.
CLILessonFreecellBuildingTabStacks::CLILessonFreecellBuildingTabStacks()
    : ScriptedLesson(
          u"lesson.buildingTabStacks", Actor::SeatZero,
          {
              tabToTab([](const CLITutorial& t) { return t.goalDragOneCardToOther(4, S, 5, H); },
                       dragFrom(tab(6), At::Count, -1), toHere(tab(5), At::Count, -1), 4,
                       Suit::Spades, 6, 5),
              tabToTab([](const CLITutorial& t) { return t.goalDragCardToEmptyTab(12, H); },
                       dragFrom(tab(3), At::Count, -1), toHere(tab(6), At::Fixed, -1), 12,
                       Suit::Hearts, 3, 6),
              tabToTab([](const CLITutorial& t) { return t.goalDragOneCardToOther(11, S, 12, H); },
                       dragFrom(tab(4), At::Count, -1), toHere(tab(6), At::Fixed, 0), 11,
                       Suit::Spades, 4, 6),
              tabToTab([](const CLITutorial& t) { return t.goalDragOneCardToOther(10, D, 11, S); },
                       dragFrom(tab(4), At::Count, -1), toHere(tab(6), At::Fixed, 1), 10,
                       Suit::Diamonds, 4, 6),
              tabToTab([](const CLITutorial& t) { return t.goalDragOneCardToOther(5, C, 6, D); },
                       dragFrom(tab(4), At::Count, -2), toHere(tab(1), At::Count, -1), 5,
                       Suit::Clubs, 4, 1),
              tabToTab([](const CLITutorial& t) { return t.goalDragOneCardToOther(4, H, 5, C); },
                       dragFrom(tab(2), At::Count, -1), toHere(tab(1), At::Count, 0), 4,
                       Suit::Hearts, 2, 1),
              {[](const CLITutorial& t) { return t.goalDoubleClickOnAce(S); },
               doubleClickOn(tab(2), At::Count, -1),
               {},
               Expect::card(1, Suit::Spades).from(PileKind::Tableau).onto(PileKind::Common, 3),
               {ScriptOp::top(tab(2), commonStack(3))}},
              tabToTab([](const CLITutorial& t) { return t.goalDragCardToEmptyTab(8, H); },
                       dragFrom(tab(2), At::Count, -1), toHere(tab(4), At::Fixed, 0), 8,
                       Suit::Hearts, 2, 4),
              tabToTab([](const CLITutorial& t) { return t.goalDragOneCardToOther(7, C, 8, H); },
                       dragFrom(tab(2), At::Count, -1), toHere(tab(4), At::Fixed, 1), 7,
                       Suit::Clubs, 2, 4),
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(5, D, 4, D); },
               doubleClickOn(tab(2), At::Count, -1),
               {},
               Expect::card(5, Suit::Diamonds).from(PileKind::Tableau).onto(PileKind::Common),
               {ScriptOp::top(tab(2), commonStack(1))}},
              tabToTab([](const CLITutorial& t) { return t.goalDragOneCardToOther(6, H, 7, C); },
                       dragFrom(tab(2), At::Count, -1), toHere(tab(4), At::Fixed, 2), 6,
                       Suit::Hearts, 2, 4),
          }) {}

namespace {

// One card from a pile of that kind and index onto a local pile of that
// kind and index.
Step oneCard(GoalText goal, Hint card, Hint dest, int32_t rank, Suit suit, PileRef from,
             std::optional<PileKind> fromKind, PileRef to) {
    // fromKind is kept apart from the PileRef so a step can leave the source kind open with
    // std::nullopt, while the finishing script still gets the full pile; only from.index is
    // compared.
    return {goal,
            card,
            dest,
            Expect::card(rank, suit).from(fromKind, from.index).onto(to.kind, to.index),
            {ScriptOp::top(from, to)}};
}

}  // namespace

// Tableau 1 now ends 6D, 5C, 4H. 4H and 5C go to free cells 3 and 2, 6D joins the diamonds, and 9C
// moves onto 10D on tableau 6. Tableau 4's 6H and 7C go to cells 1 and 0, which uncovers 8H for
// 9C. The parked cards then come back down tableau 6, cell 0 first, and those steps name FreeCell
// as the source kind, so the same card from another kind of pile is not accepted.
CLILessonFreecellPlayingFreecells::CLILessonFreecellPlayingFreecells()
    : ScriptedLesson(
          u"lesson.playingFreecells", Actor::SeatZero,
          {
              oneCard([](const CLITutorial& t) { return t.goalDragCardToFreeCell(4, H); },
                      dragFrom(tab(1), At::Count, -1), toHere(cell(3), At::Fixed, -1), 4,
                      Suit::Hearts, tab(1), std::nullopt, cell(3)),
              oneCard([](const CLITutorial& t) { return t.goalDragCardToFreeCell(5, C); },
                      dragFrom(tab(1), At::Count, -1), toHere(cell(2), At::Fixed, -1), 5,
                      Suit::Clubs, tab(1), std::nullopt, cell(2)),
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(6, D, 5, D); },
               doubleClickOn(tab(1), At::Count, -1),
               {},
               Expect::card(6, Suit::Diamonds).onto(PileKind::Common),
               {ScriptOp::top(tab(1), commonStack(1))}},
              oneCard([](const CLITutorial& t) { return t.goalDragOneCardToOther(9, C, 10, D); },
                      dragFrom(tab(1), At::Count, -1), toHere(tab(6), At::Count, -1), 9,
                      Suit::Clubs, tab(1), std::nullopt, tab(6)),
              oneCard([](const CLITutorial& t) { return t.goalDragCardToFreeCell(6, H); },
                      dragFrom(tab(4), At::Count, -1), toHere(cell(1), At::Fixed, -1), 6,
                      Suit::Hearts, tab(4), std::nullopt, cell(1)),
              oneCard([](const CLITutorial& t) { return t.goalDragCardToFreeCell(7, C); },
                      dragFrom(tab(4), At::Count, -1), toHere(cell(0), At::Fixed, -1), 7,
                      Suit::Clubs, tab(4), std::nullopt, cell(0)),
              oneCard([](const CLITutorial& t) { return t.goalDragOneCardToOther(8, H, 9, C); },
                      dragFrom(tab(4), At::Count, -1), toHere(tab(6), At::Count, -1), 8,
                      Suit::Hearts, tab(4), std::nullopt, tab(6)),
              oneCard([](const CLITutorial& t) { return t.goalDragOneCardToOther(7, C, 8, H); },
                      dragFrom(cell(0), At::Fixed, 0), toHere(tab(6), At::Count, 0), 7, Suit::Clubs,
                      cell(0), PileKind::FreeCell, tab(6)),
              oneCard([](const CLITutorial& t) { return t.goalDragOneCardToOther(6, H, 7, C); },
                      dragFrom(cell(1), At::Fixed, 0), toHere(tab(6), At::Count, 0), 6,
                      Suit::Hearts, cell(1), PileKind::FreeCell, tab(6)),
              oneCard([](const CLITutorial& t) { return t.goalDragOneCardToOther(5, C, 6, H); },
                      dragFrom(cell(2), At::Fixed, 0), toHere(tab(6), At::Count, 0), 5, Suit::Clubs,
                      cell(2), PileKind::FreeCell, tab(6)),
              oneCard([](const CLITutorial& t) { return t.goalDragOneCardToOther(4, H, 5, C); },
                      dragFrom(cell(3), At::Fixed, 0), toHere(tab(6), At::Count, 0), 4,
                      Suit::Hearts, cell(3), PileKind::FreeCell, tab(6)),
          }) {}

namespace {

// A run of that many cards, whatever they are, from the tableau with one
// index onto the tableau with the other.
Step runToTab(GoalText goal, Hint card, Hint dest, int32_t count, int32_t from, int32_t to) {
    // anyMove().cards(count) checks only how many cards move and between which tableaux, so the
    // ranks named in the goal text are never compared; the finishing script moves that many cards
    // off the top.
    return {goal,
            card,
            dest,
            Expect::anyMove().cards(count).from(std::nullopt, from).onto(PileKind::Tableau, to),
            {ScriptOp::topCards(tab(from), count, tab(to))}};
}

}  // namespace

// The run grows by one card each time it changes piles. First 5H and 4S go from tableau 5 onto 6C
// on tableau 1. Then 6C, 5H and 4S go back onto 7H, and then 7H down to 4S go onto 8S on tableau
// 1, which leaves 9D on top of tableau 5. 9D goes alone to tableau 4, emptied in the third lesson,
// and the last step carries the five cards from 8S to 4S onto it. That leaves 7D on top of tableau
// 1 for the next lesson.
CLILessonFreecellShortcutMoves::CLILessonFreecellShortcutMoves()
    : ScriptedLesson(
          u"lesson.shortcutMoves", Actor::SeatZero,
          {
              runToTab(
                  [](const CLITutorial& t) { return t.goalDragTwoCardsToOther(5, H, 4, S, 6, C); },
                  dragFrom(tab(5), At::Count, -2), toHere(tab(1), At::Count, -1), 2, 5, 1),
              runToTab(
                  [](const CLITutorial& t) {
                      return t.goalDragThreeCardsToOther(6, C, 5, H, 4, S, 7, H);
                  },
                  dragFrom(tab(1), At::Count, -1), toHere(tab(5), At::Count, -1), 3, 1, 5),
              runToTab(
                  [](const CLITutorial& t) {
                      return t.goalDragFourCardsToOther(7, H, 6, C, 5, H, 4, S, 8, S);
                  },
                  dragFrom(tab(5), At::Count, -1), toHere(tab(1), At::Count, -1), 4, 5, 1),
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTab(9, D); },
               dragFrom(tab(5), At::Count, -1),
               toHere(tab(4), At::Count, -1),
               Expect::card(9, Suit::Diamonds).from(std::nullopt, 5).onto(PileKind::Tableau, 4),
               {ScriptOp::top(tab(5), tab(4))}},
              runToTab(
                  [](const CLITutorial& t) {
                      return t.goalDragOverFourCardsToOther(8, S, 7, H, 4, S, 9, D);
                  },
                  dragFrom(tab(1), At::Count, -5), toHere(tab(4), At::Count, -1), 5, 1, 4),
          }) {}

// The diamonds stand at 6D after the third lesson. The learner plays 7D and 8D from tableau 1,
// then player 1 plays 9D after six seconds and player 2 plays 10D after three. KD parks in free
// cell 3 to uncover JD. Player 1 then plays QD, now on top of the pile its 9D left, and KD comes
// back from the cell to finish the suit. The learner's steps name no source pile, so any pile is
// accepted.
CLILessonFreecellPlayingAgainstMultiPlayers::CLILessonFreecellPlayingAgainstMultiPlayers()
    : ScriptedLesson(
          u"lesson.playingAgainstMultiPlayers", Actor::SeatZero,
          {
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(7, D, 6, D); },
               doubleClickOn(tab(1), At::Count, -1),
               {},
               Expect::card(7, Suit::Diamonds).onto(PileKind::Common),
               {}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(8, D, 7, D); },
               doubleClickOn(tab(1), At::Count, -1),
               {},
               Expect::card(8, Suit::Diamonds).onto(PileKind::Common),
               {}},
              waitForComputer(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 1), 9, D, 8, D);
                  },
                  waitForPlayerOn(commonStack(1), At::Count, -1), 6.0, tab(5, 1), 1,
                  Expect::card(9, Suit::Diamonds).onto(PileKind::Common).by(1)),
              waitForComputer(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 2), 10, D, 9, D);
                  },
                  waitForPlayerOn(commonStack(1), At::Count, 0), 3.0, tab(5, 2), 1,
                  Expect::card(10, Suit::Diamonds).onto(PileKind::Common).by(2)),
              {[](const CLITutorial& t) { return t.goalDragCardToFreeCell(13, D); },
               dragFrom(tab(3), At::Count, -1),
               toHere(cell(3), At::Fixed, -1),
               Expect::card(13, Suit::Diamonds).from(std::nullopt, 3).onto(PileKind::FreeCell, 3),
               {}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(11, D, 10, D); },
               doubleClickOn(tab(3), At::Count, -1),
               {},
               Expect::card(11, Suit::Diamonds).onto(PileKind::Common),
               {}},
              waitForComputer(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 1), 12, D, 11, D);
                  },
                  waitForPlayerOn(commonStack(1), At::Count, -1), 3.0, tab(5, 1), 1,
                  Expect::card(12, Suit::Diamonds).onto(PileKind::Common).by(1)),
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(13, D, 12, D); },
               doubleClickOn(cell(3), At::Fixed, 0),
               {},
               Expect::card(13, Suit::Diamonds).onto(PileKind::Common),
               {}},
          }) {}

// The hearts climb from 10H to KH, with player 1 supplying QH from its free cell 3. Player 2 then
// plays 10C, and the learner's JC is the final move. No step has a finishing script.
CLILessonFreecellWinningTheGame::CLILessonFreecellWinningTheGame()
    : ScriptedLesson(
          u"lesson.winningTheGame", Actor::SeatZero,
          {
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(10, H, 9, H); },
               doubleClickOn(cell(3), At::Fixed, 0),
               {},
               Expect::card(10, Suit::Hearts).onto(PileKind::Common),
               {}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(11, H, 10, H); },
               doubleClickOn(tab(2), At::Fixed, 0),
               {},
               Expect::card(11, Suit::Hearts).onto(PileKind::Common),
               {}},
              waitForComputer(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 1), 12, H, 11, H);
                  },
                  waitForPlayerOn(commonStack(1), At::Count, -1), 3.0, cell(3, 1), 1,
                  Expect::card(12, Suit::Hearts).onto(PileKind::Common).by(1)),
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(13, H, 12, H); },
               doubleClickOn(tab(3), At::Fixed, 0),
               {},
               Expect::card(13, Suit::Hearts).onto(PileKind::Common),
               {}},
              waitForComputer(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 2), 10, C, 9, C);
                  },
                  waitForPlayerOn(commonStack(2), At::Count, -1), 3.0, tab(4, 2), 2,
                  Expect::card(10, Suit::Clubs).onto(PileKind::Common).by(2)),
              {[](const CLITutorial& t) { return t.goalDoubleClickAndWin(11, C, 10, C); },
               hint(u"tutorial.doubleClickAndWin", tab(4), At::Fixed, 0),
               {},
               Expect::card(11, Suit::Clubs).onto(PileKind::Common),
               {}},
          }) {
    // Every card of the three players goes to the common stacks, whatever
    // the earlier lessons left; the hearts and the clubs are opened again
    // and their top cards handed out.
    auto handOut = [](int32_t stack, PileRef to) {
        return Rearrange::offTop(commonStack(stack), 1, to);
    };
    // The four cards off stack 1 go to tableau 3, player 1's cell 3, tableau 2 and cell 3. The
    // steps play them back from cell 3, tableau 2, player 1's cell 3 and tableau 3 as 10H, JH, QH
    // and KH, so the last card handed out is the first played. Of the four cards off stack 2, only
    // 10C on player 2's tableau 4 and JC on tableau 4 are played. The cards given to player 1's
    // tableau 2 and player 2's cell 0 stay where they are.
    rearrangeOn(Rearrangement{true,
                              {1, 2},
                              {
                                  handOut(2, tab(2, 1)),
                                  handOut(2, cell(0, 2)),
                                  handOut(2, tab(4)),
                                  handOut(2, tab(4, 2)),
                                  handOut(1, tab(3)),
                                  handOut(1, cell(3, 1)),
                                  handOut(1, tab(2)),
                                  handOut(1, cell(3)),
                              },
                              {}});
}

// The order matters. The lessons from the second to the fifth expect the cards exactly where the
// one before left them; for example, the shortcut runs start on the column finished in the
// free-cell lesson. The winning lesson rearranges the stacks for itself.
std::vector<LessonMaker> freecellLessons() {
    return {
        makeLesson<CLILessonFreecellPlayingToCommonStacks>,
        makeLesson<CLILessonFreecellBuildingTabStacks>,
        makeLesson<CLILessonFreecellPlayingFreecells>,
        makeLesson<CLILessonFreecellShortcutMoves>,
        makeLesson<CLILessonFreecellPlayingAgainstMultiPlayers>,
        makeLesson<CLILessonFreecellSpyingOnOthers>,
        makeLesson<CLILessonFreecellWinningTheGame>,
    };
}
