/*
 * Writes the rotating diagnostic log and the event log, each behind its own recursive lock.
 * OVLog::startLogging switches levels on, rotates the numbered files and opens the current one;
 * each logMessage that passes its level check reaches writeLine, which builds the prefix, expands
 * the text and appends the line. OVEventLog writes calendar-stamped lines between its startLogging
 * and stopLogging, through writeLocked.
 */
#include "core/OVLog.h"

#include <time.h>

#include <cstdio>
#include <string>

#include "core/OVConfig.h"
#include "core/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "platform/PlatformLog.h"
#include "platform/Thread.h"

// Every level starts off, level 0 included, so every line is dropped until startLogging switches
// levels on.
OVLog::OVLog() {
    for (auto& level : levels) {
        level.store(false, std::memory_order_relaxed);
    }
}

OVLog::~OVLog() {
    plat::ScopedLock hold(lock);
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}

void OVLog::setClock(const LogClock& c) {
    plat::ScopedLock hold(lock);
    clock = c;
}

namespace {

// The platform's line is an argument to a fixed %s format, so a '%' inside it is never read as a
// directive.
void forwardPlatformLine(const char* line) {
    gLog.logMessage(eLogLevelInfo, u"%s", line);
}

}  // namespace

void connectPlatformLog() {
    plat::setLogSink(forwardPlatformLine);
}

std::string OVLog::logFilePath(int n) {
    return plat::mapLegacyPath("c:\\TrellaneLog" + std::to_string(n) + ".txt");
}

bool OVLog::startLogging() {
    plat::ScopedLock hold(lock);
    // Level 0 stays off. Level 15 is on only when the setting is exactly 1; any other value, or an
    // absent key, leaves it off.
    for (int level = 1; level <= 14; ++level) {
        levels[level].store(true, std::memory_order_relaxed);
    }
    levels[eLogLevelDatabaseQueries].store(gConfig.getConfigInt(u"shouldLogDBQueries", 0) == 1,
                                           std::memory_order_relaxed);

    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    plat::ensureDirectory(plat::stateDirectory(), 0700);
    // Rotation starts with the oldest file: file 5 is deleted, then 4 becomes 5, and so on down to
    // 1 becoming 2, so no rename lands on a file not yet moved.
    plat::removeFile(logFilePath(5));
    for (int n = 4; n >= 1; --n) {
        plat::renameFile(logFilePath(n), logFilePath(n + 1));
    }
    const std::string path = logFilePath(1);
    file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::printf("could not open log file [%s]\n", path.c_str());
        std::fflush(stdout);
        return false;
    }
    std::printf("started logging to file [%s]\n", path.c_str());
    std::fflush(stdout);
    logMessage(eLogLevelStartup, u"Started Logging filename is [%ls]", TString::fromUtf8(path));
    return true;
}

void OVLog::writeLine(int level, std::u16string_view format, std::span<const FormatArg> args) {
    // The clock is copied under the lock and used outside it, so slow formatting never holds up
    // other writers.
    LogClock now;
    {
        plat::ScopedLock hold(lock);
        now = clock;
    }
    const plat::LocalTime t = now.localTime();
    const uint32_t threadId = now.threadId ? now.threadId() : plat::currentThreadId();
    char stamp[64];
    // Each field is taken modulo 100 so it prints as two digits; a four-digit year keeps its last
    // two.
    std::snprintf(stamp, sizeof(stamp), "[%02d-%02d-%02d %02d:%02d:%02d] %u %d ", t.month % 100,
                  t.day % 100, t.year % 100, t.hour % 100, t.minute % 100, t.second % 100, threadId,
                  level);
    TString line = TString::fromUtf8(stamp);
    // The caller's text is expanded once, into what is left of the line; the
    // line end is kept even when the text is cut.
    const size_t room = kMaxLineUnits - 1 - line.size();
    line += formatArgs(format, args, room);
    line += u'\n';
    const std::string bytes = line.toUtf8();

    // The line is built before the file is checked, so with no file open it is formatted and then
    // dropped here.
    plat::ScopedLock hold(lock);
    if (file == nullptr) {
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
}

OVEventLog::~OVEventLog() {
    stopLogging();
}

void OVEventLog::startLogging(const TString& fileName) {
    plat::ScopedLock hold(lock);
    if (file != nullptr) {
        std::fclose(file);
    }
    const std::string path = plat::mapLegacyPath(fileName.toUtf8());
    plat::ensureDirectory(plat::parentDirectory(path), 0700);
    // Append mode keeps lines from earlier runs. A failed open leaves the file null, so the start
    // line and all later lines are dropped.
    file = std::fopen(path.c_str(), "a");
    writeLocked(u"Started Logging");
}

void OVEventLog::writeLine(TString text) {
    plat::ScopedLock hold(lock);
    writeLocked(text);
}

void OVEventLog::stopLogging() {
    plat::ScopedLock hold(lock);
    if (file == nullptr) {
        return;
    }
    writeLocked(u"Stopping Logging");
    std::fclose(file);
    file = nullptr;
}

// The caller must already hold the lock.
void OVEventLog::writeLocked(const TString& text) {
    if (file == nullptr) {
        return;
    }
    const time_t now = ::time(nullptr);
    char stamp[64] = {};
    struct tm parts {};
    localtime_r(&now, &parts);
    std::strftime(stamp, sizeof(stamp), "%a %b %d %H:%M:%S %Y", &parts);
    const std::string line = std::string(stamp) + " " + text.toUtf8() + "\n";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
}

int renameFile(const TString& oldPath, const TString& newPath) {
    return plat::renameFile(plat::mapLegacyPath(oldPath.toUtf8()),
                            plat::mapLegacyPath(newPath.toUtf8()));
}

int removeFile(const TString& path) {
    return plat::removeFile(plat::mapLegacyPath(path.toUtf8()));
}
