#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/app/SocketDriver.h"
#include "sdk/torvin/core/TorvinCppError.h"
#include "sdk/torvin/core/TorvinCppNetworkClientManager.h"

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

// A long-lived byte stream through the socket driver the program gave (Tavo::SetSocketDriver):
// connected on its own pool thread, which then waits on the stream (at most 5 s a turn, or until
// close() wakes it) and offers what arrives to the data callback. Without a driver the connection
// ends at once with an error.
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
    TorvinCppSocketClientImpl(TorvinCppSocketRequest request, Tavo::ISocketDriver* driver);
    ~TorvinCppSocketClientImpl() override;

    std::string getLogTitle() const override { return "SocketClient"; }
    // Starts the connection's thread.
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
    // The open stream, or null with the portable core's code and the reason.
    std::shared_ptr<Tavo::ISocketStream> connectStream(int& code, std::string& reason);
    void onError(int code, const std::string& reason);
    void closeLocked(bool reportDisconnect);

    TorvinCppSocketRequest mRequest;
    Tavo::ISocketDriver* const mDriver;
    std::atomic<State> mState{Idle};
    std::atomic<bool> mRunning{false};
    // Set while connected, under mMutex; the work thread reads through its own reference.
    std::shared_ptr<Tavo::ISocketStream> mStream;
};

} // namespace QZ::Torvin::Base
