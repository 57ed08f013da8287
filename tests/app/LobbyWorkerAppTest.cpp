/*
 * Runs the real application, with its own lobby worker thread, against one fake master server on
 * the loopback. The transport's name look-up is replaced by ScriptedResolver, so each test chooses
 * the address, or the failure, that each master server's name returns. It can also hold the worker
 * inside the look-up until released. Frames advance gClock by 0.05 s, and a worker's result is
 * acted on only in the frame that collects it, which frameAfterWorker waits for. The tests cover
 * the busy box's steps, failover from master 1 to master 2, cancelling, pinned addresses, and a
 * failing lobby server that leaves the master servers and stored settings alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/LoadingScreen.h"
#include "core/AppClock.h"
#include "core/Constants.h"
#include "core/OVConfig.h"
#include "core/TextUtils.h"
#include "dialogs/MessageBoxDlg.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNSessionMessages.h"
#include "net/OVClientTCP2.h"
#include "platform/Event.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tests/support/FakeLobbyServer.h"
#include "tests/support/ResourceScope.h"
#include "ui/OVTextBox.h"

namespace {

double gClock = 0;
double testClock() {
    return gClock;
}

// The transport's name look-up on the worker thread: an address per master
// server ("" fails), optionally held until the test lets it go.
class ScriptedResolver {
public:
    // answer2 serves names that begin with "master2", and answer1 serves every other name.
    std::string answer1 = "127.0.0.1";
    std::string answer2 = "127.0.0.1";
    bool hold = false;
    // The events are manual-reset, so entered stays set once any look-up has begun and released
    // lets every held look-up through.
    plat::Event entered{plat::Event::Reset::Manual};
    plat::Event released{plat::Event::Reset::Manual};

    // Called on the worker thread. The host is recorded under the lock because the test thread
    // reads the list through asked() at the same time.
    bool resolve(const std::string& host, std::string& dotted, int& error) {
        {
            std::lock_guard<std::mutex> guard(lock);
            hosts.push_back(host);
        }
        entered.set();
        if (hold) {
            released.wait();
        }
        const std::string& answer = host.find("master2") == 0 ? answer2 : answer1;
        if (answer.empty()) {
            error = -2;
            return false;
        }
        dotted = answer;
        return true;
    }
    // Returns a copy taken under the lock, so the caller can compare it without racing the worker.
    std::vector<std::string> asked() {
        std::lock_guard<std::mutex> guard(lock);
        return hosts;
    }

private:
    std::mutex lock;
    std::vector<std::string> hosts;
};

// The application with its own lobby worker, talking to a fake master server
// on the loopback.
class LobbyWorkerApp : public ::testing::Test {
protected:
    void SetUp() override {
        gClock = 5.0;
        savedTotal = gLoadingProgressTotal.load();
        savedCount = gLoadingProgressCount.load();
        for (const char16_t* key : {kMasterAddressKey, kMasterAddress2Key, kMasterAddressTimeKey}) {
            gConfig.setConfigValue(key, u"");
        }
        app = std::make_unique<GameApp>();
        app->frameClock = &testClock;
        auto* transport = dynamic_cast<OVClientTCP2*>(app->getSession()->getTransport());
        ASSERT_NE(transport, nullptr);
        // Capturing this routes every look-up of the application's transport to this fixture's
        // resolver.
        transport->setResolver([this](const std::string& host, std::string& dotted, int& error) {
            return resolver.resolve(host, dotted, error);
        });
        // The server must be listening before its port is handed to the application.
        ASSERT_TRUE(server.isListening());
        app->masterServerPort = server.port();
        CMNLobbyInfo lobby;
        lobby.lobbyId = 3;
        lobby.lobbyName = u"Friday";
        lobby.serverAddress = u"127.0.0.1";
        // The single lobby points at the same fake server that plays the master.
        lobby.port = server.port();
        server.lobbyList.lobbies.push_back(lobby);
        reachMainMenu();
    }
    void TearDown() override {
        // A worker still waiting inside resolve() is released before the application is destroyed.
        resolver.released.set();
        app.reset();
        gLoadingProgressTotal = savedTotal;
        gLoadingProgressCount = savedCount;
        gAppTime.store(0);
        gFrameDelta.store(0);
    }

    void frame() {
        gClock += 0.05;
        app->frameMove();
    }
    void reachMainMenu() {
        app->OneTimeSceneInit();
        gLoadingProgressTotal = 10;
        gLoadingProgressCount = 10;
        OVScreenManager* root = app->getRootWidget();
        // The loop allows up to 200 frames, 10 s of the fake clock, for loading to finish and the
        // main menu to settle. The ASSERT after it reports if it never does.
        for (int i = 0; i < 200 && !(root->getCurrentScreen() == root->getMainMenuScreen() &&
                                     root->getSwitchState() == eSwitchIdle);
             ++i) {
            frame();
        }
        ASSERT_EQ(root->getCurrentScreen(), root->getMainMenuScreen());
        menu = root->getMainMenu();
    }
    // Frames and server steps until done() holds.
    bool runUntil(const std::function<bool()>& done) {
        // Each round steps the server once and then runs one frame.
        return ::runUntil(
            [this] {
                server.step();
                frame();
            },
            done);
    }
    // The worker's answer, collected by the next frame.
    void frameAfterWorker() {
        // The worker's result is only collected in a frame, so the test first waits for the worker
        // to finish, up to 10000, and then runs exactly one frame.
        ASSERT_TRUE(app->getLobbyWorker().waitForResult(10000));
        frame();
    }
    // The busy box's text as UTF-8, so substrings can be searched for.
    std::string busyText() const { return menu->getBusyBox()->getTextBox()->getText().toUtf8(); }
    static std::string setting(const char16_t* key) {
        // The "<absent>" default tells a key that was never set from one set to empty.
        return gConfig.getConfigValue(key, u"<absent>").toUtf8();
    }

    ResourceScope scope;
    FakeLobbyServer server;
    ScriptedResolver resolver;
    std::unique_ptr<GameApp> app;
    OVScreenMainMenu* menu = nullptr;
    int32_t savedTotal = 0;
    int32_t savedCount = 0;
};

TEST_F(LobbyWorkerApp, ALoginFindsTheMasterServerOnTheWorkerAndShowsEachStep) {
    resolver.hold = true;
    menu->login(u"ann", u"secret");
    // The request is recorded as soon as login() returns, before any frame.
    EXPECT_EQ(app->getPendingRequest(), eLoginRequestLogin);

    // The worker is inside the look-up; the window thread keeps drawing and
    // shows the host name it was told.
    ASSERT_TRUE(resolver.entered.wait(10000));
    // The worker is blocked in the look-up, yet the window thread keeps running frames, and the
    // session reports that it is resolving.
    frame();
    frame();
    EXPECT_NE(busyText().find("master1.trellanetables.invalid"), std::string::npos) << busyText();
    EXPECT_EQ(app->getSession()->getSessionState(), eSessionResolving);

    resolver.released.set();
    frameAfterWorker();
    // The frame that collects the worker's result replaces the host name with the address found,
    // and the frame after it keeps showing that address.
    EXPECT_NE(busyText().find("127.0.0.1"), std::string::npos) << busyText();
    frame();
    EXPECT_NE(busyText().find("127.0.0.1"), std::string::npos) << "the connect step stays";

    ASSERT_TRUE(runUntil([&] { return app->getLobbyList() != nullptr; }));
    const auto* login = dynamic_cast<const CMNLoginMessage*>(server.lastReceived(eNetMsgLogin));
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->requestKind, eLoginRequestLogin);
    EXPECT_EQ(login->userName, u"ann");
    EXPECT_EQ(menu->getPendingRequest(), eMenuRequestLobbyList);
    // Master 1 was looked up once, and master 2 was never needed.
    EXPECT_EQ(resolver.asked(), std::vector<std::string>{"master1.trellanetables.invalid"});
    EXPECT_EQ(setting(kMasterAddressKey), "127.0.0.1");
    // A successful look-up stores both the address and a time other than "0".
    EXPECT_NE(setting(kMasterAddressTimeKey), "0");
}

TEST_F(LobbyWorkerApp, AQuickLookUpsHostNameNeverHidesTheConnectStep) {
    // Name and address both wait for the same frame.
    menu->login(u"ann", u"secret");
    // Without a hold, the look-up has finished before the first frame, so that frame shows only
    // the address, and master 1's host name never appears.
    frameAfterWorker();
    frame();
    EXPECT_NE(busyText().find("127.0.0.1"), std::string::npos) << busyText();
    EXPECT_EQ(busyText().find("master1"), std::string::npos) << busyText();
}

TEST_F(LobbyWorkerApp, ASilentMasterOneIsReplacedByMasterTwoWithoutAWord) {
    // Nothing listens on 127.0.0.2 at the server's port: the connect is refused.
    resolver.answer1 = "127.0.0.2";
    menu->login(u"ann", u"secret");
    ASSERT_TRUE(runUntil([&] { return app->getLobbyList() != nullptr; }));

    EXPECT_EQ(resolver.asked(), (std::vector<std::string>{"master1.trellanetables.invalid",
                                                          "master2.trellanetables.invalid"}));
    EXPECT_EQ(server.countReceived(eNetMsgLogin), 1u);
    EXPECT_EQ(menu->getPendingRequest(), eMenuRequestLobbyList) << "no failure was reported";
    EXPECT_EQ(app->getLobbyWorker().addressIndex(), 2);
    // Master 1's stored entry is cleared to an empty address and a time of "0", and master 2's
    // address is not stored.
    EXPECT_EQ(setting(kMasterAddressKey), "");
    EXPECT_EQ(setting(kMasterAddressTimeKey), "0");
}

// Master 1 refuses and master 2 cannot be resolved: the login fails, and the
// next one asks for master 1 again, which answers now.
TEST_F(LobbyWorkerApp, AFailoverThatFoundNothingLeavesTheNextLoginToMasterOne) {
    // Master 1's address is refused and master 2's name cannot be resolved.
    resolver.answer1 = "127.0.0.2";  // nothing listens there: refused
    resolver.answer2 = "";
    menu->login(u"ann", u"secret");
    ASSERT_TRUE(runUntil([&] {
        // The login has failed once both names have been asked for and the menu's request is
        // cleared.
        return resolver.asked().size() == 2 && menu->getPendingRequest() == eMenuRequestNone;
    }));
    EXPECT_EQ(server.countReceived(eNetMsgLogin), 0u);

    resolver.answer1 = "127.0.0.1";
    // The next login starts again at master 1, which is now looked up afresh and answers.
    menu->login(u"ann", u"secret");
    ASSERT_TRUE(runUntil([&] { return app->getLobbyList() != nullptr; }));
    EXPECT_EQ(resolver.asked(), (std::vector<std::string>{"master1.trellanetables.invalid",
                                                          "master2.trellanetables.invalid",
                                                          "master1.trellanetables.invalid"}));
    EXPECT_EQ(app->getLobbyWorker().addressIndex(), 1);
}

TEST_F(LobbyWorkerApp, NoAddressIsReportedAsAHostNameNotResolved) {
    resolver.answer1 = "";
    menu->login(u"ann", u"secret");
    // An empty answer ends the request in the frame that collects it: the busy box closes and no
    // connection reaches the server.
    frameAfterWorker();
    EXPECT_EQ(menu->getPendingRequest(), eMenuRequestNone);
    EXPECT_FALSE(menu->getBusyBox()->visible);
    server.step();
    EXPECT_FALSE(server.hasClient());
}

TEST_F(LobbyWorkerApp, ACancelledRequestOpensTheSocketButConnectsNothing) {
    resolver.hold = true;
    menu->login(u"ann", u"secret");
    ASSERT_TRUE(resolver.entered.wait(10000));
    // The request is cancelled while the worker is still inside the look-up.
    menu->getBusyBox()->onCancelButton();
    ASSERT_TRUE(app->isConnectCancelled());

    resolver.released.set();
    frameAfterWorker();
    // Five rounds give any connect time to reach the server, but none is made.
    for (int i = 0; i < 5; ++i) {
        server.step();
        frame();
    }
    EXPECT_FALSE(server.hasClient());
    EXPECT_EQ(server.countReceived(eNetMsgLogin), 0u);
    // The found address stays for the next request.
    EXPECT_EQ(app->getLobbyWorker().masterServerAddress(), u"127.0.0.1");
}

TEST_F(LobbyWorkerApp, AnAddressThatCannotBeConnectedToIsReportedAtOnce) {
    // A hand-pinned address that is no address at all.
    gConfig.setConfigValue(kMasterAddressKey, u"master.example.net");
    // A time starting with '-' pins the stored value, so the worker takes the name as the address
    // without asking the resolver. Connecting to it fails at once.
    gConfig.setConfigValue(kMasterAddressTimeKey, u"-1");
    menu->login(u"ann", u"secret");
    frameAfterWorker();
    EXPECT_EQ(menu->getPendingRequest(), eMenuRequestNone);
    EXPECT_FALSE(menu->getBusyBox()->visible);
    EXPECT_TRUE(resolver.asked().empty());
    // The pinned value stays as it was after the failure.
    EXPECT_EQ(setting(kMasterAddressKey), "master.example.net") << "pinned";
}

// A lobby server that does not answer says nothing about the master servers:
// the failure is the main menu's, the stored address and master 1 stay.
TEST_F(LobbyWorkerApp, ASilentLobbyServerIsReportedAndLeavesTheMasterServersAlone) {
    menu->login(u"ann", u"secret");
    ASSERT_TRUE(runUntil([&] { return app->getLobbyList() != nullptr; }));
    server.closeClient();
    // The master server closes after sending the list, and the session returns to idle.
    ASSERT_TRUE(runUntil([&] { return app->getSession()->getSessionState() == eSessionIdle; }));
    ASSERT_EQ(setting(kMasterAddressKey), "127.0.0.1");

    auto lobbies = std::make_unique<CMNLobbyListMessage>();
    CMNLobbyInfo silent;
    silent.lobbyId = 9;
    silent.lobbyName = u"Nobody";
    silent.serverAddress = u"127.0.0.2";  // refused
    silent.port = server.port();
    lobbies->lobbies.push_back(silent);
    app->onLobbyListReceived(lobbies);
    menu->enterLobby(9);
    EXPECT_EQ(app->getPendingRequest(), eLoginRequestEnterLobby);
    // The request is done when the menu's pending request clears. The failure is reported there,
    // and the busy box hides.
    ASSERT_TRUE(runUntil([&] { return menu->getPendingRequest() == eMenuRequestNone; }));

    EXPECT_FALSE(menu->getBusyBox()->visible);
    EXPECT_EQ(app->getLobbyWorker().addressIndex(), 1);
    EXPECT_EQ(app->getLobbyWorker().masterServerAddress(), u"127.0.0.1");
    EXPECT_EQ(setting(kMasterAddressKey), "127.0.0.1");
    // Master 1 stays current with its address and stored setting, and the resolver was never asked
    // again.
    EXPECT_EQ(resolver.asked().size(), 1u);
}

}  // namespace
