/*
 * Fuzz target for the X file parser and the mesh loaders built on it, drawing into a static
 * recording device whose record is cleared after use.
 */
#include <cstddef>
#include <cstdint>

#include "platform/PlatformLog.h"
#include "platform/gfx/MeshLoader.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/XFile.h"

// Parses the text, then loads every mesh the way the game does: all meshes
// combined, and each Mesh object of a frame as a skin mesh, skinned once.
namespace {

// Depth-first walk: AnimationKey objects go to the key reader, Mesh objects to the skin loader.
void loadSkins(const gfx::XDataObject& object, const gfx::XFile& file, gfx::RenderDevice& device,
               int depth) {
    // Bounds the recursion, so a deeply nested file stops here instead of going deeper.
    if (depth > gfx::XFile::kMaxDepth) {
        return;
    }
    if (object.templateName == "AnimationKey") {
        gfx::XAnimationKey keys;
        gfx::readAnimationKey(object, keys);
    }
    if (object.templateName == "Mesh") {
        gfx::SkinMeshLoadResult skin;
        if (gfx::loadSkinMeshFromX(object, file, device, skin) == gfx::XLoadStatus::Ok) {
            auto drawable = skin.skin->generateSkinnedMesh();
            // Sized by boneCount, so updateSkinnedMesh has one matrix for each bone the skin
            // reports.
            std::vector<gfx::Matrix> bones(skin.skin->boneCount());
            if (drawable) {
                skin.skin->updateSkinnedMesh(bones.data(), *drawable);
            }
        }
    }
    for (const gfx::XChild& child : object.children) {
        if (child.object) {
            loadSkins(*child.object, file, device, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::setLogSink([](const char*) {});
    static gfx::RecordingDevice device(64, 64);
    gfx::XFile file;
    if (!file.parse(data, size)) {
        return 0;
    }
    gfx::MeshLoadResult all;
    if (gfx::loadMeshFromXFile(file, device, all)) {
        // The bound is one past the material count, so drawSubset also gets an index with no
        // material behind it.
        for (uint32_t i = 0; i < all.materials.size() + 1; ++i) {
            all.mesh->drawSubset(i);
        }
        device.forgetCalls();
    }
    for (const auto& object : file.objects()) {
        loadSkins(*object, file, device, 0);
    }
    return 0;
}
