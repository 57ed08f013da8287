/*
 * Finds the master server address on a worker thread and hands the result back through a shared
 * core. The core holds the look-up function, the settings store, the clock, three events, two
 * result flags and the search state under a mutex. Both the thread and the worker object hold the
 * core by shared pointer. Each search copies the state out under the lock, decides using the
 * stored settings or a blocking look-up, writes settings without the lock, copies the state back
 * and raises a flag and the result event. The window thread takes results and reports connection
 * failures, which move the state between the two servers.
 */
#include "app/LobbyWorker.h"

#include <string>

#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "net/CMNSessionMessages.h"
#include "platform/Clock.h"

namespace {

// Adapts the global config store to LobbySettings; an absent key reads as empty text.
class ConfigSettings : public LobbySettings {
public:
    TString value(const TString& key) const override { return gConfig.getConfigValue(key, u""); }
    void setValue(const TString& key, const TString& value) override {
        gConfig.setConfigValue(key, value);
    }
    void saveValue(const TString& key) override { gConfig.saveConfigValue(key); }
};

// Seconds as decimal text, the form stored under the time key.
TString secondsText(int64_t seconds) {
    return TString::fromUtf8(std::to_string(seconds));
}

// Only these two codes let onConnectFailed move on to master 2 and onFailureReported restart at
// master 1.
bool movesToTheOtherServer(int32_t code) {
    return code == eNetResultNoResponse || code == eNetResultTimedOut;
}

}  // namespace

LobbySettings& configLobbySettings() {
    // A function-local static, built on first call and shared after that.
    static ConfigSettings settings;
    return settings;
}

// --- The state shared with the thread ---------------------------------------------------------

struct LobbyWorker::Core {
    Core(LookUp find, LobbySettings& store, Clock now)
        : lookUp(std::move(find)), settings(store), clock(std::move(now)) {}

    const LookUp lookUp;
    LobbySettings& settings;
    const Clock clock;

    // Manual reset: once set it stays set, so every later wait sees quit.
    plat::Event quitEvent{plat::Event::Reset::Manual};
    // Auto-reset: one wait consumes it.
    plat::Event workEvent{plat::Event::Reset::Auto};
    // Set with either result flag, cleared when the window thread takes it.
    plat::Event resultEvent{plat::Event::Reset::Manual};
    // Read and cleared by the window thread without taking the lock.
    std::atomic<bool> addressReady{false};
    std::atomic<bool> addressFailed{false};

    mutable std::mutex lock;
    TString masterServerIP;
    TString failedMasterServerIP;
    // 1 or 2: the master server the next search targets.
    int32_t addressIndex = 1;
    bool addressFromCache = false;
    bool addressPinned = false;
};

LobbyWorker::LobbyWorker(LookUp lookUp, LobbySettings& settings, Clock clock)
    : core(std::make_shared<Core>(std::move(lookUp), settings,
                                  clock ? std::move(clock) : Clock(&plat::calendarSeconds))) {}

LobbyWorker::~LobbyWorker() {
    stop();
}

bool LobbyWorker::start() {
    std::shared_ptr<Core> shared = core;
    // The lambda captures its own copy of the shared pointer, so the core lives as long as the
    // thread.
    return thread.start([shared] { run(shared); });
}

bool LobbyWorker::stop() {
    if (!thread.isRunning()) {
        // Never started, or already ended: only the handle is left to collect.
        core->quitEvent.set();
        thread.join(0);
        return true;
    }
    if (thread.stop(core->quitEvent, kStopWaitMs)) {
        return true;
    }
    gLog.logMessage(eLogLevelInfo,
                    u"GameApp::~GameApp--> the lobby worker did not end within [%d] ms; left "
                    u"running",
                    static_cast<int32_t>(kStopWaitMs));
    return false;
}

void LobbyWorker::wake() {
    core->workEvent.set();
}

void LobbyWorker::run(const std::shared_ptr<Core>& core) {
    for (;;) {
        // The returned index tells which event woke the thread: 0 is quit, 1 is work.
        const int signalled =
            plat::waitAny({&core->quitEvent, &core->workEvent}, plat::kWaitForever);
        if (signalled == 0) {
            gLog.logMessage(eLogLevelGameResults,
                            u"GameApp::initGameAppThreadProc() quit event notified");
            return;
        }
        if (signalled == 1) {
            findAddress(*core);
        }
    }
}

// --- One search -----------------------------------------------------------------------------

void LobbyWorker::findAddress() {
    findAddress(*core);
}

void LobbyWorker::findAddress(Core& core) {
    // The time is read once and serves both the cache age and the stored timestamp.
    const int64_t now = core.clock();
    TString master;
    TString failed;
    int32_t index = 1;
    bool fromCache = false;
    bool pinned = false;
    {
        // Only copies are made under the lock; the look-up and settings writes below run without
        // it, so the accessors never wait on a blocking look-up.
        std::lock_guard<std::mutex> hold(core.lock);
        master = core.masterServerIP;
        failed = core.failedMasterServerIP;
        index = core.addressIndex;
        fromCache = core.addressFromCache;
        pinned = core.addressPinned;
    }

    // An address still current from an earlier request keeps that request's flags.
    bool found = !master.empty();
    if (!found) {
        LobbySettings& settings = core.settings;
        const TString stored1 = settings.value(kMasterAddressKey);
        const TString stored2 = settings.value(kMasterAddress2Key);
        const int64_t storedAt = tStringToInt64(settings.value(kMasterAddressTimeKey));
        // Any negative stored time pins both stored addresses.
        pinned = storedAt < 0;
        // storedAt is not negative here, so the age cannot overflow.
        if (pinned || (now - storedAt < kCacheSeconds && !stored1.empty())) {
            fromCache = true;
            // The index picks the stored address even when not pinned, so index 2 reads
            // masServerIP2.
            master = index == 1 ? stored1 : stored2;
            found = !master.empty();
            if (!found) {
                // Nothing to connect to: the next request starts again at master 1.
                index = 1;
                failed.clear();
            }
        } else {
            fromCache = false;
            // This blocks the worker thread; whatever master holds after a failed look-up is kept
            // as the failed address.
            if (!core.lookUp(master, index)) {
                failed = master;
                found = false;
            } else if (master.empty() || master == failed) {
                // The other server's name led back to the address that just failed.
                master.clear();
                failed.clear();
                found = false;
            } else {
                found = true;
            }
            if (!found && index == 2) {
                // Master 2 gave nothing to connect to, so there is no address to
                // reuse: the next request starts again at master 1, as it does
                // after an empty pinned address.
                index = 1;
                failed.clear();
            }
        }
    }

    // Cached and pinned addresses are never written back. After a look-up, master 1's address is
    // saved with its time, while master 2 empties the stored address and sets time 0, so the next
    // unpinned search looks up again.
    if (found && !fromCache && !pinned) {
        LobbySettings& settings = core.settings;
        if (index == 1) {
            settings.setValue(kMasterAddressKey, master);
            settings.setValue(kMasterAddressTimeKey, secondsText(now));
        } else {
            settings.setValue(kMasterAddressKey, TString());
            settings.setValue(kMasterAddressTimeKey, u"0");
        }
        settings.saveValue(kMasterAddressKey);
        settings.saveValue(kMasterAddressTimeKey);
    }
    // A failed search publishes an empty address.
    if (!found) {
        master.clear();
    }

    {
        // The state is stored before the flag and event are raised, so a window thread that sees
        // the flag reads this search's state.
        std::lock_guard<std::mutex> hold(core.lock);
        core.masterServerIP = master;
        core.failedMasterServerIP = failed;
        core.addressIndex = index;
        core.addressFromCache = fromCache;
        core.addressPinned = pinned;
    }
    if (found) {
        core.addressReady = true;
    } else {
        core.addressFailed = true;
    }
    core.resultEvent.set();
}

// --- The window thread ---------------------------------------------------------------------

LobbyWorker::Result LobbyWorker::takeResult() {
    // The event is reset first, then set again if a failure waits behind the ready address, so
    // waitForResult still reports it.
    core->resultEvent.reset();
    // exchange clears the flag as it reads it, so each result is taken once.
    if (core->addressReady.exchange(false)) {
        if (core->addressFailed.load()) {
            core->resultEvent.set();
        }
        return Result::AddressReady;
    }
    if (core->addressFailed.exchange(false)) {
        return Result::AddressFailed;
    }
    return Result::None;
}

bool LobbyWorker::waitForResult(uint32_t timeoutMs) {
    return core->resultEvent.wait(timeoutMs);
}

LobbyWorker::Failure LobbyWorker::onConnectFailed(int32_t code) {
    if (!isAddressPinned()) {
        // Whatever went wrong, the stored address is looked up again next time.
        LobbySettings& settings = core->settings;
        settings.setValue(kMasterAddressKey, TString());
        settings.setValue(kMasterAddressTimeKey, u"0");
        settings.saveValue(kMasterAddressKey);
        settings.saveValue(kMasterAddressTimeKey);
    }
    std::lock_guard<std::mutex> hold(core->lock);
    // Only master 1 can move on: a no-response or time-out moves to 2 and keeps the old address as
    // failed, so a look-up that returns it again counts as a failure.
    if (movesToTheOtherServer(code) && core->addressIndex < 2) {
        ++core->addressIndex;
        core->failedMasterServerIP = core->masterServerIP;
        core->masterServerIP.clear();
        return Failure::Retry;
    }
    // Failures from master 2, and any other code, are left to the caller to report.
    return Failure::Report;
}

void LobbyWorker::onFailureReported(int32_t code) {
    if (!movesToTheOtherServer(code)) {
        // The next request reuses the current address.
        return;
    }
    std::lock_guard<std::mutex> hold(core->lock);
    // Back to master 1 with no current or failed address, so the next search consults the settings
    // or looks up afresh.
    core->addressIndex = 1;
    core->masterServerIP.clear();
    core->failedMasterServerIP.clear();
}

// --- Copies of the state ---------------------------------------------------------------------

TString LobbyWorker::masterServerAddress() const {
    // Each accessor copies under the lock on its own, so two calls may see different searches.
    std::lock_guard<std::mutex> hold(core->lock);
    return core->masterServerIP;
}

TString LobbyWorker::failedMasterServerAddress() const {
    std::lock_guard<std::mutex> hold(core->lock);
    return core->failedMasterServerIP;
}

int32_t LobbyWorker::addressIndex() const {
    std::lock_guard<std::mutex> hold(core->lock);
    return core->addressIndex;
}

bool LobbyWorker::isAddressFromCache() const {
    std::lock_guard<std::mutex> hold(core->lock);
    return core->addressFromCache;
}

bool LobbyWorker::isAddressPinned() const {
    std::lock_guard<std::mutex> hold(core->lock);
    return core->addressPinned;
}
