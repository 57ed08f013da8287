/*
 * Tests the platform's file locations and file helpers: XDG-based directories with their home
 * fallbacks, and the mapping of old drive-letter paths. It also covers atomic writes, which
 * replace content, set the mode, refuse planted links and sweep stale temporaries, and
 * UTF-8/UTF-16 conversion. Each test runs under TempHome, so every path it makes lies in a
 * throw-away home.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/Utf.h"
#include "tests/support/TempHome.h"

TEST(Places, FollowXdgDirectories) {
    TempHome home;
    // The expected paths show that under TempHome the config, state and data bases sit at config,
    // state and data inside the home, each with the program's own subdirectory.
    EXPECT_EQ(plat::settingsFilePath(), home.path() + "/config/trellane-tables/settings");
    EXPECT_EQ(plat::stateDirectory(), home.path() + "/state/trellane-tables");
    EXPECT_EQ(plat::dataWriteDirectory(), home.path() + "/data/trellane-tables");
}

TEST(Places, FallBackToHomeWhenXdgIsUnsetOrRelative) {
    TempHome home;
    unsetenv("XDG_CONFIG_HOME");
    // A relative XDG value is ignored just like an unset one, so state falls back to .local/state
    // under the home.
    setenv("XDG_STATE_HOME", "relative/path", 1);
    EXPECT_EQ(plat::configDirectory(), home.path() + "/.config/trellane-tables");
    EXPECT_EQ(plat::stateDirectory(), home.path() + "/.local/state/trellane-tables");
}

TEST(Places, LegacyDrivePathsMapToTheStateDirectory) {
    TempHome home;
    const std::string state = plat::stateDirectory();
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"c:\\TrellaneLog1.txt", state + "/TrellaneLog1.txt"},
        {"C:\\ovTrace.xml", state + "/ovTrace.xml"},
        {"data\\cards\\card1.png", "data/cards/card1.png"},
        {"plain.txt", "plain.txt"},
    };
    // Only a drive prefix, in either letter case, sends a file to the state directory by its base
    // name; other paths just have their backslashes turned into slashes.
    for (const auto& c : cases) {
        EXPECT_EQ(plat::mapLegacyPath(c.in), c.out) << c.in;
    }
}

TEST(FileSystem, AtomicWriteReplacesContentAndSetsMode) {
    TempHome home;
    const std::string dir = home.path() + "/a/b";
    ASSERT_TRUE(plat::ensureDirectory(dir, 0700));
    const std::string path = dir + "/f";
    ASSERT_TRUE(plat::writeFileAtomic(path, "one", 3, 0600));
    ASSERT_TRUE(plat::writeFileAtomic(path, "second", 6, 0600));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readWholeFile(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileSystem, AtomicWriteIntoAMissingDirectoryFailsAndLeavesNoFile) {
    TempHome home;
    // writeFileAtomic makes no parent directories, and its failure leaves not even the directory
    // behind.
    EXPECT_FALSE(plat::writeFileAtomic(home.path() + "/missing/f", "x", 1));
    EXPECT_FALSE(plat::fileExists(home.path() + "/missing"));
}

namespace {

// The id of a process that has ended: what a writer killed mid-save leaves in
// the names of its temporaries.
pid_t endedProcessId() {
    // The child exits at once and is reaped, so its id names no running process while the test
    // uses it, unless the system hands the id out again.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TEST(FileSystem, AtomicWriteNeverWritesThroughAPlantedLink) {
    TempHome home;
    const std::string path = home.path() + "/scores";
    const std::string victim = home.path() + "/victim";
    ASSERT_TRUE(plat::writeFileAtomic(victim, "keep", 4));
    // Links under the names a writer of this process could be guessed to use.
    const std::string pid = std::to_string(::getpid());
    // One link uses the tmp<pid> form and one uses tmp.<pid> with a literal XXXXXX suffix; the
    // write uses neither, so the victim keeps its content and path ends up a regular file.
    for (const std::string& planted : {path + ".tmp" + pid, path + ".tmp." + pid + ".XXXXXX"}) {
        ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0) << planted;
    }
    ASSERT_TRUE(plat::writeFileAtomic(path, "new", 3));
    EXPECT_EQ(readFileText(victim), "keep");
    EXPECT_TRUE(isRegularFile(path));
    EXPECT_EQ(readFileText(path), "new");
}

TEST(FileSystem, StaleTemporariesOfTheFileAreRemovedAndNothingElse) {
    TempHome home;
    const std::string dir = home.path();
    const std::string path = dir + "/settings";
    const std::string ended = std::to_string(endedProcessId());
    // The parent of the test process is still running, so a temporary under its id counts as a
    // save in flight.
    const std::string running = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {"settings.tmp." + ended + ".a1B2c3", true},
        {"settings.tmp" + ended, true},                  // the name earlier versions used
        {"settings.tmp." + running + ".a1B2c3", false},  // a save in flight
        {"settings.tmp." + ended + ".a1B2", false},
        {"settings.tmp." + ended + ".a1B2c3.bak", false},
        {"settings.tmpx", false},
        {"settings.bak", false},
        {"settings.lock", false},
        {"news.tmp." + ended + ".a1B2c3", false},  // another file's
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(plat::writeFileAtomic(dir + "/" + c.name, "x", 1)) << c.name;
    }
    // A link under a stale name is not ours to judge: it stays, as does its target.
    const std::string link = path + ".tmp." + ended + ".zzzzzz";
    ASSERT_EQ(::symlink((dir + "/settings.bak").c_str(), link.c_str()), 0);

    // This write to settings is what sweeps its stale temporaries; only the exact forms
    // tmp.<ended>.<six characters> and tmp<ended> go.
    ASSERT_TRUE(plat::writeFileAtomic(path, "v", 1));
    for (const Case& c : cases) {
        EXPECT_EQ(plat::fileExists(dir + "/" + c.name), !c.removed) << c.name;
    }
    struct stat st {};
    EXPECT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_EQ(readFileText(path), "v");
}

TEST(FileSystem, RenameAndRemoveReportFailure) {
    TempHome home;
    const std::string a = home.path() + "/a", b = home.path() + "/b";
    EXPECT_NE(plat::renameFile(a, b), 0);
    EXPECT_NE(plat::removeFile(a), 0);
    ASSERT_TRUE(plat::writeFileAtomic(a, "x", 1));
    EXPECT_EQ(plat::renameFile(a, b), 0);
    EXPECT_TRUE(plat::fileExists(b));
    EXPECT_EQ(plat::removeFile(b), 0);
    EXPECT_FALSE(plat::fileExists(b));
}

TEST(Utf, RoundTripsAndReplacesMalformedInput) {
    EXPECT_EQ(plat::utf8ToUtf16("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1"),
              u"A\u00e9\u20ac\U0001F0A1");
    EXPECT_EQ(plat::utf16ToUtf8(u"A\u00e9\u20ac\U0001F0A1"),
              "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x82\xA1");
    // The literal is split because a hex escape runs on over hex digits, and \xFFb would be read
    // as one escape.
    EXPECT_EQ(plat::utf8ToUtf16("a\xFF"
                                "b"),
              u"a\uFFFDb");
    EXPECT_EQ(plat::utf8ToUtf16("\xE2\x82"), u"\uFFFD");  // truncated sequence
    EXPECT_EQ(plat::utf8ToUtf16("\xC0\x80"), u"\uFFFD");  // overlong
    const char16_t lone[] = {u'x', 0xD800, u'y', 0};
    // A lone high surrogate has no pair to decode, so it becomes the three UTF-8 bytes of the
    // replacement character.
    EXPECT_EQ(plat::utf16ToUtf8(lone), "x\xEF\xBF\xBDy");
}
