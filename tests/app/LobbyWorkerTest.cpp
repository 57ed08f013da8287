/*
 * Tests LobbyWorker's search for a master-server address directly, on the test thread except in
 * the last test. findAddress runs one search and takeResult hands over its outcome, as a frame
 * would. A look-up callback, a LobbySettings store and a clock are injected, so each test controls
 * the look-up answers, the stored keys and the current time. The tests cover how a stored master-1
 * address ages, a negative stored time pinning both addresses, and that only look-ups write
 * through. They also cover how onConnectFailed chooses between retrying on master 2 and reporting,
 * and how onFailureReported starts the next request again at master 1.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/LobbyWorker.h"
#include "net/CMNSessionMessages.h"

namespace {

constexpr int64_t kNow = 1800000000;  // a Friday in 2027

// The settings store in memory, counting what was written through.
class MapSettings : public LobbySettings {
public:
    // A missing key reads as an empty TString, the worker's view of a key that was never set.
    TString value(const TString& key) const override {
        std::lock_guard<std::mutex> hold(lock);
        const auto found = values.find(key.toUtf8());
        return found == values.end() ? TString() : TString::fromUtf8(found->second);
    }
    // Only changes the value in memory. Writing through is recorded separately by saveValue.
    void setValue(const TString& key, const TString& value) override {
        std::lock_guard<std::mutex> hold(lock);
        values[key.toUtf8()] = value.toUtf8();
    }
    // Appends the key on each call, so the tests check both which keys were saved and in what
    // order.
    void saveValue(const TString& key) override {
        std::lock_guard<std::mutex> hold(lock);
        saved.push_back(key.toUtf8());
    }
    // Unlike value(), returns "<absent>" for a missing key, so the tests can tell unset from
    // empty.
    std::string get(const std::string& key) const {
        std::lock_guard<std::mutex> hold(lock);
        const auto found = values.find(key);
        return found == values.end() ? "<absent>" : found->second;
    }
    void set(const std::string& key, const std::string& value) {
        std::lock_guard<std::mutex> hold(lock);
        values[key] = value;
    }
    // Swapping empties the record, so each check sees only what was saved since the last one.
    std::vector<std::string> takeSaved() {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> taken;
        taken.swap(saved);
        return taken;
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex lock;
    std::map<std::string, std::string> values;
    std::vector<std::string> saved;
};

// The session's look-up: a fixed answer per master server ("" fails), and
// the servers asked, in order.
struct FakeLookUp {
    // Server number 1 gets answer1 and every other number gets answer2.
    std::string answer1 = "10.0.0.1";
    std::string answer2 = "10.0.0.2";
    std::vector<int32_t> asked;

    // Records the server number before answering, so failed look-ups appear in asked too.
    bool operator()(TString& address, int32_t serverNumber) {
        asked.push_back(serverNumber);
        const std::string& answer = serverNumber == 1 ? answer1 : answer2;
        if (answer.empty()) {
            return false;
        }
        address = TString::fromUtf8(answer);
        return true;
    }
};

class LobbyWorkerTest : public ::testing::Test {
protected:
    // The worker's callbacks read this fixture's lookUp and now. The store, look-up and clock are
    // declared before the worker, so they already exist when it is constructed.
    LobbyWorkerTest()
        : worker([this](TString& address, int32_t n) { return lookUp(address, n); }, settings,
                 [this] { return now; }) {}

    // One search, as the worker thread runs it on a wake; what the frame
    // would then collect.
    LobbyWorker::Result search() {
        // Runs the search that a wake would start on the worker thread, here directly on the test
        // thread.
        worker.findAddress();
        return worker.takeResult();
    }
    std::string address() const { return worker.masterServerAddress().toUtf8(); }

    MapSettings settings;
    FakeLookUp lookUp;
    int64_t now = kNow;
    LobbyWorker worker;
};

using Result = LobbyWorker::Result;
using Failure = LobbyWorker::Failure;

TEST_F(LobbyWorkerTest, TheStoredAddressOfMasterOneLastsThreeDaysUnlessPinned) {
    const std::string absent = "<absent>";
    const struct {
        const char* name;
        std::string stored1, stored2, storedAt;  // absent: not set
        std::string expected;                    // the address found; "" a failure
        bool lookedUp;
        std::string storedAfter1, storedAtAfter;
    } cases[] = {
        {"nothing stored", absent, absent, absent, "10.0.0.1", true, "10.0.0.1", "1800000000"},
        {"a day old", "10.9.9.9", absent, "1799913600", "10.9.9.9", false, "10.9.9.9",
         "1799913600"},
        {"a second short of three days", "10.9.9.9", absent, "1799740801", "10.9.9.9", false,
         "10.9.9.9", "1799740801"},
        {"exactly three days", "10.9.9.9", absent, "1799740800", "10.0.0.1", true, "10.0.0.1",
         "1800000000"},
        {"an empty address", "", absent, "1799999000", "10.0.0.1", true, "10.0.0.1", "1800000000"},
        {"dropped after a failure", "", absent, "0", "10.0.0.1", true, "10.0.0.1", "1800000000"},
        {"a time that is no number", "10.9.9.9", absent, "soon", "10.0.0.1", true, "10.0.0.1",
         "1800000000"},
        {"a time in the future", "10.9.9.9", absent, "1900000000", "10.9.9.9", false, "10.9.9.9",
         "1900000000"},
        {"pinned", "10.7.7.7", "10.8.8.8", "-1", "10.7.7.7", false, "10.7.7.7", "-1"},
        {"pinned long ago", "10.7.7.7", absent, "-99999999999999999999", "10.7.7.7", false,
         "10.7.7.7", "-99999999999999999999"},
        {"pinned but empty", "", "10.8.8.8", "-1", "", false, "", "-1"},
        {"past 2038", "10.9.9.9", absent, "2147483648", "10.9.9.9", false, "10.9.9.9",
         "2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapSettings store;
        if (c.stored1 != absent)
            store.set("masServerIP", c.stored1);
        if (c.stored2 != absent)
            store.set("masServerIP2", c.stored2);
        if (c.storedAt != absent)
            store.set("timeMSIPLastUpdated", c.storedAt);
        FakeLookUp find;
        // Only the case stored at 2147483648 uses a later clock. Every other case runs at kNow.
        const int64_t clock = c.storedAt == "2147483648" ? int64_t{2147483648} + 3600 : kNow;
        LobbyWorker fresh([&find](TString& a, int32_t n) { return find(a, n); }, store,
                          [clock] { return clock; });
        fresh.findAddress();
        const Result result = fresh.takeResult();

        EXPECT_EQ(result, c.expected.empty() ? Result::AddressFailed : Result::AddressReady);
        EXPECT_EQ(fresh.masterServerAddress().toUtf8(), c.expected);
        EXPECT_EQ(find.asked, c.lookedUp ? std::vector<int32_t>{1} : std::vector<int32_t>{});
        EXPECT_EQ(fresh.isAddressFromCache(), !c.lookedUp);
        // The worker counts as pinned exactly when the stored time begins with '-'.
        EXPECT_EQ(fresh.isAddressPinned(), c.storedAt.rfind('-', 0) == 0);
        EXPECT_EQ(store.get("masServerIP"),
                  c.storedAfter1.empty() && c.stored1 == absent ? absent : c.storedAfter1);
        EXPECT_EQ(store.get("timeMSIPLastUpdated"), c.storedAtAfter);
        EXPECT_EQ(store.get("masServerIP2"), c.stored2) << "never written";
        // Only a look-up is written through, the address before the time.
        const std::vector<std::string> written{"masServerIP", "timeMSIPLastUpdated"};
        // After a look-up, the address and then the time are written through, in that order.
        // Otherwise nothing is written through.
        EXPECT_EQ(store.takeSaved(), c.lookedUp ? written : std::vector<std::string>());
    }
}

TEST_F(LobbyWorkerTest, ALaterRequestReusesTheAddressAndAFreshRunTheStoredOne) {
    ASSERT_EQ(search(), Result::AddressReady);
    EXPECT_EQ(lookUp.asked, std::vector<int32_t>{1});
    settings.takeSaved();

    // The next request of this run takes the address it still holds, without
    // a look-up; having come from one, it is stored again with the new time.
    now += 3600;
    // An hour later the address held in memory is reused without a look-up. Because it came from
    // one, its time is rewritten as kNow + 3600 = 1800003600.
    ASSERT_EQ(search(), Result::AddressReady);
    EXPECT_EQ(address(), "10.0.0.1");
    EXPECT_EQ(lookUp.asked.size(), 1u);
    EXPECT_EQ(settings.get("timeMSIPLastUpdated"), "1800003600");
    settings.takeSaved();

    // A new run within three days takes the stored address.
    FakeLookUp otherLookUp;
    // A new worker whose clock runs a day past that time finds the stored address still young
    // enough, so it neither looks up nor saves.
    LobbyWorker nextRun([&](TString& a, int32_t n) { return otherLookUp(a, n); }, settings,
                        [this] { return now + 86400; });
    nextRun.findAddress();
    EXPECT_EQ(nextRun.takeResult(), Result::AddressReady);
    EXPECT_EQ(nextRun.masterServerAddress(), u"10.0.0.1");
    EXPECT_TRUE(otherLookUp.asked.empty());
    EXPECT_TRUE(settings.takeSaved().empty());
}

TEST_F(LobbyWorkerTest, MasterOneSilentMasterTwoAnswering) {
    // Both the no-response and the timed-out codes count as a silent master.
    for (const int32_t code : {eNetResultNoResponse, eNetResultTimedOut}) {
        SCOPED_TRACE(code);
        MapSettings store;
        FakeLookUp find;
        LobbyWorker w([&find](TString& a, int32_t n) { return find(a, n); }, store,
                      [] { return kNow; });
        w.findAddress();
        ASSERT_EQ(w.takeResult(), Result::AddressReady);
        // A silent master 1 moves the worker to master 2. Its address is kept as the failed one,
        // and the current address is cleared.
        EXPECT_EQ(w.onConnectFailed(code), Failure::Retry) << "silent: the caller wakes the worker";
        EXPECT_EQ(w.addressIndex(), 2);
        EXPECT_EQ(w.failedMasterServerAddress(), u"10.0.0.1");
        EXPECT_EQ(w.masterServerAddress(), u"");

        w.findAddress();
        EXPECT_EQ(w.takeResult(), Result::AddressReady);
        EXPECT_EQ(w.masterServerAddress(), u"10.0.0.2");
        EXPECT_EQ(find.asked, (std::vector<int32_t>{1, 2}));
        // Master 2's address is never cached.
        EXPECT_EQ(store.get("masServerIP"), "");
        // Master 1's stored entry was cleared when it went silent.
        EXPECT_EQ(store.get("timeMSIPLastUpdated"), "0");
    }
}

TEST_F(LobbyWorkerTest, BothMastersSilentIsReportedOnceAndTheNextRequestStartsAgain) {
    ASSERT_EQ(search(), Result::AddressReady);
    ASSERT_EQ(worker.onConnectFailed(eNetResultNoResponse), Failure::Retry);
    ASSERT_EQ(search(), Result::AddressReady);
    ASSERT_EQ(address(), "10.0.0.2");

    // A silent master 2 is reported rather than retried. Reporting the failure moves the worker
    // back to master 1 and clears both the current and the failed address.
    EXPECT_EQ(worker.onConnectFailed(eNetResultTimedOut), Failure::Report);
    worker.onFailureReported(eNetResultTimedOut);
    EXPECT_EQ(worker.addressIndex(), 1);
    EXPECT_EQ(address(), "");
    EXPECT_EQ(worker.failedMasterServerAddress(), u"");

    lookUp.asked.clear();
    ASSERT_EQ(search(), Result::AddressReady);
    // The stored address was cleared when master 1 went silent, so the new request looks it up
    // again.
    EXPECT_EQ(lookUp.asked, std::vector<int32_t>{1}) << "a fresh look-up of master 1";
    EXPECT_EQ(address(), "10.0.0.1");
}

TEST_F(LobbyWorkerTest, AWrongPasswordDropsTheStoredAddressButKeepsTheCurrentOne) {
    ASSERT_EQ(search(), Result::AddressReady);
    settings.takeSaved();

    // An invalid login is reported at once, and the stored entry is cleared and written through,
    // address first, then time.
    EXPECT_EQ(worker.onConnectFailed(eNetResultInvalidLogin), Failure::Report);
    EXPECT_EQ(settings.get("masServerIP"), "");
    EXPECT_EQ(settings.get("timeMSIPLastUpdated"), "0");
    EXPECT_EQ(settings.takeSaved(),
              (std::vector<std::string>{"masServerIP", "timeMSIPLastUpdated"}));
    worker.onFailureReported(eNetResultInvalidLogin);
    // The current address is kept in memory after the failure is reported.
    EXPECT_EQ(worker.addressIndex(), 1);

    // The next attempt: the same address without a look-up, stored again
    // because it came from one.
    now += 60;
    // 60 s later the kept address is reused without a look-up, then stored again with time kNow +
    // 60 = 1800000060.
    ASSERT_EQ(search(), Result::AddressReady);
    EXPECT_EQ(lookUp.asked.size(), 1u);
    EXPECT_EQ(address(), "10.0.0.1");
    EXPECT_EQ(settings.get("masServerIP"), "10.0.0.1");
    EXPECT_EQ(settings.get("timeMSIPLastUpdated"), "1800000060");
}

TEST_F(LobbyWorkerTest, PinnedAddressesAreNeverLookedUpNorChanged) {
    // The stored time is -5, so master 1 uses masServerIP and master 2 uses masServerIP2, and
    // neither is looked up.
    settings.set("masServerIP", "10.7.7.7");
    settings.set("masServerIP2", "10.8.8.8");
    settings.set("timeMSIPLastUpdated", "-5");

    ASSERT_EQ(search(), Result::AddressReady);
    EXPECT_EQ(address(), "10.7.7.7");
    EXPECT_EQ(worker.onConnectFailed(eNetResultNoResponse), Failure::Retry);
    ASSERT_EQ(search(), Result::AddressReady);
    EXPECT_EQ(address(), "10.8.8.8");
    EXPECT_EQ(worker.onConnectFailed(eNetResultInvalidLogin), Failure::Report);
    worker.onFailureReported(eNetResultInvalidLogin);
    // Failures on master 2 are reported, and nothing is written or changed.
    EXPECT_EQ(worker.onConnectFailed(eNetResultNoResponse), Failure::Report);
    worker.onFailureReported(eNetResultNoResponse);

    EXPECT_TRUE(lookUp.asked.empty());
    EXPECT_TRUE(settings.takeSaved().empty());
    EXPECT_EQ(settings.get("masServerIP"), "10.7.7.7");
    EXPECT_EQ(settings.get("timeMSIPLastUpdated"), "-5");
}

TEST_F(LobbyWorkerTest, AnEmptyPinnedMasterTwoFailsAndGoesBackToMasterOne) {
    settings.set("masServerIP", "10.7.7.7");
    settings.set("timeMSIPLastUpdated", "-1");
    ASSERT_EQ(search(), Result::AddressReady);
    ASSERT_EQ(worker.onConnectFailed(eNetResultTimedOut), Failure::Retry);

    // No address for master 2: the frame reports "host name not resolved".
    EXPECT_EQ(search(), Result::AddressFailed);
    // Pinned with no second address, the master-2 search fails and returns the worker to master 1
    // at once. The frame then reports the name as not resolved.
    EXPECT_EQ(worker.addressIndex(), 1);
    EXPECT_EQ(address(), "");
    EXPECT_EQ(worker.failedMasterServerAddress(), u"");
    EXPECT_EQ(worker.onConnectFailed(eNetResultHostNameNotResolved), Failure::Report);
    worker.onFailureReported(eNetResultHostNameNotResolved);

    // The next search takes the pinned master-1 address again.
    ASSERT_EQ(search(), Result::AddressReady);
    EXPECT_EQ(address(), "10.7.7.7");
    EXPECT_TRUE(lookUp.asked.empty());
}

TEST_F(LobbyWorkerTest, AFailedLookUpOfMasterOneFindsAndStoresNothing) {
    lookUp.answer1 = "";
    // A failed look-up leaves the worker on master 1 and writes nothing to the store.
    EXPECT_EQ(search(), Result::AddressFailed);
    EXPECT_EQ(address(), "");
    EXPECT_EQ(worker.addressIndex(), 1);
    EXPECT_EQ(settings.get("masServerIP"), "<absent>");
    EXPECT_TRUE(settings.takeSaved().empty());
}

// Master 1 timed out and master 2's look-up finds nothing usable: that is
// reported, and the next request starts again at master 1 rather than
// asking for master 2 again and again.
TEST_F(LobbyWorkerTest, MasterTwoWithoutAnAddressSendsTheNextRequestBackToMasterOne) {
    // In the second case, master 2's name resolves to the address master 1 just failed on, which
    // counts as no address found.
    const struct {
        const char* name;
        std::string answer2;
    } cases[] = {
        {"master 2 cannot be resolved", ""},
        {"master 2's name leads back to master 1's silent address", "10.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapSettings store;
        FakeLookUp find;
        find.answer2 = c.answer2;
        LobbyWorker w([&find](TString& a, int32_t n) { return find(a, n); }, store,
                      [] { return kNow; });
        w.findAddress();
        ASSERT_EQ(w.takeResult(), Result::AddressReady);
        ASSERT_EQ(w.onConnectFailed(eNetResultTimedOut), Failure::Retry);

        w.findAddress();
        EXPECT_EQ(w.takeResult(), Result::AddressFailed);
        // A result can be taken only once. The second take returns None.
        EXPECT_EQ(w.takeResult(), Result::None);
        EXPECT_EQ(w.masterServerAddress(), u"");
        EXPECT_EQ(w.failedMasterServerAddress(), u"");
        EXPECT_EQ(w.addressIndex(), 1);
        EXPECT_EQ(w.onConnectFailed(eNetResultHostNameNotResolved), Failure::Report);
        w.onFailureReported(eNetResultHostNameNotResolved);

        w.findAddress();
        EXPECT_EQ(w.takeResult(), Result::AddressReady);
        EXPECT_EQ(w.masterServerAddress(), u"10.0.0.1");
        // After the report, master 1 is looked up again because its stored entry was cleared when
        // it went silent.
        EXPECT_EQ(find.asked, (std::vector<int32_t>{1, 2, 1}));
        // Master 1 silent once more: master 2 is tried again.
        EXPECT_EQ(w.onConnectFailed(eNetResultNoResponse), Failure::Retry);
        // Master 1 silent again moves the worker to master 2 once more.
        EXPECT_EQ(w.addressIndex(), 2);
    }
}

// The thread: wakes run searches, the quit event ends it.
TEST_F(LobbyWorkerTest, TheThreadSearchesOncePerWakeAndEndsOnQuit) {
    // Before any wake there is no result to take.
    ASSERT_TRUE(worker.start());
    EXPECT_TRUE(worker.isRunning());
    EXPECT_EQ(worker.takeResult(), Result::None);

    // Each wake runs one search on the worker thread. waitForResult returns once that search has
    // finished, and the result is then taken on the test thread.
    worker.wake();
    ASSERT_TRUE(worker.waitForResult(10000));
    EXPECT_EQ(worker.takeResult(), Result::AddressReady);
    EXPECT_EQ(address(), "10.0.0.1");
    EXPECT_EQ(worker.onConnectFailed(eNetResultNoResponse), Failure::Retry);

    worker.wake();
    ASSERT_TRUE(worker.waitForResult(10000));
    EXPECT_EQ(worker.takeResult(), Result::AddressReady);
    EXPECT_EQ(address(), "10.0.0.2");
    // The second wake followed the Retry, so master 2 was looked up.
    EXPECT_EQ(lookUp.asked, (std::vector<int32_t>{1, 2}));

    // stop() returns true once the thread has ended, and isRunning() then reports false.
    EXPECT_TRUE(worker.stop());
    EXPECT_FALSE(worker.isRunning());
}

}  // namespace
