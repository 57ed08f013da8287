#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "core/TFormat.h"
#include "core/TString.h"
#include "platform/Clock.h"
#include "platform/RecursiveLock.h"

/*
================================================================================
OVLog

The rotating diagnostic log. Every subsystem and thread hands it lines with a
level; a line is written only when its level is switched on. startLogging()
switches levels 1..14 on (15 only when the setting "shouldLogDBQueries" is 1),
shifts the files of the last runs up one number (TrellaneLog1.txt ..
TrellaneLog5.txt in the state directory; the oldest is deleted) and opens a new
TrellaneLog1.txt. Before that, every line is dropped.

Each line reads
  [MM-DD-YY hh:mm:ss] <thread id> <level> <text>
with the text expanded from a printf-style format (see tFormat). A line is cut
to kMaxLineUnits, and keeps its line end. Arguments are never expanded again,
so a '%' in a player's name is written as it is. Lines from different threads
never interleave; each is flushed as it is written.

  gLog.logMessage(eLogLevelInfo, u"OVConfig::loadConfig--> value [%ls]", value);
================================================================================
*/
// The levels lines are logged at; startLogging() switches 1 to 14 on.
inline constexpr int eLogLevelInfo = 1;              // information, diagnostics and dumps
inline constexpr int eLogLevelStartup = 2;           // the log's own start line, start-up notes
inline constexpr int eLogLevelGameResults = 4;       // end-of-game results and notices beside them
inline constexpr int eLogLevelNetwork = 5;           // network errors
inline constexpr int eLogLevelDatabaseQueries = 15;  // only with the setting "shouldLogDBQueries"

struct LogClock {
    plat::LocalTime (*localTime)() = plat::localTimeNow;
    uint32_t (*threadId)() = nullptr;  // null: the platform's thread id
};

class OVLog {
public:
    static constexpr int kMaxLevel = 15;
    static constexpr size_t kMaxLineUnits = 1024;

    OVLog();
    ~OVLog();
    OVLog(const OVLog&) = delete;
    OVLog& operator=(const OVLog&) = delete;

    template <typename... Args>
    void logMessage(int level, std::u16string_view format, const Args&... args) {
        if (!isLevelOn(level)) {
            return;
        }
        if constexpr (sizeof...(Args) == 0) {
            writeLine(level, format, {});
        } else {
            const FormatArg list[] = {FormatArg(args)...};
            writeLine(level, format, list);
        }
    }

    // Rotates the files and opens the new current one. False (after printing
    // "could not open log file [...]" to standard output) when it cannot be
    // opened; the program entry then ends the process.
    bool startLogging();

    bool isLevelOn(int level) const {
        return level >= 0 && level <= kMaxLevel && levels[level].load(std::memory_order_relaxed);
    }
    // The path of log file n (1 = current).
    static std::string logFilePath(int n);

    // Where the time and thread id of a line come from; tests fix both.
    void setClock(const LogClock& clock);

private:
    void writeLine(int level, std::u16string_view format, std::span<const FormatArg> args);

    std::FILE* file = nullptr;
    std::atomic<bool> levels[kMaxLevel + 1];
    LogClock clock;
    plat::RecursiveLock lock;
};

/*
================================================================================
OVEventLog

A second, small log for start-up and shutdown milestones (the random seed,
device changes). Each line is written with its calendar time to the file given
to startLogging() ("c:\trellog.txt" maps to the state directory). Operations
are serialised on the event log's own lock; nothing is written before
startLogging() or after stopLogging().
================================================================================
*/
class OVEventLog {
public:
    OVEventLog() = default;
    ~OVEventLog();
    OVEventLog(const OVEventLog&) = delete;
    OVEventLog& operator=(const OVEventLog&) = delete;

    void startLogging(const TString& fileName);
    void writeLine(TString text);
    void stopLogging();

private:
    void writeLocked(const TString& text);

    std::FILE* file = nullptr;
    plat::RecursiveLock lock;
};

// Wide-path helpers: 0 on success, as the C run time.
int renameFile(const TString& oldPath, const TString& newPath);
int removeFile(const TString& path);

// Sends the platform layer's lines (drawing, sound, windows, fonts) to gLog
// at the information level from then on. The program entry calls it once,
// after gLog.startLogging().
void connectPlatformLog();

extern OVLog gLog;
extern OVEventLog gEventLog;
