#pragma once

// The framework's HTTP interfaces: a driver that makes transactions and keeps
// the network status, the transaction, and the listeners that hear of
// responses and status changes. The platform shell implements them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/HttpRequestLimits.h"

namespace Tavo {

class IHttpTransaction;

class IHttpListener {
public:
    virtual ~IHttpListener() = default;
    // The final response's header has arrived (at most once per transaction).
    virtual void OnTransactionResponse(IHttpTransaction* transaction) = 0;
    // A chunk of the body; the bytes are valid only during the call.
    virtual void OnTransactionData(IHttpTransaction* transaction, const void* bytes, long count) = 0;
    virtual void OnTransactionComplete(IHttpTransaction* transaction) = 0;
    virtual void OnTransactionError(IHttpTransaction* transaction) = 0;
};

class IHttpTransaction {
public:
    virtual void SetListener(IHttpListener* listener) = 0;
    virtual void SetUserData(void* userData) = 0;
    virtual void SetHeader(const std::string& name, const std::string& value) = 0;
    virtual void SetBody(const void* bytes, std::size_t length) = 0;
    // Inactivity limit in whole seconds; 0 switches it off.
    virtual void SetTimeout(int seconds) = 0;
    // Limit for the whole request, redirects included, in whole seconds; 0 (the default) leaves
    // the request kind's total, and no value makes it longer than that.
    virtual void SetTotalTimeout(int seconds) = 0;
    // How many redirects are followed (only ever on the request's own origin); 0: none, a
    // redirect is then the reply. The default follows a few.
    virtual void SetMaxRedirects(int count) = 0;
    // What the request is for, which sets its reply cap, total time-out and low-speed limit
    // (HttpRequestLimits.h); a request that names none is a ServerCall.
    virtual void SetRequestKind(HttpRequestKind kind) = 0;
    // Kept for callers that ask for it; certificates are always verified.
    virtual void SetSlackCerts(bool slack) = 0;
    virtual void SetBasicAuth(const std::string& user, const std::string& password) = 0;
    virtual void Start() = 0;
    // Stops anything still running and deletes the transaction.
    virtual void Release() = 0;

    virtual std::string GetUrl() const = 0;
    virtual void* GetUserData() const = 0;
    virtual long GetStatusCode() const = 0;         // 0 before the header
    virtual std::string GetStatusLine() const = 0;
    virtual int64_t GetContentLength() const = 0;   // -1 when unknown; 64 bits: downloads may pass 2 GB
    // The final response's file time (its Last-Modified) in seconds since 1970; -1 when unknown.
    virtual int64_t GetFileTime() const = 0;
    virtual std::string GetResponseHeader(const std::string& name) const = 0;
    // Every header of the final response, in the order received (none where the driver keeps none).
    virtual std::vector<std::pair<std::string, std::string>> GetResponseHeaders() const { return {}; }
    virtual std::string GetSerializedRequest() const = 0;
    virtual std::string GetErrorMessage() const = 0;
    virtual long GetErrorCode() const = 0;
    virtual std::string GetErrorDescription() const = 0;

protected:
    virtual ~IHttpTransaction() = default;  // ended with Release
};

class IHttpDriver {
public:
    enum NetworkStatus : int {
        NotReachable = 0,
        ReachableViaWWAN = 1,
        ReachableViaWiFi = 2,
        NotDetermined = 3,
    };

    class INetworkStatusListener {
    public:
        virtual ~INetworkStatusListener() = default;
        virtual void OnNetworkStatusChanged(NetworkStatus status) = 0;
    };

    virtual ~IHttpDriver() = default;
    // Called on every application update; transfers advance here.
    virtual void Update() = 0;
    virtual IHttpTransaction* CreateTransaction(const std::string& method, const std::string& url,
                                                std::size_t bufferSize) = 0;
    virtual NetworkStatus GetNetworkStatus() const = 0;
    // Adds the listener (once) and tells it the current status at once.
    virtual void AddNetworkStatusListener(INetworkStatusListener* listener) = 0;
    virtual void RemoveNetworkStatusListener(INetworkStatusListener* listener) = 0;
    // NotDetermined counts as available.
    virtual bool IsNetworkAvailable() const { return GetNetworkStatus() != NotReachable; }
};

using INetworkStatusListener = IHttpDriver::INetworkStatusListener;

// The source of network status reports for a driver.
class IReachabilityMonitor {
public:
    virtual ~IReachabilityMonitor() = default;
    // Reports the current status at once when it can be read, later changes
    // as they are seen.
    virtual void Start(std::function<void(IHttpDriver::NetworkStatus)> callback) = 0;
    virtual void Stop() = 0;
    // Gives the monitor a chance to look again (called from the driver's update).
    virtual void Poll() {}
};

} // namespace Tavo
