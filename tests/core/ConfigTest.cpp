/*
 * Checks OVConfig, a string key/value store with typed readers, together with its settings file.
 * Readers fall back to the caller's default, and stored text is converted to int, bool or unsigned
 * when it is read. loadConfig adds load defaults only when a settings file exists, rewrites some
 * values, drops overlong ones and cuts values at a zero unit. saveConfigValue writes one key
 * through to an owner-only file but refuses the Internet password, and dumpConfig masks that
 * password. File tests run under ConfigFile, whose TempHome gives each test its own settings
 * directory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/SettingsFile.h"
#include "tests/support/TempHome.h"

// Each typed reader returns the default passed to it when the key is absent.
TEST(Config, ReadersGetTheirDefaultWhenAKeyIsAbsent) {
    OVConfig config;
    EXPECT_EQ(config.getConfigInt(u"musicVolumeP", 90), 90);
    EXPECT_EQ(config.getConfigValue(u"cfgWindowShowCmd", u"X"), u"X");
    EXPECT_TRUE(config.getConfigBool(u"rememberPassword", true));
    EXPECT_EQ(config.getConfigUnsigned(u"cfgWindowFlags", 7u), 7u);
}

// Text that is not a number reads as 0 and false. "-12" read as unsigned wraps to 2^32 - 12 =
// 4294967284, and that text read as int gives -12 back, so the int and unsigned readers share the
// same 32-bit value.
TEST(Config, ValuesAreConvertedOnReading) {
    OVConfig config;
    struct {
        const char16_t* value;
        int32_t asInt;
        bool asBool;
        uint32_t asUnsigned;
    } cases[] = {
        {u"7", 7, true, 7u},
        {u"0", 0, false, 0u},
        {u"abc", 0, false, 0u},
        {u"-12", -12, true, 4294967284u},
        {u"4294967284", -12, true, 4294967284u},
    };
    for (const auto& c : cases) {
        config.setConfigValue(u"k", c.value);
        EXPECT_EQ(config.getConfigInt(u"k", 99), c.asInt);
        EXPECT_EQ(config.getConfigBool(u"k", true), c.asBool);
        EXPECT_EQ(config.getConfigUnsigned(u"k", 99), c.asUnsigned);
    }
}

namespace {

// Each test gets its own settings directory and an empty store.
class ConfigFile : public ::testing::Test {
protected:
    // Builds the file text one key at a time with withValue, creates the config directory first
    // and writes the file atomically.
    void writeSettings(const plat::SettingsFile::Values& values) {
        plat::ensureDirectory(plat::configDirectory());
        std::string text;
        for (const auto& [name, value] : values) {
            text = plat::SettingsFile::withValue(text, name, value);
        }
        ASSERT_TRUE(plat::writeFileAtomic(plat::settingsFilePath(), text.data(), text.size()));
    }
    // Parses the file again, apart from OVConfig, so tests see what was actually written to disk.
    plat::SettingsFile::Values readSettings() {
        plat::SettingsFile file(plat::settingsFilePath());
        EXPECT_EQ(file.open(), plat::SettingsFile::OpenResult::Opened);
        return file.values();
    }

    // home is declared before config, so it is constructed first and destroyed last.
    TempHome home;
    OVConfig config;
};

}  // namespace

// Without a settings file, loadConfig adds no load defaults and does not create the file.
TEST_F(ConfigFile, FirstRunLoadsNothingAndReadersGetTheirOwnDefaults) {
    config.loadConfig();
    EXPECT_FALSE(config.hasConfigValue(u"localCharacter"));
    EXPECT_EQ(config.getConfigInt(u"musicVolumeP", 90), 90);
    EXPECT_EQ(config.getConfigValue(u"cfgWindowShowCmd", u"7"), u"7");
    EXPECT_EQ(config.getGuestPassword(), u"tulip");
    EXPECT_FALSE(plat::fileExists(plat::settingsFilePath()));
}

// With only playername stored, the other keys either get their load default or stay absent, as the
// table lists.
TEST_F(ConfigFile, AnExistingFileGivesMissingValuesTheirLoadDefaults) {
    writeSettings({{u"playername", u"Mary"}});
    config.loadConfig();
    const struct {
        const char16_t* key;
        const char16_t* expected;  // null: stays absent
    } cases[] = {
        {u"playername", u"Mary"},     {u"cfgUseStencilShadow", nullptr},
        {u"cfgWindowWidth", nullptr}, {u"cfgRestoreWindowMinX", u"X"},
        {u"cfgWindowShowCmd", u"X"},  {u"cfgWindowMaximizedY", u"X"},
        {u"masServerIP", nullptr},    {u"netType", nullptr},
        {u"localCharacter", u"0"},    {u"fullscreen", u"1"},
        {u"netusername", u""},        {u"rememberPassword", u"1"},
        {u"netpassword", u""},        {u"cbtexture", u""},
        {u"musicVolumeP", u"90"},     {u"sfxVolumeP", u"100"},
        {u"cfgCardSet", u"2"},        {u"cfgIsFullscreen", u"0"},
        {u"cfgIsMaximized", u"0"},    {u"guestPassword", u"tulip"},
    };
    for (const auto& c : cases) {
        if (c.expected == nullptr) {
            EXPECT_FALSE(config.hasConfigValue(c.key)) << TString(c.key).toUtf8();
        } else {
            EXPECT_EQ(config.getConfigValue(c.key, u"absent"), c.expected)
                << TString(c.key).toUtf8();
        }
    }
    // The load defaults of the volumes are the ones the sound manager plays
    // on a first run, when there is no settings file at all.
    EXPECT_EQ(config.getConfigInt(u"musicVolumeP", 0), kDefaultMusicVolumePercent);
    EXPECT_EQ(config.getConfigInt(u"sfxVolumeP", 0), kDefaultEffectsVolumePercent);
}

// Only exact "dp" and "tcp" keep their netType, and any other text, including "TCP", loads as
// "tcp". rememberPassword keeps only "0" or "1", so "00" loads as "1".
TEST_F(ConfigFile, LoadingRewritesNetTypeAndRememberPassword) {
    const struct {
        const char16_t* key;
        const char16_t* stored;
        const char16_t* loaded;
    } cases[] = {
        {u"netType", u"dp", u"dp"},         {u"netType", u"tcp", u"tcp"},
        {u"netType", u"udp", u"tcp"},       {u"netType", u"", u"tcp"},
        {u"netType", u"TCP", u"tcp"},       {u"rememberPassword", u"0", u"0"},
        {u"rememberPassword", u"1", u"1"},  {u"rememberPassword", u"", u"1"},
        {u"rememberPassword", u"no", u"1"}, {u"rememberPassword", u"00", u"1"},
    };
    for (const auto& c : cases) {
        writeSettings({{c.key, c.stored}});
        // The store is cleared before each load so a value from the previous case cannot carry
        // over.
        config.clearConfig();
        config.loadConfig();
        EXPECT_EQ(config.getConfigValue(c.key, u"absent"), c.loaded)
            << TString(c.key).toUtf8() << "=" << TString(c.stored).toUtf8();
    }
}

// A value of 1024 units counts as missing, so musicVolumeP takes its load default and playername
// stays absent. A value of 1023 units is kept whole, and netusername is cut at its zero unit.
TEST_F(ConfigFile, OverlongValuesCountAsMissingAndZerosEndAValue) {
    writeSettings({
        {u"musicVolumeP", std::u16string(1024, u'7')},
        {u"playername", std::u16string(1024, u'x')},
        {u"cbtexture", std::u16string(1023, u'c')},
        {u"netusername", std::u16string(u"mary\0hidden", 11)},
    });
    config.loadConfig();
    EXPECT_EQ(config.getConfigValue(u"musicVolumeP", u"absent"), u"90");  // the load default
    EXPECT_FALSE(config.hasConfigValue(u"playername"));
    EXPECT_EQ(config.getConfigValue(u"cbtexture", u"").size(), 1023u);
    EXPECT_EQ(config.getConfigValue(u"netusername", u"absent"), u"mary");
}

TEST_F(ConfigFile, SavedValuesAreWrittenThroughAndLoadAgain) {
    config.setConfigValue(u"cfgCardSet", u"3");
    // Quotes, an equals sign, a newline and a backslash must all survive the save and load round
    // trip.
    config.setConfigValue(u"playername", u"Ann = \"the Ace\"\n\\");
    EXPECT_TRUE(config.saveConfigValue(u"cfgCardSet"));
    EXPECT_TRUE(config.saveConfigValue(u"playername"));
    // A key that is not in the store is saved as "1".
    EXPECT_TRUE(config.saveConfigValue(u"cfgUseStencilShadow"));

    // stat checks that the settings file is readable and writable only by its owner (mode 0600).
    struct stat st {};
    ASSERT_EQ(::stat(plat::settingsFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A fresh OVConfig reads only the file, so it sees just what was saved.
    OVConfig next;
    next.loadConfig();
    EXPECT_EQ(next.getConfigInt(u"cfgCardSet", 0), 3);
    EXPECT_EQ(next.getConfigValue(u"playername", u""), u"Ann = \"the Ace\"\n\\");
    EXPECT_EQ(next.getConfigValue(u"cfgUseStencilShadow", u""), u"1");
}

// saveConfigValue returns false for netpassword, and the test checks both the raw file text and
// the parsed entries for any trace of the password.
TEST_F(ConfigFile, TheInternetPasswordIsNeverWrittenToAFile) {
    config.setConfigValue(u"netusername", u"mary");
    config.setConfigValue(u"netpassword", u"s3cret!");
    EXPECT_TRUE(config.saveConfigValue(u"netusername"));
    EXPECT_FALSE(config.saveConfigValue(u"netpassword"));
    EXPECT_EQ(config.getConfigValue(u"netpassword", u""), u"s3cret!");  // kept in memory
    EXPECT_EQ(readFileText(plat::settingsFilePath()).find("s3cret"), std::string::npos);
    EXPECT_EQ(readSettings().count(u"netpassword"), 0u);
}

// The dump line reports the entry count, and each entry follows in key order with the password
// shown as asterisks.
TEST_F(ConfigFile, DumpListsEveryEntryWithThePasswordMasked) {
    OVLog log;
    ASSERT_TRUE(log.startLogging());
    config.setConfigValue(u"netpassword", u"s3cret!");
    config.setConfigValue(u"cbtexture", u"");
    config.setConfigValue(u"cfgCardSet", u"2");
    config.dumpConfig(log);
    const std::string text = readFileText(OVLog::logFilePath(1));
    EXPECT_NE(text.find(" 1 Dumping Config Vals. num=[3]\n"), std::string::npos);
    EXPECT_NE(text.find(" 1   name=[cbtexture] val=[]\n"), std::string::npos);
    EXPECT_NE(text.find(" 1   name=[cfgCardSet] val=[2]\n"), std::string::npos);
    EXPECT_NE(text.find(" 1   name=[netpassword] val=[********]\n"), std::string::npos);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    // Entries come in key order.
    EXPECT_LT(text.find("cbtexture"), text.find("cfgCardSet"));
}

// The file is one byte over kMaxFileBytes. Loading keeps the store as it was and adds no defaults,
// and saving is refused, so the file is left unchanged.
TEST_F(ConfigFile, AFileThatCannotBeReadLeavesTheStoreAndTheFileAlone) {
    plat::ensureDirectory(plat::configDirectory());
    const std::string path = plat::settingsFilePath();
    const std::string huge(plat::SettingsFile::kMaxFileBytes + 1, '#');
    ASSERT_TRUE(plat::writeFileAtomic(path, huge.data(), huge.size()));
    config.setConfigValue(u"cfgCardSet", u"3");
    config.loadConfig();
    EXPECT_EQ(config.getConfigValue(u"cfgCardSet", u""), u"3");
    EXPECT_FALSE(config.hasConfigValue(u"localCharacter"));
    EXPECT_FALSE(config.saveConfigValue(u"cfgCardSet"));
    EXPECT_EQ(readFileText(path).size(), huge.size());
}

// Each of four threads owns its own key and saves it at i = 4, 9, 14 and 19, so the file must end
// with "19" for every key.
TEST_F(ConfigFile, ThreadsCanReadSetAndSaveAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            const TString key = TString(u"key") + char16_t(u'a' + t);
            for (int i = 0; i < 20; ++i) {
                config.setConfigValue(key, intToTString(i));
                EXPECT_EQ(config.getConfigInt(key, -1), i);
                if (i % 5 == 4) {
                    EXPECT_TRUE(config.saveConfigValue(key));
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const plat::SettingsFile::Values saved = readSettings();
    for (const char16_t* key : {u"keya", u"keyb", u"keyc", u"keyd"}) {
        ASSERT_EQ(saved.count(key), 1u);
        EXPECT_EQ(saved.at(key), u"19");
    }
}
