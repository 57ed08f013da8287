#pragma once

#include "engine/scene/ParticleEmitter.h"

// The six effects. Their parameters come from one table (particleParameters);
// random colours, the fountain's spread and the burst's speed are drawn once
// per emitter in setup().
enum class ParticleEffect { Fire, FireSmoke, SmokePuff, Fountain, Burst, SmokeTrail };

const ParticleParameters& particleParameters(ParticleEffect effect);

// Fire, its smoke and a smoke puff run the base rules; their first update
// covers one second, so each begins with a puff.
class FireEmitter : public ParticleEmitter {
public:
    void setup(ParticleManager& manager) override;
};

class FireSmokeEmitter : public ParticleEmitter {
public:
    void setup(ParticleManager& manager) override;
};

class SmokePuffEmitter : public ParticleEmitter {
public:
    void setup(ParticleManager& manager) override;
};

// Coloured sparks thrown up in every direction, each leaving a trail of
// stationary particles behind while its life is above the threshold; a
// head that fades below it is born again at the emitter, a trail particle
// dies. Life fades in proportion to what is left (trail particles 1.5 times
// faster) and the colours fade with it.
class FountainEmitter : public ParticleEmitter {
public:
    void setup(ParticleManager& manager) override;
    void update() override;
};

// One radial burst: the first update covers the whole clock time, so all of
// its particles appear at once, flying out at one speed in random
// directions; none is born again.
class BurstEmitter : public ParticleEmitter {
public:
    void setup(ParticleManager& manager) override;
    void update() override;

    bool large = false;
    float speed = 0;  // drawn in setup

protected:
    void bear(Particle& particle, double now) override;
};

// Smoke behind a moving object: at most every 0.014 s one particle is born
// at the owner, drifting with a thousandth of the owner's velocity; at 40
// the oldest goes. Without an owner it stops; stopping forgets the owner.
class SmokeTrailEmitter : public ParticleEmitter {
public:
    static constexpr float kUpdateInterval = 0.014f;
    static constexpr float kOwnerVelocityShare = 0.001f;

    void setup(ParticleManager& manager) override;
    void update() override;
    void setStopped(bool on) override;
};
