/*
 * Tests FlyingSuitObject: its random start from the platform generator, the small variant with a
 * smoke trail, and table bounces. It also covers expiry at render time, scoring when clicked, and
 * stencil shadows. The fixture reseeds the generator with 1 before each test, so every makeSuit
 * draws the same number sequence. It also records sounds and particle emitters, and sets the
 * game's local player to one that logs setProgress calls. An AppClockScope fixes the app time at
 * 10.9, and the expiry tests move it forward from there.
 */
#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "engine/ResourceManager.h"
#include "engine/scene/FlyingSuitObject.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/ShadowVolume.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/RecordingSceneGame.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/SoundRecorder.h"

using gfx::Vec3;

namespace {

// A player whose progress the test can see grow.
struct CountingPlayer : CMNPlayer {
    // Calls are logged, then passed to CMNPlayer so the progress still changes.
    void setProgress(uint32_t value, bool immediate) override {
        progressCalls.push_back({value, immediate});
        CMNPlayer::setProgress(value, immediate);
    }
    std::vector<std::pair<uint32_t, bool>> progressCalls;
};

struct FlyingSuitTest : ::testing::Test {
    ResourceScope scope;
    SoundRecorder sounds;
    RecordingSceneGame game;
    ParticleManager particles;
    CountingPlayer player;

    void SetUp() override {
        plat::randomSeed(1);
        game.localPlayer = &player;
    }

    // The small flag is set before init, which reads it to choose the scale, the speed and whether
    // a smoke emitter is attached.
    std::unique_ptr<FlyingSuitObject> makeSuit(bool small = false) {
        auto suit = std::make_unique<FlyingSuitObject>();
        suit->game = &game;
        suit->particles = &particles;
        suit->small = small;
        suit->init(&scope.device());
        return suit;
    }
    // A creation time is taken from this clock as the whole second 10.
    AppClockScope clock{10.9};
};

TEST_F(FlyingSuitTest, InitDrawsSuitStartAndVelocityFromThePlatformGenerator) {
    // Seed 1 gives 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962.
    auto suit = makeSuit();
    // 41 % 4 = 1, 18467 % 4 = 3, 6334 % 4 = 2: a diamond.
    EXPECT_EQ(suit->meshFileName, u"Diamond.x");
    EXPECT_TRUE(suit->isRed());
    EXPECT_FLOAT_EQ(suit->alpha, 0.9f);
    EXPECT_FLOAT_EQ(suit->scale, 1.0f);
    // Position z, y and x use the fourth to sixth draws, and velocity z, y and x the seventh to
    // ninth; for example 26500 % 300 gives z 100.
    EXPECT_EQ(suit->position.z, static_cast<float>(26500 % 300));
    EXPECT_EQ(suit->position.y, static_cast<float>(19169 % 100 + 100));
    EXPECT_EQ(suit->position.x, static_cast<float>(15724 % 100 - 450));
    EXPECT_EQ(suit->velocity.z, static_cast<float>(11478 % 400 - 200));
    EXPECT_EQ(suit->velocity.y, static_cast<float>(-(29358 % 200 + 10)));
    EXPECT_EQ(suit->velocity.x, static_cast<float>(26962 % 200 + 100));
    EXPECT_EQ(particles.emitterCount(), 0u) << "only small suits trail smoke";
    EXPECT_EQ(suit->shadow, nullptr) << "stencil shadows are off by default";
}

// Small suits start further left and move faster to the right than normal ones, whose x draws stay
// within -450..-351 and 100..299.
TEST_F(FlyingSuitTest, ASmallSuitIsSmallerFasterAndTrailsSmoke) {
    auto suit = makeSuit(true);
    EXPECT_FLOAT_EQ(suit->scale, 0.6f);
    EXPECT_EQ(particles.emitterCount(), 1u);
    EXPECT_GE(suit->velocity.x, 450.0f);
    EXPECT_LE(suit->position.x, -451.0f);
}

// A bounce reverses the vertical speed and halves it, and scales x and z by 0.7, so (10, -100, 20)
// becomes (7, 50, 14). Only an upward speed above 30 plays a sound and adds an emitter: -60 leaves
// at exactly 30 and stays silent.
TEST_F(FlyingSuitTest, BouncesOverTheTableLoudlyOnlyWhenFast) {
    struct Case {
        Vec3 at;
        float fallSpeed;
        bool bounces;
        bool loud;
    };
    const Case cases[] = {
        {{0, 1, 0}, -100, true, true},      // leaves upward at 50
        {{0, 1, 0}, -60, true, false},      // leaves at exactly 30: silent
        {{300, 1, 300}, -100, true, true},  // the box's edge counts
        {{301, 1, 0}, -100, false, false},  // off the table: falls through
        {{0, 3, 0}, -100, false, false},    // still above height 2
    };
    for (const Case& c : cases) {
        FlyingSuitObject suit;
        suit.game = &game;
        suit.particles = &particles;
        suit.position = c.at;
        suit.velocity = {10, c.fallSpeed, 20};
        particles.clear();
        sounds.clear();
        // With dt 0 the suit does not move, so only the bounce check acts on the given height.
        suit.update(0);
        if (c.bounces) {
            EXPECT_FLOAT_EQ(suit.velocity.x, 7.0f) << c.at.x;
            EXPECT_FLOAT_EQ(suit.velocity.y, c.fallSpeed * -0.5f) << c.at.x;
            EXPECT_FLOAT_EQ(suit.velocity.z, 14.0f) << c.at.x;
        } else {
            EXPECT_EQ(suit.velocity.y, c.fallSpeed) << c.at.x;
        }
        EXPECT_EQ(particles.emitterCount(), c.loud ? 1u : 0u) << c.at.x;
        EXPECT_EQ(sounds.played(),
                  c.loud ? std::vector<std::string>{"bounce.wav"} : std::vector<std::string>{})
            << c.at.x;
    }
}

// The suit dies only when the time is past creation second 10 plus 4. Times 11, 13.9 and exactly
// 14 keep it alive, and each render is reported to the game.
TEST_F(FlyingSuitTest, ExpiresOnTheFirstDrawMoreThanFourSecondsAfterItsCreationSecond) {
    game.tutorialRunning = true;
    auto suit = makeSuit(true);
    EXPECT_EQ(suit->getCreationTime(), 10);
    for (double now : {11.0, 13.9, 14.0}) {
        gAppTime = now;
        suit->render(&scope.device());
        EXPECT_FALSE(suit->dead) << now;
    }
    EXPECT_EQ(game.suitsRendered, (std::vector<bool>{true, true, true}));
    gAppTime = 14.01;
    suit->render(&scope.device());
    // On expiry the smoke emitter is removed and the tutorial counts one expired ball.
    EXPECT_TRUE(suit->dead);
    EXPECT_EQ(particles.emitterCount(), 0u) << "the trail goes with the suit";
    EXPECT_EQ(game.tutorial.ballsExpired, 1);
}

// Five renders after the suit's end still add only one expiry report.
TEST_F(FlyingSuitTest, AnExpiredSuitDrawnAgainIsReportedOnce) {
    // A paused game keeps dead objects and draws them; the tutorial counts
    // the balls in flight from these reports.
    game.tutorialRunning = true;
    auto suit = makeSuit();
    gAppTime = 20.0;
    for (int i = 0; i < 5; ++i) {
        suit->render(&scope.device());
    }
    EXPECT_TRUE(suit->dead);
    EXPECT_EQ(game.tutorial.ballsExpired, 1);
}

TEST_F(FlyingSuitTest, WithoutATutorialExpiryTellsNoLesson) {
    auto suit = makeSuit();
    gAppTime = 20.0;
    suit->render(&scope.device());
    EXPECT_TRUE(suit->dead);
    EXPECT_EQ(game.tutorial.ballsExpired, 0);
}

// A normal suit scores 200 at streak 0 and 300 with " (x2)" at streak 1. A small suit scores 600
// at streak 0 and 1200 with " (x3)" at streak 2. The streak grows by 1 for a normal suit and by 3
// for a small one, and progress is set to 1 or 2 respectively, not immediately.
TEST_F(FlyingSuitTest, CatchScoresByStreak) {
    struct Case {
        bool small;
        int32_t streak;
        int32_t points;
        const char16_t* suffix;
        int32_t newStreak;
        uint32_t newProgress;
    };
    const Case cases[] = {
        {false, 0, 200, u"", 1, 1},
        {false, 1, 300, u" (x2)", 2, 1},
        {true, 0, 600, u"", 3, 2},
        {true, 2, 1200, u" (x3)", 5, 2},
    };
    for (const Case& c : cases) {
        RecordingSceneGame scoring;
        CountingPlayer scorer;
        scoring.localPlayer = &scorer;
        scorer.setStreak(c.streak);
        scorer.setPoints(50);
        FlyingSuitObject suit;
        suit.game = &scoring;
        suit.particles = &particles;
        suit.small = c.small;
        suit.position = {1, 2, 3};
        sounds.clear();
        // The click position is left default; scores appear at the suit's own position, as the z
        // of 3 shows.
        suit.onLeftMouseDown({});

        EXPECT_TRUE(suit.dead);
        ASSERT_EQ(scoring.floatingPoints.size(), 1u);
        EXPECT_EQ(scoring.floatingPoints[0].points, c.points);
        EXPECT_EQ(scoring.floatingPoints[0].suffix, TString(c.suffix));
        EXPECT_EQ(scoring.floatingPoints[0].at.z, 3.0f);
        EXPECT_EQ(scorer.getPoints(), 50 + c.points);
        EXPECT_EQ(scorer.getStreak(), c.newStreak);
        ASSERT_EQ(scorer.progressCalls.size(), 1u);
        EXPECT_EQ(scorer.progressCalls[0], std::make_pair(c.newProgress, false));
        EXPECT_EQ(scoring.suitsCaught, std::vector<bool>{c.small});
        EXPECT_EQ(sounds.played(), std::vector<std::string>{"explosion2.wav"});
    }
}

// A click with the tutorial running counts one clicked ball. The suit's own trail emitter goes,
// while the fire emitters it leaves are not owned by the suit.
TEST_F(FlyingSuitTest, CatchTellsTheTutorialAndLeavesFire) {
    game.tutorialRunning = true;
    auto suit = makeSuit(true);
    ASSERT_EQ(particles.emitterCount(), 1u);
    suit->onLeftMouseDown({});
    EXPECT_EQ(game.tutorial.ballsClicked, 1);
    // The trail is gone; the fire (and its smoke) remain.
    for (const auto& emitter : particles.emitters) {
        EXPECT_NE(emitter->owner, suit.get());
    }
    EXPECT_GE(particles.emitterCount(), 1u);
}

// The fixture's player has no cards, so the catch ends the game with the winner-went-out reason.
TEST_F(FlyingSuitTest, CatchThatTakesThePlayerOutEndsTheGame) {
    // A seat without a card left has gone out.
    auto suit = makeSuit();
    suit->onLeftMouseDown({});
    EXPECT_EQ(game.endReasons, std::vector<int32_t>{FlyingSuitObject::kEndReasonWinnerWentOut});
}

// Without a local player the click neither kills the suit nor scores.
TEST_F(FlyingSuitTest, CatchWithoutALocalPlayerDoesNothing) {
    game.localPlayer = nullptr;
    auto suit = makeSuit();
    suit->onLeftMouseDown({});
    EXPECT_FALSE(suit->dead);
    EXPECT_TRUE(game.floatingPoints.empty());
}

// The setting is on only while makeSuit runs, which shows that init creates the shadow. It is
// switched off again at once so other tests keep the default. Releasing the mesh drops the
// shadow's quad but keeps meshIndex.
TEST_F(FlyingSuitTest, StencilShadowFollowsTheSuitWhenOn) {
    gConfig.setConfigValue(u"cfgUseStencilShadow", u"1");
    auto suit = makeSuit();
    gConfig.setConfigValue(u"cfgUseStencilShadow", u"0");
    ASSERT_NE(suit->shadow, nullptr);
    EXPECT_GT(suit->shadow->getVertexCount(), 0);
    suit->releaseMesh();
    EXPECT_FALSE(suit->shadow->hasShadowQuad());
    EXPECT_GE(suit->meshIndex, 0) << "releasing gives back the darkening quad only";
}

}  // namespace
