/*
 * Holds one constant rules table per game type and the move-scoring functions those tables point
 * to. gameRulesFor maps a GameType to its table and falls back to an all-default table whose known
 * flag is false. Callers read the flags and call movePoints with a MoveScoring bundle: the source
 * pile, the destination, the lifted hand and its bottom card, the mover and an output text. The
 * scoring functions share tableauMovePoints for moves between tableaus and withStreakBonus, which
 * reads the mover's streak and writes the " (xN)" text. All tables live at namespace scope, so the
 * returned references stay valid for the program's whole run.
 */
#include "rules/CMNGameRules.h"

#include "core/TextUtils.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNPlayer.h"

namespace {

bool sameColour(const CMNCard& a, const CMNCard& b) {
    // Colour is judged by isRed alone, so two black cards of different suits count as the same
    // colour.
    return a.isRed() == b.isRed();
}

// A move between two tableaus of the same kind: 20, unless it only swaps
// one face-up card for its twin or moves a whole pile into an empty one.
int32_t tableauMovePoints(const CMNCardStack& source, const CMNCardStack& dest) {
    const CMNCard* sourceTop = source.getTopCard();
    const CMNCard* destTop = dest.getTopCard();
    // If only one pile is empty, the top-card test below cannot match, so such a move scores 20.
    if (source.isEmpty() && dest.isEmpty()) {
        return 0;
    }
    // A face-up source top that matches the destination top in rank and colour scores 0, for
    // example a red 7 over the other red 7; suit is never compared.
    if (sourceTop != nullptr && sourceTop->isFaceUp() && destTop != nullptr &&
        sourceTop->getRank() == destTop->getRank() && sameColour(*sourceTop, *destTop)) {
        return 0;
    }
    return 20;
}

// Golf and Speed Frog: each card of a running streak adds 200 (less one).
int32_t withStreakBonus(const MoveScoring& move, int32_t points) {
    const int32_t streak = move.player.getStreak();
    if (streak >= 1) {
        // A streak of 1 adds 199 and a streak of 3 adds 599. The text is written only here, so
        // with no streak the caller's text is left untouched.
        points += 200 * streak - 1;
        move.text = u" (x";
        move.text += intToTString(streak);
        move.text += u")";
    }
    return points;
}

bool isOneKing(const MoveScoring& move) {
    // The single card of a one-card hand is also its bottom, so this means "a lone King"; a longer
    // hand with a King at its bottom fails.
    return move.hand.getNumCards() == 1 && move.bottom.getRank() == eRankKing;
}

int32_t klondikePoints(const MoveScoring& move) {
    const PileKind from = move.source.getKind();
    const PileKind to = move.dest.getKind();
    if (to == PileKind::Tableau) {
        if (from == PileKind::Tableau) {
            return tableauMovePoints(move.source, move.dest);
        }
        // A card moved onto a tableau from a common stack costs 700. From any other pile that is
        // not a tableau, it earns 50.
        return from == PileKind::Common ? -700 : 50;
    }
    // Moves between common stacks, and every other destination, fall through to 0.
    if (to == PileKind::Common && from != PileKind::Common) {
        return 500;
    }
    return 0;
}

int32_t freecellPoints(const MoveScoring& move) {
    const PileKind from = move.source.getKind();
    const PileKind to = move.dest.getKind();
    // Any move out of a common stack returns here, so none of the bonuses below apply to it.
    if (from == PileKind::Common) {
        return to == PileKind::Common ? 0 : -700;
    }
    int32_t points = 0;
    if (to == PileKind::Common) {
        points += 500;
    }
    const CMNCard* sourceTop = move.source.getTopCard();
    // The bonuses add up. A tableau card moved onto a common stack, when the source top is not yet
    // uncovered, scores 500 + 50 = 550.
    if (from == PileKind::Tableau && sourceTop != nullptr && !sourceTop->isUncovered()) {
        points += 50;
    }
    // This 50 needs a non-empty tableau as destination and a bottom card not yet played to a
    // tableau, so moving into an empty tableau never earns it.
    if (to == PileKind::Tableau && !move.dest.isEmpty() && !move.bottom.isPlayedToTableau()) {
        points += 50;
    }
    return points;
}

int32_t thirteenPoints(const MoveScoring& move) {
    const PileKind from = move.source.getKind();
    const PileKind to = move.dest.getKind();
    // The middle-pile base grows as that pile shrinks. With 12 cards on it, the base is 300 * (14
    // - 12) = 600. Every result below adds this base, so a move from that pile onto a common stack
    // gives 1100.
    const int32_t base = from == PileKind::Thirteen ? 300 * (14 - move.source.getNumCards()) : 0;
    if (to == PileKind::Tableau) {
        if (from == PileKind::Tableau) {
            // Between tableaus, the 50 is earned only when the destination has cards and the
            // bottom card has not yet been played to a tableau.
            const bool fresh = !move.dest.isEmpty() && !move.bottom.isPlayedToTableau();
            return base + (fresh ? 50 : 0);
        }
        return from == PileKind::Common ? base - 700 : base + 50;
    }
    if (to == PileKind::Common && from != PileKind::Common) {
        return base + 500;
    }
    return base;
}

int32_t golfPoints(const MoveScoring& move) {
    const PileKind from = move.source.getKind();
    // Only moves onto the Golf waste score, and only those moves reach the streak bonus.
    if (move.dest.getKind() != PileKind::GolfWaste) {
        return 0;
    }
    int32_t points = 0;
    // A lone King scores 2000 from any pile. Other cards score 500 from the stock or a Golf
    // tableau and 0 from anywhere else, before the streak bonus. For example, a tableau card on a
    // streak of 2 gives 500 + 399 = 899.
    if (isOneKing(move)) {
        points = 2000;
    } else if (from == PileKind::Stock || from == PileKind::GolfTableau) {
        points = 500;
    }
    return withStreakBonus(move, points);
}

int32_t speedFrogPoints(const MoveScoring& move) {
    if (move.dest.getKind() != PileKind::SpeedFrogCommon) {
        return 0;
    }
    int32_t points = 0;
    // Same shape as Golf, but the 500 needs a Speed Frog tableau as source, while a lone King
    // scores 2000 from any source.
    if (isOneKing(move)) {
        points = 2000;
    } else if (move.source.getKind() == PileKind::SpeedFrogTableau) {
        points = 500;
    }
    return withStreakBonus(move, points);
}

int32_t spiderPoints(const MoveScoring& move) {
    if (move.dest.getKind() != PileKind::SpiderTableau) {
        return 0;
    }
    // A move from another Spider tableau uses the shared tableau rule; a move from any other pile
    // earns 50.
    return move.source.getKind() == PileKind::SpiderTableau
               ? tableauMovePoints(move.source, move.dest)
               : 50;
}

// Designated initializers must follow the member order of CMNGameRules. Members left out keep
// their defaults, so Klondike keeps one deck, Kings only on an empty tableau, and the
// count-or-recycle stock.
constexpr CMNGameRules kKlondike{
    .name = u"Klondike",
    .known = true,
    .layout = {.waste = true,
               .stock = true,
               .tableaus = 7,
               .commonStacksPerPlayer = 4,
               .cardsPerStockClick = 3},
    .commonStacksInState = true,
    .deal = DealRule::Klondike,
    .raisesLowCards = true,
    .raisesFromStock = true,
    .movePoints = klondikePoints,
    .goingOut = GoingOutRule::OntoCommon,
    .shortensWhenInOrder = true,
    .cardsLeftPiles = kCountStock | kCountWaste | kCountTableaus,
    .lead = LeadRule::Points,
    .thinkTimes = {.minimum = {3, 2, 1},
                   .top = {8, 7, 6},
                   .topAfterStockClick = {4, 3, 2},
                   .spread = {3.5, 3, 2.5},
                   .spreadAfterStockClick = {2, 1.5, 1},
                   .leadLow = {-0.2, -0.05, 0.05},
                   .leadHigh = {-0.1, 0.05, 0.15}},
    .clicksStockWhenStuck = true,
    .highlightPiles = kHighlightTableaus | kHighlightWaste,
};

// Freecell switches off the default that a move within one pile or of a wild card scores nothing,
// and it limits a lifted hand by the free spaces.
constexpr CMNGameRules kFreecell{
    .name = u"Freecell",
    .known = true,
    .layout = {.tableaus = 8, .freeCells = 4, .commonStacksPerPlayer = 4},
    .kingsOnlyOnEmptyTableau = false,
    .commonStacksInState = true,
    .handLimitedByFreeSpaces = true,
    .deal = DealRule::Freecell,
    .marksDealtRuns = true,
    .raisesLowCards = true,
    .sameStackOrWildScoresNothing = false,
    .movePoints = freecellPoints,
    .goingOut = GoingOutRule::OntoCommon,
    .shortensWhenInOrder = true,
    .freecellShotClock = true,
    .cardsLeftPiles = kCountTableaus | kCountFreeCells,
    .lead = LeadRule::Points,
    .thinkTimes = {.minimum = {3, 2, 1},
                   .top = {8, 7, 6},
                   .topAfterStockClick = {8, 7, 6},
                   .spread = {3.5, 3, 2.5},
                   .spreadAfterStockClick = {3.5, 3, 2.5},
                   .leadLow = {-0.2, -0.05, 0.05},
                   .leadHigh = {-0.1, 0.05, 0.15}},
    .highlightPiles = kHighlightTableaus | kHighlightFreeCells,
};

constexpr CMNGameRules kThirteen{
    .name = u"13 In The Middle",
    .known = true,
    .layout = {.waste = true,
               .stock = true,
               .tableaus = 4,
               .thirteenPile = true,
               .commonStacksPerPlayer = 4,
               .cardsPerStockClick = 3},
    .kingsOnlyOnEmptyTableau = false,
    .commonStacksInState = true,
    .deal = DealRule::Thirteen,
    .movePoints = thirteenPoints,
    .goingOut = GoingOutRule::OffTheMiddle,
    .cardsLeftPiles = kCountStock | kCountWaste | kCountThirteen | kCountTableaus,
    .lead = LeadRule::ThirteenPile,
    .thinkTimes = {.minimum = {3, 2, 1},
                   .top = {8, 7, 6},
                   .topAfterStockClick = {4, 3, 2},
                   .spread = {3.5, 3, 2.5},
                   .spreadAfterStockClick = {2, 1.5, 1},
                   .leadLow = {-0.4, -0.15, 0.2},
                   .leadHigh = {-0.1, 0.15, 0.4}},
    .clicksStockWhenStuck = true,
    .highlightPiles = kHighlightTableaus | kHighlightWaste | kHighlightThirteen,
};

// Golf's empty thinkTimes leave every delay at zero. Its stock deals one card a click and never
// takes the waste back.
constexpr CMNGameRules kGolf{
    .name = u"Golf",
    .known = true,
    .layout = {.stock = true, .golfWaste = true, .golfTableaus = 7, .cardsPerStockClick = 1},
    .tableauKind = PileKind::GolfTableau,
    .wasteKind = PileKind::GolfWaste,
    .deal = DealRule::TableausThenWaste,
    .cardsPerTableau = 5,
    .cardsPerTableauHard = 5,
    .stock = StockRule::DealOneNoRecycle,
    .streak = StreakRule::GolfRun,
    .sameStackOrWildScoresNothing = false,
    .movePoints = golfPoints,
    .goingOut = GoingOutRule::Any,
    .movesLeft = MovesLeftRule::GolfWaste,
    .thinkTimes = {},  // computer seats do not play Golf
    .highlightPiles = kHighlightTableaus,
};

// Speed Frog deals 7 cards a tableau (6 on Hard) and caps the step factor at 2 (3 on Hard).
constexpr CMNGameRules kSpeedFrog{
    .name = u"Speed Frog",
    .known = true,
    .layout = {.stock = true,
               .golfWaste = true,
               .speedFrogTableaus = 7,
               .speedFrogCommonStacks = 4,
               .cardsPerStockClick = 1,
               .speedFrogIdleTime = 10.0},
    .tableauKind = PileKind::SpeedFrogTableau,
    .wasteKind = PileKind::GolfWaste,
    .sharedSpeedFrogPiles = true,
    .lockTimeHalvedOnHard = true,
    .deal = DealRule::TableausThenWaste,
    .cardsPerTableau = 7,
    .cardsPerTableauHard = 6,
    .streak = StreakRule::SpeedFrogChain,
    .factorCap = 2,
    .factorCapHard = 3,
    .sameStackOrWildScoresNothing = false,
    .movePoints = speedFrogPoints,
    .goingOut = GoingOutRule::SpeedFrog,
    .goneOutByProgress = true,
    .movesLeft = MovesLeftRule::SpeedFrogAll,
    .cardsLeftAlwaysAll = true,
    .lead = LeadRule::Progress,
    .thinkTimes = {.minimum = {3, 2, 1},
                   .top = {8, 7, 6},
                   .topAfterStockClick = {8, 7, 6},
                   .spread = {3.5, 3, 2.5},
                   .spreadAfterStockClick = {3.5, 3, 2.5},
                   .leadLow = {-0.15, 0, 0.1},
                   .leadHigh = {-0.05, 0.15, 0.2}},
    .highlightPiles = kHighlightTableaus | kHighlightWaste,
};

// Spider is the only table with two decks. It sets no goingOut, so it keeps GoingOutRule::Never.
constexpr CMNGameRules kSpider{
    .name = u"Spider",
    .known = true,
    .layout = {.spiderStock = true, .spiderTableaus = 10},
    .tableauKind = PileKind::SpiderTableau,
    .decks = 2,
    .deal = DealRule::Spider,
    .movePoints = spiderPoints,
    .cardsLeftPiles = kCountSpiderStock | kCountTableaus,
    .thinkTimes = {},  // computer seats do not play Spider
};

// The all-default table: known is false, the name is "Unknown", there are no piles and no deal,
// and movePoints is null.
constexpr CMNGameRules kUnknown{};

}  // namespace

const CMNGameRules& gameRulesFor(GameType type) {
    switch (type) {
        case GameType::Klondike:
            return kKlondike;
        case GameType::Freecell:
            return kFreecell;
        case GameType::Thirteen:
            return kThirteen;
        case GameType::Golf:
            return kGolf;
        case GameType::SpeedFrog:
            return kSpeedFrog;
        case GameType::Spider:
            return kSpider;
        // Random, and any value without its own case, gets the unknown table.
        default:
            return kUnknown;
    }
}
