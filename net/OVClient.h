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
time-out is timeoutInterval x timeoutCount, but never shorter than
kMinReceiveTimeoutSeconds: a server that sends a count of 0, or a window of a
second or two, would otherwise have the link dropped by any short stall of the
network or of the window thread. setIntervals() logs when it raises a server's
window to that floor. The times are gAppTime values, 0 for none.

A server that takes the connection and then says nothing must not leave the
client waiting for ever: a connect that has not completed after
kConnectWaitSeconds fails as "no response", and a login that has had no answer
kLoginWaitSeconds after the connect completed fails as "timed out". Both are
reported like any other connect result; they are the two codes after which
the application tries the other master server.
================================================================================
*/
class OVClient {
public:
    // 15 s outlasts TCP's first retransmissions after a lost segment
    // (1 + 2 + 4 s) plus a window-thread stall of a few seconds (a game load),
    // yet still notices a dead server quickly.
    static constexpr uint32_t kMinReceiveTimeoutSeconds = 15;
    // A connect still pending after 30 s has already had its SYN resent four
    // times (1, 2, 4, 8 s apart); the system's own limit is about two minutes.
    static constexpr double kConnectWaitSeconds = 30.0;
    // A login is a single request and answer; 30 s leaves a loaded server
    // ample time.
    static constexpr double kLoginWaitSeconds = 30.0;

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

    // The server's keep-alive and receive time-out values; logs when the
    // time-out window is raised to the floor.
    void setIntervals(uint32_t keepAlive, uint32_t timeout, uint32_t count);
    // Seconds of silence from the server after which the connection is given
    // up: timeoutInterval x timeoutCount, at least kMinReceiveTimeoutSeconds.
    // Only meaningful while timeoutInterval is not 0.
    double receiveTimeoutSeconds() const;

    OVNetSession* ownerSession = nullptr;
    int32_t port = -1;
    uint32_t keepAliveInterval = 0;
    uint32_t timeoutInterval = 0;
    double lastSendTime = 0.0;
    double lastReceiveTime = 0.0;
    uint32_t timeoutCount = 3;
};
