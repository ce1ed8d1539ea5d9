#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/torvin/core/TorvinCppError.h"
#include "sdk/torvin/core/TorvinCppNetworkClientManager.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace QZ::Torvin::Base {

class TorvinCppSocketClient;

struct TorvinCppSocketRequest {
    // "host:port" (a leading "scheme://" and anything after the port are ignored).
    std::string url;
    int64_t connectTimeout = 30;
    // Above 0: TCP keep-alive probes with this idle time and interval.
    int64_t keepAliveInterval = 0;
    // TLS with the peer's certificate chain and host name always verified.
    bool useTls = false;
    std::function<void(TorvinCppSocketClient&)> connectedCallback;
    std::function<void(TorvinCppSocketClient&)> disconnectedCallback;
    // Shown every byte received and not yet consumed; answers how many leading bytes it consumed.
    std::function<std::size_t(TorvinCppSocketClient&, const TorvinCppData&)> dataCallback;
    std::function<void(TorvinCppSocketClient&, const TorvinCppError&)> errorCallback;
};

// A long-lived byte stream: connected on its own pool thread, which then waits on the socket
// (at most 5 s a turn, or until close() wakes it) and offers what arrives to the data callback.
class TorvinCppSocketClient {
public:
    enum State : int32_t { Idle = 0, Connecting = 1, Connected = 2, Disconnecting = 3, Disconnected = 4 };
    virtual ~TorvinCppSocketClient() = default;
    virtual const TorvinCppSocketRequest& getRequest() const = 0;
    virtual State getState() const = 0;
    // The bytes sent; 0 (with the error callback) when not connected or the send failed.
    virtual std::size_t sendData(const TorvinCppData& data) = 0;
    virtual void close() = 0;
};

class TorvinCppSocketClientImpl : public TorvinCppSocketClient, public TorvinCppNetworkClientImpl {
public:
    explicit TorvinCppSocketClientImpl(TorvinCppSocketRequest request);
    ~TorvinCppSocketClientImpl() override;

    std::string getLogTitle() const override { return "SocketClient"; }
    // Makes the wake-up pipe and starts the connection's thread; false when that fails.
    bool setup();
    bool setup(Tavo::IHttpDriver&) override { return false; }
    // A socket does not go through the HTTP driver: its own setup decides how it ends.
    void onUnserved() override {}

    const TorvinCppSocketRequest& getRequest() const override { return mRequest; }
    State getState() const override { return mState; }
    std::size_t sendData(const TorvinCppData& data) override;
    void close() override;

    // "host" and "port" of a request's address; false when it has none.
    static bool splitAddress(const std::string& url, bool tls, std::string& host, std::string& port);

private:
    void loopWorkThread();
    // 0 on success, else the portable core's code, with the reason.
    int connectSocket(std::string& reason);
    void onError(int code, const std::string& reason);
    void closeLocked(bool reportDisconnect);

    TorvinCppSocketRequest mRequest;
    std::atomic<State> mState{Idle};
    std::atomic<bool> mRunning{false};
    int mSocket = -1;
    int mPipe[2] = {-1, -1};
    SSL_CTX* mTlsContext = nullptr;
    SSL* mTls = nullptr;
};

} // namespace QZ::Torvin::Base
