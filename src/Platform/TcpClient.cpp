/*
 * Wraps one non-blocking socket whose calls never wait. Resolve stores an address, StartConnect
 * opens a socket and begins connecting to it, Poll finishes the connect, and Receive and Flush
 * move bytes. Resolve must come first, since StartConnect reads the stored address. A lost or
 * failed connection closes the socket through Close, which also drops every queued byte.
 */
#include "Platform/TcpClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

TcpClient::~TcpClient()
{
    Close();
}

bool TcpClient::Resolve(const std::string& host, uint16_t port, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (status != 0) {
        error = gai_strerror(status);
        return false;
    }
    static_assert(sizeof(sockaddr_storage) <= sizeof(address));
    // Only the first address getaddrinfo returns is kept; the copy fits because the array is at
    // least as large as a sockaddr_storage.
    std::memcpy(address.data(), found->ai_addr, found->ai_addrlen);
    addressSize = found->ai_addrlen;
    freeaddrinfo(found);
    return true;
}

bool TcpClient::StartConnect(std::string& error)
{
    Close();
    const auto* target = reinterpret_cast<const sockaddr*>(address.data());
    fd = socket(target->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    const int on = 1;  // the editor's messages are a few bytes each: no waiting to fill a packet
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A non-blocking connect may still finish at once; otherwise EINPROGRESS means it goes on, and
    // Poll sees its end.
    if (connect(fd, target, addressSize) == 0) {
        connected = true;
        return true;
    }
    if (errno == EINPROGRESS)
        return true;
    error = strerror(errno);
    Close();
    return false;
}

TcpClient::Status TcpClient::Poll(std::string& error)
{
    if (fd < 0)
        return Status::Closed;
    if (connected)
        return Status::Connected;
    pollfd request{fd, POLLOUT, 0};
    // A zero timeout makes poll return at once; the socket turns writable when the connect ends,
    // whether it succeeded or failed.
    if (poll(&request, 1, 0) == 0)
        return Status::Connecting;
    int failure = 0;
    socklen_t size = sizeof failure;
    // SO_ERROR holds the connect's outcome: 0 for success, otherwise the errno it failed with.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0)
        failure = errno;
    if (failure != 0) {
        error = strerror(failure);
        Close();
        return Status::Closed;
    }
    connected = true;
    return Status::Connected;
}

bool TcpClient::Receive(std::vector<uint8_t>& bytes, std::string& error, size_t maxBytes)
{
    if (fd < 0) {
        error = "not connected";
        return false;
    }
    uint8_t chunk[4096];
    // With the default 1 MiB cap this reads up to 256 chunks of 4096 bytes, and stops earlier when
    // recv would block.
    for (size_t taken = 0; taken < maxBytes;) {
        const ssize_t got = recv(fd, chunk, std::min(sizeof chunk, maxBytes - taken), 0);
        if (got > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
            taken += size_t(got);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        error = got == 0 ? "" : strerror(errno);
        Close();
        return false;
    }
    return true;
}

bool TcpClient::Flush(std::string& error)
{
    if (fd < 0) {
        error = "not connected";
        return false;
    }
    size_t written = 0;
    while (written < pending.size()) {
        // MSG_NOSIGNAL: a peer gone away is an error here, not a SIGPIPE that ends the player.
        const ssize_t sent = send(fd, pending.data() + written, pending.size() - written, MSG_NOSIGNAL);
        if (sent >= 0) {
            written += size_t(sent);
            continue;
        }
        // A full send buffer ends this call; what was not sent stays queued for the next Flush.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        if (errno == EINTR)
            continue;
        error = strerror(errno);
        Close();
        return false;
    }
    // Only the written prefix leaves the queue: with 10 bytes queued and 6 sent, the last 4
    // remain.
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(written));
    return true;
}

void TcpClient::Close()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
    connected = false;
    pending.clear();
}
