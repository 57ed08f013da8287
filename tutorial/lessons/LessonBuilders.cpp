/*
 * Builds the pile references, hint labels, arrangement cards and shared step shapes that lesson
 * tables are written with. Each label builder fixes one text key and forwards to hint(), so tables
 * differ only in pile, base and offset. dealStep and waitingStep return a Step whose second hint
 * is left empty.
 */
#include "tutorial/lessons/LessonBuilders.h"

#include <utility>

#include "client/CLIGameInstance.h"
#include "rules/CMNPlayer.h"
#include "tutorial/CLITutorial.h"

namespace lesson {

PileRef tab(int32_t index, int32_t seat) {
    return {PileKind::Tableau, index, seat};
}

// A common stack is built without a seat, unlike tab(), so it is reached by its index alone.
PileRef commonStack(int32_t index) {
    return {PileKind::Common, index};
}

// wasteFan stays −1 unless a waste hint passes how many cards of the last deal show, as
// doubleClickOn(kWaste, At::Fixed, 2, 3) does.
Hint hint(const char16_t* key, PileRef pile, At base, int32_t offset, int32_t wasteFan) {
    return Hint{key, pile, base, offset, wasteFan};
}

Hint clickStockAt(At base, int32_t offset) {
    return hint(u"tutorial.clickStock", kStock, base, offset);
}

Hint dragFrom(PileRef pile, At base, int32_t offset, int32_t wasteFan) {
    return hint(u"tutorial.clickAndDrag", pile, base, offset, wasteFan);
}

Hint toHere(PileRef pile, At base, int32_t offset) {
    return hint(u"tutorial.toHere", pile, base, offset);
}

Hint doubleClickOn(PileRef pile, At base, int32_t offset, int32_t wasteFan) {
    return hint(u"tutorial.doubleClick", pile, base, offset, wasteFan);
}

Hint waitForPlayerOn(PileRef pile, At base, int32_t offset) {
    return hint(u"tutorial.waitForPlayer", pile, base, offset);
}

CardPlace card(int32_t rank, Suit suit, int32_t pileIndex, int32_t position, int32_t seat,
               PileKind kind) {
    // The pile index is stored as uint8_t, while position and seat keep their int32_t values.
    return CardPlace{rank, suit, kind, static_cast<uint8_t>(pileIndex), position, seat};
}

CardPlace card(int32_t rank, int32_t suit, int32_t pileIndex, int32_t position, int32_t seat,
               PileKind kind) {
    // suitOf is a plain cast, so the goal builders' numbers D = 1 to S = 4 are taken as Suit
    // values unchanged.
    return card(rank, suitOf(suit), pileIndex, position, seat, kind);
}

TString playerName(const CLITutorial& tutorial, int32_t seat) {
    // A tutorial with no game, or a seat with no player, gives an empty name instead of calling
    // getName.
    CMNPlayer* player = tutorial.game ? tutorial.game->getPlayer(seat) : nullptr;
    return player ? player->getName() : TString();
}

TString oneMoreTime(const CLITutorial&) {
    return text(u"lesson.clickOnStockOneMoreTime");
}

Step dealStep(GoalText goal, Hint at, int32_t count) {
    return {goal, at, {}, Expect::stockClick(), {ScriptOp::deal(count)}};
}

Step waitingStep(GoalText goal, Hint at, double seconds, Expect accepted, PileRef from, PileRef to,
                 std::vector<ScriptOp> finish) {
    // The second hint stays empty, and wait, computerFrom and computerTo are set by name after
    // construction.
    Step waiting{goal, at, {}, accepted, std::move(finish)};
    waiting.wait = seconds;
    waiting.computerFrom = from;
    waiting.computerTo = to;
    return waiting;
}

}  // namespace lesson
