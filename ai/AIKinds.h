#pragma once

#include <cstdint>

#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

// The planner works on bytes: a pile kind is an AI stack's type and the low
// four bits of a planned move's pile byte, a game type picks a snapshot and
// its pools. These are the rules' kinds in that form; the snapshots convert
// where they read the game.
constexpr uint8_t aiKind(PileKind kind) {
    return static_cast<uint8_t>(kind);
}
constexpr int32_t aiGameType(GameType type) {
    return static_cast<int32_t>(type);
}

enum : uint8_t {
    eStackTypeDeck = aiKind(PileKind::Deck),
    eStackTypeStock = aiKind(PileKind::Stock),
    eStackTypeTableau = aiKind(PileKind::Tableau),
    eStackTypeCommon = aiKind(PileKind::Common),
    eStackTypeWaste = aiKind(PileKind::Waste),
    eStackTypeFreeCell = aiKind(PileKind::FreeCell),
    eStackTypeThirteen = aiKind(PileKind::Thirteen),
    eStackTypeGolfWaste = aiKind(PileKind::GolfWaste),
    eStackTypeGolfTableau = aiKind(PileKind::GolfTableau),
    eStackTypeSpeedFrogDeck = aiKind(PileKind::SpeedFrogDeck),
    eStackTypeSpeedFrogTableau = aiKind(PileKind::SpeedFrogTableau),
    eStackTypeSpeedFrogCommon = aiKind(PileKind::SpeedFrogCommon),
    eStackTypeSpiderStock = aiKind(PileKind::SpiderStock),
    eStackTypeSpiderTableau = aiKind(PileKind::SpiderTableau),
};

enum : int32_t {
    eGameTypeKlondike = aiGameType(GameType::Klondike),
    eGameTypeFreecell = aiGameType(GameType::Freecell),
    eGameTypeThirteen = aiGameType(GameType::Thirteen),
    eGameTypeGolf = aiGameType(GameType::Golf),
    eGameTypeSpeedFrog = aiGameType(GameType::SpeedFrog),
    eGameTypeSpider = aiGameType(GameType::Spider),
};
