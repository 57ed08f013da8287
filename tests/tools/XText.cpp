/*
 * Reads the text .x format into a tree of objects and checks the mesh and animation data in it.
 * The Lexer cuts the text into tokens, and the Parser builds each Object from them by recursive
 * descent. Tests call parse first, find objects with Document::collect, and then pass them to
 * readMesh, silhouetteEdges or checkAnimationKey. Every check reports its first failure through
 * `error` and returns false.
 */
#include "tests/tools/XText.h"

#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

namespace xtext {

namespace {

// `text` holds a word or a number exactly as written, or a string's contents without its quotes;
// End carries no text.
struct Token {
    enum Kind { Word, Number, String, Open, Close, End } kind = End;
    std::string text;
};

// Holds only a reference to the input, so the string must outlive the lexer; Parser's lexer refers
// to the text passed to parse for the length of that call.
class Lexer {
public:
    explicit Lexer(const std::string& s) : s_(s) {}

    // Whitespace, commas and semicolons all count as separators, so "1;2,3;" gives three Number
    // tokens; a `//` or `#` comment runs to the end of the line.
    Token next() {
        for (;;) {
            while (pos_ < s_.size() &&
                   (std::isspace(uint8_t(s_[pos_])) || s_[pos_] == ',' || s_[pos_] == ';')) {
                ++pos_;
            }
            if (pos_ + 1 < s_.size() &&
                ((s_[pos_] == '/' && s_[pos_ + 1] == '/') || s_[pos_] == '#')) {
                while (pos_ < s_.size() && s_[pos_] != '\n') {
                    ++pos_;
                }
                continue;
            }
            break;
        }
        if (pos_ >= s_.size()) {
            return {Token::End, {}};
        }
        char c = s_[pos_];
        if (c == '{') {
            ++pos_;
            return {Token::Open, "{"};
        }
        if (c == '}') {
            ++pos_;
            return {Token::Close, "}"};
        }
        // Strings have no escapes. An unterminated string takes the rest of the input: substr
        // clamps the npos length, and pos_ jumps to the end.
        if (c == '"') {
            size_t end = s_.find('"', pos_ + 1);
            std::string text = s_.substr(pos_ + 1, end - pos_ - 1);
            pos_ = end == std::string::npos ? s_.size() : end + 1;
            return {Token::String, text};
        }
        // A word runs until a separator or a brace, so a quote inside a word stays part of it.
        size_t start = pos_;
        while (pos_ < s_.size() && !std::isspace(uint8_t(s_[pos_])) && s_[pos_] != ',' &&
               s_[pos_] != ';' && s_[pos_] != '{' && s_[pos_] != '}') {
            ++pos_;
        }
        std::string word = s_.substr(start, pos_ - start);
        // Only the first character decides the kind, so "7x" and a lone "-" are Numbers; strtod
        // later reads them as 7 and 0.
        bool numeric = !word.empty() && (std::isdigit(uint8_t(word[0])) || word[0] == '-' ||
                                         word[0] == '.' || word[0] == '+');
        return {numeric ? Token::Number : Token::Word, word};
    }

private:
    const std::string& s_;
    size_t pos_ = 0;
};

class Parser {
public:
    // Reads the first token here, so tok_ always holds the next unconsumed token.
    explicit Parser(const std::string& text) : lex_(text) { advance(); }

    bool document(Document& doc, std::string& error) {
        if (tok_.text != "xof") {
            error = "no xof header";
            return false;
        }
        // These three advances skip `xof` and the two tokens after it, whatever those tokens hold.
        advance();  // version and format word
        advance();
        advance();
        // Objects already pushed stay in `doc` when a later object fails.
        while (tok_.kind != Token::End) {
            Object o;
            if (!object(o, error)) {
                return false;
            }
            doc.objects.push_back(std::move(o));
        }
        return true;
    }

private:
    void advance() { tok_ = lex_.next(); }

    // The grammar is Type [Name] { items }. An item is a number, a string, a { Ref }, or a bare
    // word that starts a nested object.
    bool object(Object& o, std::string& error) {
        if (tok_.kind != Token::Word) {
            error = "expected a template name, found '" + tok_.text + "'";
            return false;
        }
        o.type = tok_.text;
        advance();
        // A second word before the brace becomes the name, so `Mesh {` leaves the name empty.
        if (tok_.kind == Token::Word) {
            o.name = tok_.text;
            advance();
        }
        if (tok_.kind != Token::Open) {
            error = "expected '{' after " + o.type;
            return false;
        }
        advance();
        while (tok_.kind != Token::Close) {
            if (tok_.kind == Token::End) {
                error = "unbalanced braces in " + o.type;
                return false;
            }
            if (tok_.kind == Token::Number) {
                o.values.push_back({false, std::strtod(tok_.text.c_str(), nullptr), {}});
                advance();
            } else if (tok_.kind == Token::String) {
                o.values.push_back({true, 0, tok_.text});
                advance();
            } else if (tok_.kind == Token::Open) {
                // A reference: { Name }
                advance();
                if (tok_.kind != Token::Word) {
                    error = "bad reference in " + o.type;
                    return false;
                }
                o.references.push_back(tok_.text);
                advance();
                if (tok_.kind != Token::Close) {
                    error = "unclosed reference in " + o.type;
                    return false;
                }
                advance();
            } else {
                Object child;
                if (!object(child, error)) {
                    return false;
                }
                o.children.push_back(std::move(child));
            }
        }
        // Consumes the closing brace, so the caller's loop sees the token after this object.
        advance();
        return true;
    }

    Lexer lex_;
    Token tok_;
};

// Moves `at` past n values only when that many remain; otherwise it names `what` in the error.
bool take(const std::vector<Value>& v, size_t& at, size_t n, const char* what, std::string& error) {
    if (at + n > v.size()) {
        error = std::string("list too short: ") + what;
        return false;
    }
    at += n;
    return true;
}

}  // namespace

// Walks depth first, with each parent before its children and siblings in document order; it
// appends to `out` without clearing it.
void Document::collect(const std::string& type, std::vector<const Object*>& out) const {
    std::function<void(const Object&)> walk = [&](const Object& o) {
        if (o.type == type) {
            out.push_back(&o);
        }
        for (const Object& c : o.children) {
            walk(c);
        }
    };
    for (const Object& o : objects) {
        walk(o);
    }
}

// Appends to `doc`, so a reused Document keeps its earlier objects.
bool parse(const std::string& text, Document& doc, std::string& error) {
    return Parser(text).document(doc, error);
}

// Expects the layout count, 3×count coordinates, face count, then n and n indices per face. For
// example, [3, 0,0,0, 1,0,0, 0,1,0, 1, 3, 0,1,2] has 15 values: the vertices take indices 1–9, nf
// is read at index 10, and the face ends exactly at 15.
bool readMesh(const Object& mesh, MeshInfo& info, std::string& error) {
    const std::vector<Value>& v = mesh.values;
    size_t at = 0;
    if (v.empty()) {
        error = "empty mesh";
        return false;
    }
    size_t nv = size_t(v[at++].number);
    size_t first = at;
    if (!take(v, at, nv * 3, "vertices", error)) {
        return false;
    }
    for (size_t i = 0; i < nv; ++i) {
        info.positions.push_back(
            {v[first + 3 * i].number, v[first + 3 * i + 1].number, v[first + 3 * i + 2].number});
    }
    if (at >= v.size()) {
        error = "no faces";
        return false;
    }
    size_t nf = size_t(v[at++].number);
    for (size_t f = 0; f < nf; ++f) {
        if (at >= v.size()) {
            error = "faces cut short";
            return false;
        }
        size_t n = size_t(v[at++].number);
        std::vector<unsigned> face;
        // Stops early when the values run out; the size check below then refuses the short face.
        for (size_t k = 0; k < n && at < v.size(); ++k) {
            unsigned index = unsigned(v[at++].number);
            if (index >= nv) {
                error = "face index beyond the vertices";
                return false;
            }
            face.push_back(index);
        }
        // Accepts only faces with exactly three indices.
        if (face.size() != n || n != 3) {
            error = "faces must be triangles";
            return false;
        }
        info.faces.push_back(face);
    }
    if (at != v.size()) {
        error = "values left after the faces";
        return false;
    }
    // Each count is filled in only when its child is present. The values.at calls throw
    // std::out_of_range on a child with too few values.
    for (const Object& c : mesh.children) {
        if (c.type == "MeshNormals") {
            info.normalCount = size_t(c.values.at(0).number);
            // A MeshNormals child holds its count, then 3×count numbers, then its own face count;
            // with 8 normals that face count sits at index 25, and it must equal nf.
            size_t faceAt = 1 + 3 * info.normalCount;
            if (faceAt >= c.values.size() || size_t(c.values[faceAt].number) != nf) {
                error = "normal faces do not match the faces";
                return false;
            }
        } else if (c.type == "MeshTextureCoords") {
            info.uvCount = size_t(c.values.at(0).number);
            // Exactly one count plus two numbers per coordinate, so 4 coordinates need 9 values.
            if (c.values.size() != 1 + 2 * info.uvCount) {
                error = "texture coordinate count";
                return false;
            }
        } else if (c.type == "MeshMaterialList") {
            info.materialCount = size_t(c.values.at(0).number);
            // The list holds a material count, a face count equal to nf, and one material index
            // per face; 12 faces need 14 values.
            if (size_t(c.values.at(1).number) != nf || c.values.size() != 2 + nf) {
                error = "material list does not cover the faces";
                return false;
            }
            for (size_t i = 2; i < c.values.size(); ++i) {
                if (size_t(c.values[i].number) >= info.materialCount) {
                    error = "face material beyond the list";
                    return false;
                }
            }
            size_t materials = 0;
            for (const Object& m : c.children) {
                if (m.type != "Material") {
                    continue;
                }
                ++materials;
                // Each Material needs exactly 11 values, and its TextureFilename strings are
                // collected in order.
                if (m.values.size() != 11) {
                    error = "material needs 11 values";
                    return false;
                }
                for (const Object& t : m.children) {
                    if (t.type == "TextureFilename" && !t.values.empty()) {
                        info.textures.push_back(t.values[0].text);
                    }
                }
            }
            // The number of Material children must equal the declared material count.
            if (materials != info.materialCount) {
                error = "material count";
                return false;
            }
        }
    }
    return true;
}

// Faces whose normal points away from the light (n·L < 0) are dropped; n·L of exactly 0 counts as
// lit. Edges are keyed by their sorted vertex pair, so the two directions of an edge meet.
int silhouetteEdges(const MeshInfo& mesh, Vec3 light) {
    std::map<std::pair<unsigned, unsigned>, int> edges;  // undirected edge -> lit faces using it
    for (const auto& f : mesh.faces) {
        const Vec3 &a = mesh.positions[f[0]], &b = mesh.positions[f[1]], &c = mesh.positions[f[2]];
        Vec3 u{c.x - b.x, c.y - b.y, c.z - b.z}, w{b.x - a.x, b.y - a.y, b.z - a.z};
        Vec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        if (n.x * light.x + n.y * light.y + n.z * light.z < 0) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            unsigned p = f[size_t(k)], q = f[size_t((k + 1) % 3)];
            edges[{std::min(p, q), std::max(p, q)}]++;
        }
    }
    // Pairs cancel; an edge used an odd number of times stays.
    int count = 0;
    for (const auto& [edge, uses] : edges) {
        // With two lit triangles sharing edge (1,2), that edge is used twice and adds 0, while the
        // other four edges add 1 each, giving 4. An edge used by three lit faces adds 1.
        count += uses % 2;
    }
    return count;
}

bool checkAnimationKey(const Object& key, std::string& error) {
    const std::vector<Value>& v = key.values;
    if (v.size() < 2) {
        error = "animation key without type and count";
        return false;
    }
    int type = int(v[0].number);
    size_t keys = size_t(v[1].number), at = 2;
    // Type 0 keys carry 4 values, type 4 keys carry 16, and every other type carries 3.
    size_t expected = type == 0 ? 4 : type == 4 ? 16 : 3;
    for (size_t k = 0; k < keys; ++k) {
        // Checks that the key's time and count exist and that the count matches the type. A key
        // whose values are cut short pushes `at` past the end, and the final check catches it.
        if (at + 2 > v.size() || size_t(v[at + 1].number) != expected) {
            error = "key " + std::to_string(k) + " has the wrong value count";
            return false;
        }
        at += 2 + expected;
    }
    // A type 0 list with 2 keys must hold exactly 2 + 2×(2+4) = 14 values.
    if (at != v.size()) {
        error = "values left after the keys";
        return false;
    }
    return true;
}

}  // namespace xtext
