#pragma once

#include <cstdint>

#include "core/TString.h"

class OVNetSession;

// The master server listens on this port.
inline constexpr int32_t kMasterServerPort = 25941;

// Transport states.
enum : int32_t {
    eClientIdle = 1,
    eClientConnecting = 3,
    eClientConnected = 4,
    eClientClosedByPeer = 5,
    eClientError = 6,
};

/*
================================================================================
OVClient

The transport of a network session: one connection to a lobby or master
server, driven by the session once per frame on the window thread. It reports
every connection event to its owner session (never owned by it) and hands each
received message to the owner's queue.

keepAliveInterval and timeoutInterval are seconds (0 = off); the receive
time-out is timeoutInterval x timeoutCount. The times are gAppTime values, 0
for none.
================================================================================
*/
class OVClient {
public:
    virtual ~OVClient() = default;

    virtual bool startup() = 0;
    virtual bool init() = 0;
    virtual bool cleanup() = 0;
    virtual bool shutdown() = 0;
    virtual bool connectToServer(int32_t requestKind, const TString& address, int32_t port) = 0;
    virtual bool sendMessage(const uint8_t* bytes, int32_t length) = 0;
    virtual void process() = 0;
    virtual void preProcess() {}
    // Runs on the lobby worker thread and blocks it for the look-up.
    virtual bool getMasterServerIP(TString& address, int32_t serverNumber) = 0;

    OVNetSession* ownerSession = nullptr;
    int32_t port = -1;
    uint32_t keepAliveInterval = 0;
    uint32_t timeoutInterval = 0;
    double lastSendTime = 0.0;
    double lastReceiveTime = 0.0;
    uint32_t timeoutCount = 3;
};
