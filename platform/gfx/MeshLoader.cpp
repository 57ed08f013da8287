/*
 * Turns parsed .x file objects into a Mesh. collectMeshes walks Frame objects depth-first and
 * combines their transforms. parseMesh reads each Mesh object's positions, polygon faces and its
 * normal, texture-coordinate, material and skin-weight children into a ParsedMesh, splitting each
 * polygon into a triangle fan. appendMesh merges every part into one ParsedMesh by offsetting
 * indices and material ids. buildMesh then gives each distinct (position, normal) pair its own
 * vertex, fills the device buffers and runs optimizeInPlace. The two public loaders add adjacency
 * and materials, and the skinned one also moves bone influences onto the split vertices.
 */
#include "platform/gfx/MeshLoader.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/PlatformLog.h"

namespace gfx {

namespace {

// Position, normal and one texture-coordinate pair, matching MeshVertex field for field.
constexpr uint32_t kMeshFormat = vf::kXyz | vf::kNormal | vf::kTex1;
// buildMesh stops before adding vertex number 65535, so a built mesh holds at most 65535 vertices.
constexpr uint32_t kMaxVertices = 65535;
constexpr uint32_t kMaxFaces = 1u << 20;
// Also sizes the on-stack index arrays that parseMesh fills for each face.
constexpr uint32_t kMaxFaceCorners = 64;
constexpr uint32_t kMaxMaterials = 1024;
constexpr uint32_t kMaxBones = 256;
// Stands in for the normal index in buildMesh's vertex key when the mesh has no normals.
constexpr uint32_t kNone = 0xFFFFFFFFu;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    float u, v;
};
// buildMesh copies these structs straight into the vertex buffer, so their layout must be exactly
// the eight packed floats.
static_assert(sizeof(MeshVertex) == 32);

// What a Mesh object holds, triangulated, before it becomes a Mesh.
struct ParsedMesh {
    std::vector<Vec3> positions;
    // triangles, triangleNormals and triangleFace run in parallel, one entry per triangle.
    std::vector<std::array<uint32_t, 3>> triangles;        // position indices
    std::vector<std::array<uint32_t, 3>> triangleNormals;  // normal indices, or empty
    std::vector<uint32_t> triangleFace;                    // the file's face of each triangle
    std::vector<Vec3> normals;
    std::vector<std::array<float, 2>> texCoords;  // per position, or empty
    std::vector<uint32_t> faceMaterial;           // per file face, or empty
    std::vector<XMaterial> materials;
    std::vector<SkinMesh::Bone> bones;  // influences by position index
    bool anyMaterials = false;          // a combined mesh: some part had its own
};

// Only children that resolve are compared; an unresolved reference is passed over instead of
// failing.
const XDataObject* childOfTemplate(const XFile& file, const XDataObject& object,
                                   const char* templateName) {
    for (const XChild& child : object.children) {
        const XDataObject* c = file.resolve(child);
        if (c && c->templateName == templateName) {
            return c;
        }
    }
    return nullptr;
}

bool readMaterial(const XDataObject& object, const XFile& file, XMaterial& out) {
    XDataReader r(object);
    Material& m = out.material;
    // The Material data is read in order: four diffuse values, the power, three specular values
    // and three emissive values. Specular and emissive alpha are fixed at 1.
    m.diffuse = {r.number(), r.number(), r.number(), r.number()};
    m.power = r.number();
    m.specular = {r.number(), r.number(), r.number(), 1.0f};
    m.emissive = {r.number(), r.number(), r.number(), 1.0f};
    // The .x format's Material has no ambient colour: it stays black, as
    // D3DX's loader leaves it.
    if (r.failed()) {
        plat::logLine("loadMesh--> malformed Material [%s]", object.name.c_str());
        return false;
    }
    if (const XDataObject* t = childOfTemplate(file, object, "TextureFilename")) {
        XDataReader tr(*t);
        out.textureFilename = tr.string();
        if (tr.failed()) {
            plat::logLine("loadMesh--> malformed TextureFilename in [%s]", object.name.c_str());
            return false;
        }
    }
    return true;
}

bool readMaterialList(const XDataObject& object, const XFile& file, uint32_t faceCount,
                      ParsedMesh& mesh) {
    XDataReader r(object);
    uint32_t materialCount = 0, indexCount = 0;
    // Both counts are bounded before faceMaterial is sized, and the material count must also be at
    // least one.
    if (!r.count(materialCount, 0, kMaxMaterials) || !r.count(indexCount, 1, kMaxFaces)) {
        plat::logLine("loadMesh--> malformed MeshMaterialList");
        return false;
    }
    mesh.faceMaterial.assign(faceCount, 0);
    // Every listed index is range-checked, including ones past the mesh's face count, which are
    // then dropped.
    for (uint32_t i = 0; i < indexCount; ++i) {
        const uint32_t m = r.integer();
        if (r.failed() || m >= materialCount) {
            plat::logLine("loadMesh--> material index out of range in MeshMaterialList");
            return false;
        }
        if (i < faceCount) {
            mesh.faceMaterial[i] = m;
        }
    }
    // Faces the list does not reach keep its last index.
    for (uint32_t i = indexCount; i < faceCount && indexCount > 0; ++i) {
        mesh.faceMaterial[i] = mesh.faceMaterial[indexCount - 1];
    }
    for (const XChild& child : object.children) {
        const XDataObject* c = file.resolve(child);
        // Unlike parseMesh, an unresolved reference here refuses the whole list.
        if (c == nullptr) {
            plat::logLine("loadMesh--> material reference [%s] names nothing",
                          child.reference.c_str());
            return false;
        }
        if (c->templateName != "Material") {
            continue;
        }
        XMaterial material;
        if (!readMaterial(*c, file, material)) {
            return false;
        }
        mesh.materials.push_back(std::move(material));
    }
    // Too few Material children fails. Extras are cut off by the resize below, so with a count of
    // 2 and three children the third is dropped.
    if (mesh.materials.size() < materialCount) {
        plat::logLine("loadMesh--> MeshMaterialList lists %u materials but holds %zu",
                      materialCount, mesh.materials.size());
        return false;
    }
    mesh.materials.resize(materialCount);
    return true;
}

bool readSkinWeights(const XDataObject& object, uint32_t vertexCount, ParsedMesh& mesh) {
    XDataReader r(object);
    SkinMesh::Bone bone;
    bone.name = r.string();
    uint32_t n = 0;
    // The record holds a bone name, a count n, n vertex indices, n weights, and then a 4 × 4
    // offset matrix.
    if (r.failed() || !r.count(n, 2, kMaxVertices * 8)) {
        plat::logLine("loadMesh--> malformed SkinWeights");
        return false;
    }
    std::vector<uint32_t> vertices(n);
    for (uint32_t& v : vertices) {
        v = r.integer();
        // Indices are checked against the file's position count, because the influences are keyed
        // by position until loadSkinMeshFromX moves them onto the split vertices.
        if (v >= vertexCount) {
            plat::logLine("loadMesh--> SkinWeights [%s] names vertex %u of %u", bone.name.c_str(),
                          v, vertexCount);
            return false;
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        bone.influences.push_back({vertices[i], r.number()});
    }
    for (auto& row : bone.offset.m) {
        for (float& f : row) {
            f = r.number();
        }
    }
    if (r.failed()) {
        plat::logLine("loadMesh--> malformed SkinWeights [%s]", bone.name.c_str());
        return false;
    }
    mesh.bones.push_back(std::move(bone));
    return true;
}

XLoadStatus parseMesh(const XDataObject& object, const XFile& file, ParsedMesh& mesh) {
    XDataReader r(object);
    uint32_t vertexCount = 0;
    // The count is bounded by kMaxVertices before positions is sized from it.
    if (!r.count(vertexCount, 3, kMaxVertices)) {
        plat::logLine("loadMesh--> malformed vertex list in [%s]", object.name.c_str());
        return XLoadStatus::Failed;
    }
    mesh.positions.resize(vertexCount);
    for (Vec3& p : mesh.positions) {
        p = {r.number(), r.number(), r.number()};
    }
    uint32_t faceCount = 0;
    if (!r.count(faceCount, 4, kMaxFaces)) {
        plat::logLine("loadMesh--> malformed face list in [%s]", object.name.c_str());
        return XLoadStatus::Failed;
    }
    // An empty mesh is not an error: NoData lets collectMeshes skip it and loadSkinMeshFromX pass
    // it on.
    if (vertexCount == 0 || faceCount == 0) {
        return XLoadStatus::NoData;
    }
    // Corner counts are kept so MeshNormals can be required to split every face the same way,
    // which keeps triangleNormals aligned with triangles.
    std::vector<uint32_t> corners(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f) {
        uint32_t n = 0;
        if (!r.count(n, 1, kMaxFaceCorners) || n < 3) {
            plat::logLine("loadMesh--> face %u of [%s] malformed", f, object.name.c_str());
            return XLoadStatus::Failed;
        }
        corners[f] = n;
        uint32_t idx[kMaxFaceCorners];
        for (uint32_t k = 0; k < n; ++k) {
            idx[k] = r.integer();
            if (r.failed() || idx[k] >= vertexCount) {
                plat::logLine("loadMesh--> face %u of [%s] names a missing vertex", f,
                              object.name.c_str());
                return XLoadStatus::Failed;
            }
        }
        // A face (a, b, c, d, e) becomes (a, b, c), (a, c, d) and (a, d, e), each tagged with face
        // f.
        for (uint32_t k = 1; k + 1 < n; ++k) {  // a fan
            mesh.triangles.push_back({idx[0], idx[k], idx[k + 1]});
            mesh.triangleFace.push_back(f);
        }
    }
    // A face can yield up to 62 triangles, so the triangle total is checked separately from the
    // face count.
    if (mesh.triangles.size() > kMaxFaces) {
        plat::logLine("loadMesh--> [%s] has too many triangles", object.name.c_str());
        return XLoadStatus::Failed;
    }
    for (const XChild& child : object.children) {
        const XDataObject* c = file.resolve(child);
        if (c == nullptr) {
            continue;
        }
        if (c->templateName == "MeshNormals") {
            XDataReader nr(*c);
            uint32_t normalCount = 0, faceNormals = 0;
            if (!nr.count(normalCount, 3, kMaxVertices * 8)) {
                plat::logLine("loadMesh--> malformed MeshNormals");
                return XLoadStatus::Failed;
            }
            mesh.normals.resize(normalCount);
            for (Vec3& n : mesh.normals) {
                n = {nr.number(), nr.number(), nr.number()};
            }
            // The normal face list must have one entry per mesh face, each with the same corner
            // count, so the same fan below yields exactly one normal triple per triangle.
            if (!nr.count(faceNormals, 4, kMaxFaces) || faceNormals != faceCount) {
                plat::logLine("loadMesh--> MeshNormals faces do not match the mesh's");
                return XLoadStatus::Failed;
            }
            for (uint32_t f = 0; f < faceCount; ++f) {
                uint32_t n = 0;
                if (!nr.count(n, 1, kMaxFaceCorners) || n != corners[f]) {
                    plat::logLine("loadMesh--> MeshNormals face %u does not match", f);
                    return XLoadStatus::Failed;
                }
                uint32_t idx[kMaxFaceCorners];
                for (uint32_t k = 0; k < n; ++k) {
                    idx[k] = nr.integer();
                    if (nr.failed() || idx[k] >= normalCount) {
                        plat::logLine("loadMesh--> MeshNormals face %u names a missing normal", f);
                        return XLoadStatus::Failed;
                    }
                }
                for (uint32_t k = 1; k + 1 < n; ++k) {
                    mesh.triangleNormals.push_back({idx[0], idx[k], idx[k + 1]});
                }
            }
        } else if (c->templateName == "MeshTextureCoords") {
            XDataReader tr(*c);
            uint32_t n = 0;
            // One coordinate pair per position is required, because buildMesh looks texture
            // coordinates up by position index.
            if (!tr.count(n, 2, kMaxVertices) || n != vertexCount) {
                plat::logLine("loadMesh--> MeshTextureCoords do not match the vertices");
                return XLoadStatus::Failed;
            }
            mesh.texCoords.resize(n);
            for (auto& uv : mesh.texCoords) {
                uv = {tr.number(), tr.number()};
            }
        } else if (c->templateName == "MeshMaterialList") {
            if (!readMaterialList(*c, file, faceCount, mesh)) {
                return XLoadStatus::Failed;
            }
        } else if (c->templateName == "SkinWeights") {
            // The bone limit is checked before each SkinWeights child is read, so at most
            // kMaxBones bones are kept.
            if (mesh.bones.size() >= kMaxBones) {
                plat::logLine("loadMesh--> more than %u bones", kMaxBones);
                return XLoadStatus::Failed;
            }
            if (!readSkinWeights(*c, vertexCount, mesh)) {
                return XLoadStatus::Failed;
            }
        } else if (c->templateName == "XSkinMeshHeader") {
            // The header's three integers are only checked for being readable; their values are
            // not used.
            XDataReader hr(*c);
            hr.integer();
            hr.integer();
            hr.integer();
            if (hr.failed()) {
                plat::logLine("loadMesh--> malformed XSkinMeshHeader");
                return XLoadStatus::Failed;
            }
        }
    }
    return XLoadStatus::Ok;
}

// Moves a parsed mesh by a frame transform (normals by its inverse transpose).
void transformMesh(ParsedMesh& mesh, const Matrix& m) {
    for (Vec3& p : mesh.positions) {
        p = transformCoord(p, m);
    }
    Matrix inv;
    // If the matrix has no inverse, the normals are moved by the matrix itself. In either case
    // they are renormalized afterwards.
    const Matrix normalMatrix = inverse(m, inv) ? transpose(inv) : m;
    for (Vec3& n : mesh.normals) {
        n = normalize(transformNormal(n, normalMatrix));
    }
}

// Appends `part` to `all`, shifting its indices and material ids. A part
// without normals or texture coordinates gets zero ones, so the whole keeps
// one layout.
void appendMesh(ParsedMesh& all, ParsedMesh&& part) {
    // One zero normal is added and shared by every triangle, so that the merged mesh can always
    // pair each corner with a normal index.
    if (part.triangleNormals.empty()) {
        const auto zero = static_cast<uint32_t>(part.normals.size());
        part.normals.push_back({0, 0, 0});
        part.triangleNormals.assign(part.triangles.size(), {zero, zero, zero});
    }
    // An empty texture-coordinate list becomes one zero pair per position, which keeps texCoords
    // parallel to positions in the whole.
    part.texCoords.resize(part.positions.size(), {0, 0});
    const auto positionBase = static_cast<uint32_t>(all.positions.size());
    const auto normalBase = static_cast<uint32_t>(all.normals.size());
    const auto materialBase = static_cast<uint32_t>(all.materials.size());
    for (size_t t = 0; t < part.triangles.size(); ++t) {
        auto tri = part.triangles[t];
        auto normals = part.triangleNormals[t];
        for (int k = 0; k < 3; ++k) {
            tri[k] += positionBase;
            normals[k] += normalBase;
        }
        all.triangles.push_back(tri);
        all.triangleNormals.push_back(normals);
        // Each triangle becomes its own "face" carrying its material.
        const uint32_t face = part.triangleFace[t];
        // A face outside the material list falls back to material 0 of this part. That entry
        // always exists, because either the part's own materials or the grey one is appended
        // below.
        const uint32_t material = face < part.faceMaterial.size() ? part.faceMaterial[face] : 0;
        all.triangleFace.push_back(static_cast<uint32_t>(all.faceMaterial.size()));
        // For example, if the whole already holds 3 materials and this part's face uses its
        // material 1, the triangle gets id 4.
        all.faceMaterial.push_back(materialBase + material);
    }
    all.positions.insert(all.positions.end(), part.positions.begin(), part.positions.end());
    all.normals.insert(all.normals.end(), part.normals.begin(), part.normals.end());
    all.texCoords.insert(all.texCoords.end(), part.texCoords.begin(), part.texCoords.end());
    if (part.materials.empty()) {
        // A mesh without materials draws in the grey D3DX's loader gives it.
        XMaterial grey;
        grey.material.diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
        grey.material.specular = grey.material.diffuse;
        all.materials.push_back(grey);
    } else {
        // The flag records that at least one part had materials of its own, which decides whether
        // loadMeshFromXFile hands them out.
        all.anyMaterials = true;
        for (XMaterial& m : part.materials) {
            all.materials.push_back(std::move(m));
        }
    }
}

// Splits the vertices by normal, builds and sorts the mesh. `origin` receives
// each final vertex's position index.
std::unique_ptr<Mesh> buildMesh(const ParsedMesh& parsed, RenderDevice& device,
                                std::vector<uint32_t>& origin) {
    std::unordered_map<uint64_t, uint32_t> vertexOf;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> firstOrigin;
    std::vector<uint16_t> indices;
    indices.reserve(parsed.triangles.size() * 3);
    const bool normals = !parsed.triangleNormals.empty();
    for (size_t t = 0; t < parsed.triangles.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = parsed.triangles[t][k];
            const uint32_t n = normals ? parsed.triangleNormals[t][k] : kNone;
            // Position and normal index together key a vertex. A cube corner used by three faces
            // with three different normals becomes three vertices. Without normals, the key is one
            // per position.
            const uint64_t key = (uint64_t{p} << 32) | n;
            auto [it, inserted] = vertexOf.emplace(key, static_cast<uint32_t>(vertices.size()));
            if (inserted) {
                // The limit is checked only when a new vertex would be added, so the 16-bit cast
                // of the index below never truncates.
                if (vertices.size() >= kMaxVertices) {
                    plat::logLine("loadMesh--> more than %u vertices after splitting",
                                  kMaxVertices);
                    return nullptr;
                }
                MeshVertex v{};
                v.position = parsed.positions[p];
                if (normals) {
                    v.normal = parsed.normals[n];
                }
                if (!parsed.texCoords.empty()) {
                    v.u = parsed.texCoords[p][0];
                    v.v = parsed.texCoords[p][1];
                }
                vertices.push_back(v);
                firstOrigin.push_back(p);
            }
            indices.push_back(static_cast<uint16_t>(it->second));
        }
    }
    auto mesh =
        Mesh::create(device, static_cast<uint32_t>(parsed.triangles.size()),
                     static_cast<uint32_t>(vertices.size()), kMeshFormat, Pool::SystemMemory);
    if (!mesh) {
        return nullptr;
    }
    std::memcpy(mesh->vertexBuffer()->lock(0, 0, 0), vertices.data(),
                vertices.size() * sizeof(MeshVertex));
    mesh->vertexBuffer()->unlock();
    std::memcpy(mesh->indexBuffer()->lock(0, 0, 0), indices.data(), indices.size() * 2);
    mesh->indexBuffer()->unlock();
    // Each triangle takes the material of the file face it came from, or 0 when there is no
    // material list.
    for (size_t t = 0; t < parsed.triangles.size(); ++t) {
        const uint32_t face = parsed.triangleFace[t];
        mesh->attributes()[t] = face < parsed.faceMaterial.size() ? parsed.faceMaterial[face] : 0;
    }
    std::vector<uint32_t> vertexRemap;
    // optimizeInPlace reorders the vertices, so vertexRemap, which holds each new vertex's
    // pre-sort number, is needed to keep origin correct.
    if (!mesh->optimizeInPlace(nullptr, &vertexRemap)) {
        return nullptr;
    }
    origin.resize(vertexRemap.size());
    for (size_t v = 0; v < vertexRemap.size(); ++v) {
        // The two maps are composed. If final vertex 0 was built vertex 5, and built vertex 5 came
        // from position 2, then origin[0] = 2.
        origin[v] = firstOrigin[vertexRemap[v]];
    }
    return mesh;
}

bool collectMeshes(const XDataObject& object, const XFile& file, const Matrix& parent,
                   ParsedMesh& all, int depth) {
    // A depth limit bounds recursion through nested frames.
    if (depth > XFile::kMaxDepth) {
        return false;
    }
    if (object.templateName == "Mesh") {
        ParsedMesh part;
        const XLoadStatus status = parseMesh(object, file, part);
        if (status == XLoadStatus::Failed) {
            return false;
        }
        // A NoData mesh is skipped without failing the walk.
        if (status == XLoadStatus::Ok) {
            transformMesh(part, parent);
            appendMesh(all, std::move(part));
        }
        return true;
    }
    // Objects other than Mesh and Frame are ignored.
    if (object.templateName != "Frame") {
        return true;
    }
    Matrix local;
    if (const XDataObject* t = childOfTemplate(file, object, "FrameTransformMatrix")) {
        if (!readFrameTransform(*t, local)) {
            return false;
        }
    }
    // The frame's own transform is composed with everything above it before its children are
    // visited.
    const Matrix combined = local * parent;
    for (const XChild& child : object.children) {
        // Inline children are used directly; references are looked up by name.
        const XDataObject* c = child.object ? child.object.get() : file.findByName(child.reference);
        // A referenced Frame would let a file point back at itself: only
        // meshes are followed through references.
        if (c && (child.object || c->templateName == "Mesh") &&
            !collectMeshes(*c, file, combined, all, depth + 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool readFrameTransform(const XDataObject& object, Matrix& out) {
    XDataReader r(object);
    Matrix m;
    for (auto& row : m.m) {
        for (float& f : row) {
            f = r.number();
        }
    }
    if (r.failed()) {
        plat::logLine("loadMesh--> malformed FrameTransformMatrix");
        return false;
    }
    // out is left untouched when the matrix is malformed.
    out = m;
    return true;
}

bool loadMeshFromXFile(const XFile& file, RenderDevice& device, MeshLoadResult& out) {
    ParsedMesh all;
    for (const auto& object : file.objects()) {
        // Every top-level object starts from a default matrix, and all meshes found anywhere are
        // merged into one.
        if (!collectMeshes(*object, file, Matrix{}, all, 0)) {
            plat::logLine("loadMeshFromX--> a mesh of the file is malformed");
            return false;
        }
    }
    if (all.triangles.empty()) {
        plat::logLine("loadMeshFromX--> the file holds no mesh");
        return false;
    }
    std::vector<uint32_t> origin;
    auto mesh = buildMesh(all, device, origin);
    if (!mesh) {
        return false;
    }
    // Adjacency is computed after buildMesh has sorted the mesh, so it matches the final face
    // order.
    out.adjacency = computeAdjacency(*mesh);
    out.mesh = std::move(mesh);
    // A file without any material gives none, as D3DX's loader does.
    if (all.anyMaterials) {
        out.materials = std::move(all.materials);
    }
    return true;
}

bool loadMeshFromX(const std::string& path, RenderDevice& device, MeshLoadResult& out) {
    XFile file;
    if (!file.load(path)) {
        return false;
    }
    if (!loadMeshFromXFile(file, device, out)) {
        plat::logLine("loadMeshFromX--> [%s] refused", path.c_str());
        return false;
    }
    return true;
}

XLoadStatus loadSkinMeshFromX(const XDataObject& meshObject, const XFile& file,
                              RenderDevice& device, SkinMeshLoadResult& out) {
    ParsedMesh parsed;
    // A skinned mesh is read alone with no frame transform, and NoData or Failed is returned to
    // the caller as is.
    const XLoadStatus status = parseMesh(meshObject, file, parsed);
    if (status != XLoadStatus::Ok) {
        return status;
    }
    std::vector<uint32_t> origin;
    auto mesh = buildMesh(parsed, device, origin);
    if (!mesh) {
        return XLoadStatus::Failed;
    }
    // Influences move from the file's vertices to the split ones.
    std::vector<std::vector<uint32_t>> splitOf(parsed.positions.size());
    for (uint32_t v = 0; v < origin.size(); ++v) {
        splitOf[origin[v]].push_back(v);
    }
    std::vector<SkinMesh::Bone> bones;
    for (SkinMesh::Bone& b : parsed.bones) {
        SkinMesh::Bone bone;
        bone.name = std::move(b.name);
        bone.offset = b.offset;
        for (const SkinMesh::Influence& in : b.influences) {
            // Each influence is copied to every split vertex of its position. For example, with
            // position 7 split into vertices 3 and 9, the influence (7, 0.4) becomes (3, 0.4) and
            // (9, 0.4). Influences on unused positions are dropped.
            for (uint32_t v : splitOf[in.vertex]) {
                bone.influences.push_back({v, in.weight});
            }
        }
        bones.push_back(std::move(bone));
    }
    out.adjacency = computeAdjacency(*mesh);
    out.skin = std::make_unique<SkinMesh>(std::move(mesh), std::move(bones));
    // The file's materials are handed out as read, even when there are none, since appendMesh's
    // grey default is not applied on this path.
    out.materials = std::move(parsed.materials);
    return XLoadStatus::Ok;
}

}  // namespace gfx
