/*
 * Checks how the client game lays out and populates a table: pile positions for every game type
 * and player count, free-cell spacing, characters and seat markers, the Speed Frog path, player
 * names and characters, continued series, random game-type draws and card-set preloading. Most
 * tests start a game through the fixture's startGame and read the result back through the game's
 * getters. expectedPlace restates the placement rule as formulas, so the big placement test can
 * compare every pile against it. The last test builds a game by hand on a ClientTestSession
 * instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "client/CLIPlayer.h"
#include "core/OVConfig.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/PlayerZone.h"
#include "platform/Random.h"
#include "tests/support/ClientGameFixture.h"

namespace {

class ClientGameSetup : public ClientGameFixture {
protected:
    // gConfig is shared by every test, so clearing "playername" here keeps a name set by one test
    // from reaching the next one.
    ~ClientGameSetup() override { gConfig.setConfigValue(u"playername", u""); }
};

// Used only to label failure messages; any value not listed here, such as GameType::Random, reads
// "?".
const char* typeName(GameType type) {
    switch (type) {
        case GameType::Klondike:
            return "Klondike";
        case GameType::Freecell:
            return "Freecell";
        case GameType::Thirteen:
            return "13 In The Middle";
        case GameType::Golf:
            return "Golf";
        case GameType::SpeedFrog:
            return "Speed Frog";
        case GameType::Spider:
            return "Spider";
        default:
            return "?";
    }
}

// Where the table puts a player's pile, written out from the placement
// table: seat 0 full size in front, seats 1 to 3 small in a row at the back.
gfx::Vec3 expectedPlace(GameType type, int32_t seat, PileKind kind, int32_t index,
                        int32_t numFreeCells) {
    // Seat 0 is the local front row at height 2.0; the other seats sit higher, at 4.3.
    const bool front = seat == 0;
    const float y = front ? 2.0f : 4.3f;
    // r is the left edge of a back seat's row: seat 1 gives -520, seat 2 gives -380 and seat 3
    // gives -240, so the rows are 140 apart. Seat 0 would give -660, but no front branch reads r.
    const float r = static_cast<float>((seat - 1) * 140 - 520);
    const float i = static_cast<float>(index);
    switch (kind) {
        case PileKind::Stock:
        case PileKind::SpiderStock:
            return front ? gfx::Vec3{-450, y, 20} : gfx::Vec3{r, y, 325};
        case PileKind::Waste:
        case PileKind::GolfWaste:
            return front ? gfx::Vec3{-375, y, 20} : gfx::Vec3{r + 12, y, 325};
        case PileKind::FreeCell: {
            if (!front) {
                // A back row puts its free cells 12 apart, starting one step left of r: cell 0 at
                // r-12, cell 1 at r.
                return {r + 12 * i - 12, y, 325};
            }
            // More cells start further left, and six cells also step tighter. Six span -512 to
            // -172, five span -490 to -210 and four span -444 to -234.
            if (numFreeCells == 6) {
                return {-512 + 68 * i, y, 20};
            }
            if (numFreeCells == 5) {
                return {-490 + 70 * i, y, 20};
            }
            return {-444 + 70 * i, y, 20};
        }
        case PileKind::Thirteen:
            return front ? gfx::Vec3{-80, y, -146} : gfx::Vec3{r + 36, y, 293};
        // Tableaus and any other kind fall through to the per-game-type layouts below.
        default:
            break;
    }
    if (type == GameType::Thirteen) {
        // Thirteen's four tableaus leave a gap in the middle. The front x values jump from -170 to
        // 10, and the back steps skip 3, so index 2 sits at r+48.
        const float frontX[4] = {-260, -170, 10, 100};
        const float steps[4] = {1, 2, 4, 5};
        return front ? gfx::Vec3{frontX[index], y, -100} : gfx::Vec3{r + 12 * steps[index], y, 301};
    }
    if (type == GameType::Spider) {
        return front ? gfx::Vec3{-440 + 75 * i, y, -100} : gfx::Vec3{r - 16 + 12 * i, y, 301};
    }
    if (type == GameType::Freecell) {
        return front ? gfx::Vec3{-440 + 90 * i, y, -100} : gfx::Vec3{r + 12 * i, y, 301};
    }
    // Klondike, Golf and Speed Frog share this layout; for example, front tableau 3 sits at x =
    // -350 + 270 = -80.
    return front ? gfx::Vec3{-350 + 90 * i, y, -100} : gfx::Vec3{r + 12 * i, y, 301};
}

// Front piles must be at full scale and pickable, back rows at 0.2 and not pickable. The ASSERT_NE
// only leaves this helper on failure, so the calling loop keeps going.
void expectPlaced(const CMNCardStack* stack, const gfx::Vec3& at, bool front,
                  const std::string& what) {
    // The cast checks that the game built a client pile, not just a shared stack.
    const CLIStack* pile = dynamic_cast<const CLIStack*>(stack);
    ASSERT_NE(pile, nullptr) << what;
    EXPECT_FLOAT_EQ(pile->position.x, at.x) << what;
    EXPECT_FLOAT_EQ(pile->position.y, at.y) << what;
    EXPECT_FLOAT_EQ(pile->position.z, at.z) << what;
    EXPECT_FLOAT_EQ(pile->scale, front ? 1.0f : 0.2f) << what;
    EXPECT_EQ(pile->isPickable(), front) << what;
}

// Covers 6 game types by 1 to 4 players, 24 tables in all, each labelled in its failure messages.
TEST_F(ClientGameSetup, EveryGameTypeAndPlayerCountPlacesEveryPileAtItsPlace) {
    for (GameType type : {GameType::Klondike, GameType::Freecell, GameType::Thirteen,
                          GameType::Golf, GameType::SpeedFrog, GameType::Spider}) {
        for (int32_t numPlayers = 1; numPlayers <= 4; ++numPlayers) {
            const std::string label =
                std::string(typeName(type)) + " for " + std::to_string(numPlayers);
            // Resetting before each start keeps piles and scene objects from the previous table
            // out of the next one.
            game->resetGame();
            ASSERT_TRUE(startGame(type, numPlayers)) << label;
            ASSERT_EQ(game->getNumPlayers(), numPlayers) << label;

            for (int32_t c = 0; c < game->getNumCommonStacks(); ++c) {
                const CLIStack* pile = dynamic_cast<CLIStack*>(game->getCommonStack(c));
                ASSERT_NE(pile, nullptr);
                // Common piles sit in rows of four: pile 5 lands at x = 90*1 - 80 = 10, z = 100*1
                // + 7 = 107.
                EXPECT_FLOAT_EQ(pile->position.x, static_cast<float>(90 * (c % 4) - 80)) << label;
                EXPECT_FLOAT_EQ(pile->position.y, 9.0f) << label;
                EXPECT_FLOAT_EQ(pile->position.z, static_cast<float>(100 * (c / 4) + 7)) << label;
                EXPECT_TRUE(pile->isPickable()) << label;
            }
            // Speed Frog's shared piles use the same columns without the 7 offset, and the player
            // cannot pick them.
            for (int32_t c = 0; c < game->getNumSpeedFrogCommonStacks(); ++c) {
                const CLIStack* pile = dynamic_cast<CLIStack*>(game->getSpeedFrogCommonStack(c));
                ASSERT_NE(pile, nullptr);
                EXPECT_FLOAT_EQ(pile->position.x, static_cast<float>(90 * (c % 4) - 80)) << label;
                EXPECT_FLOAT_EQ(pile->position.z, static_cast<float>(100 * (c / 4))) << label;
                EXPECT_FALSE(pile->isPickable()) << label;
            }

            for (int32_t p = 0; p < numPlayers; ++p) {
                const CMNPlayer* seat = game->getPlayer(p);
                // The expected place depends on the seat number, not on the player's index in the
                // game.
                const int32_t s = seat->getSeat();
                const bool front = s == 0;
                const std::string who = label + ", seat " + std::to_string(s);
                const int32_t cells = seat->getNumFreeCells();
                // A game type may lack any of these four piles; only those present are checked,
                // each at index 0.
                for (CMNCardStack* single : {seat->getStock(), seat->getSpiderStock(),
                                             seat->getWaste(), seat->getThirteenPile()}) {
                    if (single != nullptr) {
                        const gfx::Vec3 at = expectedPlace(type, s, single->getKind(), 0, cells);
                        const std::string what =
                            who + ", pile kind " +
                            std::to_string(static_cast<int>(single->getKind()));
                        // In Speed Frog only the hiding of these piles is checked, not their
                        // positions.
                        if (type == GameType::SpeedFrog &&
                            single->getKind() != PileKind::Thirteen) {
                            // Speed Frog hides the stock and waste.
                            EXPECT_FALSE(dynamic_cast<CLIStack*>(single)->enabled) << what;
                            continue;
                        }
                        expectPlaced(single, at, front, what);
                    }
                }
                for (int32_t i = 0; i < cells; ++i) {
                    expectPlaced(seat->getFreeCell(i),
                                 expectedPlace(type, s, PileKind::FreeCell, i, cells), front,
                                 who + ", free cell " + std::to_string(i));
                }
                for (int32_t i = 0; i < seat->getNumTableaus(); ++i) {
                    expectPlaced(seat->getTableau(i),
                                 expectedPlace(type, s, PileKind::Tableau, i, cells), front,
                                 who + ", tableau " + std::to_string(i));
                }
            }
            // Requiring exactly one scene entry per pile catches both piles never added and piles
            // added twice.
            for (CLIStack* pile : allPiles()) {
                EXPECT_EQ(
                    std::count_if(game->getSceneObjects().begin(), game->getSceneObjects().end(),
                                  [pile](const CLIGameInstance::SceneEntry& entry) {
                                      return entry.object == pile;
                                  }),
                    1)
                    << label;
            }
        }
    }
}

// Only cell 0 and the step to cell 1 are measured; ASSERT_GE(cells, 2) guarantees that cell 1
// exists. The wanted values are the same as expectedPlace's front branch.
TEST_F(ClientGameSetup, FreeCellsSpreadByTheirNumber) {
    // Freecell deals six cells on Easy, five on Normal and four on Hard.
    for (int32_t difficulty : {eDifficultyEasy, eDifficultyNormal, eDifficultyHard}) {
        game->resetGame();
        ASSERT_TRUE(startGame(GameType::Freecell, 1, difficulty));
        const CMNPlayer* seat = game->getPlayer(0);
        const int32_t cells = seat->getNumFreeCells();
        ASSERT_GE(cells, 2);
        const float first = dynamic_cast<CLIStack*>(seat->getFreeCell(0))->position.x;
        const float step = dynamic_cast<CLIStack*>(seat->getFreeCell(1))->position.x - first;
        const float wantFirst = cells == 6 ? -512.0f : cells == 5 ? -490.0f : -444.0f;
        const float wantStep = cells == 6 ? 68.0f : 70.0f;
        EXPECT_FLOAT_EQ(first, wantFirst) << cells << " cells";
        EXPECT_FLOAT_EQ(step, wantStep) << cells << " cells";
    }
}

TEST_F(ClientGameSetup, SeatsGetCharactersAndOnlyOpponentsGetSeatMarkers) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    // The local client is seat 0, which is the only seat checked to have no seat marker.
    EXPECT_EQ(game->getLocalClientPlayer(), player(0));
    for (int32_t p = 0; p < 3; ++p) {
        CLIPlayer* seat = player(p);
        ASSERT_NE(seat->getCharacterObject(), nullptr);
        EXPECT_TRUE(game->isInScene(seat->getCharacterObject()));
        EXPECT_EQ(seat->getCharacterObject()->getSkinModelType(), seat->getCharacter());
        if (p == 0) {
            EXPECT_EQ(seat->getSeatMarker(), nullptr);
        } else {
            ASSERT_NE(seat->getSeatMarker(), nullptr);
            EXPECT_EQ(seat->getSeatMarker()->zonePlayer, seat);
        }
    }
    // The characters start above the table: the local one in front, the
    // others over their rows.
    EXPECT_FLOAT_EQ(player(0)->getCharacterObject()->position.y, 1150.0f);
    // Back characters follow their row's left edge r: seat 1 at -520, seat 2 at -380. Their height
    // is 1150 plus the row's 4.3 - 2.0 = 2.3 lift, giving 1152.3.
    EXPECT_FLOAT_EQ(player(1)->getCharacterObject()->position.x, -520.0f);
    EXPECT_FLOAT_EQ(player(2)->getCharacterObject()->position.x, -380.0f);
    EXPECT_FLOAT_EQ(player(2)->getCharacterObject()->position.y, 1152.3f);
}

// Starting with Klondike first shows that the path is filled only for Speed Frog. The seven
// sampled indices pin its shape, and the final three-player game shows the count of 46 does not
// depend on the number of players.
TEST_F(ClientGameSetup, TheFrogPathHasItsFortySixPointsInSpeedFrogOnly) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    EXPECT_TRUE(game->getFrogPath().empty());

    game->resetGame();
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 2));
    const std::vector<gfx::Vec3>& path = game->getFrogPath();
    ASSERT_EQ(path.size(), 46u);
    const struct {
        size_t index;
        gfx::Vec3 point;
    } samples[] = {{0, {-505, 1, -100}}, {9, {-397, 1, 20}},  {19, {-217, 1, 110}},
                   {20, {-217, 6, 177}}, {23, {-91, 9, 214}}, {36, {215, 9, 342}},
                   {45, {143, 9, 247}}};
    for (const auto& sample : samples) {
        EXPECT_FLOAT_EQ(path[sample.index].x, sample.point.x) << sample.index;
        EXPECT_FLOAT_EQ(path[sample.index].y, sample.point.y) << sample.index;
        EXPECT_FLOAT_EQ(path[sample.index].z, sample.point.z) << sample.index;
    }
    for (int32_t p = 0; p < 2; ++p) {
        ASSERT_NE(player(p)->getFrog(), nullptr);
        EXPECT_TRUE(game->isInScene(player(p)->getFrog()));
    }

    // A reset empties the path; the next Speed Frog game has it again.
    game->resetGame();
    EXPECT_TRUE(game->getFrogPath().empty());
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 3));
    EXPECT_EQ(game->getFrogPath().size(), 46u);
}

TEST_F(ClientGameSetup, NamesAreDistinctAcrossManyDeals) {
    // Forty seeds give forty different deals. A set size of 4 for four players proves that no name
    // repeats within a deal.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        plat::randomSeed(seed);
        game->resetGame();
        ASSERT_TRUE(startGame(GameType::Golf, 4));
        std::set<TString> names;
        for (int32_t p = 0; p < 4; ++p) {
            names.insert(game->getPlayer(p)->getName());
            EXPECT_FALSE(game->getPlayer(p)->getName().empty()) << "seed " << seed;
        }
        EXPECT_EQ(names.size(), 4u) << "seed " << seed;
    }
}

// An empty setting falls back to "Player One" for seat 0.
TEST_F(ClientGameSetup, TheLocalNameComesFromTheSettingsOrPlayerOne) {
    gConfig.setConfigValue(u"playername", u"");
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    EXPECT_EQ(game->getPlayer(0)->getName(), TString(u"Player One"));

    // A local name equal to a computer name is never given to a computer.
    gConfig.setConfigValue(u"playername", u"Mark");
    // Twenty seeds are used because computer names are drawn at random, so one deal could miss the
    // clash by chance.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        plat::randomSeed(seed);
        game->resetGame();
        ASSERT_TRUE(startGame(GameType::Klondike, 4));
        EXPECT_EQ(game->getPlayer(0)->getName(), TString(u"Mark"));
        for (int32_t p = 1; p < 4; ++p) {
            EXPECT_NE(game->getPlayer(p)->getName(), TString(u"Mark")) << "seed " << seed;
        }
    }
}

TEST_F(ClientGameSetup, ComputerPlayersTakeTheOtherThreeCharacters) {
    ASSERT_TRUE(startGame(GameType::Klondike, 4));
    std::set<int32_t> kinds;
    for (int32_t p = 0; p < 4; ++p) {
        kinds.insert(game->getPlayer(p)->getCharacter());
        EXPECT_EQ(game->getPlayer(p)->isComputer(), p != 0);
    }
    // The four character numbers 1 to 4 each appear once, and only seat 0 is not a computer.
    EXPECT_EQ(kinds, (std::set<int32_t>{1, 2, 3, 4}));
}

TEST_F(ClientGameSetup, AContinuedSeriesKeepsItsPlayersAndCountsTheGame) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    std::vector<int32_t> ids;
    std::vector<TString> names;
    std::vector<int32_t> kinds;
    for (int32_t p = 0; p < 3; ++p) {
        ids.push_back(game->getPlayer(p)->getID());
        names.push_back(game->getPlayer(p)->getName());
        kinds.push_back(game->getPlayer(p)->getCharacter());
    }
    EXPECT_EQ(game->getSeriesResults().gamesPlayed, 0);

    // startNewRound(true) continues the series. Every seat must keep its id, name and character,
    // and gamesPlayed must go from 0 to 1.
    game->startNewRound(true);
    ASSERT_TRUE(waitForLoad());
    ASSERT_EQ(game->getNumPlayers(), 3);
    for (int32_t p = 0; p < 3; ++p) {
        EXPECT_EQ(game->getPlayer(p)->getID(), ids[static_cast<size_t>(p)]);
        EXPECT_EQ(game->getPlayer(p)->getName(), names[static_cast<size_t>(p)]);
        EXPECT_EQ(game->getPlayer(p)->getCharacter(), kinds[static_cast<size_t>(p)]);
    }
    EXPECT_EQ(game->getSeriesResults().gamesPlayed, 1);
    CMNGameSettings settings;
    game->getSettings(settings);
    EXPECT_EQ(settings.numPlayers, 3);
    EXPECT_EQ(settings.difficulty, eDifficultyNormal);
    // The continued round also keeps the three players, Normal difficulty and a musicStyle of 1.
    EXPECT_EQ(app.musicStyle, 1);
}

// The request stays Random while each round's actual type is a concrete one. Thirteen draws that
// all gave one type would fail the final check.
TEST_F(ClientGameSetup, ARandomRequestDrawsAGameTypeEachRound) {
    ASSERT_TRUE(startGame(GameType::Random, 2));
    CMNGameSettings settings;
    game->getSettings(settings);
    EXPECT_EQ(settings.requestedGameType, GameType::Random);
    EXPECT_NE(settings.gameType, GameType::Random);
    std::set<GameType> drawn{settings.gameType};
    for (int round = 0; round < 12; ++round) {
        game->startNewRound(true);
        ASSERT_TRUE(waitForLoad());
        game->getSettings(settings);
        EXPECT_EQ(settings.requestedGameType, GameType::Random);
        drawn.insert(settings.gameType);
    }
    EXPECT_GT(drawn.size(), 1u);
}

TEST_F(ClientGameSetup, CardSetTwoPreloadsFacesOfThatSet) {
    // The setting is switched back to 1 before the lookup. Finding set 2's faces afterwards
    // therefore shows that preloading followed the value set at the time of the preload.
    gConfig.setConfigValue(u"cfgCardSet", u"2");
    game->preloadTableResources();
    gConfig.setConfigValue(u"cfgCardSet", u"1");
    // The texture table keeps every texture it loaded: the faces of set 2
    // are there already.
    ResourceManager& textures = resources.manager();
    const int known = textures.getTextureCount();
    EXPECT_GE(textures.fetchTextureIndex(u"card2HA.png"), 0);
    EXPECT_GE(textures.fetchTextureIndex(u"card2SK.png"), 0);
    // An unchanged count shows that both lookups found textures already loaded rather than loading
    // them now.
    EXPECT_EQ(textures.getTextureCount(), known);
}

// Without a string table every computer name reads the same: the set-up
// still ends, with distinct names.
TEST(ClientGameNames, AStringTableWithoutDistinctNamesCannotStallTheSetUp) {
    // Uses no fixture. game is declared after session, so it is destroyed first and never holds a
    // dangling session pointer.
    ClientTestSession session;
    CLIGameInstance game;
    game.session = &session;
    int32_t difficulty = eDifficultyNormal;
    int32_t duration = eDurationOneGame;
    game.setupGame(4, GameType::Klondike, difficulty, duration, false);
    // The test only needs the load to finish within the wait; if picking distinct names looped
    // forever, this assertion would fail instead.
    ASSERT_TRUE(game.waitUntilLoaded(30000));
    std::set<TString> names;
    for (int32_t p = 0; p < 4; ++p) {
        names.insert(game.getPlayer(p)->getName());
    }
    EXPECT_EQ(names.size(), 4u);
}

}  // namespace
