/*
 * Keeps ten camera slots, each an eye, a look-at point, a mode and an optional chased object, and
 * turns the current one into a left-handed view each frame. resetSlots fills the slots from
 * kPresets, while setFollowTarget, zoom and clearTarget change slots between frames. Each update
 * runs chase for a chasing slot, adds the shake to a copy of the eye, builds and sets the view,
 * and then clampHeights keeps every eye's height in range. getFacingAngles and overviewEdges only
 * read, from the current eye or from slot 0's preset, and the overview edges are solved against
 * the projection from makeGameProjection.
 */
#include "engine/scene/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/scene/SceneObject.h"
#include "platform/Random.h"

using gfx::Vec3;

namespace {

// An eye and look-at pair that resetSlots copies into the slot of the same index.
struct SlotPreset {
    Vec3 eye, lookAt;
};

// Slot 0 overlooks the whole table; 1 and 3 look at the first seat's area,
// 2 and 4 at the second's, 5 and 6 at the third's (the first of each pair
// closer and lower); 7 is slot 0 moved back and left; 8 and 9 look along +z.
constexpr SlotPreset kPresets[GameCamera::kSlotCount] = {
    {{-118, 490, -279}, {-118, 0.001f, 0}},  {{-480, 80, 230}, {-480, 0.001f, 300}},
    {{-340, 80, 230}, {-340, 0.001f, 300}},  {{-540, 120, 120}, {-520, 0.001f, 290}},
    {{-380, 120, 120}, {-380, 0.001f, 260}}, {{-200, 80, 230}, {-200, 0.001f, 300}},
    {{-220, 120, 120}, {-240, 0.001f, 260}}, {{-318, 490, -479}, {-118, 0.001f, 0}},
    {{120, 100, -250}, {120, 100.001f, 0}},  {{120, 100, -250}, {120, 100.001f, 0}},
};

constexpr float kChaseDistance = 400.0f;
constexpr float kFieldOfView = 3.14159265358979f / 3.0f;
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 3500.0f;
// At 60 updates a second the eye keeps 0.995^60, about 74%, of its gap after one second, and the
// look-at point keeps 0.98^60, about 30%.
constexpr float kEyeBlend = 0.005f;
constexpr float kLookAtBlend = 0.02f;
constexpr float kShakeScale = 0.0002f;

// Exact comparison: a velocity of any tiny non-zero size still counts as moving, and directionOf
// then decides whether it has a direction.
bool isZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Unit length, or zero for a vector too short (or not finite) to have a
// direction, so that no NaN reaches the view.
Vec3 directionOf(const Vec3& v) {
    // Summed in double so large components do not overflow float when squared; a NaN component
    // makes len NaN, which the negated comparison catches.
    const double len = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                                 static_cast<double>(v.z) * v.z);
    if (!(len > 1e-12) || !std::isfinite(len)) {
        return {};
    }
    return {static_cast<float>(v.x / len), static_cast<float>(v.y / len),
            static_cast<float>(v.z / len)};
}

}  // namespace

// Construction leaves the camera exactly as resetSlots does: slot 0 current and every slot at its
// preset.
GameCamera::GameCamera() {
    resetSlots();
}

void GameCamera::resetSlots() {
    currentSlot = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        CameraSlot& slot = slots[i];
        slot.eye = kPresets[i].eye;
        slot.lookAt = kPresets[i].lookAt;
        slot.mode = eCameraFixed;
        slot.target = nullptr;
    }
    // The preset heights are clamped at once, so a preset outside 35..830 never reaches a view.
    slotCount = kSlotCount;
    clampHeights();
}

// Every slot user goes through this check, so an out-of-range currentSlot makes update and
// setFollowTarget logged no-ops and makes zoom only clamp.
CameraSlot* GameCamera::current() {
    return currentSlot >= 0 && currentSlot < kSlotCount ? &slots[currentSlot] : nullptr;
}

const CameraSlot* GameCamera::current() const {
    return currentSlot >= 0 && currentSlot < kSlotCount ? &slots[currentSlot] : nullptr;
}

// Precondition: slot.target is non-null, which update checks before calling. Worked case: a target
// at the origin moving along +x puts wantedEye at (-400, 0, 0); from an eye at (0, 200, 0) one
// frame moves the eye to (-2, 199, 0).
void GameCamera::chase(CameraSlot& slot) {
    const SceneObject& target = *slot.target;
    // A standing target falls back to its facing; if both are zero, dir is zero and the wanted eye
    // is the target's own position.
    const Vec3 dir = directionOf(isZero(target.velocity) ? target.facing : target.velocity);
    const Vec3 wantedEye = target.position - dir * kChaseDistance;
    Vec3 eye = wantedEye * kEyeBlend + slot.eye * (1.0f - kEyeBlend);
    const Vec3 lookAt = target.position * kLookAtBlend + slot.lookAt * (1.0f - kLookAtBlend);
    // The floor is applied after blending, so it limits the stored eye and not just the wanted
    // one.
    if (eye.y < kChaseFloor) {
        eye.y = kChaseFloor;
    }
    slot.eye = eye;
    slot.lookAt = lookAt;
}

void GameCamera::update() {
    CameraSlot* slot = current();
    if (!slot) {
        gLog.logMessage(eLogLevelInfo, u"GameCamera::update--> no such slot [%d]", currentSlot);
        return;
    }
    const float now = static_cast<float>(gAppTime.load());
    // Expiry is checked before the offset is added, so every shaken frame has k at most 0.
    if (shaking && now - shakeStartTime > kShakeSeconds) {
        shaking = false;
    }
    if (slot->mode == eCameraChase && slot->target) {
        chase(*slot);
    }

    // A copy: the shake reaches only this frame's view, and the stored eye stays unshaken for
    // chase blending and matchesReference.
    Vec3 eye = slot->eye;
    if (shaking) {
        // k runs from -0.4 up to 0, so the shake dies away.
        const float k = now - (shakeStartTime + kShakeSeconds);
        const int r1 = plat::randomNext();
        const int r2 = plat::randomNext();
        const int r3 = plat::randomNext();
        eye.x += 2.0f * static_cast<float>(r1) * k * kShakeScale;
        eye.y += static_cast<float>(r2 % 50) * k * kShakeScale;
        eye.z += 2.0f * static_cast<float>(r3) * k * kShakeScale;
    }

    // The view is built before clampHeights runs, so an eye written directly out of range shows
    // for one frame before it is clamped.
    slot->view = gfx::lookAtLH(eye, slot->lookAt, Vec3{0, 1, 0});
    if (device) {
        device->setTransform(gfx::TransformKind::View, slot->view);
    }
    clampHeights();
}

// The mode changes even for a null object; update then skips chase and leaves the slot where it is
// until a target is set.
void GameCamera::setFollowTarget(SceneObject* object) {
    CameraSlot* slot = current();
    if (!slot) {
        gLog.logMessage(eLogLevelInfo, u"GameCamera::setFollowTarget--> no such slot [%d]",
                        currentSlot);
        return;
    }
    slot->mode = eCameraChase;
    slot->target = object;
    clampHeights();
}

// Calling again while a shake runs restarts the 0.4 s window from now.
void GameCamera::shake() {
    shaking = true;
    shakeStartTime = static_cast<float>(gAppTime.load());
}

// Worked case: an eye at (0, 100, -100) looking at (0, 100, 0) with distance 50 moves to (0, 100,
// -150), and a negative distance moves it towards the look-at point. clampHeights runs even with
// no current slot.
void GameCamera::zoom(float distance, float height) {
    CameraSlot* slot = current();
    if (slot) {
        if (distance != 0.0f) {
            slot->eye = slot->eye + directionOf(slot->eye - slot->lookAt) * distance;
        }
        if (height != 0.0f) {
            slot->eye.y += height;
        }
    }
    clampHeights();
}

// Without a current slot the angles are measured from the origin.
void GameCamera::getFacingAngles(float x, float y, float z, float& outYaw, float& outPitch) const {
    const CameraSlot* slot = current();
    const Vec3 eye = slot ? slot->eye : Vec3{};
    const double dx = static_cast<double>(x) - eye.x;
    const double dz = static_cast<double>(z) - eye.z;
    const double d = std::sqrt(dx * dx + dz * dz);
    // Rounding may put the cosine a hair beyond 1; acos would give NaN.
    double angle = d != 0.0 ? std::acos(std::clamp(dz / d, -1.0, 1.0)) : std::acos(0.0);
    if (dx > 0.0) {
        angle = 6.28318 - angle;
    }
    outYaw = static_cast<float>(angle);

    // dy is the eye minus the point, so pitch is positive when the eye is above the point; a point
    // on the eye gives pitch 0.
    const double dy = static_cast<double>(eye.y) - y;
    const double h = std::sqrt(dx * dx + dy * dy + dz * dz);
    outPitch = h != 0.0 ? static_cast<float>(std::asin(std::clamp(dy / h, -1.0, 1.0))) : 0.0f;
}

// A back buffer of height 0 falls back to aspect 1 instead of dividing by zero.
gfx::Matrix makeGameProjection(uint32_t backBufferWidth, uint32_t backBufferHeight) {
    const float aspect = backBufferHeight > 0 ? static_cast<float>(backBufferWidth) /
                                                    static_cast<float>(backBufferHeight)
                                              : 1.0f;
    return gfx::perspectiveFovLH(kFieldOfView, aspect, kNearPlane, kFarPlane);
}

bool GameCamera::overviewEdges(uint32_t backBufferWidth, uint32_t backBufferHeight, float y,
                               float z, float margin, float& left, float& right) {
    // Uses the preset and not the live slot 0, so zooming or chasing in slot 0 does not move the
    // edges.
    const SlotPreset& overview = kPresets[0];
    const gfx::Matrix m = gfx::lookAtLH(overview.eye, overview.lookAt, {0, 1, 0}) *
                          makeGameProjection(backBufferWidth, backBufferHeight);
    // A point (x, y, z) shows at the window's x = clip x / clip w, both
    // linear in x: solve clip x = side * clip w for x.
    const auto edge = [&](float side, float& x) {
        // With row vectors, clip x = x*m00 + y*m10 + z*m20 + m30, and clip w is the same with
        // column 3. perX and rest are the x part and the non-x part of clip x - side * clip w.
        const float perX = m.m[0][0] - side * m.m[0][3];
        const float rest = y * m.m[1][0] + z * m.m[2][0] + m.m[3][0] -
                           side * (y * m.m[1][3] + z * m.m[2][3] + m.m[3][3]);
        // A near-zero coefficient means the line at this y and z never reaches that edge, or lies
        // in it.
        if (std::fabs(perX) < 1e-6f) {
            return false;
        }
        x = -rest / perX;
        return true;
    };
    // Worked case: margin 0.1 gives side 0.9, so the results are where the line meets 90% of the
    // half width on each side. l >= r rejects crossings that come out reversed or equal.
    const float side = 1.0f - margin;
    float l = 0, r = 0;
    if (!edge(-side, l) || !edge(side, r) || l >= r) {
        return false;
    }
    left = l;
    right = r;
    return true;
}

// Checks every slot and not just the current one, so no slot keeps a pointer to the object.
void GameCamera::clearTarget(const SceneObject* object) {
    for (CameraSlot& slot : slots) {
        if (slot.target == object) {
            slot.mode = eCameraFixed;
            slot.target = nullptr;
        }
    }
}

// Exact float comparison: any blend, zoom or clamp that moves the eye or the look-at point by any
// amount makes this false.
bool GameCamera::matchesReference() const {
    const CameraSlot* slot = current();
    if (!slot) {
        return false;
    }
    return slot->eye.x == slot->referenceEye.x && slot->eye.y == slot->referenceEye.y &&
           slot->eye.z == slot->referenceEye.z && slot->lookAt.x == slot->referenceLookAt.x &&
           slot->lookAt.y == slot->referenceLookAt.y && slot->lookAt.z == slot->referenceLookAt.z;
}

void GameCamera::clampHeights() {
    for (CameraSlot& slot : slots) {
        // Written as a negated >= so that a NaN height, which fails every comparison, is set to
        // kMinHeight rather than kept.
        if (!(slot.eye.y >= kMinHeight)) {
            slot.eye.y = kMinHeight;
        } else if (slot.eye.y > kMaxHeight) {
            slot.eye.y = kMaxHeight;
        }
    }
}
