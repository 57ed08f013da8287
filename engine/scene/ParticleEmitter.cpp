/*
 * Holds the base rules for a particle emitter and the point-sprite renderer that every effect
 * shares. applyParameters copies a parameter set and starts the clock. Each update reads gAppTime
 * and lets checkStopped end the emitter once its emit time is over and its particles are gone. It
 * then steps the live particles, bears dead ones again while running, and tops up with emit.
 * Particles come from the ParticleManager and go back to it when one is set. render draws each
 * particle as a short trail of coloured points, written in batches into a ring in the vertex
 * buffer that createDeviceObjects makes and releaseDeviceObjects frees.
 */
#include "engine/scene/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SceneObject.h"
#include "platform/Random.h"

using gfx::RenderState;
using gfx::Vec3;

float unitRandom() {
    // Divides a raw draw by plat::kRandomMax, so the result lies in 0..1 when randomNext returns
    // values in 0..kRandomMax.
    return static_cast<float>(plat::randomNext()) / static_cast<float>(plat::kRandomMax);
}

float symmetricRandom() {
    // Maps 0..1 onto -1..1.
    return 2.0f * unitRandom() - 1.0f;
}

// Chooses how many points draw one particle's trail. Worked case: with speedUnit 1000 and
// speedSquared 5000, the speed first falls below 9 * 1000 at i = 2, giving 4 steps, and density
// 0.5 halves that to 2. At or above 20.25 * speedUnit the count is 8, and the result is never
// below 1.
int32_t trailPointCount(float speedSquared, float speedUnit, float density) {
    // Density 0 short-circuits to a single point.
    if (density == 0.0f) {
        return 1;
    }
    int32_t steps = 8;
    const float limits[] = {1.0f, 4.0f, 9.0f, 12.25f, 16.0f, 20.25f};
    for (int32_t i = 0; i < 6; ++i) {
        if (speedSquared < limits[i] * speedUnit) {
            steps = i + 2;
            break;
        }
    }
    return std::max(1, static_cast<int32_t>(static_cast<float>(steps) * density));
}

namespace {

// Negative, zero and NaN inputs give 0 through the negated comparison; an input of 0.5 gives
// 127.5, which rounds to 128.
uint32_t toByte(float component) {
    const float scaled = component * 255.0f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(std::lround(scaled));
}

gfx::ColorValue scaled(const gfx::ColorValue& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}

struct PointVertex {
    float x, y, z;
    uint32_t colour;
};
// Keeps the vertex struct the same size as the stride used for buffer sizes, locks and the stream
// source.
static_assert(sizeof(PointVertex) == ParticleEmitter::kVertexStride);

}  // namespace

uint32_t packParticleColour(const gfx::ColorValue& colour) {
    // Packs alpha, red, green and blue from the high byte down.
    return toByte(colour.a) << 24 | toByte(colour.r) << 16 | toByte(colour.g) << 8 |
           toByte(colour.b);
}

// Particles go back to the manager. Without a manager, returnParticle keeps nothing, so each
// particle is freed when its unique_ptr ends.
ParticleEmitter::~ParticleEmitter() {
    releaseDeviceObjects();
    for (auto& particle : particles) {
        returnParticle(std::move(particle));
    }
    particles.clear();
}

// Resets the point scale factors to A = B = 0 and C = 1, and spawnThreshold to 0.1, for every
// effect. startTime and lastUpdateTime become now, so a setup that wants a different first dt must
// change lastUpdateTime after this call.
void ParticleEmitter::applyParameters(const ParticleParameters& p) {
    textureName = p.textureName;
    startColour = p.startColour;
    endColour = p.endColour;
    particleDecay = p.decay;
    emitRate = p.emitRate;
    maxParticles = p.maxParticles;
    emitDuration = p.emitSeconds;
    pointSize = p.pointSize;
    pointSizeMin = 0;
    pointScaleA = 0;
    pointScaleB = 0;
    pointScaleC = 1;
    velocitySpread = p.velocitySpread;
    positionSpread = p.positionSpread;
    gravity = p.gravity;
    trailSpeedUnit = p.trailSpeedUnit;
    trailFade = p.trailFade;
    trailDensity = p.trailDensity;
    trailLength = p.trailLength;
    spawnThreshold = 0.1f;
    startTime = gAppTime.load();
    lastUpdateTime = startTime;
}

bool ParticleEmitter::createDeviceObjects(gfx::RenderDevice* renderDevice) {
    if (!renderDevice) {
        return false;
    }
    // Sized for vertexBufferSize vertices; render writes into it as a ring of batchSize-vertex
    // pieces.
    vertexBuffer = renderDevice->createVertexBuffer(
        static_cast<uint32_t>(vertexBufferSize) * kVertexStride,
        gfx::usage::kDynamic | gfx::usage::kWriteOnly | gfx::usage::kPoints, kVertexFormat,
        gfx::Pool::Default);
    if (!vertexBuffer) {
        gLog.logMessage(eLogLevelInfo, u"ParticleEmitter::createDeviceObjects--> no vertex buffer");
        return false;
    }
    // textureIndex is -1 when no resource manager exists, and render then sets no texture.
    textureIndex = gResourceManager ? gResourceManager->fetchTextureIndex(textureName) : -1;
    return true;
}

void ParticleEmitter::releaseDeviceObjects() {
    vertexBuffer.reset();
}

// Adding the same amount to every stored time keeps ages, the next dt and the emitDuration window
// unchanged when the clock moves by that amount.
void ParticleEmitter::shiftTimes(double seconds) {
    for (auto& particle : particles) {
        particle->birthTime += seconds;
    }
    startTime += seconds;
    lastUpdateTime += seconds;
}

void ParticleEmitter::setStopped(bool on) {
    stopped = on;
}

std::unique_ptr<Particle> ParticleEmitter::takeParticle() {
    // Without a manager, each particle is a fresh allocation. Its fields are not reset here, so
    // callers fill them through bear or an explicit Particle{}.
    return manager ? manager->takeParticle() : std::make_unique<Particle>();
}

void ParticleEmitter::returnParticle(std::unique_ptr<Particle> particle) {
    if (manager && particle) {
        manager->returnParticle(std::move(particle));
    }
}

bool ParticleEmitter::checkStopped(double now) {
    // setStopped is virtual, so reaching emitDuration also runs the smoke trail's version, which
    // clears its owner.
    if (!stopped && now - startTime >= emitDuration) {
        setStopped(true);
    }
    // The emitter is reported dead, through alive, only when it is stopped and has no particles
    // left, so its existing particles finish their lives first.
    if (stopped && particles.empty()) {
        alive = false;
        return false;
    }
    return true;
}

// Every particle born here is a head that starts at life 1, at the emitter, with each axis
// jittered by up to plus or minus its spread. An axis with spread 0 takes no random draw.
void ParticleEmitter::bear(Particle& p, double now) {
    p.isHead = 1;
    p.birthTime = now;
    p.position = emitterPosition;
    if (positionSpread.x != 0.0f) {
        p.position.x += positionSpread.x * symmetricRandom();
    }
    if (positionSpread.y != 0.0f) {
        p.position.y += positionSpread.y * symmetricRandom();
    }
    if (positionSpread.z != 0.0f) {
        p.position.z += positionSpread.z * symmetricRandom();
    }
    p.lastPosition = p.position;
    p.life = 1.0f;
    p.colour = startColour;
    p.fadeColour = endColour;
    p.decayRate = particleDecay;
    p.velocity.x = velocitySpread.x * symmetricRandom();
    p.velocity.y = velocitySpread.y * symmetricRandom();
    p.velocity.z = velocitySpread.z * symmetricRandom();
    p.initialVelocity = p.velocity;
}

void ParticleEmitter::emit(float dt, double now) {
    const auto live = static_cast<int32_t>(particles.size());
    if (stopped || live >= maxParticles) {
        return;
    }
    // In double: a burst's first pass covers the whole clock time.
    const double wanted = static_cast<double>(emitRate) * dt + emitCarry;
    // Worked case: rate 10, dt 0.016 and a carry of 1 ask for 1.16, which truncates to 1. Asking
    // for room or more fills exactly the free places.
    const int32_t room = maxParticles - live;
    const int32_t count = wanted >= room ? room : std::max(0, static_cast<int32_t>(wanted));
    // The carry is set to 1 after every call, so each later call that finds room births at least
    // one particle.
    emitCarry = 1.0f;
    for (int32_t i = 0; i < count; ++i) {
        auto particle = takeParticle();
        bear(*particle, now);
        particles.push_back(std::move(particle));
    }
}

void ParticleEmitter::update() {
    const double now = gAppTime.load();
    if (!checkStopped(now)) {
        return;
    }
    if (owner) {
        emitterPosition = owner->position;
    }
    const auto dt = static_cast<float>(now - lastUpdateTime);
    stepParticles([&](Particle& p) {
        // Moves by the velocity before gravity changes it, then decays life linearly. A particle
        // whose life reaches 0 is born again at the emitter unless the emitter has stopped.
        p.position = p.lastPosition + p.velocity * dt;
        p.lastPosition = p.position;
        p.velocity.y += dt * gravity;
        p.life -= dt * p.decayRate;
        if (p.life > 0.0f) {
            return true;
        }
        if (stopped) {
            return false;
        }
        bear(p, now);
        return true;
    });
    emit(dt, now);
    lastUpdateTime = now;
}

// Worked case: vertexBufferSize 2048 and batchSize 512 give offsets 512, 1024, 1536 and then 0.
// Only the wrap discards the buffer; the other locks use no-overwrite, so vertices already queued
// for drawing stay intact.
uint8_t* ParticleEmitter::lockNextBatch() {
    vertexBufferOffset += batchSize;
    if (vertexBufferOffset >= vertexBufferSize) {
        vertexBufferOffset = 0;
    }
    const uint32_t flags = vertexBufferOffset == 0 ? gfx::lock::kDiscard : gfx::lock::kNoOverwrite;
    return vertexBuffer->lock(static_cast<uint32_t>(vertexBufferOffset) * kVertexStride,
                              static_cast<uint32_t>(batchSize) * kVertexStride, flags);
}

void ParticleEmitter::render(gfx::RenderDevice* renderDevice) {
    // A batchSize above the buffer size would lock a range past the buffer's end, so it is
    // rejected with the other missing pieces.
    if (particles.empty() || !renderDevice || !vertexBuffer || batchSize <= 0 ||
        batchSize > vertexBufferSize) {
        return;
    }
    // Depth writes and lighting are switched off for the sprites and back on at the end.
    renderDevice->setRenderState(RenderState::DepthWrite, false);
    renderDevice->setTexture(
        0, gResourceManager ? gResourceManager->getTexture(textureIndex) : nullptr);
    renderDevice->setRenderState(RenderState::PointSpriteEnable, true);
    renderDevice->setRenderState(RenderState::PointScaleEnable, true);
    renderDevice->setRenderStateFloat(RenderState::PointSize, pointSize);
    renderDevice->setRenderStateFloat(RenderState::PointSizeMin, pointSizeMin);
    renderDevice->setRenderStateFloat(RenderState::PointScaleA, pointScaleA);
    renderDevice->setRenderStateFloat(RenderState::PointScaleB, pointScaleB);
    renderDevice->setRenderStateFloat(RenderState::PointScaleC, pointScaleC);
    renderDevice->setRenderState(RenderState::Lighting, false);
    renderDevice->setRenderState(RenderState::AlphaBlend, true);
    renderDevice->setRenderState(RenderState::SrcBlend, sourceBlend);
    renderDevice->setRenderState(RenderState::DestBlend, destBlend);
    renderDevice->setStreamSource(0, vertexBuffer.get(), kVertexStride);
    renderDevice->setVertexFormat(kVertexFormat);
    renderDevice->setTransform(gfx::TransformKind::World, gfx::matrixIdentity());

    auto* batch = reinterpret_cast<PointVertex*>(lockNextBatch());
    int32_t inBatch = 0;
    for (const auto& particle : particles) {
        if (!batch) {
            break;
        }
        const Particle& p = *particle;
        const float speedSquared = gfx::dot(p.velocity, p.velocity);
        const int32_t points = trailPointCount(speedSquared, trailSpeedUnit, trailDensity);
        const Vec3 step = p.velocity * (trailLength / static_cast<float>(points));
        // Interpolates from fadeColour at life 0 to colour at life 1, so life 0.25 sits a quarter
        // of the way.
        gfx::ColorValue colour = {p.fadeColour.r + p.life * (p.colour.r - p.fadeColour.r),
                                  p.fadeColour.g + p.life * (p.colour.g - p.fadeColour.g),
                                  p.fadeColour.b + p.life * (p.colour.b - p.fadeColour.b),
                                  p.fadeColour.a + p.life * (p.colour.a - p.fadeColour.a)};
        Vec3 at = p.position;
        // Each further point moves on by trailLength / points of the velocity and multiplies the
        // colour by trailFade, so with trailFade 0.8 the third point has 0.64 of the first's
        // colour.
        for (int32_t i = 0; i < points; ++i) {
            batch[inBatch++] = {at.x, at.y, at.z, packParticleColour(colour)};
            at = at + step;
            colour = scaled(colour, trailFade);
            // A full batch is drawn at once and the next piece locked. A failed lock ends both
            // loops, since the outer loop checks batch too.
            if (inBatch == batchSize) {
                vertexBuffer->unlock();
                renderDevice->drawPrimitive(gfx::Primitive::PointList,
                                            static_cast<uint32_t>(vertexBufferOffset),
                                            static_cast<uint32_t>(inBatch));
                inBatch = 0;
                batch = reinterpret_cast<PointVertex*>(lockNextBatch());
                if (!batch) {
                    break;
                }
            }
        }
    }
    // Unlocks only while a lock is held; a last empty batch is unlocked but not drawn.
    if (batch) {
        vertexBuffer->unlock();
        if (inBatch > 0) {
            renderDevice->drawPrimitive(gfx::Primitive::PointList,
                                        static_cast<uint32_t>(vertexBufferOffset),
                                        static_cast<uint32_t>(inBatch));
        }
    }

    // Leaves point sprites off, depth writes and lighting on, and alpha blending on as SrcAlpha
    // over InvSrcAlpha, whatever blend the emitter used.
    renderDevice->setRenderState(RenderState::PointSpriteEnable, false);
    renderDevice->setRenderState(RenderState::PointScaleEnable, false);
    renderDevice->setRenderState(RenderState::DepthWrite, true);
    renderDevice->setRenderState(RenderState::Lighting, true);
    renderDevice->setRenderState(RenderState::AlphaBlend, true);
    renderDevice->setRenderState(RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    renderDevice->setRenderState(RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
}
