#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/TString.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNNetMessage.h"
#include "net/NetFrameAssembler.h"
#include "tests/support/WireEncoders.h"

/*
================================================================================
FakeLobbyServer

A scripted stand-in for the master, lobby and game servers, in the test's own
process on 127.0.0.1 with an ephemeral port. It has no thread: step() accepts
a waiting client, reads what arrived, records each message (decoded by the
client's own factory) and answers the login handshake of its role:

  login (46) -> 31 accepted, 53 rejected, the connection closed, or silence;
  (and with holdConnects(), the connect itself never completes);
  then, as master: 28 for a login, 37 for an account, 51 for a reminder;
        as lobby:  34 (the lobby state);  as game: nothing more.

Everything else is up to the test: onMessage sees every received message,
send() writes any server message, and sendRaw() writes bytes as they are
(split, coalesced or broken frames). One client at a time.
================================================================================
*/
class FakeLobbyServer {
public:
    enum class Role { Master, Lobby, Game };
    enum class LoginAnswer { Accept, Reject, Close, Silent };

    FakeLobbyServer();
    ~FakeLobbyServer();
    FakeLobbyServer(const FakeLobbyServer&) = delete;
    FakeLobbyServer& operator=(const FakeLobbyServer&) = delete;

    bool isListening() const { return listenFd >= 0; }
    int32_t port() const { return listenPort; }

    void step();

    template <typename Message>
    void send(const Message& message) {
        sendMessageBytes(wire::messageBytes(message));
    }
    void sendMessageBytes(const std::vector<uint8_t>& message);  // adds the length prefix
    void sendRaw(const std::vector<uint8_t>& bytes);
    void closeClient();
    // Stops accepting and fills the listen queue, so that the system drops a
    // new client's connection requests and its connect stays pending.
    bool holdConnects();
    bool hasClient() const { return clientFd >= 0; }
    // The client closed its end of the connection.
    bool clientHungUp() const { return hungUp; }

    size_t countReceived(uint8_t type) const;
    const CMNNetMessage* lastReceived(uint8_t type) const;

    // The script.
    Role role = Role::Master;
    LoginAnswer loginAnswer = LoginAnswer::Accept;
    int32_t rejectReason = 1;
    int32_t accountResult = 0;
    int32_t reminderResult = 0;
    CMNLobbyListMessage lobbyList;  // sent as master after a login
    int32_t lobbyPlayerId = 7;      // the lobby state's local player
    std::function<void(CMNLobbyStateMessage&)> fillLobbyState;
    std::function<void(FakeLobbyServer&, const CMNNetMessage&)> onMessage;

    // Everything the client sent, in order; frames the factory refused.
    std::vector<std::unique_ptr<CMNNetMessage>> received;
    size_t badFrames = 0;

private:
    void acceptClient();
    void readClient();
    void onFrame(const uint8_t* bytes, int32_t length);
    void answerLogin(const CMNNetMessage& login);

    int listenFd = -1;
    int32_t listenPort = 0;
    int clientFd = -1;
    int queueFillerFd = -1;
    bool holding = false;
    bool hungUp = false;
    NetFrameAssembler assembler;
};

// Runs round() until done() holds; false when it did not within a generous
// bound (the loopback delivers at once, so a working exchange needs a few
// rounds).
bool runUntil(const std::function<void()>& round, const std::function<bool()>& done);
