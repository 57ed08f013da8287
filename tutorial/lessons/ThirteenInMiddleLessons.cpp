/*
 * Builds the Thirteen in the Middle tutorial as scripted lessons. Each Step pairs a goal-text
 * lambda with hint placements for the source and the target, an Expect filter the learner's move
 * must match, and a list of ScriptOps. Only the first lesson arranges cards; every later one plays
 * on the table the one before it left. The stack positions used in later steps follow from that
 * chain, so changing one lesson shifts the ones after it. thirteenInMiddleLessons gives the order
 * the lessons run in.
 */
#include "tutorial/lessons/ThirteenInMiddleLessons.h"

#include "tutorial/CLITutorial.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/LessonBuilders.h"
#include "tutorial/lessons/SpyingLesson.h"

using namespace lesson;

namespace {

// The learner's own middle pile. theirMiddle names the same pile kind with another seat given as
// the third field.
const PileRef kMiddle{PileKind::Thirteen, 0};

PileRef theirMiddle(int32_t seat) {
    return {PileKind::Thirteen, 0, seat};
}

// A card of the one pile of its kind.
CardPlace inPile(int32_t rank, Suit suit, PileKind kind, int32_t position, int32_t seat = 0) {
    // Index 0 because each seat has one pile of each such kind. Position 12 of the middle pile is
    // the first card taken: the first opening step drags from 12 - 0 = 12, where the 2 of clubs
    // lies.
    return card(rank, suit, 0, position, seat, kind);
}

// A step in which the learner waits for a computer player's card, played
// from the top of that player's middle pile onto a common stack.
Step waitForCard(GoalText goal, Hint at, double seconds, int32_t seat, int32_t rank, Suit suit,
                 int32_t onto) {
    // The expectation accepts only that seat's card, of that rank and suit, from its Thirteen pile
    // onto a common stack. The seconds give the wait, and the two piles passed after the seat are
    // the source and the target of the card the learner waits for.
    return waitingStep(
        goal, at, seconds,
        Expect::card(rank, suit).from(PileKind::Thirteen).onto(PileKind::Common).by(seat),
        theirMiddle(seat), commonStack(onto),
        {ScriptOp::top(theirMiddle(seat), commonStack(onto))});
}

// The step that moves the middle pile's card at 12 - i onto the empty
// tableau i.
Step opening(GoalText goal, int32_t i, int32_t rank, Suit suit) {
    // For i = 1, the hint drags from middle position 11 (the king of hearts) to tableau 1 at
    // position 0. The expectation leaves the destination kind open (nullopt) and checks only index
    // i.
    return {goal,
            dragFrom(kMiddle, At::Fixed, 12 - i),
            toHere(tab(i), At::Fixed, 0),
            Expect::card(rank, suit).from(PileKind::Thirteen).onto(std::nullopt, i),
            {ScriptOp::top(kMiddle, tab(i))}};
}

}  // namespace

// The learner's first four middle cards open the four empty tableaux; the
// arrangement is the table of every later lesson of this tutorial.
CLILessonThirteenInMiddleRemove13InMiddleCards::CLILessonThirteenInMiddleRemove13InMiddleCards()
    : ScriptedLesson(
          u"lesson.remove13InMiddleCards", Actor::SeatZero,
          {
              opening([](const CLITutorial& t) { return t.goalDragCardToEmptyTab(2, C); }, 0, 2,
                      Suit::Clubs),
              opening([](const CLITutorial& t) { return t.goalDragCardToEmptyTab(13, H); }, 1, 13,
                      Suit::Hearts),
              opening([](const CLITutorial& t) { return t.goalDragCardToEmptyTab(11, D); }, 2, 11,
                      Suit::Diamonds),
              opening([](const CLITutorial& t) { return t.goalDragCardToEmptyTab(6, C); }, 3, 6,
                      Suit::Clubs),
          }) {
    // Middle positions 12 down to 9 hold the four opening cards in step order. Position 8 holds
    // the ace of clubs, which becomes the top of the pile for the next lesson. Seat 1 gets three
    // middle cards at positions 12 to 10 and seat 2 two at 12 and 11; these are the cards the
    // later waiting steps expect. Only some stock positions between 0 and 38 are assigned.
    const PileKind middle = PileKind::Thirteen;
    const PileKind stock = PileKind::Stock;
    arrangeOn(GameType::Thirteen,
              {
                  inPile(2, Suit::Clubs, middle, 12),      inPile(13, Suit::Hearts, middle, 11),
                  inPile(11, Suit::Diamonds, middle, 10),  inPile(6, Suit::Clubs, middle, 9),
                  inPile(1, Suit::Clubs, middle, 8),       inPile(9, Suit::Hearts, middle, 7),
                  inPile(1, Suit::Diamonds, middle, 6),    inPile(10, Suit::Spades, middle, 5),
                  inPile(12, Suit::Clubs, middle, 4),      inPile(12, Suit::Hearts, middle, 3),
                  inPile(3, Suit::Diamonds, middle, 2),    inPile(13, Suit::Diamonds, middle, 1),
                  inPile(8, Suit::Clubs, middle, 0),       inPile(4, Suit::Hearts, stock, 38),
                  inPile(7, Suit::Hearts, stock, 37),      inPile(1, Suit::Hearts, stock, 36),
                  inPile(5, Suit::Diamonds, stock, 35),    inPile(12, Suit::Spades, stock, 33),
                  inPile(3, Suit::Clubs, stock, 32),       inPile(9, Suit::Diamonds, stock, 30),
                  inPile(10, Suit::Diamonds, stock, 27),   inPile(12, Suit::Diamonds, stock, 24),
                  inPile(2, Suit::Hearts, stock, 23),      inPile(10, Suit::Hearts, stock, 22),
                  inPile(11, Suit::Spades, stock, 21),     inPile(3, Suit::Spades, stock, 18),
                  inPile(5, Suit::Spades, stock, 15),      inPile(4, Suit::Diamonds, stock, 12),
                  inPile(11, Suit::Clubs, stock, 9),       inPile(5, Suit::Clubs, stock, 6),
                  inPile(3, Suit::Hearts, stock, 3),       inPile(11, Suit::Hearts, stock, 0),
                  inPile(5, Suit::Hearts, middle, 12, 1),  inPile(8, Suit::Hearts, middle, 11, 1),
                  inPile(4, Suit::Clubs, middle, 10, 1),   inPile(6, Suit::Hearts, middle, 12, 2),
                  inPile(11, Suit::Hearts, middle, 11, 2),
              });
}

// After the four openings the middle pile's top is position 8, the ace of clubs, which goes to
// common stack 0. The 2 of clubs that opened tableau 0 follows it, leaving tableau 0 empty for the
// 9 of hearts at position 7. The ace of diamonds at position 6 goes to common stack 1, so each
// suit's stack has its own index. The 2-of-clubs step names no stack index, so any common stack is
// accepted.
CLILessonThirteenInMiddlePlayingToCommonStacks::CLILessonThirteenInMiddlePlayingToCommonStacks()
    : ScriptedLesson(
          u"lesson.playingToCommonStacks", Actor::SeatZero,
          {
              {[](const CLITutorial& t) { return t.goalDoubleClickOnAce(C); },
               doubleClickOn(kMiddle, At::Fixed, 8),
               {},
               Expect::card(1, Suit::Clubs).from(PileKind::Thirteen).onto(PileKind::Common, 0),
               {ScriptOp::top(kMiddle, commonStack(0))}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(2, C, 1, C); },
               doubleClickOn(tab(0), At::Fixed, 0),
               {},
               Expect::card(2, Suit::Clubs).from(PileKind::Tableau).onto(PileKind::Common),
               {ScriptOp::top(tab(0), commonStack(0))}},
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTab(9, H); },
               dragFrom(kMiddle, At::Fixed, 7),
               toHere(tab(0), At::Fixed, 0),
               Expect::card(9, Suit::Hearts).from(PileKind::Thirteen).onto(std::nullopt, 0),
               {ScriptOp::top(kMiddle, tab(0))}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnAce(D); },
               doubleClickOn(kMiddle, At::Fixed, 6),
               {},
               Expect::card(1, Suit::Diamonds).from(PileKind::Thirteen).onto(PileKind::Common, 1),
               {ScriptOp::top(kMiddle, commonStack(1))}},
          }) {}

// At::Count with -1 aims at the pile's top card. For example, the middle pile has 6 cards left
// here (positions 0 to 5), so the hint lands on position 5, the 10 of spades. toHere marks the
// card being landed on: position 0 of tableau 2 is the jack of diamonds, position 1 the 10 of
// spades. The fourth step moves the run from tableau 2 position 0 onto the queen of clubs at
// tableau 1 position 1. The queen of hearts from the middle then fills the emptied tableau 0.
CLILessonThirteenInMiddleBuildingTabStacks::CLILessonThirteenInMiddleBuildingTabStacks()
    : ScriptedLesson(
          u"lesson.buildingTabStacks", Actor::SeatZero,
          {
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(10, S, 11, D); },
               dragFrom(kMiddle, At::Count, -1),
               toHere(tab(2), At::Fixed, 0),
               Expect::card(10, Suit::Spades).from(PileKind::Thirteen).onto(std::nullopt, 2),
               {ScriptOp::top(kMiddle, tab(2))}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(9, H, 10, S); },
               dragFrom(tab(0), At::Count, -1),
               toHere(tab(2), At::Fixed, 1),
               Expect::card(9, Suit::Hearts).onto(std::nullopt, 2),
               {ScriptOp::top(tab(0), tab(2))}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(12, C, 13, H); },
               dragFrom(kMiddle, At::Count, -1),
               toHere(tab(1), At::Fixed, 0),
               Expect::card(12, Suit::Clubs).from(PileKind::Thirteen).onto(std::nullopt, 1),
               {ScriptOp::top(kMiddle, tab(1))}},
              {[](const CLITutorial& t) {
                   // The run is three cards, so the expectation uses anyMove with only the source
                   // and target indices, not a single card's rank and suit.
                   return t.goalDragThreeCardsToOther(11, D, 10, S, 9, H, 12, C);
               },
               dragFrom(tab(2), At::Fixed, 0),
               toHere(tab(1), At::Fixed, 1),
               Expect::anyMove().from(std::nullopt, 2).onto(std::nullopt, 1),
               {ScriptOp::move(tab(2), 0, tab(1))}},
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTab(12, H); },
               dragFrom(kMiddle, At::Count, -1),
               toHere(tab(0), At::Fixed, 0),
               Expect::card(12, Suit::Hearts).from(PileKind::Thirteen).onto(std::nullopt, 0),
               {ScriptOp::top(kMiddle, tab(0))}},
          }) {}

// The goals count the deals down: the first chain names 5, 4, 3, 2 and then one more time, five
// clicks in all; the later chain starts at 6, six clicks. The first deal's hint sits at count - 1,
// later ones at count - 4. Hearts build on common stack 2, after clubs on 0 and diamonds on 1. The
// jack of spades and 10 of hearts go from the waste onto the queen of hearts that tableau 0
// received in the previous lesson.
CLILessonThirteenInMiddleDealingFromStock::CLILessonThirteenInMiddleDealingFromStock()
    : ScriptedLesson(
          u"lesson.dealingFromStock", Actor::SeatZero,
          {
              dealStep([](const CLITutorial&) { return text(u"lesson.clickStockToDeal3"); },
                       clickStockAt(At::Count, -1)),
              {[](const CLITutorial& t) { return t.goalDoubleClickOnAce(H); },
               doubleClickOn(kWaste, At::Fixed, 2, 3),
               {},
               Expect::card(1, Suit::Hearts).from(PileKind::Waste).onto(PileKind::Common, 2),
               {ScriptOp::top(kWaste, commonStack(2))}},
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(5); },
                       clickStockAt(At::Count, -1)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(4); },
                       clickStockAt(At::Count, -4)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(3); },
                       clickStockAt(At::Count, -4)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(2); },
                       clickStockAt(At::Count, -4)),
              dealStep(oneMoreTime, clickStockAt(At::Count, -4)),
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(11, S, 12, H); },
               dragFrom(kWaste, At::Count, 2, 3),
               toHere(tab(0), At::Count, -1),
               Expect::anyMove().from(PileKind::Waste).onto(std::nullopt, 0),
               {ScriptOp::top(kWaste, tab(0))}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(10, H, 11, S); },
               dragFrom(kWaste, At::Count, -1, 2),
               toHere(tab(0), At::Count, 0),
               Expect::anyMove().from(PileKind::Waste).onto(std::nullopt, 0),
               {ScriptOp::top(kWaste, tab(0))}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(2, H, 1, H); },
               doubleClickOn(kWaste, At::Count, -1, 1),
               {},
               Expect::card(2, Suit::Hearts).from(PileKind::Waste).onto(PileKind::Common),
               {ScriptOp::top(kWaste, commonStack(2))}},
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(6); },
                       clickStockAt(At::Count, -1)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(5); },
                       clickStockAt(At::Count, -4)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(4); },
                       clickStockAt(At::Count, -4)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(3); },
                       clickStockAt(At::Count, -4)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(2); },
                       clickStockAt(At::Count, -4)),
              dealStep(oneMoreTime, clickStockAt(At::Count, -4)),
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(3, H, 2, H); },
               doubleClickOn(kWaste, At::Count, 2, 3),
               {},
               Expect::card(3, Suit::Hearts).from(PileKind::Waste).onto(PileKind::Common),
               {ScriptOp::top(kWaste, commonStack(2))}},
          }) {}

// The deal of step 3 puts the 5 of diamonds on top of the waste, and the
// fourth tableau holds the 6 of clubs that opened it in the first lesson:
// the goal names that card, the one the learner sees under the label.
CLILessonThirteenInMiddleCyclingThroughStock::CLILessonThirteenInMiddleCyclingThroughStock()
    : ScriptedLesson(
          u"lesson.cyclingThroughStock", Actor::SeatZero,
          {
              dealStep([](const CLITutorial&) { return text(u"lesson.clickStockToDeal3"); },
                       clickStockAt(At::Count, -1)),
              {[](const CLITutorial&) { return text(u"lesson.clickOnStockToReload"); },
               hint(u"tutorial.clickStockToReload", kStock, At::Fixed, -1),
               {},
               Expect::stockClick(),
               {ScriptOp::reload()}},
              dealStep(oneMoreTime, clickStockAt(At::WasteCount, -1)),
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(5, D, 6, C); },
               dragFrom(kWaste, At::Fixed, 2, 3),
               toHere(tab(3), At::Count, -1),
               Expect::anyMove().from(PileKind::Waste).onto(std::nullopt, 3),
               {ScriptOp::top(kWaste, tab(3))}},
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTab(7, H); },
               dragFrom(kWaste, At::Fixed, 1, 2),
               toHere(tab(2), At::Fixed, 0),
               Expect::anyMove().from(PileKind::Waste).onto(std::nullopt, 2),
               {ScriptOp::top(kWaste, tab(2))}},
          }) {}

namespace {

// The learner double-clicks the heart of this rank from a tableau onto the
// hearts' common stack (the third).
Step heartFromTableau(GoalText goal, int32_t tableau, At base, int32_t offset, int32_t rank) {
    // tableau selects the tableau, and base with offset places the double-click hint, as in
    // doubleClickOn. The expectation accepts any tableau as the source.
    return {goal,
            doubleClickOn(tab(tableau), base, offset),
            {},
            Expect::card(rank, Suit::Hearts).from(PileKind::Tableau).onto(PileKind::Common),
            {ScriptOp::top(tab(tableau), commonStack(2))}};
}

}  // namespace

// The jack of spades goes from the first tableau onto the empty third. The
// middle pile and the first common stack have index 0 too, and their top
// cards (3 of diamonds, 2 of clubs) fit an empty tableau: taken from there
// they would leave the jack on the queen of hearts the next step plays, and
// the learner could go neither on nor back. The source must be a tableau.
CLILessonThirteenInMiddlePlayingAgainstMultiPlayers::
    CLILessonThirteenInMiddlePlayingAgainstMultiPlayers()
    : ScriptedLesson(
          u"lesson.playingAgainstMultiPlayers", Actor::SeatZero,
          {
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(4, H, 3, H); },
               doubleClickOn(kWaste, At::Fixed, 0, 1),
               {},
               Expect::card(4, Suit::Hearts).from(PileKind::Waste).onto(PileKind::Common),
               {ScriptOp::top(kWaste, commonStack(2))}},
              waitForCard(
                  [](const CLITutorial& t) {
                      // Seat 1's top middle card is the 5 of hearts at position 12, arranged in
                      // the first lesson. This first wait lasts 6 seconds; the later waits last 3.
                      return t.goalWaitForPlayer(playerName(t, 1), 5, H, 4, H);
                  },
                  waitForPlayerOn(commonStack(2), At::Count, -1), 6.0, 1, 5, Suit::Hearts, 2),
              waitForCard(
                  [](const CLITutorial& t) {
                      // Seat 2's 6 of hearts lies at its middle position 12; the hint now points
                      // at the top of the hearts stack (count + 0, the place above its top card).
                      return t.goalWaitForPlayer(playerName(t, 2), 6, H, 5, H);
                  },
                  waitForPlayerOn(commonStack(2), At::Count, 0), 3.0, 2, 6, Suit::Hearts, 2),
              heartFromTableau(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(7, H, 6, H); }, 2,
                  At::Count, -1, 7),
              waitForCard(
                  [](const CLITutorial& t) {
                      // Seat 1's next card, the 8 of hearts, is at position 11, under the 5 played
                      // earlier.
                      return t.goalWaitForPlayer(playerName(t, 1), 8, H, 7, H);
                  },
                  waitForPlayerOn(commonStack(2), At::Count, 0), 3.0, 1, 8, Suit::Hearts, 2),
              heartFromTableau(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(9, H, 8, H); }, 1,
                  At::Count, -1, 9),
              heartFromTableau(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(10, H, 9, H); }, 0,
                  At::Count, -1, 10),
              waitForCard(
                  [](const CLITutorial& t) {
                      // Seat 2's second and last arranged middle card, the jack of hearts at
                      // position 11.
                      return t.goalWaitForPlayer(playerName(t, 2), 11, H, 10, H);
                  },
                  waitForPlayerOn(commonStack(2), At::Count, 0), 3.0, 2, 11, Suit::Hearts, 2),
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTab(11, S); },
               dragFrom(tab(0), At::Count, -1),
               toHere(tab(2), At::Fixed, 0),
               Expect::anyMove().cards(1).from(PileKind::Tableau, 0).onto(std::nullopt, 2),
               {ScriptOp::top(tab(0), tab(2))}},
              heartFromTableau(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(12, H, 11, H); }, 0,
                  At::Fixed, 0, 12),
              {[](const CLITutorial& t) {
                   // Tableau 1 holds the king of hearts at position 0 under the queen of clubs,
                   // jack of diamonds and 10 of spades. Dragging from position 1 moves exactly
                   // those three (cards(3)) to the emptied tableau 0. This exposes the king for
                   // the next step, the last heart, whose ops also include reverseFlip on the
                   // hearts stack.
                   return t.goalDragThreeCardsToEmptyTab(12, C, 11, D, 10, S);
               },
               dragFrom(tab(1), At::Fixed, 1),
               toHere(tab(0), At::Fixed, 0),
               Expect::anyMove().cards(3).from(std::nullopt, 1).onto(std::nullopt, 0),
               {ScriptOp::move(tab(1), 1, tab(0))}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(13, H, 12, H); },
               doubleClickOn(tab(1), At::Fixed, 0),
               {},
               Expect::card(13, Suit::Hearts).from(PileKind::Tableau).onto(PileKind::Common),
               {ScriptOp::top(tab(1), commonStack(2)), ScriptOp::reverseFlip(commonStack(2))}},
          }) {}

// On the table the earlier lessons leave, the fourth tableau holds the 6 of
// clubs and the 5 of diamonds at position 1; the 4 of clubs comes to lie at
// position 2, so the destination of the 3 of diamonds is marked there (the
// place above the pile's count when the club is still in the air).
//
// The run queen of clubs to 10 of spades goes from the first tableau onto
// the king of diamonds. The waste, with index 0 too, shows the queen of
// spades, which fits the king as well: played from there it would leave the
// first tableau full and the 8 of clubs nowhere to go, so the run's source
// must be a tableau.
CLILessonThirteenInMiddleWinningTheGame::CLILessonThirteenInMiddleWinningTheGame()
    : ScriptedLesson(
          u"lesson.winningTheGame", Actor::SeatZero,
          {
              {[](const CLITutorial&) { return text(u"lesson.clickStockToDeal3"); },
               clickStockAt(At::Count, -1),
               {},
               Expect::stockClick(),
               {}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(3, C, 2, C); },
               doubleClickOn(kWaste, At::Fixed, 2, 3),
               {},
               Expect::card(3, Suit::Clubs).from(PileKind::Waste).onto(PileKind::Common),
               {}},
              {[](const CLITutorial& t) {
                   // The steps of this lesson carry empty ScriptOp lists. Seat 1's third card, the
                   // 4 of clubs at middle position 10, is awaited for 3 seconds, with its source
                   // and target given after the wait. The next step drags it back off the clubs
                   // stack from position 3 (ace, 2, 3, 4) onto the 5 of diamonds in tableau 3.
                   return t.goalWaitForPlayer(playerName(t, 1), 4, C, 3, C);
               },
               waitForPlayerOn(commonStack(0), At::Count, 0),
               {},
               Expect::card(4, Suit::Clubs).from(PileKind::Thirteen).onto(PileKind::Common).by(1),
               {},
               3.0,
               theirMiddle(1),
               commonStack(0)},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(4, C, 5, D); },
               dragFrom(commonStack(0), At::Fixed, 3),
               toHere(tab(3), At::Count, -1),
               Expect::anyMove().from(PileKind::Common, 0).onto(std::nullopt, 3),
               {}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(3, D, 4, C); },
               dragFrom(kMiddle, At::Count, -1),
               toHere(tab(3), At::Count, 0),
               Expect::card(3, Suit::Diamonds).from(PileKind::Thirteen).onto(PileKind::Tableau, 3),
               {}},
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTab(13, D); },
               dragFrom(kMiddle, At::Fixed, 1),
               toHere(tab(1), At::Fixed, 0),
               Expect::card(13, Suit::Diamonds).from(PileKind::Thirteen).onto(PileKind::Tableau, 1),
               {}},
              {[](const CLITutorial& t) {
                   // The target is tableau 1 at position 0, where the king of diamonds was just
                   // placed on the tableau that the king of hearts left empty.
                   return t.goalDragThreeCardsToOther(12, C, 11, D, 10, S, 13, D);
               },
               dragFrom(tab(0), At::Fixed, 0),
               toHere(tab(1), At::Fixed, 0),
               Expect::anyMove().from(PileKind::Tableau, 0).onto(std::nullopt, 1),
               {}},
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTabAndWin(8, C); },
               dragFrom(kMiddle, At::Fixed, 0),
               hint(u"tutorial.toHereForWin", tab(0), At::Fixed, 0),
               Expect::card(8, Suit::Clubs).from(PileKind::Thirteen).onto(PileKind::Tableau, 0),
               {}},
          }) {}

// Listed in the order they run, which the scripted lessons need because each plays on the previous
// table. The spying lesson comes last and deals a game of its own for this type.
std::vector<LessonMaker> thirteenInMiddleLessons() {
    return {
        makeLesson<CLILessonThirteenInMiddleRemove13InMiddleCards>,
        makeLesson<CLILessonThirteenInMiddlePlayingToCommonStacks>,
        makeLesson<CLILessonThirteenInMiddleBuildingTabStacks>,
        makeLesson<CLILessonThirteenInMiddleDealingFromStock>,
        makeLesson<CLILessonThirteenInMiddleCyclingThroughStock>,
        makeLesson<CLILessonThirteenInMiddlePlayingAgainstMultiPlayers>,
        makeLesson<CLILessonThirteenInMiddleWinningTheGame>,
        makeLesson<CLILessonThirteenInMiddleSpyingOnOthers>,
    };
}
