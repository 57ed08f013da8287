/*
 * Exercises FrogObject's hopping against a RecordingSceneGame, whose step s at level l sits at
 * (10·s, 15·l, 0) and which records landing requests, lowered frogs and the frogs already on each
 * step. The fixture wires a frog to that game, to a ParticleManager that counts landing puffs, and
 * to a device from ResourceScope whose model factory makes skinned models; it then borrows a model
 * with init and initDeviceObjects. Tests queue hops or knock-backs, start them with update(0) and
 * advance them in small time steps; runHop does this until the frog is idle. The app clock reads
 * 5.0 throughout, and hop start times are checked against it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "rules/CMNPlayer.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/RecordingSceneGame.h"
#include "tests/support/ResourceScope.h"

using gfx::Vec3;

namespace {

// One millisecond. runHop counts whole steps, so a measured hop time can overshoot its duration by
// up to a step; hence the 2 * kStep tolerances.
constexpr float kStep = 1.0f / 1000.0f;

// A frog on the recording game's path (step s at level l is (10·s, 15·l, 0)),
// with the frog pool lending skinned models.
struct FrogTest : ::testing::Test {
    ResourceScope scope;
    RecordingSceneGame game;
    ParticleManager particles;
    CMNPlayer player;
    // Declared after player because the frog is built with a pointer to it.
    FrogObject frog{&player};

    void SetUp() override {
        // A skinned-model factory makes getSkinnedModel non-null, which the animation checks need.
        scope.manager().setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
        gFrameDelta = 0.0;
        frog.game = &game;
        frog.device = &scope.device();
        frog.particles = &particles;
        // init comes before initDeviceObjects; the latter takes a frog model from the pool, the
        // one ModelGoesBackToThePoolWithTheDevice counts.
        frog.init(&scope.device());
        frog.initDeviceObjects();
    }
    // Returns the borrowed model, so the pool's count starts over in the next test.
    void TearDown() override { frog.releaseModel(); }

    // Updates in small steps until the frog is idle again; the time it took.
    float runHop(float limit = 2.0f) {
        float elapsed = 0;
        frog.update(0);  // starts the next hop
        // The limit stops a hop that never ends from looping forever; such a frog is left non-idle
        // for the assertions to catch.
        while (frog.getState() != eFrogIdle && elapsed < limit) {
            frog.update(kStep);
            elapsed += kStep;
        }
        return elapsed;
    }
    // Every hop in these tests starts at app time 5.0, the value APausedFrogHopsOnlyAfterResume
    // expects.
    AppClockScope clock{5.0};
};

// Duration is distance ÷ 300, capped at 0.2 s: 30 gives 0.1, 60 gives 0.2, 90 gives 0.3 capped to
// 0.2, and 20 gives 0.0667.
TEST_F(FrogTest, JumpLastsADistanceOverThreeHundredCappedAtAFifth) {
    struct Case {
        float distance;
        double seconds;
    };
    // 90 units: 0.3 s, two thirds of it above 60 units.
    const Case cases[] = {{30, 0.1}, {60, 0.2}, {90, 0.2}, {150, 0.2}, {20, 20.0 / 300}};
    for (const Case& c : cases) {
        // A fresh frog per case, with no model or particles, so only the hop's timing is measured.
        FrogObject f(&player);
        f.game = &game;
        f.position = {0, 0, 0};
        // Step s lies at x = 10·s.
        f.queueHop(static_cast<uint16_t>(c.distance / 10));
        // The hop becomes current, with a duration, only after this update.
        f.update(0);
        EXPECT_EQ(f.getState(), eFrogHopping) << c.distance;
        EXPECT_NEAR(f.getHopDuration(), c.seconds, 1e-6) << c.distance;
    }
}

// Three steps is 30 units, so 0.1 s. The landing turns the frog toward +x (yaw π/2) and returns it
// to the stand animation.
TEST_F(FrogTest, JumpArrivesAtTheTargetAfterItsDurationFacingTheNextStep) {
    frog.jumpTo(0);
    frog.queueHop(3);
    const float took = runHop();
    EXPECT_NEAR(took, 0.1f, 2 * kStep);
    EXPECT_EQ(frog.getPosition().x, 30.0f);
    EXPECT_EQ(frog.getPosition().y, 0.0f);
    EXPECT_EQ(frog.getCurrentStep(), 3);
    EXPECT_EQ(frog.getCurrentLevel(), 0);
    // The next step lies along +x.
    EXPECT_NEAR(frog.yaw, 1.570795f, 1e-6f);
    EXPECT_EQ(particles.emitterCount(), 1u) << "a smoke puff on landing";
    // Landing asks the game once, on behalf of the frog's player.
    ASSERT_EQ(game.landingAskedBy.size(), 1u);
    EXPECT_EQ(game.landingAskedBy[0], &player);
    ASSERT_NE(frog.getSkinnedModel(), nullptr);
    EXPECT_EQ(frog.getSkinnedModel()->currentAnimation(), eAnimStand);
}

// Two frogs on step 2 put the newcomer at level 2, so y = 15·2 = 30.
TEST_F(FrogTest, LandsOneLevelAboveTheFrogsAlreadyOnTheStep) {
    game.frogsAt[2] = 2;
    frog.jumpTo(0);
    frog.queueHop(2);
    runHop();
    EXPECT_EQ(frog.getCurrentLevel(), 2);
    EXPECT_EQ(frog.getPosition().y, 30.0f);
    EXPECT_EQ(frog.getPosition().x, 20.0f);
}

// With one frog on step 4 the frog lands at level 1; hopping off step 4 must make the game lower
// what stands above it there.
TEST_F(FrogTest, LeavingAStepLowersTheFrogsAboveIt) {
    game.frogsAt[4] = 1;
    frog.jumpTo(0);
    frog.queueHop(4);
    runHop();
    ASSERT_EQ(frog.getCurrentLevel(), 1);
    frog.queueHop(5);
    frog.update(0);
    // Only the second record is checked; it names the step and level being left.
    ASSERT_EQ(game.lowered.size(), 2u);
    EXPECT_EQ(game.lowered[1].step, 4);
    EXPECT_EQ(game.lowered[1].level, 1);
}

TEST_F(FrogTest, KnockBackDropsStraightDownInThirteenHundredthsWithoutTurning) {
    game.frogsAt[1] = 2;
    frog.jumpTo(0);
    frog.queueHop(1);
    runHop();
    ASSERT_EQ(frog.getCurrentLevel(), 2);
    const float yawBefore = frog.yaw;
    const size_t puffs = particles.emitterCount();

    frog.queueKnockBack(1);
    frog.update(0);
    EXPECT_EQ(frog.getState(), eFrogKnockedBack);
    EXPECT_NEAR(frog.getHopDuration(), 0.13, 1e-6);
    float took = 0;
    while (frog.getState() != eFrogIdle && took < 1.0f) {
        frog.update(kStep);
        took += kStep;
        EXPECT_EQ(frog.yaw, yawBefore);
        EXPECT_EQ(frog.getPosition().x, 10.0f);
    }
    EXPECT_NEAR(took, 0.13f, 2 * kStep);
    EXPECT_EQ(frog.getPosition().y, 15.0f);
    EXPECT_EQ(frog.getCurrentLevel(), 1);
    EXPECT_EQ(frog.getCurrentStep(), 1);
    EXPECT_EQ(particles.emitterCount(), puffs + 1);
}

// The frog starts off the path at (12, 30, 4) with no jumpTo; the knock-back still takes 0.13 s
// and ends at y 0.
TEST_F(FrogTest, KnockBackOfAFrogOffItsLineStillLands) {
    frog.position = {12, 30, 4};
    frog.queueKnockBack(0);
    const float took = runHop();
    EXPECT_EQ(frog.getState(), eFrogIdle);
    EXPECT_NEAR(took, 0.13f, 2 * kStep);
    EXPECT_EQ(frog.getPosition().y, 0.0f);
}

// A device reset (any window resize makes one) restores every scene object
// at whatever moment it comes: a hop or a drop under way that changes the
// frog's height still ends where it was going, and the hop queued behind it
// starts.
TEST_F(FrogTest, AHopUnderWayEndsWhereItWasGoingThroughADeviceReset) {
    struct Case {
        const char* what;
        int32_t frogsOnStepOne;  // resting there when the frog first lands on it
        bool startOnStepOne;     // the hop under way starts from step 1
        bool knockBack;
        Vec3 target;
        int32_t level;
    };
    // Case 1 goes from the origin onto step 1 above two frogs, landing at level 2 (y 30). Case 2
    // first lands on the one frog on step 1 (level 1), then, with the step cleared, hops down to
    // step 2 at level 0. Case 3 lands on two frogs on step 1, then is knocked back from level 2 to
    // level 1 (y 15).
    const Case cases[] = {
        {"a jump up onto two frogs", 2, false, false, {10, 30, 0}, 2},
        {"a jump down off a frog", 1, true, false, {20, 0, 0}, 0},
        {"a knock-back", 2, true, true, {10, 15, 0}, 1},
    };
    for (const Case& c : cases) {
        FrogObject f(&player);
        f.game = &game;
        f.particles = &particles;
        // Replaced per case, since game is shared across the loop.
        game.frogsAt = {{1, c.frogsOnStepOne}};
        if (c.startOnStepOne) {
            f.queueHop(1);
            // Runs up to one simulated second, until the first hop has landed and nothing is left
            // queued.
            for (int i = 0; i < 1000 && (f.getState() != eFrogIdle || f.queuedHops() > 0); ++i) {
                f.update(kStep);
            }
            ASSERT_EQ(f.getCurrentStep(), 1) << c.what;
            // Emptied so the hop or knock-back under test counts no frogs below it after leaving.
            game.frogsAt.clear();
        }
        if (c.knockBack) {
            f.queueKnockBack(1);
        } else {
            f.queueHop(c.startOnStepOne ? 2 : 1);
        }
        f.update(0);
        // 20 ms is shorter than every hop here, so the reset below falls mid-flight.
        for (int i = 0; i < 20; ++i) {
            f.update(kStep);
        }
        ASSERT_NE(f.getState(), eFrogIdle) << c.what << ": the hop is under way";

        f.invalidateDeviceObjects();
        f.restoreDeviceObjects();
        // Queued while the hop under way is unfinished; it should start only when that hop lands.
        f.queueHop(5);
        float took = 0;
        // Leaves as soon as the queue empties, which is the frame the earlier hop lands, before
        // the new hop moves the frog.
        while (f.queuedHops() > 0 && took < 1.0f) {
            f.update(kStep);
            took += kStep;
        }
        // The queued hop starts in the frame of the landing, from where the
        // frog landed.
        ASSERT_EQ(f.queuedHops(), 0u) << c.what << ": the queued hop never started";
        EXPECT_EQ(f.getCurrentHop().step, 5) << c.what;
        EXPECT_EQ(f.getPosition().x, c.target.x) << c.what;
        EXPECT_EQ(f.getPosition().y, c.target.y) << c.what;
        EXPECT_EQ(f.getPosition().z, c.target.z) << c.what;
        EXPECT_EQ(f.getCurrentLevel(), c.level) << c.what;
    }
}

// update(0) starts the first hop and leaves the second queued. 30 × 0.01 s is longer than the 1/30
// s hop of 10 units, so the second hop is current afterwards.
TEST_F(FrogTest, QueuedHopsPlayOneAfterAnother) {
    frog.jumpTo(0);
    frog.queueHop(1);
    frog.queueHop(2);
    frog.update(0);
    EXPECT_EQ(frog.queuedHops(), 1u);
    for (int i = 0; i < 30; ++i) {
        frog.update(0.01f);
    }
    EXPECT_EQ(frog.queuedHops(), 0u);
    EXPECT_EQ(frog.getCurrentHop().step, 2);
    while (frog.getState() != eFrogIdle) {
        frog.update(0.01f);
    }
    EXPECT_EQ(frog.getCurrentStep(), 2);
    EXPECT_EQ(frog.getPosition().x, 20.0f);
}

// While paused, update(0.5) starts nothing. resume(2.0) lifts the pause, and a later resume(1.5)
// moves the current hop's start from 5.0 to 6.5, so resume's argument is added to the start time.
TEST_F(FrogTest, APausedFrogHopsOnlyAfterResume) {
    frog.jumpTo(0);
    frog.paused = true;
    frog.queueHop(1);
    frog.update(0.5f);
    EXPECT_EQ(frog.getState(), eFrogIdle);
    EXPECT_EQ(frog.getPosition().x, 0.0f);

    frog.resume(2.0);
    EXPECT_FALSE(frog.paused);
    frog.update(0);
    EXPECT_EQ(frog.getState(), eFrogHopping);
    EXPECT_EQ(frog.getHopStartTime(), 5.0);
    frog.paused = true;
    frog.resume(1.5);
    EXPECT_EQ(frog.getHopStartTime(), 6.5) << "the hop start moves later by the pause";
}

// The first hop is 20 ms into flight and a second is queued when jumpTo(7) drops both and places
// the frog, standing, at x 70. A later update does not move it, and nothing puffs.
TEST_F(FrogTest, JumpToCancelsHopsAndPlacesTheFrogAtOnce) {
    frog.jumpTo(0);
    frog.queueHop(1);
    frog.update(0);
    frog.update(0.02f);
    frog.queueHop(2);
    frog.jumpTo(7);
    EXPECT_EQ(frog.getState(), eFrogIdle);
    EXPECT_EQ(frog.queuedHops(), 0u);
    EXPECT_EQ(frog.getPosition().x, 70.0f);
    EXPECT_EQ(frog.getCurrentStep(), 7);
    EXPECT_EQ(frog.getSkinnedModel()->currentAnimation(), eAnimStand);
    frog.update(0.1f);
    EXPECT_EQ(frog.getPosition().x, 70.0f);
    EXPECT_EQ(particles.emitterCount(), 0u) << "no puff";
}

// 60 units take 0.2 s. At half time, yaw has turned by the share of the 60 units actually covered
// times π/2, not by half of π/2.
TEST_F(FrogTest, YawTurnsWithTheShareOfTheDistanceCovered) {
    frog.jumpTo(0);
    frog.yaw = 0;
    frog.queueHop(6);  // 60 units in 0.2 s, landing toward +x
    frog.update(0);
    frog.update(0.1f);
    const float covered = frog.getPosition().x / 60.0f;
    EXPECT_NEAR(frog.yaw, covered * 1.570795f, 1e-4f);
}

// Yaw is 0 toward +z, π/2 toward +x, -π/2 toward -x and π toward -z. (-1, 0, -1) gives 5π/4 and a
// zero offset gives π, so the results do not follow atan2's range.
TEST_F(FrogTest, YawFromToFollowsTheFrogsConvention) {
    struct Case {
        Vec3 to;
        float yaw;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0.0f},        {{0, 0, -1}, 3.14159f},
        {{0, 0, 0}, 3.14159f},    {{1, 0, 0}, 1.570795f},
        {{-1, 0, 0}, -1.570795f}, {{1, 0, 1}, 0.785398f},
        {{1, 0, -1}, 2.356193f},  {{-1, 0, -1}, 3.14159f + 0.785398f},
        {{-1, 0, 1}, -0.785398f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(frogYawFromTo({}, c.to), c.yaw, 1e-5f) << c.to.x << "," << c.to.z;
    }
}

TEST_F(FrogTest, DrawsItsModelUnderTheFrogsAmbientLight) {
    frog.jumpTo(0);
    // Drops the calls made during setup, so only render's draws are checked.
    scope.recording().forgetCalls();
    frog.render(&scope.device());
    const auto& draws = scope.recording().draws();
    ASSERT_FALSE(draws.empty()) << "frog.x is generated into the data folder";
    for (const auto& draw : draws) {
        EXPECT_EQ(draw.state.get(gfx::RenderState::Ambient), FrogObject::kModelAmbient);
    }
    // After rendering, the device's ambient state is left at opaque black.
    EXPECT_EQ(scope.device().renderState(gfx::RenderState::Ambient), 0xFF000000u);
}

// The pool has lent one frog model. deleteDeviceObjects gives it back, and restoreDeviceObjects
// zeroes the vertical velocity and acceleration.
TEST_F(FrogTest, ModelGoesBackToThePoolWithTheDevice) {
    ASSERT_NE(frog.getModel(), nullptr);
    EXPECT_EQ(scope.manager().getFrogModelCount(), 1);
    frog.deleteDeviceObjects();
    EXPECT_EQ(frog.getModel(), nullptr);
    frog.velocity.y = 9;
    frog.acceleration.y = -300;
    frog.restoreDeviceObjects();
    EXPECT_EQ(frog.velocity.y, 0.0f);
    EXPECT_EQ(frog.acceleration.y, 0.0f);
}

}  // namespace
