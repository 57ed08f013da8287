#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// Parses a dotted IPv4 address ("a.b.c.d", each part 0..255) into host byte
// order. 255.255.255.255 is refused, as the classic parser could not tell it
// from its own error value.
bool parseDottedIPv4(const std::string& text, uint32_t& address);
std::string formatDottedIPv4(uint32_t address);

// Looks a host name up and gives its first IPv4 address in dotted form; on
// failure the error is the resolver's code. Blocks for the look-up.
using HostResolver = std::function<bool(const std::string& host, std::string& dotted, int& error)>;
bool resolveHostIPv4(const std::string& host, std::string& dotted, int& error);

/*
================================================================================
TcpSocket

A non-blocking IPv4 TCP client socket. Nothing here waits: connect only starts
the connection, and the polls look with a zero wait. Sends never raise
SIGPIPE; a peer that went away shows as a failed send. Errors are the
system's error numbers.

  TcpSocket s;
  int err = 0;
  s.open(err);
  s.startConnect(address, port, err);
  ... each frame: s.pollWritable() until the connect completes, then
  s.pollReadable() and s.receive()
================================================================================
*/
class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    enum class OpenResult { Ok, NoSocket, NotNonBlocking };
    // Creates the socket and makes it non-blocking (closing it again when that
    // fails).
    OpenResult open(int& error);
    // Switches Nagle's algorithm off.
    bool setNoDelay(int& error);
    bool isOpen() const { return fd >= 0; }
    int handle() const { return fd; }

    // Starts a connect; true when it is under way (or already done).
    bool startConnect(uint32_t address, uint16_t port, int& error);

    struct Readiness {
        bool ready = false;
        bool error = false;  // the poll reported an error or a hang-up
    };
    Readiness pollWritable() const;
    Readiness pollReadable() const;
    // The socket's pending error (0 when none), cleared by reading it.
    int pendingError() const;

    // Bytes sent, or -1 with the error (would-block included).
    long send(const void* data, size_t length, int& error);
    // Bytes received, 0 when the peer closed, -1 on an error; -2 when nothing
    // is there after all (would-block).
    long receive(void* data, size_t length, int& error);

    // Closes the socket; false (with the error) when the system reported one.
    bool close(int& error);

private:
    Readiness pollFor(short events) const;

    int fd = -1;
};

}  // namespace plat
