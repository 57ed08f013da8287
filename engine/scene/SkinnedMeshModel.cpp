/*
 * Loads an X file into a tree of SkinnedFrame nodes under one draw element and then animates and
 * draws that tree. The tree holds plain frames, mesh containers hung on frames, animation-set
 * frames and animation frames, each of which targets another frame and is also chained into the
 * element's animations list. animate() advances the element's time and has each animation frame of
 * the current id write a sampled pose into its target's rotation matrix. render() composes every
 * frame's combined matrix down the tree, builds each skinned mesh's bone palette from bone offsets
 * and bone frames' combined matrices, and draws subsets by material. setDevice must come before
 * load, because loadMesh fails without a device.
 */
#include "engine/scene/SkinnedMeshModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "platform/gfx/MeshLoader.h"
#include "platform/gfx/TextureLoader.h"
#include "platform/gfx/XFile.h"

using gfx::Matrix;
using gfx::Vec3;

namespace {

// ticksPerSecond doubles these, so the walk advances 42 key-time units per second and the
// celebration 50.
constexpr float kWalkRate = 21.0f;
constexpr float kCelebrationRate = 25.0f;
// Element time past this restarts from 0 in animate().
constexpr float kTimeLimit = 1e15f;

// Negative codes are failures, and zero or positive results pass.
bool failed(int32_t result) {
    return result < 0;
}

// Which pair of keys of one track to blend at time t: the track repeats with
// the period of its last key's time. A track whose last key lies at 0 has no
// period and holds its first key (a remainder by 0 would be NaN).
template <typename Key>
bool pickKeys(const std::vector<Key>& keys, float t, size_t& earlier, size_t& later,
              float& fraction) {
    if (keys.empty()) {
        return false;
    }
    // The search below assumes key times ascend. For keys at 0, 10 and 20 the period is 20, so t =
    // 25 gives local 5.
    const uint32_t period = keys.back().time;
    const float local = period == 0 ? 0.0f : std::fmod(t, static_cast<float>(period));
    size_t found = keys.size();
    // Finds the first key strictly later than local. In the example that is index 1 (time 10).
    for (size_t i = 0; i < keys.size(); ++i) {
        if (static_cast<float>(keys[i].time) > local) {
            found = i;
            break;
        }
    }
    // Before the first key, or with no later key, both indices are 0 and the first key is held.
    // Otherwise they bracket local: earlier 0 and later 1 in the example.
    if (found == keys.size() || found == 0) {
        earlier = later = 0;
    } else {
        earlier = found - 1;
        later = found;
    }
    const float span =
        static_cast<float>(keys[later].time) - static_cast<float>(keys[earlier].time);
    // In the example the fraction is (5 - 0) / (10 - 0) = 0.5. Equal times give 0 rather than a
    // division by zero.
    fraction = span == 0.0f ? 0.0f : (local - static_cast<float>(keys[earlier].time)) / span;
    return true;
}

// Empty without a resource manager, and loadMesh then loads no textures.
TString textureFolder() {
    return gResourceManager ? gResourceManager->getTextureDirectory() : TString();
}

}  // namespace

// The position in the list is the id, from walk 0 to stand 7. Names compare exactly, and any other
// name gives -1.
int32_t animationIdForSetName(const std::string& name) {
    static const char* const kNames[] = {"walk",   "static", "jump",        "fall",
                                         "taunt1", "taunt2", "celebration", "stand"};
    for (int32_t id = 0; id < 8; ++id) {
        if (name == kNames[id]) {
            return id;
        }
    }
    return -1;
}

// --- SkinnedFrame ---------------------------------------------------------------------------

SkinnedFrame* SkinnedFrame::addChild(std::unique_ptr<SkinnedFrame> child) {
    // The first child goes first, and each later one is inserted right after it. Adding A, B and C
    // leaves the order A, C, B.
    SkinnedFrame* added = child.get();
    if (children.empty()) {
        children.push_back(std::move(child));
    } else {
        children.insert(children.begin() + 1, std::move(child));
    }
    return added;
}

// Searches depth-first, this frame before its children, and returns the first match in child
// order.
SkinnedFrame* SkinnedFrame::findFrame(const std::string& frameName) {
    // An empty name never matches, not even on unnamed frames such as the root.
    if (frameName.empty()) {
        return nullptr;
    }
    if (name == frameName) {
        return this;
    }
    for (auto& child : children) {
        if (SkinnedFrame* found = child->findFrame(frameName)) {
            return found;
        }
    }
    return nullptr;
}

// Stamps the whole subtree, so every animation under a set carries the set's id, which animate
// compares with xCurAnim.
void SkinnedFrame::setAnimationId(int32_t id) {
    animationId = id;
    for (auto& child : children) {
        child->setAnimationId(id);
    }
}

// Writes the pose at time t into the target frame's rotation matrix. A frame with no target does
// nothing.
void SkinnedFrame::sampleKeys(float t) const {
    if (target == nullptr) {
        return;
    }
    size_t e = 0, l = 0;
    float f = 0;
    // Matrix keys take precedence over every other track and are not blended: the nearer of the
    // two keys by fraction is used.
    if (pickKeys(matrixKeys, t, e, l, f)) {
        target->rotation = f > 0.5f ? matrixKeys[l].value : matrixKeys[e].value;
        return;
    }
    // The pose starts from a default Matrix and is multiplied by scale, then rotation, then
    // translation in that order.
    Matrix pose;
    bool posed = false;
    if (pickKeys(scaleKeys, t, e, l, f)) {
        const Vec3 s = gfx::lerp(scaleKeys[e].value, scaleKeys[l].value, f);
        pose = pose * gfx::scaling(s.x, s.y, s.z);
        posed = true;
    }
    if (pickKeys(rotationKeys, t, e, l, f)) {
        const size_t n = rotationKeys.size();
        // Squad needs the neighbours of the bracketing pair, and both wrap around the track. With
        // 4 keys and e = 0, q0 is key 3, and with l = 3, q3 is key 0.
        const gfx::Quaternion& q0 = rotationKeys[e == 0 ? n - 1 : e - 1].value;
        const gfx::Quaternion& q3 = rotationKeys[l + 1 == n ? 0 : l + 1].value;
        gfx::Quaternion a, b, c;
        gfx::squadSetup(a, b, c, q0, rotationKeys[e].value, rotationKeys[l].value, q3);
        gfx::Quaternion q = gfx::squad(rotationKeys[e].value, a, b, c, f);
        // The file's rotations turn the other way round from the matrix
        // routines' convention.
        q.w = -q.w;
        pose = pose * gfx::rotationQuaternion(q);
        posed = true;
    }
    if (pickKeys(positionKeys, t, e, l, f)) {
        pose = pose * gfx::translation(gfx::lerp(positionKeys[e].value, positionKeys[l].value, f));
        posed = true;
    } else {
        // Without position keys the translation comes from the fourth row of the frame's rest
        // matrix, which keeps the frame where the file placed it.
        const float* row = target->rest.m[3];
        pose = pose * gfx::translation(row[0], row[1], row[2]);
    }
    // With no scale, rotation or position keys the target keeps its rotation. The rest translation
    // alone does not count as a pose.
    if (posed) {
        target->rotation = pose;
    }
}

// --- SkinnedMeshModel: life cycle -----------------------------------------------------------

SkinnedMeshModel::SkinnedMeshModel() = default;

SkinnedMeshModel::~SkinnedMeshModel() {
    unload();
}

// Only stores the pointers. loadMesh needs the device, and in this code the caps are only logged.
void SkinnedMeshModel::setDevice(gfx::RenderDevice* renderDevice, const gfx::DeviceCaps* caps) {
    device = renderDevice;
    m_d3dCaps = caps;
}

bool SkinnedMeshModel::load(const TString& filePath) {
    // A path over kMaxPathUnits is rejected before anything is read.
    if (filePath.size() > kMaxPathUnits) {
        gLog.logMessage(eLogLevelInfo, u"SkinnedMeshModel::load--> path longer than %d units [%ls]",
                        static_cast<int>(kMaxPathUnits), filePath);
        gLog.logMessage(eLogLevelInfo, u"Could not load model [%ls]", filePath);
        // When the selection is the loaded model, as it is after every successful load, this
        // discards that model too. A failed load therefore leaves no model.
        deleteSelectedElement();
        return false;
    }
    // Stored before the attempt, so it also keeps a path that failed.
    m_szPath = filePath;
    const int32_t result = loadHierarchy(filePath);
    if (failed(result)) {
        gLog.logMessage(eLogLevelInfo, u"Could not load model [%ls]", filePath);
        deleteSelectedElement();
        return false;
    }
    return true;
}

void SkinnedMeshModel::unload() {
    if (head) {
        // Frees the generated skinned meshes before the tree that holds them is dropped.
        releaseGeneratedMeshes(*head->root);
    }
    // The selection pointers are cleared only when they point into this model, which includes the
    // case where both are null.
    if (selectedElement == head.get()) {
        selectedElement = nullptr;
        m_pframeSelected = nullptr;
        m_pmcSelectedMesh = nullptr;
    }
    head.reset();
    boneMatrices.clear();
    boneMatrices.shrink_to_fit();
}

void SkinnedMeshModel::deleteSelectedElement() {
    // Frees the model only when it is the selected element. The three selection pointers are
    // always cleared.
    if (selectedElement == head.get()) {
        head.reset();
    }
    selectedElement = nullptr;
    m_pframeSelected = nullptr;
    m_pmcSelectedMesh = nullptr;
}

void SkinnedMeshModel::releaseGeneratedMeshes(SkinnedFrame& frame) {
    for (auto& container : frame.meshes) {
        // Only skinned containers drop their drawMesh. A static container's drawMesh was taken
        // from its source and is its only copy.
        if (container->skin) {
            container->drawMesh.reset();
        }
    }
    for (auto& child : frame.children) {
        releaseGeneratedMeshes(*child);
    }
}

// Restarts the element's time at 0 and resumes animating. The id is not checked; animate only
// samples frames whose set id equals it.
void SkinnedMeshModel::setAnimation(int animation) {
    xCurAnim = animation;
    if (head) {
        head->time = 0;
    }
    animating = true;
}

SkinnedFrame* SkinnedMeshModel::findFrame(const std::string& frameName) const {
    return head ? head->root->findFrame(frameName) : nullptr;
}

// --- Loading --------------------------------------------------------------------------------

int32_t SkinnedMeshModel::loadHierarchy(const TString& filePath) {
    // Paths shorter than 2 units fail at once. The model is built into a local element, so any
    // failure leaves the current head untouched.
    if (filePath.size() < 2) {
        return kModelFail;
    }
    auto element = std::make_unique<SkinnedDrawElement>();
    element->root = std::make_unique<SkinnedFrame>();
    gfx::XFile file;
    if (!file.load(filePath.toUtf8())) {
        return kModelFail;
    }
    // loadMesh and loadAnimation read these during the recursion. They point at locals and are
    // cleared before any later return.
    loadingFile = &file;
    loadingElement = element.get();
    int32_t result = kModelOk;
    for (const auto& object : file.objects()) {
        result = loadFrameObject(*object, *element->root, 0);
        if (failed(result)) {
            break;
        }
    }
    loadingFile = nullptr;
    loadingElement = nullptr;
    if (failed(result)) {
        return result;
    }
    // Bones are resolved only once the whole tree exists, since each name is searched from the
    // root.
    result = resolveBoneMatrices(*element->root, *element->root);
    if (failed(result)) {
        return result;
    }
    // The previous model is replaced only after loading and bone resolution have both succeeded.
    deleteSelectedElement();
    head = std::move(element);
    selectedElement = head.get();
    m_pframeSelected = head->root.get();
    // The selection becomes the root frame and the first mesh in its list.
    m_pmcSelectedMesh =
        m_pframeSelected->meshes.empty() ? nullptr : m_pframeSelected->meshes.front().get();
    // Until the first draw poses it, the model stands centred on its origin.
    head->centre = computeBoundingSphere();
    head->time = 0;
    // computeBoundingSphere returns the mean vertex position, and this translation moves that
    // point to the origin. render() overwrites root.rotation each frame.
    head->root->rotation = gfx::translation(head->centre * -1.0f);
    head->root->rest = head->root->rotation;
    dumpToLog();
    return kModelOk;
}

int32_t SkinnedMeshModel::loadFrameObject(const gfx::XDataObject& object, SkinnedFrame& parent,
                                          int depth) {
    // Bounds the recursion through nested Frame objects.
    if (depth > gfx::XFile::kMaxDepth) {
        return kModelFail;
    }
    const std::string& kind = object.templateName;
    if (kind == "Mesh") {
        return loadMesh(object, parent);
    }
    if (kind == "FrameTransformMatrix") {
        Matrix m;
        if (!gfx::readFrameTransform(object, m)) {
            return kModelFail;
        }
        // The transform belongs to the enclosing frame and sets both its current matrix and its
        // rest matrix, which sampleKeys falls back on.
        parent.rotation = m;
        parent.rest = m;
        return kModelOk;
    }
    if (kind == "AnimationSet") {
        // The result is ignored, so a dropped set or animation never fails the model load.
        loadAnimationSet(object, parent, depth);
        return kModelOk;
    }
    if (kind == "Animation") {
        loadAnimation(object, parent, depth);
        return kModelOk;
    }
    // Any other template is skipped without error.
    if (kind != "Frame") {
        return kModelOk;
    }
    auto created = std::make_unique<SkinnedFrame>();
    created->name = object.name;
    created->wideName = TString::fromUtf8(object.name);
    SkinnedFrame* frame = parent.addChild(std::move(created));
    for (const gfx::XChild& child : object.children) {
        // Children that are only references carry no object and are skipped here.
        if (!child.object) {
            continue;
        }
        const int32_t result = loadFrameObject(*child.object, *frame, depth + 1);
        if (failed(result)) {
            return result;
        }
    }
    return kModelOk;
}

int32_t SkinnedMeshModel::loadMesh(const gfx::XDataObject& object, SkinnedFrame& parent) {
    // Mesh buffers and textures are created on the device, so loading without one fails the whole
    // model.
    if (device == nullptr) {
        gLog.logMessage(eLogLevelInfo, u"SkinnedMeshModel::loadMesh--> no device");
        return kModelFail;
    }
    auto container = std::make_unique<SkinnedMeshContainer>();
    container->name = object.name;
    gfx::SkinMeshLoadResult loaded;
    const gfx::XLoadStatus status = gfx::loadSkinMeshFromX(object, *loadingFile, *device, loaded);
    // A Mesh with nothing to load is skipped without failing.
    if (status == gfx::XLoadStatus::NoData) {
        return kModelOk;
    }
    // A skin object is required even for static meshes, because their mesh is taken from it below.
    if (status != gfx::XLoadStatus::Ok || !loaded.skin) {
        return kModelFail;
    }
    container->adjacency = std::move(loaded.adjacency);
    const uint32_t bones = loaded.skin->boneCount();
    container->materialCount = static_cast<uint32_t>(loaded.materials.size());
    if (bones > 0) {
        // maxBoneCount is the largest bone count of any mesh so far and sizes the shared bone
        // palette. The frame pointers start null and are filled by resolveBoneMatrices.
        maxBoneCount = std::max(maxBoneCount, bones);
        container->boneFrameMatrices.assign(bones, nullptr);
        for (uint32_t i = 0; i < bones; ++i) {
            container->boneOffsets.push_back(loaded.skin->bone(i).offset);
        }
        container->skin = std::move(loaded.skin);
        const int32_t result = generateSkinnedMesh(*container);
        if (failed(result)) {
            return result;
        }
    } else {
        // With no bones the source mesh is drawn as it is, one subset per material index.
        container->drawMesh = loaded.skin->takeSourceMesh();
        container->attributeRangeCount = container->materialCount;
    }
    if (!loaded.materials.empty()) {
        const TString folder = textureFolder();
        for (const gfx::XMaterial& material : loaded.materials) {
            container->materials.push_back(material.material);
            std::unique_ptr<gfx::Texture> texture;
            // Without the resource manager there is no texture folder to
            // look in: the material stays untextured.
            if (!material.textureFilename.empty() && !folder.empty()) {
                std::string name = material.textureFilename;
                // Backslashes become forward slashes before the name is joined to the texture
                // folder.
                std::replace(name.begin(), name.end(), '\\', '/');
                // A missing picture leaves the material untextured.
                texture = gfx::createTextureFromFile(*device, folder.toUtf8() + "/" + name);
            }
            container->textures.push_back(std::move(texture));
        }
    } else {
        // Without materials one grey, untextured material is added, so index 0 always exists.
        gfx::Material grey;
        grey.diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
        grey.specular = grey.diffuse;
        container->materials.push_back(grey);
        container->textures.push_back(nullptr);
    }
    // Prepended, so a frame's meshes end up in reverse file order.
    parent.meshes.push_front(std::move(container));
    return kModelOk;
}

int32_t SkinnedMeshModel::generateSkinnedMesh(SkinnedMeshContainer& container) {
    container.drawMesh.reset();
    // The shared palette is rebuilt at the largest bone count, so meshes loaded earlier still fit.
    boneMatrices.clear();
    container.drawMesh = container.skin->generateSkinnedMesh(0.0f);
    if (!container.drawMesh) {
        return kModelFail;
    }
    // drawContainer draws one subset per range of this table.
    container.attributeTable = container.drawMesh->attributeTable();
    container.attributeRangeCount = static_cast<uint32_t>(container.attributeTable.size());
    boneMatrices.assign(maxBoneCount, Matrix{});
    return kModelOk;
}

int32_t SkinnedMeshModel::loadAnimationSet(const gfx::XDataObject& object, SkinnedFrame& parent,
                                           int depth) {
    // The set gets its own frame node, so its animations become its children and see it as their
    // parent.
    auto created = std::make_unique<SkinnedFrame>();
    created->name = object.name;
    created->wideName = TString::fromUtf8(object.name);
    SkinnedFrame* set = parent.addChild(std::move(created));
    for (const gfx::XChild& child : object.children) {
        // Only Animation children are loaded, and anything else in a set is skipped.
        if (!child.object || child.object->templateName != "Animation") {
            continue;
        }
        const int32_t result = loadAnimation(*child.object, *set, depth + 1);
        if (failed(result)) {
            gLog.logMessage(eLogLevelInfo,
                            u"SkinnedMeshModel::loadAnimationSet--> set [%ls] dropped",
                            set->wideName);
            // The set node stays in the tree with the animations already added, and its id below
            // is not applied.
            return result;
        }
    }
    // Applied after loading so that every animation in the set, nested ones included, carries the
    // set's id.
    set->setAnimationId(animationIdForSetName(object.name));
    return kModelOk;
}

int32_t SkinnedMeshModel::loadAnimation(const gfx::XDataObject& object, SkinnedFrame& parent,
                                        int depth) {
    // Bounds the recursion through frames nested in animations.
    if (depth > gfx::XFile::kMaxDepth) {
        return kModelFail;
    }
    auto frame = std::make_unique<SkinnedFrame>();
    frame->name = object.name;
    frame->wideName = TString::fromUtf8(object.name);
    // Animations nested in a dropped one leave the list with it.
    SkinnedFrame* const listBefore = loadingElement->animations;
    auto drop = [&](const char16_t* why) {
        gLog.logMessage(eLogLevelInfo,
                        u"SkinnedMeshModel::loadAnimation--> animation [%ls] dropped: %ls",
                        frame->wideName, why);
        loadingElement->animations = listBefore;
        return kModelInvalidArg;
    };
    // One flag per key type, so a type can appear at most once per animation.
    bool seen[5] = {};
    for (const gfx::XChild& child : object.children) {
        if (!child.object) {
            const gfx::XDataObject* named = loadingFile->findByName(child.reference);
            // A reference that resolves to something other than a Frame is skipped. One that
            // resolves to nothing is still treated as a frame name.
            if (named && named->templateName != "Frame") {
                continue;
            }
            if (frame->target) {
                return drop(u"a second frame reference");
            }
            if (child.reference.empty()) {
                return drop(u"a frame reference without a name");
            }
            // The search starts at the root of the element being built, so the named frame must
            // already have been loaded from earlier in the file.
            frame->target = loadingElement->root->findFrame(child.reference);
            if (!frame->target) {
                return drop(u"the frame reference names no frame");
            }
            continue;
        }
        const gfx::XDataObject& data = *child.object;
        if (data.templateName == "Frame") {
            // A Frame inside an Animation becomes a child of the animation's node.
            const int32_t result = loadFrameObject(data, *frame, depth + 1);
            if (failed(result)) {
                loadingElement->animations = listBefore;
                return result;
            }
            continue;
        }
        if (data.templateName != "AnimationKey") {
            continue;  // AnimationOptions and anything else
        }
        gfx::XAnimationKey keys;
        if (!gfx::readAnimationKey(data, keys)) {
            return drop(u"an unreadable key list");
        }
        if (seen[keys.type]) {
            return drop(u"a second key list of one type");
        }
        seen[keys.type] = true;
        for (const auto& key : keys.keys) {
            // The largest key time of any type, which animate uses as this track's end.
            frame->maxKeyTime = std::max(frame->maxKeyTime, static_cast<float>(key.time));
            switch (keys.type) {
                case gfx::XAnimationKey::kRotation:
                    frame->rotationKeys.push_back({key.time, key.rotation});
                    break;
                case gfx::XAnimationKey::kScale:
                    frame->scaleKeys.push_back({key.time, key.vector});
                    break;
                case gfx::XAnimationKey::kPosition:
                    frame->positionKeys.push_back({key.time, key.vector});
                    break;
                // Any type other than rotation, scale and position is stored as matrix keys.
                default:
                    frame->matrixKeys.push_back({key.time, key.matrix});
                    break;
            }
        }
    }
    // Without a frame to pose the keys have nowhere to go.
    if (!frame->target) {
        return drop(u"no frame reference");
    }
    // A set's length becomes the end of its longest animation.
    parent.maxKeyTime = std::max(parent.maxKeyTime, frame->maxKeyTime);
    frame->parent = &parent;
    SkinnedFrame* added = parent.addChild(std::move(frame));
    // Pushed at the head of the list, so animate visits animations newest first.
    added->nextAnimation = loadingElement->animations;
    loadingElement->animations = added;
    return kModelOk;
}

// Every bone name must name a frame somewhere under root, or the whole load fails.
int32_t SkinnedMeshModel::resolveBoneMatrices(SkinnedFrame& root, SkinnedFrame& frame) {
    for (auto& container : frame.meshes) {
        if (!container->skin) {
            continue;
        }
        for (uint32_t i = 0; i < container->skin->boneCount(); ++i) {
            const std::string& bone = container->skin->bone(i).name;
            SkinnedFrame* boneFrame = root.findFrame(bone);
            if (!boneFrame) {
                // Its vertices would follow nothing.
                gLog.logMessage(eLogLevelInfo,
                                u"SkinnedMeshModel::resolveBoneMatrices--> bone [%ls] of mesh "
                                u"[%ls] names no frame",
                                TString::fromUtf8(bone), TString::fromUtf8(container->name));
                return kModelFail;
            }
            // Points at the frame's combined matrix, which buildFrameMatrices refreshes each
            // render before drawContainer reads it. The frames sit behind unique_ptrs, so the
            // address stays put while the children vectors grow.
            container->boneFrameMatrices[i] = &boneFrame->combined;
        }
    }
    for (auto& child : frame.children) {
        const int32_t result = resolveBoneMatrices(root, *child);
        if (failed(result)) {
            return result;
        }
    }
    return kModelOk;
}

namespace {

// Sums the positions of every drawable vertex in double precision. Each is transformed by the
// product of the rotation matrices down the tree, which leaves out the frames' translation
// matrices.
void sumVertices(const SkinnedFrame& frame, const Matrix& parent, double sum[3], uint64_t& count) {
    const Matrix accumulated = frame.rotation * parent;
    for (const auto& container : frame.meshes) {
        const gfx::Mesh* mesh = container->drawMesh.get();
        if (!mesh || !mesh->vertexBuffer()) {
            continue;
        }
        gfx::VertexBuffer* vb = mesh->vertexBuffer();
        // A buffer that cannot be locked for reading is skipped.
        const uint8_t* bytes = vb->lock(0, 0, gfx::lock::kReadOnly);
        if (!bytes) {
            continue;
        }
        const uint32_t stride = mesh->vertexStride();
        for (uint32_t v = 0; v < mesh->vertexCount(); ++v) {
            Vec3 p;
            // The position is read from the first bytes of each vertex, one stride apart.
            std::memcpy(&p, bytes + size_t{v} * stride, sizeof p);
            // Vertices exactly at the origin are left out of both the sum and the count.
            if (p.x == 0.0f && p.y == 0.0f && p.z == 0.0f) {
                continue;
            }
            const Vec3 moved = gfx::transformCoord(p, accumulated);
            sum[0] += moved.x;
            sum[1] += moved.y;
            sum[2] += moved.z;
            ++count;
        }
        vb->unlock();
    }
    for (const auto& child : frame.children) {
        sumVertices(*child, accumulated, sum, count);
    }
}

}  // namespace

// Returns the mean of the counted positions, or a zero vector when none were counted. From
// (0,0,0), (2,0,0) and (4,2,0) it skips the first and gives (3,1,0).
Vec3 SkinnedMeshModel::computeBoundingSphere() const {
    double sum[3] = {0, 0, 0};
    uint64_t count = 0;
    if (head) {
        sumVertices(*head->root, Matrix{}, sum, count);
    }
    if (count == 0) {
        return {};
    }
    return {static_cast<float>(sum[0] / static_cast<double>(count)),
            static_cast<float>(sum[1] / static_cast<double>(count)),
            static_cast<float>(sum[2] / static_cast<double>(count))};
}

// --- Animation ------------------------------------------------------------------------------

float SkinnedMeshModel::ticksPerSecond() const {
    float rate = kWalkRate;
    // For frog.x the speed member sets the rate for every animation. Otherwise the celebration
    // uses 25 and everything else 21, all doubled.
    if (xFilename == u"frog.x") {
        rate = speed;
    } else if (xCurAnim == eAnimCelebration) {
        rate = kCelebrationRate;
    }
    return 2.0f * rate;
}

int SkinnedMeshModel::animate() {
    if (!animating || !head) {
        return 0;
    }
    SkinnedDrawElement& element = *head;
    // Time advances by the tick rate times the frame delta, for example 50 × 0.02 = 1 unit per
    // frame for the celebration.
    element.time += static_cast<float>(ticksPerSecond() * gFrameDelta.load());
    if (element.time > kTimeLimit) {
        element.time = 0;
    }
    bool decided = false;
    bool looping = false;
    float setLength = 0;
    for (SkinnedFrame* frame = element.animations; frame; frame = frame->nextAnimation) {
        if (frame->animationId != xCurAnim) {
            continue;
        }
        // Looping and length are decided by the first matching animation, which is the newest one.
        // Only the walk loops, and its time is wrapped by pickKeys.
        if (!decided) {
            const SkinnedFrame* set = frame->parent;
            looping = set && set->animationId == eAnimWalk;
            setLength = set ? set->maxKeyTime : frame->maxKeyTime;
            decided = true;
        }
        if (looping) {
            frame->sampleKeys(element.time);
            continue;
        }
        // At the set's length the time is clamped and animating stops. The rest of this pass still
        // samples at the clamped time.
        if (element.time >= setLength) {
            element.time = setLength;
            animating = false;
        }
        // A track that ends before the set is no longer sampled and keeps its last written pose.
        // With a set length of 80 and a track ending at 40, time 50 skips it.
        if (element.time <= frame->maxKeyTime) {
            frame->sampleKeys(element.time);
        }
    }
    return 0;
}

// --- Drawing --------------------------------------------------------------------------------

float SkinnedMeshModel::baseScale() const {
    // A per-file scale, multiplied by scaleFactor in render().
    if (xFilename == u"surfer.x") {
        return 0.12f;
    }
    if (xFilename == u"frog.x") {
        return 0.4f;
    }
    if (xFilename == u"lizard.x") {
        return 0.115f;
    }
    return 0.1f;
}

int32_t SkinnedMeshModel::render(const Matrix& rotation, const Matrix& translationMatrix) {
    if (device == nullptr) {
        return kModelFail;
    }
    if (head) {
        SkinnedFrame& root = *head->root;
        // The caller's matrices replace the root's own each frame, including the centring set at
        // load.
        root.rotation = rotation;
        root.translation = translationMatrix;
        const float s = baseScale() * scaleFactor;
        buildFrameMatrices(root, gfx::scaling(s, s, s));
        const int32_t result = drawFrameTree(root);
        if (failed(result)) {
            return result;
        }
    }
    // Light 0 is enabled after drawing, and its result decides the return value.
    return device->lightEnable(0, true) ? kModelOk : kModelFail;
}

void SkinnedMeshModel::buildFrameMatrices(SkinnedFrame& frame, const Matrix& parentMatrix) {
    // The root's parent matrix is the scaling from render(), and each child builds on its parent's
    // combined matrix.
    frame.combined = frame.rotation * parentMatrix * frame.translation;
    for (auto& child : frame.children) {
        buildFrameMatrices(*child, frame.combined);
    }
}

int32_t SkinnedMeshModel::drawFrameTree(SkinnedFrame& frame) {
    if (!frame.meshes.empty()) {
        // Set once per frame that has meshes, for its static containers. Skinned containers set
        // their own transform.
        device->setTransform(gfx::TransformKind::World, frame.combined);
        for (auto& container : frame.meshes) {
            const int32_t result = drawContainer(*container);
            if (failed(result)) {
                return result;
            }
        }
    }
    for (auto& child : frame.children) {
        const int32_t result = drawFrameTree(*child);
        if (failed(result)) {
            return result;
        }
    }
    return kModelOk;
}

int32_t SkinnedMeshModel::drawContainer(SkinnedMeshContainer& container) {
    if (!container.drawMesh) {
        return kModelOk;
    }
    // An id past the materials keeps the previous material, and one past the textures unbinds
    // texture stage 0.
    auto useMaterial = [&](uint32_t id) {
        if (id < container.materials.size()) {
            device->setMaterial(container.materials[id]);
        }
        device->setTexture(0,
                           id < container.textures.size() ? container.textures[id].get() : nullptr);
    };
    if (!container.skin) {
        // A static mesh draws subsets 0 to attributeRangeCount - 1, one per material.
        for (uint32_t i = 0; i < container.attributeRangeCount; ++i) {
            useMaterial(i);
            if (!container.drawMesh->drawSubset(i)) {
                return kModelFail;
            }
        }
        return kModelOk;
    }
    const uint32_t bones = container.skin->boneCount();
    // Grows the palette if it is smaller than this mesh's bone count.
    if (boneMatrices.size() < bones) {
        boneMatrices.resize(bones);
    }
    for (uint32_t i = 0; i < bones; ++i) {
        // Each palette entry is the bone's offset times its frame's combined matrix.
        boneMatrices[i] = container.boneOffsets[i] * *container.boneFrameMatrices[i];
    }
    // The palette already includes each frame's combined matrix, caller rotation and translation
    // included, so the world transform is reset to a default Matrix.
    device->setTransform(gfx::TransformKind::World, Matrix{});
    if (!container.skin->updateSkinnedMesh(boneMatrices.data(), *container.drawMesh)) {
        return kModelFail;
    }
    for (const gfx::AttributeRange& range : container.attributeTable) {
        useMaterial(range.attributeId);
        if (!container.drawMesh->drawSubset(range.attributeId)) {
            return kModelFail;
        }
    }
    return kModelOk;
}

// Logs the model's fields and pointer values as integers, framed by ruled lines at info level.
void SkinnedMeshModel::dumpToLog() const {
    const TString rule(45, u'-');
    const auto address = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    gLog.logMessage(eLogLevelInfo, u"%ls", rule);
    gLog.logMessage(eLogLevelInfo, u"SkinnedMeshModel::dumpToLog  start");
    gLog.logMessage(eLogLevelInfo, u"%ls", rule);
    gLog.logMessage(eLogLevelInfo, u"this [0x%x]", address(this));
    gLog.logMessage(eLogLevelInfo, u"xFilename = [%ls]", xFilename);
    gLog.logMessage(eLogLevelInfo, u"m_szPath = [%ls]", m_szPath);
    gLog.logMessage(eLogLevelInfo, u"m_method = [%d]", m_method);
    gLog.logMessage(eLogLevelInfo, u"m_dwFVF = [%d]", m_dwFVF);
    gLog.logMessage(eLogLevelInfo, u"m_d3dCaps = [%d]", address(m_d3dCaps));
    gLog.logMessage(eLogLevelInfo, u"m_pdeHead = [0x%x]", address(head.get()));
    gLog.logMessage(eLogLevelInfo, u"m_pdeSelected = [0x%x]", address(selectedElement));
    gLog.logMessage(eLogLevelInfo, u"m_pframeSelected = [0x%x]", address(m_pframeSelected));
    gLog.logMessage(eLogLevelInfo, u"m_pmcSelectedMesh = [0x%x]", address(m_pmcSelectedMesh));
    gLog.logMessage(eLogLevelInfo, u"xCurAnim = [%d]", xCurAnim);
    gLog.logMessage(eLogLevelInfo, u"%ls", rule);
    gLog.logMessage(eLogLevelInfo, u"SkinnedMeshModel::dumpToLog  end");
    gLog.logMessage(eLogLevelInfo, u"%ls", rule);
}
