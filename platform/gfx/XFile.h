#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxMath.h"

namespace gfx {

/*
================================================================================
XFile

The text form of the DirectX mesh file ("xof 0302txt 0032"): a tree of data
objects, each with its template name ("Frame", "Mesh", "AnimationKey" ...), an
optional object name, its data as a flat list of numbers and strings (the
separators , and ; carry nothing the readers need), and child objects or
references to named objects ({ Name }). Template declarations are skipped.

Malformed input is refused with a log line and false; nesting is limited to
kMaxDepth and nothing reserves memory by a count read from the file.

  gfx::XFile file;
  if (!file.load("data/frog.x")) return false;
  for (const auto& object : file.objects()) walk(*object);
================================================================================
*/
struct XValue {
    bool isString = false;
    double number = 0;
    std::string text;
};

struct XDataObject;

struct XChild {
    std::unique_ptr<XDataObject> object;  // null for a reference
    std::string reference;                // the referenced object's name
};

struct XDataObject {
    std::string templateName;
    std::string name;
    std::vector<XValue> data;
    std::vector<XChild> children;
};

// Reads an object's data in order. Every read checks what is left; a failed
// read sets failed() and returns 0 or "".
class XDataReader {
public:
    explicit XDataReader(const XDataObject& source) : object(source) {}

    // A count of items that each take at least `valuesPerItem` values: refused
    // when it exceeds `limit` or the values left.
    bool count(uint32_t& out, uint32_t valuesPerItem, uint32_t limit);
    float number();
    uint32_t integer();
    std::string string();
    size_t left() const { return object.data.size() - at; }
    bool failed() const { return bad; }

private:
    const XDataObject& object;
    size_t at = 0;
    bool bad = false;
};

// One AnimationKey object: key type 0 rotation, 1 scale, 2 position or 4
// matrix, and its keys in file order. Rotations are stored in the file as
// w, x, y, z and come out as a Quaternion; scales and positions fill `vector`.
struct XAnimationKey {
    enum Type : uint32_t { kRotation = 0, kScale = 1, kPosition = 2, kMatrix = 4 };
    struct Key {
        uint32_t time = 0;
        Quaternion rotation;
        Vec3 vector;
        Matrix matrix;
    };
    uint32_t type = 0;
    std::vector<Key> keys;
};

// False (logged) for another key type, a value count that does not fit the
// type, or data that ends early.
bool readAnimationKey(const XDataObject& object, XAnimationKey& out);

class XFile {
public:
    static constexpr int kMaxDepth = 64;

    bool load(const std::string& path);
    bool parse(const uint8_t* data, size_t size);

    const std::vector<std::unique_ptr<XDataObject>>& objects() const { return topLevel; }
    // The first object of that name anywhere in the file (references), or null.
    const XDataObject* findByName(const std::string& name) const;
    // A child's object: its own, or the one its reference names.
    const XDataObject* resolve(const XChild& child) const;

private:
    std::vector<std::unique_ptr<XDataObject>> topLevel;
};

}  // namespace gfx
