/*
 * Defines the Klondike tutorial's scripted lessons as tables of steps and lists them in teaching
 * order. Each step pairs a goal text with one or two hint labels, the move it accepts, and the
 * script operations that finish it when it is skipped. The first lesson arranges the deal, and the
 * winning lesson rebuilds a nearly won table from the common stacks. The other lessons here point
 * their hints and finishes at positions that earlier steps produced, so reordering steps, or
 * changing the arrangement, moves the cards those later offsets name.
 */
#include "tutorial/lessons/KlondikeLessons.h"

#include "tutorial/CLITutorial.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/LessonBuilders.h"
#include "tutorial/lessons/SpyingLesson.h"

using namespace lesson;

// Tab 0 holds only the ace of hearts, and tab 1 holds the three of hearts under the two. The steps
// therefore take the ace, then tab 1's top card (the finish moves position 1), then the three at
// position 0. The first step names common stack 0 outright; the later two accept any common stack.
CLILessonKlondikePlayingToCommonStacks::CLILessonKlondikePlayingToCommonStacks()
    : ScriptedLesson(u"lesson.playingToCommonStacks", Actor::SeatZero,
                     {
                         {[](const CLITutorial& t) { return t.goalDoubleClickOnAce(H); },
                          doubleClickOn(tab(0), At::Count, -1),
                          {},
                          Expect::card(1, Suit::Hearts).onto(PileKind::Common, 0),
                          {ScriptOp::move(tab(0), 0, commonStack(0))}},
                         {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(2, H, 1, H); },
                          doubleClickOn(tab(1), At::Count, -1),
                          {},
                          Expect::card(2, Suit::Hearts).onto(PileKind::Common),
                          {ScriptOp::move(tab(1), 1, commonStack(0), true)}},
                         {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(3, H, 2, H); },
                          doubleClickOn(tab(1), At::Count, -2),
                          {},
                          Expect::card(3, Suit::Hearts).onto(PileKind::Common),
                          {ScriptOp::move(tab(1), 0, commonStack(0))}},
                     }) {
    const PileKind stock = PileKind::Stock;
    // Each entry gives rank, suit, pile index and position, then seat and pile kind when the card
    // is not on the learner's tableau. Learner tab i gets i + 1 cards, and its highest position is
    // the top. The stock lists the positions the lessons show, with 23 on top. Dealing three at a
    // time, the first deal shows 5♣ 4♣ A♣ with the ace on top, and the third deal after that ends
    // on K♥ at 12. The seat 1 and seat 2 entries are the clubs the computer players play in the
    // multi-player lesson.
    arrangeOn(GameType::Klondike, {
                                      card(1, Suit::Hearts, 0, 0),
                                      card(2, Suit::Hearts, 1, 1),
                                      card(3, Suit::Hearts, 1, 0),
                                      card(11, Suit::Spades, 2, 2),
                                      card(8, Suit::Clubs, 2, 1),
                                      card(9, Suit::Clubs, 2, 0),
                                      card(4, Suit::Diamonds, 3, 3),
                                      card(4, Suit::Hearts, 3, 2),
                                      card(1, Suit::Diamonds, 3, 1),
                                      card(1, Suit::Spades, 3, 0),
                                      card(2, Suit::Diamonds, 4, 4),
                                      card(6, Suit::Clubs, 4, 3),
                                      card(7, Suit::Clubs, 4, 2),
                                      card(10, Suit::Clubs, 4, 1),
                                      card(12, Suit::Clubs, 4, 0),
                                      card(6, Suit::Diamonds, 5, 5),
                                      card(8, Suit::Diamonds, 5, 4),
                                      card(8, Suit::Hearts, 5, 3),
                                      card(13, Suit::Spades, 6, 6),
                                      card(10, Suit::Hearts, 6, 5),
                                      card(9, Suit::Spades, 6, 4),
                                      card(12, Suit::Diamonds, 6, 3),
                                      card(11, Suit::Clubs, 6, 2),
                                      card(13, Suit::Clubs, 6, 1),
                                      card(7, Suit::Diamonds, 6, 0),
                                      card(5, Suit::Clubs, 0, 23, 0, stock),
                                      card(4, Suit::Clubs, 0, 22, 0, stock),
                                      card(1, Suit::Clubs, 0, 21, 0, stock),
                                      card(11, Suit::Diamonds, 0, 20, 0, stock),
                                      card(8, Suit::Spades, 0, 18, 0, stock),
                                      card(9, Suit::Diamonds, 0, 15, 0, stock),
                                      card(3, Suit::Clubs, 0, 14, 0, stock),
                                      card(2, Suit::Clubs, 0, 13, 0, stock),
                                      card(13, Suit::Hearts, 0, 12, 0, stock),
                                      card(13, Suit::Diamonds, 0, 9, 0, stock),
                                      card(5, Suit::Diamonds, 0, 6, 0, stock),
                                      card(3, Suit::Diamonds, 0, 3, 0, stock),
                                      card(12, Suit::Spades, 0, 0, 0, stock),
                                      card(10, Suit::Clubs, 5, 5, 1),
                                      card(6, Suit::Clubs, 6, 6, 1),
                                      card(12, Suit::Clubs, 2, 2, 2),
                                      card(7, Suit::Clubs, 4, 4, 2),
                                  });
}

// This lesson plays on lesson one's table, where tab 0 is now empty. It moves K♠ (tab 6, position
// 6) to tab 0, then 10♥ and 9♠ onto J♠ on tab 2, then Q♦ onto the king, then the run J♠ 10♥ 9♠
// onto Q♦. For the run, tab 2 holds five cards, so count − 3 = 2 is the jack, and the last finish
// moves from that same position 2.
CLILessonKlondikeBuildingTabStacks::CLILessonKlondikeBuildingTabStacks()
    : ScriptedLesson(
          u"lesson.buildingTabStacks", Actor::SeatZero,
          {
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTab(13, S); },
               dragFrom(tab(6), At::Count, -1),
               toHere(tab(0), At::Count, -1),
               Expect::anyMove().from(PileKind::Tableau, 6).onto(PileKind::Tableau, 0),
               {ScriptOp::move(tab(6), 6, tab(0), true)}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(10, H, 11, S); },
               dragFrom(tab(6), At::Count, -1),
               toHere(tab(2), At::Count, -1),
               Expect::anyMove().from(PileKind::Tableau, 6).onto(PileKind::Tableau, 2),
               {ScriptOp::move(tab(6), 5, tab(2), true)}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(9, S, 10, H); },
               dragFrom(tab(6), At::Count, -1),
               toHere(tab(2), At::Count, 0),
               Expect::anyMove().from(PileKind::Tableau, 6).onto(PileKind::Tableau, 2),
               {ScriptOp::move(tab(6), 4, tab(2), true)}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(12, D, 13, S); },
               dragFrom(tab(6), At::Count, -1),
               toHere(tab(0), At::Count, -1),
               Expect::anyMove().from(PileKind::Tableau, 6).onto(PileKind::Tableau, 0),
               {ScriptOp::move(tab(6), 3, tab(0), true)}},
              {[](const CLITutorial& t) {
                   return t.goalDragThreeCardsToOther(11, S, 10, H, 9, S, 12, D);
               },
               dragFrom(tab(2), At::Count, -3),
               toHere(tab(0), At::Count, 0),
               Expect::anyMove().from(PileKind::Tableau, 2).onto(PileKind::Tableau, 0),
               {ScriptOp::move(tab(2), 2, tab(0), true)}},
          }) {}

namespace {

// The waste's top card double-clicked onto the clubs' common stack, its
// label on a waste fanned by `wasteFan`.
Step wasteToClubs(GoalText goal, int32_t wasteFan) {
    // The finish plays the waste's top card onto common stack 1, which the dealing lesson opened
    // with the ace of clubs. wasteFan is how many cards of the last deal still show: 2 and then 1
    // when two cards are taken in turn off a three-card deal.
    return {goal,
            doubleClickOn(kWaste, At::Count, -1, wasteFan),
            {},
            Expect::anyMove().from(PileKind::Waste).onto(PileKind::Common),
            {ScriptOp::top(kWaste, commonStack(1))}};
}

// The waste's top card dragged onto the learner's second tableau; the card
// label sits where the third card of a deal lies.
Step wasteToSecondTableau(GoalText goal, At labelBase) {
    // With At::Count after a full deal, offset 2 on a three-card fan marks the deal's third card,
    // which is its top card. With At::Fixed right after a reload, the waste holds that one deal
    // only, so fixed position 2 is again the top card.
    return {goal,
            dragFrom(kWaste, labelBase, 2, 3),
            toHere(tab(1), At::Count, -1),
            Expect::anyMove().from(PileKind::Waste).ontoOwn(PileKind::Tableau, 1),
            {ScriptOp::top(kWaste, tab(1))}};
}

}  // namespace

// The first deal shows 5♣ 4♣ A♣. The ace is the third card and on top (fixed position 2 of a
// three-card fan), and it goes to common stack 1. Three more deals turn up stock positions 20–18,
// 17–15 and 14–12, as the goals count down 3, 2 and then "one more time". This ends on K♥, which
// goes to tab 1, the pile the first lesson emptied.
CLILessonKlondikeDealingFromStock::CLILessonKlondikeDealingFromStock()
    : ScriptedLesson(
          u"lesson.dealingFromStock", Actor::LocalId,
          {
              dealStep([](const CLITutorial&) { return text(u"lesson.clickStockToDeal3"); },
                       clickStockAt(At::Count, -1)),
              {[](const CLITutorial& t) { return t.goalDoubleClickOnAce(C); },
               doubleClickOn(kWaste, At::Fixed, 2, 3),
               {},
               Expect::anyMove().from(PileKind::Waste).onto(PileKind::Common, 1),
               {ScriptOp::top(kWaste, commonStack(1))}},
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(3); },
                       clickStockAt(At::Count, -1)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(2); },
                       clickStockAt(At::Count, -4)),
              dealStep(oneMoreTime, clickStockAt(At::Count, -4)),
              wasteToSecondTableau(
                  [](const CLITutorial& t) { return t.goalDragCardToEmptyTab(13, H); }, At::Count),
          }) {}

// The queen of spades is the third card of the last deal, so its label goes
// where the third dealt card lies (count + 2 on a waste fanned by three), as
// in the dealing lesson; one place lower would mark the card beneath it.
CLILessonKlondikeCyclingThroughStock::CLILessonKlondikeCyclingThroughStock()
    : ScriptedLesson(
          u"lesson.cyclingThroughStock", Actor::LocalId,
          {
              wasteToClubs([](const CLITutorial& t) { return t.goalDoubleClickOnCard(2, C, 1, C); },
                           2),
              wasteToClubs([](const CLITutorial& t) { return t.goalDoubleClickOnCard(3, C, 2, C); },
                           1),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(4); },
                       clickStockAt(At::Count, -1)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(3); },
                       clickStockAt(At::Count, -4)),
              dealStep([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(2); },
                       clickStockAt(At::Count, -4)),
              dealStep(oneMoreTime, clickStockAt(At::Count, -4)),
              wasteToSecondTableau(
                  [](const CLITutorial& t) { return t.goalDragOneCardToOther(12, S, 13, H); },
                  At::Count),
              {[](const CLITutorial&) { return text(u"lesson.clickOnStockToReload"); },
               hint(u"tutorial.clickStockToReload", kStock, At::Fixed, -1),
               {},
               Expect::stockClick(),
               {ScriptOp::reload()}},
              dealStep(oneMoreTime, clickStockAt(At::WasteCount, -1)),
              wasteToSecondTableau(
                  [](const CLITutorial& t) { return t.goalDragOneCardToOther(11, D, 12, S); },
                  At::Fixed),
          }) {}

namespace {

// Takes the same fields as tab(), with the seat given first.
PileRef theirTab(int32_t seat, int32_t index) {
    return {PileKind::Tableau, index, seat};
}

// A step in which the learner plays the club of this rank from a pile onto
// the clubs' common stack.
Step learnerClub(GoalText goal, Hint at, int32_t rank, PileRef from) {
    // Every use passes the same pile both to the hint and as `from`, so the label and the skipped
    // play point at one card.
    return {goal,
            at,
            {},
            Expect::card(rank, Suit::Clubs).onto(PileKind::Common),
            {ScriptOp::move(from, -1, commonStack(1), true)}};
}

// A step in which the learner waits for a computer player's club. The
// script finishes it with the top card: on the scripted table that is the
// very card the computer player would have played.
Step waitForClub(GoalText goal, double seconds, int32_t seat, int32_t rank, int32_t fromTableau) {
    const PileRef from = theirTab(seat, fromTableau);
    // Only the six of clubs, the first club a computer player brings, puts its label at count − 1;
    // every later wait puts it at the count itself.
    return waitingStep(goal, waitForPlayerOn(commonStack(1), At::Count, rank == 6 ? -1 : 0),
                       seconds, Expect::card(rank, Suit::Clubs).onto(PileKind::Common).by(seat),
                       from, commonStack(1), {ScriptOp::move(from, -1, commonStack(1), true)});
}

}  // namespace

// Clubs stand at 3 after the cycling lesson. The learner plays 4♣ and 5♣, the last two waste
// cards, with the waste fanned 2 and then 1. After that the clubs alternate: seat 1's 6♣ from its
// tab 6 after six seconds, seat 2's 7♣ from tab 4, and the learner's 8♣ and 9♣ from tab 2. Then
// come seat 1's 10♣ from tab 5, the learner's J♣ from tab 6, seat 2's Q♣ from tab 2 and the
// learner's K♣. Each fromTableau value matches where the first lesson's arrangement put that
// computer card on top.
CLILessonKlondikePlayingAgainstMultiPlayers::CLILessonKlondikePlayingAgainstMultiPlayers()
    : ScriptedLesson(
          u"lesson.playingAgainstMultiPlayers", Actor::SeatZero,
          {
              wasteToClubs([](const CLITutorial& t) { return t.goalDoubleClickOnCard(4, C, 3, C); },
                           2),
              wasteToClubs([](const CLITutorial& t) { return t.goalDoubleClickOnCard(5, C, 4, C); },
                           1),
              waitForClub(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 1), 6, C, 5, C);
                  },
                  6.0, 1, 6, 6),
              waitForClub(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 2), 7, C, 6, C);
                  },
                  3.0, 2, 7, 4),
              learnerClub([](const CLITutorial& t) { return t.goalDoubleClickOnCard(8, C, 7, C); },
                          doubleClickOn(tab(2), At::Count, -1), 8, tab(2)),
              learnerClub([](const CLITutorial& t) { return t.goalDoubleClickOnCard(9, C, 8, C); },
                          doubleClickOn(tab(2), At::Count, -1), 9, tab(2)),
              waitForClub(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 1), 10, C, 9, C);
                  },
                  3.0, 1, 10, 5),
              learnerClub(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(11, C, 10, C); },
                  doubleClickOn(tab(6), At::Count, -1), 11, tab(6)),
              waitForClub(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 2), 12, C, 11, C);
                  },
                  3.0, 2, 12, 2),
              learnerClub(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(13, C, 12, C); },
                  doubleClickOn(tab(6), At::Count, -1), 13, tab(6)),
          }) {
    // The completed clubs are turned over as the rules turn a finished stack.
    steps.back().finish.push_back(ScriptOp::reverseFlip(commonStack(1)));
}

namespace {

PileRef theirWaste(int32_t seat) {
    return {PileKind::Waste, 0, seat};
}

// Unlike learnerClub, this step has no finish; only the accepted card and its label are set.
Step doubleClick(GoalText goal, Hint at, int32_t rank, Suit suit) {
    return {goal, at, {}, Expect::card(rank, suit).onto(PileKind::Common), {}};
}

Step waitFor(GoalText goal, PileRef labelOn, Expect accepted, PileRef from, PileRef to) {
    // Every wait in the winning lesson lasts three seconds, labels the count of the pile the card
    // goes to, and passes no finish.
    return waitingStep(goal, waitForPlayerOn(labelOn, At::Count, 0), 3.0, accepted, from, to);
}

// Where the cards of the won table go, off the tops of the opened common
// stacks (diamonds, hearts, clubs, spades, diamonds).
Rearrangement nearlyWonTable() {
    using Treat = Rearrange::Treat;
    const PileRef mine = kStock;
    Rearrangement table;
    table.wonTable = true;
    table.openCommons = {0, 1, 2, 3, 4};
    // Each offTop takes that many top cards from a common stack, so the order of the moves decides
    // which card each one picks up. Diamonds stack 0 gives K♦, then Q♦, then J♦. Afterwards the
    // learner holds Q♠ then Q♥ on tab 0, K♣ Q♦ J♣ 10♥ from position 0 on tab 4, Q♣ on tab 3, and
    // J♥ and 8♥ in the stock. Seat 1's waste ends on J♦, and seat 2's tab 4 ends on 9♥: the cards
    // the two waits expect.
    table.moves = {
        Rearrange::offTop(commonStack(0), 1, theirTab(2, 4), Treat::TurnOver),  // K♦
        Rearrange::offTop(commonStack(2), 1, tab(4)),                           // K♣
        Rearrange::offTop(commonStack(2), 1, tab(3)),                           // Q♣
        Rearrange::offTop(commonStack(3), 1, theirTab(2, 1)),                   // K♠
        Rearrange::offTop(commonStack(3), 1, tab(0), Treat::TurnOver),          // Q♠
        Rearrange::offTop(commonStack(1), 1, theirTab(1, 2)),                   // K♥
        Rearrange::offTop(commonStack(0), 1, tab(4)),                           // Q♦
        Rearrange::offTop(commonStack(4), 2, theirWaste(1)),                    // Q♦ K♦
        Rearrange::offTop(commonStack(4), 2, theirTab(2, 4), Treat::FaceDown),  // 10♦ J♦
        Rearrange::offTop(commonStack(4), 2, theirWaste(1)),                    // 8♦ 9♦
        Rearrange::offTop(commonStack(0), 1, theirWaste(1)),                    // J♦
        Rearrange::offTop(commonStack(1), 1, tab(0)),                           // Q♥
        Rearrange::offTop(commonStack(2), 1, tab(4)),                           // J♣
        Rearrange::offTop(commonStack(1), 1, mine, Treat::TurnOver),            // J♥
        Rearrange::offTop(commonStack(1), 1, tab(4)),                           // 10♥
        Rearrange::offTop(commonStack(1), 1, theirTab(2, 4)),                   // 9♥
        Rearrange::offTop(commonStack(1), 1, mine, Treat::TurnOver),            // 8♥
        // The jack of hearts on top, so that a deal shows the eight last.
        Rearrange::reverse(mine),
    };
    // The list names tab 2, tab 6 and seat 2's tab 6 as well, which none of the moves above fill.
    table.layOut = {commonStack(0), commonStack(1), commonStack(2), commonStack(3),
                    commonStack(4), mine,           tab(0),         tab(2),
                    tab(3),         tab(4),         tab(6),         theirWaste(1),
                    theirTab(1, 2), theirTab(2, 1), theirTab(2, 4), theirTab(2, 6)};
    return table;
}

}  // namespace

// Hearts stand at 7, and the stock holds J♥ over 8♥. The first click deals both, so the eight lies
// at fixed position 1 of a two-card fan. Because tab 4 reads K♣ Q♦ J♣ 10♥ from position 0, fixed
// position 2 drags J♣ 10♥ onto tab 0's Q♥. Fixed position 1 then sends Q♦ to the diamonds.
CLILessonKlondikeWinningTheGame::CLILessonKlondikeWinningTheGame()
    : ScriptedLesson(
          u"lesson.winningTheGame", Actor::SeatZero,
          {
              {[](const CLITutorial&) { return text(u"lesson.clickStockToDealCards"); },
               clickStockAt(At::Count, -1),
               {},
               Expect::stockClick(),
               {}},
              doubleClick([](const CLITutorial& t) { return t.goalDoubleClickOnCard(8, H, 7, H); },
                          doubleClickOn(kWaste, At::Fixed, 1, 2), 8, Suit::Hearts),
              // Either computer player may bring the jack: the script makes
              // the first one play it.
              waitFor(
                  [](const CLITutorial& t) {
                      // The diamonds stack tops at 10♦ after the rearrangement, and J♦ is the card
                      // seat 1's waste ends on.
                      return t.goalWaitForPlayer(playerName(t, 1), 11, D, 10, D);
                  },
                  commonStack(0),
                  Expect::card(11, Suit::Diamonds).onto(PileKind::Common).byEither(1, 2),
                  theirWaste(1), commonStack(0)),
              {[](const CLITutorial& t) { return t.goalDragTwoCardsToOther(11, C, 10, H, 12, H); },
               dragFrom(tab(4), At::Fixed, 2),
               toHere(tab(0), At::Count, -1),
               Expect::anyMove().from(std::nullopt, 4).onto(std::nullopt, 0),
               {}},
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(12, D, 11, D); },
                  doubleClickOn(tab(4), At::Fixed, 1), 12, Suit::Diamonds),
              {[](const CLITutorial& t) {
                   // Tab 0's position 1 is Q♥, under J♣ 10♥. The run goes onto K♣, left alone at
                   // tab 4's position 0 once Q♦ has gone. Both drags pass std::nullopt as the
                   // kind, so only the pile indexes 0 and 4 are checked.
                   return t.goalDragThreeCardsToOther(12, H, 11, C, 10, H, 13, C);
               },
               dragFrom(tab(0), At::Fixed, 1),
               toHere(tab(4), At::Fixed, 0),
               Expect::anyMove().from(std::nullopt, 0).onto(std::nullopt, 4),
               {}},
              waitFor(
                  [](const CLITutorial& t) {
                      // Seat 2's 9♥ goes onto 8♥. Then tab 4's fixed positions 3, 2 and 1 name
                      // 10♥, J♣ and Q♥. J♥ is the waste's only card, at position 0 of a one-card
                      // fan. Q♣ on tab 3 and K♣ at tab 4's bottom follow, and Q♠ goes onto J♠ as
                      // the winning play.
                      return t.goalWaitForPlayer(playerName(t, 2), 9, H, 8, H);
                  },
                  commonStack(1), Expect::card(9, Suit::Hearts).onto(PileKind::Common).by(2),
                  theirTab(2, 4), commonStack(1)),
              doubleClick([](const CLITutorial& t) { return t.goalDoubleClickOnCard(10, H, 9, H); },
                          doubleClickOn(tab(4), At::Fixed, 3), 10, Suit::Hearts),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(11, C, 10, C); },
                  doubleClickOn(tab(4), At::Fixed, 2), 11, Suit::Clubs),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(11, H, 10, H); },
                  doubleClickOn(kWaste, At::Fixed, 0, 1), 11, Suit::Hearts),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(12, H, 11, H); },
                  doubleClickOn(tab(4), At::Fixed, 1), 12, Suit::Hearts),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(12, C, 11, C); },
                  doubleClickOn(tab(3), At::Fixed, 0), 12, Suit::Clubs),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(13, C, 12, C); },
                  doubleClickOn(tab(4), At::Fixed, 0), 13, Suit::Clubs),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickAndWin(12, S, 11, S); },
                  hint(u"tutorial.doubleClickAndWin", tab(0), At::Fixed, 0), 12, Suit::Spades),
          }) {
    // The rearrangement is handed over in the constructor, together with the step list, and the
    // acceptance below applies to that same step list.
    rearrangeOn(nearlyWonTable());
    // The second computer player may move the king of diamonds at any time;
    // the lesson lets it and stays where it is.
    acceptInEveryStep(Expect::card(13, Suit::Diamonds).by(2));
}

std::vector<LessonMaker> klondikeLessons() {
    // The order of this list is the order in which the lessons run. The spying lesson comes from
    // SpyingLesson.h and sits between the multi-player and winning lessons.
    return {
        makeLesson<CLILessonKlondikePlayingToCommonStacks>,
        makeLesson<CLILessonKlondikeBuildingTabStacks>,
        makeLesson<CLILessonKlondikeDealingFromStock>,
        makeLesson<CLILessonKlondikeCyclingThroughStock>,
        makeLesson<CLILessonKlondikePlayingAgainstMultiPlayers>,
        makeLesson<CLILessonKlondikeSpyingOnOthers>,
        makeLesson<CLILessonKlondikeWinningTheGame>,
    };
}
