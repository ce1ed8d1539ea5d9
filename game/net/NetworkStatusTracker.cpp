/*
 * Maps the driver's reports to three states and fires the event only when the mapped state differs
 * from the stored one.
 */
#include "game/net/NetworkStatusTracker.h"

NetworkStatusTracker::NetworkStatusTracker(Tavo::IHttpDriver* driver) : mHttpDriver(driver)
{
    if (mHttpDriver) {
        mHttpDriver->AddNetworkStatusListener(this);
    }
}

NetworkStatusTracker::~NetworkStatusTracker()
{
    if (mHttpDriver) {
        mHttpDriver->RemoveNetworkStatusListener(this);
    }
}

void NetworkStatusTracker::OnNetworkStatusChanged(Tavo::IHttpDriver::NetworkStatus status)
{
    OnStatusValue(static_cast<int>(status));
}

void NetworkStatusTracker::OnStatusValue(int status)
{
    NetworkStatus mapped = status == 0 ? NotReachable : status == 2 ? WiFi : Cellular;
    if (mapped == mStatus) {
        return;
    }
    NetworkStatus old = mStatus;
    // Stored before firing, so a handler that calls GetNetworkStatus already reads the new value.
    mStatus = mapped;
    mNetworkStatusChanged.Fire(old, mapped);
}
