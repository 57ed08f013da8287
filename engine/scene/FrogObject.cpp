/*
 * Moves a frog through its queue of hops. update, unless paused, advances the hop under way and,
 * once the frog is idle, pops the next queued one. A jump solves a constant-acceleration path that
 * reaches the landing point the client game picks in a set time. A knock-back drops the frog
 * straight down under gravity. Either ends when all three axes have reached the target. jumpTo and
 * standAt place the frog at once and empty the queue.
 */
#include "engine/scene/FrogObject.h"

#include <algorithm>
#include <cmath>

#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SceneGame.h"
#include "engine/scene/SkinnedMeshModel.h"

using gfx::Vec3;

namespace {

constexpr float kPi = 3.14159f;
constexpr float kHalfPi = 1.570795f;
// The jump's slight drift; it is cancelled on every axis the hop does not move.
const Vec3 kJumpAcceleration{0.2f, 0.1f, 0.2f};

// Maps axis index 0, 1, 2 to x, y, z so per-axis code can loop.
float& axis(Vec3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

}  // namespace

// Zero components are handled first, so no division by zero occurs and two points on one vertical
// give π. For example, dx = 1 and dz = -1 give π/2 + π/4 = 3π/4.
float frogYawFromTo(const Vec3& from, const Vec3& to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    if (dx == 0.0f) {
        return dz > 0.0f ? 0.0f : kPi;
    }
    if (dz == 0.0f) {
        return dx > 0.0f ? kHalfPi : -kHalfPi;
    }
    if (dx < 0.0f && dz < 0.0f) {
        return std::atan(dx / dz) + kPi;
    }
    if (dx > 0.0f && dz < 0.0f) {
        return kHalfPi - std::atan(dz / dx);
    }
    return std::atan(dx / dz);
}

FrogObject::FrogObject(CMNPlayer* frogOwner) : owner(frogOwner) {
    kind = eSceneObjectFrog;
    // The frog starts with downward acceleration; each hop replaces it with its own.
    acceleration.y = -kGravity;
    useOwnMaterial = true;
}

FrogObject::~FrogObject() {
    releaseModel();
}

SkinnedMeshModel* FrogObject::getSkinnedModel() const {
    return dynamic_cast<SkinnedMeshModel*>(model);
}

void FrogObject::init(gfx::RenderDevice* renderDevice) {
    (void)renderDevice;  // the owning game sets the device
    objectId = 0;
    if (!model && gResourceManager) {
        model = gResourceManager->acquireFrogModel();
    }
    hops.clear();
}

int FrogObject::initDeviceObjects() {
    setState(eFrogIdle);
    return 0;
}

int FrogObject::deleteDeviceObjects() {
    releaseModel();
    return 0;
}

int FrogObject::restoreDeviceObjects() {
    // Only a resting frog loses its vertical motion: a hop or a drop under
    // way (a window resize resets the device at any moment) keeps its own,
    // or the frog would never reach the height it was going to and would
    // stay hopping, its queued hops never starting.
    if (state == eFrogIdle) {
        velocity.y = 0;
        acceleration.y = 0;
    }
    return 0;
}

void FrogObject::releaseModel() {
    if (model && gResourceManager) {
        gResourceManager->releaseFrogModel(model);
    }
    model = nullptr;
}

void FrogObject::setState(int32_t newState) {
    stateTime = static_cast<float>(gAppTime);
    if (newState == eFrogHopping || newState == eFrogIdle) {
        if (model) {
            model->setAnimation(newState == eFrogHopping ? eAnimJump : eAnimStand);
        }
        stateChanged = true;
    }
    // Any state other than idle or hopping is stored without touching the animation or
    // stateChanged.
    state = newState;
}

void FrogObject::queueHop(uint16_t step) {
    hops.push_back({eFrogHopJump, step, 0});
}

void FrogObject::queueKnockBack(uint16_t level) {
    hops.push_back({eFrogHopKnockBack, 0, level});
}

void FrogObject::jumpTo(uint16_t step) {
    setState(eFrogIdle);
    if (game) {
        targetPoint = game->getFrogStackPoint(step);
        position = targetPoint;
        // The level comes from the step of the last hop, not the new one.
        currentLevel = game->countFrogsAt(currentHop.step);
    }
    currentStep = step;
    hops.clear();
}

void FrogObject::standAt(uint16_t step, int32_t level) {
    setState(eFrogIdle);
    hops.clear();
    currentHop = {eFrogHopJump, step, level};
    currentStep = step;
    currentLevel = level;
    velocity = Vec3{};
    if (game) {
        targetPoint = game->getFrogPathPoint(step, level);
        position = targetPoint;
        startPoint = targetPoint;
        yaw = targetYaw = frogYawFromTo(targetPoint, game->getFrogStackPoint(step + 1));
    }
}

void FrogObject::resume(double pausedSeconds) {
    // Moving the start later by the pause keeps the hop's elapsed time what it was when the pause
    // began.
    hopStartTime += pausedSeconds;
    paused = false;
}

void FrogObject::update(float seconds) {
    if (paused) {
        return;
    }
    // The hop under way runs before the queue is checked, so a hop that lands this frame lets the
    // next one start in the same update.
    if (state == eFrogHopping || state == eFrogKnockedBack) {
        moveTowardTarget(seconds);
    }
    if (state == eFrogIdle && !hops.empty()) {
        startNextHop();
    }
}

void FrogObject::moveTowardTarget(float seconds) {
    // Velocity is advanced first, then position with the new velocity.
    velocity = velocity + acceleration * seconds;
    position = position + velocity * seconds;
    if (SkinnedMeshModel* skinned = getSkinnedModel()) {
        skinned->animate();
    }

    for (int i = 0; i < 3; ++i) {
        const float start = axis(startPoint, i);
        const float target = axis(targetPoint, i);
        float& at = axis(position, i);
        // An axis that reaches or passes its target is snapped to it and stops accelerating. Its
        // velocity is kept, so the snap repeats each frame until the other axes arrive.
        if ((start < target && at >= target) || (start >= target && at <= target)) {
            at = target;
            axis(acceleration, i) = 0;
        }
    }

    // Landing needs all three axes snapped; only then do the hop's step and level become the
    // frog's.
    if (position.x == targetPoint.x && position.y == targetPoint.y && position.z == targetPoint.z) {
        setState(eFrogIdle);
        if (particles) {
            particles->addSmokePuff(position.x, position.y, position.z);
        }
        yaw = targetYaw;
        currentLevel = currentHop.level;
        currentStep = currentHop.step;
    }

    // The heading follows the share of straight-line distance covered, capped at 1. Halfway
    // through a hop from yaw 0 to π/2, the frog faces π/4. A hop of no length takes the target
    // heading at once.
    const float length = gfx::length(targetPoint - startPoint);
    const float ratio =
        length > 0.0f ? std::min(1.0f, gfx::length(position - startPoint) / length) : 1.0f;
    yaw = startYaw + ratio * (targetYaw - startYaw);
}

void FrogObject::startNextHop() {
    startPoint = position;
    currentHop = hops.front();
    hops.pop_front();
    if (currentHop.kind == eFrogHopJump) {
        startJump();
    } else {
        startKnockBack();
    }
}

void FrogObject::startJump() {
    setState(eFrogHopping);
    hopStartTime = gAppTime;
    currentHop.level = -1;
    targetPoint = position;
    if (game) {
        game->findFrogLandingPoint(currentHop.step, targetPoint, currentHop.level, owner);
    }
    acceleration = kJumpAcceleration;

    const float distance = gfx::length(position - targetPoint);
    // A hop lasts d/300 seconds. A 45-unit hop takes 0.15 s and a 90-unit hop 0.3 × 2/3 = 0.2 s;
    // anything longer is capped at 0.2 s.
    float duration = distance * 0.0033333334f;
    if (distance > 60.0f) {
        duration *= 2.0f / 3.0f;
    }
    duration = std::min(duration, kMaxJumpSeconds);
    hopDuration = duration;

    // Solved so that the frog arrives at the target after `duration`.
    for (int i = 0; i < 3; ++i) {
        const float start = axis(position, i);
        const float target = axis(targetPoint, i);
        if (start == target) {
            // Also covers a hop of no length, whose duration is 0.
            axis(velocity, i) = 0;
            axis(acceleration, i) = 0;
            continue;
        }
        // This follows from target = start + v·t + ½·a·t². For example, 30 units in x over 0.1 s
        // with a = 0.2 gives v = (30 - 0.001)/0.1 ≈ 299.99.
        axis(velocity, i) =
            (target - start - 0.5f * axis(acceleration, i) * duration * duration) / duration;
    }

    startYaw = yaw;
    targetYaw =
        game ? frogYawFromTo(targetPoint, game->getFrogStackPoint(currentHop.step + 1)) : yaw;
    if (game) {
        // currentStep and currentLevel still name the spot being left, since they change only on
        // landing.
        game->lowerFrogsAbove(currentStep, currentLevel);
    }
}

void FrogObject::startKnockBack() {
    acceleration = {0, -kGravity, 0};
    hopStartTime = gAppTime;
    targetPoint = position;
    if (game) {
        // A knock-back's level lies on the step the frog rests on; the hop's step is set to match,
        // so landing leaves currentStep unchanged.
        targetPoint = game->getFrogPathPoint(currentStep, currentHop.level);
    }
    currentHop.step = currentStep;
    hopDuration = kKnockBackSeconds;
    setState(eFrogKnockedBack);

    // The drop is straight down: a frog standing off its step's line would
    // otherwise never meet the target across and would hang in the air.
    position.x = targetPoint.x;
    position.z = targetPoint.z;
    startPoint = position;
    const float t = kKnockBackSeconds;
    // This follows from target = start + v·t - ½·g·t². A 10-unit fall needs v = (-10 + 2.535)/0.13
    // ≈ -57.4.
    velocity = {0, (targetPoint.y - position.y + 0.5f * kGravity * t * t) / t, 0};
    startYaw = yaw;
    targetYaw = yaw;
}

void FrogObject::render(gfx::RenderDevice* renderDevice) {
    SkinnedMeshModel* skinned = getSkinnedModel();
    gfx::RenderDevice* target = device ? device : renderDevice;
    // Nothing is drawn without a skinned model or a device; the frog's own device is preferred.
    if (!skinned || !target) {
        return;
    }
    const gfx::Matrix turn = gfx::rotationYawPitchRoll(yaw, pitch, roll);
    const gfx::Matrix move = gfx::translation(position);
    gfx::Matrix world = turn;
    if (scale != 1.0f) {
        world = world * gfx::scaling(scale, scale, scale);
    }
    // The device receives the scaled world matrix, while the model is given the unscaled turn and
    // the translation.
    target->setTransform(gfx::TransformKind::World, world * move);
    target->setRenderState(gfx::RenderState::Ambient, kModelAmbient);
    skinned->render(turn, move);
    // Ambient and the vertex format are reset for whatever draws next.
    target->setRenderState(gfx::RenderState::Ambient, 0xFF000000u);
    target->setVertexFormat(gfx::vf::kXyz | gfx::vf::kNormal | gfx::vf::kTex1);
}
