/*
 * Tests CharacterObject's states and animations, its skin swaps through the resource manager's
 * model pool, its heights, bounds and dodging, the end-of-game chase, and its drawing. Each test
 * gets a ResourceScope, which holds a recording device and a manager whose pool builds
 * SkinnedMeshModel instances, and a CharacterTestGame that characters point at. makeCharacter
 * wires a character in a fixed order: game, init, skin and scale, then position. The character
 * therefore holds a pooled model before the test body starts. Time moves only through the globals
 * gFrameDelta and gAppTime, which tests set by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "platform/Random.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/support/CharacterTestGame.h"
#include "tests/support/ResourceScope.h"

using gfx::Vec3;

namespace {

// Characters over the generated models, lent by the resource manager's pool.
struct CharacterTest : ::testing::Test {
    // Declared before the game, so it is destroyed after it; characters are locals of each test
    // body and are destroyed, returning their models, before the fixture is.
    ResourceScope scope;
    CharacterTestGame game;

    void SetUp() override {
        // The pool creates skinned models, so getSkinnedModel can report animations, times and
        // file names in these tests.
        scope.manager().setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
        // With a zero frame delta, animate and update calls leave animation time alone unless a
        // test sets a delta; TearDown zeroes it again so no test inherits another's delta.
        gFrameDelta = 0.0;
    }
    void TearDown() override { gFrameDelta = 0.0; }

    // The game and device are set before the skin is chosen, and the skin borrows a model from the
    // pool; the position is assigned last, so the given point is where the character starts.
    std::unique_ptr<CharacterObject> makeCharacter(int32_t type, Vec3 at = {}) {
        auto c = std::make_unique<CharacterObject>();
        c->game = &game;
        c->init(&scope.device());
        c->setSkinModelType(type);
        c->setModelScale(1.0f);
        c->position = at;
        return c;
    }
    // Returns -100 when no model is lent, so an animation expectation fails instead of
    // dereferencing null.
    static int32_t animationOf(const CharacterObject& c) {
        const SkinnedMeshModel* m = c.getSkinnedModel();
        return m ? m->currentAnimation() : -100;
    }
};

// A character that was never initialised has no model and no chase target, yet it already follows
// raised areas.
TEST_F(CharacterTest, AFreshCharacterStandsUnpickable) {
    CharacterObject c;
    EXPECT_EQ(c.kind, eSceneObjectCharacter);
    EXPECT_FALSE(c.isPickable());
    EXPECT_EQ(c.getState(), eCharacterStand);
    EXPECT_EQ(c.getModel(), nullptr);
    EXPECT_EQ(c.getChaseTarget(), nullptr);
    EXPECT_TRUE(c.followsRaisedAreas);
}

// Dodge and chase reuse the walk animation; states 8 and 1 have no animation, so the stand
// animation set just before them stays.
TEST_F(CharacterTest, StatesPlayTheirAnimations) {
    auto c = makeCharacter(eSkinModelTypeLizard);
    ASSERT_NE(c->getSkinnedModel(), nullptr);
    const struct {
        int32_t state;
        int32_t animation;
    } cases[] = {{eCharacterWalk, eAnimWalk},
                 {eCharacterJump, eAnimJump},
                 {eCharacterCelebrate, eAnimCelebration},
                 {eCharacterFall, eAnimFall},
                 {eCharacterDodge, eAnimWalk},
                 {eCharacterChase, eAnimWalk},
                 {eCharacterStatic, eAnimStatic},
                 {eCharacterStand, eAnimStand},
                 {8, eAnimStand},  // no animation of its own: the last one stays
                 {1, eAnimStand}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.state);
        // The model's time is advanced by 0.1 before each change, so the zero time checked below
        // proves a restart rather than a fresh model.
        gFrameDelta = 0.1;
        c->getSkinnedModel()->animate();
        // Cleared first so the expectation shows that setState itself raises the flag.
        c->stateChanged = false;
        c->setState(k.state, 0);
        EXPECT_EQ(c->getState(), k.state);
        EXPECT_EQ(animationOf(*c), k.animation);
        EXPECT_TRUE(c->stateChanged);
        if (k.state == eCharacterStand || k.state == eCharacterStatic) {
            EXPECT_FLOAT_EQ(c->getSkinnedModel()->animationTime(), 0.0f) << "restarted";
        }
    }
}

// Seed 1 gives 41, 18467, 6334: odd, odd, even.
TEST_F(CharacterTest, ATauntIsChosenByTheParityOfOneRandomNumber) {
    // Odd draws pick Taunt2 and even draws Taunt1: 41 and 18467 give Taunt2, 6334 gives Taunt1.
    // The next number is then 26500, the fourth of the sequence.
    auto c = makeCharacter(eSkinModelTypePunker);
    plat::randomSeed(1);
    const int32_t expected[] = {eAnimTaunt2, eAnimTaunt2, eAnimTaunt1};
    for (int32_t animation : expected) {
        c->setState(eCharacterTaunt, 0);
        EXPECT_EQ(animationOf(*c), animation);
    }
    EXPECT_EQ(plat::randomNext(), 26500);  // exactly one number per taunt
}

// Without a model, setState stores the state and nothing else. stateChanged stays false, falling
// leaves velocity.x at 5, and a taunt draws no number, so the generator still yields its first
// value, 41. Update and render do nothing and record no draws.
TEST_F(CharacterTest, WithoutAModelOnlyTheStateIsStored) {
    CharacterObject c;
    c.velocity = {5, 0, 7};
    plat::randomSeed(1);
    c.setState(eCharacterTaunt, 0);
    c.setState(eCharacterFall, 0);
    EXPECT_EQ(c.getState(), eCharacterFall);
    EXPECT_FALSE(c.stateChanged);
    EXPECT_FLOAT_EQ(c.velocity.x, 5.0f);
    EXPECT_EQ(plat::randomNext(), 41);  // no number drawn
    c.update(0.1f);                     // neither animates nor fails
    c.render(&scope.device());
    EXPECT_TRUE(scope.recording().draws().empty());
}

// Only x is zeroed: from (5, 1, 7) the velocity becomes (0, 1, 7).
TEST_F(CharacterTest, FallingStopsTheSidewaysMotion) {
    auto c = makeCharacter(eSkinModelTypeCat);
    c->velocity = {5, 1, 7};
    c->setState(eCharacterFall, 0);
    EXPECT_FLOAT_EQ(c->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(c->velocity.y, 1.0f);
    EXPECT_FLOAT_EQ(c->velocity.z, 7.0f);
}

// --- Skins through the pool ---------------------------------------------------------------

TEST_F(CharacterTest, TheSameSkinKeepsTheModelAndRestartsTheState) {
    // Asking for the current skin again keeps the same pooled model and the celebration animation,
    // but the animation time restarts at zero. The pool still counts one model in use.
    auto c = makeCharacter(eSkinModelTypeLizard);
    PooledModel* held = c->getModel();
    ASSERT_NE(held, nullptr);
    c->setState(eCharacterCelebrate, 0);
    gFrameDelta = 0.2;
    c->getSkinnedModel()->animate();
    ASSERT_GT(c->getSkinnedModel()->animationTime(), 0.0f);
    c->setSkinModelType(eSkinModelTypeLizard);
    EXPECT_EQ(c->getModel(), held);
    EXPECT_EQ(animationOf(*c), eAnimCelebration);
    EXPECT_FLOAT_EQ(c->getSkinnedModel()->animationTime(), 0.0f);
    EXPECT_EQ(scope.manager().getUsedCharacterModelCount(), 1u);
}

// The state goes back to stand before the swap, so the lizard model returns to the pool in the
// stand animation. The cat is loaded from "cat.x" and starts in stand too, leaving one model used
// and one free.
TEST_F(CharacterTest, AnotherSkinSwapsTheModelThroughThePool) {
    auto c = makeCharacter(eSkinModelTypeLizard);
    auto* lizard = c->getSkinnedModel();
    c->setState(eCharacterJump, 0);
    c->setState(eCharacterStand, 0);
    c->setSkinModelType(eSkinModelTypeCat);
    auto* cat = c->getSkinnedModel();
    ASSERT_NE(cat, nullptr);
    EXPECT_NE(cat, lizard);
    EXPECT_EQ(cat->getFileName(), TString(u"cat.x"));
    EXPECT_EQ(cat->currentAnimation(), eAnimStand);
    EXPECT_EQ(c->getSkinModelType(), eSkinModelTypeCat);
    EXPECT_EQ(scope.manager().getUsedCharacterModelCount(), 1u);
    EXPECT_EQ(scope.manager().getFreeCharacterModelCount(), 1u);

    // The lizard went back in the stand animation and is lent again.
    auto other = makeCharacter(eSkinModelTypeLizard);
    // The freed lizard model is the one lent to the next lizard character.
    EXPECT_EQ(other->getSkinnedModel(), lizard);
    EXPECT_EQ(lizard->currentAnimation(), eAnimStand);
}

// The surfer is scaled by 5 and the others by 1, and the box half-extent is 11 × scale. A surfer
// at (10, 0, 20) gets half 55, a world box from x -45 to z 75, and a top at y 55.
TEST_F(CharacterTest, ScaleAndBoxBySkin) {
    const struct {
        int32_t type;
        float scale;
    } cases[] = {{eSkinModelTypeLizard, 1},
                 {eSkinModelTypePunker, 1},
                 {eSkinModelTypeSurfer, 5},
                 {eSkinModelTypeCat, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        auto c = makeCharacter(k.type, {10, 0, 20});
        EXPECT_FLOAT_EQ(c->scale, k.scale);
        // The local box is read only after computeBoundingBox has filled it.
        c->computeBoundingBox();
        const float half = 11 * k.scale;
        EXPECT_FLOAT_EQ(c->localBoxMin.x, -half);
        EXPECT_FLOAT_EQ(c->localBoxMax.z, half);
        Vec3 lo, hi;
        c->getWorldBox(lo, hi);
        EXPECT_FLOAT_EQ(lo.x, 10 - half);
        EXPECT_FLOAT_EQ(hi.y, half);
        EXPECT_FLOAT_EQ(hi.z, 20 + half);
    }
}

// invalidateDeviceObjects keeps the model, while deleteDeviceObjects returns it to the pool.
// Choosing the skin again borrows one, and destroying the character returns it, so one model ends
// up free and none used.
TEST_F(CharacterTest, TheModelGoesBackOnDeleteAndOnDestruction) {
    auto c = makeCharacter(eSkinModelTypeSurfer);
    c->invalidateDeviceObjects();
    EXPECT_NE(c->getModel(), nullptr);  // the pool reloads it after a reset
    c->deleteDeviceObjects();
    EXPECT_EQ(c->getModel(), nullptr);
    EXPECT_EQ(scope.manager().getUsedCharacterModelCount(), 0u);

    c->setSkinModelType(eSkinModelTypeSurfer);
    EXPECT_EQ(scope.manager().getUsedCharacterModelCount(), 1u);
    c.reset();
    EXPECT_EQ(scope.manager().getUsedCharacterModelCount(), 0u);
    EXPECT_EQ(scope.manager().getFreeCharacterModelCount(), 1u);
}

// The manager reloads its models while the character keeps the same pointer. restoreDeviceObjects
// then zeroes the vertical velocity and acceleration, and the reloaded model still draws.
TEST_F(CharacterTest, ACharacterKeepsItsModelAcrossAPoolReload) {
    auto c = makeCharacter(eSkinModelTypePunker, {0, 0, -100});
    PooledModel* held = c->getModel();
    c->invalidateDeviceObjects();
    scope.manager().invalidateDeviceObjects();
    scope.manager().restoreDeviceObjects();
    c->velocity = {0, 3, 0};
    c->acceleration = {0, -2, 0};
    c->restoreDeviceObjects();
    EXPECT_EQ(c->getModel(), held);
    EXPECT_FLOAT_EQ(c->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(c->acceleration.y, 0.0f);
    c->render(&scope.device());
    EXPECT_FALSE(scope.recording().draws().empty());
}

// --- Headings, heights and bounds ---------------------------------------------------------------

TEST_F(CharacterTest, YawFromToTakesTheTableValues) {
    // The y of the target is ignored, since from y 1 to y 9 changes nothing. Results are not
    // wrapped into a range: an offset of (-1, -1) gives atan(1) + 2π ≈ 7.07.
    const float pi = 3.14159f, halfPi = 1.570795f;
    const struct {
        float dx, dz;
        float yaw;
    } cases[] = {
        {0, 5, pi},
        {0, -5, 0},
        {0, 0, 0},
        {3, 0, -halfPi},  // not wrapped
        {-3, 0, halfPi},
        {1, 1, std::atan(1.0f) + pi},
        {-1, 2, std::atan(-0.5f) + pi},
        {-1, -1, std::atan(1.0f) + 2 * pi},  // beyond 2π
        {2, -1, 3 * halfPi - std::atan(-0.5f)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.dx) + "," + std::to_string(k.dz));
        const Vec3 from{7, 1, -3};
        const Vec3 to{7 + k.dx, 9, -3 + k.dz};
        EXPECT_NEAR(yawFromTo(from, to), k.yaw, 1e-5f);
        // A zero offset is skipped because yawFromTo returns 0 there while atan2(0, 0) + π is π.
        if (k.dx != 0 || k.dz != 0) {
            // Modulo 2π it is atan2(dx, dz) + π: the front faces the way.
            const double twoPi = 2 * 3.14159;
            // Adding 4 · 2π keeps the fmod argument positive, so diff lies in [0, 2π); a diff just
            // under 2π also counts as a match.
            const double diff = std::fmod(
                yawFromTo(from, to) - (std::atan2(k.dx, k.dz) + 3.14159) + 4 * twoPi, twoPi);
            EXPECT_TRUE(diff < 1e-4 || twoPi - diff < 1e-4) << diff;
        }
    }
}

// Each point starts at y 50, and one update with dt 0 sets it to its area's height. For example,
// (-140, -27.9) gets 4.6 while (-140, -28) gets 0. With followsRaisedAreas off, the same update
// keeps y at 50.
TEST_F(CharacterTest, TheHeightFollowsTheRaisedAreas) {
    const struct {
        float x, z;
        float height;
    } cases[] = {{-140, 0, 4.6f},  {-141, 200, 2.3f},    {-141, 100, 0},
                 {-140, -28, 0},   {-140, -27.9f, 4.6f}, {-141, 148, 0},
                 {200, 300, 4.6f}, {-500, 149, 2.3f},    {0, -300, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.z));
        auto c = makeCharacter(eSkinModelTypeCat, {k.x, 50, k.z});
        c->update(0.0f);
        EXPECT_FLOAT_EQ(c->position.y, k.height);
        c->followsRaisedAreas = false;
        c->position.y = 50;
        c->update(0.0f);
        EXPECT_FLOAT_EQ(c->position.y, 50.0f) << "the preview keeps its height";
    }
}

// At y -1001 an update zeroes the vertical velocity and acceleration but keeps the sideways
// velocity of 1.
TEST_F(CharacterTest, ACharacterFarBelowTheTableStopsFalling) {
    auto c = makeCharacter(eSkinModelTypeCat, {0, -1001, 0});
    c->followsRaisedAreas = false;
    c->velocity = {1, -5, 0};
    c->acceleration = {0, -9, 0};
    c->update(0.0f);
    EXPECT_FLOAT_EQ(c->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(c->acceleration.y, 0.0f);
    EXPECT_FLOAT_EQ(c->velocity.x, 1.0f);
}

// Dodging walks at right angles to the dodged object's motion, at 80 units
// per second, facing the way it walks.
TEST_F(CharacterTest, DodgingWalksSidewaysFromTheObject) {
    // The walking direction is (u.z, 0, -u.x) of the ball's velocity u, normalised and scaled to
    // 80. For u = (3, 7, 4) the horizontal part (3, 4) has length 5, giving (64, 0, -48). A ball
    // at rest gives no motion.
    SceneObject ball;
    const struct {
        Vec3 ballVelocity;
        Vec3 expected;
    } cases[] = {{{0, 0, 10}, {80, 0, 0}},
                 {{10, 0, 0}, {0, 0, -80}},
                 {{3, 7, 4}, {64, 0, -48}},
                 {{0, 0, 0}, {0, 0, 0}}};
    for (const auto& k : cases) {
        auto c = makeCharacter(eSkinModelTypeLizard, {0, 0, -100});
        ball.velocity = k.ballVelocity;
        c->dodge(&ball);
        EXPECT_EQ(c->getState(), eCharacterDodge);
        EXPECT_EQ(animationOf(*c), eAnimWalk);
        c->update(0.0f);
        EXPECT_NEAR(c->velocity.x, k.expected.x, 1e-3f);
        EXPECT_NEAR(c->velocity.z, k.expected.z, 1e-3f);
        // The heading is checked against the direction of the velocity after the update.
        EXPECT_NEAR(c->yaw, yawFromTo(c->position, c->position + c->velocity), 1e-6f);
    }
}

// Walking into a bound cuts that part of the motion only; a character
// already beyond a bound is not pushed back.
TEST_F(CharacterTest, TheBoundsCutTheMotionTowardThem) {
    // Ball velocity (-1, 0, 1) makes the character walk toward +x and +z, and (1, 0, -1) toward -x
    // and -z, so each case pushes into or away from one bound.
    SceneObject ball;
    const struct {
        Vec3 at;
        Vec3 ballVelocity;  // the dodge direction is (u.z, 0, -u.x)
        bool keepX, keepZ;
    } cases[] = {
        {{293, 0, 0}, {-1, 0, 1}, false, true},   // x beyond 292 walking +x
        {{291, 0, 0}, {-1, 0, 1}, true, true},    // not yet there
        {{293, 0, 0}, {1, 0, -1}, true, true},    // walking back in
        {{-513, 0, 0}, {1, 0, -1}, false, true},  // x below -512 walking -x
        {{0, 0, 368}, {-1, 0, 1}, true, false},   // z beyond 367 walking +z
        {{0, 0, -348}, {1, 0, -1}, true, false},  // z below -347 walking -z
        {{300, 0, 380}, {-1, 0, 1}, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.at.x) + "," + std::to_string(k.at.z));
        auto c = makeCharacter(eSkinModelTypeLizard, k.at);
        c->followsRaisedAreas = false;
        ball.velocity = k.ballVelocity;
        c->dodge(&ball);
        c->update(0.0f);
        EXPECT_EQ(c->velocity.x != 0, k.keepX);
        EXPECT_EQ(c->velocity.z != 0, k.keepZ);
        // With dt 0 the update changes velocity only, so any cut comes from the bound check and
        // not from movement.
        EXPECT_FLOAT_EQ(c->position.x, k.at.x);
        EXPECT_FLOAT_EQ(c->position.z, k.at.z);
    }
}

// --- The chase at the end of a game
// ---------------------------------------------------------------

// The winner runs at each standing character in seat order; a caught one
// falls where it is, and when nobody is left the winner celebrates.
TEST_F(CharacterTest, TheChaseCatchesEveryoneAndEndsInCelebration) {
    // Second stands 100 units to the winner's +x, and third 200 units to its -z. The order of
    // game.characters is the seat order the chase follows.
    auto winner = makeCharacter(eSkinModelTypeLizard, {-300, 0, -100});
    auto second = makeCharacter(eSkinModelTypeCat, {-200, 0, -100});
    auto third = makeCharacter(eSkinModelTypeSurfer, {-300, 0, -300});
    game.characters = {winner.get(), second.get(), third.get()};
    CharacterObject* all[] = {winner.get(), second.get(), third.get()};

    winner->chase(second.get());
    EXPECT_EQ(winner->getState(), eCharacterChase);
    EXPECT_EQ(animationOf(*winner), eAnimWalk);
    const float dt = 0.05f;  // 4 units a frame at 80 units per second
    // Each frame advances both clocks by dt and updates every character, the winner first.
    auto frame = [&] {
        gFrameDelta = dt;
        gAppTime = gAppTime.load() + dt;
        for (CharacterObject* c : all) {
            c->update(dt);
        }
    };

    frame();
    EXPECT_NEAR(winner->velocity.x, 80.0f, 1e-3f);
    EXPECT_NEAR(winner->yaw, -1.570795f, 1e-6f);  // running toward +x
    int frames = 1;
    // The frame cap keeps a broken chase from looping forever.
    while (second->getState() != eCharacterFall && frames < 100) {
        frame();
        ++frames;
    }
    // Caught at less than 20 units: 100 - 4 × (frames - 1) < 20.
    EXPECT_EQ(frames, 22);
    EXPECT_LT(second->distanceTo(winner->position.x, second->position.y, winner->position.z),
              20.0f);
    EXPECT_EQ(animationOf(*second), eAnimFall);
    EXPECT_FLOAT_EQ(length(second->velocity), 0.0f);
    // After a catch the winner turns to the next standing seat and asks the game once to follow
    // it; the second catch brings the requests to two.
    EXPECT_EQ(winner->getChaseTarget(), third.get());
    EXPECT_EQ(winner->getState(), eCharacterChase);
    ASSERT_EQ(game.followAskedBy.size(), 1u);
    EXPECT_EQ(game.followAskedBy[0], winner.get());
    const Vec3 fallenAt = second->position;

    frames = 0;
    while (third->getState() != eCharacterFall && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_LT(frames, 200);
    // With nobody left standing, the winner stops, faces yaw 0 and celebrates.
    EXPECT_EQ(winner->getState(), eCharacterCelebrate);
    EXPECT_EQ(animationOf(*winner), eAnimCelebration);
    EXPECT_FLOAT_EQ(length(winner->velocity), 0.0f);
    EXPECT_FLOAT_EQ(winner->yaw, 0.0f);
    EXPECT_EQ(game.followAskedBy.size(), 2u);

    // Everyone stays put afterwards, the winner still facing its last way.
    const Vec3 winnerAt = winner->position;
    const Vec3 facing = winner->facing;
    // Ten more frames leave every position unchanged, while the celebration keeps advancing its
    // animation time.
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_FLOAT_EQ(winner->position.x, winnerAt.x);
    EXPECT_FLOAT_EQ(winner->position.z, winnerAt.z);
    EXPECT_FLOAT_EQ(winner->facing.z, facing.z);
    EXPECT_FLOAT_EQ(second->position.x, fallenAt.x);
    EXPECT_GT(winner->getSkinnedModel()->animationTime(), 0.0f);
}

// Without a game there is no seat list to pick the next target from, so the first catch ends the
// chase. The target is 10 units away, close enough to be caught in a single update.
TEST_F(CharacterTest, AChaseWithoutAGameCelebratesAtTheFirstCatch) {
    auto winner = makeCharacter(eSkinModelTypeLizard, {0, 0, -100});
    auto target = makeCharacter(eSkinModelTypeCat, {10, 0, -100});
    winner->game = nullptr;
    winner->chase(target.get());
    winner->update(0.01f);
    EXPECT_EQ(target->getState(), eCharacterFall);
    EXPECT_EQ(winner->getState(), eCharacterCelebrate);
}

// --- Drawing
// ------------------------------------------------------------------------------------------------------

TEST_F(CharacterTest, RenderDrawsTheSkinAtTheHeadingAndPosition) {
    // The device is left in an XYZRHW format so the check shows that render sets the xyz, normal
    // and tex1 format itself and turns on light 0.
    auto c = makeCharacter(eSkinModelTypeSurfer, {10, 4.6f, 20});
    c->yaw = 0.7f;
    scope.recording().forgetCalls();
    scope.device().setVertexFormat(gfx::vf::kXyzRhw);
    c->render(&scope.device());
    const auto drawn = scope.recording().draws();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(scope.device().vertexFormat(), gfx::vf::kXyz | gfx::vf::kNormal | gfx::vf::kTex1);
    EXPECT_TRUE(scope.device().isLightEnabled(0));

    // The same as the model drawn at the heading's rotation and the
    // position's translation: the object's scale of 5 does not size it.
    scope.recording().forgetCalls();
    // The object's scale of 5 is not applied: drawing the model directly with only the yaw
    // rotation and the translation yields the same vertices.
    ASSERT_EQ(c->getSkinnedModel()->render(gfx::rotationYawPitchRoll(0.7f, 0, 0),
                                           gfx::translation(10, 4.6f, 20)),
              kModelOk);
    const auto& direct = scope.recording().draws();
    ASSERT_EQ(direct.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(direct[i].vertices, drawn[i].vertices);
    }
}

}  // namespace
