#pragma once

#include <cstdint>
#include <vector>

#include "core/TString.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "tutorial/lessons/ScriptedLesson.h"

class CLITutorial;

/*
================================================================================
Lesson builders

The small pieces every lesson table is written with: the learner's piles by
kind and index, the hint labels the lessons place (each label text has its
own builder, so a table names what the label says), the cards of an
arrangement, and the step shapes more than one game's lessons share.

  {[](const CLITutorial& t) { return t.goalDragOneCardToOther(4, S, 5, H); },
   dragFrom(tab(6), At::Count, -1), toHere(tab(5), At::Count, -1),
   Expect::card(4, Suit::Spades).onto(PileKind::Tableau, 5),
   {ScriptOp::top(tab(6), tab(5))}}
================================================================================
*/
namespace lesson {

// Suits as the goal builders take them.
inline constexpr int32_t D = 1;
inline constexpr int32_t H = 2;
inline constexpr int32_t C = 3;
inline constexpr int32_t S = 4;

inline Suit suitOf(int32_t suit) {
    return static_cast<Suit>(suit);
}

inline const PileRef kStock{PileKind::Stock, 0};
inline const PileRef kWaste{PileKind::Waste, 0};

// A tableau of the learner's (seat 0) or of the computer player in `seat`.
PileRef tab(int32_t index, int32_t seat = 0);
PileRef commonStack(int32_t index);

Hint hint(const char16_t* key, PileRef pile, At base, int32_t offset, int32_t wasteFan = -1);
// "Click the stock" on the stock.
Hint clickStockAt(At base, int32_t offset);
// The usual pair for a drag: "click and drag" on the card, "to here" on its
// destination.
Hint dragFrom(PileRef pile, At base, int32_t offset, int32_t wasteFan = -1);
Hint toHere(PileRef pile, At base, int32_t offset);
Hint doubleClickOn(PileRef pile, At base, int32_t offset, int32_t wasteFan = -1);
// "Wait for the player" on the pile a computer player's card goes to.
Hint waitForPlayerOn(PileRef pile, At base, int32_t offset);

// A card of an arrangement; the suit as a Suit or as the goal builders'
// number.
CardPlace card(int32_t rank, Suit suit, int32_t pileIndex, int32_t position, int32_t seat = 0,
               PileKind kind = PileKind::Tableau);
CardPlace card(int32_t rank, int32_t suit, int32_t pileIndex, int32_t position, int32_t seat = 0,
               PileKind kind = PileKind::Tableau);

// The name of the player in that seat; empty when there is none.
TString playerName(const CLITutorial& tutorial, int32_t seat);
// The goal "click on the stock one more time".
TString oneMoreTime(const CLITutorial& tutorial);

// A step that waits for a stock click, with the deal of `count` cards as
// its finish.
Step dealStep(GoalText goal, Hint at, int32_t count = 3);

// A step in which the learner waits while a computer player plays the top
// card of `from` onto `to`, after `seconds`; `accepted` is the move the
// step waits for and `finish` what a skip plays instead.
Step waitingStep(GoalText goal, Hint at, double seconds, Expect accepted, PileRef from, PileRef to,
                 std::vector<ScriptOp> finish = {});

}  // namespace lesson
