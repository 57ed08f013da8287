/*
 * Runs a non-blocking loopback TCP server on the test's own thread. Each step accepts the newest
 * connection and feeds whatever the client sent to the assembler, which passes whole frames to
 * onFrame. Every decoded message is kept for countReceived and lastReceived. A login is answered
 * according to loginAnswer and role before the test's onMessage hook runs. Outgoing messages carry
 * a two-byte little-endian length.
 */
#include "tests/support/FakeLobbyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include <chrono>
#include <thread>

#include "net/CMNSessionMessages.h"
#include "net/GetNetMsgFromDeserializer.h"
#include "net/OVDeserializer.h"

namespace {
void makeNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}
}  // namespace

FakeLobbyServer::FakeLobbyServer() {
    // Any setup failure leaves listenFd at -1, so acceptClient and holdConnects do nothing and no
    // client is ever read.
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0) {
        return;
    }
    const int on = 1;
    setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads it back for listenPort.
    at.sin_port = 0;
    socklen_t size = sizeof(at);
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 ||
        listen(listenFd, 4) != 0 ||
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        ::close(listenFd);
        listenFd = -1;
        return;
    }
    makeNonBlocking(listenFd);
    listenPort = ntohs(at.sin_port);
    lobbyList.chatAllowed = 1;
}

FakeLobbyServer::~FakeLobbyServer() {
    closeClient();
    if (queueFillerFd >= 0) {
        ::close(queueFillerFd);
    }
    if (listenFd >= 0) {
        ::close(listenFd);
    }
}

void FakeLobbyServer::step() {
    acceptClient();
    readClient();
}

void FakeLobbyServer::acceptClient() {
    if (listenFd < 0 || holding) {
        return;
    }
    const int fd = ::accept(listenFd, nullptr, nullptr);
    if (fd < 0) {
        return;
    }
    // A new connection replaces any previous client, and hungUp and the assembler are reset so
    // bytes left over from the old client are not mixed in.
    closeClient();
    makeNonBlocking(fd);
    // Each message goes out at once: Nagle's algorithm would hold a small
    // message back until the client acknowledged the last one, which the
    // client delays, so a test's next rounds would not see it yet.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    clientFd = fd;
    hungUp = false;
    assembler.reset();
}

void FakeLobbyServer::readClient() {
    // Reads until the assembler has no room or recv would block (a negative result); zero bytes
    // means the client closed, which sets hungUp.
    while (clientFd >= 0 && assembler.spaceLeft() > 0) {
        const ssize_t n = ::recv(clientFd, assembler.space(), assembler.spaceLeft(), 0);
        if (n == 0) {
            hungUp = true;
            closeClient();
            return;
        }
        if (n < 0) {
            return;
        }
        const bool framed = assembler.addReceived(
            static_cast<int32_t>(n),
            [this](const uint8_t* bytes, int32_t length) { onFrame(bytes, length); });
        // A byte stream the assembler cannot frame counts as a bad frame and drops the connection.
        if (!framed) {
            ++badFrames;
            closeClient();
            return;
        }
    }
}

void FakeLobbyServer::onFrame(const uint8_t* bytes, int32_t length) {
    OVDeserializer in(bytes, length);
    std::unique_ptr<CMNNetMessage> message;
    GetNetMsgFromDeserializer(in, message);
    // An undecodable frame is counted, but the connection stays open.
    if (message == nullptr) {
        ++badFrames;
        return;
    }
    received.push_back(std::move(message));
    const CMNNetMessage& got = *received.back();
    if (got.type == eNetMsgLogin) {
        answerLogin(got);
    }
    if (onMessage) {
        onMessage(*this, got);
    }
}

void FakeLobbyServer::answerLogin(const CMNNetMessage& message) {
    const auto& login = static_cast<const CMNLoginMessage&>(message);
    // Silent sends nothing, Close drops the client, and Reject sends only the rejection carrying
    // rejectReason; Accept goes on to the connect result and the follow-up for the role.
    switch (loginAnswer) {
        case LoginAnswer::Silent:
            return;
        case LoginAnswer::Close:
            closeClient();
            return;
        case LoginAnswer::Reject: {
            CMNLoginRejectedMessage rejected;
            rejected.reason = rejectReason;
            send(rejected);
            return;
        }
        case LoginAnswer::Accept:
            break;
    }
    CMNConnectResultMessage accepted;
    accepted.resultCode = eNetResultOk;
    send(accepted);
    // A master answers a create-account or password-reminder login with its scripted result and
    // any other login with the lobby list. A lobby sends its state, carrying lobbyPlayerId and the
    // login's user name, after fillLobbyState edits it.
    if (role == Role::Master) {
        if (login.requestKind == eLoginRequestCreateAccount) {
            CMNCreateAccountResultMessage result;
            result.value = accountResult;
            send(result);
        } else if (login.requestKind == eLoginRequestPasswordReminder) {
            CMNPasswordReminderResultMessage result;
            result.value = reminderResult;
            send(result);
        } else {
            send(lobbyList);
        }
    } else if (role == Role::Lobby) {
        CMNLobbyStateMessage state;
        state.localPlayerId = lobbyPlayerId;
        state.localPlayerName = login.userName;
        if (fillLobbyState) {
            fillLobbyState(state);
        }
        send(state);
    }
}

void FakeLobbyServer::sendMessageBytes(const std::vector<uint8_t>& message) {
    std::vector<uint8_t> frame;
    // The length counts its own two bytes: a 10-byte message goes out as 12, 0 and then the 10
    // bytes.
    const size_t length = message.size() + 2;
    frame.push_back(static_cast<uint8_t>(length & 0xff));
    frame.push_back(static_cast<uint8_t>((length >> 8) & 0xff));
    frame.insert(frame.end(), message.begin(), message.end());
    sendRaw(frame);
}

void FakeLobbyServer::sendRaw(const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    int retries = 0;
    while (clientFd >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL stops a write to a closed peer from raising SIGPIPE; the error simply ends
        // the send.
        const ssize_t n = ::send(clientFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            // The client reads on this same thread, so a full socket buffer
            // would never drain: give up rather than spin for ever.
            if ((errno == EAGAIN || errno == EINTR) && ++retries < 1000) {
                std::this_thread::yield();
                continue;
            }
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

bool FakeLobbyServer::holdConnects() {
    // Works once per server: a second call, or a missing listening socket, returns false.
    if (listenFd < 0 || queueFillerFd >= 0) {
        return false;
    }
    // Setting holding also stops acceptClient, so the filler connection stays queued and is never
    // accepted.
    holding = true;
    // A backlog of 0 leaves room for one connection that nobody accepts; the
    // filler takes it, and the system drops every later SYN.
    if (listen(listenFd, 0) != 0) {
        return false;
    }
    queueFillerFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(static_cast<uint16_t>(listenPort));
    return queueFillerFd >= 0 &&
           ::connect(queueFillerFd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) == 0;
}

void FakeLobbyServer::closeClient() {
    if (clientFd >= 0) {
        ::close(clientFd);
        clientFd = -1;
    }
}

size_t FakeLobbyServer::countReceived(uint8_t type) const {
    size_t count = 0;
    for (const auto& message : received) {
        count += message->type == type ? 1 : 0;
    }
    return count;
}

const CMNNetMessage* FakeLobbyServer::lastReceived(uint8_t type) const {
    // Searches from the newest entry, so it returns the latest message of that type; received
    // still owns it.
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
        if ((*it)->type == type) {
            return it->get();
        }
    }
    return nullptr;
}

// Checks done before each round and returns false once ten seconds of steady-clock time have
// passed.
bool runUntil(const std::function<void()>& round, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        round();
        std::this_thread::yield();
    }
    return true;
}
