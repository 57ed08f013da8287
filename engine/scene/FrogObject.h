#pragma once

#include <cstdint>
#include <deque>

#include "engine/PooledModel.h"
#include "engine/scene/SceneObject.h"

class CMNPlayer;
class SkinnedMeshModel;

enum FrogState : int32_t {
    eFrogIdle = 0,
    eFrogHopping = 1,
    eFrogKnockedBack = 2,
};

enum FrogHopKind : int32_t {
    eFrogHopJump = 1,
    eFrogHopKnockBack = 2,
};

// One queued hop: a jump to a step of the path, or a drop to a lower level
// on the step the frog rests on. A jump's level is known only when it starts.
struct FrogHop {
    int32_t kind = eFrogHopJump;
    int32_t step = 0;
    int32_t level = 0;
};

// The heading from `from` toward `to` in the frogs' convention: atan2(dx, dz)
// with π as 3.14159, in the range (-π/2, 3π/2].
float frogYawFromTo(const gfx::Vec3& from, const gfx::Vec3& to);

/*
================================================================================
FrogObject

A player's frog in Speed Frog: it hops along the path as the player's
progress grows, and frogs sharing a step stand on each other. The frog drives
one skinned "frog.x" model lent by the resource manager's frog pool and works
through a queue of hops; the client game (through SceneGame) owns the path
and says where a frog lands.

Guarantees:
  queueHop / queueKnockBack
                    append; a hop in progress always finishes before the next
                    queued one starts.
  update(dt)        nothing while `paused`. A jump lasts d / 300 seconds for a
                    hop of d units (two thirds of that above 60 units), at most
                    0.2 s, landing one level above the frogs already there,
                    facing the next step, with a smoke puff; the frogs above it
                    on the step it leaves are told to drop. A knock-back drops
                    the frog straight down to the given level in 0.13 s under
                    gravity 300, without turning. The heading turns with the
                    share of the distance covered.
  jumpTo(step)      cancels every queued hop and places the frog at once,
                    standing, without a puff.
  standAt(step, level)
                    the same at a known level: the frog rests on the path
                    point of that step and level, facing the next step, as if
                    it had landed there (a table built from a saved game).
  resume(seconds)   clears `paused`; the hop start moves later by the pause.
  restoreDeviceObjects
                    a resting frog loses its vertical motion; a hop under
                    way still ends where it was going.
  destruction and deleteDeviceObjects return the model to the pool.

  FrogObject frog(player);
  frog.game = clientGame;
  frog.device = device;
  frog.particles = &particles;
  frog.init(device);
  frog.jumpTo(0);
  frog.queueHop(3);
  ...each frame: frog.update(dt); frog.render(device);
================================================================================
*/
class FrogObject : public SceneObject {
public:
    static constexpr float kJumpSpeed = 300.0f;
    static constexpr float kMaxJumpSeconds = 0.2f;
    static constexpr float kKnockBackSeconds = 0.13f;
    static constexpr float kGravity = 300.0f;
    static constexpr uint32_t kModelAmbient = 0xFFAAAAAA;

    explicit FrogObject(CMNPlayer* owner);
    ~FrogObject() override;

    // --- SceneObject -------------------------------------------------------------
    void update(float seconds) override;
    void render(gfx::RenderDevice* renderDevice) override;
    int initDeviceObjects() override;
    int deleteDeviceObjects() override;
    int invalidateDeviceObjects() override { return 0; }
    int restoreDeviceObjects() override;
    void init(gfx::RenderDevice* renderDevice) override;

    // --- Frog ------------------------------------------------------------------------
    void queueHop(uint16_t step);
    void queueKnockBack(uint16_t level);
    void jumpTo(uint16_t step);
    void standAt(uint16_t step, int32_t level);
    // Idle plays the stand animation, hopping the jump; a knock-back keeps
    // the animation it has.
    void setState(int32_t newState);
    void resume(double pausedSeconds);
    void releaseModel();

    int32_t getState() const { return state; }
    size_t queuedHops() const { return hops.size(); }
    const FrogHop& getCurrentHop() const { return currentHop; }
    double getHopStartTime() const { return hopStartTime; }
    double getHopDuration() const { return hopDuration; }
    const gfx::Vec3& getTargetPoint() const { return targetPoint; }
    float getTargetYaw() const { return targetYaw; }
    int32_t getCurrentLevel() const { return currentLevel; }
    int32_t getCurrentStep() const { return currentStep; }
    float getStateTime() const { return stateTime; }
    PooledModel* getModel() const { return model; }
    SkinnedMeshModel* getSkinnedModel() const;
    CMNPlayer* getOwner() const { return owner; }
    // The player went; the frog stays in the scene until it is cleared.
    void clearOwner() { owner = nullptr; }

    // Set by the client player while its game is paused.
    bool paused = false;

private:
    void moveTowardTarget(float seconds);
    void startNextHop();
    void startJump();
    void startKnockBack();

    std::deque<FrogHop> hops;
    int32_t state = eFrogIdle;
    FrogHop currentHop;
    double hopStartTime = 0;
    double hopDuration = 0;
    gfx::Vec3 startPoint, targetPoint;
    PooledModel* model = nullptr;  // lent by the frog pool
    float stateTime = 0;
    float startYaw = 0, targetYaw = 0;
    int32_t currentLevel = 0;
    int32_t currentStep = 0;
    CMNPlayer* owner = nullptr;  // not owned
};
