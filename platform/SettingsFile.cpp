#include "platform/SettingsFile.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Utf.h"

namespace plat {

namespace {

constexpr std::string_view kHeader = "# Trellane Tables settings\n";

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

void appendEscape(std::string& out, char16_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    out += kHex[(unit >> 12) & 0xF];
    out += kHex[(unit >> 8) & 0xF];
    out += kHex[(unit >> 4) & 0xF];
    out += kHex[unit & 0xF];
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendEscaped(std::string& out, std::u16string_view text, bool isName) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u == u'\\') {
            out += "\\\\";
        } else if (u < 0x20 || u == 0x7F || (isName && u == u'=') ||
                   (isName && i == 0 && u == u'#')) {
            appendEscape(out, u);
        } else if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000u + ((static_cast<uint32_t>(u) - 0xD800u) << 10) +
                                (static_cast<uint32_t>(text[i + 1]) - 0xDC00u));
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            appendEscape(out, u);
        } else {
            appendUtf8(out, u);
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decodes one escaped field; false on a bad escape.
bool unescape(std::string_view field, std::u16string& out) {
    out.clear();
    size_t plainStart = 0;
    size_t i = 0;
    while (i < field.size()) {
        if (field[i] != '\\') {
            ++i;
            continue;
        }
        out += utf8ToUtf16(field.substr(plainStart, i - plainStart));
        if (i + 1 < field.size() && field[i + 1] == '\\') {
            out += u'\\';
            i += 2;
        } else if (i + 6 <= field.size() && field[i + 1] == 'u') {
            int unit = 0;
            for (size_t k = 2; k < 6; ++k) {
                const int h = hexValue(field[i + k]);
                if (h < 0) {
                    return false;
                }
                unit = unit * 16 + h;
            }
            out += static_cast<char16_t>(unit);
            i += 6;
        } else {
            return false;
        }
        plainStart = i;
    }
    out += utf8ToUtf16(field.substr(plainStart));
    return true;
}

std::mutex& saveMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

SettingsFile::SettingsFile(std::string path) : filePath(std::move(path)) {}

SettingsFile::OpenResult SettingsFile::open() {
    entries.clear();
    badLines = 0;
    if (!fileExists(filePath)) {
        return OpenResult::Missing;
    }
    std::vector<uint8_t> bytes;
    if (!readWholeFile(filePath, bytes, kMaxFileBytes)) {
        return OpenResult::Unreadable;
    }
    badLines =
        parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), entries);
    return OpenResult::Opened;
}

bool SettingsFile::queryValue(std::u16string_view name, size_t maxBytes,
                              std::u16string& value) const {
    const auto it = entries.find(name);
    if (it == entries.end() || (it->second.size() + 1) * 2 > maxBytes) {
        return false;
    }
    value = it->second;
    return true;
}

bool SettingsFile::setValue(std::u16string_view name, std::u16string_view value) {
    std::lock_guard<std::mutex> hold(saveMutex());
    Values current;
    if (fileExists(filePath)) {
        std::vector<uint8_t> bytes;
        if (!readWholeFile(filePath, bytes, kMaxFileBytes)) {
            return false;
        }
        parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), current);
    }
    current.insert_or_assign(std::u16string(name), std::u16string(value));
    const std::string dir = parentDirectory(filePath);
    if (!dir.empty() && !ensureDirectory(dir, 0700)) {
        return false;
    }
    const std::string text = serialise(current);
    if (!writeFileAtomic(filePath, text.data(), text.size(), 0600)) {
        return false;
    }
    entries = std::move(current);
    return true;
}

size_t SettingsFile::parse(std::string_view text, Values& out) {
    size_t bad = 0;
    std::u16string name;
    std::u16string value;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || !unescape(line.substr(0, equals), name) ||
            !unescape(line.substr(equals + 1), value)) {
            ++bad;
            continue;
        }
        out.insert_or_assign(name, value);
    }
    return bad;
}

std::string SettingsFile::serialise(const Values& values) {
    std::string out(kHeader);
    for (const auto& [name, value] : values) {
        appendEscaped(out, name, true);
        out += '=';
        appendEscaped(out, value, false);
        out += '\n';
    }
    return out;
}

}  // namespace plat
