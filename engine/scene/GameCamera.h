#pragma once

#include <cstdint>

#include "platform/gfx/RenderDevice.h"

class SceneObject;

// The game's projection: left-handed perspective, vertical field of view π/3,
// aspect width / height, near plane 1, far plane 3500.
gfx::Matrix makeGameProjection(uint32_t backBufferWidth, uint32_t backBufferHeight);

enum CameraMode : int32_t {
    eCameraFixed = 0,
    eCameraChase = 3,
};

// One preset viewpoint of the camera.
struct CameraSlot {
    gfx::Vec3 referenceEye;  // compared by matchesReference; never changed
    gfx::Vec3 eye;           // y is the height, kept within 35..830
    gfx::Vec3 referenceLookAt;
    gfx::Vec3 lookAt;
    gfx::Matrix view;  // the view last built for this slot
    int32_t mode = eCameraFixed;
    SceneObject* target = nullptr;  // chased in eCameraChase; not owned
};

/*
================================================================================
GameCamera

The one camera of the 3D table: ten preset slots (eye, look-at point, mode,
chased object) and the current slot, which the client game sets directly.
update() computes the current slot by its mode, adds the shake while one
runs, builds the left-handed look-at view with up (0, 1, 0), sets it on the
device (when one is set) and then keeps every slot's eye height in 35..830.

Chase mode blends per frame, not per second: the eye moves 0.005 of the way
to 400 units behind the target (behind along its velocity, or its facing
while it stands still) and never below height 100; the look-at point moves
0.02 of the way to the target.

A shake lasts 0.4 s from shake() (gAppTime) and draws three values of the
platform random generator per updated frame while it runs; it moves only the
eye of the view being built, not the stored eye.

No operation produces a NaN: a zero direction (eye on its look-at point, a
target on the eye) leaves the eye where it is.

  camera.device = device;
  camera.currentSlot = 1;
  camera.setFollowTarget(character);  // the current slot chases it
  ...each frame: camera.update();
  camera.clearTarget(character);      // before the object is deleted
================================================================================
*/
class GameCamera {
public:
    static constexpr int kSlotCount = 10;
    static constexpr float kMinHeight = 35.0f;
    static constexpr float kMaxHeight = 830.0f;
    static constexpr float kChaseFloor = 100.0f;
    static constexpr float kShakeSeconds = 0.4f;

    GameCamera();

    // Every slot back to its preset, fixed, without target; current slot 0.
    void resetSlots();
    // Computes the current slot and sets the view. Nothing (logged) when
    // `currentSlot` names no slot.
    void update();
    // The current slot chases the object from now on.
    void setFollowTarget(SceneObject* object);
    void shake();
    // Moves the current eye `distance` away from its look-at point and
    // `height` up, then clamps the heights.
    void zoom(float distance, float height);
    // Yaw (0..2π, 0 looking along +z from the eye) and pitch that turn a label
    // at the point towards the current eye.
    void getFacingAngles(float x, float y, float z, float& yaw, float& pitch) const;
    // Every slot chasing the object becomes fixed without target.
    void clearTarget(const SceneObject* object);
    bool matchesReference() const;
    // Where the overview (slot 0 as preset) through the game's projection on
    // a back buffer of this size shows the window's left and right edges
    // along the table's x, at height y and depth z, `margin` (a share of the
    // window's half width) inside them. False when that line does not cross
    // them (it runs through the eye).
    static bool overviewEdges(uint32_t backBufferWidth, uint32_t backBufferHeight, float y, float z,
                              float margin, float& left, float& right);
    void clampHeights();

    // The current slot, or null when `currentSlot` is out of range.
    CameraSlot* current();
    const CameraSlot* current() const;

    float shakeStartTime = 0;
    bool shaking = false;
    gfx::RenderDevice* device = nullptr;  // not owned
    CameraSlot slots[kSlotCount];
    int32_t slotCount = kSlotCount;
    int32_t currentSlot = 0;

private:
    void chase(CameraSlot& slot);
};
