#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/TString.h"

class CMNLobbyListMessage;
class CMNLobbyStateMessage;
class CMNGameCreatedMessage;
class CMNGameJoinedMessage;
class CMNGameStateMessage;
class CMNGameStartedMessage;
class CMNPlayerEnteredLobbyMessage;
class CMNPlayerLeftLobbyMessage;
class CMNGameRemovedMessage;
class CMNPlayerStateMessage;

/*
================================================================================
SessionApplication

What the client server session calls on the application: connection events
for the main menu, the chat filter and the registered-user flag, and the
forwarders that pass lobby and menu events on to the screens. The application
implements it; the session never owns it.

A forwarder that takes a message by unique_ptr reference keeps it by moving it
out (the lobby screen keeps the lists it was given); whatever it leaves there
is deleted after the call. onResolvingHostName runs on the lobby worker
thread; everything else on the window thread.
================================================================================
*/
class SessionApplication {
public:
    virtual ~SessionApplication() = default;

    virtual void onResolvingHostName(const TString& hostName) = 0;
    virtual void onConnecting(const TString& address) = 0;
    virtual void onConnected() = 0;
    virtual void onConnectFailed(int32_t code) = 0;
    virtual void onNetworkError(int32_t code) = 0;

    // Masks the chat word list in place.
    virtual void filterChatText(TString& text) = 0;
    // From every lobby list: false for a login the server does not count as
    // registered (a guest); the chat send paths refuse while it is false.
    virtual void setRegisteredUser(bool registered) = 0;
    // A chat line was stored at that position of the session's list of the kind.
    virtual void onChatMessage(size_t position, int32_t kind) = 0;

    virtual void onLobbyListReceived(std::unique_ptr<CMNLobbyListMessage>& message) = 0;
    virtual void onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message) = 0;
    virtual void onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& message) = 0;
    virtual void onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& message) = 0;
    // After the client game has read the state.
    virtual void onGameStateReceived(const CMNGameStateMessage& message) = 0;
    virtual void onGameStarted(const CMNGameStartedMessage& message) = 0;
    virtual void onPlayerEnteredLobby(std::unique_ptr<CMNPlayerEnteredLobbyMessage>& message) = 0;
    virtual void onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& message) = 0;
    virtual void onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& message) = 0;
    virtual void onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& message) = 0;
    virtual void onCreateAccountResult(int32_t result) = 0;
    virtual void onPasswordReminderResult(int32_t result) = 0;
    // The next network error is shown as a time-out.
    virtual void flagNextNetError() = 0;
    virtual void onStartGameFailed() = 0;
    virtual void onJoinGameFailed() = 0;
    virtual void setDisconnectReason(int32_t reason) = 0;
    virtual void switchToGameScreen() = 0;
    virtual void setPlayerFlagA(int32_t playerId) = 0;
    virtual void setPlayerFlagB(int32_t playerId) = 0;
    virtual void setPlayerFlagC(int32_t playerId) = 0;
};
