/*
 * Reads text .x files with XFile and checks the object tree, reference resolution, the sequential
 * value reader, and animation key and frame transform decoding. Mesh loading turns a parsed file
 * into a Mesh on a RecordingDevice, together with materials, adjacency and sorted subsets, and
 * drawing a subset is checked through the device's recorded draws. Skin loading adds bones, and a
 * skinned copy of the mesh is moved by bone matrices on the processor. Each malformed input is
 * refused at the stage that checks it: parsing, key reading, or loading, where the mesh stays
 * null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "platform/gfx/MeshLoader.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/XFile.h"

using namespace gfx;

namespace {

// The seed files of the .x fuzzer, found from this source file's path.
std::string corpusFile(const char* name) {
    // Cuts __FILE__ at its last "/tests/platform/". If that is missing, substr keeps the whole
    // path, the read fails, EXPECT reports it and an empty string is returned.
    std::vector<uint8_t> bytes;
    const std::string here = __FILE__;
    const std::string root = here.substr(0, here.rfind("/tests/platform/"));
    const std::string path = root + "/tests/fuzz/corpus/xfile/" + name;
    EXPECT_TRUE(plat::readWholeFile(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

// Passes the bytes and an explicit length, so no terminator is needed.
bool parseText(XFile& file, const std::string& text) {
    return file.parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Matches the 32-byte position, normal and one-texture-pair vertex that the loader builds.
struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Copies vertexCount vertices from the start of the buffer at 32 bytes apiece, so it is only right
// for meshes with the MeshVertex layout.
std::vector<MeshVertex> readVertices(const Mesh& mesh) {
    std::vector<MeshVertex> out(mesh.vertexCount());
    const uint8_t* p = mesh.vertexBuffer()->lock(0, 0, lock::kReadOnly);
    std::memcpy(out.data(), p, out.size() * sizeof(MeshVertex));
    mesh.vertexBuffer()->unlock();
    return out;
}

TEST(XFile, ParsesObjectsReferencesAndSkipsTemplates) {
    XFile file;
    ASSERT_TRUE(parseText(file, corpusFile("skinned.x")));
    // Templates are skipped, so only the two data objects remain.
    ASSERT_EQ(file.objects().size(), 2u);
    const XDataObject& set = *file.objects()[1];
    EXPECT_EQ(set.templateName, "AnimationSet");
    EXPECT_EQ(set.name, "walk");
    const XDataObject& animation = *set.children[0].object;
    // A reference child carries a name and no object; resolve finds the named object in the file.
    EXPECT_EQ(animation.children[0].object, nullptr);
    EXPECT_EQ(animation.children[0].reference, "Arm");
    const XDataObject* arm = file.resolve(animation.children[0]);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->templateName, "Frame");
    // Rotation keys: type, count, then per key time, value count, w x y z.
    const XDataObject& rotation = *animation.children[2].object;
    EXPECT_EQ(rotation.templateName, "AnimationKey");
    XDataReader r(rotation);
    // The reader hands out values in file order: first the key type, 0.
    EXPECT_EQ(r.integer(), 0u);
    uint32_t keys = 0;
    // Here 6 matches one key's six values, so the two keys need twelve of the values left.
    ASSERT_TRUE(r.count(keys, 6, 1000));
    EXPECT_EQ(keys, 2u);
    EXPECT_EQ(r.integer(), 0u);
    EXPECT_EQ(r.integer(), 4u);
    EXPECT_EQ(r.number(), 1.0f);
    for (int i = 0; i < 3; ++i) {
        r.number();
    }
    // After skipping x, y and z, the next key's time, 40, comes up.
    EXPECT_EQ(r.integer(), 40u);
    EXPECT_FALSE(r.failed());
    // A count larger than the values left is refused.
    XDataReader tooMany(rotation);
    tooMany.integer();
    // Once the type is consumed, a count of 2 at 100 values per key would need 200 values.
    EXPECT_FALSE(tooMany.count(keys, 100, 1000));
    Matrix m;
    // The first child of the Arm frame is its transform; its translation row has y = 2.
    ASSERT_TRUE(readFrameTransform(*arm->children[0].object, m));
    EXPECT_EQ(m.m[3][1], 2.0f);
}

TEST(XFile, AnimationKeysOfEveryType) {
    XFile file;
    ASSERT_TRUE(parseText(file, corpusFile("skinned.x")));
    const XDataObject& set = *file.objects()[1];
    const XDataObject& arm = *set.children[0].object;
    XAnimationKey rotation, scale, position, matrix;
    // Children 2, 3 and 4 of the Arm animation hold the rotation, scale and position keys. The
    // matrix key comes from the second animation in the set.
    ASSERT_TRUE(readAnimationKey(*arm.children[2].object, rotation));
    ASSERT_TRUE(readAnimationKey(*arm.children[3].object, scale));
    ASSERT_TRUE(readAnimationKey(*arm.children[4].object, position));
    ASSERT_TRUE(readAnimationKey(*set.children[1].object->children[1].object, matrix));
    EXPECT_EQ(rotation.type, XAnimationKey::kRotation);
    ASSERT_EQ(rotation.keys.size(), 2u);
    EXPECT_EQ(rotation.keys[1].time, 40u);
    // The file's w, x, y, z.
    EXPECT_EQ(rotation.keys[0].rotation.w, 1.0f);
    EXPECT_EQ(rotation.keys[1].rotation.y, 1.0f);
    EXPECT_EQ(rotation.keys[1].rotation.w, 0.0f);
    EXPECT_EQ(scale.keys[0].vector.z, 1.0f);
    EXPECT_EQ(position.keys[1].vector.y, 3.0f);
    EXPECT_EQ(matrix.type, XAnimationKey::kMatrix);
    EXPECT_EQ(matrix.keys[0].matrix.m[3][3], 1.0f);
    // Every text here parses as a file, and only reading the key fails. The cases are an unknown
    // type 3, a position type with 4 values, a count of 2 with one key given, and a count of 9999
    // with far fewer values present.
    const std::pair<const char*, const char*> bad[] = {
        {"type 3", "AnimationKey { 3; 1; 0; 3; 1,2,3;;; }"},
        {"value count", "AnimationKey { 2; 1; 0; 4; 1,2,3,4;;; }"},
        {"short", "AnimationKey { 0; 2; 0; 4; 1,0,0,0;;; }"},
        {"count beyond the data", "AnimationKey { 1; 9999; 0; 3; 1,1,1;;; }"},
    };
    for (const auto& [what, text] : bad) {
        XFile f;
        // The header line turns each snippet into a complete text file.
        ASSERT_TRUE(parseText(f, std::string("xof 0302txt 0032\n") + text)) << what;
        XAnimationKey key;
        EXPECT_FALSE(readAnimationKey(*f.objects()[0], key)) << what;
    }
}

TEST(XFile, MalformedTextIsRefused) {
    // A hundred nested frames, closed properly, so only the depth is at fault.
    std::string deep = "xof 0302txt 0032\n";
    for (int i = 0; i < 100; ++i) {
        deep += "Frame f {\n";
    }
    for (int i = 0; i < 100; ++i) {
        deep += "}\n";
    }
    const std::pair<const char*, std::string> cases[] = {
        {"binary", "xof 0302bin 0032 \x01\x02"},
        {"no header", "Frame a { }"},
        {"unknown float size", "xof 0302txt 0016\nFrame a { }"},
        {"unclosed object", "xof 0302txt 0032\nFrame a { Mesh { 1; 0;0;0;; "},
        {"stray close", "xof 0302txt 0032\n}"},
        {"unterminated string", "xof 0302txt 0032\nTextureFilename { \"abc }"},
        {"unterminated template", "xof 0302txt 0032\ntemplate T { <1234> DWORD a;"},
        {"malformed reference", "xof 0302txt 0032\nFrame a { { b c } }"},
        {"unclosed guid", "xof 0302txt 0032\nFrame a { <1234 }"},
        {"nesting too deep", deep},
        {"number at top level", "xof 0302txt 0032\n12;"},
    };
    // Each failure also leaves objects empty: a parse that fails keeps nothing.
    for (const auto& [what, text] : cases) {
        XFile file;
        EXPECT_FALSE(parseText(file, text)) << what;
        EXPECT_TRUE(file.objects().empty()) << what;
    }
}

TEST(XFile, MalformedMeshesAreRefused) {
    const std::string head = "xof 0302txt 0032\n";
    // Each body parses but the loader refuses it. For example, face index 3 in a three-vertex
    // mesh, or a face count of 7 with one face given.
    const std::pair<const char*, std::string> cases[] = {
        {"face names a missing vertex", "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }"},
        {"vertex count beyond the data", "Mesh m { 99999999; 0;0;0;; 1; 3;0,0,0;; }"},
        {"two-cornered face", "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }"},
        {"face count beyond the data", "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 7; 3;0,1,2;; }"},
        {"normals of another face count",
         "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;1;0;; 2; "
         "3;0,0,0;, 3;0,0,0;; } }"},
        {"normal index out of range",
         "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;1;0;; 1; "
         "3;0,0,5;; } }"},
        {"texture coordinates short",
         "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }"},
        {"material index out of range",
         "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 3;; "
         "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
        {"material missing",
         "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "
         "MeshMaterialList { 2; 1; 1;; { Nowhere } } }"},
        {"material short",
         "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "
         "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;; } } }"},
        {"string where a number belongs", "Mesh m { \"3\"; 0;0;0;; }"},
        {"fractional count", "Mesh m { 2.5; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"},
        {"negative count", "Mesh m { -3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"},
        {"no mesh at all", "Frame f { }"},
    };
    RecordingDevice device;
    for (const auto& [what, body] : cases) {
        XFile file;
        ASSERT_TRUE(parseText(file, head + body)) << what;
        MeshLoadResult r;
        EXPECT_FALSE(loadMeshFromXFile(file, device, r)) << what;
        // On failure the result holds no mesh.
        EXPECT_EQ(r.mesh, nullptr) << what;
    }
    // A skin whose only weight names vertex 7 of a three-vertex mesh.
    const std::string badSkin =
        head +
        "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; SkinWeights { \"b\"; 1; 7; 1.0; "
        "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }";
    XFile file;
    ASSERT_TRUE(parseText(file, badSkin));
    SkinMeshLoadResult skin;
    // A fault in the skin data gives Failed, which is kept apart from NoData in the next test.
    EXPECT_EQ(loadSkinMeshFromX(*file.objects()[0], file, device, skin), XLoadStatus::Failed);
}

TEST(MeshLoader, FrameMeshWithSplitNormalsSortedSubsetsAndMaterials) {
    XFile file;
    ASSERT_TRUE(parseText(file, corpusFile("frame_mesh.x")));
    RecordingDevice device;
    MeshLoadResult r;
    ASSERT_TRUE(loadMeshFromXFile(file, device, r));
    const Mesh& mesh = *r.mesh;
    EXPECT_EQ(mesh.faceCount(), 2u);
    EXPECT_EQ(mesh.vertexCount(), 6u) << "two corners carry two normals each";
    EXPECT_EQ(mesh.vertexStride(), 32u);
    // Subsets come sorted by attributeId, so the face with attribute 0 comes first whatever its
    // place in the file.
    ASSERT_EQ(mesh.attributeTable().size(), 2u);
    EXPECT_EQ(mesh.attributeTable()[0].attributeId, 0u);
    EXPECT_EQ(mesh.attributeTable()[0].faceStart, 0u);
    EXPECT_EQ(mesh.attributeTable()[1].attributeId, 1u);
    EXPECT_EQ(mesh.attributeTable()[1].faceStart, 1u);
    // Each subset owns its own run of vertices: subset 1 starts after subset 0's three vertices.
    EXPECT_EQ(mesh.attributeTable()[1].vertexStart, 3u);
    EXPECT_EQ(mesh.attributeTable()[1].vertexCount, 3u);
    // The frame moves the mesh 10 along x; the file's face 1 (red, normal
    // down) comes first after sorting.
    const std::vector<MeshVertex> v = readVertices(mesh);
    Vec3 lo, hi;
    // The box is taken over the positions at the given stride, after the frame's move of 10 along
    // x.
    ASSERT_TRUE(computeBoundingBox(v.data(), v.size(), sizeof v[0], lo, hi));
    EXPECT_EQ(lo.x, 9.0f);
    EXPECT_EQ(hi.x, 11.0f);
    EXPECT_EQ(lo.z, -1.0f);
    EXPECT_EQ(v[0].ny, -1.0f);
    EXPECT_EQ(v[3].ny, 1.0f);
    EXPECT_EQ(v[1].u, 1.0f);  // file vertex 2 (1, 0, 1) has uv (1, 0)
    EXPECT_EQ(v[1].v, 0.0f);
    ASSERT_EQ(r.materials.size(), 2u);
    EXPECT_EQ(r.materials[0].textureFilename, "cardFace.png");
    EXPECT_EQ(r.materials[0].material.diffuse.r, 1.0f);
    EXPECT_EQ(r.materials[0].material.power, 8.0f);
    EXPECT_EQ(r.materials[0].material.ambient.r, 0.0f);
    EXPECT_EQ(r.materials[1].textureFilename, "");
    EXPECT_EQ(r.materials[1].material.diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(r.materials[1].material.emissive.b, 0.3f);
    // The two triangles share the edge between file vertices 0 and 2.
    ASSERT_EQ(r.adjacency.size(), 6u);
    // Each face has three neighbour entries, with 0xFFFFFFFF for none. The one shared edge shows
    // up once in each face's list, which gives 2.
    int shared = 0;
    for (uint32_t a : r.adjacency) {
        shared += a != 0xFFFFFFFFu;
    }
    EXPECT_EQ(shared, 2);
    // Drawing a subset draws its face from the mesh's buffers.
    EXPECT_TRUE(r.mesh->drawSubset(1));
    // A subset not in the attribute table succeeds without drawing, so only one draw is recorded.
    EXPECT_TRUE(r.mesh->drawSubset(7)) << "an absent subset draws nothing";
    ASSERT_EQ(device.draws().size(), 1u);
    const auto& draw = device.draws()[0];
    EXPECT_TRUE(draw.indexed);
    EXPECT_EQ(draw.primitiveCount, 1u);
    EXPECT_EQ(draw.vertexFormat, vf::kXyz | vf::kNormal | vf::kTex1);
    // The recorded indices are those of subset 1's own vertices, 3 to 5.
    EXPECT_EQ(draw.indices, (std::vector<uint16_t>{3, 4, 5}));
}

TEST(MeshLoader, MeshWithoutDataIsReportedAsSuch) {
    XFile file;
    ASSERT_TRUE(parseText(file, corpusFile("nodata.x")));
    RecordingDevice device;
    SkinMeshLoadResult r;
    // A mesh with no data gives NoData rather than Failed.
    EXPECT_EQ(loadSkinMeshFromX(*file.objects()[0], file, device, r), XLoadStatus::NoData);
}

TEST(SkinMesh, BonesMoveWeightedVerticesOnTheProcessor) {
    XFile file;
    ASSERT_TRUE(parseText(file, corpusFile("skinned.x")));
    const XDataObject& body = *file.objects()[0];
    const XDataObject* meshObject = nullptr;
    // Takes the last Mesh child of the first object.
    for (const XChild& c : body.children) {
        if (c.object && c.object->templateName == "Mesh") {
            meshObject = c.object.get();
        }
    }
    ASSERT_NE(meshObject, nullptr);
    RecordingDevice device;
    SkinMeshLoadResult r;
    ASSERT_EQ(loadSkinMeshFromX(*meshObject, file, device, r), XLoadStatus::Ok);
    SkinMesh& skin = *r.skin;
    ASSERT_EQ(skin.boneCount(), 2u);
    EXPECT_EQ(skin.bone(0).name, "Body");
    EXPECT_EQ(skin.bone(1).name, "Arm");
    EXPECT_EQ(skin.bone(1).offset.m[3][1], -2.0f);
    EXPECT_TRUE(r.materials.empty());
    // generateSkinnedMesh makes a separate drawable mesh, and updateSkinnedMesh rewrites its
    // vertices from the source mesh and the bone matrices.
    auto drawable = skin.generateSkinnedMesh();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->attributeTable().size(), 1u);
    struct Case {
        const char* what;
        Matrix arm;
        Vec3 vertex1, normal1;
    } cases[] = {
        {"arm moved", translation(0, 0, 4), {1, 0, 2}, {0, 0, -1}},
        {"arm turned a quarter",
         rotationY(3.14159265f / 2),
         {0.5f, 0, -0.5f},
         {-0.70710678f, 0, -0.70710678f}},
    };
    for (const Case& c : cases) {
        // One matrix per bone, in bone order; Body stays at identity.
        const Matrix bones[2] = {Matrix{}, c.arm};
        ASSERT_TRUE(skin.updateSkinnedMesh(bones, *drawable)) << c.what;
        const std::vector<MeshVertex> v = readVertices(*drawable);
        // The rest pose is read to recognise vertices by their rest coordinates. This relies on
        // the source and drawable meshes keeping the same vertex order.
        const std::vector<MeshVertex> rest = readVertices(skin.sourceMesh());
        for (size_t i = 0; i < v.size(); ++i) {
            if (rest[i].x == 1.0f) {  // file vertex 1: half body, half arm
                EXPECT_NEAR(v[i].x, c.vertex1.x, 1e-5f) << c.what;
                EXPECT_NEAR(v[i].y, c.vertex1.y, 1e-5f) << c.what;
                EXPECT_NEAR(v[i].z, c.vertex1.z, 1e-5f) << c.what;
                EXPECT_NEAR(v[i].nx, c.normal1.x, 1e-5f) << c.what;
                EXPECT_NEAR(v[i].nz, c.normal1.z, 1e-5f) << c.what;
            } else if (rest[i].y == 1.0f) {  // file vertex 2: no bone, stays
                EXPECT_EQ(v[i].y, 1.0f) << c.what;
                EXPECT_EQ(v[i].x, 0.0f) << c.what;
            }
        }
    }
    // A mesh of another size is not this skin's.
    auto other = Mesh::create(device, 1, 4, vf::kXyz | vf::kNormal | vf::kTex1, Pool::Managed);
    const Matrix bones[2];
    EXPECT_FALSE(skin.updateSkinnedMesh(bones, *other));
}

}  // namespace
