#pragma once

#include <cstdint>

#include "core/TString.h"
#include "net/CMNNetMessage.h"

// Login request kinds.
enum : int32_t {
    eLoginRequestLogin = 2,
    eLoginRequestCreateAccount = 3,
    eLoginRequestEnterLobby = 4,
    eLoginRequestPasswordReminder = 6,
};

// Connect and login result codes.
enum : int32_t {
    eNetResultOk = 0,
    eNetResultNoResponse = 1,
    eNetResultTimedOut = 2,
    eNetResultUserCancelled = 3,
    eNetResultHostRejected = 4,
    eNetResultVersionOutOfDate = 10,
    eNetResultInvalidLogin = 11,
    eNetResultHostNameNotResolved = 14,
    eNetResultBanned = 15,
    eNetResultCouldNotConnect = 16,
};

// The first message on a new connection (type 46), always with request number
// -1. The password travels as the server expects it; it is never logged.
class CMNLoginMessage : public CMNNetMessage {
public:
    CMNLoginMessage() : CMNNetMessage(eNetMsgLogin) {}
    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t protocolByte = 0;  // sent as one byte
    int32_t requestKind = 0;   // sent as one byte
    TString userName;
    TString password;
    TString email;
    TString clientVersion;
    int32_t newestNewsId = 0;
};

// The server's answer to a login (type 31); also made by the transport when
// the peer closes while the answer is pending.
class CMNConnectResultMessage : public CMNNetMessage {
public:
    CMNConnectResultMessage() : CMNNetMessage(eNetMsgConnectResult) {}
    void read(OVDeserializer& in);

    int32_t resultCode = eNetResultUserCancelled;  // read as one byte
};

// Made by the transport only, never on the wire (type 32).
class CMNConnectionLostMessage : public CMNNetMessage {
public:
    CMNConnectionLostMessage() : CMNNetMessage(eNetMsgConnectionLost) {}
};

// The server refused the login (type 53).
class CMNLoginRejectedMessage : public CMNNetMessage {
public:
    CMNLoginRejectedMessage() : CMNNetMessage(eNetMsgLoginRejected) {}
    void read(OVDeserializer& in);

    int32_t reason = 0;  // read as one byte
};

// Sent when nothing else was sent for a while (type 61).
class CMNKeepAliveMessage : public CMNNetMessage {
public:
    CMNKeepAliveMessage() : CMNNetMessage(eNetMsgKeepAlive) {}
};
