#pragma once

// One current network status for anyone to read, and an (old, new) change
// event, fed by the HTTP driver's reachability reports.

#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/core/Event.h"

class NetworkStatusTracker : public Tavo::INetworkStatusListener {
public:
    enum NetworkStatus : int32_t {
        NotReachable = 0,
        Cellular = 1,
        WiFi = 2,
    };

    // Registers with the driver, which reports its status back at once
    // (a null driver leaves the status at 0).
    explicit NetworkStatusTracker(Tavo::IHttpDriver* driver);
    ~NetworkStatusTracker() override;
    NetworkStatusTracker(const NetworkStatusTracker&) = delete;
    NetworkStatusTracker& operator=(const NetworkStatusTracker&) = delete;

    // Values outside 0..2 (an undetermined status among them) count as 1.
    void OnNetworkStatusChanged(Tavo::IHttpDriver::NetworkStatus status) override;
    void OnStatusValue(int status);
    virtual NetworkStatus GetNetworkStatus() const { return mStatus; }

    Tavo::Event2<NetworkStatus, NetworkStatus>& GetNetworkStatusChanged() { return mNetworkStatusChanged; }

private:
    Tavo::Event2<NetworkStatus, NetworkStatus> mNetworkStatusChanged;
    Tavo::IHttpDriver* mHttpDriver;
    NetworkStatus mStatus = NotReachable;
};
