/*
 * Tests the clientfig functions that work out presentation values from plain inputs, with no game
 * instance built. These cover music levels by game-type thresholds or frog progress, and which
 * streak counts throw bonus suits. They also cover floating points text, landing sounds and
 * effects, shortened names and the Speed Frog timer. The last groups are result panel row counts
 * and where leftover cards are laid out. Each function is called directly and its result compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/CLIGameFigures.h"
#include "engine/SoundTypes.h"

namespace {

using clientfig::Mover;

struct MusicCase {
    GameType type;
    int32_t level;
    int32_t measure;
    int32_t expected;
};

TEST(ClientGameFigures, MusicRisesOneLevelPastEachThresholdOfItsGameType) {
    // Thirteen rises once its measure falls below 8, 6 or 3 at levels 1, 2 and 3. Golf rises above
    // 13, 28 or 43, and the other listed types above 15, 30 or 45.
    const MusicCase cases[] = {
        // 13 In The Middle watches its middle pile fall: below 8, 6, 3.
        {GameType::Thirteen, 1, 8, 1},
        {GameType::Thirteen, 1, 7, 2},
        {GameType::Thirteen, 2, 6, 2},
        {GameType::Thirteen, 2, 5, 3},
        {GameType::Thirteen, 3, 3, 3},
        {GameType::Thirteen, 3, 2, 4},
        // Golf watches the waste grow: above 13, 28, 43.
        {GameType::Golf, 1, 13, 1},
        {GameType::Golf, 1, 14, 2},
        {GameType::Golf, 2, 28, 2},
        {GameType::Golf, 2, 29, 3},
        {GameType::Golf, 3, 43, 3},
        {GameType::Golf, 3, 44, 4},
        // Klondike, Freecell and Speed Frog: the leader's common cards, above 15, 30, 45.
        {GameType::Klondike, 1, 15, 1},
        {GameType::Klondike, 1, 16, 2},
        {GameType::Freecell, 2, 31, 3},
        {GameType::SpeedFrog, 3, 45, 3},
        {GameType::SpeedFrog, 3, 46, 4},
        // One step per move, never past the top, and Spider keeps its music.
        {GameType::Golf, 1, 50, 2},
        {GameType::Golf, 4, 50, 4},
        {GameType::Spider, 1, 100, 1},
    };
    for (const MusicCase& c : cases) {
        EXPECT_EQ(clientfig::musicLevelAfterMove(c.type, c.level, c.measure), c.expected)
            << "type " << static_cast<int>(c.type) << " level " << c.level << " measure "
            << c.measure;
    }
}

TEST(ClientGameFigures, SpeedFrogMusicFollowsTheFrog) {
    // Progress above 10, 23 and 36 raises levels 1, 2 and 3. Progress 45 from level 1 still rises
    // only one level.
    EXPECT_EQ(clientfig::musicLevelByProgress(1, 10), 1);
    EXPECT_EQ(clientfig::musicLevelByProgress(1, 11), 2);
    EXPECT_EQ(clientfig::musicLevelByProgress(2, 23), 2);
    EXPECT_EQ(clientfig::musicLevelByProgress(2, 24), 3);
    EXPECT_EQ(clientfig::musicLevelByProgress(3, 36), 3);
    EXPECT_EQ(clientfig::musicLevelByProgress(3, 37), 4);
    EXPECT_EQ(clientfig::musicLevelByProgress(1, 45), 2);
}

TEST(ClientGameFigures, BonusSuitsComeEveryFifthOrFourthMoveOfAStreak) {
    auto throwsAt = [](GameType type, int32_t difficulty) {
        std::vector<int32_t> counts;
        for (int32_t count = 1; count <= 16; ++count) {
            if (clientfig::streakThrowsSuits(type, difficulty, count)) {
                counts.push_back(count);
            }
        }
        return counts;
    };
    // Golf on easy and Speed Frog on hard throw every 5th move. Speed Frog on normal or easy
    // throws every 4th, and Klondike never does.
    EXPECT_EQ(throwsAt(GameType::Golf, eDifficultyEasy), (std::vector<int32_t>{5, 10, 15}));
    EXPECT_EQ(throwsAt(GameType::SpeedFrog, eDifficultyHard), (std::vector<int32_t>{5, 10, 15}));
    EXPECT_EQ(throwsAt(GameType::SpeedFrog, eDifficultyNormal),
              (std::vector<int32_t>{4, 8, 12, 16}));
    EXPECT_EQ(throwsAt(GameType::SpeedFrog, eDifficultyEasy), (std::vector<int32_t>{4, 8, 12, 16}));
    EXPECT_TRUE(throwsAt(GameType::Klondike, eDifficultyHard).empty());

    // streakResetsBonus is true at the first count that throws (5, or 4 for normal Speed Frog) but
    // not at 10 or 5 in these cases.
    EXPECT_TRUE(clientfig::streakResetsBonus(GameType::Golf, eDifficultyEasy, 5));
    EXPECT_FALSE(clientfig::streakResetsBonus(GameType::Golf, eDifficultyEasy, 10));
    EXPECT_TRUE(clientfig::streakResetsBonus(GameType::SpeedFrog, eDifficultyHard, 5));
    EXPECT_TRUE(clientfig::streakResetsBonus(GameType::SpeedFrog, eDifficultyNormal, 4));
    EXPECT_FALSE(clientfig::streakResetsBonus(GameType::SpeedFrog, eDifficultyNormal, 5));
}

TEST(ClientGameFigures, FloatingPointsReadSignPointsAndText) {
    // The sign text goes only in front of zero or positive points; -500 keeps its own minus. Extra
    // text follows after one blank.
    EXPECT_EQ(clientfig::floatingPointsText(150, TString(u"+"), TString()).toUtf8(), "+150");
    EXPECT_EQ(clientfig::floatingPointsText(699, TString(u"+"), TString(u"(x2)")).toUtf8(),
              "+699 (x2)");
    EXPECT_EQ(clientfig::floatingPointsText(-500, TString(u"+"), TString()).toUtf8(), "-500");
    EXPECT_EQ(clientfig::floatingPointsText(0, TString(u"+"), TString()).toUtf8(), "+0");
}

struct LandingCase {
    const char* what;
    PileKind source;
    PileKind dest;
    Mover mover;
    int32_t points;
    bool firstCard;
    int32_t destCount;
    std::vector<int32_t> effects;
    // -1 stands for no stinger expected.
    int32_t stinger;
};

TEST(ClientGameFigures, LandingSoundsFollowTheDestination) {
    // The effects are compared as vectors, so order counts. An own scoring tableau move rewards
    // before placing, while an own Speed Frog card places first.
    const LandingCase cases[] = {
        {"own card to a common stack",
         PileKind::Tableau,
         PileKind::Common,
         Mover::Local,
         100,
         true,
         3,
         {eSoundExplosion2},
         eSoundYouPlay1},
        {"their card to a common stack",
         PileKind::Tableau,
         PileKind::Common,
         Mover::Other,
         100,
         true,
         3,
         {eSoundExplosion3},
         eSoundTheyPlay1},
        {"own card to a Speed Frog stack",
         PileKind::SpeedFrogTableau,
         PileKind::SpeedFrogCommon,
         Mover::Local,
         200,
         true,
         2,
         {eSoundPlaceCardLocal, eSoundPointsReward},
         -1},
        {"the shared deck to a Speed Frog stack",
         PileKind::SpeedFrogDeck,
         PileKind::SpeedFrogCommon,
         Mover::Nobody,
         0,
         true,
         2,
         {eSoundTimedPlayFromSpeedFrogToWaste},
         -1},
        {"their card to a Speed Frog stack",
         PileKind::SpeedFrogTableau,
         PileKind::SpeedFrogCommon,
         Mover::Other,
         200,
         true,
         2,
         {eSoundTheyPlayEffect},
         -1},
        {"own scoring tableau move",
         PileKind::Waste,
         PileKind::Tableau,
         Mover::Local,
         5,
         true,
         4,
         {eSoundPointsReward, eSoundPlaceCardLocal},
         -1},
        {"own stock click",
         PileKind::Stock,
         PileKind::Waste,
         Mover::Local,
         0,
         true,
         1,
         {eSoundSwitchActionLocal},
         -1},
        {"their stock click",
         PileKind::Stock,
         PileKind::Waste,
         Mover::Other,
         0,
         true,
         1,
         {eSoundSwitchAction},
         -1},
        {"own waste back to the stock",
         PileKind::Waste,
         PileKind::Stock,
         Mover::Local,
         0,
         true,
         20,
         {eSoundSwitchActionLocal, eSoundResetStock},
         -1},
        {"their tableau move",
         PileKind::Tableau,
         PileKind::Tableau,
         Mover::Other,
         5,
         true,
         4,
         {eSoundPlaceCard},
         -1},
        {"own follower card",
         PileKind::Tableau,
         PileKind::Tableau,
         Mover::Local,
         0,
         false,
         4,
         {eSoundPlaceCardLocal},
         -1},
        {"their follower card",
         PileKind::Tableau,
         PileKind::Tableau,
         Mover::Other,
         0,
         false,
         4,
         {},
         -1},
        {"off a common stack",
         PileKind::Common,
         PileKind::Tableau,
         Mover::Local,
         -100,
         true,
         4,
         {},
         -1},
    };
    for (const LandingCase& c : cases) {
        const clientfig::LandingEffects effects = clientfig::landingEffects(
            c.source, c.dest, c.mover, c.points, c.firstCard, c.destCount);
        EXPECT_EQ(effects.effects, c.effects) << c.what;
        // Each row checks the ordered effect list and the stinger separately, naming the row on
        // failure.
        EXPECT_EQ(effects.stinger, c.stinger) << c.what;
    }
}

TEST(ClientGameFigures, ACommonStacksFirstCardBurstsAndLaterOnesOnlyBurn) {
    const auto first =
        clientfig::landingEffects(PileKind::Tableau, PileKind::Common, Mover::Local, 100, true, 1);
    // The first card on a common stack (destCount 1) gets every effect. The second, with destCount
    // 2, gets only fire and fountain, with no burst.
    EXPECT_TRUE(first.shake && first.fire && first.fountain && first.burst && first.taunt);
    const auto second =
        clientfig::landingEffects(PileKind::Tableau, PileKind::Common, Mover::Other, 100, true, 2);
    EXPECT_TRUE(second.fire && second.fountain);
    EXPECT_FALSE(second.burst);
    const auto deck = clientfig::landingEffects(PileKind::SpeedFrogDeck, PileKind::SpeedFrogCommon,
                                                Mover::Nobody, 0, true, 1);
    // A card from the shared Speed Frog deck, moved by nobody, gets no shake, fire, celebration or
    // taunt.
    EXPECT_FALSE(deck.shake || deck.fire || deck.celebrateOrTaunt);
}

TEST(ClientGameFigures, LabelNamesKeepNineCharacters) {
    EXPECT_EQ(clientfig::cutLabelName(TString(u"Elisabeth")).toUtf8(), "Elisabeth");
    // Ten characters become the first nine plus "..". Nine or fewer, and the empty name, stay as
    // they are.
    EXPECT_EQ(clientfig::cutLabelName(TString(u"Elisabetta")).toUtf8(), "Elisabett..");
    EXPECT_EQ(clientfig::cutLabelName(TString(u"Bo")).toUtf8(), "Bo");
    EXPECT_EQ(clientfig::cutLabelName(TString()).toUtf8(), "");
}

TEST(ClientGameFigures, HudNamesLoseCharactersUntilTheyFit) {
    // Five pixels a character: 11 characters make exactly 55.
    auto width = [](const TString& text) { return static_cast<int32_t>(text.size()) * 5; };
    EXPECT_EQ(clientfig::cutHudName(TString(u"Maximiliana"), 55, width).toUtf8(), "Maximiliana");
    // 12 characters measure 60, so one is dropped to reach 55, then ".." is appended.
    EXPECT_EQ(clientfig::cutHudName(TString(u"Maximilianas"), 55, width).toUtf8(), "Maximiliana..");
    EXPECT_EQ(clientfig::cutHudName(TString(u"Maximiliana Smith"), 55, width).toUtf8(),
              "Maximiliana..");
    EXPECT_EQ(clientfig::cutHudName(TString(u"Mo"), 55, width).toUtf8(), "Mo");
}

TEST(ClientGameFigures, SpeedFrogTimerNeverShowsTheWholeInterval) {
    // The whole seconds left are floored and capped one below the interval: 10.0 and 10.5 with
    // interval 10 show 9. Negative time shows 0.
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(10.0, 10.0), 9);  // changed this instant
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(9.99, 10.0), 9);
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(4.5, 10.0), 4);
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(0.2, 10.0), 0);
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(-3.0, 10.0), 0);
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(10.5, 10.0), 9);  // a stack changed after "now"
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(6.0, 6.0), 5);
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(5.5, 6.0), 5);
    // An interval that is no number, or beyond what the timer can show.
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(std::nan(""), std::nan("")), 0);
    EXPECT_EQ(clientfig::speedFrogTimerSeconds(1e300, 1e300), std::numeric_limits<int32_t>::max());
}

TEST(ClientGameFigures, ResultPanelsGrowWithTheirRows) {
    // Two players get the same 3 extra rows as three.
    EXPECT_EQ(clientfig::seriesExtraRows(1), 1);
    EXPECT_EQ(clientfig::seriesExtraRows(2), 3);  // as for three players
    EXPECT_EQ(clientfig::seriesExtraRows(3), 3);
    EXPECT_EQ(clientfig::seriesExtraRows(4), 4);
    // High scores take one extra row per entry after the first, floored at 0 and capped at 9.
    EXPECT_EQ(clientfig::highScoreExtraRows(0), 0);
    EXPECT_EQ(clientfig::highScoreExtraRows(1), 0);
    EXPECT_EQ(clientfig::highScoreExtraRows(10), 9);
    EXPECT_EQ(clientfig::highScoreExtraRows(12), 9);
}

TEST(ClientGameFigures, LeftoversFillRowsOfSixOrAQuarterEachFiftiethOfASecondApart) {
    const auto local = clientfig::layOutLeftovers(8, true);
    ASSERT_EQ(local.size(), 8u);
    // Six to a row below 24 cards; rows 85 apart from 320, columns 75 apart.
    EXPECT_FLOAT_EQ(local[0].offset.y, 235.0f);
    EXPECT_FLOAT_EQ(local[0].offset.x, 0.0f);
    EXPECT_FLOAT_EQ(local[5].offset.x, 375.0f);
    EXPECT_FLOAT_EQ(local[6].offset.y, 150.0f);
    EXPECT_FLOAT_EQ(local[6].offset.x, 0.0f);
    // Each card starts 0.05 s after the one before it, so card 7 waits 0.35 s.
    EXPECT_DOUBLE_EQ(local[7].startDelay, 7 * 0.05);

    const auto other = clientfig::layOutLeftovers(24, false);
    // A quarter of 24 is six: four rows, 20 apart from 80, columns 15 apart.
    EXPECT_FLOAT_EQ(other[0].offset.y, 60.0f);
    EXPECT_FLOAT_EQ(other[5].offset.x, 75.0f);
    EXPECT_FLOAT_EQ(other[23].offset.y, 0.0f);

    const auto many = clientfig::layOutLeftovers(32, true);
    // 32 cards make a quarter of eight to a row, so card 7 sits at 7 × 75 = 525.
    EXPECT_FLOAT_EQ(many[7].offset.x, 525.0f);  // eight to a row
    EXPECT_FLOAT_EQ(many[8].offset.y, 150.0f);
}

TEST(ClientGameFigures, LeftoverRowsStayAboveTheTable) {
    // The fourth row is the lowest the table leaves room for; 25 to 51
    // cards that four does not divide need a fifth.
    for (const bool local : {true, false}) {
        // Four rows reach 320 - 340 = -20 locally and 80 - 80 = 0 for the other side.
        const float lowestRoom = local ? 320.0f - 4 * 85.0f : 80.0f - 4 * 20.0f;
        for (int32_t count = 1; count <= 52; ++count) {
            const auto places = clientfig::layOutLeftovers(count, local);
            float lowest = 1e9f;
            for (const auto& place : places) {
                lowest = std::min(lowest, place.offset.y);
            }
            EXPECT_GE(lowest, lowestRoom) << count << (local ? " local" : " other");
        }
    }
    const auto five = clientfig::layOutLeftovers(25, true);
    // With five rows the first moves up to 320, so the fifth row ends at -20, no lower than a
    // four-row layout.
    EXPECT_FLOAT_EQ(five[0].offset.y, 320.0f);  // raised by one row
    EXPECT_FLOAT_EQ(five[24].offset.y, -20.0f);
}

}  // namespace
