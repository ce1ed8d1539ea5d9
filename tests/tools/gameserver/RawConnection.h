#pragma once
// Connections to the game server made by hand, for the tests of what a client's bytes and pace do
// to it: a request written as it goes over the wire, and its reply read as it comes back.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace TavoTest {

// A client that waits this long for a byte the server owes it has been left hanging: the test
// fails then instead of waiting for ever.
constexpr int kHungMilliseconds = 60000;

inline std::string RequestOf(const std::string& path, const std::string& extraHeaders = "")
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// A connection to the server on 127.0.0.1:`port`, made from `from` (another address of the
// loopback network, such as "127.0.0.2", stands for another client); -1 when it cannot be made.
inline int Connect(int port, const char* from = "127.0.0.1")
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &source.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline bool SendAll(int fd, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

struct Reply {
    int status = 0;
    std::string body;
    bool whole = false;  // the headers and as many bytes of body as they announced
};

// Reads one reply of a connection that sent a request (Content-Length bodies only, as the
// server's are).
inline Reply ReadReply(int fd)
{
    Reply reply;
    std::string bytes;
    size_t headersEnd = std::string::npos;
    size_t length = 0;
    for (;;) {
        if (headersEnd == std::string::npos && (headersEnd = bytes.find("\r\n\r\n")) != std::string::npos) {
            headersEnd += 4;
            std::sscanf(bytes.c_str(), "HTTP/1.1 %d", &reply.status);
            const size_t field = bytes.find("Content-Length: ");
            length = field < headersEnd ? std::stoul(bytes.substr(field + 16)) : 0;
        }
        if (headersEnd != std::string::npos && bytes.size() >= headersEnd + length) {
            reply.body = bytes.substr(headersEnd, length);
            reply.whole = true;
            return reply;
        }
        pollfd watch{fd, POLLIN, 0};
        char chunk[4096];
        const ssize_t got = ::poll(&watch, 1, kHungMilliseconds) > 0 ? ::recv(fd, chunk, sizeof chunk, 0) : -1;
        if (got <= 0)
            return reply;
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

}  // namespace TavoTest
