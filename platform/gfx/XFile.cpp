/*
 * Reads text-format .x files into a tree of XDataObject. parse checks the 16-byte header, a Lexer
 * splits the rest into tokens, and a recursive Parser builds the objects. Each object's numbers
 * and strings go into one flat data list, while nested objects and { Name } references go into
 * children. Template declarations are brace-matched and dropped. XDataReader walks one object's
 * data in order with a sticky failure flag, and readAnimationKey uses it to decode AnimationKey
 * objects. findByName and resolve follow references by searching the tree depth-first.
 */
#include "platform/gfx/XFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/PlatformLog.h"

namespace gfx {

// The count value is consumed first, so left() is measured after it. The check is done in double
// so n * valuesPerItem cannot wrap. For example, 3 keys of 5 values each need at least 15 values
// left; otherwise the reader turns bad and out stays 0.
bool XDataReader::count(uint32_t& out, uint32_t valuesPerItem, uint32_t limit) {
    out = 0;
    const double n = number();
    if (bad || n < 0 || n != std::floor(n) || n > limit ||
        n * valuesPerItem > static_cast<double>(left())) {
        bad = true;
        return false;
    }
    out = static_cast<uint32_t>(n);
    return true;
}

// Once bad is set, every later read fails too, so a caller can read a whole record and test
// failed() once. A string in a number's place fails instead of being skipped, and the stored
// double is narrowed to float.
float XDataReader::number() {
    if (bad || at >= object.data.size() || object.data[at].isString) {
        bad = true;
        return 0;
    }
    return static_cast<float>(object.data[at++].number);
}

// The value goes through number(), so it must be a whole, non-negative float within uint32 range;
// 2.5 or -1 sets bad and gives 0.
uint32_t XDataReader::integer() {
    const float f = number();
    if (bad || f < 0 || f > 4294967295.0f || f != std::floor(f)) {
        bad = true;
        return 0;
    }
    return static_cast<uint32_t>(f);
}

std::string XDataReader::string() {
    if (bad || at >= object.data.size() || !object.data[at].isString) {
        bad = true;
        return "";
    }
    return object.data[at++].text;
}

// The layout read is: key type, key count, then for each key its time, its value count and that
// many values. out is assigned only after every key has been read, so on any failure it keeps its
// previous contents.
bool readAnimationKey(const XDataObject& object, XAnimationKey& out) {
    XDataReader r(object);
    // A failed read returns 0, which equals kRotation, so the failed() test after the switch is
    // what refuses a missing type.
    const uint32_t type = r.integer();
    uint32_t valuesPerKey = 0;
    switch (type) {
        case XAnimationKey::kRotation:
            valuesPerKey = 4;
            break;
        case XAnimationKey::kScale:
        case XAnimationKey::kPosition:
            valuesPerKey = 3;
            break;
        case XAnimationKey::kMatrix:
            valuesPerKey = 16;
            break;
        default:
            plat::logLine("XFile--> animation key type [%u] not supported", type);
            return false;
    }
    uint32_t count = 0;
    // Each key holds its time and its value count besides valuesPerKey values, hence the + 2. At
    // most 2^20 keys are accepted.
    if (r.failed() || !r.count(count, valuesPerKey + 2, 1u << 20)) {
        plat::logLine("XFile--> malformed AnimationKey");
        return false;
    }
    XAnimationKey parsed;
    parsed.type = type;
    for (uint32_t k = 0; k < count; ++k) {
        XAnimationKey::Key key;
        key.time = r.integer();
        // A failed read returns 0, which never equals valuesPerKey, so a truncated record is
        // reported here as a wrong value count.
        if (r.integer() != valuesPerKey) {
            plat::logLine("XFile--> AnimationKey %u has the wrong number of values", k);
            return false;
        }
        if (type == XAnimationKey::kRotation) {
            key.rotation.w = r.number();
            key.rotation.x = r.number();
            key.rotation.y = r.number();
            key.rotation.z = r.number();
        } else if (type == XAnimationKey::kMatrix) {
            for (auto& row : key.matrix.m) {
                for (float& f : row) {
                    f = r.number();
                }
            }
        } else {
            key.vector = {r.number(), r.number(), r.number()};
        }
        if (r.failed()) {
            plat::logLine("XFile--> AnimationKey data ends early");
            return false;
        }
        parsed.keys.push_back(key);
    }
    out = std::move(parsed);
    return true;
}

namespace {

enum class Tok { End, Word, Number, String, Open, Close, Guid, Error };

// text holds the characters of Word, Number and String tokens; a Number keeps its spelling so it
// can serve as an object name. number is set only for Number tokens.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    double number = 0;
};

// Separators and brackets end a word; so do blanks.
bool isDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' || c == '{' ||
           c == '}' || c == '<' || c == '>' || c == '"' || c == '[' || c == ']' || c == '#' ||
           c == '\0';
}

class Lexer {
public:
    Lexer(const char* text, size_t size) : p(text), end(text + size) {}

    Token next() {
        skipBlanks();
        Token t;
        if (p >= end) {
            return t;
        }
        const char c = *p;
        if (c == '{') {
            ++p;
            t.kind = Tok::Open;
            return t;
        }
        if (c == '}') {
            ++p;
            t.kind = Tok::Close;
            return t;
        }
        // A GUID's contents are dropped, because only its position matters to the parser. If no
        // '>' follows, the result is Error.
        if (c == '<') {
            const char* close = static_cast<const char*>(std::memchr(p, '>', end - p));
            if (!close) {
                t.kind = Tok::Error;
                return t;
            }
            p = close + 1;
            t.kind = Tok::Guid;
            return t;
        }
        // A string runs to the next quote with no escape handling, so it cannot contain a quote.
        // An unclosed string gives Error.
        if (c == '"') {
            const char* close = static_cast<const char*>(std::memchr(p + 1, '"', end - p - 1));
            if (!close) {
                t.kind = Tok::Error;
                return t;
            }
            t.kind = Tok::String;
            t.text.assign(p + 1, close);
            p = close + 1;
            return t;
        }
        if (c == '[' || c == ']' || c == '>') {
            ++p;
            t.kind = Tok::Word;  // only inside template declarations, which are skipped
            t.text = c;
            return t;
        }
        const char* start = p;
        while (p < end && !isDelimiter(*p) && !(*p == '/' && p + 1 < end && p[1] == '/')) {
            ++p;
        }
        // The offending character is consumed before Error is reported, so the lexer always
        // advances.
        if (p == start) {
            ++p;
            t.kind = Tok::Error;
            return t;
        }
        t.text.assign(start, p);
        // A number only when the whole word is one.
        char* stop = nullptr;
        // A word counts as a number only when it starts with a sign, dot or digit and strtod turns
        // all of it into a finite value. So "-0.5" is a Number, "1e999" overflows to infinity and
        // stays a Word, and a lone "-" leaves stop on the '-' and stays a Word.
        const double value = std::strtod(t.text.c_str(), &stop);
        const bool numeric = (t.text[0] == '-' || t.text[0] == '+' || t.text[0] == '.' ||
                              (t.text[0] >= '0' && t.text[0] <= '9'));
        if (numeric && stop && *stop == '\0' && std::isfinite(value)) {
            t.kind = Tok::Number;
            t.number = value;
        } else {
            t.kind = Tok::Word;
        }
        return t;
    }

private:
    // Commas and semicolons are skipped like blanks, so "1.0;2.0," reaches the parser as two
    // Number tokens. '#' and '//' skip to the end of the line.
    void skipBlanks() {
        while (p < end) {
            const char c = *p;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' ||
                c == '\0') {
                ++p;
            } else if (c == '#' || (c == '/' && p + 1 < end && p[1] == '/')) {
                while (p < end && *p != '\n') {
                    ++p;
                }
            } else {
                break;
            }
        }
    }

    const char* p;
    const char* end;
};

class Parser {
public:
    Parser(const char* text, size_t size) : lexer(text, size) {}

    // At top level only words may start something: "template" begins a declaration to skip, and
    // any other word is an object's template name, parsed at depth 1. An object is kept only once
    // it has parsed completely.
    bool parseFile(std::vector<std::unique_ptr<XDataObject>>& out) {
        for (;;) {
            Token t = lexer.next();
            if (t.kind == Tok::End) {
                return true;
            }
            if (t.kind != Tok::Word) {
                return fail("a template or object name was expected");
            }
            if (t.text == "template") {
                if (!skipTemplate()) {
                    return false;
                }
                continue;
            }
            auto object = std::make_unique<XDataObject>();
            object->templateName = t.text;
            if (!parseObjectRest(*object, 1)) {
                return false;
            }
            out.push_back(std::move(object));
        }
    }

private:
    bool fail(const char* why) {
        plat::logLine("XFile::parse--> %s", why);
        return false;
    }

    // A name and '{' are required; braces are then counted until they balance. Everything in
    // between, including member lists and GUIDs, is discarded.
    bool skipTemplate() {
        Token name = lexer.next();
        Token open = lexer.next();
        if (name.kind != Tok::Word || open.kind != Tok::Open) {
            return fail("malformed template declaration");
        }
        int depth = 1;
        while (depth > 0) {
            Token t = lexer.next();
            if (t.kind == Tok::End || t.kind == Tok::Error) {
                return fail("unterminated template declaration");
            }
            if (t.kind == Tok::Open) {
                if (++depth > XFile::kMaxDepth) {
                    return fail("template nesting too deep");
                }
            } else if (t.kind == Tok::Close) {
                --depth;
            }
        }
        return true;
    }

    // After the template name: [name] { [<guid>] data / children / references }.
    bool parseObjectRest(XDataObject& object, int depth) {
        if (depth > XFile::kMaxDepth) {
            return fail("objects nested too deep");
        }
        Token t = lexer.next();
        // A Number may serve as the object name, so "Frame 12 {" names the frame "12".
        if (t.kind == Tok::Word || t.kind == Tok::Number) {
            object.name = t.text;
            t = lexer.next();
        }
        if (t.kind != Tok::Open) {
            return fail("an object's { was expected");
        }
        // Data and children go into separate lists, so the order of values relative to child
        // objects is not kept.
        for (;;) {
            t = lexer.next();
            switch (t.kind) {
                case Tok::Close:
                    return true;
                case Tok::Number: {
                    XValue v;
                    v.number = t.number;
                    object.data.push_back(std::move(v));
                    break;
                }
                case Tok::String: {
                    XValue v;
                    v.isString = true;
                    v.text = std::move(t.text);
                    object.data.push_back(std::move(v));
                    break;
                }
                case Tok::Guid:
                    break;
                case Tok::Open: {
                    // A reference: { Name }, { Name <guid> } or { <guid> }.
                    XChild ref;
                    Token inner = lexer.next();
                    if (inner.kind == Tok::Word || inner.kind == Tok::Number) {
                        ref.reference = inner.text;
                        inner = lexer.next();
                    }
                    // For { <guid> } the reference stays empty, and findByName refuses empty
                    // names, so resolve returns null for it.
                    if (inner.kind == Tok::Guid) {
                        inner = lexer.next();
                    }
                    if (inner.kind != Tok::Close) {
                        return fail("malformed reference");
                    }
                    object.children.push_back(std::move(ref));
                    break;
                }
                case Tok::Word: {
                    XChild child;
                    child.object = std::make_unique<XDataObject>();
                    child.object->templateName = t.text;
                    if (!parseObjectRest(*child.object, depth + 1)) {
                        return false;
                    }
                    object.children.push_back(std::move(child));
                    break;
                }
                case Tok::End:
                    return fail("the file ends inside an object");
                case Tok::Error:
                    return fail("unreadable text");
            }
        }
    }

    Lexer lexer;
};

// The search is depth-first with the parent before its children, so the first match in file order
// wins. References are not followed, because their object is null.
const XDataObject* findIn(const XDataObject& object, const std::string& name) {
    if (object.name == name) {
        return &object;
    }
    for (const XChild& child : object.children) {
        if (child.object) {
            if (const XDataObject* found = findIn(*child.object, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

bool XFile::load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(path, bytes)) {
        plat::logLine("XFile::load--> cannot read [%s]", path.c_str());
        return false;
    }
    if (!parse(bytes.data(), bytes.size())) {
        plat::logLine("XFile::load--> [%s] refused", path.c_str());
        return false;
    }
    return true;
}

bool XFile::parse(const uint8_t* data, size_t size) {
    // topLevel is cleared first, so after a failed parse objects() is empty instead of holding the
    // previous file.
    topLevel.clear();
    // "xof " + version (4) + "txt " + float size (4).
    if (size < 16 || std::memcmp(data, "xof ", 4) != 0) {
        plat::logLine("XFile::parse--> not a .x file");
        return false;
    }
    if (std::memcmp(data + 8, "txt ", 4) != 0) {
        plat::logLine("XFile::parse--> only the text format is read");
        return false;
    }
    // The version bytes are not checked. Both float sizes are read the same way, since numbers are
    // parsed from text.
    if (std::memcmp(data + 12, "0032", 4) != 0 && std::memcmp(data + 12, "0064", 4) != 0) {
        plat::logLine("XFile::parse--> unknown float size");
        return false;
    }
    Parser parser(reinterpret_cast<const char*>(data) + 16, size - 16);
    // The parse goes into a local list, which is moved into topLevel only on success.
    std::vector<std::unique_ptr<XDataObject>> objects;
    if (!parser.parseFile(objects)) {
        return false;
    }
    topLevel = std::move(objects);
    return true;
}

const XDataObject* XFile::findByName(const std::string& name) const {
    // Unnamed objects have an empty name, so an empty query would match them; it is refused
    // instead.
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& object : topLevel) {
        if (const XDataObject* found = findIn(*object, name)) {
            return found;
        }
    }
    return nullptr;
}

const XDataObject* XFile::resolve(const XChild& child) const {
    return child.object ? child.object.get() : findByName(child.reference);
}

}  // namespace gfx
