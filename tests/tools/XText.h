#pragma once

// A small reader of the text .x format for checking generated files: data
// objects with their template, name, values, references and children, and the
// mesh facts the game's loaders depend on.

#include <string>
#include <vector>

namespace xtext {

struct Value {
    bool isString = false;
    double number = 0;
    std::string text;
};

struct Object {
    std::string type, name;
    std::vector<Value> values;
    std::vector<std::string> references;
    std::vector<Object> children;
};

struct Document {
    std::vector<Object> objects;
    // Every object of the template, depth first.
    void collect(const std::string& type, std::vector<const Object*>& out) const;
};

bool parse(const std::string& text, Document& doc, std::string& error);

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct MeshInfo {
    std::vector<Vec3> positions;
    std::vector<std::vector<unsigned>> faces;
    size_t normalCount = 0, uvCount = 0, materialCount = 0;
    std::vector<std::string> textures;
};

// Checks the mesh's counts against its lists and reads what the tests need.
bool readMesh(const Object& mesh, MeshInfo& info, std::string& error);

// The silhouette edges a stencil shadow volume extrudes for a light direction:
// edges of lit faces (normal (C - B) x (B - A) with n . L >= 0) that no other
// lit face shares.
int silhouetteEdges(const MeshInfo& mesh, Vec3 light);

// Type, key count, then per key its time, value count and values.
bool checkAnimationKey(const Object& key, std::string& error);

}  // namespace xtext
