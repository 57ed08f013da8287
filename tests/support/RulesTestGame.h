#pragma once

#include <memory>
#include <vector>

#include "rules/CMNCard.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNGameSetup.h"
#include "tests/support/RulesPrinters.h"

// The settings of a local test game: the layout of the type, three cards per
// stock click, the players (one local, the rest opponents), the difficulty
// and one game.
CMNGameSettings testGameSettings(GameType gameType, int32_t numPlayers,
                                 int32_t difficulty = eDifficultyNormal);
// Seats for a test game: ids 100, 101, ..., names "Player 0", "Player 1",
// ..., character = seat; every seat but the first a computer when asked.
std::vector<CMNNewPlayer> testSeats(int32_t numPlayers, bool computers);

// A game of the rules alone: plain cards from the base factory (the deck
// counts those out on the table, so a test can see that none is lost), ticks
// nothing and records the player-state notifications.
class RulesTestGame : public CMNGameInstance {
public:
    RulesTestGame() = default;
    ~RulesTestGame() override;

    void update(double) override {}
    void onPlayerStateChanged(int32_t playerId, int32_t newState) override;

    size_t liveCards() const { return getCardDeck().liveCount(); }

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
};
