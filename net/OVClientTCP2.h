#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "net/NetFrameAssembler.h"
#include "net/OVClient.h"
#include "platform/TcpSocket.h"

/*
================================================================================
OVClientTCP2

The TCP transport: a non-blocking IPv4 client connection, polled once per
frame by process() with zero waits, so a frame never blocks on the network.

- connectToServer() takes a dotted address only; the connect completes in a
  later process() (onConnected on the owner, which sends the login).
- sendMessage() sends one whole frame or reports failure. A send that fails
  after part of a frame went out closes the connection (the stream could not
  be framed any more) and queues a lost connection for the owner, or a failed
  login (code 16) while the login answer is pending.
- Received bytes are cut into frames and read by the message factory; a
  message that fails to read is dropped. A length prefix that cannot be framed
  closes the connection with a log line.
- A keep-alive goes out when nothing was sent for keepAliveInterval seconds;
  the connection is given up when nothing arrived for timeoutInterval x
  timeoutCount seconds (at least the floor of OVClient). Both compare against
  gAppTime, as do the bounded waits for the connect and the login answer.
- A server that sends faster than the owner's queue is pumped, until the
  queue refuses a message, is dropped with a log line like an unframeable
  stream.
- getMasterServerIP() looks up the master server through the resolver, which
  tests replace.
================================================================================
*/
class OVClientTCP2 : public OVClient {
public:
    OVClientTCP2();
    ~OVClientTCP2() override;

    bool startup() override;
    bool init() override;
    bool cleanup() override;
    bool shutdown() override;
    bool connectToServer(int32_t requestKind, const TString& address, int32_t port) override;
    bool sendMessage(const uint8_t* bytes, int32_t length) override;
    void process() override;
    bool getMasterServerIP(TString& address, int32_t serverNumber) override;

    void setResolver(plat::HostResolver resolver);
    // The master server's host name: prefix, server number, domain.
    static std::string masterServerHostName(int32_t serverNumber);

    int32_t getClientState() const { return clientState; }
    bool isSocketOpen() const { return isOpen; }

private:
    void doReceives();
    void doSends();
    bool onFrameReceived(const uint8_t* bytes, int32_t length);
    // Ends a connect or a login that has waited too long for the server.
    void checkHandshakeWait(double now);
    // Closes the socket and tells the owner the connection is gone: as a
    // failed login while the login answer is pending, else as a lost
    // connection.
    void dropConnection();

    plat::TcpSocket socket;
    bool isOpen = false;
    NetFrameAssembler assembler;
    int32_t clientState = eClientIdle;
    // gAppTime when the connect started, then when it completed (the login
    // went out).
    double phaseStartTime = 0.0;
    // The owner's queue refused a message during the current receive.
    bool queueOverflowed = false;
    plat::HostResolver resolver;
};
