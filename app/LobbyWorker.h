#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "core/TString.h"
#include "platform/Event.h"
#include "platform/Thread.h"

// The settings keys of the master-server addresses.
inline constexpr const char16_t* kMasterAddressKey = u"masServerIP";
inline constexpr const char16_t* kMasterAddress2Key = u"masServerIP2";
inline constexpr const char16_t* kMasterAddressTimeKey = u"timeMSIPLastUpdated";

/*
================================================================================
LobbySettings

Where the lobby worker keeps the master server's address between runs: the
program's settings store, or a test's map. value() gives an empty text for an
absent key; setValue() changes the value in memory and saveValue() writes
that one key through to lasting storage. Implementations are safe to call
from the worker thread and the window thread at once.
================================================================================
*/
class LobbySettings {
public:
    virtual ~LobbySettings() = default;
    virtual TString value(const TString& key) const = 0;
    virtual void setValue(const TString& key, const TString& value) = 0;
    virtual void saveValue(const TString& key) = 0;
};

// The program's settings store (gConfig, which locks every operation). It
// holds nothing itself, so one instance serves for the program's whole life.
LobbySettings& configLobbySettings();

/*
================================================================================
LobbyWorker

Finds the address of the current master server on a thread of its own, so
the window thread never blocks on a name look-up. There are two master
servers, 1 and 2; the worker starts at 1.

Each wake() runs one search (findAddress), whose answer the window thread
collects with takeResult() once a frame:
  - an address kept from the last request is used again as it is;
  - else the stored address of master server 1 ("masServerIP") is used while
    it is younger than kCacheSeconds by "timeMSIPLastUpdated" (an age of
    exactly kCacheSeconds is too old);
  - a negative "timeMSIPLastUpdated" pins the stored addresses:
    "masServerIP" for master 1, "masServerIP2" for master 2, never looked up,
    never rewritten; an empty pinned address is a failure and goes back to
    master 1;
  - else the look-up (the session's, which blocks) gives the address; a
    failed look-up, or one that gives exactly the address that just failed,
    is a failure, and one of master 2 goes back to master 1 for the next
    request. A looked-up address of master 1 is stored with the time;
    for master 2 the stored address is emptied and the time set to "0", so
    only master 1's address is ever cached.

The window thread reports what became of the connection: onConnectFailed()
drops the stored address (unless pinned) whatever the code, and answers
Retry for "no response" (1) or "timed out" (2) from master 1, having moved to
master 2: the caller wakes the worker again. Otherwise the caller reports the
failure and then calls onFailureReported(), which sends the next request back
to master 1 with a fresh search after master 2 failed the same way.

Threads: the search state is kept under the worker's lock and handed out as
copies; the window thread changes it only between a result and the next
wake. The thread starts with start() and ends with stop() (the quit event,
then up to 7000 ms; a worker stuck in a look-up is left behind with a log
line, and what it still touches stays alive with it).

  LobbyWorker worker(lookUp, configLobbySettings());
  worker.start();
  worker.wake();
  each frame: switch (worker.takeResult()) { ... }
================================================================================
*/
class LobbyWorker {
public:
    static constexpr int64_t kCacheSeconds = 259200;  // three days
    static constexpr uint32_t kStopWaitMs = 7000;

    enum class Result { None, AddressReady, AddressFailed };
    enum class Failure { Retry, Report };

    // Looks master server serverNumber (1 or 2) up and blocks until it is
    // found (true, the dotted address written) or not (false).
    using LookUp = std::function<bool(TString& address, int32_t serverNumber)>;
    // Seconds since 1 January 1970.
    using Clock = std::function<int64_t()>;

    // settings must outlive the worker (and a worker left behind by stop()).
    LobbyWorker(LookUp lookUp, LobbySettings& settings, Clock clock = {});
    ~LobbyWorker();
    LobbyWorker(const LobbyWorker&) = delete;
    LobbyWorker& operator=(const LobbyWorker&) = delete;

    // The worker thread. start() is false when it could not be started;
    // stop() is false when the thread did not end in time and was left.
    bool start();
    bool stop();
    bool isRunning() const { return thread.isRunning(); }
    // One search per wake; wakes while a search runs collapse into one.
    void wake();

    // Window thread, once a frame: a waiting result, cleared as it is taken
    // (a ready address before a failure).
    Result takeResult();
    // Waits until a result is waiting; false after timeoutMs without one.
    bool waitForResult(uint32_t timeoutMs);

    // The master server's connection or login failed (not a lobby's).
    Failure onConnectFailed(int32_t code);
    // The failure with this code was shown to the player.
    void onFailureReported(int32_t code);

    // One search on the calling thread; the worker thread runs this on each wake.
    void findAddress();

    // Copies of the search state.
    TString masterServerAddress() const;
    TString failedMasterServerAddress() const;
    int32_t addressIndex() const;
    bool isAddressFromCache() const;
    bool isAddressPinned() const;

private:
    struct Core;
    static void run(const std::shared_ptr<Core>& core);
    static void findAddress(Core& core);

    // Shared with the thread, so a thread left behind by stop() still has
    // everything it touches.
    std::shared_ptr<Core> core;
    plat::Thread thread;
};
