// The computer player's think step: plays the moves the planner queued for
// this player through the game's own rules.
#include <memory>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "core/OVTrace.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNGameRules.h"
#include "rules/CMNMovePlanner.h"
#include "rules/CMNPlayer.h"

namespace {
// A source byte of 254 is never taken for a stock click, whatever pile kind its low bits would
// name.
constexpr uint8_t kOnePileMarker = 254;
// This is what takeNextMove leaves in count when the player's queue is empty.
constexpr uint8_t kNothingQueued = 255;

// Trace span for a scope: it begins when built and ends on destruction, so every early return
// below closes it. Copying is barred so that each begin has exactly one end.
class Sample {
public:
    explicit Sample(const char16_t* label) : name(label) { gTrace.beginSample(name, 20); }
    ~Sample() { gTrace.endSample(name); }
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

private:
    TString name;
};

// Both ends of the move must name a stock or a waste pile, in either direction, such as stock to
// waste or waste back to stock.
bool isStockClick(uint8_t source, uint8_t destination) {
    auto stockOrWaste = [](uint8_t pile) {
        const PileKind kind = pileKindOf(pile);
        return kind == PileKind::Stock || kind == PileKind::Waste;
    };
    return source != kOnePileMarker && stockOrWaste(source) && stockOrWaste(destination);
}
}  // namespace

void CMNPlayer::think() {
    // Any of these skips the step: no game, not playing, paused, busy, not loaded, on hold, or the
    // clock not yet strictly past nextThinkTime.
    if (game == nullptr || game->getState() != GameState::Playing || game->isPaused() ||
        busy != 0 || !game->isLoaded() || !(gAppTime.load() > nextThinkTime) || hold != 0) {
        return;
    }
    bool wasStockClick = false;
    bool moved = false;
    {
        Sample sample(u"CMNPlayer::think buildMovesList");
        moved = buildMovesList(wasStockClick);
    }
    // After a move, the next step waits the game's delay for that kind of move. With no move the
    // time is set to now, so the next update may try again.
    nextThinkTime =
        moved ? gAppTime.load() + game->getThinkDelay(this, wasStockClick) : gAppTime.load();
}

bool CMNPlayer::buildMovesList(bool& wasStockClick) {
    bool noMove = false;
    // Same as the version below, with noMove thrown away.
    return buildMovesList(wasStockClick, noMove);
}

bool CMNPlayer::buildMovesList(bool& wasStockClick, bool& noMove) {
    wasStockClick = false;
    noMove = false;
    CMNMovePlanner* planner = getMovePlanner();
    // The player index must fit the planner's byte; outside 0 to 255, nothing happens.
    if (game == nullptr || playerIndex < 0 || playerIndex > 255) {
        return false;
    }
    const uint8_t index = static_cast<uint8_t>(playerIndex);
    auto replan = [&] {
        if (planner != nullptr) {
            planner->replan(index);
        }
    };

    CMNCardStack* source = nullptr;
    CMNCardStack* destination = nullptr;
    uint8_t count = kNothingQueued;
    bool held = false;
    // A held-back move comes before the planner's queue and is cleared before it is tried; a
    // refusal below holds it again.
    if (heldCount > 0) {
        source = game->findStack(heldSourceId);
        destination = game->findStack(heldDestId);
        count = static_cast<uint8_t>(heldCount);
        heldSourceId = heldDestId = -1;
        heldCount = 0;
        // A pile gone since the move was held back drops the move: plan anew.
        if (source == nullptr || destination == nullptr) {
            replan();
            return false;
        }
        held = true;
    }
    uint8_t sourceByte = 0;
    uint8_t destinationByte = 0;
    // Without a planner, only a held move can be played.
    if (!held) {
        if (planner == nullptr) {
            return false;
        }
        {
            Sample sample(u"CMNPlayer::buildMovesList--> getNextMove");
            planner->takeNextMove(index, sourceByte, destinationByte, count);
        }
        // 0 means the planner found nothing, and 255 means the queue is empty. Only 0 sets noMove,
        // and only 0 may click the stock, when not hinting and the rules allow it.
        if (count == 0 || count == kNothingQueued) {
            noMove = count == 0;
            Sample sample(
                u"CMNPlayer::buildMovesList--> num cards to move is 0 or invalidated move");
            if (count == 0 && hint == 0 && rules().clicksStockWhenStuck) {
                Sample click(
                    u"CMNPlayer::buildMovesList--> making click stock move due to no valid moves");
                game->clickStock(this);
                return true;
            }
            return false;
        }
    }

    Sample sample(u"CMNPlayer::buildMovesList--> actually making move");
    // Planned stock clicks go straight to the game; a held move is never treated as one.
    if (!held && isStockClick(sourceByte, destinationByte)) {
        wasStockClick = true;
        Sample click(u"CMNPlayer::buildMovesList--> making valid click stock move");
        game->clickStock(this);
        return true;
    }
    if (!held) {
        source = game->getStack(pileKindOf(sourceByte), pileIndexOf(sourceByte), this);
        destination =
            game->getStack(pileKindOf(destinationByte), pileIndexOf(destinationByte), this);
        // A null destination is not refused here; it falls through to the invalid-move branch,
        // which puts the cards back.
        if (source == nullptr) {
            // A plan naming a pile this player does not have is refused.
            replan();
            return false;
        }
    }
    // A count larger than the pile cannot be played, so the player is planned again.
    if (source->getNumCards() < count) {
        Sample small(u"CMNPlayer::buildMovesList--> source size too small");
        replan();
        return false;
    }
    // Takes the top count cards: with 7 cards and count 3, the split is at 4.
    std::unique_ptr<CMNCardStack> hand = source->splitAt(source->getNumCards() - count);
    if (hand == nullptr) {
        replan();
        return false;
    }
    if (destination != nullptr && (destination->getKind() == PileKind::Common ||
                                   destination->getKind() == PileKind::SpeedFrogCommon)) {
        // A common destination is replaced by whichever common pile the game finds accepting the
        // hand, with the planned one passed along.
        destination = game->findAcceptingCommonStack(*hand, destination);
    }
    if (destination != nullptr && destination->canAccept(*hand)) {
        Sample valid(u"CMNPlayer::buildMovesList--> making valid non click stock move");
        const int32_t sourceId = source->getID();
        const int32_t destinationId = destination->getID();
        // A stock source asks playHand to turn the cards over.
        const bool turnOver = source->getKind() == PileKind::Stock;
        const bool made = game->playHand(this, source, destination, std::move(hand), turnOver);
        // A refusal keeps the move by pile ids and count for the next step instead of replanning.
        if (!made) {
            heldSourceId = sourceId;
            heldDestId = destinationId;
            heldCount = count;
        }
        return made;
    }
    Sample invalid(u"CMNPlayer::buildMovesList--> invalid move");
    // An unplayable hand goes back on top of its source before a new plan is requested.
    source->appendStack(*hand);
    hand.reset();
    replan();
    return false;
}
