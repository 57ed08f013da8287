#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Mesh.h"
#include "platform/gfx/SkinMesh.h"
#include "platform/gfx/XFile.h"

namespace gfx {

// A material of a .x mesh and the texture file it names ("" for none).
struct XMaterial {
    Material material;
    std::string textureFilename;
};

struct MeshLoadResult {
    std::unique_ptr<Mesh> mesh;
    std::vector<XMaterial> materials;
    std::vector<uint32_t> adjacency;  // three entries per face
};

struct SkinMeshLoadResult {
    std::unique_ptr<SkinMesh> skin;
    std::vector<XMaterial> materials;
    std::vector<uint32_t> adjacency;
};

enum class XLoadStatus {
    Ok,
    NoData,  // the Mesh object holds no vertices or faces
    Failed   // logged
};

/*
================================================================================
Loading meshes from .x files

Meshes come out with 32-byte vertices (position, normal, one texture
coordinate pair), 16-bit indices, faces sorted by material (attribute id =
material index) with an attribute table, in memory (lockable for reading).
A vertex that the file gives different normals on different faces is split.

loadMeshFromX: every Mesh of the file, each moved by its frames' transforms,
as one mesh (the materials of all meshes in file order).
loadSkinMeshFromX: one Mesh object with its XSkinMeshHeader and SkinWeights;
`file` resolves references to materials declared elsewhere.

  gfx::MeshLoadResult r;
  if (!gfx::loadMeshFromX("data/terrain.x", device, r)) return -1;
================================================================================
*/
bool loadMeshFromX(const std::string& path, RenderDevice& device, MeshLoadResult& out);
bool loadMeshFromXFile(const XFile& file, RenderDevice& device, MeshLoadResult& out);
XLoadStatus loadSkinMeshFromX(const XDataObject& meshObject, const XFile& file,
                              RenderDevice& device, SkinMeshLoadResult& out);

// The 4 × 4 matrix of a FrameTransformMatrix object; false when malformed.
bool readFrameTransform(const XDataObject& object, Matrix& out);

}  // namespace gfx
