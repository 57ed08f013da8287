#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/TString.h"

class CMNGameInstance;
class CMNGameSettings;

// One seat of a new game, as CMNGameInstance::addPlayer takes it.
struct CMNNewPlayer {
    int32_t playerId = 0;
    TString name;
    int32_t character = 0;
    bool isComputer = false;
    int32_t noHighScore = 0;
};

/*
================================================================================
setupNewGame

Sets up a new game on a game without players, in the order the deal relies
on: the settings (filled by setupGameSettings and the caller: player and
opponent counts, difficulty, duration), the difficulty applied to them, the
random source started from the seed when there is one, every player added in
seat order (each one dealt as it sits down), then the shared Speed Frog
piles. Without a seed the deal draws from the random source where it stands.

What comes after is the caller's: raising low cards on Easy and Normal
(CMNPlayer::raiseLowCards) and starting a series.

Returns false when the game refuses a player (its log says why); the players
before it stay seated and the rest are not added.

  CMNGameSettings settings;
  setupGameSettings(GameType::Klondike, settings);
  settings.numPlayers = 2; settings.numOpponents = 1;
  setupNewGame(game, settings, {{100, u"Ann", 1, false}, {101, u"Bob", 2, true}}, 7u);
================================================================================
*/
bool setupNewGame(CMNGameInstance& game, const CMNGameSettings& settings,
                  const std::vector<CMNNewPlayer>& players, std::optional<uint32_t> seed);
