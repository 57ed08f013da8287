#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/LoadingScreen.h"
#include "app/LobbyWorker.h"
#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNSessionMessages.h"
#include "net/OVClientTCP2.h"
#include "screens/OVScreenInternetMenu.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tests/support/FakeLobbyServer.h"
#include "tests/support/ResourceScope.h"
#include "ui/OVInputLine.h"
#include "ui/OVListBox.h"
#include "ui/OVTextBox.h"

namespace {

// The only time the application sees, through frameClock. It moves only when the test steps a
// frame.
double gClock = 0;
double testClock() {
    return gClock;
}

// Keys come back in list order, so comparing vectors checks the order as well as the contents.
std::vector<int> keysOf(const OVListBox* list) {
    std::vector<int> keys;
    for (const OVListBox::Item& item : list->getItems()) {
        keys.push_back(item.key);
    }
    return keys;
}

// The whole way into a lobby through the real application: the login's master
// server found by the lobby worker (its look-up answering 127.0.0.1), the
// lobby list from a fake master server, then the lobby chosen and entered on
// a fake lobby server, both on the loopback.
class LobbyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        gClock = 5.0;
        // The loading-progress globals are overwritten below, so they are saved here and restored
        // in TearDown.
        savedTotal = gLoadingProgressTotal.load();
        savedCount = gLoadingProgressCount.load();
        // Emptying the stored address and its time means no stored address is reused, whatever an
        // earlier test or run left behind.
        for (const char16_t* key : {kMasterAddressKey, kMasterAddress2Key, kMasterAddressTimeKey}) {
            gConfig.setConfigValue(key, u"");
        }
        app = std::make_unique<GameApp>();
        app->frameClock = &testClock;
        // Only OVClientTCP2 lets the resolver be swapped, so the test stops here if the session
        // uses another transport.
        auto* transport = dynamic_cast<OVClientTCP2*>(app->getSession()->getTransport());
        ASSERT_NE(transport, nullptr);
        transport->setResolver([](const std::string&, std::string& dotted, int&) {
            dotted = "127.0.0.1";
            return true;
        });
        app->masterServerPort = master.port();
        // Lobby 3 in the master's list points at the second fake server's port, so entering it
        // connects there.
        CMNLobbyInfo info;
        info.lobbyId = 3;
        info.lobbyName = u"Friday";
        info.serverAddress = u"127.0.0.1";
        info.port = lobbyServer.port();
        master.lobbyList.lobbies.push_back(info);
        lobbyServer.role = FakeLobbyServer::Role::Lobby;
        // The state the lobby server sends on entry holds players 7 and 8 and open game 21. The
        // game has player 8 as host and room for 3, and the host is copied from the player list,
        // so the game holds 1 of 3 players.
        lobbyServer.fillLobbyState = [](CMNLobbyStateMessage& state) {
            for (auto [id, name] : {std::pair{7, u"ann"}, std::pair{8, u"bob"}}) {
                auto entry = std::make_unique<CMNLobbyPlayer>();
                entry->playerId = id;
                entry->name = name;
                state.players.addPlayer(entry);
            }
            auto game = std::make_unique<CMNLobbyGame>();
            game->gameId = 21;
            game->hostPlayerId = 8;
            game->options.maxPlayers = 3;
            auto host = std::make_unique<CMNLobbyPlayer>(*state.players.findPlayer(8));
            game->addPlayer(host);
            state.openGames.addGame(game);
        };

        app->OneTimeSceneInit();
        // Setting the count equal to the total lets the loading screen's progress finish.
        gLoadingProgressTotal = 10;
        gLoadingProgressCount = 10;
        root = app->getRootWidget();
        // The main menu is usable only once it is the current screen and no screen switch is under
        // way.
        ASSERT_TRUE(until([&] {
            return root->getCurrentScreen() == root->getMainMenuScreen() &&
                   root->getSwitchState() == eSwitchIdle;
        }));
        menu = root->getMainMenu();
    }
    void TearDown() override {
        // The application is destroyed first, then the globals it used are restored and the clock
        // globals zeroed for the next test.
        app.reset();
        gLoadingProgressTotal = savedTotal;
        gLoadingProgressCount = savedCount;
        gAppTime.store(0);
        gFrameDelta.store(0);
    }

    // Both servers stepped, then one frame of the application.
    bool until(const std::function<bool()>& done) {
        return runUntil(
            [this] {
                // Both servers are stepped before each frame, so any data they send can be read in
                // that frame.
                master.step();
                lobbyServer.step();
                gClock += 0.05;
                app->frameMove();
            },
            done);
    }

    ResourceScope scope;
    FakeLobbyServer master;
    FakeLobbyServer lobbyServer;
    std::unique_ptr<GameApp> app;
    OVScreenManager* root = nullptr;
    OVScreenMainMenu* menu = nullptr;
    int32_t savedTotal = 0;
    int32_t savedCount = 0;
};

TEST_F(LobbyEndToEnd, ALoginThroughTheWorkerReachesTheLobbyWithItsListsFilled) {
    menu->login(u"ann", u"secret");
    // The list arrives only after the worker has found the master server, the login has been
    // answered and the list has been sent.
    ASSERT_TRUE(until([&] { return app->getLobbyList() != nullptr; }));
    EXPECT_EQ(menu->getPendingRequest(), eMenuRequestLobbyList);
    EXPECT_TRUE(app->isRegisteredUser());
    // The master server says goodbye once the list is sent.
    master.closeClient();
    // The wait lets the session settle to idle after the master server closes, before a new
    // connection is asked for.
    ASSERT_TRUE(until([&] { return app->getSession()->getSessionState() == eSessionIdle; }));

    // Lobby 3 is the only entry in the list, the one on the second fake server.
    menu->enterLobby(3);
    auto* lobby = root->getLobby();
    // The lobby's data must have arrived as well as the screen switch finishing, or the lists
    // below would still be empty.
    ASSERT_TRUE(until([&] {
        return root->getCurrentScreen() == lobby && root->getSwitchState() == eSwitchIdle &&
               lobby->getLobbyData() != nullptr;
    }));
    const auto* login =
        dynamic_cast<const CMNLoginMessage*>(lobbyServer.lastReceived(eNetMsgLogin));
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->requestKind, eLoginRequestEnterLobby);
    EXPECT_EQ(lobby->getLobbyName(), u"Friday");
    EXPECT_EQ(keysOf(lobby->getOpenGamesList()), std::vector<int>{21});
    EXPECT_EQ(keysOf(lobby->getPlayersList()), (std::vector<int>{7, 8}));
    // The text is built from game 21: the host's name comes from player 8, and the counts from its
    // one player and maximum of 3.
    EXPECT_EQ(lobby->getOpenGamesList()->textOfKey(21).toUtf8(),
              "Klondike, hosted by bob (1 of 3 players)");

    // Chat goes out through the application's flood limit and filter.
    lobby->getChatInput()->setText(u"hello friday", true);
    lobby->sendChat();
    // The chat passes through the application's flood limit and filter on its way to the lobby
    // server, which must record exactly one chat message.
    ASSERT_TRUE(until([&] { return lobbyServer.countReceived(eNetMsgChat) == 1; }));
    EXPECT_EQ(static_cast<const CMNChatMessage*>(lobbyServer.lastReceived(eNetMsgChat))->chatText,
              u"hello friday");
    // The chat history must hold the logged-in user's name, shown with the line just sent.
    EXPECT_NE(lobby->getChatHistory()->getText().toUtf8().find("ann"), std::string::npos);
}

}  // namespace
