#pragma once
// Bytes in as an HTTP reply to the network service manager: a driver whose transactions answer
// with the status, the content type and the body a fuzz input gives, delivered as the real
// driver delivers them (the header, the body in chunks, the end), so that a reply target goes
// through the manager's reply caps, content-type dispatch and parsing before it reaches a task.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/app/HttpDriver.h"
#include "fuzz/support/FuzzTaskReply.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"

class FuzzHttpTransaction final : public Tavo::IHttpTransaction {
public:
    void SetListener(Tavo::IHttpListener* listener) override { this->listener = listener; }
    void SetUserData(void* data) override { userData = data; }
    void SetHeader(const std::string&, const std::string&) override {}
    void SetBody(const void*, std::size_t) override {}
    void SetTimeout(int) override {}
    void SetTotalTimeout(int) override {}
    void SetMaxRedirects(int) override {}
    void SetRequestKind(Tavo::HttpRequestKind) override {}
    void SetSlackCerts(bool) override {}
    void SetBasicAuth(const std::string&, const std::string&) override {}
    void Start() override { started = true; }
    void Release() override { released = true; }
    std::string GetUrl() const override { return url; }
    void* GetUserData() const override { return userData; }
    long GetStatusCode() const override { return status; }
    std::string GetStatusLine() const override { return "HTTP/1.1 " + std::to_string(status); }
    int64_t GetContentLength() const override { return contentLength; }
    int64_t GetFileTime() const override { return -1; }
    std::string GetResponseHeader(const std::string& name) const override
    {
        if (name == "Content-Type")
            return contentType;
        if (name == "Content-Length" && contentLength >= 0)
            return std::to_string(contentLength);
        return std::string();
    }
    std::string GetSerializedRequest() const override { return std::string(); }
    std::string GetErrorMessage() const override { return std::string(); }
    long GetErrorCode() const override { return 0; }
    std::string GetErrorDescription() const override { return std::string(); }

    Tavo::IHttpListener* listener = nullptr;
    void* userData = nullptr;
    std::string url;
    long status = 200;
    std::string contentType;
    int64_t contentLength = -1;
    bool started = false;
    bool released = false;
};

class FuzzHttpDriver final : public Tavo::IHttpDriver {
public:
    void Update() override {}
    Tavo::IHttpTransaction* CreateTransaction(const std::string&, const std::string& url, std::size_t) override
    {
        transactions.push_back(std::make_unique<FuzzHttpTransaction>());
        transactions.back()->url = url;
        return transactions.back().get();
    }
    NetworkStatus GetNetworkStatus() const override { return ReachableViaWiFi; }
    void AddNetworkStatusListener(Tavo::INetworkStatusListener*) override {}
    void RemoveNetworkStatusListener(Tavo::INetworkStatusListener*) override {}

    std::vector<std::unique_ptr<FuzzHttpTransaction>> transactions;
};

// The shape of a reply, read from the first two bytes of an input: its status, its content
// type, whether it declares its length, and the size of the chunks its body comes in.
struct FuzzReplyShape {
    long status = 200;
    std::string contentType;
    bool declaresLength = false;
    std::size_t chunk = 1;
};

inline FuzzReplyShape ReadFuzzReplyShape(std::uint8_t first, std::uint8_t second)
{
    static const long kStatuses[] = {200, 200, 200, 200, 204, 302, 404, 500};
    static const char* kTypes[] = {"application/json", "application/json; charset=utf-8", "text/plain",
                                   "text/html", "", "image/png", "application/octet-stream", "application/json"};
    FuzzReplyShape shape;
    shape.status = kStatuses[first & 7];
    shape.contentType = kTypes[(first >> 3) & 7];
    shape.declaresLength = (first & 0x40) != 0;
    shape.chunk = std::size_t{1} << (second & 15);
    return shape;
}

// Answers every transaction the manager started with `body` in `shape`, as the driver would,
// then lets the manager close what ended. False when nothing was sent.
inline bool AnswerFuzzRequests(Tavo::NetworkServiceManager& manager, FuzzHttpDriver& driver, const FuzzReplyShape& shape,
                               const std::string& body)
{
    bool any = false;
    for (std::size_t i = 0; i < driver.transactions.size(); ++i) {
        FuzzHttpTransaction* t = driver.transactions[i].get();
        if (!t->started || t->released || t->listener != &manager)
            continue;
        any = true;
        t->status = shape.status;
        t->contentType = shape.contentType;
        t->contentLength = shape.declaresLength ? static_cast<int64_t>(body.size()) : -1;
        manager.OnTransactionResponse(t);
        for (std::size_t offset = 0; offset < body.size() && !t->released; offset += shape.chunk) {
            const std::size_t count = std::min(shape.chunk, body.size() - offset);
            manager.OnTransactionData(t, body.data() + offset, static_cast<long>(count));
        }
        if (!t->released)
            manager.OnTransactionComplete(t);
    }
    manager.ProcessPendingSlots();
    return any;
}

// The addresses of the local game server, where the tasks send their requests.
inline std::shared_ptr<Tavo::URLManager> LoopbackFuzzUrls()
{
    auto urls = std::make_shared<Tavo::URLManager>(nullptr);
    urls->SetLoopbackEnvironment(8080);
    return urls;
}

// One exchange of a target that enters at the network layer: the driver, the manager over it,
// the loopback addresses the tasks send to, and the reply the input gives (two bytes of shape,
// then the body).
struct FuzzNetExchange {
    FuzzNetExchange(const std::uint8_t* data, std::size_t size)
        : shape(ReadFuzzReplyShape(data[0], data[1])), body(reinterpret_cast<const char*>(data) + 2, size - 2)
    {
    }

    // Lets `task` send its request through the manager and answers it with the input's reply;
    // false when the task sent nothing.
    bool Run(Tavo::IDataTask& task)
    {
        task.Update(&driver);
        return AnswerFuzzRequests(manager, driver, shape, body);
    }

    // Runs `task` as Run does and aborts unless the reply left it done or failed, or when it is
    // done on an error status; true when it is done.
    bool RunToEnd(Tavo::IDataTask& task)
    {
        Run(task);
        if (!TaskEnded(task))
            __builtin_trap();
        const bool done = task.GetStatus() == Tavo::TASK_DONE;
        if (done && shape.status >= 400)
            __builtin_trap();
        return done;
    }

    FuzzReplyShape shape;
    std::string body;
    FuzzHttpDriver driver;
    Tavo::NetworkServiceManager manager{&driver};
    std::shared_ptr<Tavo::URLManager> urls = LoopbackFuzzUrls();
};

// Whether an input can hold an exchange after `skip` leading bytes (the shape and a reply of at
// most the largest size a reply may have).
inline bool FitsFuzzNetExchange(std::size_t size, std::size_t skip)
{
    return size >= skip + 2 && size <= skip + 2 + (std::size_t{1} << 20);
}

// The entry of a target whose input is a selector byte and an exchange: `run(exchange, selector)`
// for an input that holds both.
template <class Run> int RunFuzzNetExchange(const std::uint8_t* data, std::size_t size, Run run)
{
    if (!FitsFuzzNetExchange(size, 1))
        return 0;
    FuzzNetExchange net(data + 1, size - 1);
    run(net, data[0]);
    return 0;
}

// The input of a reply target whose first byte picks its order and choices and, by its top bit,
// the way the reply comes: with the bit clear the rest is the reply's JSON text, handed straight
// to each task's reply code; with it set the rest is an exchange, each task sending its request
// through the manager and the reply answering it (`reply` then holds the body when it is JSON,
// for what the target feeds besides its tasks).
struct FuzzReplyInput {
    // False for an input that holds neither.
    bool Read(const std::uint8_t* data, std::size_t size)
    {
        if (size == 0)
            return false;
        control = data[0];
        if ((control & 0x80) == 0)
            return ReadFuzzReply(data + 1, size - 1, reply);
        if (!FitsFuzzNetExchange(size, 1))
            return false;
        net.emplace(data + 1, size - 1);
        (void)ReadFuzzReply(reinterpret_cast<const std::uint8_t*>(net->body.data()), net->body.size(), reply);
        return true;
    }

    Tavo::INetworkServiceManager* Manager() { return net ? &net->manager : nullptr; }

    // Gives `task` the input's reply the way the input picked.
    template <class Task> void Deliver(Task& task)
    {
        if (net)
            net->Run(task);
        else
            task.ServiceRequestCompleted(reply, 0);
    }

    std::uint8_t control = 0;
    Tavo::StructuredData reply;
    std::optional<FuzzNetExchange> net;
    std::shared_ptr<Tavo::URLManager> urls = LoopbackFuzzUrls();
};
