#include "tests/support/RulesTestGame.h"

#include "core/TString.h"
#include "core/TextUtils.h"

RulesTestGame::~RulesTestGame() {
    // While the player-state notification still reaches this class.
    resetGame();
}

void RulesTestGame::onPlayerStateChanged(int32_t playerId, int32_t newState) {
    stateChanges.push_back({playerId, newState});
}

std::unique_ptr<RulesTestGame> RulesTestGame::make(GameType gameType, int32_t numPlayers,
                                                   int32_t difficulty, bool computers) {
    auto game = std::make_unique<RulesTestGame>();
    CMNGameSettings settings;
    settings.numCardsPerStockClick = 3;
    setupGameSettings(gameType, settings);
    settings.numPlayers = numPlayers;
    settings.numOpponents = numPlayers - 1;
    settings.difficulty = difficulty;
    settings.duration = eDurationOneGame;
    game->setSettings(settings);
    game->applyDifficulty();
    for (int32_t i = 0; i < numPlayers; ++i) {
        TString name = u"Player ";
        name += intToTString(i);
        game->addPlayer(100 + i, name, i, computers && i > 0, 0);
    }
    game->createSpeedFrogStacks();
    return game;
}
