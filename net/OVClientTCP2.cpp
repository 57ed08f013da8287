/*
 * Drives one non-blocking TCP connection through connect, login wait and message exchange, with
 * process() called once per frame. connectToServer starts the connect and records phaseStartTime.
 * doSends notices the connect completing by writability and tells the owner, which sends the
 * login. doReceives then feeds bytes to the frame assembler, whose callback decodes each frame and
 * pushes it onto the owner's queue. Failure paths end either in an owner callback
 * (onConnectResult, onConnectionLost) or in a notice queued for the owner's pump. lastSendTime,
 * lastReceiveTime and phaseStartTime are gAppTime stamps shared by the keep-alive, receive
 * time-out and handshake-wait checks.
 */
#include "net/OVClientTCP2.h"

#include <array>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "net/CMNSessionMessages.h"
#include "net/GetNetMsgFromDeserializer.h"
#include "net/OVDeserializer.h"
#include "net/OVNetSession.h"

namespace {
// The master server's name is built from these and the server number; they
// belong to the deployment. No master server is run for this game, so the
// domain lies under ".invalid", which never resolves: a name anyone could
// register would receive every player's login.
constexpr const char* kMasterHostPrefix = "master";
// For example, server number 2 gives the host name "master2.trellanetables.invalid".
constexpr const char* kMasterHostDomain = ".trellanetables.invalid";
// An address of this many UTF-8 bytes or more is cut to one byte less before parsing.
constexpr size_t kMaxAddressBytes = 1024;
}  // namespace

// The default resolver is the platform's IPv4 look-up; setResolver can swap it.
OVClientTCP2::OVClientTCP2() : resolver(plat::resolveHostIPv4) {}

OVClientTCP2::~OVClientTCP2() {
    // shutdown() does nothing when the socket was never opened or is already closed.
    shutdown();
}

bool OVClientTCP2::startup() {
    // Sockets need no library start here.
    return true;
}

bool OVClientTCP2::init() {
    // Closes any socket left from an earlier init, so calling init again starts from a fresh
    // socket instead of keeping the old one open.
    shutdown();
    int error = 0;
    switch (socket.open(error)) {
        case plat::TcpSocket::OpenResult::NoSocket:
            gLog.logMessage(eLogLevelNetwork, u"OVClientTCP2::init could not create socket");
            return false;
        case plat::TcpSocket::OpenResult::NotNonBlocking:
            gLog.logMessage(eLogLevelNetwork,
                            u"OVClientTCP2::init could not make socket non blocking "
                            u"rc=[%d],WSAGetLastError=[%d]",
                            -1, error);
            return false;
        case plat::TcpSocket::OpenResult::Ok:
            break;
    }
    // Failing to disable Nagle's algorithm only delays small frames, so it is logged and init
    // still succeeds.
    if (!socket.setNoDelay(error)) {
        gLog.logMessage(
            eLogLevelNetwork,
            u"OVClientTCP2::init could not disable Nagling rc=[%d],WSAGetLastError=[%d]", -1,
            error);
    }
    // Drops partial frame bytes from a previous connection so they cannot be joined to the new
    // stream.
    assembler.reset();
    isOpen = true;
    return true;
}

bool OVClientTCP2::cleanup() {
    // Only returns the state to idle; the socket itself is closed by shutdown.
    clientState = eClientIdle;
    return true;
}

bool OVClientTCP2::shutdown() {
    // Repeated calls are harmless: after the first one isOpen is false and nothing is touched.
    if (!isOpen) {
        return true;
    }
    // Zeroing the stamps turns off the keep-alive and receive time-out checks in process() until
    // the next connection sends and receives.
    lastSendTime = 0.0;
    lastReceiveTime = 0.0;
    int error = 0;
    if (!socket.close(error)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::shutdown closesocket failed.  lastError=[%d]", error);
    }
    isOpen = false;
    clientState = eClientIdle;
    assembler.reset();
    return true;
}

bool OVClientTCP2::connectToServer(int32_t kind, const TString& address, int32_t serverPort) {
    port = serverPort;
    // Clearing both stamps keeps the keep-alive and time-out checks off until this new connection
    // has traffic.
    lastSendTime = 0.0;
    lastReceiveTime = 0.0;
    // The kind is stored on the owner before any check, so the login message built later in
    // onConnected carries it.
    if (ownerSession != nullptr) {
        ownerSession->requestKind = kind;
    }
    std::string narrow = address.toUtf8();
    // An over-long address is logged and cut to 1023 bytes; the dotted-address parse below then
    // decides whether it is usable.
    if (narrow.size() >= kMaxAddressBytes) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::connectToServer convertTStringToCharString failed "
                        u"specified serverIP=[%ls],port=[%d]",
                        address, serverPort);
        narrow.resize(kMaxAddressBytes - 1);
    }
    uint32_t ip = 0;
    // Only a dotted IPv4 literal is accepted, since nothing here resolves names; a port outside
    // 0..65535 fails the same way.
    if (!plat::parseDottedIPv4(narrow, ip) || serverPort < 0 || serverPort > 65535) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::connectToServer invalid address specified "
                        u"serverIP=[%ls],port=[%d]",
                        address, serverPort);
        return false;
    }
    int error = 0;
    // Without an open socket (init not called, or already shut down) the connect fails with error
    // still 0.
    if (!isOpen || !socket.startConnect(ip, static_cast<uint16_t>(serverPort), error)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::connectToServer connect initiation failed.  "
                        u"lastError=[%d],serverIP=[%ls],port=[%d]",
                        error, address, serverPort);
        return false;
    }
    // From here doSends watches for writability and checkHandshakeWait for the connect limit, both
    // measured from phaseStartTime.
    clientState = eClientConnecting;
    phaseStartTime = gAppTime.load();
    if (ownerSession != nullptr) {
        ownerSession->onConnecting(address);
    }
    return true;
}

bool OVClientTCP2::sendMessage(const uint8_t* bytes, int32_t length) {
    if (!isOpen) {
        return false;
    }
    // The prefixed frame must be strictly smaller than the fixed buffer; for instance, with a
    // 100-byte buffer and a 4-byte prefix, the largest accepted message would be 95 bytes.
    if (bytes == nullptr || length <= 0 || length + kFramePrefixBytes >= kReceiveBufferBytes) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::sendMessage Hacked internal send buffer not big enough, "
                        u"move to new scheme.  sizeToSend=[%d]",
                        length);
        return false;
    }
    std::array<uint8_t, kReceiveBufferBytes> frame;
    const int32_t frameLength = encodeFrame(bytes, length, frame.data(), kReceiveBufferBytes);
    int32_t sent = 0;
    // Loops because a non-blocking send may accept only part of the frame; each pass sends what
    // remains.
    while (sent < frameLength) {
        int error = 0;
        const long n =
            socket.send(frame.data() + sent, static_cast<size_t>(frameLength - sent), error);
        // A failure before any byte went out leaves the stream still framed, so the connection
        // stays up and only this message is lost.
        if (n <= 0) {
            gLog.logMessage(eLogLevelNetwork,
                            u"OVClientTCP2::sendMessage write failed.  Need to handle throttle "
                            u"case and reimplement this lastError=[%d]",
                            error);
            if (sent > 0) {
                // Part of a frame is on the wire; nothing after it could be framed.
                dropConnection();
            }
            return false;
        }
        sent += static_cast<int32_t>(n);
    }
    // Stamped only after the whole frame is out; the keep-alive check in process() measures from
    // here.
    lastSendTime = gAppTime.load();
    return true;
}

void OVClientTCP2::dropConnection() {
    // shutdown leaves the state idle; it is then overwritten with the error state so
    // getClientState reports the failure.
    shutdown();
    clientState = eClientError;
    if (ownerSession == nullptr) {
        return;
    }
    // While the login answer is pending the application waits for a login
    // result, not for a network error.
    if (ownerSession->getSessionState() == eSessionConnected) {
        auto result = std::make_unique<CMNConnectResultMessage>();
        result->resultCode = eNetResultCouldNotConnect;
        ownerSession->pushNotice(std::move(result));
    } else {
        ownerSession->pushNotice(std::make_unique<CMNConnectionLostMessage>());
    }
}

void OVClientTCP2::process() {
    if (!isOpen) {
        return;
    }
    // Receives run before the connect check, so a connect that completes in this frame is first
    // read from in the next frame.
    preProcess();
    doReceives();
    doSends();
    const double now = gAppTime.load();
    // isOpen is checked again because doReceives may have dropped the connection. A lastSendTime
    // of 0 means nothing has been sent yet, so no keep-alive is due. With an interval of 20 s and
    // the last send at 100 s, a keep-alive goes out in the first frame after 120 s.
    if (isOpen && clientState == eClientConnected && keepAliveInterval != 0 &&
        lastSendTime != 0.0 && now - lastSendTime > keepAliveInterval && ownerSession != nullptr) {
        ownerSession->sendKeepAlive();
    }
    // The silence limit counts only after a first message has arrived. onConnectionLost shuts this
    // transport, which is why the handshake check below is guarded by isOpen again.
    if (isOpen && timeoutInterval != 0 && lastReceiveTime != 0.0 &&
        now - lastReceiveTime > receiveTimeoutSeconds() && ownerSession != nullptr) {
        ownerSession->onConnectionLost();
    }
    if (isOpen) {
        checkHandshakeWait(now);
    }
}

void OVClientTCP2::checkHandshakeWait(double now) {
    if (ownerSession == nullptr) {
        return;
    }
    // phaseStartTime holds the connect start while connecting and the connect completion once
    // connected, so each limit is measured from the start of its own phase.
    const double waited = now - phaseStartTime;
    if (clientState == eClientConnecting && waited > kConnectWaitSeconds) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::process connect not completed after [%d]s, port=[%d]",
                        static_cast<int32_t>(kConnectWaitSeconds), port);
        // Moving to the error state stops both this check and doSends from firing again on later
        // frames.
        clientState = eClientError;
        ownerSession->onConnectResult(eNetResultNoResponse);
        return;
    }
    // An answer already queued is handled in this frame's pump; only a login
    // that has nothing waiting for it has really gone unanswered.
    if (clientState == eClientConnected && waited > kLoginWaitSeconds &&
        ownerSession->getSessionState() == eSessionConnected &&
        ownerSession->queuedMessageCount() == 0) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::process no login answer after [%d]s, port=[%d]",
                        static_cast<int32_t>(kLoginWaitSeconds), port);
        // A failure code makes the owner go through its closeSocket.
        ownerSession->onConnectResult(eNetResultTimedOut);
    }
}

void OVClientTCP2::doSends() {
    // Used only while connecting, because writability marks the completion of a non-blocking
    // connect. After that, sendMessage writes directly.
    if (!isOpen || clientState != eClientConnecting) {
        return;
    }
    const plat::TcpSocket::Readiness writable = socket.pollWritable();
    // Neither ready nor in error means the connect is still pending; the limit in
    // checkHandshakeWait bounds how long this repeats.
    if (!writable.ready && !writable.error) {
        return;
    }
    // A socket can be writable and still carry a failed connect, so the pending socket error is
    // checked as well.
    if (writable.error || socket.pendingError() != 0) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::doSends errorfds contains values.. implement me");
        clientState = eClientError;
        if (ownerSession != nullptr) {
            ownerSession->onConnectResult(eNetResultNoResponse);
        }
        return;
    }
    clientState = eClientConnected;
    // Restarting phaseStartTime begins the login wait, which runs from the moment onConnected
    // sends the login.
    phaseStartTime = gAppTime.load();
    if (ownerSession != nullptr) {
        ownerSession->onConnected();
    }
}

void OVClientTCP2::doReceives() {
    if (!isOpen || clientState != eClientConnected) {
        return;
    }
    // Nothing is read when the assembler has no free space; one receive per frame fills at most
    // the space left.
    if (!socket.pollReadable().ready || assembler.spaceLeft() <= 0) {
        return;
    }
    int error = 0;
    const long n =
        socket.receive(assembler.space(), static_cast<size_t>(assembler.spaceLeft()), error);
    // A result of -2 changes nothing, and the socket is polled again next frame.
    if (n == -2) {
        return;
    }
    // A zero-byte read is an orderly close by the server. While the login answer is pending it
    // becomes a failed login, and once logged in it becomes a lost connection; in other session
    // states no notice is queued.
    if (n == 0) {
        clientState = eClientClosedByPeer;
        if (ownerSession == nullptr) {
            return;
        }
        const int32_t state = ownerSession->getSessionState();
        if (state == eSessionConnected) {
            auto result = std::make_unique<CMNConnectResultMessage>();
            result->resultCode = eNetResultCouldNotConnect;
            ownerSession->pushNotice(std::move(result));
        } else if (state == eSessionLoggedIn) {
            ownerSession->pushNotice(std::make_unique<CMNConnectionLostMessage>());
        }
        return;
    }
    if (n < 0) {
        gLog.logMessage(eLogLevelNetwork, u"OVClientTCP2::doReceives- socket error # [%d]", error);
        clientState = eClientError;
        if (ownerSession != nullptr) {
            ownerSession->pushNotice(std::make_unique<CMNConnectionLostMessage>());
        }
        return;
    }
    // Reset before each receive so the callback can flag a refused push for just these bytes.
    queueOverflowed = false;
    // The callback runs once for each complete frame in the bytes just received; a partial frame
    // stays in the assembler for the next receive.
    const bool framed = assembler.addReceived(
        static_cast<int32_t>(n),
        [this](const uint8_t* message, int32_t length) { onFrameReceived(message, length); });
    // Both a bad length and a full queue end the connection, since later bytes could no longer be
    // matched to messages or delivered.
    if (!framed) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::doReceives- bad frame length, closing the connection");
        dropConnection();
    } else if (queueOverflowed) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVClientTCP2::doReceives- server floods the received queue "
                        u"(more than [%d] messages), closing the connection",
                        static_cast<int32_t>(OVNetSession::kMaxQueuedMessages));
        dropConnection();
    }
}

bool OVClientTCP2::onFrameReceived(const uint8_t* bytes, int32_t length) {
    if (queueOverflowed) {
        return false;  // the connection is being dropped; the rest is not read
    }
    OVDeserializer in(bytes, length);
    std::unique_ptr<CMNNetMessage> message;
    GetNetMsgFromDeserializer(in, message);
    // A message the factory cannot build, or one that read past its frame, is dropped without
    // touching lastReceiveTime, so it does not count as traffic for the receive time-out.
    if (message == nullptr || in.getError() != 0) {
        return false;
    }
    message->connection = socket.handle();
    lastReceiveTime = gAppTime.load();
    // A refused push marks the overflow; doReceives drops the connection once the assembler
    // returns.
    if (ownerSession != nullptr && !ownerSession->pushMessage(std::move(message))) {
        queueOverflowed = true;
        return false;
    }
    return true;
}

void OVClientTCP2::setResolver(plat::HostResolver newResolver) {
    // An empty resolver restores the platform default, so resolver is never empty when
    // getMasterServerIP calls it.
    resolver = newResolver ? std::move(newResolver) : plat::HostResolver(plat::resolveHostIPv4);
}

std::string OVClientTCP2::masterServerHostName(int32_t serverNumber) {
    return kMasterHostPrefix + std::to_string(serverNumber) + kMasterHostDomain;
}

bool OVClientTCP2::getMasterServerIP(TString& address, int32_t serverNumber) {
    // The owner's state moves to resolving before the look-up blocks.
    const std::string host = masterServerHostName(serverNumber);
    if (ownerSession != nullptr) {
        ownerSession->onResolvingHost(TString::fromUtf8(host));
    }
    std::string dotted;
    int error = 0;
    // On failure address is left unchanged.
    if (!resolver(host, dotted, error)) {
        gLog.logMessage(eLogLevelNetwork, u"OVClientTCP2::getMasterServerIP- socket error # [%d]",
                        error);
        return false;
    }
    address = TString::fromUtf8(dotted);
    return true;
}
