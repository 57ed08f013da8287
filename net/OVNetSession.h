#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "core/TString.h"
#include "net/CMNNetMessage.h"
#include "net/OVClient.h"
#include "platform/RecursiveLock.h"

// Session states; 4 is online, everything else a local game.
enum : int32_t {
    eSessionIdle = 0,
    eSessionResolving = 1,
    eSessionConnecting = 2,
    eSessionConnected = 3,  // TCP connected, login sent, answer pending
    eSessionLoggedIn = 4,
};

/*
================================================================================
OVNetSession

The protocol-independent half of a connection to a lobby or master server. It
owns the transport, keeps the login credentials, sends the login as soon as
the connection stands, numbers the client's requests (the first gets 1; the
login always carries -1), and buffers every received message in a locked
queue until the application pumps it into handleMessage, once per frame.

pumpMessages() hands on at most 100 messages a frame, and holds the queue's
lock only while it takes one out: a handler may push, send or close freely. A
handler that wants to keep a message moves it out of the pointer it is given;
whatever it leaves there is deleted by the pump.

The queue holds at most kMaxQueuedMessages received messages: pushMessage()
refuses the next one (with a log line), and the transport then drops the
server that floods it. The transport's own connection notices go in with
pushNotice(), which the bound never refuses, so a lost connection is always
reported.

The session state is atomic because the master-server look-up runs on the
lobby worker thread and reports from there. The password is kept in memory
only and never logged.

  session.createClient();
  session.setUserAndPassword(user, password);
  session.openSocket();
  session.connectToServer(eLoginRequestLogin, u"10.0.0.5", port);
  each frame: session.process(); session.pumpMessages();
================================================================================
*/
class OVNetSession {
public:
    static constexpr int kMaxMessagesPerPump = 100;
    // 5000 messages are 50 frames of the pump, under a second at 60 frames a
    // second, and far more than a lobby sends while a game loads; even of the
    // largest messages (10 KB) they stay within some 50 MB.
    static constexpr size_t kMaxQueuedMessages = 5000;

    OVNetSession();
    virtual ~OVNetSession();
    OVNetSession(const OVNetSession&) = delete;
    OVNetSession& operator=(const OVNetSession&) = delete;

    // Connection events, called by the transport (onResolvingHost on the
    // lobby worker thread).
    virtual bool onResolvingHost(const TString& hostName);
    virtual bool onConnecting(const TString& address);
    virtual bool onConnected();
    virtual bool onConnectResult(int32_t code);
    virtual bool unusedQuery() { return true; }
    virtual bool onConnectionLost();
    virtual bool isReadyForMessages() { return true; }
    virtual int32_t getNewestNewsId() { return 0; }
    // Dispatches one received message. To keep it, move it out of message.
    virtual bool handleMessage(std::unique_ptr<CMNNetMessage>& message) = 0;

    bool createClient();
    // Uses the given transport instead of a TCP one (tests); false when null.
    bool createClient(std::unique_ptr<OVClient> client);
    bool openSocket();
    bool connectToServer(int32_t requestKind, const TString& address, int32_t port);
    bool closeSocket();
    bool destroyClient();
    void process();
    void pumpMessages();
    bool getMasterServerIP(TString& address, int32_t serverNumber);

    void setLoginInfo(const TString& user, const TString& pass, const TString& mail);
    void setUserAndPassword(const TString& user, const TString& pass);

    bool sendData(const uint8_t* bytes, int32_t length);
    int32_t nextSequenceNumber();
    TString getPlayerName() const { return playerName; }

    // False, the message deleted, when the queue is full.
    bool pushMessage(std::unique_ptr<CMNNetMessage> message);
    // Queues a connection notice of the transport (a lost connection, a
    // failed login) even when the queue is full.
    void pushNotice(std::unique_ptr<CMNNetMessage> message);
    bool sendKeepAlive();
    void clearMessages();
    size_t queuedMessageCount() const;
    // Types 31, 32 and 53; nothing for the others. Always true.
    bool handleSessionMessage(CMNNetMessage& message);

    OVClient* getTransport() const { return transport.get(); }
    int32_t getSessionState() const { return sessionState.load(); }

    // Read directly by the screens and the client game.
    std::atomic<int32_t> sessionState{eSessionIdle};
    int32_t localPlayerId = 0;

    // Set by the derived session and the application before a connect.
    int32_t protocolByte = 0;
    std::atomic<int32_t> requestKind{0};
    TString clientVersion;

protected:
    TString playerName;

private:
    std::deque<std::unique_ptr<CMNNetMessage>> receivedQueue;
    mutable plat::RecursiveLock queueLock;
    std::atomic<int32_t> sequenceCounter{0};
    std::atomic<bool> socketOpen{false};
    TString userName;
    TString password;
    TString email;
    std::unique_ptr<OVClient> transport;
};
