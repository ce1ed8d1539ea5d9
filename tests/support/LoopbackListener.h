#pragma once

// A TCP port on 127.0.0.1 that takes connections until closed: a server on this machine that a
// test can stop. One made not to listen holds its port and refuses every connection at once: no
// server, with nothing asked of the machine's network or name service. It may take a given port
// that a server's socket shares (SO_REUSEPORT), so that the port is held before that server lets it
// go. A program the test starts does not inherit the socket.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace TavoTest {

class LoopbackListener {
public:
    enum class Connections { kTaken, kRefused };
    enum class Sharing { kOwn, kSharedWithAServer };
    // `port` 0: one the system picks.
    explicit LoopbackListener(Connections connections = Connections::kTaken, int port = 0,
                              Sharing sharing = Sharing::kOwn)
    {
        mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        const int yes = 1;
        if (mSocket < 0 ||
            (sharing == Sharing::kSharedWithAServer &&
             ::setsockopt(mSocket, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes) != 0) ||
            ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            (connections == Connections::kTaken && ::listen(mSocket, 4) != 0) ||
            ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            Close();
            return;
        }
        mPort = ntohs(address.sin_port);
    }
    ~LoopbackListener() { Close(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // 0 when no port could be opened.
    int Port() const { return mPort; }
    void Close()
    {
        if (mSocket >= 0)
            ::close(mSocket);
        mSocket = -1;
    }

private:
    int mSocket = -1;
    int mPort = 0;
};

} // namespace TavoTest
