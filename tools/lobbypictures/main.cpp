// lobby_pictures: draws the Internet lobby offscreen through the GL render
// device, with the generated data and the English texts, fed by the tests'
// fake lobby server over the loopback, and writes PNG files:
//
//   lobby_pictures [--out DIR]
//
//   lobby-main.png        the lobby's lists filled, a chat line sent and one
//                         received, a game published and joined by a second
//                         player
//   lobby-disconnect.png  the question Disconnect asks first
//
// The program sits beside the data directory (bin/); the pictures go to
// ../pictures unless told otherwise.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "client/CLIChatFilter.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "dialogs/GameDetailsDlg.h"
#include "engine/ResourceManager.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNSessionMessages.h"
#include "net/SessionApplication.h"
#include "screens/OVScreenInternetMenu.h"
#include "screens/OVScreenMainMenu.h"
#include "tests/support/FakeLobbyServer.h"
#include "tools/offscreen/PictureScreens.h"
#include "ui/OVInputLine.h"

namespace {

constexpr const char* kProgram = "lobby_pictures";

// The application as far as the lobby needs one: the lobby connection really
// goes to the session, chat goes through the real filter.
class PictureApp : public PictureScreenApplication {
public:
    bool connectToLobby(const TString& address, int32_t port) override {
        session->closeSocket();
        session->openSocket();
        return session->connectToServer(eLoginRequestEnterLobby, address, port);
    }
    const CMNLobbyListMessage* getLobbyList() const override { return &lobbies; }
    bool isRegisteredUser() const override { return true; }
    bool allowChatSend() override { return chatFilter.allowChatSend(gAppTime.load()); }
    void filterChatText(TString& text) override { chatFilter.filterChatText(text); }

    CLIServerSession* session = nullptr;
    CMNLobbyListMessage lobbies;
    CLIChatFilter chatFilter;
};

// The session's forwarders: the lobby's messages go to the screen manager.
class Forwarder : public SessionApplication {
public:
    Forwarder(OVScreenManager& root, ScreenApplication& screens) : manager(root), app(screens) {}
    void onResolvingHostName(const TString&) override {}
    void onConnecting(const TString& address) override { manager.onConnecting(address); }
    void onConnected() override { manager.onConnected(); }
    void onConnectFailed(int32_t code) override { manager.onConnectFailed(code); }
    void onNetworkError(int32_t code) override { manager.onNetworkError(code); }
    void filterChatText(TString& text) override { app.filterChatText(text); }
    void setRegisteredUser(bool) override {}
    void onChatMessage(size_t position, int32_t kind) override {
        manager.onChatMessage(position, kind);
    }
    void onLobbyListReceived(std::unique_ptr<CMNLobbyListMessage>&) override {}
    void onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& m) override {
        manager.onLobbyDataReceived(m);
    }
    void onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& m) override {
        manager.onGameCreated(m);
    }
    void onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& m) override {
        manager.onBroadcastGameJoined(m);
    }
    void onGameStateReceived(const CMNGameStateMessage&) override {}
    void onGameStarted(const CMNGameStartedMessage& m) override { manager.onGameStarted(m); }
    void onPlayerEnteredLobby(std::unique_ptr<CMNPlayerEnteredLobbyMessage>& m) override {
        manager.onPlayerEnteredLobby(m);
    }
    void onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& m) override {
        manager.onPlayerLeftLobby(m);
    }
    void onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& m) override {
        manager.onGameRemoved(m);
    }
    void onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& m) override {
        manager.onPlayerStateChanged(m);
    }
    void onCreateAccountResult(int32_t) override {}
    void onPasswordReminderResult(int32_t) override {}
    void flagNextNetError() override {}
    void onStartGameFailed() override { manager.onStartGameFailed(); }
    void onJoinGameFailed() override { manager.onJoinGameFailed(); }
    void setDisconnectReason(int32_t) override {}
    void switchToGameScreen() override {}
    void setPlayerFlagA(int32_t) override {}
    void setPlayerFlagB(int32_t) override {}
    void setPlayerFlagC(int32_t) override {}

    OVScreenManager& manager;
    ScreenApplication& app;
};

std::unique_ptr<CMNLobbyPlayer> player(int32_t id, const char16_t* name, int32_t state = 1) {
    auto made = std::make_unique<CMNLobbyPlayer>();
    made->playerId = id;
    made->name = name;
    made->playerState = state;
    return made;
}

std::unique_ptr<CMNLobbyGame> game(int32_t id, int32_t type, int32_t host, uint8_t maxPlayers) {
    auto made = std::make_unique<CMNLobbyGame>();
    made->gameId = id;
    made->options.gameType = type;
    made->options.maxPlayers = maxPlayers;
    made->hostPlayerId = host;
    return made;
}

// A lobby of the fake server: eight players, three open games, two running.
void fillLobby(CMNLobbyStateMessage& state) {
    const char16_t* names[] = {u"ann", u"bob", u"cy", u"dee", u"eli", u"fran", u"gus", u"hal"};
    for (int32_t i = 0; i < 8; ++i) {
        auto entry = player(7 + i, names[i]);
        state.players.addPlayer(entry);
    }
    struct Open {
        int32_t id, type, host;
        uint8_t maximum;
        std::initializer_list<int32_t> members;
    };
    for (const Open& o :
         {Open{21, 0, 8, 3, {8}}, Open{22, 2, 9, 4, {9, 10}}, Open{23, 4, 11, 2, {11}}}) {
        auto entry = game(o.id, o.type, o.host, o.maximum);
        for (int32_t member : o.members) {
            auto copy = std::make_unique<CMNLobbyPlayer>(*state.players.findPlayer(member));
            entry->addPlayer(copy);
        }
        state.openGames.addGame(entry);
    }
    auto running = game(30, 1, 20, 2);
    auto a = player(20, u"ivy");
    auto b = player(21, u"jon");
    running->addPlayer(a);
    running->addPlayer(b);
    state.runningGames.addGame(running);
    auto second = game(31, 0, 22, 3);
    auto c = player(22, u"kai");
    auto d = player(23, u"lou");
    auto e = player(24, u"max");
    second->addPlayer(c);
    second->addPlayer(d);
    second->addPlayer(e);
    state.runningGames.addGame(second);
}

// The screen manager at the root with the main menu and the lobby, over the
// device, the session talking to the fake lobby server.
struct LobbyTree {
    explicit LobbyTree(gfx::RenderDevice& device) : tree(device, screenApp) {
        OVScreenManager& manager = *tree.manager;
        manager.session = &session;
        manager.clientGame = &clientGame;
        screenApp.session = &session;
        session.setApplication(&forwarder);
        session.createClient();
        session.setUserAndPassword(u"ann", u"secret");
        server.role = FakeLobbyServer::Role::Lobby;
        server.fillLobbyState = fillLobby;
        // Every frame first lets the server and the session talk.
        tree.beforeFrame = [this] {
            server.step();
            session.process();
            session.pumpMessages();
        };

        auto menuOwned = std::make_unique<OVScreenMainMenu>();
        menu = menuOwned.get();
        menu->session = &session;
        menu->clientGame = &clientGame;
        auto lobbyOwned = std::make_unique<OVScreenInternetMenu>();
        lobby = lobbyOwned.get();
        lobby->session = &session;
        lobby->clientGame = &clientGame;
        tree.start(std::move(menuOwned), std::move(lobbyOwned));
    }

    void run(double seconds) { tree.run(seconds); }
    bool until(const std::function<bool()>& done) {
        return runUntil([this] { run(0.05); }, done);
    }

    bool enterLobby() {
        CMNLobbyInfo info;
        info.lobbyId = 4;
        info.lobbyName = u"Sunday Afternoon";
        info.serverAddress = u"127.0.0.1";
        info.port = server.port();
        screenApp.lobbies.lobbies.push_back(info);
        menu->onLobbyListReceived();
        menu->enterLobby(4);
        return until([&] {
            return tree.manager->getCurrentScreen() == lobby &&
                   tree.manager->getSwitchState() == eSwitchIdle &&
                   lobby->getLobbyData() != nullptr;
        });
    }

    template <typename Message>
    void serverSends(const Message& message) {
        server.send(message);
        run(0.2);
    }

    bool draw(const std::string& path) { return tree.draw(kProgram, path); }

    PictureApp screenApp;
    FakeLobbyServer server;
    CLIServerSession session;
    CLIGameInstance clientGame;
    PictureScreenTree tree;
    Forwarder forwarder{*tree.manager, screenApp};
    OVScreenMainMenu* menu = nullptr;       // owned by the manager
    OVScreenInternetMenu* lobby = nullptr;  // owned by the manager
};

// A chat line from another player, as the server relays it.
CMNChatMessage chatFrom(int32_t sender, const char16_t* text) {
    CMNChatMessage chat;
    chat.senderId = sender;
    chat.chatText = text;
    chat.kind = eChatLobby;
    return chat;
}

// The lobby as it stands after some chat, ann's game published and joined by fay.
bool fillTheLobby(LobbyTree& tree) {
    if (!tree.enterLobby()) {
        std::fprintf(stderr, "%s: the lobby was not reached\n", kProgram);
        return false;
    }
    tree.serverSends(chatFrom(8, u"Anyone up for a game of Klondike?"));
    tree.lobby->getChatInput()->setText(u"Sure, give me a minute", true);
    tree.lobby->sendChat();
    tree.serverSends(chatFrom(10, u"Good luck everybody"));

    CMNGameCreatedMessage created;
    created.gameId = 40;
    created.hostPlayerId = 7;
    created.options.gameType = 0;
    created.options.maxPlayers = 3;
    tree.serverSends(created);
    CMNGameJoinedMessage joined;
    joined.gameId = 40;
    joined.playerId = 7;
    tree.serverSends(joined);
    CMNPlayerEnteredLobbyMessage entered;
    entered.player.playerId = 15;
    entered.player.name = u"fay";
    tree.serverSends(entered);
    joined.playerId = 15;
    tree.serverSends(joined);
    // The details dialog ann opened by publishing is closed for the picture
    // of the lobby itself.
    tree.lobby->getGameDetailsDlg()->hide();
    tree.run(0.5);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    if (!parsePictureOptions(kProgram, argc, argv, outDir)) {
        return 2;
    }
    auto device = openOffscreenDevice(kProgram, outDir);
    if (!device) {
        return 1;
    }
    gAppTime.store(10.0);
    loadTableResources(*device);

    bool ok = true;
    {
        LobbyTree tree(*device);
        ok = fillTheLobby(tree) && tree.draw(outDir + "/lobby-main.png") && ok;
    }
    {
        LobbyTree tree(*device);
        ok = fillTheLobby(tree) && ok;
        tree.lobby->onDisconnectButton();
        tree.run(0.5);
        ok = tree.draw(outDir + "/lobby-disconnect.png") && ok;
    }
    gResourceManager.reset();
    return ok ? 0 : 1;
}
