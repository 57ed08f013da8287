/*
 * Keeps the list of running emitters and the pool of particle records they share. Each add call
 * builds an effect, and addEmitter links it to this manager, runs its setup, makes its device
 * objects on `device` and appends it. update() steps every emitter and erases the ones no longer
 * alive, while render() draws only the emitters of one group. Records move between the pool and
 * the emitters through takeParticle and returnParticle. pause() stores the clock, and resume()
 * shifts every emitter's times by the gap since then.
 */
#include "engine/scene/ParticleManager.h"

#include <algorithm>

#include "core/AppClock.h"
#include "engine/scene/ParticleEffects.h"
#include "engine/scene/SceneObject.h"

ParticleManager::~ParticleManager() {
    deleteAll();
}

void ParticleManager::preallocateParticles() {
    // The reservation grows by the batch on top of what the pool already holds, so a second call
    // adds another 2,500 records rather than topping the pool up to 2,500.
    pool.reserve(pool.size() + kPreallocatedParticles);
    for (int i = 0; i < kPreallocatedParticles; ++i) {
        pool.push_back(std::make_unique<Particle>());
    }
}

std::unique_ptr<Particle> ParticleManager::takeParticle() {
    if (pool.empty()) {
        return std::make_unique<Particle>();
    }
    // Records are taken from the back, so the one returned last is reused first; an empty pool
    // costs a fresh allocation instead of failing.
    std::unique_ptr<Particle> particle = std::move(pool.back());
    pool.pop_back();
    return particle;
}

void ParticleManager::returnParticle(std::unique_ptr<Particle> particle) {
    // A null record is dropped, so the pool holds only real records.
    if (particle) {
        pool.push_back(std::move(particle));
    }
}

int ParticleManager::addEmitter(std::unique_ptr<ParticleEmitter> emitter) {
    // A null emitter changes nothing, and the count comes back as before.
    if (!emitter) {
        return static_cast<int>(emitters.size());
    }
    // Device objects are made only after setup(), which sets the effect's parameters such as its
    // texture name.
    emitter->manager = this;
    emitter->setup(*this);
    emitter->createDeviceObjects(device);
    emitters.push_back(std::move(emitter));
    return static_cast<int>(emitters.size());
}

void ParticleManager::addFire(float x, float y, float z) {
    // Fire and smoke are two separate emitters at the same point; each stops and is deleted on its
    // own clock.
    auto fire = std::make_unique<FireEmitter>();
    fire->emitterPosition = {x, y, z};
    addEmitter(std::move(fire));
    auto smoke = std::make_unique<FireSmokeEmitter>();
    smoke->emitterPosition = {x, y, z};
    addEmitter(std::move(smoke));
}

void ParticleManager::addSmokePuff(float x, float y, float z) {
    auto puff = std::make_unique<SmokePuffEmitter>();
    puff->emitterPosition = {x, y, z};
    addEmitter(std::move(puff));
}

void ParticleManager::addSmokeTrail(SceneObject* object, float r, float g, float b, float a) {
    auto trail = std::make_unique<SmokeTrailEmitter>();
    trail->owner = object;
    trail->startColour = {r, g, b, a};
    // The trail starts at the object's current position; with a null object it has no owner to
    // follow.
    if (object) {
        trail->emitterPosition = object->position;
    }
    addEmitter(std::move(trail));
}

void ParticleManager::addBurst(float x, float y, float z) {
    auto burst = std::make_unique<BurstEmitter>();
    // Example: y = 10 and a random 0.5 put the burst at 10 + 100 + 15 = 125.
    burst->emitterPosition = {x, y + 100.0f + 30.0f * unitRandom(), z};
    addEmitter(std::move(burst));
}

void ParticleManager::addFountain(float x, float y, float z) {
    auto fountain = std::make_unique<FountainEmitter>();
    fountain->emitterPosition = {x, y + 100.0f + 30.0f * unitRandom(), z};
    addEmitter(std::move(fountain));
}

void ParticleManager::removeByOwner(const SceneObject* object) {
    if (!object) {
        return;
    }
    // Every emitter of the object goes: one that stayed would read the
    // object after it is deleted.
    std::erase_if(emitters, [object](const std::unique_ptr<ParticleEmitter>& emitter) {
        return emitter->owner == object;
    });
}

void ParticleManager::update() {
    // The index moves on only past a kept emitter; after an erase the next emitter has slid into
    // slot i, so none is skipped and the order stays.
    for (size_t i = 0; i < emitters.size();) {
        emitters[i]->update();
        if (emitters[i]->alive) {
            ++i;
        } else {
            emitters.erase(emitters.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void ParticleManager::render(int32_t group) {
    for (auto& emitter : emitters) {
        if (emitter->renderGroup == group) {
            emitter->render(device);
        }
    }
}

void ParticleManager::restoreDeviceObjects(gfx::RenderDevice* renderDevice) {
    for (auto& emitter : emitters) {
        emitter->createDeviceObjects(renderDevice);
    }
}

void ParticleManager::invalidateDeviceObjects() {
    for (auto& emitter : emitters) {
        emitter->releaseDeviceObjects();
    }
}

void ParticleManager::pause() {
    pauseTime = gAppTime.load();
}

void ParticleManager::resume() {
    // Example: paused at 10.0 s and resumed at 12.5 s shifts every emitter by 2.5 s, so their
    // update and emission clocks skip the gap.
    const double paused = gAppTime.load() - pauseTime;
    for (auto& emitter : emitters) {
        emitter->shiftTimes(paused);
    }
}

void ParticleManager::clear() {
    emitters.clear();
}

void ParticleManager::deleteAll() {
    // Device objects are released first, then the emitters, whose records go back to the pool just
    // before the pool itself is freed.
    invalidateDeviceObjects();
    emitters.clear();
    pool.clear();
}

size_t ParticleManager::liveCount() const {
    // Adds up each emitter's list length; records sitting in the pool are not counted.
    size_t count = 0;
    for (const auto& emitter : emitters) {
        count += emitter->liveCount();
    }
    return count;
}
