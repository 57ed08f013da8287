#pragma once

#include <cstdint>

#include "core/TString.h"

class OVSerializer;
class OVDeserializer;

// Message type numbers: the byte after a frame's length prefix. Numbers not
// listed here have no class; the factory makes nothing of them.
enum : uint8_t {
    eNetMsgChat = 1,
    eNetMsgPlayerId = 4,
    eNetMsgMove = 6,
    eNetMsgStockClick = 7,
    eNetMsgLeaveGame = 8,
    eNetMsgGameRemoved = 9,
    eNetMsgMoveRejected = 10,
    eNetMsgCreateGame = 12,
    eNetMsgGameCreated = 13,
    eNetMsgStartGame = 14,
    eNetMsgJoinGame = 15,
    eNetMsgGameJoined = 16,
    eNetMsgGameState = 17,
    eNetMsgGameLoaded = 18,
    eNetMsgGameStarted = 19,
    eNetMsgGameOver = 20,
    eNetMsgReadyForNextGame = 21,
    eNetMsgLobbyInfo = 27,
    eNetMsgLobbyList = 28,
    eNetMsgConnectResult = 31,
    eNetMsgConnectionLost = 32,
    eNetMsgLobbyState = 34,
    eNetMsgPlayerEnteredLobby = 35,
    eNetMsgPlayerLeftLobby = 36,
    eNetMsgCreateAccountResult = 37,
    eNetMsgEndGameRequest = 44,
    eNetMsgPlayerState = 45,
    eNetMsgLogin = 46,
    eNetMsgSessionTimeout = 48,
    eNetMsgStartGameFailed = 49,
    eNetMsgJoinGameFailed = 50,
    eNetMsgPasswordReminderResult = 51,
    eNetMsgSetPlayerFlagA = 52,
    eNetMsgLoginRejected = 53,
    eNetMsgSetPlayerFlagC = 55,
    eNetMsgGameStateReceived = 56,
    eNetMsgSetPlayerFlagB = 57,
    eNetMsgUnhandledEmpty = 58,
    eNetMsgEnterGame = 60,
    eNetMsgKeepAlive = 61,
    eNetMsgUnhandledSixInt = 62,
    eNetMsgDisconnectReason = 63,
};

/*
================================================================================
CMNNetMessage

Base of every message of the lobby and game protocol. A message travels as one
frame: u16 length (counting itself), u8 type, i32 request number, then the
body of its class. Each class reads itself from an OVDeserializer and, when the
client sends it, writes itself into an OVSerializer; both start with the
header operations below and stop at the first error. Reading and writing are
plain operations of each class (the factory knows the class from the type), so
the destructor is the only virtual operation.

requestNumber is the session's number of a client request (-1 when none);
replies refer to it. connection is the socket a message arrived on, -1 for one
built locally; text is never sent or read.
================================================================================
*/
class CMNNetMessage {
public:
    explicit CMNNetMessage(uint8_t messageType = 0) : type(messageType) {}
    virtual ~CMNNetMessage() = default;

    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    uint8_t type = 0;
    int32_t requestNumber = -1;
    int32_t connection = -1;
    TString text;
};

// A message with one i32 after the header.
class CMNIntMessage : public CMNNetMessage {
public:
    explicit CMNIntMessage(uint8_t messageType) : CMNNetMessage(messageType) {}

    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t value = -1;
};
