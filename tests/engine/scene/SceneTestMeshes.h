/*
 * Builds small test meshes in the scene's vertex layout. It creates a gfx::Mesh sized from the
 * index and position lists, then fills each buffer between a lock and an unlock. Callers get
 * either a filled mesh or null.
 */
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/ScreenVertex.h"
#include "platform/gfx/Mesh.h"

// A mesh of the scene's vertex layout from positions and triangle indices,
// normals and texture coordinates left zero.
inline std::unique_ptr<gfx::Mesh> makeSceneMesh(gfx::RenderDevice& device,
                                                const std::vector<gfx::Vec3>& positions,
                                                const std::vector<uint16_t>& indices) {
    // The face count is the index count divided by three, and the vertex count is the number of
    // positions.
    auto mesh = gfx::Mesh::create(device, static_cast<uint32_t>(indices.size() / 3),
                                  static_cast<uint32_t>(positions.size()), kSceneVertexFormat,
                                  gfx::Pool::Managed);
    // If creation fails, the function returns null before any buffer is locked.
    if (!mesh) {
        return nullptr;
    }
    auto* v = reinterpret_cast<SceneVertex*>(mesh->vertexBuffer()->lock(0, 0, 0));
    for (size_t i = 0; i < positions.size(); ++i) {
        v[i] = SceneVertex{positions[i].x, positions[i].y, positions[i].z, 0, 0, 0, 0, 0};
    }
    mesh->vertexBuffer()->unlock();
    uint8_t* ib = mesh->indexBuffer()->lock(0, 0, 0);
    // Indices are copied unchecked against the position count, so a face can name a vertex past
    // the end.
    std::memcpy(ib, indices.data(), indices.size() * sizeof(uint16_t));
    mesh->indexBuffer()->unlock();
    return mesh;
}
