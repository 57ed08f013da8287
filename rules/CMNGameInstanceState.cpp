// The game state records the network carries.
#include "rules/CMNGameInstance.h"

#include <algorithm>
#include <utility>

#include "core/AppClock.h"
#include "net/CMNGameStateRecord.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameRules.h"
#include "rules/CMNPlayer.h"

// Timers are sent as seconds remaining, so each receiver re-bases them on its own clock. Only
// Countdown sends a countdown and only Playing sends a shot clock; all other states send 0.
// Speed-frog piles and deck are written only when the rules share them.
void CMNGameInstance::writeGameState(CMNGameStateRecord& out) {
    out.clear();
    out.countdownLeft = 0.0;
    out.shotClockLeft = 0.0;
    out.results = seriesResults;
    out.gameId = gameId;
    out.settings = settings;
    out.gameState = static_cast<int32_t>(state);
    const double now = gAppTime.load();
    if (state == GameState::Countdown) {
        out.countdownLeft = countdownEnd - now;
    } else if (state == GameState::Playing) {
        out.shotClockLeft = shotClockDeadline - now;
    }
    out.stallCount = stallCount;
    const CMNGameRules& rules = gameRulesFor(settings.gameType);
    for (const auto& stack : commonStacks) {
        out.commonStacks.emplace_back();
        stack->getRecord(out.commonStacks.back());
    }
    for (const auto& player : players) {
        out.players.emplace_back();
        player->getRecord(out.players.back());
    }
    if (rules.sharedSpeedFrogPiles) {
        for (const auto& stack : speedFrogCommonStacks) {
            out.speedFrogCommonStacks.emplace_back();
            stack->getRecord(out.speedFrogCommonStacks.back());
        }
        if (speedFrogDeck != nullptr) {
            speedFrogDeck->getRecord(out.speedFrogDeck);
        }
    }
}

// resetGame runs first, so the record replaces the whole local game rather than merging into it. A
// null createPlayer stops reading further players. Seats are assigned once every player is
// appended.
void CMNGameInstance::readGameState(const CMNGameStateRecord& record) {
    resetGame();
    seriesResults = record.results;
    gameId = record.gameId;
    settings = record.settings;
    state = static_cast<GameState>(record.gameState);
    const double now = gAppTime.load();
    if (state == GameState::Countdown) {
        // Example: 3.2 s left on arrival with a local time of 100.0 gives countdownEnd 103.2.
        countdownEnd = now + record.countdownLeft;
        receivedCountdownLeft = record.countdownLeft;
    } else if (state == GameState::Playing) {
        shotClockDeadline = now + record.shotClockLeft;
        receivedShotClockLeft = record.shotClockLeft;
    }
    stallCount = record.stallCount;

    for (const CMNPlayerRecord& playerRecord : record.players) {
        std::unique_ptr<CMNPlayer> player = createPlayer();
        if (player == nullptr) {
            break;
        }
        player->setRecord(playerRecord);
        player->markDealtFlags();
        appendPlayer(std::move(player));
    }
    assignSeats();

    // The kind is set before the record is applied. The index is the pile's position in the
    // record. A failed createStack yields null, and that pile is skipped.
    auto rebuild = [this](const CMNStackRecord& stackRecord, PileKind kind, size_t position) {
        std::unique_ptr<CMNCardStack> stack = createStack();
        if (stack != nullptr) {
            stack->setKind(kind);
            stack->setRecord(stackRecord);
            stack->setIndex(static_cast<uint8_t>(position));
        }
        return stack;
    };
    const CMNGameRules& rules = gameRulesFor(settings.gameType);
    // Common stacks are always written but are rebuilt only for games whose rules set
    // commonStacksInState.
    if (rules.commonStacksInState) {
        for (size_t i = 0; i < record.commonStacks.size(); ++i) {
            if (auto stack = rebuild(record.commonStacks[i], PileKind::Common, i)) {
                commonStacks.push_back(std::move(stack));
            }
        }
    }
    if (rules.sharedSpeedFrogPiles) {
        for (size_t i = 0; i < record.speedFrogCommonStacks.size(); ++i) {
            if (auto stack =
                    rebuild(record.speedFrogCommonStacks[i], PileKind::SpeedFrogCommon, i)) {
                speedFrogCommonStacks.push_back(std::move(stack));
            }
        }
        // The deck is replaced even when rebuild returns null. It gets a visual only if it was
        // created.
        speedFrogDeck = rebuild(record.speedFrogDeck, PileKind::SpeedFrogDeck, 0);
        if (speedFrogDeck != nullptr) {
            speedFrogDeck->createVisual();
        }
    }
}
