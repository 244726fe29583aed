// A TCP client that never waits, for links that run on the frame's thread:
// the connect goes on in the background, Receive takes what has arrived and
// Flush writes what the socket takes, keeping the rest for the next call.
// Looking a host name up may wait for a name server, so Resolve is done
// once, apart from the connects.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TcpClient {
public:
    enum class Status { Closed, Connecting, Connected };

    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Finds the address of host (a name or a numeric IPv4 or IPv6 address)
    // for the connects to come. False, with error, when it has none.
    bool Resolve(const std::string& host, uint16_t port, std::string& error);

    // Starts connecting to the resolved address, closing any connection
    // first. False, with error, when no socket could be made or the address
    // refuses at once (nothing listens on a local port).
    bool StartConnect(std::string& error);
    // Moves a connect in progress on; Closed, with error, once it failed.
    Status Poll(std::string& error);

    // Appends what has arrived to bytes (at most maxBytes). False once the
    // connection is lost: error says why, empty when the peer closed it in
    // order. Bytes that came before the loss are appended all the same.
    bool Receive(std::vector<uint8_t>& bytes, std::string& error, size_t maxBytes = 1 << 20);
    // Queues bytes for Flush.
    void Queue(std::span<const uint8_t> bytes) { pending.insert(pending.end(), bytes.begin(), bytes.end()); }
    // Writes what the socket takes of the queue. False, with error, once the
    // connection is lost.
    bool Flush(std::string& error);

    void Close();

private:
    int fd = -1;
    bool connected = false;  // the connect finished
    std::array<uint8_t, 128> address{};  // a sockaddr_storage, kept opaque
    uint32_t addressSize = 0;            // 0: not resolved
    std::vector<uint8_t> pending;        // queued, not yet written
};
