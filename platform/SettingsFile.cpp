/*
 * Reads and rewrites a line-based name=value settings file, keeping the parsed values in entries.
 * open() loads and parses the file. setValue serialises saves with a process-wide mutex and,
 * across processes, with the flock held by SaveLock; it rereads the file on disk, splices in the
 * one changed line with withValue, writes it with writeFileAtomic and reparses the written text.
 * Names and values are UTF-16 in memory and escaped UTF-8 on disk: appendEscaped writes the
 * escapes that unescape reads back.
 */
#include "platform/SettingsFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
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
    // Standard UTF-8 by code point range, for example U+00E9 gives the bytes 0xC3 0xA9.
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
        // Each plain run between escapes is converted in one piece by utf8ToUtf16.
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

enum class LineKind { Skipped, Malformed, Value };

// Reads one line (without its LF): a comment or blank line is skipped; a
// value line fills name and value.
LineKind readLine(std::string_view line, std::u16string& name, std::u16string& value) {
    // A trailing CR is dropped, so files with CRLF line ends read the same.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.empty() || line.front() == '#') {
        return LineKind::Skipped;
    }
    // The first '=' splits the line, so any later '=' belongs to the value; a line with no '=' is
    // malformed.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || !unescape(line.substr(0, equals), name) ||
        !unescape(line.substr(equals + 1), value)) {
        return LineKind::Malformed;
    }
    return LineKind::Value;
}

// Calls visit(line, offset) for each line of the text; the line is given
// without its LF.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
    for (size_t at = 0; at < text.size();) {
        // find gives npos for a last line without LF, and min clamps it to the end; a final LF
        // yields no extra empty line because the loop stops at the end of the text.
        const size_t end = std::min(text.find('\n', at), text.size());
        visit(text.substr(at, end - at), at);
        at = end + 1;
    }
}

// One mutex for every SettingsFile of the process, built on first use.
std::mutex& saveMutex() {
    static std::mutex m;
    return m;
}

// An exclusive lock on the sidecar "<settings>.lock", held across one save's
// read, merge and write, so that two game processes saving at once each keep
// the other's value. The settings file itself cannot carry the lock: every
// save replaces it with a new file.
class SaveLock {
public:
    explicit SaveLock(const std::string& settingsPath) {
        // The lock file's content is never used, only its lock; O_NOFOLLOW refuses a symbolic link
        // at the lock's name.
        fd = ::open((settingsPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                    0600);
        // flock blocks until any other holder lets go; EINTR retries, and any other error closes
        // the file and leaves fd at -1, which held() reports.
        while (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    ~SaveLock() {
        if (fd >= 0) {
            ::close(fd);  // releases the lock
        }
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

}  // namespace

SettingsFile::SettingsFile(std::string path) : filePath(std::move(path)) {}

SettingsFile::OpenResult SettingsFile::open() {
    entries.clear();
    badLines = 0;
    // Opened at every start: the place to clear what a save cut off by a
    // crash left behind.
    removeStaleTemporaries(filePath);
    if (!fileExists(filePath)) {
        return OpenResult::Missing;
    }
    std::vector<uint8_t> bytes;
    // A file larger than kMaxFileBytes counts as unreadable rather than being cut short.
    if (!readWholeFile(filePath, bytes, kMaxFileBytes)) {
        return OpenResult::Unreadable;
    }
    // Malformed lines are only counted; the file still opens with every good line.
    badLines =
        parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), entries);
    return OpenResult::Opened;
}

bool SettingsFile::queryValue(std::u16string_view name, size_t maxBytes,
                              std::u16string& value) const {
    const auto it = entries.find(name);
    // maxBytes is a byte size for the UTF-16 text plus one terminating unit: a 10-unit value needs
    // (10 + 1) * 2 = 22 bytes, so maxBytes 20 refuses it.
    if (it == entries.end() || (it->second.size() + 1) * 2 > maxBytes) {
        return false;
    }
    value = it->second;
    return true;
}

bool SettingsFile::setValue(std::u16string_view name, std::u16string_view value) {
    std::lock_guard<std::mutex> hold(saveMutex());
    const std::string dir = parentDirectory(filePath);
    if (!dir.empty() && !ensureDirectory(dir, 0700)) {
        return false;
    }
    const SaveLock processes(filePath);
    if (!processes.held()) {
        return false;
    }
    // The file is reread under the lock instead of relying on entries, so a value another process
    // saved since open() is kept.
    std::string text;
    if (fileExists(filePath)) {
        std::vector<uint8_t> bytes;
        if (!readWholeFile(filePath, bytes, kMaxFileBytes)) {
            return false;
        }
        text.assign(bytes.begin(), bytes.end());
    }
    const std::string updated = withValue(text, name, value);
    // The result is capped too, so a saved file stays within what open() will read back.
    if (updated.size() > kMaxFileBytes) {
        return false;
    }
    if (!writeFileAtomic(filePath, updated.data(), updated.size(), 0600)) {
        return false;
    }
    // entries is rebuilt from the written text, which also picks up values other processes saved.
    entries.clear();
    badLines = parse(updated, entries);
    return true;
}

size_t SettingsFile::parse(std::string_view text, Values& out) {
    size_t bad = 0;
    std::u16string name;
    std::u16string value;
    forEachLine(text, [&](std::string_view line, size_t) {
        switch (readLine(line, name, value)) {
            case LineKind::Skipped:
                break;
            case LineKind::Malformed:
                ++bad;
                break;
            case LineKind::Value:
                // Later lines win: insert_or_assign overwrites a name set by an earlier line.
                out.insert_or_assign(name, value);
                break;
        }
    });
    return bad;
}

std::string SettingsFile::withValue(std::string_view text, std::u16string_view name,
                                    std::u16string_view value) {
    std::string line;
    appendEscaped(line, name, true);
    line += '=';
    appendEscaped(line, value, false);
    line += '\n';

    std::string out;
    out.reserve(text.size() + line.size() + kHeader.size());
    if (text.empty()) {
        // Only a new or empty file gets the header comment; an existing text is kept as it stands.
        out = kHeader;
    }
    // The value's line goes where its last line was (earlier ones are dead,
    // since the later line wins, and are dropped); every other line, a
    // comment or one the reader skips included, is kept as it is.
    std::u16string lineName;
    std::u16string lineValue;
    const auto setsName = [&](std::string_view current) {
        return readLine(current, lineName, lineValue) == LineKind::Value && lineName == name;
    };
    // Two passes: the first finds the offset of the last line setting name, the second copies
    // every other line and writes the new line at that offset. Example: setting a to 9 in "a=1",
    // "b=2", "a=3" gives "b=2", "a=9".
    size_t lastMatch = std::string_view::npos;
    forEachLine(text, [&](std::string_view current, size_t at) {
        if (setsName(current)) {
            lastMatch = at;
        }
    });
    forEachLine(text, [&](std::string_view current, size_t at) {
        if (at == lastMatch) {
            out += line;
        } else if (!setsName(current)) {
            out += current;
            // Every kept line ends in LF, including a last line that had none.
            out += '\n';
        }
    });
    // No line set the name, so the new line goes at the end.
    if (lastMatch == std::string_view::npos) {
        out += line;
    }
    return out;
}

}  // namespace plat
