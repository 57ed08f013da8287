/*
 * Drives an animated character on the table. Its state picks the skinned model's animation. update
 * moves it by state: sideways away from a dodged object's motion, or toward a chased character
 * until it is caught, and then sets its height from the raised table areas. The model is acquired
 * from the resource manager by skin model type and released back to it. render builds the world
 * matrix from yaw, pitch, roll, scale and position.
 */
#include "engine/scene/CharacterObject.h"

#include <cmath>

#include "engine/ResourceManager.h"
#include "engine/SceneTextureFilter.h"
#include "engine/scene/SceneGame.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "platform/Random.h"

using gfx::Vec3;

namespace {

// Five places, as the characters' headings have always been computed: a
// heading from atan2 alone would differ in the last digits.
constexpr float kPi = 3.14159f;
constexpr float kHalfPi = 1.570795f;

// The table's raised areas: the back-left corner and the wide back part.
constexpr float kRaisedSplitX = -140.0f;
constexpr float kCornerFrontZ = 148.0f;
constexpr float kBackFrontZ = -28.0f;
constexpr float kCornerHeight = 2.3f;
constexpr float kBackHeight = 4.6f;

// Outside the dodge and chase states, a character below this height has its vertical speed and
// acceleration zeroed.
constexpr float kLostBelowY = -1000.0f;

// The animation each state plays; -1 for a state without one. A taunt is
// decided when it starts.
int32_t animationForState(int32_t state) {
    switch (state) {
        case eCharacterStand:
            return eAnimStand;
        case eCharacterWalk:
        case eCharacterDodge:
        case eCharacterChase:
            return eAnimWalk;
        case eCharacterJump:
            return eAnimJump;
        case eCharacterCelebrate:
            return eAnimCelebration;
        case eCharacterTaunt:
            // The random draw happens on each call, so entering the taunt state again may pick the
            // other taunt.
            return plat::randomNext() % 2 == 0 ? eAnimTaunt1 : eAnimTaunt2;
        case eCharacterFall:
            return eAnimFall;
        case eCharacterStatic:
            return eAnimStatic;
        default:
            return -1;
    }
}

}  // namespace

// Yaw in the xz plane by sign cases, with y ignored. From the origin to (1, 0, 1) the last case
// gives atan(1) + kPi ≈ 3.927. Straight along +z gives kPi, and along -z gives 0. Equal points
// also give 0, because dx is 0 and dz is not above 0.
float yawFromTo(const Vec3& from, const Vec3& to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    if (dx == 0.0f) {
        return dz > 0.0f ? kPi : 0.0f;
    }
    if (dz == 0.0f) {
        return dx > 0.0f ? -kHalfPi : kHalfPi;
    }
    if (dx < 0.0f && dz < 0.0f) {
        return std::atan(dx / dz) + 2.0f * kPi;
    }
    if (dx > 0.0f && dz < 0.0f) {
        return 3.0f * kHalfPi - std::atan(dz / dx);
    }
    return std::atan(dx / dz) + kPi;
}

CharacterObject::CharacterObject() {
    kind = eSceneObjectCharacter;
    // Characters are never picked by the pointer, and they start with no vertical acceleration.
    pickable = false;
    acceleration.y = 0;
}

CharacterObject::~CharacterObject() {
    releaseModel();
}

SkinnedMeshModel* CharacterObject::getSkinnedModel() const {
    // Null when there is no model or it is not a skinned one; each caller here checks for that.
    return dynamic_cast<SkinnedMeshModel*>(model);
}

// --- Model and state -----------------------------------------------------------------------

void CharacterObject::setSkinModelType(int32_t type) {
    skinModelType = type;
    // Surfer models are five times larger; scale also sizes the bounding boxes below.
    scale = type == eSkinModelTypeSurfer ? 5.0f : 1.0f;
    // A model of another type is released before acquiring, so at most one model is held.
    if (model && model->getSkinModelType() != type) {
        releaseModel();
    }
    if (!model && gResourceManager) {
        model = gResourceManager->acquireCharacterModel(type);
    }
    // Reapplies the current state so a freshly acquired model starts that state's animation.
    setState(state, 0);
}

void CharacterObject::setModelScale(float factor) {
    if (SkinnedMeshModel* skinned = getSkinnedModel()) {
        skinned->scaleFactor = factor;
    }
}

void CharacterObject::releaseModel() {
    if (model && gResourceManager) {
        gResourceManager->releaseCharacterModel(model);
    }
    model = nullptr;
}

void CharacterObject::setState(int32_t newState, float argument) {
    (void)argument;  // none of the states takes one
    // Without a model only the state number is stored: no animation, no stateChanged, and a fall
    // keeps its x speed.
    if (model) {
        const int32_t animation = animationForState(newState);
        if (animation >= 0) {
            model->setAnimation(animation);
        }
        if (newState == eCharacterFall) {
            velocity.x = 0;
        }
        stateChanged = true;
    }
    state = newState;
}

void CharacterObject::dodge(SceneObject* object) {
    setState(eCharacterDodge, 0);
    dodgeObject = object;
}

void CharacterObject::chase(CharacterObject* target) {
    setState(eCharacterChase, 0);
    chaseTarget = target;
}

// --- Motion --------------------------------------------------------------------------------

void CharacterObject::faceVelocity() {
    yaw = yawFromTo(position, position + velocity);
}

void CharacterObject::clampToBounds() {
    // Only outward motion within kBoundMargin of an edge is stopped, so a character at the edge
    // can still walk back inward.
    if ((position.z > kMaxZ - kBoundMargin && velocity.z > 0) ||
        (position.z < kMinZ + kBoundMargin && velocity.z < 0)) {
        velocity.z = 0;
    }
    if ((position.x > kMaxX - kBoundMargin && velocity.x > 0) ||
        (position.x < kMinX + kBoundMargin && velocity.x < 0)) {
        velocity.x = 0;
    }
}

void CharacterObject::followRaisedAreas() {
    // For example, (-150, y, 160) is on the corner at 2.3, (0, y, 0) is on the back at 4.6, and
    // (-150, y, 0) is on the floor at 0.
    if (position.x < kRaisedSplitX && position.z > kCornerFrontZ) {
        position.y = kCornerHeight;
    } else if (position.x >= kRaisedSplitX && position.z > kBackFrontZ) {
        position.y = kBackHeight;
    } else {
        position.y = 0;
    }
}

void CharacterObject::update(float seconds) {
    SceneObject::update(seconds);
    if (SkinnedMeshModel* skinned = getSkinnedModel()) {
        skinned->animate();
    }
    switch (state) {
        case eCharacterDodge: {
            // Sideways to the dodged object's motion; a still object gives
            // no direction, so the character stands.
            const Vec3 away = dodgeObject ? gfx::normalize(dodgeObject->velocity) : Vec3{};
            // A quarter turn in xz of the dodged object's direction, scaled to walking speed.
            velocity = gfx::normalize(Vec3{away.z, 0, -away.x}) * kWalkSpeed;
            clampToBounds();
            faceVelocity();
            break;
        }
        case eCharacterChase: {
            if (!chaseTarget) {
                break;
            }
            const Vec3 target = chaseTarget->getPosition();
            // The target's own height is used, so only the gap in xz counts. It is measured before
            // this frame's move.
            const float distance = chaseTarget->distanceTo(position.x, target.y, position.z);
            velocity =
                gfx::normalize(Vec3{target.x - position.x, 0, target.z - position.z}) * kWalkSpeed;
            clampToBounds();
            // The caught target falls and stops. The chaser takes the next character the game
            // offers, or celebrates in place when none is left.
            if (distance < kCatchDistance) {
                chaseTarget->setState(eCharacterFall, 0);
                chaseTarget->velocity = {};
                CharacterObject* next = game ? game->findCharacterToFollow(this) : nullptr;
                if (next) {
                    chaseTarget = next;
                } else {
                    chaseTarget = nullptr;
                    setState(eCharacterCelebrate, 0);
                    velocity = {};
                }
            }
            // After a celebration zeroed the velocity, this sets yaw to 0.
            faceVelocity();
            break;
        }
        default:
            if (position.y < kLostBelowY) {
                velocity.y = 0;
                acceleration.y = 0;
            }
            break;
    }
    // facing keeps the last nonzero velocity, so a stopped character keeps its direction.
    if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) {
        facing = velocity;
    }
    if (followsRaisedAreas) {
        followRaisedAreas();
    }
}

// --- Device cycle and drawing ------------------------------------------------------------------

void CharacterObject::init(gfx::RenderDevice* renderDevice) {
    device = renderDevice;
    // The device stored here takes precedence in render over the one passed to it.
    SceneObject::setScale(1.0f);
    velocity.y = 0;
    acceleration.y = 0;
}

int CharacterObject::deleteDeviceObjects() {
    // The model goes back to the resource manager; restoreDeviceObjects does not acquire one, but
    // setSkinModelType does.
    releaseModel();
    return 0;
}

int CharacterObject::restoreDeviceObjects() {
    velocity.y = 0;
    acceleration.y = 0;
    return 0;
}

void CharacterObject::computeBoundingBox() {
    // A cube around the origin with half side kBoxHalfSize * scale; getWorldBox moves the same
    // cube to position and ignores rotation.
    const float half = kBoxHalfSize * scale;
    localBoxMin = {-half, -half, -half};
    localBoxMax = {half, half, half};
}

void CharacterObject::getWorldBox(Vec3& boxMin, Vec3& boxMax) const {
    const float half = kBoxHalfSize * scale;
    boxMin = position + Vec3{-half, -half, -half};
    boxMax = position + Vec3{half, half, half};
}

void CharacterObject::render(gfx::RenderDevice* renderDevice) {
    SkinnedMeshModel* skinned = getSkinnedModel();
    gfx::RenderDevice* target = device ? device : renderDevice;
    if (!skinned || !target) {
        return;
    }
    const gfx::Matrix turn = gfx::rotationYawPitchRoll(yaw, pitch, roll);
    const gfx::Matrix move = gfx::translation(position);
    gfx::Matrix world = turn;
    // The scale is uniform, so applying it after the turn gives the same result as before it.
    if (scale != 1.0f) {
        world = world * gfx::scaling(scale, scale, scale);
    }
    target->setTransform(gfx::TransformKind::World, world * move);
    setSceneMipFilter(*target);
    skinned->render(turn, move);
    // After the model draws, this sets the vertex format to position, normal and one texture
    // coordinate.
    target->setVertexFormat(gfx::vf::kXyz | gfx::vf::kNormal | gfx::vf::kTex1);
}
