#include "sdk/vokanalytics/core/Reachability.h"

#include "TavoAppFramework/app/NetworkReachability.h"
#include "TavoAppFramework/core/WebAddress.h"

#include <mutex>
#include <optional>

namespace vokanalytics {

std::shared_ptr<VokReachability> VokReachability::reachabilityForInternetConnection()
{
    return std::make_shared<VokReachability>([] {
        Tavo::INetworkProbe* probe = Tavo::GetNetworkProbe();
        switch (probe ? probe->ReadStatus() : Tavo::IHttpDriver::NotDetermined) {
        case Tavo::IHttpDriver::NotReachable:
            return 0;
        case Tavo::IHttpDriver::ReachableViaWWAN:
            return 2;
        default:
            // Wi-Fi, and a status that cannot be read (or no probe to read it), which counts as
            // available.
            return 1;
        }
    });
}

std::shared_ptr<VokReachability> VokReachability::reachabilityForAddress(const std::string& url)
{
    // A server on the machine itself (the one loopback rule the transport's address check uses) is
    // reachable while its port takes a connection: a stopped server is a lost network.
    const std::optional<Tavo::WebAddress> address = Tavo::ParseWebAddress(url);
    if (address && address->IsLoopback())
        return std::make_shared<VokReachability>([port = address->port] {
            Tavo::INetworkProbe* probe = Tavo::GetNetworkProbe();
            return probe && probe->LoopbackPortAnswers(port) ? 1 : 0;
        });
    return reachabilityForInternetConnection();
}

int VokReachability::networkStatusForFlags(std::uint32_t flags)
{
    if (!(flags & Reachable))
        return 0;
    if (flags & IsWWAN)
        return 2;
    if (!(flags & ConnectionRequired))
        return 1;
    if ((flags & (ConnectionOnTraffic | ConnectionOnDemand)) && !(flags & InterventionRequired))
        return 1;
    return 0;
}

std::string VokReachability::flagLetters(std::uint32_t flags)
{
    const std::pair<std::uint32_t, char> letters[] = {
        {IsWWAN, 'W'},           {Reachable, 'R'},          {TransientConnection, 't'},
        {ConnectionRequired, 'c'}, {ConnectionOnTraffic, 'C'}, {InterventionRequired, 'i'},
        {ConnectionOnDemand, 'D'}, {IsLocalAddress, 'l'},     {IsDirect, 'd'}};
    std::string out;
    for (std::size_t i = 0; i < std::size(letters); ++i) {
        out += (flags & letters[i].first) ? letters[i].second : '-';
        if (i == 1)
            out += ' ';
    }
    return out;
}

int VokReachability::currentReachabilityStatus() const
{
    return mSource ? mSource() : 0;
}

std::string VokReachability::currentNetworkType() const
{
    switch (currentReachabilityStatus()) {
    case 1:
        return "Wifi";
    case 2:
        return "Mobile";
    default:
        return "Unknown";
    }
}

namespace {

// The listener's class-level state; init and destroy are meant for one thread, the lock only
// keeps a poll on another thread from seeing half of a replacement.
struct NetworkListenerState {
    std::mutex mutex;
    std::unique_ptr<Tavo::IReachabilityMonitor> monitor;
    VokNetworkListener::Callback callback;
    bool reachable = false;
};

NetworkListenerState& listenerState()
{
    static NetworkListenerState state;
    return state;
}

bool statusReachable(Tavo::IHttpDriver::NetworkStatus status)
{
    return status != Tavo::IHttpDriver::NotReachable;
}

} // namespace

void VokNetworkListener::init(Callback callback, std::unique_ptr<Tavo::IReachabilityMonitor> monitor)
{
    destroy();
    if (!monitor) {
        if (Tavo::INetworkProbe* probe = Tavo::GetNetworkProbe())
            monitor = probe->CreateMonitor();
    }
    NetworkListenerState& state = listenerState();
    Callback first;
    bool reachable = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.callback = std::move(callback);
        // Start reports the current status at once; a status that cannot be read counts as reachable,
        // as it does for the upload. With no monitor (and no probe to make one) nothing is watched:
        // the callback hears that once and the listener stays inactive.
        state.reachable = true;
        state.monitor = std::move(monitor);
        if (state.monitor)
            state.monitor->Start(
                [&state](Tavo::IHttpDriver::NetworkStatus status) { state.reachable = statusReachable(status); });
        first = state.callback;
        reachable = state.reachable;
    }
    if (first)
        first(reachable);
}

void VokNetworkListener::destroy()
{
    NetworkListenerState& state = listenerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.monitor)
        state.monitor->Stop();
    state.monitor.reset();
    state.callback = nullptr;
}

void VokNetworkListener::onResume()
{
    NetworkListenerState& state = listenerState();
    Callback callback;
    bool reachable = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        callback = state.callback;
        reachable = state.reachable;
    }
    if (callback)
        callback(reachable);
}

void VokNetworkListener::poll()
{
    NetworkListenerState& state = listenerState();
    Callback callback;
    bool reachable = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.monitor)
            return;
        const bool before = state.reachable;
        state.monitor->Poll();
        if (state.reachable == before)
            return;
        callback = state.callback;
        reachable = state.reachable;
    }
    if (callback)
        callback(reachable);
}

bool VokNetworkListener::active()
{
    NetworkListenerState& state = listenerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.monitor != nullptr;
}

} // namespace vokanalytics
