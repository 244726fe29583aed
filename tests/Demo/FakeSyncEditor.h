// A stand-in for the sync editor on a free port of 127.0.0.1: it accepts
// one demo at a time and sends and takes raw bytes, never waiting, so a
// test drives it frame by frame beside the demo's link.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

class FakeSyncEditor {
public:
    using Bytes = std::vector<uint8_t>;

    FakeSyncEditor()
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), size);
        listen(listener, 4);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~FakeSyncEditor()
    {
        HangUp();
        close(listener);
    }
    FakeSyncEditor(const FakeSyncEditor&) = delete;
    FakeSyncEditor& operator=(const FakeSyncEditor&) = delete;

    uint16_t Port() const { return port; }
    bool HasDemo() const { return demo >= 0; }

    // Accepts a demo that is waiting, and takes what it sent. False once
    // the demo closed the connection.
    bool Poll()
    {
        if (demo < 0) {
            demo = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (demo < 0)
                return true;
            ++accepted;
        }
        uint8_t chunk[4096];
        while (true) {
            const ssize_t got = recv(demo, chunk, sizeof chunk, 0);
            if (got > 0) {
                received.insert(received.end(), chunk, chunk + got);
                continue;
            }
            if (got < 0 && errno == EAGAIN)
                return true;
            HangUp();
            return false;
        }
    }

    void Send(const Bytes& bytes) { send(demo, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void HangUp()
    {
        if (demo >= 0)
            close(demo);
        demo = -1;
    }

    // What the demo sent on its connections so far; tests take it away.
    Bytes received;
    int accepted = 0;  // connections so far

private:
    int listener = -1;
    int demo = -1;
    uint16_t port = 0;
};
