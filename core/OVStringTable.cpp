/*
 * Holds a string table's key-to-text map and fills it from a comma-separated import file or from
 * its binary index entry. importText checks the file name, reads the file from the entry's folder
 * and passes the bytes to importTextData, a small state machine that splits each line into a key
 * and a text. write and read carry the name header, a tag, a pair count, and each key and text as
 * a byte length followed by UTF-16 units.
 */
#include "core/OVStringTable.h"

#include <string>
#include <vector>

#include "core/OVBinaryReader.h"
#include "core/OVBinaryWriter.h"
#include "core/OVLog.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/Utf.h"

namespace {

constexpr uint16_t kTableTag = 1;

const TString& emptyText() {
    static const TString empty;
    return empty;
}

// The import file's name comes from data: it must name a file inside the
// folder, never a path out of it.
bool isPlainFileName(const TString& name) {
    // "strings.txt" passes. "..", "sub/strings.txt" and any name holding a backslash or a zero
    // unit are refused.
    if (name.empty() || name == u"." || name == u"..") {
        return false;
    }
    for (const char16_t unit : name.view()) {
        if (unit == u'/' || unit == u'\\' || unit == 0) {
            return false;
        }
    }
    return true;
}

bool readSizedText(OVBinaryReader& in, TString& text) {
    int16_t lengthBytes = 0;
    // The count is read as signed 16-bit, so a stored length above 32767 is negative and refused.
    // An odd byte count, which would split a unit, is refused too.
    if (!in.readI16(lengthBytes) || lengthBytes < 0 || lengthBytes % 2 != 0 ||
        static_cast<size_t>(lengthBytes) > OVStringTable::kMaxTextUnits * 2) {
        return false;
    }
    return in.readUnits(static_cast<size_t>(lengthBytes) / 2, text);
}

void writeSizedText(OVBinaryWriter& out, const TString& text) {
    out.writeU16(static_cast<uint16_t>(text.size() * 2));
    out.writeUnits(text.view());
}

}  // namespace

const TString& OVStringTable::getText(std::u16string_view key) const {
    const auto it = texts.find(key);
    return it == texts.end() ? emptyText() : it->second;
}

void OVStringTable::setText(const TString& key, const TString& text) {
    // A repeated key replaces the earlier text, so during an import the last line for a key wins.
    texts.insert_or_assign(key, text);
}

bool OVStringTable::importText() {
    if (!isPlainFileName(name)) {
        gLog.logMessage(eLogLevelInfo, u"OVStringTable::importText--> refused file name [%ls]",
                        name);
        return false;
    }
    // The folder comes from path and the file from name, which was checked above to stay inside
    // that folder.
    const std::string file = plat::mapLegacyPath(path.toUtf8()) + "/" + name.toUtf8();
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(file, bytes, kMaxImportBytes)) {
        gLog.logMessage(eLogLevelInfo, u"OVStringTable::importText--> cannot read [%ls]",
                        TString::fromUtf8(file));
        return false;
    }
    importTextData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

void OVStringTable::importTextData(std::string_view bytes) {
    // Text mode: a CR LF pair reads as one line feed.
    std::string narrow;
    narrow.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays in the text.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        narrow += bytes[i];
    }
    const std::u16string text = plat::utf8ToUtf16(narrow);

    enum class State { BeforeKey, Key, BeforeText, Text };
    State state = State::BeforeKey;
    bool quoted = false;
    char16_t previous = 0;
    std::u16string key;
    std::u16string value;

    // A quoted field ends at a quotation mark followed by the terminator;
    // that closing mark was appended and is taken off again. When the only
    // mark before the terminator is the opening one, there is none to take.
    const auto dropClosingQuote = [](std::u16string& field) {
        if (!field.empty() && field.back() == u'"') {
            field.pop_back();
        }
    };

    for (const char16_t c : text) {
        switch (state) {
            case State::BeforeKey:
            case State::BeforeText: {
                // Spaces before a field are skipped, but spaces inside an unquoted field are kept:
                // k, a b gives key k and text "a b".
                if (c == u' ') {
                    break;
                }
                std::u16string& field = state == State::BeforeKey ? key : value;
                quoted = c == u'"';
                field.clear();
                if (!quoted) {
                    field += c;
                }
                state = state == State::BeforeKey ? State::Key : State::Text;
                break;
            }
            case State::Key:
                // A quoted key ends only at a comma right after a quotation mark. In "a,b",x the
                // first comma follows b, so it stays in the key, which becomes a,b.
                if (c == u',' && (!quoted || previous == u'"')) {
                    if (quoted) {
                        dropClosingQuote(key);
                    }
                    state = State::BeforeText;
                } else {
                    key += c;
                }
                break;
            case State::Text:
                // An unquoted text ends at the line end. A quoted one may run over several lines
                // until a quotation mark directly precedes a line end.
                if (c == u'\n' && (!quoted || previous == u'"')) {
                    if (quoted) {
                        dropClosingQuote(value);
                    }
                    setText(TString(key), TString(value));
                    state = State::BeforeKey;
                } else {
                    value += c;
                }
                break;
        }
        previous = c;
    }
    // A last record without its line end still counts; an unfinished key
    // does not.
    if (state == State::Text) {
        if (quoted) {
            dropClosingQuote(value);
        }
        setText(TString(key), TString(value));
    }
}

bool OVStringTable::write(OVBinaryWriter& out) const {
    // Every limit is checked before the header is written, so a refused table appends nothing.
    if (texts.size() > kMaxPairs) {
        return false;
    }
    for (const auto& [key, text] : texts) {
        if (key.size() > kMaxTextUnits || text.size() > kMaxTextUnits) {
            return false;
        }
    }
    if (!writeHeader(out)) {
        return false;
    }
    out.writeU16(kTableTag);
    out.writeU16(static_cast<uint16_t>(texts.size()));
    for (const auto& [key, text] : texts) {
        writeSizedText(out, key);
        writeSizedText(out, text);
    }
    return true;
}

bool OVStringTable::read(OVBinaryReader& in) {
    uint16_t tag = 0;  // not checked: every writer puts 1 there
    int16_t pairCount = 0;
    if (!readHeader(in) || !in.readU16(tag) || !in.readI16(pairCount)) {
        return false;
    }
    TString key;
    TString text;
    // A pair count of zero or less adds no pairs, and the read still succeeds.
    for (int32_t i = 0; i < pairCount; ++i) {
        if (!readSizedText(in, key) || !readSizedText(in, text)) {
            return false;
        }
        setText(key, text);
    }
    return true;
}
