#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/TString.h"
#include "engine/PooledModel.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/SkinMesh.h"
#include "platform/gfx/Texture.h"

namespace gfx {
class XFile;
struct XDataObject;
}  // namespace gfx

// Animation ids; an animation set's name selects its id.
enum SkinnedAnimation : int32_t {
    eAnimWalk = 0,
    eAnimStatic = 1,
    eAnimJump = 2,
    eAnimFall = 3,
    eAnimTaunt1 = 4,
    eAnimTaunt2 = 5,
    eAnimCelebration = 6,
    eAnimStand = 7,
};

// The id of an animation set's name ("walk" ... "stand", exact, letter case
// included); -1 for any other name: such a set never plays.
int32_t animationIdForSetName(const std::string& name);

// Result codes of loading and drawing a model.
inline constexpr int32_t kModelOk = 0;
inline constexpr int32_t kModelFail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kModelOutOfMemory = static_cast<int32_t>(0x8007000Eu);
inline constexpr int32_t kModelInvalidArg = static_cast<int32_t>(0x80070057u);

struct PositionKey {
    uint32_t time = 0;
    gfx::Vec3 value;
};
struct RotationKey {
    uint32_t time = 0;
    gfx::Quaternion value;
};
struct ScaleKey {
    uint32_t time = 0;
    gfx::Vec3 value;
};
struct MatrixKey {
    uint32_t time = 0;
    gfx::Matrix value;
};

// One Mesh object of the file: a rigid mesh drawn with its frame's matrix, or
// a skin whose drawable copy is deformed by its bones every draw.
struct SkinnedMeshContainer {
    std::string name;
    std::unique_ptr<gfx::Mesh> drawMesh;
    std::unique_ptr<gfx::SkinMesh> skin;  // null for a mesh without bones
    std::vector<gfx::Material> materials;
    std::vector<std::unique_ptr<gfx::Texture>> textures;  // one per material, or null
    uint32_t materialCount = 0;  // as the file gives it (0: the default material only)
    uint32_t attributeRangeCount = 0;
    std::vector<gfx::AttributeRange> attributeTable;
    // The combined matrix of each bone's frame (not owned), and the bone's
    // offset from the mesh's rest pose into its space.
    std::vector<const gfx::Matrix*> boneFrameMatrices;
    std::vector<gfx::Matrix> boneOffsets;
    std::vector<uint32_t> adjacency;  // three entries per face
};

// A node of the hierarchy: the file's frames, and the frames made for
// animation sets and animations.
struct SkinnedFrame {
    std::string name;  // empty when the object has none
    TString wideName;
    std::deque<std::unique_ptr<SkinnedMeshContainer>> meshes;  // the latest read first
    gfx::Matrix rotation;     // local transform: the file's, or the animation's pose
    gfx::Matrix translation;  // identity except on the root while drawing
    gfx::Matrix rest;         // the file's transform
    gfx::Matrix combined;     // computed each draw

    std::vector<PositionKey> positionKeys;
    std::vector<RotationKey> rotationKeys;
    std::vector<ScaleKey> scaleKeys;
    std::vector<MatrixKey> matrixKeys;
    SkinnedFrame* nextAnimation = nullptr;  // the element's animation list
    SkinnedFrame* target = nullptr;         // an animation's animated frame
    SkinnedFrame* parent = nullptr;         // an animation's set (or holder) frame
    int32_t animationId = -1;
    float maxKeyTime = 0;

    // The first child, then the others from the most recently added: a new
    // child goes directly after the first.
    std::deque<std::unique_ptr<SkinnedFrame>> children;

    SkinnedFrame* addChild(std::unique_ptr<SkinnedFrame> child);
    // Depth first: this frame, then its children's subtrees in order. Null
    // for an empty name.
    SkinnedFrame* findFrame(const std::string& frameName);
    void setAnimationId(int32_t id);
    // Poses the target frame from the keys at time t (ticks).
    void sampleKeys(float t) const;
};

// One loaded file.
struct SkinnedDrawElement {
    std::unique_ptr<SkinnedFrame> root;
    gfx::Vec3 centre;
    SkinnedFrame* animations = nullptr;  // head of the animation frame list
    float time = 0;                      // key ticks
};

/*
================================================================================
SkinnedMeshModel

An animated character read from a text .x file: frames, meshes whose vertices
follow bones (frames), and named animation sets whose key frames move the
bones. The resource manager's pools create, lend, unload and reload models;
a character or frog advances its model with animate() each frame and draws
it with render() at its own heading and position.

Guarantees:
  load(path)        reads the whole file or nothing: on any failure (logged,
                    "Could not load model [...]") the model has no element
                    and draws nothing. Errors inside an animation set or an
                    animation drop that set or animation only (logged). A
                    bone that names no frame fails the load.
  setAnimation(id)  restarts that animation from time 0; the pose changes at
                    the next animate().
  animate()         time += 2 × rate × gFrameDelta, the rate being `speed`
                    for "frog.x", 25 during the celebration and 21 otherwise.
                    The walk (id 0) loops, each track with the period of its
                    own last key; every other set plays once, stops at its
                    longest track and holds its last pose. A track whose only
                    key time is 0 holds that key.
  render(R, T)      draws at rotation R and translation T, sized by the base
                    scale of the file (surfer 0.12, frog 0.4, lizard 0.115,
                    others 0.1) times `scaleFactor`; skins are deformed on the
                    processor. The first draw replaces the centring that the
                    load gave the root frame.

Runs on one thread at a time: the loader thread loads inside the resource
manager's lock, the window thread animates and draws.

  SkinnedMeshModel model;
  model.setDevice(device, caps);
  model.setFileName(u"lizard.x");
  if (model.load(u"data/lizard.x")) {
      model.setAnimation(eAnimWalk);
      model.animate();
      model.render(gfx::rotationYawPitchRoll(yaw, 0, 0), gfx::translation(at));
  }
================================================================================
*/
class SkinnedMeshModel : public PooledModel {
public:
    static constexpr size_t kMaxPathUnits = 259;
    static constexpr int32_t kSoftwareSkinning = 2;
    // Position, normal, diffuse colour and one texture coordinate as
    // Direct3D 8's flexible vertex format bits; only reported.
    static constexpr uint32_t kVertexFormatCode = 0x152;

    SkinnedMeshModel();
    ~SkinnedMeshModel() override;
    SkinnedMeshModel(const SkinnedMeshModel&) = delete;
    SkinnedMeshModel& operator=(const SkinnedMeshModel&) = delete;

    // --- PooledModel ------------------------------------------------------------
    void setDevice(gfx::RenderDevice* renderDevice, const gfx::DeviceCaps* caps) override;
    void setSkinModelType(int type) override { skinModelType = type; }
    int getSkinModelType() const override { return skinModelType; }
    void setFileName(const TString& fileName) override { xFilename = fileName; }
    const TString& getFileName() const override { return xFilename; }
    bool load(const TString& path) override;
    void unload() override;
    void setAnimation(int animation) override;

    int animate();
    int32_t render(const gfx::Matrix& rotation, const gfx::Matrix& translationMatrix);
    void dumpToLog() const;

    // --- Read by tests and the scene -----------------------------------------------
    const SkinnedDrawElement* element() const { return selectedElement; }
    SkinnedFrame* findFrame(const std::string& frameName) const;
    int32_t currentAnimation() const { return xCurAnim; }
    bool isAnimating() const { return animating; }
    float animationTime() const { return head ? head->time : 0.0f; }
    const TString& path() const { return m_szPath; }
    // Key ticks per second of gFrameDelta at the current animation.
    float ticksPerSecond() const;
    float baseScale() const;

    // Public members written directly by their users.
    float speed = 100.0f;
    float scaleFactor = 1.0f;
    int skinModelType = eSkinModelTypeNone;
    gfx::RenderDevice* device = nullptr;         // not owned
    const gfx::DeviceCaps* m_d3dCaps = nullptr;  // not owned

private:
    int32_t loadHierarchy(const TString& filePath);
    int32_t loadFrameObject(const gfx::XDataObject& object, SkinnedFrame& parent, int depth);
    int32_t loadMesh(const gfx::XDataObject& object, SkinnedFrame& parent);
    int32_t loadAnimationSet(const gfx::XDataObject& object, SkinnedFrame& parent, int depth);
    int32_t loadAnimation(const gfx::XDataObject& object, SkinnedFrame& parent, int depth);
    int32_t generateSkinnedMesh(SkinnedMeshContainer& container);
    int32_t resolveBoneMatrices(SkinnedFrame& root, SkinnedFrame& frame);
    gfx::Vec3 computeBoundingSphere() const;
    void buildFrameMatrices(SkinnedFrame& frame, const gfx::Matrix& parentMatrix);
    int32_t drawFrameTree(SkinnedFrame& frame);
    int32_t drawContainer(SkinnedMeshContainer& container);
    void releaseGeneratedMeshes(SkinnedFrame& frame);
    void deleteSelectedElement();

    // The element being read: the file, and the element whose list its
    // animations join.
    const gfx::XFile* loadingFile = nullptr;
    SkinnedDrawElement* loadingElement = nullptr;

    SkinnedMeshContainer* m_pmcSelectedMesh = nullptr;
    SkinnedFrame* m_pframeSelected = nullptr;
    SkinnedDrawElement* selectedElement = nullptr;
    // Loading replaces the element, so there is at most one.
    std::unique_ptr<SkinnedDrawElement> head;
    std::vector<gfx::Matrix> boneMatrices;  // skinning scratch, maxBoneCount long
    uint32_t maxBoneCount = 0;
    TString m_szPath;
    TString xFilename;
    int32_t m_method = kSoftwareSkinning;
    uint32_t m_dwFVF = kVertexFormatCode;
    int32_t xCurAnim = eAnimStatic;
    bool animating = true;
};
