#pragma once
// A server on this machine's loopback that answers every connection with the raw bytes a fuzz
// input gives (status line, header and body as the input has them, or no HTTP at all) and then
// closes it, so that a target goes through the real transport: libcurl's reading of the reply,
// the driver's header, length and cap handling, and whatever reads the reply after it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class FuzzLoopbackServer {
public:
    FuzzLoopbackServer()
    {
        mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (mSocket < 0 || ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(mSocket, 16) != 0 || ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            __builtin_trap();
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Run(); });
    }
    ~FuzzLoopbackServer()
    {
        mStop = true;
        ::shutdown(mSocket, SHUT_RDWR);
        mThread.join();
        ::close(mSocket);
    }
    FuzzLoopbackServer(const FuzzLoopbackServer&) = delete;
    FuzzLoopbackServer& operator=(const FuzzLoopbackServer&) = delete;

    int Port() const { return mPort; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }

    // What every connection from now on is answered with; the count of connections starts again.
    void Serve(std::string reply)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReply = std::move(reply);
        mConnections = 0;
        mLastRequest.clear();
    }
    int Connections() const { return mConnections.load(); }
    // The last request's bytes as they came (header and as much body as came with it).
    std::string LastRequest() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLastRequest;
    }

private:
    void Run()
    {
        while (!mStop) {
            const int client = ::accept4(mSocket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (mStop)
                    return;
                continue;
            }
            // Each connection on its own thread: a client that is slow to send its request
            // never holds up the next one.
            std::thread([this, client] { Answer(client); }).detach();
        }
    }

    void Answer(int client)
    {
        const std::string request = ReadRequest(client);
        std::string reply;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            reply = mReply;
            mLastRequest = request;
        }
        ++mConnections;
        for (std::size_t done = 0; done < reply.size();) {
            const ssize_t n = ::send(client, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }

    // The request's header and the body it declares, as far as it comes within a second.
    static std::string ReadRequest(int client)
    {
        std::string request;
        char buffer[4096];
        std::size_t wanted = std::string::npos;
        while (request.size() < (1u << 20)) {
            const std::size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos && wanted == std::string::npos) {
                wanted = end + 4;
                const std::size_t at = request.find("Content-Length: ");
                if (at != std::string::npos && at < end)
                    wanted += std::strtoul(request.c_str() + at + 16, nullptr, 10);
            }
            if (wanted != std::string::npos && request.size() >= wanted)
                break;
            pollfd ready{client, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0)
                break;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        return request;
    }

    int mSocket = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mConnections{0};
    mutable std::mutex mMutex;
    std::string mReply;
    std::string mLastRequest;
    std::thread mThread;
};
