#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TString.h"
#include "platform/gfx/RenderDevice.h"

class ParticleManager;
class SceneObject;

// One pooled particle. Times are application-clock seconds (gAppTime).
struct Particle {
    int32_t isHead = 1;  // fountain and burst: 1 moving, 0 a fountain's trail particle
    gfx::Vec3 position;
    gfx::Vec3 velocity;  // units per second
    gfx::Vec3 lastPosition;
    gfx::Vec3 initialVelocity;
    double birthTime = 0;
    gfx::ColorValue colour;      // at full life
    gfx::ColorValue fadeColour;  // at the end of life
    float decayRate = 0;         // life lost per second
    float life = 0;              // 1 at birth, falling towards 0
};

// The parameters that tell one effect from another.
struct ParticleParameters {
    const char16_t* textureName = u"";
    gfx::ColorValue startColour;
    gfx::ColorValue endColour;
    float decay = 0;
    int32_t emitRate = 0;
    int32_t maxParticles = 0;
    float emitSeconds = 0;
    float pointSize = 0;
    gfx::Vec3 velocitySpread;
    gfx::Vec3 positionSpread;
    float gravity = 0;
    float trailSpeedUnit = 0;
    float trailFade = 1;
    float trailDensity = 0;
    float trailLength = 0;
};

// Motion-trail points of a particle: 1 without trails (density 0), else
// 2 to 8 steps by its squared speed against the unit (below u, 4u, 9u,
// 12.25u, 16u, 20.25u, and above) times the density, at least 1.
int32_t trailPointCount(float speedSquared, float speedUnit, float density);

// A colour as ARGB bytes, each component scaled to 0..255, rounded and
// clamped.
uint32_t packParticleColour(const gfx::ColorValue& colour);

/*
================================================================================
ParticleEmitter

One running effect: a list of live particles (oldest first) born at
`emitterPosition` (or at `owner`'s position each update), drawn as point
sprites with optional motion trails. The effect classes (ParticleEffects.h)
set the parameters in setup() and some replace update().

update() (gAppTime is "now"):
  - once `emitDuration` has passed since `startTime` the emitter stops by
    itself; a stopped emitter with no particle left is no longer `alive`,
    and its manager deletes it;
  - each particle moves by the time since the last update, falls by
    `gravity` and loses life; a dead particle is born again while the
    emitter runs, or given back to the pool once it is stopped;
  - a running emitter below `maxParticles` emits the whole part of
    emitRate × dt + emitCarry new particles (at most the free room);
    `emitCarry` is 1 after every emission pass, so each update of a running
    emitter adds at least one particle.

render() streams the particles' points through the emitter's 2,048-vertex
dynamic buffer in batches of 512 (16-byte vertices: position, ARGB): the
batch offset moves on before each lock, wrapping to 0, and a lock at 0
discards while the others promise not to overwrite. Depth writes and
lighting are off while it draws; blending is additive (source one,
destination inverse source colour) unless the effect chooses otherwise.
Afterwards the scene's states are back: depth writes and lighting on,
blending source alpha over inverse source alpha, sprites off.

Particle records come from the manager's pool and go back to it when they
die or the emitter is deleted. Window thread only.
================================================================================
*/
class ParticleEmitter {
public:
    static constexpr int32_t kVertexBufferSize = 2048;
    static constexpr int32_t kBatchSize = 512;
    static constexpr uint32_t kVertexStride = 16;
    static constexpr uint32_t kVertexFormat = gfx::vf::kXyz | gfx::vf::kDiffuse;

    ParticleEmitter() = default;
    virtual ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Sets the effect's parameters and its clock; called by the manager when
    // the emitter is added.
    virtual void setup(ParticleManager& manager) = 0;
    // The vertex buffer (default pool) and the sprite texture's index. False
    // (logged) when the buffer cannot be made.
    virtual bool createDeviceObjects(gfx::RenderDevice* renderDevice);
    virtual void releaseDeviceObjects();
    virtual void update();
    // Every stored time moves later by the seconds (a pause's length).
    virtual void shiftTimes(double seconds);
    virtual void render(gfx::RenderDevice* renderDevice);
    virtual void setStopped(bool on);

    size_t liveCount() const { return particles.size(); }

    int32_t textureIndex = -1;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    std::vector<std::unique_ptr<Particle>> particles;  // oldest first
    double lastUpdateTime = 0;
    gfx::Vec3 emitterPosition;
    gfx::ColorValue startColour;
    gfx::ColorValue endColour;
    float particleDecay = 0;
    int32_t emitRate = 0;
    int32_t maxParticles = 0;
    float emitCarry = 0;
    float emitDuration = 0;
    double startTime = 0;
    bool stopped = false;
    bool alive = true;
    int32_t vertexBufferOffset = 0;
    int32_t batchSize = kBatchSize;
    int32_t vertexBufferSize = kVertexBufferSize;
    ParticleManager* manager = nullptr;  // not owned
    float pointSize = 0, pointSizeMin = 0, pointScaleA = 0, pointScaleB = 0, pointScaleC = 1;
    float updateInterval = 0;
    gfx::Vec3 velocitySpread;
    gfx::Vec3 positionSpread;
    float trailSpeedUnit = 0;
    float trailFade = 1;
    float trailDensity = 0;
    float trailLength = 0;
    float gravity = 0;
    float spawnThreshold = 0.1f;
    SceneObject* owner = nullptr;  // not owned
    int32_t renderGroup = 0;
    TString textureName;
    // The blend the points are drawn with.
    gfx::Blend sourceBlend = gfx::Blend::One;
    gfx::Blend destBlend = gfx::Blend::InvSrcColor;

protected:
    void applyParameters(const ParticleParameters& parameters);
    // The stop rule; false when the emitter has nothing left to do.
    bool checkStopped(double now);
    // A particle born at the emitter: position spread, life 1, the emitter's
    // colours and decay, a random velocity within the spread.
    virtual void bear(Particle& particle, double now);
    // Emits new particles (born by bear) for dt seconds.
    void emit(float dt, double now);
    std::unique_ptr<Particle> takeParticle();
    void returnParticle(std::unique_ptr<Particle> particle);
    // Runs the step on every particle present now, in order; a particle for
    // which it returns false goes back to the pool. Particles the step
    // appends stay, after the survivors.
    template <class Step>
    void stepParticles(Step step);

private:
    uint8_t* lockNextBatch();
};

// A value in 0..1 from the platform generator.
float unitRandom();
// A value in -1..1 from the platform generator.
float symmetricRandom();

template <class Step>
void ParticleEmitter::stepParticles(Step step) {
    const size_t count = particles.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (step(*particles[i])) {
            if (kept != i) {
                particles[kept] = std::move(particles[i]);
            }
            ++kept;
        } else {
            returnParticle(std::move(particles[i]));
        }
    }
    for (size_t i = count; i < particles.size(); ++i) {
        particles[kept++] = std::move(particles[i]);
    }
    particles.resize(kept);
}
