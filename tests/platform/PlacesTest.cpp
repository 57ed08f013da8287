#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/Utf.h"
#include "tests/support/TempHome.h"

TEST(Places, FollowXdgDirectories) {
    TempHome home;
    EXPECT_EQ(plat::settingsFilePath(), home.path() + "/config/trellane-tables/settings");
    EXPECT_EQ(plat::stateDirectory(), home.path() + "/state/trellane-tables");
    EXPECT_EQ(plat::dataWriteDirectory(), home.path() + "/data/trellane-tables");
}

TEST(Places, FallBackToHomeWhenXdgIsUnsetOrRelative) {
    TempHome home;
    unsetenv("XDG_CONFIG_HOME");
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
    EXPECT_FALSE(plat::writeFileAtomic(home.path() + "/missing/f", "x", 1));
    EXPECT_FALSE(plat::fileExists(home.path() + "/missing"));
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
    EXPECT_EQ(plat::utf8ToUtf16("a\xFF"
                                "b"),
              u"a\uFFFDb");
    EXPECT_EQ(plat::utf8ToUtf16("\xE2\x82"), u"\uFFFD");  // truncated sequence
    EXPECT_EQ(plat::utf8ToUtf16("\xC0\x80"), u"\uFFFD");  // overlong
    const char16_t lone[] = {u'x', 0xD800, u'y', 0};
    EXPECT_EQ(plat::utf16ToUtf8(lone), "x\xEF\xBF\xBDy");
}
