#include "tutorial/lessons/KlondikeLessons.h"

#include "client/CLIGameInstance.h"
#include "rules/CMNPlayer.h"
#include "tutorial/CLITutorial.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/SpyingLesson.h"

using namespace lesson;

namespace {

constexpr int32_t D = 1;  // suits as the goal builders take them
constexpr int32_t H = 2;
constexpr int32_t C = 3;
constexpr int32_t S = 4;

const PileRef kStock{PileKind::Stock, 0};
const PileRef kWaste{PileKind::Waste, 0};

PileRef tab(int32_t index) {
    return {PileKind::Tableau, index};
}
PileRef commonStack(int32_t index) {
    return {PileKind::Common, index};
}

Hint hint(const char16_t* key, PileRef pile, At base, int32_t offset, int32_t wasteFan = -1) {
    return Hint{key, pile, base, offset, wasteFan};
}
Hint clickStockAt(At base, int32_t offset) {
    return hint(u"tutorial.clickStock", kStock, base, offset);
}

CardPlace card(int32_t rank, Suit suit, int32_t pileIndex, int32_t position, int32_t seat = 0,
               PileKind kind = PileKind::Tableau) {
    return CardPlace{rank, suit, kind, static_cast<uint8_t>(pileIndex), position, seat};
}

}  // namespace

CLILessonKlondikePlayingToCommonStacks::CLILessonKlondikePlayingToCommonStacks()
    : ScriptedLesson(u"lesson.playingToCommonStacks", Actor::SeatZero,
                     {
                         {[](const CLITutorial& t) { return t.goalDoubleClickOnAce(H); },
                          hint(u"tutorial.doubleClick", tab(0), At::Count, -1),
                          {},
                          Expect::card(1, Suit::Hearts).onto(PileKind::Common, 0),
                          {ScriptOp::move(tab(0), 0, commonStack(0))}},
                         {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(2, H, 1, H); },
                          hint(u"tutorial.doubleClick", tab(1), At::Count, -1),
                          {},
                          Expect::card(2, Suit::Hearts).onto(PileKind::Common),
                          {ScriptOp::move(tab(1), 1, commonStack(0), true)}},
                         {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(3, H, 2, H); },
                          hint(u"tutorial.doubleClick", tab(1), At::Count, -2),
                          {},
                          Expect::card(3, Suit::Hearts).onto(PileKind::Common),
                          {ScriptOp::move(tab(1), 0, commonStack(0))}},
                     }) {
    const PileKind stock = PileKind::Stock;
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

CLILessonKlondikeBuildingTabStacks::CLILessonKlondikeBuildingTabStacks()
    : ScriptedLesson(
          u"lesson.buildingTabStacks", Actor::SeatZero,
          {
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTab(13, S); },
               hint(u"tutorial.clickAndDrag", tab(6), At::Count, -1),
               hint(u"tutorial.toHere", tab(0), At::Count, -1),
               Expect::anyMove().from(PileKind::Tableau, 6).onto(PileKind::Tableau, 0),
               {ScriptOp::move(tab(6), 6, tab(0), true)}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(10, H, 11, S); },
               hint(u"tutorial.clickAndDrag", tab(6), At::Count, -1),
               hint(u"tutorial.toHere", tab(2), At::Count, -1),
               Expect::anyMove().from(PileKind::Tableau, 6).onto(PileKind::Tableau, 2),
               {ScriptOp::move(tab(6), 5, tab(2), true)}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(9, S, 10, H); },
               hint(u"tutorial.clickAndDrag", tab(6), At::Count, -1),
               hint(u"tutorial.toHere", tab(2), At::Count, 0),
               Expect::anyMove().from(PileKind::Tableau, 6).onto(PileKind::Tableau, 2),
               {ScriptOp::move(tab(6), 4, tab(2), true)}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(12, D, 13, S); },
               hint(u"tutorial.clickAndDrag", tab(6), At::Count, -1),
               hint(u"tutorial.toHere", tab(0), At::Count, -1),
               Expect::anyMove().from(PileKind::Tableau, 6).onto(PileKind::Tableau, 0),
               {ScriptOp::move(tab(6), 3, tab(0), true)}},
              {[](const CLITutorial& t) {
                   return t.goalDragThreeCardsToOther(11, S, 10, H, 9, S, 12, D);
               },
               hint(u"tutorial.clickAndDrag", tab(2), At::Count, -3),
               hint(u"tutorial.toHere", tab(0), At::Count, 0),
               Expect::anyMove().from(PileKind::Tableau, 2).onto(PileKind::Tableau, 0),
               {ScriptOp::move(tab(2), 2, tab(0), true)}},
          }) {}

CLILessonKlondikeDealingFromStock::CLILessonKlondikeDealingFromStock()
    : ScriptedLesson(
          u"lesson.dealingFromStock", Actor::LocalId,
          {
              {[](const CLITutorial&) { return text(u"lesson.clickStockToDeal3"); },
               clickStockAt(At::Count, -1),
               {},
               Expect::stockClick(),
               {ScriptOp::deal()}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnAce(C); },
               hint(u"tutorial.doubleClick", kWaste, At::Fixed, 2, 3),
               {},
               Expect::anyMove().from(PileKind::Waste).onto(PileKind::Common, 1),
               {ScriptOp::top(kWaste, commonStack(1))}},
              {[](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(3); },
               clickStockAt(At::Count, -1),
               {},
               Expect::stockClick(),
               {ScriptOp::deal()}},
              {[](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(2); },
               clickStockAt(At::Count, -4),
               {},
               Expect::stockClick(),
               {ScriptOp::deal()}},
              {[](const CLITutorial&) { return text(u"lesson.clickOnStockOneMoreTime"); },
               clickStockAt(At::Count, -4),
               {},
               Expect::stockClick(),
               {ScriptOp::deal()}},
              {[](const CLITutorial& t) { return t.goalDragCardToEmptyTab(13, H); },
               hint(u"tutorial.clickAndDrag", kWaste, At::Count, 2, 3),
               hint(u"tutorial.toHere", tab(1), At::Count, -1),
               Expect::anyMove().from(PileKind::Waste).ontoOwn(PileKind::Tableau, 1),
               {ScriptOp::top(kWaste, tab(1))}},
          }) {}

// The queen of spades is the third card of the last deal, so its label goes
// where the third dealt card lies (count + 2 on a waste fanned by three), as
// in the dealing lesson; one place lower would mark the card beneath it.
CLILessonKlondikeCyclingThroughStock::CLILessonKlondikeCyclingThroughStock()
    : ScriptedLesson(
          u"lesson.cyclingThroughStock", Actor::LocalId,
          {
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(2, C, 1, C); },
               hint(u"tutorial.doubleClick", kWaste, At::Count, -1, 2),
               {},
               Expect::anyMove().from(PileKind::Waste).onto(PileKind::Common),
               {ScriptOp::top(kWaste, commonStack(1))}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(3, C, 2, C); },
               hint(u"tutorial.doubleClick", kWaste, At::Count, -1, 1),
               {},
               Expect::anyMove().from(PileKind::Waste).onto(PileKind::Common),
               {ScriptOp::top(kWaste, commonStack(1))}},
              {[](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(4); },
               clickStockAt(At::Count, -1),
               {},
               Expect::stockClick(),
               {ScriptOp::deal()}},
              {[](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(3); },
               clickStockAt(At::Count, -4),
               {},
               Expect::stockClick(),
               {ScriptOp::deal()}},
              {[](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(2); },
               clickStockAt(At::Count, -4),
               {},
               Expect::stockClick(),
               {ScriptOp::deal()}},
              {[](const CLITutorial&) { return text(u"lesson.clickOnStockOneMoreTime"); },
               clickStockAt(At::Count, -4),
               {},
               Expect::stockClick(),
               {ScriptOp::deal()}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(12, S, 13, H); },
               hint(u"tutorial.clickAndDrag", kWaste, At::Count, 2, 3),
               hint(u"tutorial.toHere", tab(1), At::Count, -1),
               Expect::anyMove().from(PileKind::Waste).ontoOwn(PileKind::Tableau, 1),
               {ScriptOp::top(kWaste, tab(1))}},
              {[](const CLITutorial&) { return text(u"lesson.clickOnStockToReload"); },
               hint(u"tutorial.clickStockToReload", kStock, At::Fixed, -1),
               {},
               Expect::stockClick(),
               {ScriptOp::reload()}},
              {[](const CLITutorial&) { return text(u"lesson.clickOnStockOneMoreTime"); },
               clickStockAt(At::WasteCount, -1),
               {},
               Expect::stockClick(),
               {ScriptOp::deal()}},
              {[](const CLITutorial& t) { return t.goalDragOneCardToOther(11, D, 12, S); },
               hint(u"tutorial.clickAndDrag", kWaste, At::Fixed, 2, 3),
               hint(u"tutorial.toHere", tab(1), At::Count, -1),
               Expect::anyMove().from(PileKind::Waste).ontoOwn(PileKind::Tableau, 1),
               {ScriptOp::top(kWaste, tab(1))}},
          }) {}

namespace {

TString playerName(const CLITutorial& t, int32_t seat) {
    CMNPlayer* player = t.game ? t.game->getPlayer(seat) : nullptr;
    return player ? player->getName() : TString();
}

PileRef theirTab(int32_t seat, int32_t index) {
    return {PileKind::Tableau, index, seat};
}

// A step in which the learner plays the club of this rank from a pile onto
// the clubs' common stack.
Step learnerClub(GoalText goal, Hint at, int32_t rank, PileRef from) {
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
    Step waiting{goal,
                 hint(u"tutorial.waitForPlayer", commonStack(1), At::Count, rank == 6 ? -1 : 0),
                 {},
                 Expect::card(rank, Suit::Clubs).onto(PileKind::Common).by(seat),
                 {ScriptOp::move(theirTab(seat, fromTableau), -1, commonStack(1), true)}};
    waiting.wait = seconds;
    waiting.computerFrom = theirTab(seat, fromTableau);
    waiting.computerTo = commonStack(1);
    return waiting;
}

}  // namespace

CLILessonKlondikePlayingAgainstMultiPlayers::CLILessonKlondikePlayingAgainstMultiPlayers()
    : ScriptedLesson(
          u"lesson.playingAgainstMultiPlayers", Actor::SeatZero,
          {
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(4, C, 3, C); },
               hint(u"tutorial.doubleClick", kWaste, At::Count, -1, 2),
               {},
               Expect::anyMove().from(PileKind::Waste).onto(PileKind::Common),
               {ScriptOp::top(kWaste, commonStack(1))}},
              {[](const CLITutorial& t) { return t.goalDoubleClickOnCard(5, C, 4, C); },
               hint(u"tutorial.doubleClick", kWaste, At::Count, -1, 1),
               {},
               Expect::anyMove().from(PileKind::Waste).onto(PileKind::Common),
               {ScriptOp::top(kWaste, commonStack(1))}},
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
                          hint(u"tutorial.doubleClick", tab(2), At::Count, -1), 8, tab(2)),
              learnerClub([](const CLITutorial& t) { return t.goalDoubleClickOnCard(9, C, 8, C); },
                          hint(u"tutorial.doubleClick", tab(2), At::Count, -1), 9, tab(2)),
              waitForClub(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 1), 10, C, 9, C);
                  },
                  3.0, 1, 10, 5),
              learnerClub(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(11, C, 10, C); },
                  hint(u"tutorial.doubleClick", tab(6), At::Count, -1), 11, tab(6)),
              waitForClub(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 2), 12, C, 11, C);
                  },
                  3.0, 2, 12, 2),
              learnerClub(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(13, C, 12, C); },
                  hint(u"tutorial.doubleClick", tab(6), At::Count, -1), 13, tab(6)),
          }) {
    // The completed clubs are turned over as the rules turn a finished stack.
    steps.back().finish.push_back(ScriptOp::reverseFlip(commonStack(1)));
}

namespace {

PileRef theirWaste(int32_t seat) {
    return {PileKind::Waste, 0, seat};
}

Step doubleClick(GoalText goal, Hint at, int32_t rank, Suit suit) {
    return {goal, at, {}, Expect::card(rank, suit).onto(PileKind::Common), {}};
}

Step waitFor(GoalText goal, PileRef labelOn, Expect accepted, PileRef from, PileRef to) {
    Step waiting{goal, hint(u"tutorial.waitForPlayer", labelOn, At::Count, 0), {}, accepted, {}};
    waiting.wait = 3.0;
    waiting.computerFrom = from;
    waiting.computerTo = to;
    return waiting;
}

// Where the cards of the won table go, off the tops of the opened common
// stacks (diamonds, hearts, clubs, spades, diamonds).
Rearrangement nearlyWonTable() {
    using Treat = Rearrange::Treat;
    const PileRef mine = kStock;
    Rearrangement table;
    table.wonTable = true;
    table.openCommons = {0, 1, 2, 3, 4};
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
    table.layOut = {commonStack(0), commonStack(1), commonStack(2), commonStack(3),
                    commonStack(4), mine,           tab(0),         tab(2),
                    tab(3),         tab(4),         tab(6),         theirWaste(1),
                    theirTab(1, 2), theirTab(2, 1), theirTab(2, 4), theirTab(2, 6)};
    return table;
}

}  // namespace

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
                          hint(u"tutorial.doubleClick", kWaste, At::Fixed, 1, 2), 8, Suit::Hearts),
              // Either computer player may bring the jack: the script makes
              // the first one play it.
              waitFor(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 1), 11, D, 10, D);
                  },
                  commonStack(0),
                  Expect::card(11, Suit::Diamonds).onto(PileKind::Common).byEither(1, 2),
                  theirWaste(1), commonStack(0)),
              {[](const CLITutorial& t) { return t.goalDragTwoCardsToOther(11, C, 10, H, 12, H); },
               hint(u"tutorial.clickAndDrag", tab(4), At::Fixed, 2),
               hint(u"tutorial.toHere", tab(0), At::Count, -1),
               Expect::anyMove().from(std::nullopt, 4).onto(std::nullopt, 0),
               {}},
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(12, D, 11, D); },
                  hint(u"tutorial.doubleClick", tab(4), At::Fixed, 1), 12, Suit::Diamonds),
              {[](const CLITutorial& t) {
                   return t.goalDragThreeCardsToOther(12, H, 11, C, 10, H, 13, C);
               },
               hint(u"tutorial.clickAndDrag", tab(0), At::Fixed, 1),
               hint(u"tutorial.toHere", tab(4), At::Fixed, 0),
               Expect::anyMove().from(std::nullopt, 0).onto(std::nullopt, 4),
               {}},
              waitFor(
                  [](const CLITutorial& t) {
                      return t.goalWaitForPlayer(playerName(t, 2), 9, H, 8, H);
                  },
                  commonStack(1), Expect::card(9, Suit::Hearts).onto(PileKind::Common).by(2),
                  theirTab(2, 4), commonStack(1)),
              doubleClick([](const CLITutorial& t) { return t.goalDoubleClickOnCard(10, H, 9, H); },
                          hint(u"tutorial.doubleClick", tab(4), At::Fixed, 3), 10, Suit::Hearts),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(11, C, 10, C); },
                  hint(u"tutorial.doubleClick", tab(4), At::Fixed, 2), 11, Suit::Clubs),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(11, H, 10, H); },
                  hint(u"tutorial.doubleClick", kWaste, At::Fixed, 0, 1), 11, Suit::Hearts),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(12, H, 11, H); },
                  hint(u"tutorial.doubleClick", tab(4), At::Fixed, 1), 12, Suit::Hearts),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(12, C, 11, C); },
                  hint(u"tutorial.doubleClick", tab(3), At::Fixed, 0), 12, Suit::Clubs),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickOnCard(13, C, 12, C); },
                  hint(u"tutorial.doubleClick", tab(4), At::Fixed, 0), 13, Suit::Clubs),
              doubleClick(
                  [](const CLITutorial& t) { return t.goalDoubleClickAndWin(12, S, 11, S); },
                  hint(u"tutorial.doubleClickAndWin", tab(0), At::Fixed, 0), 12, Suit::Spades),
          }) {
    rearrangeOn(nearlyWonTable());
    // The second computer player may move the king of diamonds at any time;
    // the lesson lets it and stays where it is.
    acceptInEveryStep(Expect::card(13, Suit::Diamonds).by(2));
}

std::vector<LessonMaker> klondikeLessons() {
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
