#pragma once

#include <cstdint>

class TString;

// Game type numbers. 5 is only ever a requested type (a random choice).
enum class GameType : int32_t {
    Klondike = 0,
    Freecell = 1,
    Thirteen = 2,
    Golf = 3,
    SpeedFrog = 4,
    Random = 5,
    Spider = 6,
};

enum : int32_t {
    eDifficultyEasy = 1,
    eDifficultyNormal = 2,
    eDifficultyHard = 3,
};

// Series durations.
enum : int32_t {
    eDurationOneGame = 1,
    eDurationFirstToTwo = 2,
    eDurationUnlimited = 3,
};

/*
================================================================================
CMNGameSettings

The rules record of a game: which type is played, how hard, by how many, and
which piles each player gets and how many. The game instance keeps one and
reads it everywhere; players build their piles from it; the network carries
it (as the 59-byte game description inside a game state, see
net/CMNGameSettingsWire.h).
================================================================================
*/
class CMNGameSettings {
public:
    GameType gameType = GameType::Klondike;           // effective type, never Random
    GameType requestedGameType = GameType::Klondike;  // Random for a random choice
    int32_t difficulty = 0;
    uint8_t reservedA = 0;  // carried as is
    int32_t numPlayers = 0;
    int32_t numOpponents = 0;
    bool hasWaste = false;  // waste of kind 4
    bool hasSpiderStock = false;
    bool hasStock = false;
    bool hasTableaus = false;
    bool hasFreeCells = false;
    bool hasThirteenPile = false;
    bool hasGolfWaste = false;  // waste of kind 7
    bool hasGolfTableaus = false;
    bool hasSpiderTableaus = false;
    bool hasSpeedFrogTableaus = false;
    uint8_t reservedB = 0;            // carried as is
    bool hasSpeedFrogCommon = false;  // the shared Speed Frog deck and common stacks
    int32_t numCommonStacksPerPlayer = 0;
    int32_t numTableaus = 0;
    int32_t numFreeCells = 0;
    int32_t numGolfTableaus = 0;
    int32_t numSpeedFrogTableaus = 0;
    int32_t numSpeedFrogCommonStacks = 0;
    int32_t numCardsPerStockClick = 0;
    int32_t numSpiderTableaus = 0;
    int32_t duration = 0;
    double speedFrogIdleTime = 0.0;
};

// Fills the pile layout of the settings for a game type (a random one for 5).
// Keeps difficulty, player counts, duration and the reserved bytes; keeps the
// cards per stock click for the games without a stock. False, with the layout
// cleared, for an unknown type.
bool setupGameSettings(GameType requestedGameType, CMNGameSettings& settings);
// Klondike, Freecell, 13 In The Middle or Speed Frog with equal chance.
GameType pickRandomGameType();
void getGameTypeName(TString& out, GameType gameType);

// The shot clock's rule constants by effective game type, difficulty and
// player count (seconds).
int32_t getShotClockBase(GameType gameType, int32_t difficulty, int32_t numPlayers);
int32_t getShotClockStep(GameType gameType, int32_t difficulty, int32_t numPlayers);
int32_t getShotClockFactor(GameType gameType, int32_t difficulty, int32_t numPlayers);
double getShotClockStart(GameType gameType, int32_t difficulty, int32_t numPlayers);
int32_t getShotClockMinimum(GameType gameType, int32_t difficulty, int32_t numPlayers);
// How many stalls take 5 seconds off the shot clock's length.
int32_t getStallDivisor(GameType gameType, int32_t difficulty, int32_t numPlayers);
