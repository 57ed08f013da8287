#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace plat {

/*
================================================================================
SettingsFile

The desktop's stand-in for a per-user registry key of named text values. The
key is one file (settingsFilePath()); the file existing plays the part of the
key existing, so a first run is told apart from a run whose file lacks a value.

The file is UTF-8 text, one value per line:

  # Trellane Tables settings
  cfgCardSet=2
  cbtexture=backs\\blue.png

A line is the name, '=', and the value, up to the line end (LF or CR LF). In
names and values a backslash starts an escape: "\\" is a backslash and "\uXXXX"
(four hex digits) is one UTF-16 unit. The writer escapes the backslash, every
control character, a lone surrogate and, in names, '=' and a leading '#', so
any UTF-16 name and value (empty ones, embedded zeros, line ends included)
comes back unit for unit. Blank lines and lines starting with '#' are skipped.
A line the reader cannot make sense of (no '=', a bad escape) is skipped and
counted; the other lines still load. Nothing is trimmed: blanks around '='
belong to the name or the value. When a name occurs twice the later line wins.

open() reads the file once; queryValue() answers from what was read.
setValue() writes one value through at once: it reads the file again (so
values saved by others are kept), changes that value's line and replaces the
file atomically with mode 0600 (a crash leaves the old file or the new one,
never a mix). Every other line, comments and lines the reader skips included,
is kept as it was, so a hand-edited file loses nothing. It refuses, leaving
the file as it is, when an existing file cannot be read, so a save never wipes
values it could not see. Saves are serialised within the process and across
processes: each holds an exclusive lock on the file "<path>.lock" beside the
settings from its read to its rename, so two games saving at once keep both
values. open() also removes temporaries a save cut off by a crash left behind.

  plat::SettingsFile settings(plat::settingsFilePath());
  if (settings.open() == plat::SettingsFile::OpenResult::Opened) {
      std::u16string value;
      if (settings.queryValue(u"cfgCardSet", 2048, value)) { ... }
  }
================================================================================
*/
class SettingsFile {
public:
    using Values = std::map<std::u16string, std::u16string, std::less<>>;

    enum class OpenResult {
        Opened,      // the file was read (malformedLines() says how many lines were skipped)
        Missing,     // no file: the first run
        Unreadable,  // the file exists but cannot be read, or is larger than kMaxFileBytes
    };

    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    explicit SettingsFile(std::string path);

    OpenResult open();

    // Like a registry query into a buffer of maxBytes: false when the value is
    // absent or its data, stored as UTF-16 with a terminating zero
    // ((units + 1) * 2 bytes), does not fit.
    bool queryValue(std::u16string_view name, size_t maxBytes, std::u16string& value) const;

    bool setValue(std::u16string_view name, std::u16string_view value);

    const std::string& path() const { return filePath; }
    const Values& values() const { return entries; }
    size_t malformedLines() const { return badLines; }

    // The text form on its own. parse() adds the values of a file's text to
    // `out` and returns the number of lines skipped as malformed. withValue()
    // is the file's text with one value set: that value's line is replaced
    // (or added at the end) and every other line is kept as it is.
    static size_t parse(std::string_view text, Values& out);
    static std::string withValue(std::string_view text, std::u16string_view name,
                                 std::u16string_view value);

private:
    std::string filePath;
    Values entries;
    size_t badLines = 0;
};

}  // namespace plat
