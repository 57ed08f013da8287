/*
 * Builds triangle meshes in memory and writes frames, meshes, skins and animation sets out as .x
 * text. The vector and row-major matrix helpers serve the shape builders. Each builder appends
 * vertices to the parallel position, normal and uv arrays, then indexes them through addTriangle,
 * which orders each triangle's corners to match an outward hint, so vertices must exist before a
 * triangle names them. toXText walks the frame tree through writeFrame and writeMesh, then writes
 * the animation sets, sending every float through num. writeXFile hands that text to writeText,
 * and rotationKey turns a rotation matrix into a key's quaternion.
 */
#include "tools/datagen/XFile.h"

#include <cmath>
#include <cstdio>

#include "tools/datagen/ImageFiles.h"

namespace datagen {

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero-length vector comes back as +y instead of dividing by zero, so addVertex given a zero
// normal stores (0, 1, 0).
Vec3 normalised(Vec3 a) {
    float l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1.0f / l) : Vec3{0, 1, 0};
}

// The offset sits in the bottom row because points are row vectors: transformPoint adds m[12..14],
// so translation({1, 2, 3}) moves the origin to (1, 2, 3).
Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Rows 1 and 2 become (0, c, s) and (0, -s, c); with v' = v M at a = pi/2 the y axis (0, 1, 0)
// goes to (0, 0, 1).
Mat4 Mat4::rotationX(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

// Row 0 becomes (c, 0, -s) and row 2 (s, 0, c); at a = pi/2 the x axis goes to (0, 0, -1).
Mat4 Mat4::rotationY(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

// Row 0 becomes (c, s, 0) and row 1 (-s, c, 0); at a = pi/2 the x axis goes to (0, 1, 0).
Mat4 Mat4::rotationZ(float a) {
    Mat4 r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

// Row i of this times column j of o; since v (A B) = (v A) B, the product applies this matrix
// first and o second.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += m[i * 4 + k] * o.m[k * 4 + j];
            }
            r.m[i * 4 + j] = s;
        }
    }
    return r;
}

// Only the upper 3x4 part is read: the fourth column is ignored and nothing is divided by w, so
// the matrix is treated as affine.
Vec3 Mat4::transformPoint(Vec3 p) const {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
            p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// Like transformPoint without the translation row, for directions and normals.
Vec3 Mat4::transformDirection(Vec3 d) const {
    return {d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
            d.x * m[2] + d.y * m[6] + d.z * m[10]};
}

// The returned index is what the builders pass to addTriangle, which stores it per face in
// faceMaterials.
uint32_t XMesh::addMaterial(const XMaterial& mat) {
    materials.push_back(mat);
    return uint32_t(materials.size() - 1);
}

// The three arrays grow together, so one index names a position, its normal and its uv; the normal
// is normalised here, which lets addEllipsoid pass unscaled normals.
uint32_t XMesh::addVertex(Vec3 p, Vec3 n, float u, float v) {
    positions.push_back(p);
    normals.push_back(normalised(n));
    uvs.push_back({u, v});
    return uint32_t(positions.size() - 1);
}

// If the corners' cross product points against outward, swapping b and c reverses it. Example: a =
// (0,0,0), b = (1,0,0), c = (0,0,1) gives (0, -1, 0); with outward (0, 1, 0) the dot is -1, so the
// face is stored as a, c, b. A degenerate triangle gives a zero dot and is kept as given.
void XMesh::addTriangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward, uint32_t material) {
    Vec3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (dot(n, outward) < 0) {
        std::swap(b, c);
    }
    faces.push_back({a, b, c});
    faceMaterials.push_back(material);
}

// Four new vertices per quad, none shared with neighbours, each with outward as its normal, so
// boxes keep hard edges. The split along p0-p2 covers the quad only when the corners run round the
// edge in order; uv holds the u, v pairs for p0 to p3.
void XMesh::addQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 outward, uint32_t material,
                    std::array<float, 8> uv) {
    uint32_t a = addVertex(p0, outward, uv[0], uv[1]);
    uint32_t b = addVertex(p1, outward, uv[2], uv[3]);
    uint32_t c = addVertex(p2, outward, uv[4], uv[5]);
    uint32_t d = addVertex(p3, outward, uv[6], uv[7]);
    addTriangle(a, b, c, outward, material);
    addTriangle(a, c, d, outward, material);
}

void XMesh::addBox(Vec3 lo, Vec3 hi, uint32_t material, float s) {
    // With a uv scale the texture repeats every 1/s units (world-aligned tiling).
    auto uv = [s](float a0, float b0, float a1, float b1) -> std::array<float, 8> {
        // A zero scale gives every face the whole texture once. Otherwise coordinates come from
        // world positions: with s = 0.5 a face spanning x = 0..4 gets u = 0..2, so the texture
        // repeats twice. The pairs follow addQuad's corner order (a0, b0), (a1, b0), (a1, b1),
        // (a0, b1).
        if (s == 0) {
            return {0, 0, 1, 0, 1, 1, 0, 1};
        }
        return {a0 * s, b0 * s, a1 * s, b0 * s, a1 * s, b1 * s, a0 * s, b1 * s};
    };
    // Corners are named by the x, y, z axes in turn, 0 taking lo and 1 taking hi on that axis.
    Vec3 c000 = lo, c111 = hi;
    Vec3 c100{hi.x, lo.y, lo.z}, c010{lo.x, hi.y, lo.z}, c001{lo.x, lo.y, hi.z};
    Vec3 c110{hi.x, hi.y, lo.z}, c101{hi.x, lo.y, hi.z}, c011{lo.x, hi.y, hi.z};
    addQuad(c010, c110, c111, c011, {0, 1, 0}, material, uv(lo.x, lo.z, hi.x, hi.z));
    addQuad(c000, c100, c101, c001, {0, -1, 0}, material, uv(lo.x, lo.z, hi.x, hi.z));
    // The side faces take v from -y, so the top edge at hi.y has the smaller v and v grows
    // downward.
    addQuad(c010, c110, c100, c000, {0, 0, -1}, material, uv(lo.x, -hi.y, hi.x, -lo.y));
    addQuad(c011, c111, c101, c001, {0, 0, 1}, material, uv(lo.x, -hi.y, hi.x, -lo.y));
    addQuad(c010, c011, c001, c000, {-1, 0, 0}, material, uv(lo.z, -hi.y, hi.z, -lo.y));
    addQuad(c110, c111, c101, c100, {1, 0, 0}, material, uv(lo.z, -hi.y, hi.z, -lo.y));
}

// Lays out (stacks + 1) x (slices + 1) vertices row by row from the top pole; the last column
// repeats the first position with u = 1 so the texture wraps without a jump. Both counts are
// divisors and are taken as positive; slices = 8, stacks = 4 gives 45 vertices.
void XMesh::addEllipsoid(Vec3 c, Vec3 r, int slices, int stacks, uint32_t material) {
    uint32_t first = vertexCount();
    const float pi = 3.14159265f;
    for (int i = 0; i <= stacks; ++i) {
        float phi = pi * float(i) / float(stacks);  // 0 at the top
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * pi * float(j) / float(slices);
            Vec3 unit{std::sin(phi) * std::cos(theta), std::cos(phi),
                      std::sin(phi) * std::sin(theta)};
            Vec3 p{c.x + r.x * unit.x, c.y + r.y * unit.y, c.z + r.z * unit.z};
            // The unit direction divided by the radii is the gradient of the ellipsoid's equation;
            // addVertex normalises it, and for equal radii it is the radial direction.
            Vec3 n{unit.x / r.x, unit.y / r.y, unit.z / r.z};
            addVertex(p, n, float(j) / float(slices), float(i) / float(stacks));
        }
    }
    // Offsets by first so the ellipsoid can be added to a mesh that already has vertices.
    auto at = [&](int i, int j) { return first + uint32_t(i * (slices + 1) + j); };
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            uint32_t a = at(i, j), b = at(i, j + 1), d = at(i + 1, j), e = at(i + 1, j + 1);
            // The outward hint is the middle of the cell's diagonal minus the centre.
            Vec3 mid = (positions[a] + positions[e]) * 0.5f;
            Vec3 out = mid - c;
            // Every vertex of the top row sits on the pole, so a and b coincide there and that
            // triangle is skipped; likewise d and e on the bottom row, so each pole cell keeps one
            // triangle.
            if (i > 0) {
                addTriangle(a, b, e, out, material);
            }
            if (i < stacks - 1) {
                addTriangle(a, e, d, out, material);
            }
        }
    }
}

void XMesh::addCylinder(Vec3 a, Vec3 b, float ra, float rb, int slices, uint32_t material) {
    Vec3 axis = normalised(b - a);
    // u and v span the plane across the axis. The helper switches to x when the axis lies within
    // about 26 degrees of y, so the cross product does not vanish.
    Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 u = normalised(cross(axis, helper)), v = cross(axis, u);
    const float pi = 3.14159265f;
    uint32_t side = vertexCount();
    // Side vertices come in pairs, the a end then the b end, with the seam repeated at j = slices
    // for the uv wrap; their normals are the radial direction dir.
    for (int j = 0; j <= slices; ++j) {
        float t = 2 * pi * float(j) / float(slices);
        Vec3 dir = u * std::cos(t) + v * std::sin(t);
        addVertex(a + dir * ra, dir, float(j) / float(slices), 1);
        addVertex(b + dir * rb, dir, float(j) / float(slices), 0);
    }
    for (int j = 0; j < slices; ++j) {
        // p and p + 1 are the a and b ends of column j, p + 2 and p + 3 those of column j + 1; the
        // hint is the quad's middle minus the axis midpoint.
        uint32_t p = side + uint32_t(2 * j);
        Vec3 out = (positions[p] + positions[p + 3]) * 0.5f - (a + b) * 0.5f;
        addTriangle(p, p + 1, p + 3, out, material);
        addTriangle(p, p + 3, p + 2, out, material);
    }
    // Each cap gets its own centre and rim vertices with the axis as normal, reversed at a, so the
    // rim edge stays hard; no seam vertex is needed because the fan closes through the modulo.
    // With slices = 8 the cylinder adds 18 side and 2 x 9 cap vertices.
    for (int end = 0; end < 2; ++end) {
        Vec3 centre = end ? b : a;
        float r = end ? rb : ra;
        Vec3 out = end ? axis : axis * -1.0f;
        uint32_t mid = addVertex(centre, out, 0.5f, 0.5f);
        uint32_t rim = vertexCount();
        for (int j = 0; j < slices; ++j) {
            float t = 2 * pi * float(j) / float(slices);
            addVertex(centre + (u * std::cos(t) + v * std::sin(t)) * r, out,
                      0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t));
        }
        for (int j = 0; j < slices; ++j) {
            addTriangle(mid, rim + uint32_t(j), rim + uint32_t((j + 1) % slices), out, material);
        }
    }
}

void XMesh::addExtrusion(const std::vector<std::array<float, 2>>& outline, float depth,
                         uint32_t material, Vec3 offset) {
    // The centre is the mean of the outline points, not the area centroid; the outline must not be
    // empty.
    float cx = 0, cy = 0;
    for (auto& p : outline) {
        cx += p[0];
        cy += p[1];
    }
    cx /= float(outline.size());
    cy /= float(outline.size());
    // The bounding box maps cap uvs onto 0..1, with v flipped so larger y gives smaller v; the
    // outline needs a nonzero width and height for these divisions.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& p : outline) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    auto uvOf = [&](float x, float y) -> std::array<float, 2> {
        return {(x - minX) / (maxX - minX), (maxY - y) / (maxY - minY)};
    };
    size_t n = outline.size();
    // Caps: fans from the centroid; the shapes used are star-shaped about it.
    for (int side = 0; side < 2; ++side) {
        // Each cap has its own centre and rim vertices with a flat normal along z, so the cap edge
        // stays hard against the walls.
        float z = side ? depth / 2 : -depth / 2;
        Vec3 out{0, 0, side ? 1.0f : -1.0f};
        auto uvc = uvOf(cx, cy);
        uint32_t mid = addVertex(Vec3{cx, cy, z} + offset, out, uvc[0], uvc[1]);
        uint32_t rim = vertexCount();
        for (auto& p : outline) {
            auto uv = uvOf(p[0], p[1]);
            addVertex(Vec3{p[0], p[1], z} + offset, out, uv[0], uv[1]);
        }
        for (size_t i = 0; i < n; ++i) {
            addTriangle(mid, rim + uint32_t(i), rim + uint32_t((i + 1) % n), out, material);
        }
    }
    // Walls: one vertex pair per outline point, shared by both neighbouring
    // quads (smooth normals), which keeps the silhouette of a shadow short.
    uint32_t wall = vertexCount();
    // The wall normal is the chord from the previous to the next point turned a quarter turn in
    // the plane, flipped if it points towards the centre. Square (0,0), (1,0), (1,1), (0,1) at
    // point 0: chord (1, -1), normal (-1, -1), and the offset from the centre (-0.5, -0.5) gives a
    // positive dot, so it stays.
    for (size_t i = 0; i < n; ++i) {
        auto& prev = outline[(i + n - 1) % n];
        auto& next = outline[(i + 1) % n];
        Vec3 tangent{next[0] - prev[0], next[1] - prev[1], 0};
        Vec3 normal{tangent.y, -tangent.x, 0};
        Vec3 toPoint{outline[i][0] - cx, outline[i][1] - cy, 0};
        if (dot(normal, toPoint) < 0) {
            normal = normal * -1.0f;
        }
        // u runs i / n along the outline; the back vertex at -depth/2 gets v = 0 and the front one
        // v = 1.
        float u = float(i) / float(n);
        addVertex(Vec3{outline[i][0], outline[i][1], -depth / 2} + offset, normal, u, 0);
        addVertex(Vec3{outline[i][0], outline[i][1], depth / 2} + offset, normal, u, 1);
    }
    for (size_t i = 0; i < n; ++i) {
        // a and a + 1 are point i at the back and front, b and b + 1 the next point; the sum of
        // the two smooth normals serves as the hint.
        uint32_t a = wall + uint32_t(2 * i), b = wall + uint32_t(2 * ((i + 1) % n));
        Vec3 out = normals[a] + normals[b];
        addTriangle(a, a + 1, b + 1, out, material);
        addTriangle(a, b + 1, b, out, material);
    }
}

// Looks up the skin entry for the frame, keeping the last match, or appends one whose offset is
// the identity from Mat4's default. Vertices from first up to but not including end get weight 1;
// calling twice over one range lists those vertices twice.
void XMesh::bindRange(const std::string& frame, uint32_t first, uint32_t end) {
    SkinWeights* target = nullptr;
    for (auto& s : skin) {
        if (s.frame == frame) {
            target = &s;
        }
    }
    if (!target) {
        skin.push_back({frame, {}, {}, {}});
        target = &skin.back();
    }
    for (uint32_t i = first; i < end; ++i) {
        target->vertices.push_back(i);
        target->weights.push_back(1.0f);
    }
}

namespace {

void num(std::string& out, float v) {
    char buf[32];
    // Six decimals as the format's writers use; -0 written as 0.
    std::snprintf(buf, sizeof buf, "%.6f", std::fabs(v) < 5e-7f ? 0.0f : v);
    out += buf;
}

// Writes the 16 values in storage order, row by row, comma separated and closed with ;; on one
// line.
void matrix(std::string& out, const Mat4& m, const std::string& indent) {
    out += indent;
    for (int i = 0; i < 16; ++i) {
        num(out, m.m[size_t(i)]);
        out += i < 15 ? "," : ";;\n";
    }
}

// Lists follow the format's punctuation: each entry but the last ends with ;, and the last with
// ;;. Positions, normals and uvs are each written with their own counts.
void writeMesh(std::string& out, const XMesh& mesh, const std::string& ind) {
    out += ind + "Mesh " + mesh.name + " {\n";
    std::string in = ind + " ";
    out += in + std::to_string(mesh.positions.size()) + ";\n";
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3& p = mesh.positions[i];
        out += in;
        num(out, p.x);
        out += ";";
        num(out, p.y);
        out += ";";
        num(out, p.z);
        out += i + 1 < mesh.positions.size() ? ";,\n" : ";;\n";
    }
    auto faceList = [&](const std::string& indent) {
        out += indent + std::to_string(mesh.faces.size()) + ";\n";
        for (size_t i = 0; i < mesh.faces.size(); ++i) {
            const auto& f = mesh.faces[i];
            out += indent + "3;" + std::to_string(f[0]) + "," + std::to_string(f[1]) + "," +
                   std::to_string(f[2]) + (i + 1 < mesh.faces.size() ? ";,\n" : ";;\n");
        }
    };
    // The same face list is written twice: normals are per vertex and share the position indices,
    // so MeshNormals' faces equal the mesh's.
    faceList(in);

    out += in + "MeshNormals {\n";
    std::string in2 = in + " ";
    out += in2 + std::to_string(mesh.normals.size()) + ";\n";
    for (size_t i = 0; i < mesh.normals.size(); ++i) {
        const Vec3& n = mesh.normals[i];
        out += in2;
        num(out, n.x);
        out += ";";
        num(out, n.y);
        out += ";";
        num(out, n.z);
        out += i + 1 < mesh.normals.size() ? ";,\n" : ";;\n";
    }
    faceList(in2);
    out += in + "}\n";

    out += in + "MeshTextureCoords {\n";
    out += in2 + std::to_string(mesh.uvs.size()) + ";\n";
    for (size_t i = 0; i < mesh.uvs.size(); ++i) {
        out += in2;
        num(out, mesh.uvs[i][0]);
        out += ";";
        num(out, mesh.uvs[i][1]);
        out += i + 1 < mesh.uvs.size() ? ";,\n" : ";;\n";
    }
    out += in + "}\n";

    out += in + "MeshMaterialList {\n";
    // The material count, then the face count, then one material index per face; addTriangle grows
    // faceMaterials with faces, so the counts agree.
    out += in2 + std::to_string(mesh.materials.size()) + ";\n";
    out += in2 + std::to_string(mesh.faces.size()) + ";\n";
    for (size_t i = 0; i < mesh.faceMaterials.size(); ++i) {
        out += in2 + std::to_string(mesh.faceMaterials[i]) +
               (i + 1 < mesh.faceMaterials.size() ? ",\n" : ";;\n");
    }
    // Each material: rgba, power, the grey specular and emissive levels each repeated for r, g and
    // b, and a texture name only when one is set.
    for (const XMaterial& m : mesh.materials) {
        std::string in3 = in2 + " ";
        out += in2 + "Material {\n" + in3;
        num(out, m.r);
        out += ";";
        num(out, m.g);
        out += ";";
        num(out, m.b);
        out += ";";
        num(out, m.a);
        out += ";;\n" + in3;
        num(out, m.power);
        out += ";\n" + in3;
        for (int k = 0; k < 3; ++k) {
            num(out, m.specular);
            out += k < 2 ? ";" : ";;\n";
        }
        out += in3;
        for (int k = 0; k < 3; ++k) {
            num(out, m.emissive);
            out += k < 2 ? ";" : ";;\n";
        }
        if (!m.texture.empty()) {
            out += in3 + "TextureFilename {\n" + in3 + " \"" + m.texture + "\";\n" + in3 + "}\n";
        }
        out += in2 + "}\n";
    }
    out += in + "}\n";

    // The skin header and the SkinWeights blocks are written only for meshes with skin entries;
    // the header's last value is the number of bones.
    if (!mesh.skin.empty()) {
        out += in + "XSkinMeshHeader {\n";
        out += in2 + "1;\n" + in2 + "3;\n" + in2 + std::to_string(mesh.skin.size()) + ";\n";
        out += in + "}\n";
        // Each block gives the frame name, the vertex count, the indices, the weights in the same
        // order and the offset matrix.
        for (const SkinWeights& s : mesh.skin) {
            out += in + "SkinWeights {\n";
            out += in2 + "\"" + s.frame + "\";\n";
            out += in2 + std::to_string(s.vertices.size()) + ";\n";
            for (size_t i = 0; i < s.vertices.size(); ++i) {
                out += in2 + std::to_string(s.vertices[i]) +
                       (i + 1 < s.vertices.size() ? ",\n" : ";\n");
            }
            for (size_t i = 0; i < s.weights.size(); ++i) {
                out += in2;
                num(out, s.weights[i]);
                out += i + 1 < s.weights.size() ? ",\n" : ";\n";
            }
            matrix(out, s.offset, in2);
            out += in + "}\n";
        }
    }
    out += ind + "}\n";
}

// Recursive: each level indents one space more, and a frame's meshes come before its child frames.
void writeFrame(std::string& out, const XFrame& frame, const std::string& ind) {
    out += ind + "Frame " + frame.name + " {\n";
    out += ind + " FrameTransformMatrix {\n";
    matrix(out, frame.transform, ind + "  ");
    out += ind + " }\n";
    for (const XMesh& mesh : frame.meshes) {
        writeMesh(out, mesh, ind + " ");
    }
    for (const XFrame& child : frame.children) {
        writeFrame(out, child, ind + " ");
    }
    out += ind + "}\n";
}

}  // namespace

// Every frame comes before the first animation set.
std::string toXText(const XFile& file) {
    std::string out = "xof 0303txt 0032\n";
    for (const XFrame& frame : file.frames) {
        writeFrame(out, frame, "");
    }
    for (const XAnimationSet& set : file.animationSets) {
        out += "AnimationSet " + set.name + " {\n";
        for (const XAnimation& anim : set.animations) {
            out += " Animation {\n";
            // The animated frame is named by reference in braces.
            out += "  {" + anim.frame + "}\n";
            for (const XKeyList& list : anim.keyLists) {
                out += "  AnimationKey {\n";
                out += "   " + std::to_string(list.type) + ";\n";
                out += "   " + std::to_string(list.keys.size()) + ";\n";
                for (size_t i = 0; i < list.keys.size(); ++i) {
                    // Each key is written as time;count;values;; with commas between keys and a ;
                    // after the last. A rotation key at time 0 with {1, 0, 0, 0} becomes
                    // 0;4;1.000000,0.000000,0.000000,0.000000;;
                    const auto& [time, values] = list.keys[i];
                    out += "   " + std::to_string(time) + ";" + std::to_string(values.size()) + ";";
                    for (size_t k = 0; k < values.size(); ++k) {
                        num(out, values[k]);
                        out += k + 1 < values.size() ? "," : ";;";
                    }
                    out += i + 1 < list.keys.size() ? ",\n" : ";\n";
                }
                out += "  }\n";
            }
            out += " }\n";
        }
        out += "}\n";
    }
    return out;
}

// Returns writeText's result, so a failed write shows as false.
bool writeXFile(const std::string& path, const XFile& file) {
    return writeText(path, toXText(file));
}

std::array<float, 4> rotationKey(const Mat4& r) {
    // The D3DX quaternion q of the matrix, then its conjugate: the sampler
    // negates w before it makes the matrix, as the format's keys expect.
    const auto& m = r.m;
    // w is half the root of one plus the trace; the max keeps rounding from taking the root of a
    // negative. Identity: trace 3, w = 1, x = y = z = 0, giving {1, 0, 0, 0}. rotationZ(pi/2):
    // trace 1, w = 0.7071, z = (1 - (-1)) / (4 x 0.7071) = 0.7071, returned as {0.7071, 0, 0,
    // -0.7071}.
    float w = std::sqrt(std::max(0.0f, 1 + m[0] + m[5] + m[10])) / 2;
    float x, y, z;
    // The off-diagonal differences are divided by 4w, so a w near zero goes to the branch below
    // instead.
    if (w > 1e-4f) {
        x = (m[6] - m[9]) / (4 * w);
        y = (m[8] - m[2]) / (4 * w);
        z = (m[1] - m[4]) / (4 * w);
    } else {
        // A half turn: the axis from the diagonal.
        x = std::sqrt(std::max(0.0f, 1 + m[0] - m[5] - m[10])) / 2;
        // Magnitudes come from the diagonal with x taken as positive, and y and z take the signs
        // of the symmetric sums m[1] + m[4] and m[2] + m[8]. rotationX(pi): diagonal 1, -1, -1
        // gives x = 1, y = z = 0, returned as {0, -1, 0, 0} with negated zeros.
        y = std::sqrt(std::max(0.0f, 1 - m[0] + m[5] - m[10])) / 2;
        z = std::sqrt(std::max(0.0f, 1 - m[0] - m[5] + m[10])) / 2;
        y = std::copysign(y, m[1] + m[4]);
        z = std::copysign(z, m[2] + m[8]);
    }
    return {w, -x, -y, -z};
}

}  // namespace datagen
