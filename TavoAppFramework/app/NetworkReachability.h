#pragma once

#include <memory>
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

// The machine's own reading of its network, for code that holds no HTTP driver (the analytics
// SDK's reachability): the OS layer implements it and the program's assembly gives it.
class INetworkProbe {
public:
    virtual ~INetworkProbe() = default;
    // From the machine's interfaces; NotDetermined when they cannot be read.
    virtual IHttpDriver::NetworkStatus ReadStatus() = 0;
    // Whether a TCP connection to that port on this machine's loopback address is taken.
    virtual bool LoopbackPortAnswers(int port) = 0;
    // A monitor of the machine's interfaces that reports changes when polled.
    virtual std::unique_ptr<IReachabilityMonitor> CreateMonitor() = 0;
};

// Process-wide, not owned; null until the program gives one.
void SetNetworkProbe(INetworkProbe* probe);
INetworkProbe* GetNetworkProbe();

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
