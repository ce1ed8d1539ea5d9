#pragma once
#include "TavoAppFramework/app/HttpDriver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vokanalytics {

// Whether the device can reach the network and over what: 0 not reachable, 1 Wi-Fi or any
// route that is not cellular, 2 cellular. The status comes from the program's network probe,
// the OS layer's reading of the machine's interfaces (a machine has no cellular radio, so 2 never
// comes from it); an address on the loopback interface is reachable while its port takes a
// connection. Without a probe the internet counts as reachable and a loopback address as not.
class VokReachability {
public:
    using StatusSource = std::function<int()>;

    // The flags of a platform's reachability report, by the bits the status is computed from.
    enum Flag : std::uint32_t {
        TransientConnection = 0x1,
        Reachable = 0x2,
        ConnectionRequired = 0x4,
        ConnectionOnTraffic = 0x8,
        InterventionRequired = 0x10,
        ConnectionOnDemand = 0x20,
        IsLocalAddress = 0x10000,
        IsDirect = 0x20000,
        IsWWAN = 0x40000,
    };

    explicit VokReachability(StatusSource source) : mSource(std::move(source)) {}
    // The machine's internet connection as the program's network probe reads it.
    static std::shared_ptr<VokReachability> reachabilityForInternetConnection();
    // The status of the host of an address: a loopback one answers 1 while its port takes a
    // connection, else 0.
    static std::shared_ptr<VokReachability> reachabilityForAddress(const std::string& url);

    static int networkStatusForFlags(std::uint32_t flags);
    // The flag letters of a report ("WR tcCiDld" order, '-' for a clear flag).
    static std::string flagLetters(std::uint32_t flags);
    int currentReachabilityStatus() const;
    // "Wifi", "Mobile" or "Unknown" (the cellular generations need a radio this platform lacks).
    std::string currentNetworkType() const;
    bool isReachable() const { return currentReachabilityStatus() != 0; }

private:
    StatusSource mSource;
};

// One listener per process that tells a callback whether the network can be reached: at once when
// it starts, whenever the reachable answer changes and whenever the application resumes. The
// platform's monitor is read when the host polls (the main loop), so the callback runs on the
// host's thread. Nothing in the game uses it yet; it is part of the SDK's surface for hosts.
class VokNetworkListener {
public:
    using Callback = std::function<void(bool reachable)>;

    // Replaces an active listener. Without a monitor the program's network probe makes one.
    static void init(Callback callback, std::unique_ptr<Tavo::IReachabilityMonitor> monitor = nullptr);
    static void destroy();
    static void onPause() {}
    static void onResume();
    // Reads the monitor (it rate-limits itself) and calls back when the answer changed.
    static void poll();
    static bool active();
};

} // namespace vokanalytics
