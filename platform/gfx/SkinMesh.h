#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Mesh.h"

namespace gfx {

/*
================================================================================
SkinMesh

A mesh whose vertices follow bones: each bone has a name (the frame that
moves it), an offset matrix (from the mesh's rest pose into the bone's space)
and weighted vertices. The skin is deformed on the processor:
generateSkinnedMesh makes a drawable copy once, and every frame
updateSkinnedMesh rewrites its vertices from one matrix per bone
(offset × the bone frame's combined matrix):

  position = Σ weight × (rest position × bone matrix)
  normal   = normalise(Σ weight × (rest normal × bone matrix, no translation))

Vertices that no bone weighs keep their rest position.
================================================================================
*/
class SkinMesh {
public:
    struct Influence {
        uint32_t vertex;  // vertex of the source mesh
        float weight;
    };
    struct Bone {
        std::string name;
        Matrix offset;
        std::vector<Influence> influences;
    };

    SkinMesh(std::unique_ptr<Mesh> source, std::vector<Bone> bones);

    uint32_t boneCount() const { return static_cast<uint32_t>(boneList.size()); }
    const Bone& bone(uint32_t i) const { return boneList[i]; }
    const Mesh& sourceMesh() const { return *source; }
    // Hands over the unskinned source mesh (for a mesh without bones).
    std::unique_ptr<Mesh> takeSourceMesh() { return std::move(source); }

    // A drawable copy whose vertex buffer is rewritten by updateSkinnedMesh.
    // Influences below minWeight are ignored.
    std::unique_ptr<Mesh> generateSkinnedMesh(float minWeight = 0.0f);
    // `boneMatrices` holds boneCount() matrices. False when the target is not
    // a mesh this skin generated (sizes differ) or cannot be locked.
    bool updateSkinnedMesh(const Matrix* boneMatrices, Mesh& target) const;

private:
    std::unique_ptr<Mesh> source;
    std::vector<Bone> boneList;
    float minimumWeight = 0.0f;
};

}  // namespace gfx
