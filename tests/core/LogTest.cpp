/*
 * Checks the log files written by OVLog and OVEventLog. OVLog lines carry a time stamp, thread id
 * and level, and the shouldLogDBQueries config value decides which levels are kept. Lines from
 * plat::logLine reach the game log only while the sink is connected, five runs are kept across
 * starts, long lines are cut, and a failure to open is reported. LogTest clears gConfig before and
 * after each test so a level setting does not leak into the next one, and setClock with fixedTime
 * and fixedThread makes the stamps repeatable.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/PlatformLog.h"
#include "tests/support/TempHome.h"

namespace {
// This clock yields the stamp "[01-05-06 09:07:03]", which is month, day and two-digit year, then
// the time.
plat::LocalTime fixedTime() {
    plat::LocalTime t;
    t.year = 2006;
    t.month = 1;
    t.day = 5;
    t.hour = 9;
    t.minute = 7;
    t.second = 3;
    return t;
}
uint32_t fixedThread() {
    return 2484;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { gConfig.clearConfig(); }
    void TearDown() override { gConfig.clearConfig(); }
    TempHome home;
};
}  // namespace

TEST_F(LogTest, LinesHaveTheStampThreadAndLevel) {
    OVLog log;
    log.setClock({fixedTime, fixedThread});
    ASSERT_TRUE(log.startLogging());
    // The argument contains a '%', and the expected text shows it is printed as is rather than
    // read as a format.
    log.logMessage(4, u"CMNGameInstance::endGame--> Winning Player: [%ls]", TString(u"100% Mary"));
    const std::string text = readFileText(OVLog::logFilePath(1));
    const std::string path = OVLog::logFilePath(1);
    // startLogging writes its own level-2 line naming the log file before any message.
    EXPECT_EQ(text, "[01-05-06 09:07:03] 2484 2 Started Logging filename is [" + path +
                        "]\n"
                        "[01-05-06 09:07:03] 2484 4 CMNGameInstance::endGame--> Winning Player: "
                        "[100% Mary]\n");
}

TEST_F(LogTest, LevelSwitches) {
    OVLog log;
    log.setClock({fixedTime, fixedThread});
    log.logMessage(1, u"before start");  // dropped: not started
    // With "2", level 3 is kept while 0, 15, 16 and -1 are all dropped; the message before start
    // is lost as well.
    gConfig.setConfigValue(u"shouldLogDBQueries", u"2");
    ASSERT_TRUE(log.startLogging());
    log.logMessage(0, u"level zero");
    log.logMessage(3, u"level three");
    log.logMessage(15, u"level fifteen");
    log.logMessage(16, u"out of range");
    log.logMessage(-1, u"negative");
    const std::string text = readFileText(OVLog::logFilePath(1));
    EXPECT_EQ(text.find("before start"), std::string::npos);
    EXPECT_EQ(text.find("level zero"), std::string::npos);
    EXPECT_NE(text.find(" 3 level three\n"), std::string::npos);
    EXPECT_EQ(text.find("level fifteen"), std::string::npos);
    EXPECT_EQ(text.find("range"), std::string::npos);
    EXPECT_EQ(text.find("negative"), std::string::npos);

    gConfig.setConfigValue(u"shouldLogDBQueries", u"1");
    // Restarting picks up the new value "1", under which level 15 is written.
    ASSERT_TRUE(log.startLogging());
    log.logMessage(15, u"level fifteen");
    EXPECT_NE(readFileText(OVLog::logFilePath(1)).find("level fifteen"), std::string::npos);
}

TEST_F(LogTest, PlatformLinesReachTheGameLogOnceConnected) {
    gLog.setClock({fixedTime, fixedThread});
    ASSERT_TRUE(gLog.startLogging());
    // Lines sent before connectPlatformLog and after setLogSink(nullptr) are lost.
    plat::logLine("not connected yet");
    connectPlatformLog();
    plat::logLine("SystemFont::open--> size refused [%d]", 0);
    plat::setLogSink(nullptr);
    plat::logLine("disconnected");
    const std::string text = readFileText(OVLog::logFilePath(1));
    EXPECT_EQ(text.find("not connected yet"), std::string::npos);
    EXPECT_NE(text.find("2484 1 SystemFont::open--> size refused [0]\n"), std::string::npos);
    EXPECT_EQ(text.find("disconnected"), std::string::npos);
}

TEST_F(LogTest, SixStartsKeepTheNewestFiveRuns) {
    for (int run = 1; run <= 6; ++run) {
        OVLog log;
        ASSERT_TRUE(log.startLogging());
        log.logMessage(1, u"run %d", run);
    }
    for (int n = 1; n <= 5; ++n) {
        const std::string text = readFileText(OVLog::logFilePath(n));
        // File n holds run 7 - n: file 1 is run 6, file 5 is run 2, and run 1 is gone.
        EXPECT_NE(text.find("run " + std::to_string(7 - n) + "\n"), std::string::npos) << n;
    }
    EXPECT_FALSE(plat::fileExists(OVLog::logFilePath(6)));
}

TEST_F(LogTest, LongLinesAreCutAndKeepTheirLineEnd) {
    OVLog log;
    log.setClock({fixedTime, fixedThread});
    ASSERT_TRUE(log.startLogging());
    // A 5000-unit line is cut to kMaxLineUnits, counting its stamp, and still ends with a newline.
    log.logMessage(1, u"%ls", TString(5000, u'x'));
    const std::string text = readFileText(OVLog::logFilePath(1));
    const size_t start = text.find("] 2484 1 ");
    ASSERT_NE(start, std::string::npos);
    const std::string line = text.substr(text.rfind('\n', start) + 1);
    EXPECT_EQ(line.size(), OVLog::kMaxLineUnits);
    EXPECT_EQ(line.back(), '\n');
}

TEST_F(LogTest, FailureToOpenIsReported) {
    // The state directory is a file, so no log file can be created in it.
    plat::ensureDirectory(home.path() + "/state", 0700);
    ASSERT_TRUE(plat::writeFileAtomic(home.path() + "/state/trellane-tables", "x", 1));
    OVLog log;
    EXPECT_FALSE(log.startLogging());
}

TEST_F(LogTest, EventLogWritesBetweenStartAndStop) {
    OVEventLog events;
    events.writeLine(u"dropped");
    // The legacy drive path is written wherever mapLegacyPath maps it, and the test reads the file
    // back from there.
    events.startLogging(u"c:\\trellog.txt");
    events.writeLine(u"Random seed: 42");
    events.stopLogging();
    events.writeLine(u"also dropped");
    const std::string text = readFileText(plat::mapLegacyPath("c:\\trellog.txt"));
    EXPECT_NE(text.find(" Started Logging\n"), std::string::npos);
    EXPECT_NE(text.find(" Random seed: 42\n"), std::string::npos);
    EXPECT_NE(text.find(" Stopping Logging\n"), std::string::npos);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
}
