#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "rules/CMNCard.h"
#include "rules/CMNGameInstance.h"
#include "tests/support/RulesPrinters.h"

// A game of the rules alone: it owns its cards in a table of live cards (so a
// test can see that none is lost or leaked), ticks nothing and records the
// player-state notifications.
class RulesTestGame : public CMNGameInstance {
public:
    RulesTestGame() = default;
    ~RulesTestGame() override;

    void update(double) override {}
    CMNCard* createCard() override;
    void releaseCard(CMNCard*& card) override;
    void onPlayerStateChanged(int32_t playerId, int32_t newState) override;

    size_t liveCards() const { return cards.size(); }

    struct StateChange {
        int32_t playerId;
        int32_t state;
    };
    std::vector<StateChange> stateChanges;

    // Sets up a game the way the client's local setup does: settings for the
    // type, then difficulty, players (ids 100, 101, ...; all human unless
    // computers is set), the Speed Frog piles.
    static std::unique_ptr<RulesTestGame> make(GameType gameType, int32_t numPlayers,
                                               int32_t difficulty = eDifficultyNormal,
                                               bool computers = false);

private:
    std::unordered_map<CMNCard*, std::unique_ptr<CMNCard>> cards;
};
