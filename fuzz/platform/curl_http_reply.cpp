// fuzz-deps: tavo_platform_linux
// Any bytes as a server's whole answer (status line, header lines, Content-Length, body, or no
// HTTP at all) to the HTTP driver over loopback: the request ends exactly once, its header comes
// at most once and before its body, nothing past its kind's cap is handed on, a redirect is
// followed at most as often as allowed, and the queued request behind it is still answered.
//
// The first byte picks the request kind (bits 0-1), the method (bit 2), whether redirects are
// followed (bit 3) and the cap (bits 4-6); the rest is the server's answer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "fuzz/support/FuzzLoopbackServer.h"
#include "platform/linux/net/CurlHttpDriver.h"

namespace {

std::uint64_t gCap = 4096;

struct Listener final : Tavo::IHttpListener {
    void OnTransactionResponse(Tavo::IHttpTransaction*) override
    {
        if (responses++ > 0 || ended || !body.empty())
            __builtin_trap();
    }
    void OnTransactionData(Tavo::IHttpTransaction*, const void* bytes, long count) override
    {
        if (ended || count < 0 || responses != 1)
            __builtin_trap();
        body.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
    }
    void OnTransactionComplete(Tavo::IHttpTransaction*) override { End(); }
    void OnTransactionError(Tavo::IHttpTransaction*) override { End(); }
    void End()
    {
        if (ended)
            __builtin_trap();
        ended = true;
    }
    int responses = 0;
    bool ended = false;
    std::string body;
};

void Pump(Tavo::CurlHttpDriver& driver, Listener& listener)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!listener.ended) {
        driver.Update();
        if (std::chrono::steady_clock::now() > deadline)
            __builtin_trap();  // the total time-out did not hold
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static FuzzLoopbackServer* server = new FuzzLoopbackServer();
    static Tavo::CurlHttpDriver* driver = new Tavo::CurlHttpDriver(nullptr, [](Tavo::HttpRequestKind kind) {
        Tavo::HttpRequestLimits limits = Tavo::DefaultHttpRequestLimits(kind);
        limits.maxReplyBytes = gCap;
        limits.totalSeconds = 2;
        return limits;
    });
    static const Tavo::HttpRequestKind kKinds[] = {Tavo::HttpRequestKind::ServerCall,
                                                   Tavo::HttpRequestKind::ContentDownload,
                                                   Tavo::HttpRequestKind::PlayerServices,
                                                   Tavo::HttpRequestKind::CentralServices};
    const std::uint8_t control = data[0];
    gCap = std::uint64_t{64} << ((control >> 4) & 7);
    const bool post = (control & 4) != 0;
    const int redirects = (control & 8) != 0 ? 3 : 0;
    server->Serve(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    Listener listener;
    Tavo::IHttpTransaction* t = driver->CreateTransaction(post ? "POST" : "GET", server->Url("/reply"), 2048);
    t->SetRequestKind(kKinds[control & 3]);
    t->SetMaxRedirects(redirects);
    t->SetHeader("QZM-SESSION", "session-token");
    if (post)
        t->SetBody("deviceId=d1", 11);
    t->SetListener(&listener);
    t->Start();
    Pump(*driver, listener);
    if (listener.body.size() > gCap)
        __builtin_trap();
    if (server->Connections() > 1 + redirects)
        __builtin_trap();
    (void)t->GetStatusCode();
    (void)t->GetContentLength();
    (void)t->GetResponseHeader("Content-Type");
    (void)t->GetErrorDescription();
    t->Release();

    // The driver goes on: the next request is sent and answered.
    server->Serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    Listener after;
    Tavo::IHttpTransaction* next = driver->CreateTransaction("GET", server->Url("/after"), 2048);
    next->SetListener(&after);
    next->Start();
    Pump(*driver, after);
    if (after.body != "ok")
        __builtin_trap();
    next->Release();
    return 0;
}
