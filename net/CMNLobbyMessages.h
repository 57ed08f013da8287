#pragma once

#include <cstdint>
#include <vector>

#include "core/TString.h"
#include "net/CMNLobbyRecords.h"
#include "net/CMNNetMessage.h"
#include "net/CMNNewsItem.h"

// The lobby, account and chat messages: everything outside a running game.

// Chat kinds.
enum : int32_t {
    eChatLobby = 0,
    eChatGame = 1,
    eChatPrivate = 2,
};

// A chat line (type 1). The target travels only with a private line.
class CMNChatMessage : public CMNNetMessage {
public:
    CMNChatMessage() : CMNNetMessage(eNetMsgChat) {}
    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t senderId = -1;
    TString chatText;
    int32_t kind = eChatLobby;  // one byte on the wire
    int32_t targetId = -1;
};

// Reads one i32 after the header; the base of the server's id messages.
class CMNIdMessage : public CMNNetMessage {
public:
    explicit CMNIdMessage(uint8_t messageType) : CMNNetMessage(messageType) {}
    void read(OVDeserializer& in);

    int32_t id = -1;
};

// The player id the server gives the local player (type 4).
class CMNPlayerIdMessage : public CMNIdMessage {
public:
    CMNPlayerIdMessage() : CMNIdMessage(eNetMsgPlayerId) {}
    int32_t playerId() const { return id; }
};

// A game went away (type 9).
class CMNGameRemovedMessage : public CMNIdMessage {
public:
    CMNGameRemovedMessage() : CMNIdMessage(eNetMsgGameRemoved) {}
    int32_t gameId() const { return id; }
};

// A game of the lobby started (type 19).
class CMNGameStartedMessage : public CMNIdMessage {
public:
    CMNGameStartedMessage() : CMNIdMessage(eNetMsgGameStarted) {}
    int32_t gameId() const { return id; }
};

// A player left the lobby (type 36).
class CMNPlayerLeftLobbyMessage : public CMNIdMessage {
public:
    CMNPlayerLeftLobbyMessage() : CMNIdMessage(eNetMsgPlayerLeftLobby) {}
    int32_t playerId() const { return id; }
};

// Reads one byte after the header into an i32; the base of the server's
// result and reason messages.
class CMNByteMessage : public CMNNetMessage {
public:
    explicit CMNByteMessage(uint8_t messageType) : CMNNetMessage(messageType) {}
    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t value = 0;
};

// The local player leaves a game (type 8): 0 backing out, 1 quitting the
// program, 2 leaving a game that has not started.
class CMNLeaveGameMessage : public CMNByteMessage {
public:
    CMNLeaveGameMessage() : CMNByteMessage(eNetMsgLeaveGame) {}
};

// The result of an account creation (type 37).
class CMNCreateAccountResultMessage : public CMNByteMessage {
public:
    CMNCreateAccountResultMessage() : CMNByteMessage(eNetMsgCreateAccountResult) {}
};

// The result of a password reminder (type 51).
class CMNPasswordReminderResultMessage : public CMNByteMessage {
public:
    CMNPasswordReminderResultMessage() : CMNByteMessage(eNetMsgPasswordReminderResult) {}
};

// Why the server ended the connection (type 63).
class CMNDisconnectReasonMessage : public CMNByteMessage {
public:
    CMNDisconnectReasonMessage() : CMNByteMessage(eNetMsgDisconnectReason) {}
};

// Publish a new game (type 12) with the local player's character 1..4.
class CMNCreateGameMessage : public CMNNetMessage {
public:
    CMNCreateGameMessage() : CMNNetMessage(eNetMsgCreateGame) {}
    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    CMNGameOptions options;
    uint8_t character = 0;
};

// A game was created (type 13).
class CMNGameCreatedMessage : public CMNNetMessage {
public:
    CMNGameCreatedMessage() : CMNNetMessage(eNetMsgGameCreated) {}
    void read(OVDeserializer& in);

    int32_t gameId = -1;
    int32_t hostPlayerId = -1;
    CMNGameOptions options;
};

// The host starts its game (type 14).
class CMNStartGameMessage : public CMNNetMessage {
public:
    CMNStartGameMessage() : CMNNetMessage(eNetMsgStartGame) {}
    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t numPlayers = 0;
};

// Join a game (type 15) with the local player's character 1..4.
class CMNJoinGameMessage : public CMNNetMessage {
public:
    CMNJoinGameMessage() : CMNNetMessage(eNetMsgJoinGame) {}
    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t gameId = -1;
    uint8_t character = 0;
};

// A player joined a game (type 16).
class CMNGameJoinedMessage : public CMNNetMessage {
public:
    CMNGameJoinedMessage() : CMNNetMessage(eNetMsgGameJoined) {}
    void read(OVDeserializer& in);

    int32_t gameId = -1;
    int32_t playerId = -1;
};

// One lobby server (type 27).
class CMNLobbyInfoMessage : public CMNNetMessage {
public:
    CMNLobbyInfoMessage() : CMNNetMessage(eNetMsgLobbyInfo) {}
    void read(OVDeserializer& in);

    CMNLobbyInfo info;
};

// The master server's answer to a login (type 28): news, the lobby servers,
// the transport's keep-alive and time-out values, and whether the user may
// chat (0 for a guest).
class CMNLobbyListMessage : public CMNNetMessage {
public:
    CMNLobbyListMessage() : CMNNetMessage(eNetMsgLobbyList) {}
    void read(OVDeserializer& in);

    // The lobby with that id; the last one when several match.
    const CMNLobbyInfo* findLobby(int32_t lobbyId) const;

    std::vector<CMNNewsItem> newsItems;
    std::vector<CMNLobbyInfo> lobbies;
    int32_t keepAliveInterval = 0;  // seconds
    int32_t timeoutInterval = 0;    // seconds
    int32_t timeoutCount = 3;
    uint8_t chatAllowed = 0;
};

// The state of the lobby the local player entered (type 34).
class CMNLobbyStateMessage : public CMNNetMessage {
public:
    CMNLobbyStateMessage() : CMNNetMessage(eNetMsgLobbyState) {}
    void read(OVDeserializer& in);

    int32_t localPlayerId = -1;
    TString localPlayerName;
    CMNLobbyPlayerList players;
    CMNLobbyGameList openGames;
    CMNLobbyGameList runningGames;
};

// A player entered the lobby (type 35).
class CMNPlayerEnteredLobbyMessage : public CMNNetMessage {
public:
    CMNPlayerEnteredLobbyMessage() : CMNNetMessage(eNetMsgPlayerEnteredLobby) {}
    void read(OVDeserializer& in);

    CMNLobbyPlayer player;
};

// A player's state in a game changed (type 45).
class CMNPlayerStateMessage : public CMNNetMessage {
public:
    CMNPlayerStateMessage() : CMNNetMessage(eNetMsgPlayerState) {}
    void read(OVDeserializer& in);

    int32_t gameId = -1;
    int32_t playerId = -1;
    int32_t playerState = 0;  // one byte on the wire
};

// Replies that are their header alone.
class CMNSessionTimeoutMessage : public CMNNetMessage {
public:
    CMNSessionTimeoutMessage() : CMNNetMessage(eNetMsgSessionTimeout) {}
};

class CMNStartGameFailedMessage : public CMNNetMessage {
public:
    CMNStartGameFailedMessage() : CMNNetMessage(eNetMsgStartGameFailed) {}
};

class CMNJoinGameFailedMessage : public CMNNetMessage {
public:
    CMNJoinGameFailedMessage() : CMNNetMessage(eNetMsgJoinGameFailed) {}
};

// The local player enters its game (type 60).
class CMNEnterGameMessage : public CMNNetMessage {
public:
    CMNEnterGameMessage() : CMNNetMessage(eNetMsgEnterGame) {}
    void read(OVDeserializer& in);

    CMNLobbyGame game;
    int32_t localPlayerId = -1;
    TString localPlayerName;
};
