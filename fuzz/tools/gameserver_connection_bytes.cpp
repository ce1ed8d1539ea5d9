// fuzz-deps: tavo_gameserver_core
// Any bytes a client sends on a connection to the game server, which its worker reads through its
// own connection stream: the server answers only whole requests (each takes a request line and a
// blank line, so never more than half the input's line ends), every answer it writes is an HTTP reply, it closes the connection once the client
// has stopped sending, and it answers the next connection as before.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/gameserver/GameServer.h"

namespace {

constexpr const char* kPath = "/echo";
// Far longer than the server takes to close a connection whose client stopped sending (at most its
// request deadline): a connection left open past it is a hang.
constexpr int kHungMilliseconds = 30000;

TavoServer::GameServer& Server()
{
    static TavoServer::GameServer* server = [] {
        auto* made = new TavoServer::GameServer();
        made->SetKeepRequests(false);
        made->AddRoute(kPath, [](const TavoServer::ServerRequest& request, TavoServer::GameServer&) {
            return TavoServer::ServerReply::Bytes(std::to_string(request.body.size()), "text/plain");
        });
        if (!made->Start())
            __builtin_trap();
        return made;
    }();
    return *server;
}

// Sends the bytes, stops sending, and reads what the server writes until it closes the connection.
std::string Exchange(const std::string& bytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(Server().GetPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        __builtin_trap();
    // The server may answer and close before it has read everything: what it did not read is lost.
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            break;
        sent += static_cast<size_t>(count);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    for (;;) {
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, kHungMilliseconds) <= 0)
            __builtin_trap();
        char chunk[4096];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        answer.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 16384)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t before = Server().CountRequests(kPath);
    const std::string answer = Exchange(bytes);
    const size_t answered = Server().CountRequests(kPath) - before;
    if (answered > static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) / 2)
        __builtin_trap();
    if (!answer.empty() && answer.compare(0, 9, "HTTP/1.1 ") != 0)
        __builtin_trap();
    if (Exchange("POST /echo HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc").find("\r\n\r\n3") == std::string::npos)
        __builtin_trap();
    return 0;
}
