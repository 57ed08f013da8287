#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "core/TString.h"
#include "net/OVNetSession.h"
#include "net/SessionApplication.h"
#include "net/SessionClientGame.h"

class CMNCreateGameMessage;
class NewsManager;

// One received chat line, after the chat filter.
struct CLIChatLine {
    TString text;
    double arrivalTime = 0.0;
    int32_t senderId = -1;
};

/*
================================================================================
CLIServerSession

The client's side of the lobby and game protocol. It dispatches every received
message by type to the client game, the application's forwarders or the news
store; offers one sender per client request (each numbered with the session's
next request number); and keeps the chat lines received for the lobby and for
the game. Connection events of its base go on to the application.

Chat lines are read by position. A list keeps at most kMaxChatLines lines; the
oldest go first, and a position keeps naming the same line for as long as the
line is kept (getChatLine gives null for one that went), so positions the
screens already hold never point at another line. Clearing a list starts its
positions at 0 again.

A move that belongs to a resynchronisation waits on the window thread for the
client game's loader, 1 ms at a time, at most 100000 times; the wait ends as
soon as the game is loaded, and a move for a game that did not load is
dropped with a log line.

  CLIServerSession session;
  session.setApplication(&app);
  session.setClientGame(&game);
  session.sendJoinGame(gameId);
================================================================================
*/
class CLIServerSession : public OVNetSession {
public:
    static constexpr size_t kMaxChatLines = 500;
    static constexpr int kResyncWaitPolls = 100000;

    CLIServerSession();
    ~CLIServerSession() override;

    void setApplication(SessionApplication* app) { application = app; }
    void setClientGame(SessionClientGame* game) { clientGame = game; }
    void setNewsManager(NewsManager* store) { news = store; }
    // How the resync wait sleeps; tests count the polls instead of waiting.
    void setSleeper(std::function<void(uint32_t)> sleeper);

    bool onResolvingHost(const TString& hostName) override;
    bool onConnecting(const TString& address) override;
    bool onConnectResult(int32_t code) override;
    bool onConnectionLost() override;
    bool isReadyForMessages() override;
    int32_t getNewestNewsId() override;
    bool handleMessage(std::unique_ptr<CMNNetMessage>& message) override;

    // Senders; each false when the message could not be sent.
    bool sendGameStateReceived();
    bool sendGameLoaded();
    bool sendCreateGame(CMNCreateGameMessage& message);
    bool sendStartGame(int32_t gameId, int32_t numPlayers);
    bool sendJoinGame(int32_t gameId);
    bool sendMove(const CLIMoveData& move, const CLIMoveTakeBack& takeBack);
    bool sendStockClick(int32_t playerId);
    bool sendLeaveGame(int32_t reason);
    // Nothing is sent, and false returned, unless logged in.
    bool sendLobbyChat(const TString& text);
    bool sendGameChat(const TString& text);
    bool sendReadyForNextGame();
    bool sendEndGameRequest();

    const CLIChatLine* getChatLine(int32_t kind, size_t position) const;
    // The position the next line of the kind will take.
    size_t chatLineEnd(int32_t kind) const;
    void clearGameChatLines();
    void clearLobbyChatLines();

private:
    struct ChatLines {
        std::deque<CLIChatLine> lines;
        size_t firstPosition = 0;
    };

    template <typename Message>
    bool sendRequest(Message& message);
    bool sendChat(const TString& text, int32_t kind);
    ChatLines* chatLinesOf(int32_t kind);
    const ChatLines* chatLinesOf(int32_t kind) const;

    void onChat(std::unique_ptr<CMNNetMessage>& message);
    void onMove(std::unique_ptr<CMNNetMessage>& message);
    void onResyncMove(std::unique_ptr<CMNMoveMessage>& move);
    void onStockClick(std::unique_ptr<CMNNetMessage>& message);
    void onGameState(std::unique_ptr<CMNNetMessage>& message);
    void onLobbyList(std::unique_ptr<CMNNetMessage>& message);
    void onEnterGame(CMNNetMessage& message);
    void onPlayerFlag(CMNNetMessage& message);
    bool requireClientGame(const CMNNetMessage& message);
    bool requireApplication(const CMNNetMessage& message);

    SessionApplication* application = nullptr;
    SessionClientGame* clientGame = nullptr;
    NewsManager* news = nullptr;
    ChatLines gameChatLines;
    ChatLines lobbyChatLines;
    std::function<void(uint32_t)> sleep;
};
