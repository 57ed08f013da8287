/*
 * Tests ParticleManager and its emitters on the app clock: the trail-point and colour helpers,
 * each effect's parameter row, and how fire, puffs, bursts, fountains and smoke trails emit, die,
 * are reborn and are removed. It also covers pause and resume, and drawing through a recording
 * device. The fixture seeds the random generator and preallocates the pool of 2500 records that
 * emitters draw from and return to; at(t) sets the clock and runs one manager update. An emitter
 * is removed on the update after its last particle dies, and its records go back to the pool,
 * which several tests check through pooledCount.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "engine/scene/ParticleEffects.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SceneObject.h"
#include "platform/Random.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/ResourceScope.h"

using gfx::RenderState;
using gfx::Vec3;

namespace {

// Each test starts at a clock far from 0 and from the seed of a fresh
// process; times are sums of powers of two, so shifted clocks stay exact.
struct ParticleFixture : ::testing::Test {
    ParticleManager manager;

    void SetUp() override {
        // Each test gets the same random draws, so spreads repeat.
        plat::randomSeed(1);
        // Fills the pool that pooledCount reports, 2500 records here.
        manager.preallocateParticles();
    }

    void at(double time) {
        gAppTime = time;
        manager.update();
    }
    // at() throws on an index past the end instead of reading beyond the list.
    ParticleEmitter& emitter(size_t i) { return *manager.emitters.at(i); }
    AppClockScope clock{64.0};
};

template <class T>
T* add(ParticleManager& manager, Vec3 at = {}) {
    auto emitter = std::make_unique<T>();
    T* raw = emitter.get();
    emitter->emitterPosition = at;
    manager.addEmitter(std::move(emitter));
    return raw;
}

}  // namespace

// --- Rules shared by every effect ----------------------------------------------------

TEST(ParticleTrail, PointsGrowWithSpeedInSteps) {
    // With unit 1000 and density 1, the count steps up as speed² passes 1000·n² for n = 1, 2, 3,
    // 3.5, 4, 4.5: from 2 points at rest up to the cap of 8. Density 0 gives 1 at any speed, and
    // density 0.5 halves the cap to 4.
    struct Case {
        float speedSquared, unit, density;
        int32_t points;
    };
    const Case cases[] = {
        {0, 1000, 1, 2},       {999, 1000, 1, 2},   {1000, 1000, 1, 3},  {3999, 1000, 1, 3},
        {4000, 1000, 1, 4},    {8999, 1000, 1, 4},  {9000, 1000, 1, 5},  {12249, 1000, 1, 5},
        {12250, 1000, 1, 6},   {15999, 1000, 1, 6}, {16000, 1000, 1, 7}, {20249, 1000, 1, 7},
        {20250, 1000, 1, 8},   {1e9f, 1000, 1, 8},  {1e9f, 0, 0, 1},     {0, 1000, 0, 1},
        {1e9f, 1000, 0.5f, 4}, {0, 1000, 0.1f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trailPointCount(c.speedSquared, c.unit, c.density), c.points)
            << "s2 " << c.speedSquared << " unit " << c.unit << " density " << c.density;
    }
}

TEST(ParticleColour, ComponentsAreRoundedAndClampedIntoArgb) {
    // Each component is scaled by 255, rounded, clamped to 0..255 and packed as A, R, G, B. For
    // example 0.5 → 127.5 → 0x80, 0.25 → 63.75 → 0x40, 2.0 → 0xFF, 0.998 → 254.49 → 0xFE, and -1 →
    // 0.
    EXPECT_EQ(packParticleColour({1, 0, 0, 1}), 0xFFFF0000u);
    EXPECT_EQ(packParticleColour({0.5f, 0.25f, 2.0f, 0}), 0x008040FFu);
    EXPECT_EQ(packParticleColour({-1, 0.001f, 0.998f, 0.5f}), 0x800000FEu);
}

TEST_F(ParticleFixture, EveryEffectTakesItsRowOfTheTable) {
    struct Case {
        ParticleEffect effect;
        ParticleEmitter* emitter;
        const char16_t* texture;
        int32_t rate, max;
        float seconds, pointSize, gravity;
    };
    // addFire adds two emitters, the fire and its smoke, so five calls make six.
    manager.addFire(0, 0, 0);
    manager.addSmokePuff(0, 0, 0);
    manager.addFountain(0, 0, 0);
    manager.addBurst(0, 0, 0);
    SceneObject ball;
    // The colour and last argument set up the trail; its owner is the ball.
    manager.addSmokeTrail(&ball, 0.3f, 0.4f, 0.5f, 1);
    ASSERT_EQ(manager.emitterCount(), 6u);
    const Case cases[] = {
        {ParticleEffect::Fire, &emitter(0), u"particle.bmp", 10, 1000, 0.09f, 10, -10},
        {ParticleEffect::FireSmoke, &emitter(1), u"smoke.particle.bmp", 10, 20, 0.5f, 100, -10},
        {ParticleEffect::SmokePuff, &emitter(2), u"smoke.particle.bmp", 8, 1000, 0.1f, 40, -10},
        {ParticleEffect::Fountain, &emitter(3), u"particle.bmp", 100, 1000, 1.0f, 3, -70},
        {ParticleEffect::Burst, &emitter(4), u"particle.bmp", 200, 200, 1.0f, 7, 0},
        {ParticleEffect::SmokeTrail, &emitter(5), u"smoke.particle.bmp", 1, 40, 40, 18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        const ParticleEmitter& e = *c.emitter;
        EXPECT_EQ(e.textureName, c.texture);
        EXPECT_EQ(e.emitRate, c.rate);
        EXPECT_EQ(e.maxParticles, c.max);
        EXPECT_FLOAT_EQ(e.emitDuration, c.seconds);
        EXPECT_FLOAT_EQ(e.pointSize, c.pointSize);
        EXPECT_FLOAT_EQ(e.gravity, c.gravity);
        // These five values, and the manager pointer, are the same for every effect.
        EXPECT_FLOAT_EQ(e.pointSizeMin, 0);
        EXPECT_FLOAT_EQ(e.pointScaleA, 0);
        EXPECT_FLOAT_EQ(e.pointScaleB, 0);
        EXPECT_FLOAT_EQ(e.pointScaleC, 1);
        EXPECT_FLOAT_EQ(e.spawnThreshold, 0.1f);
        EXPECT_EQ(e.manager, &manager);
        const ParticleParameters& row = particleParameters(c.effect);
        EXPECT_FLOAT_EQ(e.trailFade, row.trailFade);
        EXPECT_FLOAT_EQ(e.trailDensity, row.trailDensity);
        EXPECT_FLOAT_EQ(e.trailLength, row.trailLength);
    }
    // Drawn per emitter: fountain and burst colours in 0.2..1.2, the same at
    // both ends; the fountain's spread in 50..150; the burst's speed.
    for (ParticleEmitter* e : {&emitter(3), &emitter(4)}) {
        EXPECT_GE(e->startColour.r, 0.2f);
        EXPECT_LE(e->startColour.r, 1.2f);
        EXPECT_FLOAT_EQ(e->startColour.a, 1);
        EXPECT_EQ(e->endColour.g, e->startColour.g);
        // The y of 0 passed in is raised by a random 100 to 130.
        EXPECT_GE(e->emitterPosition.y, 100.0f);
        EXPECT_LE(e->emitterPosition.y, 130.0f);
    }
    EXPECT_GE(emitter(3).velocitySpread.x, 50.0f);
    EXPECT_LE(emitter(3).velocitySpread.x, 150.0f);
    EXPECT_EQ(emitter(3).velocitySpread.y, emitter(3).velocitySpread.x);
    // The burst's own speed field, drawn in 50..130 and scaled by 2/3.
    const float speed = static_cast<BurstEmitter&>(emitter(4)).speed;
    EXPECT_GE(speed, 50.0f * 2 / 3);
    EXPECT_LE(speed, 130.0f * 2 / 3);
    EXPECT_FLOAT_EQ(emitter(5).startColour.g, 0.4f);
    EXPECT_EQ(emitter(5).owner, &ball);
    // The trail emits at most every 0.014 s.
    EXPECT_FLOAT_EQ(emitter(5).updateInterval, 0.014f);
    EXPECT_EQ(emitter(5).sourceBlend, gfx::Blend::SrcAlpha);
    EXPECT_EQ(emitter(5).destBlend, gfx::Blend::InvSrcColor);
    EXPECT_EQ(emitter(0).sourceBlend, gfx::Blend::One);
    EXPECT_EQ(emitter(0).destBlend, gfx::Blend::InvSrcColor);
}

// --- Fire -----------------------------------------------------------------------------

TEST_F(ParticleFixture, FireBeginsWithASecondsPuffStopsAtItsTimeAndGoesWhenBurntOut) {
    // Fire at (10, 20, 30) adds the fire, then its smoke.
    manager.addFire(10, 20, 30);
    ASSERT_EQ(manager.emitterCount(), 2u);
    ParticleEmitter& fire = emitter(0);

    at(64.0);
    // The first update after creation counts as a whole second, so a rate of 10 gives 10.
    EXPECT_EQ(fire.liveCount(), 10u) << "the first update covers one second";
    EXPECT_EQ(emitter(1).liveCount(), 10u) << "the smoke's too";
    // A carry of one particle, which the next update adds on top of its rate.
    EXPECT_EQ(fire.emitCarry, 1.0f);
    // 10 fire records plus 10 smoke records taken from the pool.
    EXPECT_EQ(manager.pooledCount(), 2500u - 20u);
    for (const auto& p : fire.particles) {
        EXPECT_EQ(p->life, 1.0f);
        EXPECT_EQ(p->birthTime, 64.0);
        EXPECT_LE(std::fabs(p->velocity.x), 100.0f);
    }

    // The carry makes every later update add at least one.
    at(64.0 + 1.0 / 1024);
    EXPECT_EQ(fire.liveCount(), 11u);
    at(64.0 + 1.0 / 16);
    EXPECT_EQ(fire.liveCount(), 12u) << "10 × 1/16 + 1 is one more";
    EXPECT_FALSE(fire.stopped);

    // 0.125 s is past the fire's 0.09 s emit time.
    at(64.0 + 0.125);  // past its 0.09 s
    EXPECT_TRUE(fire.stopped);
    EXPECT_EQ(fire.liveCount(), 12u) << "stopped: no more, but the living stay";

    // Life falls by 2 a second: all are gone after half a second, and the
    // emitter with them on the next update.
    at(64.75);
    ASSERT_EQ(manager.emitters.size(), 2u);
    EXPECT_EQ(fire.liveCount(), 0u);
    // This update removes the empty fire emitter.
    at(64.875);
    ASSERT_EQ(manager.emitterCount(), 1u) << "only the slower smoke is left";
    EXPECT_NE(manager.emitters[0].get(), &fire);

    at(70.0);
    // The smoke, with its 0.5 s emit time, is gone after these two updates.
    at(70.5);
    EXPECT_EQ(manager.emitterCount(), 0u);
    EXPECT_EQ(manager.pooledCount(), 2500u) << "every record went back to the pool";
}

TEST_F(ParticleFixture, ARunningEmitterRebirthsItsDeadAtTheEmitter) {
    // Placed at (5, 6, 7); emitDuration 100 keeps it emitting past its 0.1 s.
    auto* puff = add<SmokePuffEmitter>(manager, {5, 6, 7});
    puff->emitDuration = 100;  // keep it running
    at(64.0);
    ASSERT_EQ(puff->liveCount(), 8u);
    // After 0.5 s at decay 2, every particle's life reaches 0, and a running emitter rebirths them
    // at birth time 64.5 with full life.
    at(64.0 + 0.5);  // decay 2: every particle dies and is born again
    const size_t count = puff->liveCount();
    for (const auto& p : puff->particles) {
        EXPECT_EQ(p->birthTime, 64.5);
        EXPECT_EQ(p->life, 1.0f);
        // Rebirth spreads x by at most 10 around the emitter and leaves y at 6.
        EXPECT_LE(std::fabs(p->position.x - 5), 10.0f);
        EXPECT_EQ(p->position.y, 6.0f) << "no spread on y";
    }
    EXPECT_EQ(count, 8u + 5u) << "8 × 0.5 + 1 new ones";
}

// --- Burst and fountain -------------------------------------------------------------------

TEST_F(ParticleFixture, ABurstEmitsAllTwoHundredAtOnceAndNoneLater) {
    // Rate and maximum are both 200, so the whole burst comes out in the first update.
    manager.addBurst(0, 0, 0);
    auto& burst = static_cast<BurstEmitter&>(emitter(0));
    at(64.0);
    ASSERT_EQ(burst.liveCount(), 200u);
    for (const auto& p : burst.particles) {
        // Every velocity has the burst's speed, in varied directions, and every particle is a
        // head.
        EXPECT_NEAR(gfx::length(p->velocity), burst.speed, 1e-3f) << "one speed, any direction";
        EXPECT_EQ(p->isHead, 1);
    }
    // Steps of 1/8 s; the loop stops once the manager has removed the burst.
    for (double t = 64.125; t < 67.0; t += 0.125) {
        at(t);
        if (manager.emitterCount() == 0) {
            break;
        }
        EXPECT_LE(burst.liveCount(), 200u);
        for (const auto& p : burst.particles) {
            // The burst never rebirths, so every survivor keeps its first birth time.
            EXPECT_EQ(p->birthTime, 64.0) << "nobody is born again";
        }
    }
    at(67.0);
    at(67.5);
    EXPECT_EQ(manager.emitterCount(), 0u);
    EXPECT_EQ(manager.pooledCount(), 2500u);
}

TEST_F(ParticleFixture, AFountainHeadBelowTheThresholdIsRebornButATrailParticleDies) {
    auto* fountain = add<FountainEmitter>(manager, {1, 2, 3});
    at(64.0 + 1.0 / 32);  // 100 × 1/32 = 3 heads
    ASSERT_EQ(fountain->liveCount(), 3u);
    at(64.0 + 2.0 / 32);  // each head leaves a trail particle; one more head
    // 3 old heads, their 3 trail particles and 4 new heads make 10.
    ASSERT_EQ(fountain->liveCount(), 3u + 3u + 4u);
    int heads = 0;
    for (const auto& p : fountain->particles) {
        heads += p->isHead;
    }
    // The 3 first heads plus the 4 new ones.
    EXPECT_EQ(heads, 7);

    // Bring one head and one trail particle just above the threshold.
    Particle* head = nullptr;
    Particle* trail = nullptr;
    for (const auto& p : fountain->particles) {
        if (p->isHead && !head) {
            head = p.get();
        } else if (!p->isHead && !trail) {
            trail = p.get();
        }
    }
    ASSERT_TRUE(head && trail);
    // Just above the 0.1 spawn threshold; the update's decay takes both below it.
    head->life = 0.1001f;
    // Moved far from the emitter, so a rebirth at (1, 2, 3) is unmistakable.
    head->position = {500, 500, 500};
    head->lastPosition = head->position;
    trail->life = 0.1001f;
    // x = 900 marks the trail particle; no other particle is there.
    trail->position = {900, 900, 900};
    const size_t before = fountain->liveCount();
    at(64.0 + 3.0 / 32);
    bool trailGone = true;
    bool headReborn = false;
    for (const auto& p : fountain->particles) {
        // A dead record goes back to the pool and may be reused at once.
        trailGone = trailGone && p->position.x != 900;
        if (p.get() == head) {
            // The head keeps its record but restarts at the emitter with full life and the new
            // birth time.
            headReborn = p->life == 1.0f && p->position.x == 1 && p->position.y == 2 &&
                         p->position.z == 3 && p->birthTime == 64.0 + 3.0 / 32;
        }
    }
    EXPECT_TRUE(trailGone);
    EXPECT_TRUE(headReborn);
    // The head is reborn and the update adds new heads, so the count rises even with the trail
    // particle gone.
    EXPECT_GT(fountain->liveCount(), before);
}

// --- Smoke trail ------------------------------------------------------------------------

TEST_F(ParticleFixture, SmokeTrailFollowsItsOwnerOneParticleAtATime) {
    SceneObject ball;
    ball.position = {10, 20, 30};
    // The owner's velocity, which reaches the particle divided by 1000.
    ball.velocity = {1000, 0, -2000};
    manager.addSmokeTrail(&ball, 0.3f, 0.3f, 0.3f, 1);
    ParticleEmitter& trail = emitter(0);

    at(64.0 + 1.0 / 128);  // 0.0078 s: too soon
    EXPECT_EQ(trail.liveCount(), 0u);
    // A skipped update leaves lastUpdateTime at the start.
    EXPECT_EQ(trail.lastUpdateTime, 64.0);
    // 1/64 s ≈ 0.0156 s passes the 0.014 s interval, so one particle appears.
    at(64.0 + 1.0 / 64);
    ASSERT_EQ(trail.liveCount(), 1u);
    const Particle& first = *trail.particles[0];
    // Born at the owner's position, with the owner's velocity ÷ 1000, the trail's colour and decay
    // 4.
    EXPECT_EQ(first.position.x, 10.0f);
    EXPECT_FLOAT_EQ(first.velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(first.velocity.z, -2.0f);
    EXPECT_FLOAT_EQ(first.colour.r, 0.3f);
    EXPECT_FLOAT_EQ(first.decayRate, 4.0f);

    // Forty at most: the oldest makes room. Life falls by 4 a second, so
    // updates every 1/256 s keep them all alive.
    double t = 64.0 + 1.0 / 64;
    // One particle per 1/64 s update, with the ball moving 1 on x each time.
    for (int i = 0; i < 60; ++i) {
        t += 1.0 / 64;
        ball.position.x += 1;
        at(t);
    }
    // At decay 4 a particle lives 1/4 s, which is 16 updates at 1/64 s.
    ASSERT_EQ(trail.liveCount(), 16u) << "life 1 at 4 a second: 1/4 s of particles";
    // The newest particle is last in the list and sits at the owner's current x.
    EXPECT_EQ(trail.particles.back()->position.x, ball.position.x);

    // An interval of 0 lets every update emit.
    trail.updateInterval = 0;
    // 60 updates 1/512 s apart last about 0.117 s, less than one life, so only the cap of 40
    // limits the count.
    for (int i = 0; i < 60; ++i) {
        t += 1.0 / 512;
        at(t);
    }
    EXPECT_EQ(trail.liveCount(), 40u);

    // Once its owner is gone it stops, and dies out.
    trail.setStopped(true);
    // setStopped drops the owner pointer.
    EXPECT_EQ(trail.owner, nullptr);
    at(t + 0.5);
    // Half a second is beyond every particle's 1/4 s life, and the next update removes the
    // emitter.
    at(t + 0.75);
    EXPECT_EQ(manager.emitterCount(), 0u);
}

TEST_F(ParticleFixture, RemoveByOwnerTakesEveryEmitterOfTheObject) {
    SceneObject suit, other;
    manager.addSmokeTrail(&suit, 1, 1, 1, 1);
    // addFire contributes two of the five emitters: suit's trail, fire, smoke, other's trail, then
    // suit's second trail.
    manager.addFire(0, 0, 0);
    manager.addSmokeTrail(&other, 1, 1, 1, 1);
    // A small suit restored after a device reset starts a second trail.
    manager.addSmokeTrail(&suit, 1, 1, 1, 1);
    ASSERT_EQ(manager.emitterCount(), 5u);

    SceneObject none;
    // Neither an unknown owner nor nullptr removes anything.
    manager.removeByOwner(&none);
    manager.removeByOwner(nullptr);
    EXPECT_EQ(manager.emitterCount(), 5u);

    // Both of suit's trails go. The rest keep their order, so other's trail ends up last.
    manager.removeByOwner(&suit);
    ASSERT_EQ(manager.emitterCount(), 3u);
    for (const auto& e : manager.emitters) {
        EXPECT_NE(e->owner, &suit);
    }
    EXPECT_EQ(manager.emitters[2]->owner, &other);
}

// --- Pause -----------------------------------------------------------------------------

TEST_F(ParticleFixture, AfterPauseAndResumeEffectsCarryOnAsIfNoTimeHadPassed) {
    // The pause falls on the third update, at 64 + 2/64.
    const double pauseAt = 64.0 + 2.0 / 64;
    const double pauseLength = 8.0;
    // Builds the same scene from seed 5 and updates every 1/64 s for 41 frames. When paused is
    // set, the update at pauseAt is followed by pause, an 8 s clock jump and resume, and every
    // later update runs 8 s late.
    auto run = [&](bool paused) {
        ParticleManager m;
        plat::randomSeed(5);
        gAppTime = 64.0;
        m.addFire(1, 2, 3);
        m.addFountain(4, 5, 6);
        m.addBurst(7, 8, 9);
        // 0 until the pause, then 8. It is subtracted from start and birth times so both runs are
        // compared on one clock.
        double shift = 0;
        for (int k = 0; k <= 40; ++k) {
            const double t = 64.0 + k / 64.0;
            if (paused && t == pauseAt) {
                gAppTime = t + shift;
                m.update();
                m.pause();
                shift = pauseLength;
                gAppTime = t + shift;
                m.resume();
                continue;
            }
            gAppTime = t + shift;
            m.update();
        }
        struct Snapshot {
            std::vector<Particle> particles;
            std::vector<double> starts;
        } s;
        for (const auto& e : m.emitters) {
            // Times are sums of powers of two, so subtracting 8 is exact and exact equality can be
            // demanded.
            s.starts.push_back(e->startTime - shift);
            for (const auto& p : e->particles) {
                Particle copy = *p;
                copy.birthTime -= shift;
                s.particles.push_back(copy);
            }
        }
        return s;
    };
    const auto straight = run(false);
    const auto paused = run(true);
    ASSERT_EQ(straight.starts, paused.starts);
    ASSERT_EQ(straight.particles.size(), paused.particles.size());
    // The burst alone gives 200, so the comparison covers more than one emitter's particles.
    ASSERT_GT(straight.particles.size(), 200u);
    for (size_t i = 0; i < straight.particles.size(); ++i) {
        const Particle& a = straight.particles[i];
        const Particle& b = paused.particles[i];
        // A bitwise comparison: the pause must not change a single bit of motion.
        ASSERT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0) << i;
        ASSERT_EQ(std::memcmp(&a.velocity, &b.velocity, sizeof a.velocity), 0) << i;
        ASSERT_EQ(a.life, b.life) << i;
        ASSERT_EQ(a.birthTime, b.birthTime) << i;
        ASSERT_EQ(a.colour.r, b.colour.r) << i;
    }
}

// --- Drawing -------------------------------------------------------------------------------

namespace {

// Adds a recording device from ResourceScope and gives it to the manager, so emitters create
// vertex buffers and draws are recorded.
struct ParticleDrawing : ParticleFixture {
    ResourceScope scope;
    // Base-class members, manager included, are built before scope and destroyed after it, which
    // is why TearDown empties the manager first.
    gfx::RecordingDevice& device = scope.recording();

    void SetUp() override {
        ParticleFixture::SetUp();
        manager.device = &device;
    }
    void TearDown() override {
        manager.deleteAll();  // the buffers go before the device
        ParticleFixture::TearDown();
    }
};

// Still particles: two trail points each, both where the particle is.
void makeStill(ParticleEmitter& e, int count) {
    // With zero velocity a particle gets trailPointCount's 2 points, both at its position. count
    // is capped at the number of live particles.
    for (int i = 0; i < count && i < static_cast<int>(e.particles.size()); ++i) {
        Particle& p = *e.particles[i];
        p.position = {static_cast<float>(i), 0, 0};
        p.velocity = {};
    }
}

}  // namespace

TEST_F(ParticleDrawing, FireDrawsAdditivePointSpritesWithTrailsAndPutsTheStatesBack) {
    auto* fire = add<FireEmitter>(manager, {0, 50, 0});
    at(64.0);
    ASSERT_EQ(fire->liveCount(), 10u);
    ASSERT_NE(fire->vertexBuffer, nullptr);
    // Sums every particle's trail points; each point is one vertex in the point list.
    uint32_t expected = 0;
    for (const auto& p : fire->particles) {
        expected +=
            static_cast<uint32_t>(trailPointCount(gfx::dot(p->velocity, p->velocity), 1000, 1));
    }

    // Fire draws in group 0 only.
    manager.render(1);
    EXPECT_TRUE(device.draws().empty()) << "another render group";
    manager.render(0);
    ASSERT_EQ(device.draws().size(), 1u);
    const auto& draw = device.draws()[0];
    EXPECT_EQ(draw.primitive, gfx::Primitive::PointList);
    EXPECT_EQ(draw.primitiveCount, expected);
    // Three position floats plus a packed diffuse colour: 12 + 4 bytes.
    EXPECT_EQ(draw.stride, 16u);
    EXPECT_EQ(draw.vertexFormat, gfx::vf::kXyz | gfx::vf::kDiffuse);
    EXPECT_EQ(draw.state.get(RenderState::DepthWrite), 0u);
    EXPECT_EQ(draw.state.get(RenderState::Lighting), 0u);
    EXPECT_EQ(draw.state.get(RenderState::PointSpriteEnable), 1u);
    EXPECT_EQ(draw.state.get(RenderState::PointScaleEnable), 1u);
    EXPECT_EQ(draw.state.getFloat(RenderState::PointSize), 10.0f);
    EXPECT_EQ(draw.state.getFloat(RenderState::PointScaleA), 0.0f);
    EXPECT_EQ(draw.state.getFloat(RenderState::PointScaleC), 1.0f);
    EXPECT_EQ(draw.state.get(RenderState::AlphaBlend), 1u);
    EXPECT_EQ(draw.state.get(RenderState::SrcBlend), static_cast<uint32_t>(gfx::Blend::One));
    EXPECT_EQ(draw.state.get(RenderState::DestBlend),
              static_cast<uint32_t>(gfx::Blend::InvSrcColor));
    EXPECT_EQ(draw.state.textures[0],
              scope.manager().getTexture(scope.manager().fetchTextureIndex(u"particle.bmp")));
    const gfx::Matrix identity;
    // The world transform is identity, so vertex positions are the particles' own positions.
    EXPECT_EQ(std::memcmp(draw.state.transforms[0].m, identity.m, sizeof identity.m), 0);

    // The first particle's points: from its position on, one step of
    // velocity × -0.1 ÷ points apart, the colour fading by 0.8 a point.
    const Particle& p = *fire->particles[0];
    const int32_t points = trailPointCount(gfx::dot(p.velocity, p.velocity), 1000, 1);
    const Vec3 step = p.velocity * (-0.1f / static_cast<float>(points));
    // The colour lerps from fadeColour to colour by life, so a particle at life 1 starts at
    // colour.
    gfx::ColorValue c = {p.fadeColour.r + p.life * (p.colour.r - p.fadeColour.r),
                         p.fadeColour.g + p.life * (p.colour.g - p.fadeColour.g),
                         p.fadeColour.b + p.life * (p.colour.b - p.fadeColour.b),
                         p.fadeColour.a + p.life * (p.colour.a - p.fadeColour.a)};
    for (int32_t i = 0; i < points; ++i) {
        const Vec3 at = gfx::RecordingDevice::position(draw, static_cast<uint32_t>(i));
        EXPECT_NEAR(at.x, p.position.x + step.x * static_cast<float>(i), 1e-3f) << i;
        EXPECT_NEAR(at.y, p.position.y + step.y * static_cast<float>(i), 1e-3f) << i;
        EXPECT_EQ(gfx::RecordingDevice::diffuse(draw, static_cast<uint32_t>(i)),
                  packParticleColour(c))
            << i;
        c = {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a * 0.8f};
    }

    // After the draw the render states are set back: point sprites and point scaling off, depth
    // writes and lighting on, and blending SrcAlpha / InvSrcAlpha.
    EXPECT_EQ(device.renderState(RenderState::PointSpriteEnable), 0u);
    EXPECT_EQ(device.renderState(RenderState::PointScaleEnable), 0u);
    EXPECT_EQ(device.renderState(RenderState::DepthWrite), 1u);
    EXPECT_EQ(device.renderState(RenderState::Lighting), 1u);
    EXPECT_EQ(device.renderState(RenderState::AlphaBlend), 1u);
    EXPECT_EQ(device.renderState(RenderState::SrcBlend),
              static_cast<uint32_t>(gfx::Blend::SrcAlpha));
    EXPECT_EQ(device.renderState(RenderState::DestBlend),
              static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
}

TEST_F(ParticleDrawing, SmokeTrailBlendsByItsAlpha) {
    SceneObject ball;
    // A smoke trail with a fresh owner; 1/32 s passes the 0.014 s interval, so there is something
    // to draw.
    manager.addSmokeTrail(&ball, 0.5f, 0.5f, 0.5f, 1);
    at(64.0 + 1.0 / 32);
    manager.render(0);
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].state.get(RenderState::SrcBlend),
              static_cast<uint32_t>(gfx::Blend::SrcAlpha));
    EXPECT_EQ(device.draws()[0].state.get(RenderState::DestBlend),
              static_cast<uint32_t>(gfx::Blend::InvSrcColor));
}

TEST_F(ParticleDrawing, PointsStreamInBatchesDiscardingOnlyAtTheStart) {
    auto* fire = add<FireEmitter>(manager);
    // A long emit time and rate 300 give 300 particles on the first update.
    fire->emitDuration = 100;
    fire->emitRate = 300;
    at(64.0);  // 300 particles
    ASSERT_EQ(fire->liveCount(), 300u);
    // 300 still particles × 2 points = 600 vertices: one batch of 512 and one of 88.
    makeStill(*fire, 300);  // two points each: 600 vertices

    // Reads count vertices of 16 bytes each, starting at a vertex index, from the buffer locked
    // read-only.
    auto bufferAt = [&](int32_t vertex, size_t count) {
        const uint8_t* bytes = fire->vertexBuffer->lock(0, 0, gfx::lock::kReadOnly);
        std::vector<uint8_t> out(bytes + vertex * 16, bytes + (vertex + count) * 16);
        fire->vertexBuffer->unlock();
        return out;
    };

    // The offset moves on before the first lock: the first batch is at 512.
    manager.render(0);
    ASSERT_EQ(device.draws().size(), 2u);
    EXPECT_EQ(device.draws()[0].primitiveCount, 512u);
    EXPECT_EQ(device.draws()[1].primitiveCount, 88u);
    EXPECT_EQ(device.draws()[0].vertices, bufferAt(512, 512));
    EXPECT_EQ(device.draws()[1].vertices, bufferAt(1024, 88));
    EXPECT_EQ(fire->vertexBufferOffset, 1024);
    EXPECT_FALSE(fire->vertexBuffer->discardPending) << "no-overwrite away from the start";

    // The next frame runs 1536 then wraps to 0, which discards.
    device.forgetCalls();
    manager.render(0);
    ASSERT_EQ(device.draws().size(), 2u);
    EXPECT_EQ(device.draws()[0].vertices, bufferAt(1536, 512));
    // After the 512 at 1536, the next batch restarts at 0, and that lock sets discardPending.
    EXPECT_EQ(device.draws()[1].vertices, bufferAt(0, 88));
    EXPECT_EQ(fire->vertexBufferOffset, 0);
    EXPECT_TRUE(fire->vertexBuffer->discardPending);

    // Still particles: points 0 and 1 of particle i lie at x = i.
    const auto& first = device.draws()[0];
    // Particle 0's two points share x 0; particle 1 starts at vertex 2.
    EXPECT_EQ(gfx::RecordingDevice::position(first, 0).x, 0.0f);
    EXPECT_EQ(gfx::RecordingDevice::position(first, 1).x, 0.0f);
    EXPECT_EQ(gfx::RecordingDevice::position(first, 2).x, 1.0f);
}

TEST_F(ParticleDrawing, DeviceCycleReleasesAndRemakesTheBuffers) {
    // Adding the fire creates its buffer and texture index at once, because the manager already
    // has a device.
    manager.addFire(0, 0, 0);
    ASSERT_NE(emitter(0).vertexBuffer, nullptr);
    EXPECT_GE(emitter(0).textureIndex, 0);
    // Releases the vertex buffers; the texture index stays.
    manager.invalidateDeviceObjects();
    EXPECT_EQ(emitter(0).vertexBuffer, nullptr);
    at(64.0);
    manager.render(0);
    // Without buffers, render draws nothing.
    EXPECT_TRUE(device.draws().empty()) << "nothing to draw with";
    // reset on the recording device succeeds only when no default-pool buffer is alive, so this
    // shows all of them were released.
    EXPECT_TRUE(device.reset(device.presentParams())) << "no default-pool buffer is left";
    // Recreates the buffers for the fire and its smoke, which are then drawn once each.
    manager.restoreDeviceObjects(&device);
    ASSERT_NE(emitter(0).vertexBuffer, nullptr);
    manager.render(0);
    EXPECT_EQ(device.draws().size(), 2u);
}
