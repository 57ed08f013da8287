#pragma once

#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "platform/gfx/RenderDevice.h"

class GameCamera;
class ParticleManager;
class SceneGame;
class ShadowVolume;

// Kind ids of scene objects; the client game tests the kind of a picked or
// held object (a hand of cards, a player zone).
enum SceneObjectKind : int32_t {
    eSceneObjectGeneric = 0,
    eSceneObjectCard = 3,
    eSceneObjectCharacter = 4,
    eSceneObjectFloatingText = 5,
    eSceneObjectStack = 6,
    eSceneObjectPlayerZone = 7,
    eSceneObjectTextBubble = 8,
    eSceneObjectFrog = 9,
};

// What a pointer event tells a 3D object: the pick ray (origin one unit along
// the normalised direction from the eye) and the cursor point (cursor x, 0,
// minus cursor y, in client pixels).
struct ScenePointer {
    gfx::Vec3 origin;
    gfx::Vec3 direction;
    gfx::Vec3 cursor;
};

/*
================================================================================
SceneObject

Base of every object on the 3D table: cards and stacks, the table and its
scenery, characters, frogs, bonus balls, labels. It keeps the placement and
motion, the mesh (shared from the resource manager by index), its own
material, an optional stencil shadow and the bounding box, and offers the
virtual operations through which the client game updates, draws, picks and
feeds pointer events to every object without knowing its class.

Fields are public: owners and subclasses set them directly after
construction (device, game, camera, particles, kind, lit, ...). The object
owns its strings and its shadow; device, game, camera and particles are
borrowed. Everything runs on the window thread (the loader thread builds a
scene before handing it over).

Guarantees:
  update(dt)        velocity += acceleration·dt, then position += velocity·dt
                    with the new velocity.
  render(device)    draws every subset of the mesh with the world matrix
                    rotation × scaling × translation (scaling left out when the
                    scale is exactly 1, rotation when all three angles are
                    exactly 0); lighting off around the draw when `lit` is
                    false. An object without a loaded mesh draws nothing.
  getWorldBox       position + the local box (already scaled, not rotated).
  intersectRay      Woo's ray-box test against the world box, in double
                    precision; a face counts as inside.
  isAbove, overlapsFootprint, intersectsBox
                    strict comparisons: boxes that only touch do not overlap.

Device cycle (the owner sets `device` and `game` first):
  object->initDeviceObjects();     // device created
  object->restoreDeviceObjects();  // device created or reset: fetch the mesh again
  object->invalidateDeviceObjects();  // device lost
  object->deleteDeviceObjects();   // shutdown

A subclass:
  class TableObject : public SceneObject {
  public:
      void init(gfx::RenderDevice* d) override { device = d; setMesh(u"terrain.x"); }
  };
================================================================================
*/
class SceneObject {
public:
    SceneObject();
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // --- Virtual operations (base behaviour; subclasses override) ------------
    virtual void update(float seconds);
    virtual void render(gfx::RenderDevice* renderDevice);
    virtual void setEnabled(bool on) { (void)on; }
    virtual bool isPickable() const { return pickable; }
    virtual void setPickable(bool on) { pickable = on; }
    virtual void releaseMesh() { meshIndex = -1; }
    virtual int initDeviceObjects() { return 0; }
    virtual int deleteDeviceObjects();
    virtual int invalidateDeviceObjects();
    // Fetches the mesh index again (the tables are emptied before every reset)
    // and gives the shadow a darkening quad of the current back-buffer size.
    virtual int restoreDeviceObjects();
    virtual void setUserValue(float value) { userValue = value; }
    virtual void setPosition(float x, float y, float z) { position = {x, y, z}; }
    // Rescales the local box by new ÷ old; an equal value changes nothing.
    virtual void setScale(float newScale);
    virtual int32_t getUserTag() const { return userTag; }
    // The box of the mesh's vertices times `scale`; unchanged without a mesh.
    virtual void computeBoundingBox();
    virtual void getWorldBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) const;
    // Subclasses load their model, scale and shadow here.
    virtual void init(gfx::RenderDevice* renderDevice) { (void)renderDevice; }
    virtual void setStateChanged(bool changed) { stateChanged = changed; }
    virtual void onLeftMouseUp(const ScenePointer& pointer) { (void)pointer; }
    virtual void onLeftMouseDown(const ScenePointer& pointer) { (void)pointer; }
    virtual void onLeftDoubleClick(const ScenePointer& pointer) { (void)pointer; }
    // Stacks and player zones mark their attached marker object dead.
    virtual void removeAttachedMarker(const ScenePointer& pointer) { (void)pointer; }
    // This box lies wholly above the other's and overlaps it in x and z.
    virtual bool isAbove(const SceneObject& other) const;
    // The boxes overlap in x and z; y is ignored.
    virtual bool overlapsFootprint(const SceneObject& other) const;

    // --- Other operations ------------------------------------------------------
    // Stores the name and fetches the mesh's index from the resource manager.
    void setMesh(const TString& fileName);
    // Creates the owned shadow with a darkening quad over the device's back
    // buffer, only when "cfgUseStencilShadow" is on (default off). True when
    // the object has a shadow afterwards.
    bool createShadowVolume();
    // Clears `ownMaterial`, then diffuse = ambient = (r, g, b, a).
    void setMaterialColor(float r, float g, float b, float a);
    const gfx::Vec3& getPosition() const { return position; }
    float distanceTo(float x, float y, float z) const;
    // True with the hit point when the ray meets the world box.
    bool intersectRay(const gfx::Vec3& origin, const gfx::Vec3& direction, gfx::Vec3& hit) const;
    // The point where the ray's line meets the horizontal plane at position.y
    // (also behind the origin); false for a horizontal ray.
    bool intersectRayAtHeight(const gfx::Vec3& origin, const gfx::Vec3& direction,
                              gfx::Vec3& point) const;
    // The world boxes overlap in x, y and z.
    bool intersectsBox(const SceneObject& other) const;
    // The world matrix render() uses.
    gfx::Matrix worldMatrix() const;

    // Whether scene objects cast stencil shadows ("cfgUseStencilShadow").
    static bool stencilShadowsEnabled();

    // --- Fields ------------------------------------------------------------------
    bool stateChanged = false;
    gfx::Material ownMaterial;
    bool useOwnMaterial = false;
    bool pickable = true;
    int32_t kind = eSceneObjectGeneric;
    GameCamera* camera = nullptr;          // not owned
    ParticleManager* particles = nullptr;  // not owned
    std::unique_ptr<ShadowVolume> shadow;
    float alpha = 1.0f;
    int32_t userTag = 0;
    TString objectName;
    TString meshFileName;
    gfx::Vec3 position;
    // The way the object faces; the camera chases along it while the object
    // stands still. Forward (+z) until a subclass turns it.
    gfx::Vec3 facing{0, 0, 1};
    float yaw = 0, pitch = 0, roll = 0;  // radians
    gfx::Vec3 velocity;                  // units per second
    gfx::Vec3 acceleration;              // units per second squared
    gfx::Vec3 localBoxMin, localBoxMax;  // relative to position, already scaled
    float scale = 1.0f;
    float userValue = 100.0f;
    // Taken out of the scene and deleted by the client game's next update.
    bool dead = false;
    bool enabled = true;
    int32_t meshIndex = -1;
    gfx::RenderDevice* device = nullptr;  // not owned
    SceneGame* game = nullptr;            // not owned
    int32_t objectId = 0;
    bool released = false;
    bool lit = true;
};

// diffuse = ambient = (r, g, b, a); specular, emissive and power zero.
void initMaterial(gfx::Material& material, float r, float g, float b, float a);
