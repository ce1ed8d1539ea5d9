#pragma once
// Bytes in as an HTTP reply to the network service manager: a driver whose transactions answer
// with the status, the content type and the body a fuzz input gives, delivered as the real
// driver delivers them (the header, the body in chunks, the end), so that a reply target goes
// through the manager's reply caps, content-type dispatch and parsing before it reaches a task.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/HttpDriver.h"
#include "game/net/NetworkServiceManager.h"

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
