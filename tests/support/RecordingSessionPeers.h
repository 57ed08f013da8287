#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "net/CLIServerSession.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNLobbyRecords.h"
#include "net/SessionApplication.h"
#include "net/SessionClientGame.h"

// Recording stand-ins for the application and the client game the client
// server session talks to. Each call appends a line such as
// "onChatMessage 0 1" to calls; kept messages are held so tests can read them.

class RecordingApplication : public SessionApplication {
public:
    void onResolvingHostName(const TString& hostName) override;
    void onConnecting(const TString& address) override;
    void onConnected() override;
    void onConnectFailed(int32_t code) override;
    void onNetworkError(int32_t code) override;
    void filterChatText(TString& text) override;
    void setRegisteredUser(bool registered) override;
    void onChatMessage(size_t position, int32_t kind) override;
    void onLobbyListReceived(std::unique_ptr<CMNLobbyListMessage>& message) override;
    void onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message) override;
    void onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& message) override;
    void onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& message) override;
    void onGameStateReceived(const CMNGameStateMessage& message) override;
    void onGameStarted(const CMNGameStartedMessage& message) override;
    void onPlayerEnteredLobby(std::unique_ptr<CMNPlayerEnteredLobbyMessage>& message) override;
    void onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& message) override;
    void onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& message) override;
    void onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& message) override;
    void onCreateAccountResult(int32_t result) override;
    void onPasswordReminderResult(int32_t result) override;
    void flagNextNetError() override;
    void onStartGameFailed() override;
    void onJoinGameFailed() override;
    void setDisconnectReason(int32_t reason) override;
    void switchToGameScreen() override;
    void setPlayerFlagA(int32_t playerId) override;
    void setPlayerFlagB(int32_t playerId) override;
    void setPlayerFlagC(int32_t playerId) override;

    bool called(const std::string& line) const;

    std::vector<std::string> calls;
    bool registeredUser = false;
    // The word the chat filter masks.
    std::u16string maskedWord = u"darn";
    std::unique_ptr<CMNLobbyListMessage> lobbyList;    // kept, as the application does
    std::unique_ptr<CMNLobbyStateMessage> lobbyState;  // kept, as the lobby screen does
};

class RecordingClientGame : public SessionClientGame {
public:
    bool isLoaded() const override;
    void requestGameLoad() override;
    bool readGameState(const CMNGameStateRecord& record) override;
    int32_t getGameState() const override { return gameState; }
    void setLocalPlayerState(int32_t state) override;
    void setReportLoaded(bool report) override;
    CMNLobbyGame& getCurrentLobbyGame() override { return lobbyGame; }
    bool hasRevertedMove(int32_t requestNumber) const override;
    bool markStacks(int32_t sourceStackId, int32_t destStackId, int32_t requestNumber) override;
    void rememberSentMove(std::unique_ptr<CLIPendingMove> pending) override;
    bool applyRemoteMove(std::unique_ptr<CMNMoveMessage>& message, bool atOnce,
                         bool resync) override;
    bool applyResyncMove(std::unique_ptr<CMNMoveMessage>& message) override;
    void deferMoveMessage(std::unique_ptr<CMNNetMessage> message) override;
    bool applyRemoteStockClick(std::unique_ptr<CMNStockClickMessage>& message,
                               bool atOnce) override;
    bool onMoveRejected(std::unique_ptr<CMNMoveRejectedMessage>& message, bool atOnce) override;
    bool onGameOverReceived(std::unique_ptr<CMNGameOverMessage>& message) override;

    bool called(const std::string& line) const;
    // What the client game's frame update does for the session: once the game
    // received as a full state has loaded, report it (once).
    void frameUpdate(CLIServerSession& session);

    std::vector<std::string> calls;
    // Loaded at once, or after this many more isLoaded() polls; never when -1.
    mutable std::atomic<int> pollsUntilLoaded{0};
    mutable int loadedPolls = 0;
    int32_t gameState = 0;
    bool reportLoaded = false;
    std::vector<int32_t> knownStacks;  // the stack ids markStacks finds
    std::vector<int32_t> revertedMoves;
    CMNLobbyGame lobbyGame;
    std::vector<std::unique_ptr<CLIPendingMove>> sentMoves;
    std::vector<std::unique_ptr<CMNNetMessage>> deferred;
    std::unique_ptr<CMNGameOverMessage> gameOver;
    int32_t gameStateGameId = -1;
};
