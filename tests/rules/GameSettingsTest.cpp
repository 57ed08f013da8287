/*
 * Tests the free functions that fill CMNGameSettings: the pile layout for each game type, the
 * refusal of unknown types, the random type choice, type names, and the shot-clock and stall
 * numbers. The layout table lists the flags and counts setupGameSettings must leave for each type.
 * Each case starts from settings that hold stale values, so the test also shows which fields get
 * overwritten and which are kept.
 */
#include <gtest/gtest.h>

#include "core/TString.h"
#include "platform/Random.h"
#include "rules/CMNGameSettings.h"
#include "tests/support/RulesPrinters.h"

namespace {

// One expected layout per game type. Where a count exists, its has-flag is checked as count > 0.
struct LayoutCase {
    GameType type;
    bool waste, spiderStock, stock;
    int32_t tableaus, freeCells;
    bool thirteen, golfWaste;
    int32_t golfTableaus, spiderTableaus, frogTableaus, frogCommons, commonPerPlayer, perClick;
    double idle;
};

// perClick 99 is what the record held before: the games without a stock keep it.
const LayoutCase kLayouts[] = {
    {GameType::Klondike, true, false, true, 7, 0, false, false, 0, 0, 0, 0, 4, 3, 0.0},
    {GameType::Freecell, false, false, false, 8, 4, false, false, 0, 0, 0, 0, 4, 99, 0.0},
    {GameType::Thirteen, true, false, true, 4, 0, true, false, 0, 0, 0, 0, 4, 3, 0.0},
    {GameType::Golf, false, false, true, 0, 0, false, true, 7, 0, 0, 0, 0, 1, 0.0},
    {GameType::SpeedFrog, false, false, true, 0, 0, false, true, 0, 0, 7, 4, 0, 1, 10.0},
    {GameType::Spider, false, true, false, 0, 0, false, false, 0, 10, 0, 0, 0, 99, 0.0},
};

}  // namespace

// Difficulty, player count, duration and reservedA are seeded first and must come back unchanged.
// Layout fields, including the stale Golf ones, are replaced for every type.
TEST(GameSettings, LayoutPerGameType) {
    for (const LayoutCase& c : kLayouts) {
        CMNGameSettings s;
        s.numCardsPerStockClick = 99;
        s.difficulty = 3;
        s.numPlayers = 2;
        s.duration = 2;
        s.reservedA = 7;
        s.hasGolfTableaus = true;  // stale flags are cleared
        s.numGolfTableaus = 5;
        ASSERT_TRUE(setupGameSettings(c.type, s)) << c.type;
        EXPECT_EQ(s.gameType, c.type);
        EXPECT_EQ(s.requestedGameType, c.type);
        EXPECT_EQ(s.hasWaste, c.waste) << c.type;
        EXPECT_EQ(s.hasSpiderStock, c.spiderStock) << c.type;
        EXPECT_EQ(s.hasStock, c.stock) << c.type;
        EXPECT_EQ(s.hasTableaus, c.tableaus > 0) << c.type;
        EXPECT_EQ(s.numTableaus, c.tableaus) << c.type;
        EXPECT_EQ(s.hasFreeCells, c.freeCells > 0) << c.type;
        EXPECT_EQ(s.numFreeCells, c.freeCells) << c.type;
        EXPECT_EQ(s.hasThirteenPile, c.thirteen) << c.type;
        EXPECT_EQ(s.hasGolfWaste, c.golfWaste) << c.type;
        EXPECT_EQ(s.hasGolfTableaus, c.golfTableaus > 0) << c.type;
        EXPECT_EQ(s.numGolfTableaus, c.golfTableaus) << c.type;
        EXPECT_EQ(s.hasSpiderTableaus, c.spiderTableaus > 0) << c.type;
        EXPECT_EQ(s.numSpiderTableaus, c.spiderTableaus) << c.type;
        EXPECT_EQ(s.hasSpeedFrogTableaus, c.frogTableaus > 0) << c.type;
        EXPECT_EQ(s.numSpeedFrogTableaus, c.frogTableaus) << c.type;
        EXPECT_EQ(s.hasSpeedFrogCommon, c.frogCommons > 0) << c.type;
        EXPECT_EQ(s.numSpeedFrogCommonStacks, c.frogCommons) << c.type;
        EXPECT_EQ(s.numCommonStacksPerPlayer, c.commonPerPlayer) << c.type;
        EXPECT_EQ(s.numCardsPerStockClick, c.perClick) << c.type;
        EXPECT_DOUBLE_EQ(s.speedFrogIdleTime, c.idle) << c.type;
        // Left alone.
        EXPECT_EQ(s.difficulty, 3);
        EXPECT_EQ(s.numPlayers, 2);
        EXPECT_EQ(s.duration, 2);
        EXPECT_EQ(s.reservedA, 7);
    }
}

// A Klondike layout set earlier is wiped when type 7, which no game uses, is refused: the call
// returns false, every flag is off and the counts are 0.
TEST(GameSettings, UnknownTypeIsRefusedWithTheLayoutCleared) {
    CMNGameSettings s;
    ASSERT_TRUE(setupGameSettings(GameType::Klondike, s));
    EXPECT_FALSE(setupGameSettings(static_cast<GameType>(7), s));
    EXPECT_FALSE(s.hasStock || s.hasWaste || s.hasTableaus || s.hasFreeCells);
    EXPECT_EQ(s.numTableaus, 0);
    EXPECT_EQ(s.numCommonStacksPerPlayer, 0);
}

// Over 400 draws from a fixed seed, Random resolves to a concrete type while requestedGameType
// keeps Random. Only types 0, 1, 2 and 4 appear, never 3, 5 or 6, which the name table below calls
// Golf, Unknown and Spider.
TEST(GameSettings, RandomTypeIsNeverGolfOrSpider) {
    plat::randomSeed(3);
    bool seen[7] = {};
    for (int i = 0; i < 400; ++i) {
        CMNGameSettings s;
        ASSERT_TRUE(setupGameSettings(GameType::Random, s));
        EXPECT_EQ(s.requestedGameType, GameType::Random);
        const int32_t type = static_cast<int32_t>(s.gameType);
        ASSERT_GE(type, 0);
        ASSERT_LE(type, 6);
        seen[type] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[4]);
    EXPECT_FALSE(seen[3] || seen[5] || seen[6]);
}

// Type 5 and type -1 have no name of their own and print as Unknown.
TEST(GameSettings, GameTypeNames) {
    const std::pair<int32_t, const char16_t*> names[] = {
        {0, u"Klondike"},   {1, u"Freecell"}, {2, u"13 In The Middle"}, {3, u"Golf"},
        {4, u"Speed Frog"}, {5, u"Unknown"},  {6, u"Spider"},           {-1, u"Unknown"},
    };
    for (const auto& [type, name] : names) {
        TString text;
        getGameTypeName(text, static_cast<GameType>(type));
        EXPECT_EQ(text, name);
    }
}

// The second argument runs 1, 2, 3 for the easy, normal and hard columns, and the third is the
// player count. In Freecell more players shorten the start on Easy, for example 85 s alone but 65
// s with three.
TEST(GameSettings, ShotClockStartTable) {
    struct Row {
        GameType type;
        int32_t players;
        double easy, normal, hard;
    };
    const Row rows[] = {
        {GameType::Freecell, 1, 85, 85, 85},  {GameType::Freecell, 2, 75, 65, 65},
        {GameType::Freecell, 3, 65, 65, 65},  {GameType::Freecell, 4, 65, 65, 65},
        {GameType::Klondike, 1, 85, 75, 65},  {GameType::Golf, 2, 70, 60, 60},
        {GameType::SpeedFrog, 3, 60, 60, 60}, {GameType::Thirteen, 4, 60, 60, 60},
    };
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(getShotClockStart(r.type, 1, r.players), r.easy)
            << static_cast<int32_t>(r.type) << r.players;
        EXPECT_DOUBLE_EQ(getShotClockStart(r.type, 2, r.players), r.normal)
            << static_cast<int32_t>(r.type) << r.players;
        EXPECT_DOUBLE_EQ(getShotClockStart(r.type, 3, r.players), r.hard)
            << static_cast<int32_t>(r.type) << r.players;
    }
}

// Spot values of the shot-clock base, step and minimum and of the stall divisor. The Freecell
// divisor falls 3, 3, 2, 1 as the last argument goes from 1 to 4, and Random has a minimum of 0.
TEST(GameSettings, ShotClockConstants) {
    EXPECT_EQ(getShotClockBase(GameType::Freecell, 2, 3), 25);
    EXPECT_EQ(getShotClockBase(GameType::Klondike, 2, 1), 25);
    EXPECT_EQ(getShotClockBase(GameType::Klondike, 2, 2), 20);
    EXPECT_EQ(getShotClockStep(GameType::Freecell, 2, 1), 20);
    EXPECT_EQ(getShotClockStep(GameType::Freecell, 2, 2), 10);
    EXPECT_EQ(getShotClockMinimum(GameType::Spider, 1, 1), 10);
    EXPECT_EQ(getShotClockMinimum(GameType::Random, 1, 1), 0);
    EXPECT_EQ(getStallDivisor(GameType::Freecell, 1, 1), 3);
    EXPECT_EQ(getStallDivisor(GameType::Freecell, 1, 2), 3);
    EXPECT_EQ(getStallDivisor(GameType::Freecell, 1, 3), 2);
    EXPECT_EQ(getStallDivisor(GameType::Freecell, 1, 4), 1);
    EXPECT_EQ(getStallDivisor(GameType::Klondike, 1, 3), 2);
    EXPECT_EQ(getStallDivisor(GameType::Klondike, 1, 4), 1);
}
