#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/ParticleEmitter.h"

class SceneObject;

/*
================================================================================
ParticleManager

Owner of every running particle effect and of the pool of particle records
they draw from. An effect is started by one call and lives by itself: it
stops emitting after its emission time and is deleted by the update after
its last particle died. The client game owns one manager, sets its `device`,
updates it once per frame and draws it by render group; scene objects reach
it through their `particles` field.

  ParticleManager particles;
  particles.device = device;
  particles.preallocateParticles();
  particles.addFire(x, y, z);                      // fire and its smoke
  particles.addSmokeTrail(ball, 0.3f, 0.3f, 0.3f, 1);
  ...each frame: particles.update(); particles.render(0);
  particles.removeByOwner(ball);                   // before the ball is deleted
  particles.pause(); ... particles.resume();       // effects carry on as if
                                                   // no time had passed
Records: 2,500 are made up front; an emitter takes records from the pool
(or new ones when it is empty) and gives them back when they die. They are
freed only by deleteAll(). Window thread only.
================================================================================
*/
class ParticleManager {
public:
    static constexpr int kPreallocatedParticles = 2500;

    ParticleManager() = default;
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    void preallocateParticles();
    // A pooled record, or a new one when the pool is empty.
    std::unique_ptr<Particle> takeParticle();
    void returnParticle(std::unique_ptr<Particle> particle);

    // Sets up the emitter (with its device objects on `device`), appends it
    // and returns the number of emitters.
    int addEmitter(std::unique_ptr<ParticleEmitter> emitter);
    void addFire(float x, float y, float z);
    void addSmokePuff(float x, float y, float z);
    // Smoke of the colour behind the object, which moves it.
    void addSmokeTrail(SceneObject* object, float r, float g, float b, float a);
    // A small burst 100 to 130 units above the point.
    void addBurst(float x, float y, float z);
    // A fountain 100 to 130 units above the point.
    void addFountain(float x, float y, float z);
    // Deletes every emitter that follows the object; nothing when none does.
    void removeByOwner(const SceneObject* object);

    // Every emitter's update, in order; those no longer alive are deleted.
    void update();
    void render(int32_t group);
    void restoreDeviceObjects(gfx::RenderDevice* renderDevice);
    void invalidateDeviceObjects();
    void pause();
    // Moves every stored time later by the time since pause().
    void resume();
    // Deletes every emitter (their records go back to the pool).
    void clear();
    // Releases the device objects, deletes every emitter and frees the pool.
    void deleteAll();

    size_t pooledCount() const { return pool.size(); }
    size_t emitterCount() const { return emitters.size(); }
    // Live particles of every emitter.
    size_t liveCount() const;

    std::vector<std::unique_ptr<Particle>> pool;
    std::vector<std::unique_ptr<ParticleEmitter>> emitters;
    gfx::RenderDevice* device = nullptr;  // not owned
    double pauseTime = 0;
};
