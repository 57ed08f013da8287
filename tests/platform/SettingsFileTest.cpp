/*
 * Tests the settings file. Its text format must round-trip any name and value and tolerate
 * hand-written lines, and withValue edits one name while keeping every other line. SettingsFile is
 * checked opening, querying and saving. Each setValue writes through to disk and keeps values that
 * other instances, threads and processes saved meanwhile; a failed or cut-off save leaves the old
 * file intact, and the file gets mode 0600.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/SettingsFile.h"
#include "platform/Utf.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempHome.h"

namespace {

void writeText(const std::string& path, const std::string& text) {
    plat::ensureDirectory(plat::parentDirectory(path));
    std::ofstream(path, std::ios::binary) << text;
}

// Builds the file text only through withValue, starting from empty, so the round trip covers the
// writer as well as the parser.
std::string textOf(const plat::SettingsFile::Values& values) {
    std::string text;
    for (const auto& [name, value] : values) {
        text = plat::SettingsFile::withValue(text, name, value);
    }
    return text;
}

// parse returns how many lines it rejected, and each caller states that count.
plat::SettingsFile::Values parsed(std::string_view text, size_t expectBad = 0) {
    plat::SettingsFile::Values values;
    EXPECT_EQ(plat::SettingsFile::parse(text, values), expectBad) << text;
    return values;
}

}  // namespace

TEST(SettingsFile, AnyNameAndValueRoundTrip) {
    // Names and values that could break a line-based format: separators, escapes, line ends, a
    // leading '#', characters outside the BMP, and an embedded NUL kept by the explicit length 11.
    // Lone surrogates are included too, which the UTF-8 converter would otherwise replace.
    const std::u16string cases[] = {
        u"",
        u"plain",
        u"  blanks around  ",
        u"a=b=c",
        u"back\\slash \\u0041 not an escape",
        u"line\nbreak\r\nand\ttab",
        std::u16string(u"zero\0inside", 11),
        u"#not a comment",
        u"Fran\u00e7ois \u00e9t\u00e9 \u4e2d\u6587",
        u"\U0001F0A1 ace of spades",
        std::u16string(1, char16_t(0xD800)) + u"lone high",
        u"lone low" + std::u16string(1, char16_t(0xDC00)),
        u"\u007f\u0001",
    };
    plat::SettingsFile::Values values;
    for (const auto& text : cases) {
        // Each text goes in once as a name and once as a value under a distinct name, so 13 texts
        // give 26 entries.
        values[text] = text;             // as a name
        values[u"value" + text] = text;  // as a value
    }
    const std::string text = textOf(values);
    EXPECT_EQ(parsed(text), values);
    // A header and one line per value: nothing inside a name or value breaks a line.
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), values.size() + 1);
}

TEST(SettingsFile, ReaderAcceptsHandWrittenFiles) {
    struct Case {
        const char* text;
        size_t bad;
        plat::SettingsFile::Values expected;
    } cases[] = {
        {"a=1\nb=2", 0, {{u"a", u"1"}, {u"b", u"2"}}},
        {"a=1\r\nb=2\r\n", 0, {{u"a", u"1"}, {u"b", u"2"}}},
        {"# comment\n\n  \na=1\n", 1, {{u"a", u"1"}}},  // "  " has no '='
        {"a=1\na=2\n", 0, {{u"a", u"2"}}},
        {" a = 1 \n", 0, {{u" a ", u" 1 "}}},
        {"a=\\u00e9\\\\\n", 0, {{u"a", u"\u00e9\\"}}},
        {"a=\\q\nb=\\u12\nc=\\u12zz\nd=ok\n", 3, {{u"d", u"ok"}}},
        {"=empty name\n", 0, {{u"", u"empty name"}}},
        {"a=\xff\n", 0, {{u"a", u"\ufffd"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsed(c.text, c.bad), c.expected) << c.text;
    }
}

TEST(SettingsFile, SettingAValueKeepsEveryOtherLine) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "# Trellane Tables settings\ncfgCardSet=3\n"},
        {"# my note\ncfgCardSet=1\nbad line\nplayername=Mary\ncfgCardSet=2\n",
         "# my note\nbad line\nplayername=Mary\ncfgCardSet=3\n"},
        {"a=1\r\ncfgCardSet=1\r\nb=\\q", "a=1\r\ncfgCardSet=3\nb=\\q\n"},
        {"a=1", "a=1\ncfgCardSet=3\n"},
    };
    // withValue drops every earlier line for the name and appends the new one with LF at the end.
    // It keeps all other lines, CRLF and bad ones included, gives an unterminated last line its
    // newline, and adds the header to an empty file.
    for (const auto& c : cases) {
        EXPECT_EQ(plat::SettingsFile::withValue(c.before, u"cfgCardSet", u"3"), c.after)
            << c.before;
    }
}

TEST(SettingsFile, OpenTellsTheFirstRunFromAFileWithoutTheValue) {
    TempHome home;
    plat::SettingsFile settings(plat::settingsFilePath());
    EXPECT_EQ(settings.open(), plat::SettingsFile::OpenResult::Missing);

    writeText(settings.path(), "");
    EXPECT_EQ(settings.open(), plat::SettingsFile::OpenResult::Opened);
    std::u16string value;
    EXPECT_FALSE(settings.queryValue(u"cfgCardSet", 2048, value));

    plat::removeFile(settings.path());
    plat::ensureDirectory(settings.path());  // a directory where the file should be
    // A directory in the file's place reads as Unreadable, which is distinct from Missing.
    EXPECT_EQ(settings.open(), plat::SettingsFile::OpenResult::Unreadable);
}

TEST(SettingsFile, QueryRefusesValuesLargerThanTheBuffer) {
    TempHome home;
    plat::SettingsFile settings(plat::settingsFilePath());
    ASSERT_TRUE(settings.setValue(u"fits", std::u16string(1023, u'x')));
    ASSERT_TRUE(settings.setValue(u"tooLong", std::u16string(1024, u'x')));
    ASSERT_EQ(settings.open(), plat::SettingsFile::OpenResult::Opened);
    std::u16string value;
    EXPECT_TRUE(settings.queryValue(u"fits", 2048, value));
    EXPECT_EQ(value.size(), 1023u);
    // 1023 units is the longest value a 2048 buffer takes here; 1024 is refused.
    EXPECT_FALSE(settings.queryValue(u"tooLong", 2048, value));
}

TEST(SettingsFile, SetValueWritesThroughAndKeepsOtherValues) {
    TempHome home;
    plat::SettingsFile first(plat::settingsFilePath());
    ASSERT_TRUE(first.setValue(u"cfgCardSet", u"3"));
    // Another writer's value, saved meanwhile, survives the next save.
    plat::SettingsFile second(plat::settingsFilePath());
    // second saves after first, and first's next save still keeps playername, so setValue starts
    // from what is on disk rather than from its own last copy.
    ASSERT_TRUE(second.setValue(u"playername", u"Mary"));
    ASSERT_TRUE(first.setValue(u"cfgCardSet", u"1"));

    plat::SettingsFile reader(plat::settingsFilePath());
    ASSERT_EQ(reader.open(), plat::SettingsFile::OpenResult::Opened);
    EXPECT_EQ(reader.values(),
              (plat::SettingsFile::Values{{u"cfgCardSet", u"1"}, {u"playername", u"Mary"}}));

    struct stat st {};
    ASSERT_EQ(::stat(reader.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsFile, AFailedSaveLeavesTheFileAsItWas) {
    TempHome home;
    const std::string path = plat::settingsFilePath();
    plat::SettingsFile settings(path);
    ASSERT_TRUE(settings.setValue(u"cfgCardSet", u"3"));
    const std::string before = readFileText(path);

    // The new file cannot be written (this process may write no file larger
    // than a few bytes): the save fails and says so.
    {
        // The limit is scoped so that it has ended before the file is read back.
        const FileSizeLimit limit(8);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(settings.setValue(u"cfgCardSet", u"1"));
    }
    EXPECT_EQ(readFileText(path), before);

    // A file that cannot be read is never replaced by one holding only the
    // new value.
    writeText(path, std::string(plat::SettingsFile::kMaxFileBytes + 1, '#'));
    // The file exceeds kMaxFileBytes by one byte, so it cannot be read, and setValue refuses
    // rather than write a file holding only the new value.
    EXPECT_FALSE(settings.setValue(u"cfgCardSet", u"1"));
    EXPECT_EQ(readFileText(path).size(), plat::SettingsFile::kMaxFileBytes + 1);
}

TEST(SettingsFile, ASaveCutOffBeforeItsRenameLosesNothing) {
    TempHome home;
    const std::string path = plat::settingsFilePath();
    plat::SettingsFile settings(path);
    ASSERT_TRUE(settings.setValue(u"cfgCardSet", u"3"));
    // What a process killed between writing and renaming leaves behind: a
    // half-written temporary file beside the intact old one.
    const pid_t killed = ::fork();
    if (killed == 0) {
        ::_exit(0);
    }
    ::waitpid(killed, nullptr, 0);
    // The name follows the temporary form tmp.<pid>.<six characters> with a dead pid, so the next
    // open treats it as stale.
    const std::string temp = path + ".tmp." + std::to_string(killed) + ".Ab12Cd";
    writeText(temp, "cfgCardSet=1\nplayer");

    // The next start reads the old values and clears the temporary away.
    ASSERT_EQ(settings.open(), plat::SettingsFile::OpenResult::Opened);
    EXPECT_EQ(settings.values(), (plat::SettingsFile::Values{{u"cfgCardSet", u"3"}}));
    EXPECT_FALSE(plat::fileExists(temp));
    ASSERT_TRUE(settings.setValue(u"sfxVolumeP", u"50"));
    ASSERT_EQ(settings.open(), plat::SettingsFile::OpenResult::Opened);
    EXPECT_EQ(settings.values(),
              (plat::SettingsFile::Values{{u"cfgCardSet", u"3"}, {u"sfxVolumeP", u"50"}}));
}

TEST(SettingsFile, SavesFromSeveralThreadsAreNotLost) {
    TempHome home;
    const std::string path = plat::settingsFilePath();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads each use their own SettingsFile and ten names of their own, 40 in all; any
        // save that overwrote another's would lose names.
        threads.emplace_back([t, &path] {
            plat::SettingsFile settings(path);
            for (int i = 0; i < 10; ++i) {
                const std::u16string name = u"key" + std::u16string(1, char16_t(u'a' + t)) +
                                            std::u16string(1, char16_t(u'0' + i));
                EXPECT_TRUE(settings.setValue(name, u"v"));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    plat::SettingsFile reader(path);
    ASSERT_EQ(reader.open(), plat::SettingsFile::OpenResult::Opened);
    EXPECT_EQ(reader.values().size(), 40u);
}

TEST(SettingsFile, SavesFromSeveralProcessesAreNotLost) {
    TempHome home;
    const std::string path = plat::settingsFilePath();
    constexpr int kProcesses = 4, kSaves = 25;
    // Each process saves its own values through its own SettingsFile; they
    // all start at once when the gate closes.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(gate[1]);
            char byte;
            (void)!::read(gate[0], &byte, 1);
            plat::SettingsFile settings(path);
            bool ok = true;
            for (int i = 0; i < kSaves; ++i) {
                std::u16string name = u"p";
                name += char16_t(u'a' + p);
                name += u'.';
                name += plat::utf8ToUtf16(std::to_string(i));
                // setValue comes first, so every save runs even after one has failed.
                ok = settings.setValue(name, u"v") && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    // By now the parent has closed both ends of the gate, so every child's read has returned and
    // the children save at the same time; each must exit 0.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    plat::SettingsFile reader(path);
    ASSERT_EQ(reader.open(), plat::SettingsFile::OpenResult::Opened);
    EXPECT_EQ(reader.values().size(), size_t{kProcesses * kSaves});
}
