/*
 * Runs the new-game steps on a CMNGameInstance in the order the header gives. A refused player
 * stops the loop with false, and createSpeedFrogStacks runs only after every player has been
 * added.
 */
#include "rules/CMNGameSetup.h"

#include "platform/Random.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNGameSettings.h"

bool setupNewGame(CMNGameInstance& game, const CMNGameSettings& settings,
                  const std::vector<CMNNewPlayer>& players, std::optional<uint32_t> seed) {
    game.setSettings(settings);
    game.applyDifficulty();
    if (seed.has_value()) {
        // Seeding before any addPlayer makes the deals repeat for the same seed.
        plat::randomSeed(*seed);
    }
    for (const CMNNewPlayer& player : players) {
        if (!game.addPlayer(player.playerId, player.name, player.character, player.isComputer,
                            player.noHighScore)) {
            return false;
        }
    }
    game.createSpeedFrogStacks();
    return true;
}
