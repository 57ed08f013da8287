/*
 * Builds an arrow mesh from the object's position and target whenever either changes, and draws it
 * as 18 triangles from one vertex buffer. The constructor lays down the texture coordinates of all
 * 54 vertices once. computeCorners() then recomputes three five-point rings (shaft start, shaft
 * end and head base) and the tip. fillVertexBuffer() writes positions and normals over the same
 * slots in the same order and copies them into the buffer. setTarget, moveTo and
 * restoreDeviceObjects set `dirty`, and render() rebuilds only when computeCorners reports a
 * change.
 */
#include "engine/scene/PointingArrowObject.h"

#include <cmath>
#include <cstring>

#include "engine/ResourceManager.h"
#include "platform/gfx/VertexBuffer.h"

using gfx::Vec3;

namespace {

constexpr uint32_t kVertexFormat = gfx::vf::kXyz | gfx::vf::kNormal | gfx::vf::kTex1;

struct TexCoord {
    float u, v;
};

// The six vertices of each shaft face, the head's base, and each head side.
constexpr TexCoord kShaftFace[6] = {{0, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr TexCoord kHeadBase[6] = {{1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 1}};
constexpr TexCoord kHeadSide[3] = {{0, 1}, {1, 1}, {0, 1}};

// Gives the unit normal of the triangle taken around b; swapping a and c flips it, so the corner
// order a caller passes decides which way a face points.
Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    return gfx::normalize(gfx::cross(a - b, c - b));
}

// The width directions of an arrow along `direction`. The skew vector that
// makes them is parallel to any direction along a coordinate axis, so such
// an arrow takes its width from the axis it leans on least instead.
void widthAxes(const Vec3& direction, Vec3& u, Vec3& w) {
    // Scaling each component differently usually keeps the skew off the direction's line. It lies
    // on that line when only one component is non-zero, and then the cross product is zero.
    const Vec3 skew{2 * direction.x, 3 * direction.y, 4 * direction.z};
    Vec3 side = gfx::cross(direction, skew);
    if (gfx::length(side) == 0.0f) {
        const float ax = std::fabs(direction.x), ay = std::fabs(direction.y),
                    az = std::fabs(direction.z);
        // Example: straight down (0, -1, 0) gives a zero side. x is the least-used axis, so side =
        // (0, -1, 0) × (1, 0, 0) = (0, 0, 1), other = (-1, 0, 0), and u and w come out as (0, 0,
        // 3) and (-3, 0, 0).
        const Vec3 least = (ax <= ay && ax <= az) ? Vec3{1, 0, 0}
                           : (ay <= az)           ? Vec3{0, 1, 0}
                                                  : Vec3{0, 0, 1};
        side = gfx::cross(direction, least);
    }
    const Vec3 other = gfx::cross(direction, side);
    // Both axes are scaled to the shaft half-width, so each ring corner lies 3 units from its
    // centre.
    u = gfx::normalize(side) * PointingArrowObject::kShaftHalfWidth;
    w = gfx::normalize(other) * PointingArrowObject::kShaftHalfWidth;
}

// The centre comes first, then the corners in the order +u, +w, -u, -w; the faces built in
// fillVertexBuffer depend on this order.
void makeRing(Vec3 ring[5], const Vec3& centre, const Vec3& u, const Vec3& w) {
    ring[0] = centre;
    ring[1] = centre + u;
    ring[2] = centre + w;
    ring[3] = centre - u;
    ring[4] = centre - w;
}

}  // namespace

PointingArrowObject::PointingArrowObject()
    : vertexTemplate(std::make_unique<ArrowVertex[]>(kVertexCount)) {
    // Slots are filled in the same order fillVertexBuffer writes them: 6 shaft faces of 6
    // vertices, 6 for the head base, then 4 head sides of 3, for 54 in all.
    uint32_t i = 0;
    for (int face = 0; face < 6; ++face) {
        for (const TexCoord& t : kShaftFace) {
            vertexTemplate[i].u = t.u;
            vertexTemplate[i++].v = t.v;
        }
    }
    for (const TexCoord& t : kHeadBase) {
        vertexTemplate[i].u = t.u;
        vertexTemplate[i++].v = t.v;
    }
    for (int side = 0; side < 4; ++side) {
        for (const TexCoord& t : kHeadSide) {
            vertexTemplate[i].u = t.u;
            vertexTemplate[i++].v = t.v;
        }
    }
}

PointingArrowObject::~PointingArrowObject() = default;

void PointingArrowObject::setTarget(float x, float y, float z) {
    target = {x, y, z};
    dirty = true;
}

void PointingArrowObject::moveTo(float x, float y, float z) {
    dirty = true;
    setPosition(x, y, z);
}

int PointingArrowObject::initDeviceObjects() {
    // Without a device no buffer is made, and render then draws nothing, although the result is
    // still 0.
    if (device) {
        vertexBuffer =
            device->createVertexBuffer(kVertexCount * kVertexStride, gfx::usage::kWriteOnly,
                                       kVertexFormat, gfx::Pool::Managed);
    }
    return 0;
}

int PointingArrowObject::deleteDeviceObjects() {
    vertexBuffer.reset();
    return 0;
}

int PointingArrowObject::restoreDeviceObjects() {
    // Marking the arrow dirty forces the geometry to be rebuilt and copied into the buffer on the
    // next draw.
    dirty = true;
    textureIndex =
        gResourceManager ? gResourceManager->fetchTextureIndex(u"pointingArrow.jpg") : -1;
    return 0;
}

bool PointingArrowObject::computeCorners() {
    if (!dirty) {
        return false;
    }
    const Vec3 d = target - position;
    const float length = gfx::length(d);
    const Vec3 n = gfx::normalize(d);  // zero when the target is the position
    Vec3 u, w;
    // A zero-length arrow takes its width from a downward direction, so widthAxes still gets a
    // non-zero vector.
    widthAxes(length > 0.0f ? d : Vec3{0, -1, 0}, u, w);

    makeRing(startRing, position, u, w);
    tip = target - n * tipGap;
    Vec3 head = tip - n * kHeadLength;
    // When the tip gap plus 40 is longer than the arrow, the head base moves to the position and
    // the shaft has zero length. Example: a target 30 away with gap 0 puts the head base 40 back,
    // which is farther than 30, so it becomes the position.
    if (gfx::length(target - head) > length) {
        head = position;
    }
    makeRing(endRing, head, u, w);
    // The head ring uses the same axes widened by 13 / 3, so its corners lie 13 units out.
    const float spread = kHeadHalfWidth / kShaftHalfWidth;
    makeRing(headRing, head, u * spread, w * spread);
    dirty = false;
    return true;
}

void PointingArrowObject::fillVertexBuffer() {
    const Vec3* a = startRing;
    const Vec3* b = endRing;
    const Vec3* c = headRing;
    const Vec3& x = tip;
    uint32_t i = 0;
    auto quad = [&](const Vec3(&corners)[6], const Vec3& normal) {
        for (const Vec3& p : corners) {
            vertexTemplate[i].position = p;
            vertexTemplate[i++].normal = normal;
        }
    };
    auto triangle = [&](const Vec3& p, const Vec3& q, const Vec3& r) {
        const Vec3 normal = faceNormal(p, q, r);
        for (const Vec3* corner : {&p, &q, &r}) {
            vertexTemplate[i].position = *corner;
            vertexTemplate[i++].normal = normal;
        }
    };
    // The shaft is written as the start cap, then the end cap, then its four sides between
    // matching corners of the two rings.
    quad({a[3], a[2], a[1], a[1], a[4], a[3]}, faceNormal(a[3], a[4], a[1]));
    quad({b[3], b[4], b[1], b[1], b[2], b[3]}, faceNormal(b[3], b[4], b[1]));
    quad({b[1], a[1], a[2], a[2], b[2], b[1]}, faceNormal(b[1], b[2], a[2]));
    quad({a[3], b[3], b[2], b[2], a[2], a[3]}, faceNormal(a[3], a[2], b[2]));
    quad({a[4], b[4], b[3], b[3], a[3], a[4]}, faceNormal(a[4], a[3], b[3]));
    quad({b[4], a[4], a[1], a[1], b[1], b[4]}, faceNormal(b[4], b[1], a[1]));
    // Next comes the head's base, followed by four triangles from each pair of neighbouring head
    // corners to the tip.
    quad({c[3], c[2], c[1], c[1], c[4], c[3]}, faceNormal(c[3], c[4], c[1]));
    triangle(c[1], c[2], x);
    triangle(c[2], c[3], x);
    triangle(c[3], c[4], x);
    triangle(c[4], c[1], x);

    // The template is updated even when there is no buffer, so vertices() always holds the latest
    // geometry.
    if (!vertexBuffer) {
        return;
    }
    uint8_t* bytes = vertexBuffer->lock(0, 0, 0);
    if (!bytes) {
        return;
    }
    static_assert(sizeof(ArrowVertex) == kVertexStride);
    // The copy is 54 vertices of 32 bytes, 1,728 bytes, which is the whole buffer.
    std::memcpy(bytes, vertexTemplate.get(), kVertexCount * kVertexStride);
    vertexBuffer->unlock();
}

void PointingArrowObject::render(gfx::RenderDevice* renderDevice) {
    if (!renderDevice) {
        return;
    }
    // The geometry is already in world coordinates, so the world transform carries only the
    // uniform scale.
    renderDevice->setTransform(gfx::TransformKind::World, gfx::scaling(scale, scale, scale));
    if (computeCorners()) {
        fillVertexBuffer();
    }
    if (!vertexBuffer) {
        return;
    }
    // A texture that failed to load leaves the arrow plain rather than
    // textured with whatever the stage held.
    gfx::Texture* texture = textureIndex >= 0 && gResourceManager
                                ? gResourceManager->getTexture(textureIndex)
                                : nullptr;
    renderDevice->setTexture(0, texture);
    renderDevice->setStreamSource(0, vertexBuffer.get(), kVertexStride);
    renderDevice->setVertexFormat(kVertexFormat);
    gfx::Material material;
    initMaterial(material, color[0], color[1], color[2], color[3]);
    renderDevice->setMaterial(material);
    // The ambient level is changed for this draw only and set back right after it.
    renderDevice->setRenderState(gfx::RenderState::Ambient, kArrowAmbient);
    renderDevice->drawPrimitive(gfx::Primitive::TriangleList, 0, kTriangleCount);
    renderDevice->setRenderState(gfx::RenderState::Ambient, 0xFF000000u);
}
