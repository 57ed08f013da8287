#pragma once

#include <cstdint>

#include "core/TString.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

class CMNCard;
class CMNPlayer;

// How a game type deals the cards from the stock onto a player's piles.
enum class DealRule : uint8_t {
    None,
    Klondike,           // 1..7 cards a tableau, the top one face up
    Freecell,           // the whole deck round the tableaus, face up
    Thirteen,           // 13 cards face up onto the middle pile
    TableausThenWaste,  // Golf and Speed Frog: equal tableaus, then one card to the waste
    Spider,             // five rows face down, one more on tableaus 3..6, tops face up
};

// What a stock click does.
enum class StockRule : uint8_t {
    DealClickCountOrRecycle,  // the settings' count to the waste; an empty stock takes the waste
                              // back
    DealOneNoRecycle,         // one card to the waste, never back
};

// Which moves continue a scoring streak.
enum class StreakRule : uint8_t {
    None,
    GolfRun,         // every card off a Golf tableau; anything else breaks it
    SpeedFrogChain,  // a Speed Frog tableau onto the common stack this player last played on
};

// When the shot clock's "no moves left" check can say no.
enum class MovesLeftRule : uint8_t {
    Always,        // the rules never stall
    GolfWaste,     // the first player's stock or a tableau top onto the waste
    SpeedFrogAll,  // the shared deck or any player's tableau top onto a common stack
};

// How a computer seat's lead over the first player is measured.
enum class LeadRule : uint8_t {
    None,
    Points,        // points over 26000
    ThirteenPile,  // cards taken off the middle pile, over 13
    Progress,      // steps of the frog's path, over 45
};

// Which move ends the game for the player who makes it.
enum class GoingOutRule : uint8_t {
    Never,
    OntoCommon,    // gone out, and the move went to a common stack
    OffTheMiddle,  // gone out, and the move did not go to the middle pile
    Any,           // gone out
    SpeedFrog,     // gone out onto a common stack, or the move's steps reach the path's end
};

// Piles counted as cards still to play (getCardsLeftFraction), as bits.
enum : uint8_t {
    kCountStock = 1,
    kCountWaste = 2,
    kCountTableaus = 4,
    kCountFreeCells = 8,
    kCountThirteen = 16,
    kCountSpiderStock = 32,
};

// Piles of a player searched for a card to highlight, as bits.
enum : uint8_t {
    kHighlightTableaus = 1,
    kHighlightWaste = 2,
    kHighlightFreeCells = 4,
    kHighlightThirteen = 8,
};

// The piles every player gets in one game type. Counts of 0 mean "none"; a
// "has" flag of the settings is derived from its count, so the two can never
// disagree.
struct GameLayout {
    bool waste = false;  // of kind Waste
    bool spiderStock = false;
    bool stock = false;
    int32_t tableaus = 0;  // of kind Tableau
    int32_t freeCells = 0;
    bool thirteenPile = false;
    bool golfWaste = false;  // of kind GolfWaste
    int32_t golfTableaus = 0;
    int32_t spiderTableaus = 0;
    int32_t speedFrogTableaus = 0;
    int32_t speedFrogCommonStacks = 0;
    int32_t commonStacksPerPlayer = 0;
    int32_t cardsPerStockClick = 0;  // 0: left as it was (no stock)
    double speedFrogIdleTime = 0.0;
};

// How long computer seats wait between moves, per difficulty (Easy, Normal,
// Hard).
struct ThinkTimes {
    double minimum[3] = {};
    double top[3] = {};
    double topAfterStockClick[3] = {};
    double spread[3] = {};
    double spreadAfterStockClick[3] = {};
    double leadLow[3] = {};
    double leadHigh[3] = {};
};

// What a move scores: the piles, the lifted hand and its mover. A streak
// bonus writes its " (xN)" text.
struct MoveScoring {
    const CMNCardStack& source;
    const CMNCardStack& dest;
    const CMNCardStack& hand;
    const CMNCard& bottom;  // the hand's bottom card
    const CMNPlayer& player;
    TString& text;
};

/*
================================================================================
CMNGameRules

The rules that differ between game types, as one constant table per type:
the piles, the deal, the stock, streaks and their caps, the scoring of a
move, how a game goes out and stalls, and the computer seats' think times.
gameRulesFor chooses the table; an unknown type (and the random request)
gets a table of "nothing": no piles, no deal, no scoring.

  const CMNGameRules& rules = gameRulesFor(settings.gameType);
  if (rules.streak == StreakRule::GolfRun) ...
================================================================================
*/
struct CMNGameRules {
    const char16_t* name = u"Unknown";
    bool known = false;  // a type the game can be set up for
    GameLayout layout;

    // Piles.
    PileKind tableauKind = PileKind::Tableau;
    bool kingsOnlyOnEmptyTableau = true;
    PileKind wasteKind = PileKind::Waste;
    bool sharedSpeedFrogPiles = false;  // the shared deck and its common stacks
    bool commonStacksInState = false;   // the game state record carries the common stacks
    // The Freecell limit: a hand no larger than the free spaces (countFreeSpaces).
    bool handLimitedByFreeSpaces = false;

    // Difficulty and the deal.
    bool lockTimeHalvedOnHard = false;
    int32_t decks = 1;
    DealRule deal = DealRule::None;
    int32_t cardsPerTableau = 0;      // TableausThenWaste
    int32_t cardsPerTableauHard = 0;  // the same on Hard
    StockRule stock = StockRule::DealClickCountOrRecycle;
    bool marksDealtRuns = false;   // dealt runs in order never score (markDealtFlags)
    bool raisesLowCards = false;   // computer seats get some Aces and Twos raised
    bool raisesFromStock = false;  // ... from the stock as well as the tableaus

    // Moves and scoring.
    StreakRule streak = StreakRule::None;
    int32_t factorCap = 1;  // Speed Frog's step factor
    int32_t factorCapHard = 1;
    // A move within one pile, or of a wild card, scores nothing.
    bool sameStackOrWildScoresNothing = true;
    int32_t (*movePoints)(const MoveScoring& move) = nullptr;  // null: no points

    // Going out, stalling, the shot clock.
    GoingOutRule goingOut = GoingOutRule::Never;
    bool goneOutByProgress = false;  // the path's end or every tableau empty
    MovesLeftRule movesLeft = MovesLeftRule::Always;
    bool shortensWhenInOrder = false;  // areCardsInOrder can shorten the shot clock
    bool freecellShotClock = false;    // longer base, steps and stall divisor

    // Computer seats.
    uint8_t cardsLeftPiles = 0;  // kCount* bits
    bool cardsLeftAlwaysAll = false;
    LeadRule lead = LeadRule::None;
    ThinkTimes thinkTimes;
    bool clicksStockWhenStuck = false;
    uint8_t highlightPiles = 0;  // kHighlight* bits
};

const CMNGameRules& gameRulesFor(GameType type);
