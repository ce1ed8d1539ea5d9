#pragma once

#include <string>

#include "TavoAppFramework/app/HttpDriver.h"

namespace Tavo {

class INetworkReachabilityMonitor {
public:
    virtual ~INetworkReachabilityMonitor() = default;
    virtual bool IsNetworkAvailable() = 0;
    virtual IHttpDriver::NetworkStatus GetNetworkStatus() = 0;
};

// Lets game code ask whether the network is there without holding the HTTP
// driver; the service locator hands one out.
class NetworkReachabilityMonitor : public INetworkReachabilityMonitor {
public:
    explicit NetworkReachabilityMonitor(IHttpDriver* driver) : mDriver(driver) {}
    // Without a driver nothing is known, which counts as available.
    bool IsNetworkAvailable() override { return mDriver ? mDriver->IsNetworkAvailable() : true; }
    IHttpDriver::NetworkStatus GetNetworkStatus() override
    {
        return mDriver ? mDriver->GetNetworkStatus() : IHttpDriver::NotDetermined;
    }

private:
    IHttpDriver* mDriver;
};

// A generic popup as the screen manager shows it: title, message and up to
// two buttons (an empty label means no button).
struct ReachabilityPopupInfo {
    std::string title;
    std::string message;
    std::string positiveLabel;
    std::string positiveName;
    std::string negativeLabel;
    std::string negativeName;
};

// The screen manager's side: show a view by name with a popup record (at once
// or queued, as it decides).
class IPopupPresenter {
public:
    virtual ~IPopupPresenter() = default;
    virtual void ShowView(const std::string& viewName, const ReachabilityPopupInfo& info) = 0;
};

// Process-wide presenter, not owned; null until the screen manager exists.
void SetPopupPresenter(IPopupPresenter* presenter);
IPopupPresenter* GetPopupPresenter();

// Tells the player that an online action can't start: "NO NETWORK
// CONNECTION" with the message and one "OK" button, shown as "GenericPopup".
// Always returns 0.
int ShowNoNetworkConnectionPopup(const std::wstring& message);

// For online actions: true when the monitor says the network is there;
// otherwise shows the no-network popup with the message and returns false.
// A null monitor counts as available.
bool RequireNetworkOrShowPopup(INetworkReachabilityMonitor* monitor, const std::wstring& message);

} // namespace Tavo
