#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "TavoAppFramework/app/HttpDriver.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

class TorvinRunLoop;

// Watches whether the machine has a route to the internet, through the platform's reachability
// monitor. Status: 0 not reachable, 1 cellular, 2 Wi-Fi or another interface (a status the
// monitor can't determine counts as 2, as the framework counts it as available). A change
// posts "com.qz.torvin.notification.networkReachbilityChanged" (object: the watcher) on the
// run loop the notifier was started with; the status itself changes only with check().
class TorvinNetworkReachability : public TorvinLogSource {
public:
    static constexpr const char* kChangedNotification = "com.qz.torvin.notification.networkReachbilityChanged";

    explicit TorvinNetworkReachability(std::unique_ptr<Tavo::IReachabilityMonitor> monitor);
    ~TorvinNetworkReachability() override;
    std::string getLogSourceTitle() const override { return "Network"; }

    void check();
    int status() const { return mStatus.load(); }
    // Change notifications are posted through `loop` (the owner's run loop).
    void startNotifier(TorvinRunLoop* loop);
    void stopNotifier();
    // Lets the monitor look again (the network thread calls it).
    void poll();

private:
    std::unique_ptr<Tavo::IReachabilityMonitor> mMonitor;
    std::atomic<int> mStatus{0};
    std::atomic<int> mLatest{-1};
    std::shared_ptr<std::atomic<TorvinRunLoop*>> mLoop = std::make_shared<std::atomic<TorvinRunLoop*>>(nullptr);
    std::mutex mPollMutex;
};

} // namespace QZ::Torvin
