#include "rules/CMNGameSettings.h"

#include "core/TString.h"
#include "platform/Random.h"

namespace {

// The piles every player gets in one game type. Counts of 0 mean "none"; a
// "has" flag is derived from its count, so the two can never disagree.
struct GameLayout {
    bool waste;  // kind 4
    bool spiderStock;
    bool stock;
    int32_t tableaus;  // kind 2
    int32_t freeCells;
    bool thirteenPile;
    bool golfWaste;  // kind 7
    int32_t golfTableaus;
    int32_t spiderTableaus;
    int32_t speedFrogTableaus;
    int32_t speedFrogCommonStacks;
    int32_t commonStacksPerPlayer;
    int32_t cardsPerStockClick;  // 0: left as it was (no stock)
    double speedFrogIdleTime;
};

const GameLayout* layoutFor(int32_t gameType) {
    //                                   waste  spSt   stock  tab fc thirt  gWaste gTab spTab sfTab
    //                                   sfCom com click idle
    static constexpr GameLayout kKlondike{true, false, true, 7, 0, false, false,
                                          0,    0,     0,    0, 4, 3,     0.0};
    static constexpr GameLayout kFreecell{false, false, false, 8, 4, false, false,
                                          0,     0,     0,     0, 4, 0,     0.0};
    static constexpr GameLayout kThirteen{true, false, true, 4, 0, true, false,
                                          0,    0,     0,    0, 4, 3,    0.0};
    static constexpr GameLayout kGolf{false, false, true, 0, 0, false, true, 7, 0, 0, 0, 0, 1, 0.0};
    static constexpr GameLayout kSpeedFrog{false, false, true, 0, 0, false, true,
                                           0,     0,     7,    4, 0, 1,     10.0};
    static constexpr GameLayout kSpider{false, true, false, 0, 0, false, false,
                                        0,     10,   0,     0, 0, 0,     0.0};
    switch (gameType) {
        case eGameTypeKlondike:
            return &kKlondike;
        case eGameTypeFreecell:
            return &kFreecell;
        case eGameTypeThirteen:
            return &kThirteen;
        case eGameTypeGolf:
            return &kGolf;
        case eGameTypeSpeedFrog:
            return &kSpeedFrog;
        case eGameTypeSpider:
            return &kSpider;
        default:
            return nullptr;
    }
}

void clearLayout(CMNGameSettings& s) {
    s.hasWaste = s.hasSpiderStock = s.hasStock = s.hasTableaus = s.hasFreeCells = false;
    s.hasThirteenPile = s.hasGolfWaste = s.hasGolfTableaus = s.hasSpiderTableaus = false;
    s.hasSpeedFrogTableaus = s.hasSpeedFrogCommon = false;
    s.numCommonStacksPerPlayer = s.numTableaus = s.numFreeCells = s.numGolfTableaus = 0;
    s.numSpeedFrogTableaus = s.numSpeedFrogCommonStacks = s.numSpiderTableaus = 0;
    s.speedFrogIdleTime = 0.0;
}

bool isFreecellSolo(int32_t gameType, int32_t numPlayers) {
    return gameType == eGameTypeFreecell && numPlayers == 1;
}

}  // namespace

bool setupGameSettings(int32_t requestedGameType, CMNGameSettings& settings) {
    const int32_t gameType =
        requestedGameType == eGameTypeRandom ? pickRandomGameType() : requestedGameType;
    settings.requestedGameType = requestedGameType;
    settings.gameType = gameType;
    clearLayout(settings);
    const GameLayout* layout = layoutFor(gameType);
    if (layout == nullptr) {
        return false;
    }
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
    if (layout->cardsPerStockClick > 0) {
        settings.numCardsPerStockClick = layout->cardsPerStockClick;
    }
    settings.speedFrogIdleTime = layout->speedFrogIdleTime;
    return true;
}

int32_t pickRandomGameType() {
    int32_t gameType = plat::randomNext() % 5;
    while (gameType == eGameTypeGolf) {
        gameType = plat::randomNext() % 5;
    }
    return gameType;
}

void getGameTypeName(TString& out, int32_t gameType) {
    switch (gameType) {
        case eGameTypeKlondike:
            out = u"Klondike";
            break;
        case eGameTypeFreecell:
            out = u"Freecell";
            break;
        case eGameTypeThirteen:
            out = u"13 In The Middle";
            break;
        case eGameTypeGolf:
            out = u"Golf";
            break;
        case eGameTypeSpeedFrog:
            out = u"Speed Frog";
            break;
        case eGameTypeSpider:
            out = u"Spider";
            break;
        default:
            out = u"Unknown";
            break;
    }
}

int32_t getShotClockBase(int32_t gameType, int32_t, int32_t numPlayers) {
    return gameType == eGameTypeFreecell || numPlayers == 1 ? 25 : 20;
}

int32_t getShotClockStep(int32_t gameType, int32_t, int32_t numPlayers) {
    return isFreecellSolo(gameType, numPlayers) ? 20 : 10;
}

int32_t getShotClockFactor(int32_t gameType, int32_t difficulty, int32_t numPlayers) {
    if (isFreecellSolo(gameType, numPlayers)) {
        return 3;
    }
    switch (difficulty) {
        case eDifficultyEasy:
            return numPlayers == 1 ? 6 : numPlayers == 2 ? 5 : 4;
        case eDifficultyNormal:
            return numPlayers == 1 ? 5 : 4;
        default:
            return 4;
    }
}

double getShotClockStart(int32_t gameType, int32_t difficulty, int32_t numPlayers) {
    return getShotClockBase(gameType, difficulty, numPlayers) +
           getShotClockStep(gameType, difficulty, numPlayers) *
               getShotClockFactor(gameType, difficulty, numPlayers);
}

int32_t getShotClockMinimum(int32_t gameType, int32_t, int32_t) {
    return layoutFor(gameType) != nullptr ? 10 : 0;
}

int32_t getStallDivisor(int32_t gameType, int32_t, int32_t numPlayers) {
    if (gameType == eGameTypeFreecell) {
        return numPlayers == 4 ? 1 : numPlayers == 3 ? 2 : 3;
    }
    return numPlayers >= 4 ? 1 : 2;
}
