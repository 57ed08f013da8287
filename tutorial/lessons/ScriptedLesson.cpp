/*
 * Runs a lesson as a table of steps. start enters step 1. checkMove and checkStockClick compare
 * each action with the current step's Expect and move on when it matches. updateLesson plays a
 * waiting step's computer card once its deadline passes. Before that, arrangeTable deals and
 * places cards, or changes the table it finds. endLesson first lands any card still flying, then
 * runs the finish ops of the current step and every later one straight on the piles. Every pile is
 * resolved through pile, and each method that touches piles stops when it gets null.
 */
#include "tutorial/lessons/ScriptedLesson.h"

#include <memory>
#include <utility>

#include "ai/AISolverManager.h"
#include "client/AnimatedMove.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLIStack.h"
#include "rules/CMNPlayer.h"
#include "tutorial/CLITutorial.h"

namespace lesson {

// Without a resource manager every key gives an empty text instead of a lookup.
TString text(const char16_t* key) {
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

}  // namespace lesson

using namespace lesson;

// Step numbers are 1-based throughout: stepAt(1) is steps[0], and step 0 or stepCount()+1 means no
// step is running.
ScriptedLesson::ScriptedLesson(const char16_t* nameKey, Actor who, std::vector<Step> script)
    : steps(std::move(script)), actor(who) {
    setName(text(nameKey));
}

// Only records the deal; arrangeTable carries it out, so this must be called before the table is
// arranged.
void ScriptedLesson::arrangeOn(GameType type, std::vector<CardPlace> cards, int32_t players) {
    dealType = type;
    dealPlayers = players;
    arrangement = std::move(cards);
}

void ScriptedLesson::rearrangeOn(Rearrangement changes) {
    rearrangement = std::move(changes);
}

// A failed deal stops here, so no cards are placed and no rearrangement runs. Without a deal, the
// rearrangement works on the table it finds. The fixed order is: won table, opened commons, moves,
// then the animated lay-out.
void ScriptedLesson::arrangeTable() {
    if (dealType) {
        if (!dealTable(*dealType, dealPlayers)) {
            return;
        }
        for (const CardPlace& place : arrangement) {
            game->setCardAt(place.rank, place.suit, place.kind, place.index, place.position,
                            place.seat);
        }
        game->setState(GameState::Playing);
    }
    // With no deal, game may still be null, so it is checked again here.
    if (!rearrangement || !game) {
        return;
    }
    if (rearrangement->wonTable) {
        // The planner must not think about piles that are about to change
        // under it.
        if (gAISolverManager) {
            gAISolverManager->stopGame();
        }
        game->fillCommonStacks();
    }
    for (int32_t index : rearrangement->openCommons) {
        // Each opened common is reversed and turned, laid out without animation, then made
        // pickable both now and by default.
        if (CLIStack* common = pile({PileKind::Common, index})) {
            common->reverse(true);
            common->layoutCards(false);
            common->setPickable(true);
            common->setDefaultPickable(true);
        }
    }
    for (const Rearrange& change : rearrangement->moves) {
        runRearrange(change);
    }
    // The animated lay-out runs after every move, so these piles show their final order.
    for (const PileRef& ref : rearrangement->layOut) {
        if (CLIStack* laid = pile(ref)) {
            laid->layoutCards(true);
        }
    }
}

// Any base other than At::Count uses the offset as a fixed index. Example: a 5-card pile with
// offTop(..., 2, ...) has offset -2, giving at = 3, so the top two cards move. fromPosition(...,
// 1, ...) gives at = 1, so four cards move.
void ScriptedLesson::runRearrange(const Rearrange& change) {
    CLIStack* source = pile(change.from);
    CLIStack* dest = pile(change.to);
    if (!source || !dest) {
        gLog.logMessage(eLogLevelInfo,
                        u"ScriptedLesson::runRearrange--> the table lacks a pile to rearrange");
        return;
    }
    // reverse(false) turns the order round but keeps each card's face.
    if (change.kind == Rearrange::Kind::Reverse) {
        source->reverse(false);
        return;
    }
    const int32_t count = source->getNumCards();
    const int32_t at = change.base == At::Count ? count + change.offset : change.offset;
    // An index outside the pile is logged and moves nothing, so the table stays as it is.
    if (at < 0 || at >= count) {
        gLog.logMessage(eLogLevelInfo,
                        u"ScriptedLesson::runRearrange--> no card at the place to rearrange");
        return;
    }
    std::unique_ptr<CMNCardStack> moved = source->splitAt(at);
    if (!moved) {
        return;
    }
    // TurnOver reverses the split cards and flips each one. FaceDown keeps their order and only
    // hides their faces.
    if (change.treat == Rearrange::Treat::TurnOver) {
        moved->reverse(true);
    } else if (change.treat == Rearrange::Treat::FaceDown) {
        moved->setAllFaceUp(false);
    }
    dest->appendStack(*moved);
}

// Clearing the pause means a pause left from an earlier run cannot hold the first wait. An empty
// script enters no step.
void ScriptedLesson::start() {
    CLILesson::start();
    computersPaused = false;
    if (!steps.empty()) {
        enterStep(1);
    }
}

// Clearing scriptedHand first means updateLesson cannot retry a card from this run. When the
// lesson is complete, step is past the last, so finishScript only lays out the waste.
void ScriptedLesson::endLesson() {
    // The script plays from the piles as they lie: a card still in the air
    // (the learner's or a scripted computer card) goes back to its pile
    // first, or the script would take the card beneath it.
    if (game && movesInFlight()) {
        game->rollBackAnimatedMoves(false, false);
    }
    scriptedHand = nullptr;
    finishScript(step);
    removeHint(hintLabelA);
    removeHint(hintLabelB);
    CLILesson::endLesson();
}

// Common and Speed Frog common stacks belong to the game and ignore ref.seat. Other kinds belong
// to the seat's player, where seat 0 is the local client player. Waste and GolfWaste both give the
// player's waste. Any unlisted kind, such as a Speed Frog tableau, is read as a tableau index. The
// dynamic_cast returns null for a stack that is not a CLIStack.
CLIStack* ScriptedLesson::pile(const PileRef& ref) const {
    if (!game) {
        return nullptr;
    }
    CMNCardStack* found = nullptr;
    if (ref.kind == PileKind::Common) {
        if (ref.index >= 0 && ref.index < game->getNumCommonStacks()) {
            found = game->getCommonStack(ref.index);
        }
    } else if (ref.kind == PileKind::SpeedFrogCommon) {
        if (ref.index >= 0 && ref.index < game->getNumSpeedFrogCommonStacks()) {
            found = game->getSpeedFrogCommonStack(ref.index);
        }
    } else if (CMNPlayer* player =
                   ref.seat == 0 ? game->getLocalClientPlayer() : game->getPlayer(ref.seat)) {
        switch (ref.kind) {
            case PileKind::Stock:
                found = player->getStock();
                break;
            case PileKind::Waste:
            case PileKind::GolfWaste:
                found = player->getWaste();
                break;
            case PileKind::FreeCell:
                found = player->getFreeCell(ref.index);
                break;
            case PileKind::Thirteen:
                found = player->getThirteenPile();
                break;
            default:
                if (ref.index >= 0 && ref.index < player->getNumTableaus()) {
                    found = player->getTableau(ref.index);
                }
                break;
        }
    }
    return dynamic_cast<CLIStack*>(found);
}

// The index is offset plus the base count. Example: At::Count with offset -1 on a 4-card pile
// gives 3, the top card. With no tutorial or no pile, nothing is shown and handle is left as it
// was.
void ScriptedLesson::placeHint(const Hint& hint, TextBubbleObject*& handle) {
    CLIStack* where = pile(hint.pile);
    if (!tutorial || !where) {
        return;
    }
    int32_t index = hint.offset;
    if (hint.base == At::Count) {
        index += where->getNumCards();
    } else if (hint.base == At::WasteCount) {
        CLIStack* waste = pile({PileKind::Waste, 0});
        index += waste ? waste->getNumCards() : 0;
    }
    tutorial->showHint(text(hint.key), handle, where, index, 0, hint.wasteFan);
}

// A step with no hintA key leaves label A from the earlier step in place, while a missing hintB
// removes label B. A waiting step restarts its clock from the current app time. step is set last.
void ScriptedLesson::enterStep(int32_t number) {
    const Step& entered = stepAt(number);
    if (tutorial && entered.goal) {
        setGoal(entered.goal(*tutorial));
    }
    if (entered.hintA.key) {
        placeHint(entered.hintA, hintLabelA);
    }
    if (entered.hintB.key) {
        placeHint(entered.hintB, hintLabelB);
    } else {
        removeHint(hintLabelB);
    }
    if (entered.wait > 0.0) {
        scriptedMoveDone = false;
        scriptedHand = nullptr;
        waitDeadline = gAppTime.load() + entered.wait;
    }
    step = number;
}

// While paused this returns the constant 3-second delay rather than a countdown.
double ScriptedLesson::waitTimeLeft() const {
    return computersPaused ? kResumeDelay : waitDeadline - gAppTime.load();
}

// Resuming always grants a full resume delay, even when the deadline had already passed during the
// pause.
void ScriptedLesson::resumeComputerPlayers() {
    computersPaused = false;
    waitDeadline = gAppTime.load() + kResumeDelay;
}

bool ScriptedLesson::movesInFlight() const {
    return game && (!game->animatedMoves.empty() || !game->cascadeMoves.empty());
}

// The seconds argument is ignored; time is read from gAppTime against waitDeadline. Non-waiting
// steps do nothing here.
void ScriptedLesson::updateLesson(double seconds) {
    (void)seconds;
    if (computersPaused || step < 1 || step > stepCount() || !game) {
        return;
    }
    const Step& current = stepAt(step);
    if (current.wait <= 0.0) {
        return;
    }
    if (scriptedMoveDone) {
        // Still in this step with the card no longer in the air: it was
        // refused and flew back. Try it again after the usual delay rather
        // than wait for a card that will never come.
        bool flying = false;
        // scriptedHand is only compared with each move's hand, never dereferenced, so a hand freed
        // after landing is never touched.
        for (const auto& move : game->animatedMoves) {
            flying = flying || move->hand == scriptedHand;
        }
        if (!flying) {
            scriptedMoveDone = false;
            scriptedHand = nullptr;
            waitDeadline = gAppTime.load() + kResumeDelay;
        }
        return;
    }
    // The flag is set before playing. If no card could be played, the next update finds nothing
    // flying with a null hand and retries 3 seconds later.
    if (waitTimeLeft() <= 0.0) {
        scriptedMoveDone = true;
        playComputerMove(current);
    }
}

// The mover is the player seated at computerFrom.seat, and the hand is that pile's top card. Its
// acceptance comes through checkMove when the animated move lands.
void ScriptedLesson::playComputerMove(const Step& waiting) {
    CLIStack* source = pile(waiting.computerFrom);
    CLIStack* dest = pile(waiting.computerTo);
    auto* mover = dynamic_cast<CLIPlayer*>(game->getPlayer(waiting.computerFrom.seat));
    if (!source || !dest || !mover || source->isEmpty()) {
        gLog.logMessage(eLogLevelInfo, u"ScriptedLesson::playComputerMove--> no scripted card");
        return;
    }
    std::unique_ptr<CMNCardStack> split = source->splitAt(source->getNumCards() - 1);
    auto* hand = dynamic_cast<CLIStack*>(split.get());
    // A split that is not a CLIStack is put back on its source, so no card is lost.
    if (!hand) {
        if (split) {
            source->appendStack(*split);
        }
        return;
    }
    // Ownership passes from the unique_ptr to the scene. scriptedHand only keeps the address for
    // comparison.
    split.release();
    game->addSceneObject(std::unique_ptr<SceneObject>(hand));
    scriptedHand = hand;
    AnimatedMoveSpec spec;
    spec.player = mover;
    spec.source = source;
    spec.dest = dest;
    spec.hand = hand;
    spec.serverClockSeconds = -1.0;
    spec.arc = true;
    game->animateMove(spec);
}

void ScriptedLesson::advance() {
    if (step < stepCount()) {
        enterStep(step + 1);
    } else {
        completeLesson();
    }
}

// Setting step past the last makes inStep false. updateLesson then returns early, and finishScript
// finds no step left to run.
void ScriptedLesson::completeLesson() {
    removeHint(hintLabelA);
    removeHint(hintLabelB);
    step = stepCount() + 1;
    isComplete = true;
}

// SeatZero lessons compare seats, with otherSeat as an optional second actor. LocalId lessons
// ignore want.seat and accept only the local client player's id.
bool ScriptedLesson::mayAct(const Expect& want, CMNPlayer* player) const {
    if (!player) {
        return false;
    }
    if (actor == Actor::SeatZero) {
        const int32_t seat = player->getSeat();
        return seat == want.seat || (want.otherSeat >= 0 && seat == want.otherSeat);
    }
    const CMNPlayer* local = game ? game->getLocalClientPlayer() : nullptr;
    return local && player->getID() == local->getID();
}

// A StockClick expectation never matches a move. Example: Expect::card(4, S) fails for a two-card
// hand even if its bottom card is the 4 of spades. destIsOwnPile compares pointers with the local
// player's pile, defaulting to a tableau.
bool ScriptedLesson::moveMatches(const Expect& want, CMNPlayer* player, CMNCardStack* source,
                                 CMNCardStack* dest, CMNCardStack* hand) const {
    if (want.action != Action::Move || !mayAct(want, player)) {
        return false;
    }
    if (want.rank != 0) {
        // A step that names a card needs exactly that one card in the hand.
        const CMNCard* card = hand->getNumCards() == 1 ? hand->getBottomCard() : nullptr;
        if (!card || card->getRank() != want.rank || card->getSuit() != want.suit) {
            return false;
        }
    }
    if (want.handSize > 0 && hand->getNumCards() != want.handSize) {
        return false;
    }
    if ((want.sourceKind && source->getKind() != *want.sourceKind) ||
        (want.sourceIndex >= 0 && source->getIndex() != want.sourceIndex)) {
        return false;
    }
    if (want.destIsOwnPile) {
        return dest == pile({want.destKind.value_or(PileKind::Tableau), want.destIndex});
    }
    return (!want.destKind || dest->getKind() == *want.destKind) &&
           (want.destIndex < 0 || dest->getIndex() == want.destIndex);
}

// The current step is tested before the standing moves, so a move matching both advances the
// script. Outside a step, such as after completion, no move is claimed.
bool ScriptedLesson::checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                               CMNCardStack* hand) {
    if (!inStep() || !source || !dest || !hand) {
        return false;
    }
    if (moveMatches(stepAt(step).expect, player, source, dest, hand)) {
        advance();
        return true;
    }
    for (const Expect& standing : everyStep) {
        if (moveMatches(standing, player, source, dest, hand)) {
            return true;
        }
    }
    return false;
}

bool ScriptedLesson::checkStockClick(CMNPlayer* player) {
    if (!inStep() || stepAt(step).expect.action != Action::StockClick ||
        !mayAct(stepAt(step).expect, player)) {
        return false;
    }
    advance();
    return true;
}

// Starts with the current step, because that step has not been met yet. Example: skipping at step
// 3 of 6 runs the finish ops of steps 3 to 6. The waste is then laid out with animation.
void ScriptedLesson::finishScript(int32_t fromStep) {
    if (fromStep < 1) {
        return;
    }
    for (int32_t s = fromStep; s <= stepCount(); ++s) {
        for (const ScriptOp& op : stepAt(s).finish) {
            runOp(op);
        }
    }
    if (CLIStack* waste = pile({PileKind::Waste, 0})) {
        waste->layoutCards(true);
    }
}

// The Effect op only calls its function, and only when a game exists.
void ScriptedLesson::runOp(const ScriptOp& op) {
    if (op.kind == ScriptOp::Kind::Effect) {
        if (game && op.effect) {
            op.effect(*game);
        }
        return;
    }
    CLIStack* source = pile(op.from);
    CLIStack* dest = pile(op.to);
    if (!source || !dest) {
        gLog.logMessage(eLogLevelInfo, u"ScriptedLesson::runOp--> the table lacks a scripted pile");
        return;
    }
    const int32_t count = source->getNumCards();
    int32_t at = 0;
    // Example with a 10-card source: Move with position -2 gives at = 8, the top two cards. Deal
    // with dealCount 3 gives at = 7. Reload gives at = 0, the whole waste. A stock with fewer
    // cards than dealCount gives a negative index, so nothing is dealt.
    switch (op.kind) {
        case ScriptOp::Kind::Move:
            at = op.position < 0 ? count + op.position : op.position;
            break;
        case ScriptOp::Kind::Deal:
            at = count - op.dealCount;
            break;
        case ScriptOp::Kind::Reload:
            at = 0;
            break;
        case ScriptOp::Kind::ReverseFlip:
            source->reverse(true);
            return;
        case ScriptOp::Kind::Effect:
            return;
    }
    if (at < 0 || at >= count) {
        // A script that meets a table other than the one it expects plays
        // nothing rather than a wrong card.
        gLog.logMessage(eLogLevelInfo, u"ScriptedLesson::runOp--> no card at the scripted place");
        return;
    }
    std::unique_ptr<CMNCardStack> moved = source->splitAt(at);
    if (!moved) {
        return;
    }
    // Deal and Reload reverse and flip the cards, as turning them onto the other pile would.
    if (op.kind == ScriptOp::Kind::Deal || op.kind == ScriptOp::Kind::Reload) {
        moved->reverse(true);
    }
    dest->appendStack(*moved);
    // The card left on top of the source is turned face up, after the move only.
    if (op.turnSourceTop) {
        source->setTopCardFaceUp(true);
    }
}
