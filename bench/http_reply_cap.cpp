// bench-deps: tavo_platform_linux
// Memory of a request whose server never stops sending: the driver must end it at its kind's
// cap, so the process grows by about the cap, not by what the server sends. Reports the peak
// resident growth per kind next to the cap; a loopback socket plays the endless server.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/linux/net/CurlHttpDriver.h"

namespace {

// Runs the HTTP driver against a local server thread that keeps sending, and compares what was
// delivered and how far the process's peak memory rose with the limit for the request kind. The
// benchmark polls the driver until its listener hears of completion or an error, either of which
// ends the wait. Server and driver share one process, so the peak covers both. That peak, which
// Linux gives in kilobytes, never falls, so a difference of two readings shows only growth beyond
// the highest point reached earlier.
long PeakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Answers every connection with a header without a length and then bytes until the peer goes.
class EndlessServer {
public:
    EndlessServer()
    {
        mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(mSocket, 4);
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Serve(); });
    }
    ~EndlessServer()
    {
        // The flag ends a running send loop, and shutting the socket down wakes a thread blocked
        // in accept, which then fails and lets Serve return. Both must come before the join, or it
        // could wait forever.
        mStop = true;
        ::shutdown(mSocket, SHUT_RDWR);
        ::close(mSocket);
        mThread.join();
    }
    int Port() const { return mPort; }

private:
    void Serve()
    {
        const std::string block(1 << 16, 'x');
        while (!mStop) {
            const int peer = ::accept(mSocket, nullptr, nullptr);
            if (peer < 0)
                return;
            char request[4096];
            (void)::recv(peer, request, sizeof request, 0);
            // With no Content-Length and with "Connection: close", the body ends only when the
            // connection does, so the client cannot learn a size from the header.
            const std::string header = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would by default kill the whole process. A result of zero or less ends the
            // sending to this peer.
            ssize_t sent = ::send(peer, header.data(), header.size(), MSG_NOSIGNAL);
            while (sent > 0 && !mStop)
                sent = ::send(peer, block.data(), block.size(), MSG_NOSIGNAL);
            ::close(peer);
        }
    }

    int mSocket = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// Counts the bytes without keeping them, so the listener itself adds nothing to the memory being
// measured. The plain bool relies on the callbacks arriving on the thread that polls it.
struct Ended : Tavo::IHttpListener {
    bool done = false;
    uint64_t bytes = 0;
    void OnTransactionResponse(Tavo::IHttpTransaction*) override {}
    void OnTransactionData(Tavo::IHttpTransaction*, const void*, long count) override { bytes += count; }
    void OnTransactionComplete(Tavo::IHttpTransaction*) override { done = true; }
    void OnTransactionError(Tavo::IHttpTransaction*) override { done = true; }
};

void BM_EndlessReplyEndsAtTheCap(benchmark::State& state)
{
    const auto kind = static_cast<Tavo::HttpRequestKind>(state.range(0));
    // Declared before the driver, so it is destroyed after it and the port stays open for the
    // driver's whole life.
    EndlessServer server;
    Tavo::CurlHttpDriver driver(nullptr);
    const long before = PeakKilobytes();
    uint64_t delivered = 0;
    for (auto _ : state) {
        Ended listener;
        Tavo::IHttpTransaction* t =
            driver.CreateTransaction("GET", "http://127.0.0.1:" + std::to_string(server.Port()) + "/", 16384);
        t->SetRequestKind(kind);
        t->SetListener(&listener);
        t->Start();
        while (!listener.done)
            driver.Update();
        delivered = listener.bytes;
        t->Release();
    }
    state.counters["cap_mb"] = static_cast<double>(Tavo::DefaultHttpRequestLimits(kind).maxReplyBytes) / (1 << 20);
    state.counters["delivered_mb"] = static_cast<double>(delivered) / (1 << 20);
    // Kilobytes over 1024 match the unit of the other two counters: a rise of 3072 is reported as
    // 3.
    state.counters["peak_growth_mb"] = static_cast<double>(PeakKilobytes() - before) / 1024.0;
}

} // namespace

// One iteration per kind: as the peak never falls, repeats would add time but could not show the
// same growth again.
BENCHMARK(BM_EndlessReplyEndsAtTheCap)
    ->Arg(static_cast<int>(Tavo::HttpRequestKind::PlayerServices))
    ->Arg(static_cast<int>(Tavo::HttpRequestKind::CentralServices))
    ->Arg(static_cast<int>(Tavo::HttpRequestKind::ServerCall))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
