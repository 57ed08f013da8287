#pragma once

#include <cstdint>

#include "engine/PooledModel.h"
#include "engine/scene/SceneObject.h"

class SkinnedMeshModel;

// States of a character; each selects an animation of its model.
enum CharacterState : int32_t {
    eCharacterStand = 2,
    eCharacterWalk = 3,
    eCharacterJump = 4,
    eCharacterCelebrate = 5,
    eCharacterTaunt = 6,
    eCharacterFall = 7,
    eCharacterDodge = 9,
    eCharacterChase = 10,
    eCharacterStatic = 14,
};

// The heading that turns a character's front from `from` toward `to`:
// atan2(dx, dz) + π, with π as 3.14159, not wrapped (values run from -π/2 to
// above 2π); 0 for two points on one vertical.
float yawFromTo(const gfx::Vec3& from, const gfx::Vec3& to);

/*
================================================================================
CharacterObject

A player's animated figure on the table: a scene object driving one skinned
model lent by the resource manager's character pool. The client game (and
the main menu and options preview) plays it through states: standing,
taunting, celebrating, and at the end of a game the winner chases the others
while they walk away sideways. It walks on the table floor inside fixed
bounds, faces its direction of travel and stands higher on the table's
raised areas.

Guarantees:
  setSkinModelType  keeps the held model when its type matches, else returns
                    it and borrows one of the new type; then restarts the
                    current state's animation on it.
  setState          with a model: plays the state's animation from its start
                    (a taunt draws one number of the platform random
                    generator: even taunt1, odd taunt2) and marks the state
                    changed; without a model only the state is stored.
  update(dt)        moves, advances the model, then: dodging walks at 80
                    units/s at right angles to the dodged object's motion;
                    chasing runs at 80 units/s at the target, and within 20
                    units the target falls and the chase moves on to the
                    next standing character (SceneGame::findCharacterToFollow)
                    or ends in a celebration. Motion toward a bound it has
                    passed is cut, but the position is never pushed back.
                    With `followsRaisedAreas` the height is 2.3 or 4.6 on the
                    table's raised areas, else 0.
  destruction and deleteDeviceObjects return the model to the pool.

  CharacterObject c;
  c.game = clientGame;
  c.init(device);
  c.setSkinModelType(eSkinModelTypeLizard);
  c.setModelScale(1.0f);
  c.setState(eCharacterTaunt, 0);
  ...each frame: c.update(dt); c.render(device);
================================================================================
*/
class CharacterObject : public SceneObject {
public:
    static constexpr float kMinX = -515.0f, kMaxX = 295.0f;
    static constexpr float kMinZ = -350.0f, kMaxZ = 370.0f;
    static constexpr float kBoundMargin = 3.0f;
    static constexpr float kWalkSpeed = 80.0f;
    static constexpr float kCatchDistance = 20.0f;
    static constexpr float kBoxHalfSize = 11.0f;

    CharacterObject();
    ~CharacterObject() override;

    // --- SceneObject -------------------------------------------------------------
    void update(float seconds) override;
    void render(gfx::RenderDevice* renderDevice) override;
    int deleteDeviceObjects() override;
    int invalidateDeviceObjects() override { return 0; }
    int restoreDeviceObjects() override;
    void computeBoundingBox() override;
    void getWorldBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) const override;
    void init(gfx::RenderDevice* renderDevice) override;

    // --- Character -----------------------------------------------------------------
    void setSkinModelType(int32_t type);
    int32_t getSkinModelType() const { return skinModelType; }
    void setModelScale(float factor);
    void setState(int32_t newState, float argument);
    int32_t getState() const { return state; }
    void dodge(SceneObject* object);
    void chase(CharacterObject* target);
    void releaseModel();
    void faceVelocity();

    // The borrowed model (null until a type is set, or when the pool had
    // none); the skinned view of it, null when the pool's models are not
    // skinned meshes.
    PooledModel* getModel() const { return model; }
    SkinnedMeshModel* getSkinnedModel() const;
    CharacterObject* getChaseTarget() const { return chaseTarget; }

    // Off in the options preview: the character keeps the height it is given.
    bool followsRaisedAreas = true;

private:
    void clampToBounds();
    void followRaisedAreas();

    CharacterObject* chaseTarget = nullptr;  // not owned
    SceneObject* dodgeObject = nullptr;      // not owned
    int32_t skinModelType = eSkinModelTypeNone;
    PooledModel* model = nullptr;  // lent by the pool
    int32_t state = eCharacterStand;
};
