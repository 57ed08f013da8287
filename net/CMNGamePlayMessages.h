#pragma once

#include <cstdint>

#include "net/CMNGameStateRecord.h"
#include "net/CMNNetMessage.h"

// The small messages of a running Internet game. The move and the game-over
// message have headers of their own.

// A click on a player's stock (type 7); the client sends the local player's id.
class CMNStockClickMessage : public CMNNetMessage {
public:
    CMNStockClickMessage() : CMNNetMessage(eNetMsgStockClick) {}
    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t playerId = -1;
};

// The server refused the client's move with this request number (type 10).
class CMNMoveRejectedMessage : public CMNNetMessage {
public:
    CMNMoveRejectedMessage() : CMNNetMessage(eNetMsgMoveRejected) {}
    void read(OVDeserializer& in);

    int32_t requestId = -1;
    int32_t playerId = -1;
};

// The whole table, sent to a client that enters or re-enters a game (type 17).
class CMNGameStateMessage : public CMNNetMessage {
public:
    CMNGameStateMessage() : CMNNetMessage(eNetMsgGameState) {}
    void read(OVDeserializer& in);

    CMNGameStateRecord gameState;
};

// Messages that are their header alone.
class CMNEmptyMessage : public CMNNetMessage {
public:
    explicit CMNEmptyMessage(uint8_t messageType) : CMNNetMessage(messageType) {}
};

// The game of the last full game state has finished loading (type 18).
class CMNGameLoadedMessage : public CMNEmptyMessage {
public:
    CMNGameLoadedMessage() : CMNEmptyMessage(eNetMsgGameLoaded) {}
};

// The local player starts the next game of the series (type 21).
class CMNReadyForNextGameMessage : public CMNEmptyMessage {
public:
    CMNReadyForNextGameMessage() : CMNEmptyMessage(eNetMsgReadyForNextGame) {}
};

// The local player asks to end the running game (type 44).
class CMNEndGameRequestMessage : public CMNEmptyMessage {
public:
    CMNEndGameRequestMessage() : CMNEmptyMessage(eNetMsgEndGameRequest) {}
};

// A full game state has arrived (type 56).
class CMNGameStateReceivedMessage : public CMNEmptyMessage {
public:
    CMNGameStateReceivedMessage() : CMNEmptyMessage(eNetMsgGameStateReceived) {}
};

// Sent by the server; the client drops it (type 58).
class CMNUnhandledEmptyMessage : public CMNEmptyMessage {
public:
    CMNUnhandledEmptyMessage() : CMNEmptyMessage(eNetMsgUnhandledEmpty) {}
};

// Flags A, B and C of one player while the next game of a series is prepared
// (types 52, 57 and 55).
class CMNSetPlayerFlagMessage : public CMNNetMessage {
public:
    explicit CMNSetPlayerFlagMessage(uint8_t messageType) : CMNNetMessage(messageType) {}
    void read(OVDeserializer& in);

    int32_t playerId = -1;
};

class CMNSetPlayerFlagAMessage : public CMNSetPlayerFlagMessage {
public:
    CMNSetPlayerFlagAMessage() : CMNSetPlayerFlagMessage(eNetMsgSetPlayerFlagA) {}
};

class CMNSetPlayerFlagBMessage : public CMNSetPlayerFlagMessage {
public:
    CMNSetPlayerFlagBMessage() : CMNSetPlayerFlagMessage(eNetMsgSetPlayerFlagB) {}
};

class CMNSetPlayerFlagCMessage : public CMNSetPlayerFlagMessage {
public:
    CMNSetPlayerFlagCMessage() : CMNSetPlayerFlagMessage(eNetMsgSetPlayerFlagC) {}
};

// Six numbers the client reads and drops (type 62).
class CMNUnhandledSixIntMessage : public CMNNetMessage {
public:
    CMNUnhandledSixIntMessage() : CMNNetMessage(eNetMsgUnhandledSixInt) {}
    void read(OVDeserializer& in);

    int32_t values[6] = {0, 0, 0, 0, 3, 3};
};
