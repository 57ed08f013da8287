/*
 * Wraps the POSIX socket calls for a non-blocking IPv4 TCP client, plus helpers that convert
 * dotted addresses to and from host-order integers and resolve host names. A TcpSocket owns one
 * descriptor, -1 when closed: open() creates it, startConnect() begins the connection, the polls
 * check readiness without waiting, and send() and receive() move bytes. Each failure comes back as
 * an errno value through an error out-parameter.
 */
#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include <cstring>

namespace plat {

bool parseDottedIPv4(const std::string& text, uint32_t& address) {
    uint32_t value = 0;
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return false;
        }
        uint32_t part = 0;
        size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            part = part * 10 + static_cast<uint32_t>(text[i] - '0');
            if (++digits > 3 || part > 255) {
                return false;
            }
            ++i;
        }
        value = (value << 8) | part;
        ++parts;
        if (parts < 4) {
            if (i >= text.size() || text[i] != '.') {
                return false;
            }
            ++i;
        }
    }
    if (i != text.size() || value == 0xFFFFFFFFu) {
        return false;
    }
    address = value;
    return true;
}

std::string formatDottedIPv4(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
           std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

// Only the first result is used. The AF_INET hint makes its address a sockaddr_in, which is
// converted from network order before formatting. A lookup that succeeds with no results is
// reported as EAI_NONAME.
bool resolveHostIPv4(const std::string& host, std::string& dotted, int& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        error = rc != 0 ? rc : EAI_NONAME;
        return false;
    }
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    dotted = formatDottedIPv4(ntohl(in->sin_addr.s_addr));
    freeaddrinfo(found);
    return true;
}

TcpSocket::~TcpSocket() {
    int ignored = 0;
    close(ignored);
}

// Closes any descriptor held before, so calling open() again never leaks one. SOCK_CLOEXEC keeps
// the descriptor out of programs started with exec.
TcpSocket::OpenResult TcpSocket::open(int& error) {
    int ignored = 0;
    close(ignored);
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        error = errno;
        return OpenResult::NoSocket;
    }
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        error = errno;
        close(ignored);
        return OpenResult::NotNonBlocking;
    }
    return OpenResult::Ok;
}

bool TcpSocket::setNoDelay(int& error) {
    const int on = 1;
    if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// On a non-blocking socket EINPROGRESS is the normal result and counts as success. The connect's
// outcome shows later, when the socket polls writable. An interrupted connect is retried.
bool TcpSocket::startConnect(uint32_t address, uint16_t port, int& error) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    int rc = 0;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno != EINPROGRESS) {
        error = errno;
        return false;
    }
    return true;
}

// Polls with a zero timeout. An interrupted poll yields neither ready nor error, so the caller
// simply polls again later. A closed socket always reports an error.
TcpSocket::Readiness TcpSocket::pollFor(short events) const {
    Readiness result;
    if (fd < 0) {
        result.error = true;
        return result;
    }
    pollfd p{fd, events, 0};
    const int rc = ::poll(&p, 1, 0);
    if (rc < 0) {
        result.error = errno != EINTR;
        return result;
    }
    result.ready = (p.revents & events) != 0;
    result.error = (p.revents & (POLLERR | POLLNVAL)) != 0;
    // A hang-up with data still to read is reported as readable; the read
    // then sees the end of the stream.
    if ((p.revents & POLLHUP) != 0 && events == POLLOUT) {
        result.error = true;
    }
    if ((p.revents & POLLHUP) != 0 && events == POLLIN) {
        result.ready = true;
    }
    return result;
}

TcpSocket::Readiness TcpSocket::pollWritable() const {
    return pollFor(POLLOUT);
}

TcpSocket::Readiness TcpSocket::pollReadable() const {
    return pollFor(POLLIN);
}

int TcpSocket::pendingError() const {
    int value = 0;
    socklen_t size = sizeof(value);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &value, &size) != 0) {
        return errno;
    }
    return value;
}

// MSG_NOSIGNAL makes a write to a peer that has gone away fail with EPIPE instead of raising
// SIGPIPE.
long TcpSocket::send(const void* data, size_t length, int& error) {
    ssize_t rc = 0;
    do {
        rc = ::send(fd, data, length, MSG_NOSIGNAL);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        error = errno;
        return -1;
    }
    return static_cast<long>(rc);
}

long TcpSocket::receive(void* data, size_t length, int& error) {
    ssize_t rc = 0;
    do {
        rc = ::recv(fd, data, length, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        error = errno;
        // -2 separates an empty non-blocking read from a real failure, so the caller can keep the
        // connection and read again on a later poll.
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -2 : -1;
    }
    return static_cast<long>(rc);
}

bool TcpSocket::close(int& error) {
    if (fd < 0) {
        return true;
    }
    const int rc = ::close(fd);
    // The descriptor is forgotten even when close reports an error, so a later close, the
    // destructor's included, does nothing.
    fd = -1;
    if (rc != 0) {
        error = errno;
        return false;
    }
    return true;
}

}  // namespace plat
