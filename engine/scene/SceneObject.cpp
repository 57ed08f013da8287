/*
 * Gives every scene object its shared placement, motion, drawing, bounds and picking behaviour.
 * update() moves the object, worldMatrix() places it for both render() and the shadow volume, and
 * the bounding box follows the mesh and the scale. The overlap and ray tests all work on the world
 * box, which is the local box shifted by position and never rotated. Across device loss and reset,
 * the device calls drop the mesh index and fetch it again by file name, and they rebuild the
 * shadow's quad.
 */
#include "engine/scene/SceneObject.h"

#include <cmath>

#include "core/OVConfig.h"
#include "engine/ResourceManager.h"
#include "engine/SceneTextureFilter.h"
#include "engine/scene/ShadowVolume.h"

using gfx::Vec3;

void initMaterial(gfx::Material& material, float r, float g, float b, float a) {
    material = gfx::Material{};
    material.diffuse = {r, g, b, a};
    material.ambient = {r, g, b, a};
}

SceneObject::SceneObject() : objectName(u"Unknown Name") {
    // A new object starts with an opaque black material, which is used only once useOwnMaterial is
    // set.
    initMaterial(ownMaterial, 0, 0, 0, 1);
}

SceneObject::~SceneObject() = default;

bool SceneObject::stencilShadowsEnabled() {
    return gConfig.getConfigBool(u"cfgUseStencilShadow", false);
}

void SceneObject::update(float seconds) {
    // The new velocity moves the position. For example, with velocity 0, acceleration (0,-10,0)
    // and seconds 0.5, velocity becomes (0,-5,0) and the object drops 2.5.
    velocity = velocity + acceleration * seconds;
    position = position + velocity * seconds;
}

gfx::Matrix SceneObject::worldMatrix() const {
    gfx::Matrix world = gfx::translation(position);
    if (scale != 1.0f) {
        // The matrices are multiplied with the row-vector convention, so a vertex is first
        // rotated, then scaled, then translated (rotation × scaling × translation).
        world = gfx::scaling(scale, scale, scale) * world;
    }
    if (yaw != 0.0f || pitch != 0.0f || roll != 0.0f) {
        world = gfx::rotationYawPitchRoll(yaw, pitch, roll) * world;
    }
    return world;
}

void SceneObject::render(gfx::RenderDevice* renderDevice) {
    // The mesh is looked up by index on every draw, so once releaseMesh() has set the index to -1
    // nothing is drawn until it is fetched again.
    const MeshRecord* record =
        gResourceManager ? gResourceManager->getMeshRecord(meshIndex) : nullptr;
    if (!renderDevice || !record || !record->mesh) {
        return;
    }
    renderDevice->setTransform(gfx::TransformKind::World, worldMatrix());
    setSceneMipFilter(*renderDevice);
    if (!lit) {
        // Lighting is switched back on unconditionally below. A caller that has lighting off going
        // in finds it on afterwards.
        renderDevice->setRenderState(gfx::RenderState::Lighting, false);
    }
    for (uint32_t i = 0; i < record->subsetCount; ++i) {
        if (useOwnMaterial) {
            renderDevice->setMaterial(ownMaterial);
        } else if (i < record->materials.size()) {
            renderDevice->setMaterial(record->materials[i]);
        }
        // A subset without a texture index, or with -1, draws with no texture bound.
        const int32_t texture = i < record->textureIndices.size() ? record->textureIndices[i] : -1;
        renderDevice->setTexture(0, texture >= 0 ? gResourceManager->getTexture(texture) : nullptr);
        record->mesh->drawSubset(i);
    }
    if (!lit) {
        renderDevice->setRenderState(gfx::RenderState::Lighting, true);
    }
}

int SceneObject::deleteDeviceObjects() {
    // releaseMesh() is virtual, so a subclass can give back more than the index here.
    releaseMesh();
    return 0;
}

int SceneObject::invalidateDeviceObjects() {
    releaseMesh();
    return 0;
}

int SceneObject::restoreDeviceObjects() {
    if (!meshFileName.empty() && gResourceManager) {
        // An object with no mesh file name keeps whatever index it has, which is -1 after an
        // invalidate.
        meshIndex = gResourceManager->loadXMeshResource(meshFileName);
    }
    // The back buffer may have a new size after a reset, and a subclass may
    // have given its quad back when the device was lost.
    if (shadow && device) {
        const gfx::SurfaceDesc size = device->backBufferDesc();
        shadow->createShadowQuad(*device, static_cast<float>(size.width),
                                 static_cast<float>(size.height));
    }
    return 0;
}

void SceneObject::setScale(float newScale) {
    if (newScale == scale) {
        return;
    }
    if (scale == 0.0f) {
        // A box scaled to nothing cannot be scaled back: measure it again.
        scale = newScale;
        computeBoundingBox();
        return;
    }
    // For example, going from scale 0.5 to 2 gives a ratio of 4, so a local box of -1..1 becomes
    // -4..4. Setting the scale to 0 collapses the box, and the next change then measures it again.
    const float ratio = newScale / scale;
    scale = newScale;
    localBoxMin = localBoxMin * ratio;
    localBoxMax = localBoxMax * ratio;
}

void SceneObject::computeBoundingBox() {
    const MeshRecord* record =
        gResourceManager ? gResourceManager->getMeshRecord(meshIndex) : nullptr;
    if (!record || !record->mesh) {
        return;
    }
    gfx::VertexBuffer* vb = record->mesh->vertexBuffer();
    const uint32_t stride = record->mesh->vertexStride();
    if (!vb || stride == 0) {
        return;
    }
    const uint8_t* bytes = vb->lock(0, 0, gfx::lock::kReadOnly);
    if (!bytes) {
        return;
    }
    // The count is capped by what the buffer actually holds, so a mesh that claims more vertices
    // cannot make the read run past the locked bytes.
    const size_t count = std::min<size_t>(record->mesh->vertexCount(), vb->length() / stride);
    Vec3 boxMin, boxMax;
    const bool measured = gfx::computeBoundingBox(bytes, count, stride, boxMin, boxMax);
    // The buffer is unlocked before the box is stored. A failed measurement leaves the old box in
    // place.
    vb->unlock();
    if (measured) {
        localBoxMin = boxMin * scale;
        localBoxMax = boxMax * scale;
    }
}

void SceneObject::getWorldBox(Vec3& boxMin, Vec3& boxMax) const {
    boxMin = position + localBoxMin;
    boxMax = position + localBoxMax;
}

namespace {

bool overlapsOn(float aMin, float aMax, float bMin, float bMax) {
    // The comparisons are strict, so boxes that share only a face do not count as overlapping. For
    // example, a box whose bottom is at y 5 is not above one whose top is at y 5.
    return aMax > bMin && aMin < bMax;
}

}  // namespace

bool SceneObject::isAbove(const SceneObject& other) const {
    Vec3 aMin, aMax, bMin, bMax;
    getWorldBox(aMin, aMax);
    other.getWorldBox(bMin, bMax);
    return aMin.y > bMax.y && overlapsOn(aMin.x, aMax.x, bMin.x, bMax.x) &&
           overlapsOn(aMin.z, aMax.z, bMin.z, bMax.z);
}

bool SceneObject::overlapsFootprint(const SceneObject& other) const {
    Vec3 aMin, aMax, bMin, bMax;
    getWorldBox(aMin, aMax);
    other.getWorldBox(bMin, bMax);
    return overlapsOn(aMin.x, aMax.x, bMin.x, bMax.x) && overlapsOn(aMin.z, aMax.z, bMin.z, bMax.z);
}

bool SceneObject::intersectsBox(const SceneObject& other) const {
    Vec3 aMin, aMax, bMin, bMax;
    getWorldBox(aMin, aMax);
    other.getWorldBox(bMin, bMax);
    return overlapsOn(aMin.x, aMax.x, bMin.x, bMax.x) &&
           overlapsOn(aMin.y, aMax.y, bMin.y, bMax.y) && overlapsOn(aMin.z, aMax.z, bMin.z, bMax.z);
}

void SceneObject::setMesh(const TString& fileName) {
    meshFileName = fileName;
    // Without a resource manager the index is -1 and the object draws nothing, though the name is
    // kept for the next restoreDeviceObjects().
    meshIndex = gResourceManager ? gResourceManager->loadXMeshResource(fileName) : -1;
}

bool SceneObject::createShadowVolume() {
    if (!stencilShadowsEnabled()) {
        return false;
    }
    // Any shadow the object already had is replaced. The quad is made only when a device is set;
    // otherwise restoreDeviceObjects() makes it later.
    shadow = std::make_unique<ShadowVolume>();
    if (device) {
        const gfx::SurfaceDesc size = device->backBufferDesc();
        shadow->createShadowQuad(*device, static_cast<float>(size.width),
                                 static_cast<float>(size.height));
    }
    return true;
}

void SceneObject::setMaterialColor(float r, float g, float b, float a) {
    initMaterial(ownMaterial, r, g, b, a);
}

float SceneObject::distanceTo(float x, float y, float z) const {
    return gfx::length(Vec3{x, y, z} - position);
}

bool SceneObject::intersectRay(const Vec3& rayOrigin, const Vec3& rayDirection, Vec3& hit) const {
    enum Side { kLeft, kRight, kMiddle };
    Vec3 boxMinF, boxMaxF;
    getWorldBox(boxMinF, boxMaxF);
    // The test runs in double precision so that rays nearly parallel to a face lose less accuracy.
    const double boxMin[3] = {boxMinF.x, boxMinF.y, boxMinF.z};
    const double boxMax[3] = {boxMaxF.x, boxMaxF.y, boxMaxF.z};
    const double origin[3] = {rayOrigin.x, rayOrigin.y, rayOrigin.z};
    const double dir[3] = {rayDirection.x, rayDirection.y, rayDirection.z};

    // Candidate planes: the near face on each axis the origin lies outside.
    Side side[3];
    double candidate[3] = {};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (origin[i] < boxMin[i]) {
            side[i] = kLeft;
            candidate[i] = boxMin[i];
            inside = false;
        } else if (origin[i] > boxMax[i]) {
            side[i] = kRight;
            candidate[i] = boxMax[i];
            inside = false;
        } else {
            side[i] = kMiddle;
        }
    }
    if (inside) {
        // An origin inside the box, or on its surface, counts as a hit at the origin itself.
        hit = rayOrigin;
        return true;
    }

    // The ray enters the box through the farthest of the candidate planes.
    double t[3];
    for (int i = 0; i < 3; ++i) {
        // The t values are in units of the direction's length, so the direction need not be
        // normalised. An axis the origin lies within, or one the ray runs parallel to, gets -1 so
        // that it is never chosen.
        t[i] = (side[i] != kMiddle && dir[i] != 0.0) ? (candidate[i] - origin[i]) / dir[i] : -1.0;
    }
    int plane = 0;
    for (int i = 1; i < 3; ++i) {
        if (t[plane] < t[i]) {
            plane = i;
        }
    }
    // Also refuses a direction that is not a number.
    if (!(t[plane] >= 0.0)) {
        return false;
    }
    double point[3];
    for (int i = 0; i < 3; ++i) {
        if (i == plane) {
            point[i] = candidate[i];
        } else {
            point[i] = origin[i] + t[plane] * dir[i];
            // For example, with the box [0,1]³, origin (-1,0.5,0.5) and direction (1,0,0), t is 1
            // on x and the point is (0,0.5,0.5). Both other coordinates lie within the box, so the
            // ray hits.
            if (!(point[i] >= boxMin[i] && point[i] <= boxMax[i])) {
                return false;
            }
        }
    }
    hit = {static_cast<float>(point[0]), static_cast<float>(point[1]),
           static_cast<float>(point[2])};
    return true;
}

bool SceneObject::intersectRayAtHeight(const Vec3& origin, const Vec3& direction,
                                       Vec3& point) const {
    if (direction.y == 0.0f) {
        return false;
    }
    // For example, with origin (0,10,0), direction (1,-1,0) and position.y 2, t is 8 and the point
    // is (8,2,0).
    const double t = (static_cast<double>(position.y) - origin.y) / direction.y;
    point = {static_cast<float>(origin.x + t * direction.x), position.y,
             static_cast<float>(origin.z + t * direction.z)};
    return true;
}
