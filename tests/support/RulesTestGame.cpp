/*
 * Builds rules-only games for tests the way the local setup does: settings derived from the game
 * type with a few overrides, generated seats, then setupNewGame with no extra option. Each
 * player-state notification the game receives is kept in order for the test to inspect.
 */
#include "tests/support/RulesTestGame.h"

#include "core/TString.h"
#include "core/TextUtils.h"
#include "rules/CMNGameSetup.h"

RulesTestGame::~RulesTestGame() {
    // While the player-state notification still reaches this class.
    resetGame();
}

void RulesTestGame::onPlayerStateChanged(int32_t playerId, int32_t newState) {
    stateChanges.push_back({playerId, newState});
}

CMNGameSettings testGameSettings(GameType gameType, int32_t numPlayers, int32_t difficulty) {
    CMNGameSettings settings;
    // This is set before setupGameSettings, so the type's setup may replace it; the player,
    // difficulty and duration fields set afterwards always stand.
    settings.numCardsPerStockClick = 3;
    setupGameSettings(gameType, settings);
    settings.numPlayers = numPlayers;
    settings.numOpponents = numPlayers - 1;
    settings.difficulty = difficulty;
    settings.duration = eDurationOneGame;
    return settings;
}

std::vector<CMNNewPlayer> testSeats(int32_t numPlayers, bool computers) {
    std::vector<CMNNewPlayer> seats;
    for (int32_t i = 0; i < numPlayers; ++i) {
        TString name = u"Player ";
        name += intToTString(i);
        // Seat 0 is never a computer: with three players and computers set, seats 1 and 2 are
        // computers and seat 0 is human.
        seats.push_back({100 + i, name, i, computers && i > 0, 0});
    }
    return seats;
}

std::unique_ptr<RulesTestGame> RulesTestGame::make(GameType gameType, int32_t numPlayers,
                                                   int32_t difficulty, bool computers) {
    auto game = std::make_unique<RulesTestGame>();
    setupNewGame(*game, testGameSettings(gameType, numPlayers, difficulty),
                 testSeats(numPlayers, computers), std::nullopt);
    return game;
}
