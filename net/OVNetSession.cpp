/*
 * Sits between the application and its transport. Transport events arrive through the on...
 * callbacks, which move sessionState through resolving, connecting, connected (login sent) and
 * logged in. Received messages go into a locked queue that pumpMessages drains on the
 * application's side. pushMessage bounds that queue so a flooding server is detected, while
 * pushNotice always queues the transport's own connection notices. Failed connects, rejections and
 * lost connections all reach closeSocket, which returns the state to idle.
 */
#include "net/OVNetSession.h"

#include <algorithm>

#include "core/OVLog.h"
#include "net/CMNSessionMessages.h"
#include "net/OVClientTCP2.h"
#include "net/OVSerializer.h"

namespace {
constexpr int32_t kSerializerCapacity = 1024;

// Maps the server's rejection reason to a connect result; reasons other than 0, 1 and 4 are
// reported as a plain failure to connect.
int32_t resultForRejection(int32_t reason) {
    switch (reason) {
        case 0:
            return eNetResultVersionOutOfDate;
        case 1:
            return eNetResultInvalidLogin;
        case 4:
            return eNetResultBanned;
        default:
            return eNetResultCouldNotConnect;
    }
}
}  // namespace

OVNetSession::OVNetSession() = default;

OVNetSession::~OVNetSession() {
    clearMessages();
}

bool OVNetSession::onResolvingHost(const TString&) {
    sessionState = eSessionResolving;
    return true;
}

bool OVNetSession::onConnecting(const TString&) {
    sessionState = eSessionConnecting;
    return true;
}

// Called by the transport once the connect completes. The state moves to connected before the
// send, and the transport's login wait runs from this point.
bool OVNetSession::onConnected() {
    sessionState = eSessionConnected;
    CMNLoginMessage login;
    login.requestNumber = -1;
    login.protocolByte = protocolByte;
    login.requestKind = requestKind.load();
    login.userName = userName;
    login.password = password;
    login.email = email;
    login.clientVersion = clientVersion;
    login.newestNewsId = getNewestNewsId();
    OVSerializer out(kSerializerCapacity);
    login.write(out);
    // A login too large for the 1024-byte serializer is not sent; the transport's login-wait limit
    // then ends the attempt.
    if (out.getError() != 0) {
        return false;
    }
    return sendData(out.getBuffer(), out.getSize());
}

bool OVNetSession::onConnectResult(int32_t code) {
    if (code == eNetResultOk) {
        sessionState = eSessionLoggedIn;
    } else {
        // Any failure closes the socket, which also returns the state to idle.
        closeSocket();
    }
    return true;
}

bool OVNetSession::onConnectionLost() {
    sessionState = eSessionIdle;
    // Whatever state it was in, the transport must really be shut.
    socketOpen = true;
    closeSocket();
    return true;
}

bool OVNetSession::createClient() {
    return createClient(std::make_unique<OVClientTCP2>());
}

bool OVNetSession::createClient(std::unique_ptr<OVClient> client) {
    if (client == nullptr) {
        return false;
    }
    transport = std::move(client);
    // The transport reports back through ownerSession, so it is set before startup runs.
    transport->ownerSession = this;
    return transport->startup();
}

bool OVNetSession::openSocket() {
    // createClient must come first; without a transport this fails.
    if (transport == nullptr || !transport->init()) {
        return false;
    }
    socketOpen = true;
    return true;
}

bool OVNetSession::connectToServer(int32_t kind, const TString& address, int32_t port) {
    // Set before the call because a failing transport does not report back; it is reset to idle on
    // failure. On success the transport's onConnecting sets the same state.
    sessionState = eSessionConnecting;
    if (transport == nullptr || !transport->connectToServer(kind, address, port)) {
        sessionState = eSessionIdle;
        return false;
    }
    return true;
}

bool OVNetSession::closeSocket() {
    if (!socketOpen) {
        return true;
    }
    sessionState = eSessionIdle;
    // With no transport there is nothing to shut, so it counts as closed. If shutdown fails,
    // socketOpen stays true so a later call tries again.
    const bool closed = transport == nullptr || transport->shutdown();
    if (closed) {
        socketOpen = false;
    }
    return closed;
}

bool OVNetSession::destroyClient() {
    // The transport is cleaned up and released only after the socket is closed; a failed step
    // keeps it so the call can be repeated.
    if (!closeSocket()) {
        return false;
    }
    if (transport != nullptr) {
        if (!transport->cleanup()) {
            return false;
        }
        transport.reset();
    }
    return true;
}

void OVNetSession::process() {
    if (transport != nullptr) {
        transport->process();
    }
}

void OVNetSession::pumpMessages() {
    if (!isReadyForMessages()) {
        return;
    }
    size_t count = 0;
    {
        plat::ScopedLock hold(queueLock);
        // The count is taken once and capped at kMaxMessagesPerPump, so messages pushed while
        // handlers run wait for the next pump.
        count = std::min(receivedQueue.size(), static_cast<size_t>(kMaxMessagesPerPump));
    }
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<CMNNetMessage> message;
        {
            plat::ScopedLock hold(queueLock);
            if (receivedQueue.empty()) {
                // A handler cleared the queue.
                return;
            }
            message = std::move(receivedQueue.front());
            receivedQueue.pop_front();
        }
        // The lock is released around the handler, so a handler may push, clear or count messages
        // without deadlocking.
        handleMessage(message);
        // Whatever the handler left here was not kept.
    }
}

bool OVNetSession::getMasterServerIP(TString& address, int32_t serverNumber) {
    return transport != nullptr && transport->getMasterServerIP(address, serverNumber);
}

void OVNetSession::setLoginInfo(const TString& user, const TString& pass, const TString& mail) {
    userName = user;
    password = pass;
    email = mail;
    playerName = user;
}

void OVNetSession::setUserAndPassword(const TString& user, const TString& pass) {
    setLoginInfo(user, pass, TString());
}

bool OVNetSession::sendData(const uint8_t* bytes, int32_t length) {
    return transport != nullptr && transport->sendMessage(bytes, length);
}

int32_t OVNetSession::nextSequenceNumber() {
    return ++sequenceCounter;
}

bool OVNetSession::pushMessage(std::unique_ptr<CMNNetMessage> message) {
    if (message == nullptr) {
        return true;
    }
    {
        plat::ScopedLock hold(queueLock);
        // Only server messages are bounded; a false result makes the transport drop the
        // connection.
        if (receivedQueue.size() < kMaxQueuedMessages) {
            receivedQueue.push_back(std::move(message));
            return true;
        }
    }
    // On this path the message was never moved, so its type can still be logged; it is destroyed
    // on return.
    gLog.logMessage(eLogLevelNetwork,
                    u"OVNetSession::pushMessage--> received queue full ([%d] messages), message "
                    u"type [%d] dropped",
                    static_cast<int32_t>(kMaxQueuedMessages), message->type);
    return false;
}

void OVNetSession::pushNotice(std::unique_ptr<CMNNetMessage> message) {
    if (message == nullptr) {
        return;
    }
    plat::ScopedLock hold(queueLock);
    // Notices bypass the bound, so the end of a connection is still reported when the queue is
    // full.
    receivedQueue.push_back(std::move(message));
}

bool OVNetSession::sendKeepAlive() {
    CMNKeepAliveMessage keepAlive;
    // Sequence numbers start at 1 and rise with each keep-alive; the login uses -1 instead.
    keepAlive.requestNumber = nextSequenceNumber();
    OVSerializer out(kSerializerCapacity);
    keepAlive.write(out);
    return out.getError() == 0 && sendData(out.getBuffer(), out.getSize());
}

void OVNetSession::clearMessages() {
    std::deque<std::unique_ptr<CMNNetMessage>> dropped;
    {
        plat::ScopedLock hold(queueLock);
        // Swapping under the lock empties the queue in one step; destroying the messages outside
        // it keeps the lock short.
        dropped.swap(receivedQueue);
    }
    // Deleted outside the lock, front first.
    while (!dropped.empty()) {
        dropped.pop_front();
    }
}

size_t OVNetSession::queuedMessageCount() const {
    plat::ScopedLock hold(queueLock);
    return receivedQueue.size();
}

bool OVNetSession::handleSessionMessage(CMNNetMessage& message) {
    switch (message.type) {
        case eNetMsgConnectResult:
            // The cast guards against a message whose type field does not match its class; such a
            // message is ignored.
            if (auto* result = dynamic_cast<CMNConnectResultMessage*>(&message)) {
                onConnectResult(result->resultCode);
            }
            break;
        case eNetMsgConnectionLost:
            onConnectionLost();
            break;
        case eNetMsgLoginRejected:
            if (auto* rejected = dynamic_cast<CMNLoginRejectedMessage*>(&message)) {
                onConnectResult(resultForRejection(rejected->reason));
            }
            break;
        default:
            break;
    }
    return true;
}
