/*
 * Fills a CMNGameSettings from the rules tables and derives the shot clock constants from the game
 * type, difficulty and player count. setupGameSettings resolves a Random request, clears every
 * pile field, then copies the chosen table's layout, deriving each has-flag from its count. The
 * shot clock helpers read only the rules' freecellShotClock and known flags, so any table that
 * sets freecellShotClock gets the Freecell timings.
 */
#include "rules/CMNGameSettings.h"

#include "core/TString.h"
#include "platform/Random.h"
#include "rules/CMNGameRules.h"

namespace {

void clearLayout(CMNGameSettings& s) {
    s.hasWaste = s.hasSpiderStock = s.hasStock = s.hasTableaus = s.hasFreeCells = false;
    s.hasThirteenPile = s.hasGolfWaste = s.hasGolfTableaus = s.hasSpiderTableaus = false;
    s.hasSpeedFrogTableaus = s.hasSpeedFrogCommon = false;
    s.numCommonStacksPerPlayer = s.numTableaus = s.numFreeCells = s.numGolfTableaus = 0;
    s.numSpeedFrogTableaus = s.numSpeedFrogCommonStacks = s.numSpiderTableaus = 0;
    s.speedFrogIdleTime = 0.0;
}

// The solo timings need both the rules flag and exactly one player.
bool isFreecellSolo(GameType gameType, int32_t numPlayers) {
    return gameRulesFor(gameType).freecellShotClock && numPlayers == 1;
}

}  // namespace

bool setupGameSettings(GameType requestedGameType, CMNGameSettings& settings) {
    const GameType gameType =
        requestedGameType == GameType::Random ? pickRandomGameType() : requestedGameType;
    settings.requestedGameType = requestedGameType;
    settings.gameType = gameType;
    // The layout is cleared before the known check, so an unknown type returns false with no piles
    // left over from an earlier type.
    clearLayout(settings);
    const CMNGameRules& rules = gameRulesFor(gameType);
    if (!rules.known) {
        return false;
    }
    const GameLayout* layout = &rules.layout;
    settings.hasWaste = layout->waste;
    settings.hasSpiderStock = layout->spiderStock;
    settings.hasStock = layout->stock;
    settings.hasTableaus = layout->tableaus > 0;
    settings.numTableaus = layout->tableaus;
    settings.hasFreeCells = layout->freeCells > 0;
    settings.numFreeCells = layout->freeCells;
    settings.hasThirteenPile = layout->thirteenPile;
    settings.hasGolfWaste = layout->golfWaste;
    settings.hasGolfTableaus = layout->golfTableaus > 0;
    settings.numGolfTableaus = layout->golfTableaus;
    settings.hasSpiderTableaus = layout->spiderTableaus > 0;
    settings.numSpiderTableaus = layout->spiderTableaus;
    settings.hasSpeedFrogTableaus = layout->speedFrogTableaus > 0;
    settings.numSpeedFrogTableaus = layout->speedFrogTableaus;
    settings.hasSpeedFrogCommon = layout->speedFrogCommonStacks > 0;
    settings.numSpeedFrogCommonStacks = layout->speedFrogCommonStacks;
    settings.numCommonStacksPerPlayer = layout->commonStacksPerPlayer;
    // A stockless layout has 0 here, so the earlier cards-per-click count is kept.
    if (layout->cardsPerStockClick > 0) {
        settings.numCardsPerStockClick = layout->cardsPerStockClick;
    }
    settings.speedFrogIdleTime = layout->speedFrogIdleTime;
    return true;
}

GameType pickRandomGameType() {
    // Types 0 to 4 drawn until the draw is not Golf.
    GameType gameType = static_cast<GameType>(plat::randomNext() % 5);
    while (gameType == GameType::Golf) {
        gameType = static_cast<GameType>(plat::randomNext() % 5);
    }
    return gameType;
}

void getGameTypeName(TString& out, GameType gameType) {
    out = gameRulesFor(gameType).name;
}

int32_t getShotClockBase(GameType gameType, int32_t, int32_t numPlayers) {
    return gameRulesFor(gameType).freecellShotClock || numPlayers == 1 ? 25 : 20;
}

int32_t getShotClockStep(GameType gameType, int32_t, int32_t numPlayers) {
    return isFreecellSolo(gameType, numPlayers) ? 20 : 10;
}

int32_t getShotClockFactor(GameType gameType, int32_t difficulty, int32_t numPlayers) {
    if (isFreecellSolo(gameType, numPlayers)) {
        return 3;
    }
    // Hard, and any other difficulty value, uses 4.
    switch (difficulty) {
        case eDifficultyEasy:
            return numPlayers == 1 ? 6 : numPlayers == 2 ? 5 : 4;
        case eDifficultyNormal:
            return numPlayers == 1 ? 5 : 4;
        default:
            return 4;
    }
}

// Klondike on Easy with two players gives 20 + 10 * 5 = 70 seconds. Freecell solo gives 25 + 20 *
// 3 = 85.
double getShotClockStart(GameType gameType, int32_t difficulty, int32_t numPlayers) {
    return getShotClockBase(gameType, difficulty, numPlayers) +
           getShotClockStep(gameType, difficulty, numPlayers) *
               getShotClockFactor(gameType, difficulty, numPlayers);
}

int32_t getShotClockMinimum(GameType gameType, int32_t, int32_t) {
    // Unknown types get no minimum.
    return gameRulesFor(gameType).known ? 10 : 0;
}

int32_t getStallDivisor(GameType gameType, int32_t, int32_t numPlayers) {
    if (gameRulesFor(gameType).freecellShotClock) {
        // The divisor gets smaller as players are added: 3 for one or two players, 2 for three, 1
        // for four. Five or more players fall to 3.
        return numPlayers == 4 ? 1 : numPlayers == 3 ? 2 : 3;
    }
    // Other types use 2 below four players and 1 from four up.
    return numPlayers >= 4 ? 1 : 2;
}
