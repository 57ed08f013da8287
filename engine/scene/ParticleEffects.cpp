/*
 * Defines the six particle effects as a table of parameter sets, plus the emitters that use them.
 * Each emitter's setup copies its effect's row through applyParameters and then draws or overrides
 * its per-emitter values: random colours, the fountain's spread, the burst's speed, and the smoke
 * trail's caller colour and blend. The fire, fire smoke and smoke puff emitters then run the base
 * update. The fountain, burst and smoke trail replace it with their own motion and fading. Each
 * reads gAppTime once per call, returns early through checkStopped, and records lastUpdateTime =
 * now when it gets to the end.
 */
#include "engine/scene/ParticleEffects.h"

#include "core/AppClock.h"
#include "engine/scene/SceneObject.h"

using gfx::Vec3;

namespace {

// Builds one row by aggregate initialisation, so the values must follow the field order of
// ParticleParameters.
ParticleParameters makeParameters(ParticleEffect effect) {
    ParticleParameters p;
    switch (effect) {
        case ParticleEffect::Fire:
            p = {u"particle.bmp",
                 {1, 1, 1, 1},
                 {0.4f, 0.25f, 0.1f, 0},
                 2.0f,
                 10,
                 1000,
                 0.09f,
                 10,
                 {100, 100, 100},
                 {0, 0, 0},
                 -10,
                 1000,
                 0.8f,
                 1,
                 -0.1f};
            break;
        case ParticleEffect::FireSmoke:
            p = {u"smoke.particle.bmp",
                 {0.15f, 0.09f, 0.09f, 1},
                 {0, 0.05f, 0.05f, 0},
                 0.4f,
                 10,
                 20,
                 0.5f,
                 100,
                 {20, 40, 20},
                 {20, 20, 20},
                 -10,
                 1000,
                 0.2f,
                 1,
                 -0.5f};
            break;
        case ParticleEffect::SmokePuff:
            p = {u"smoke.particle.bmp",
                 {0.09f, 0.09f, 0.09f, 1},
                 {0, 0, 0, 0},
                 2.0f,
                 8,
                 1000,
                 0.1f,
                 40,
                 {80, 80, 80},
                 {10, 0, 10},
                 -10,
                 1000,
                 0.2f,
                 1,
                 -0.5f};
            break;
        case ParticleEffect::Fountain:
            // Colours and spread are drawn per emitter.
            p = {u"particle.bmp", {1, 1, 1, 1}, {1, 1, 1, 1}, 2.0f, 100,  1000, 1.0f, 3,
                 {0, 0, 0},       {0, 0, 0},    -70,          0,    1.0f, 0,    -0.1f};
            break;
        case ParticleEffect::Burst:
            // Colours and speed are drawn per emitter.
            p = {u"particle.bmp",
                 {1, 1, 1, 1},
                 {1, 1, 1, 1},
                 1.0f,
                 200,
                 200,
                 1.0f,
                 7,
                 {0, 0, 0},
                 {0, 0, 0},
                 0,
                 0,
                 1.0f,
                 0,
                 -0.1f};
            break;
        case ParticleEffect::SmokeTrail:
            // The start colour is the caller's; the spread follows the owner.
            p = {u"smoke.particle.bmp",
                 {0, 0, 0, 0},
                 {0, 0, 0, 0},
                 4.0f,
                 1,
                 40,
                 40,
                 18,
                 {0, 0, 0},
                 {0, 0, 0},
                 0,
                 1000,
                 1.0f,
                 1,
                 -0.1f};
            break;
    }
    return p;
}

// Indexed by the enum's integer value in particleParameters, so the rows must stay in the order
// the enum declares them. They are built once, when this file's static objects are initialised.
const ParticleParameters kParameters[] = {
    makeParameters(ParticleEffect::Fire),      makeParameters(ParticleEffect::FireSmoke),
    makeParameters(ParticleEffect::SmokePuff), makeParameters(ParticleEffect::Fountain),
    makeParameters(ParticleEffect::Burst),     makeParameters(ParticleEffect::SmokeTrail),
};

// A random colour component, drawn once per emitter.
float randomComponent() {
    // 0.2 is added to the draw, so with unitRandom in 0..1 a component lies in 0.2..1.2 and is
    // never fully dark; packing clamps values above 1 to 255.
    return 0.2f + unitRandom();
}

// Scales alpha too, so a colour multiplied by a fading life grows more transparent as well as
// darker.
gfx::ColorValue scaled(const gfx::ColorValue& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}

}  // namespace

// No range check: the effect must be one of the six enumerators.
const ParticleParameters& particleParameters(ParticleEffect effect) {
    return kParameters[static_cast<int>(effect)];
}

void FireEmitter::setup(ParticleManager&) {
    applyParameters(particleParameters(ParticleEffect::Fire));
    // applyParameters set lastUpdateTime to startTime; backing it off by one second makes the
    // first dt 1, so the first emit is asked for a full second's worth of particles.
    lastUpdateTime = startTime - 1.0;
}

void FireSmokeEmitter::setup(ParticleManager&) {
    applyParameters(particleParameters(ParticleEffect::FireSmoke));
    // Same one-second back-off as the fire emitter.
    lastUpdateTime = startTime - 1.0;
}

void SmokePuffEmitter::setup(ParticleManager&) {
    applyParameters(particleParameters(ParticleEffect::SmokePuff));
    lastUpdateTime = startTime - 1.0;
}

// --- Fountain -------------------------------------------------------------------

void FountainEmitter::setup(ParticleManager&) {
    applyParameters(particleParameters(ParticleEffect::Fountain));
    // Three separate draws give each fountain its own hue; the start and end colours match, so all
    // fading comes from scaling by life.
    const float r = randomComponent();
    const float g = randomComponent();
    const float b = randomComponent();
    startColour = {r, g, b, 1};
    endColour = startColour;
    // Spread is the same on all three axes; with unitRandom in 0..1 it lies in 50..150.
    const float spread = 50.0f + 100.0f * unitRandom();
    velocitySpread = {spread, spread, spread};
}

void FountainEmitter::update() {
    const double now = gAppTime.load();
    // Returns once the emitter is stopped and empty, after checkStopped has cleared alive.
    if (!checkStopped(now)) {
        return;
    }
    // A moving owner drags the emitter, so reborn heads start from its current position.
    if (owner) {
        emitterPosition = owner->position;
    }
    // This setup does no lastUpdateTime back-off, so the first dt is the time since
    // applyParameters ran.
    const auto dt = static_cast<float>(now - lastUpdateTime);
    stepParticles([&](Particle& p) {
        const bool head = p.isHead != 0;
        if (head) {
            // Heads move from lastPosition by the previous velocity, and the velocity is then
            // rebuilt from initialVelocity. Horizontal speed shrinks with life, and y adds gravity
            // times the particle's age, so a negative gravity bends the arc down.
            p.position = p.lastPosition + p.velocity * dt;
            p.lastPosition = p.position;
            p.velocity = p.initialVelocity * p.life;
            p.velocity.y =
                p.life * p.initialVelocity.y + static_cast<float>(now - p.birthTime) * gravity;
        }
        // Decay is proportional to the life left. With life 0.5, dt 0.02 and decayRate 2 a head
        // loses 0.02 and keeps 0.48, while a trail particle loses 0.03.
        p.life -= p.life * dt * p.decayRate * (head ? 1.0f : 1.5f);
        p.colour = scaled(startColour, p.life);
        p.fadeColour = scaled(endColour, p.life);
        if (p.life > spawnThreshold) {
            // Only heads leave trail particles, one per update while room is left under
            // maxParticles. A trail particle copies the head's position, life and colours and is
            // never moved, since only heads are.
            if (head && static_cast<int32_t>(particles.size()) < maxParticles) {
                auto trail = takeParticle();
                *trail = Particle{};
                trail->isHead = 0;
                trail->birthTime = now;
                trail->position = p.position;
                trail->lastPosition = p.position;
                trail->life = p.life;
                trail->colour = p.colour;
                trail->fadeColour = p.fadeColour;
                trail->decayRate = p.decayRate;
                particles.push_back(std::move(trail));
            }
            return true;
        }
        // Below the threshold a trail particle is dropped. A head is dropped only once the emitter
        // has stopped; otherwise it is born again at the emitter.
        if (!head || stopped) {
            return false;
        }
        bear(p, now);
        return true;
    });
    // emit tops up to maxParticles, and trail particles count against that limit, so a long trail
    // leaves room for fewer new heads.
    emit(dt, now);
    lastUpdateTime = now;
}

// --- Burst ------------------------------------------------------------------------

void BurstEmitter::setup(ParticleManager&) {
    applyParameters(particleParameters(ParticleEffect::Burst));
    const float r = randomComponent();
    const float g = randomComponent();
    const float b = randomComponent();
    startColour = {r, g, b, 1};
    endColour = startColour;
    const float u = unitRandom();
    // Worked ranges with unitRandom in 0..1: large bursts fly at (120..220)*2/3, about 80..147,
    // and small ones at (50..130)*2/3, about 33..87.
    speed = (large ? 100.0f * u + 120.0f : 80.0f * u + 50.0f) * 2.0f / 3.0f;
    // Zero makes the first dt the whole clock time, so emit is asked for more than maxParticles
    // and fills every free place at once.
    lastUpdateTime = 0;
}

// The base bear places the particle and sets its life and colours. Its random box velocity is then
// replaced by a random direction at the one speed, so every particle of a burst flies out equally
// fast.
void BurstEmitter::bear(Particle& p, double now) {
    ParticleEmitter::bear(p, now);
    const float x = symmetricRandom();
    const float y = symmetricRandom();
    const float z = symmetricRandom();
    p.velocity = gfx::normalize(Vec3{x, y, z}) * speed;
    p.initialVelocity = p.velocity;
}

void BurstEmitter::update() {
    const double now = gAppTime.load();
    if (!checkStopped(now)) {
        return;
    }
    if (owner) {
        emitterPosition = owner->position;
    }
    const auto dt = static_cast<float>(now - lastUpdateTime);
    stepParticles([&](Particle& p) {
        // Every particle takes the fountain-head motion, with life decaying in proportion to what
        // is left. None leaves a trail, and faded ones are dropped instead of passed to bear.
        p.position = p.lastPosition + p.velocity * dt;
        p.lastPosition = p.position;
        p.velocity = p.initialVelocity * p.life;
        p.velocity.y =
            p.life * p.initialVelocity.y + static_cast<float>(now - p.birthTime) * gravity;
        p.life -= p.life * dt * p.decayRate;
        p.colour = scaled(startColour, p.life);
        p.fadeColour = scaled(endColour, p.life);
        return p.life > spawnThreshold;
    });
    emit(dt, now);
    lastUpdateTime = now;
}

// --- Smoke trail ------------------------------------------------------------------

void SmokeTrailEmitter::setup(ParticleManager&) {
    // applyParameters overwrites startColour with the table's value, so the caller's colour is
    // saved first and put back after.
    const gfx::ColorValue callerColour = startColour;
    applyParameters(particleParameters(ParticleEffect::SmokeTrail));
    startColour = callerColour;
    updateInterval = kUpdateInterval;
    // Uses source alpha over inverse source colour, instead of the inverse source alpha that
    // render restores afterwards.
    sourceBlend = gfx::Blend::SrcAlpha;
    destBlend = gfx::Blend::InvSrcColor;
}

// Stopping clears owner, and turning the trail back on does not restore it; update then stops
// again when it finds no owner.
void SmokeTrailEmitter::setStopped(bool on) {
    stopped = on;
    if (on) {
        owner = nullptr;
    }
}

void SmokeTrailEmitter::update() {
    const double now = gAppTime.load();
    if (!checkStopped(now)) {
        return;
    }
    if (owner) {
        emitterPosition = owner->position;
    } else {
        // Losing the owner stops the trail; the existing puffs still age out before checkStopped
        // clears alive.
        setStopped(true);
    }
    const auto dt = static_cast<float>(now - lastUpdateTime);
    // Returning without touching lastUpdateTime lets dt build up: at 100 updates a second, the
    // first call of 0.01 returns and the next steps once with 0.02.
    if (dt < updateInterval) {
        return;
    }
    stepParticles([&](Particle& p) {
        // Constant velocity and linear decay, so a puff lasts 1 / decayRate seconds.
        p.position = p.position + p.velocity * dt;
        p.life -= dt * p.decayRate;
        return p.life > 0.0f;
    });
    // At the cap, the oldest particle at the front goes back to the manager, so the new one below
    // can take its place.
    if (static_cast<int32_t>(particles.size()) >= maxParticles && !particles.empty()) {
        returnParticle(std::move(particles.front()));
        particles.erase(particles.begin());
    }
    // setStopped may have just cleared owner above, so this check stops births within the same
    // call.
    if (static_cast<int32_t>(particles.size()) < maxParticles && !stopped && owner) {
        auto particle = takeParticle();
        *particle = Particle{};
        particle->birthTime = now;
        particle->position = emitterPosition;
        particle->lastPosition = emitterPosition;
        particle->life = 1.0f;
        particle->colour = startColour;
        particle->fadeColour = endColour;
        particle->decayRate = particleDecay;
        // Takes a thousandth of the owner's velocity: at 500 units a second, a puff drifts 0.5
        // units a second.
        particle->velocity = owner->velocity * kOwnerVelocityShare;
        particle->initialVelocity = particle->velocity;
        particles.push_back(std::move(particle));
    }
    lastUpdateTime = now;
}
