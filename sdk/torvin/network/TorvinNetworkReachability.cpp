/*
 * Turns the platform monitor's reports into a number from 0 to 2 and a change notification.
 * Reports arrive through a callback handed to the monitor and land in mLatest; a change is then
 * posted to the owner's run loop. The public status follows only when check() copies mLatest over,
 * so a listener that wants the new value calls check() first. Starting, stopping and polling share
 * one mutex.
 */
#include "sdk/torvin/network/TorvinNetworkReachability.h"

#include "sdk/torvin/base/TorvinRunLoop.h"

namespace QZ::Torvin {

namespace {

int StatusOf(Tavo::IHttpDriver::NetworkStatus status)
{
    switch (status) {
    case Tavo::IHttpDriver::NotReachable: return 0;
    case Tavo::IHttpDriver::ReachableViaWWAN: return 1;
    default: return 2;
    }
}

} // namespace

TorvinNetworkReachability::TorvinNetworkReachability(std::unique_ptr<Tavo::IReachabilityMonitor> monitor)
    : mMonitor(std::move(monitor))
{
}

TorvinNetworkReachability::~TorvinNetworkReachability()
{
    stopNotifier();
}

void TorvinNetworkReachability::check()
{
    if (!mMonitor) {
        TorvinWrite(kTorvinLogError, this, "Network reacahbility check on invalid object");
        return;
    }
    const int latest = mLatest.load();
    // Before the first report mLatest is -1, which counts as reachable (2).
    mStatus = latest < 0 ? 2 : latest;
    TorvinWrite(kTorvinLogInfo, this, "Reachability Status: " + std::to_string(mStatus.load()) + " internet");
}

void TorvinNetworkReachability::startNotifier(TorvinRunLoop* loop)
{
    if (!mMonitor) {
        TorvinWrite(kTorvinLogError, this, "Start network reacahbility notifier on invalid object");
        return;
    }
    std::lock_guard<std::mutex> lock(mPollMutex);
    mLoop->store(loop);
    // The callback and its queued tasks share this holder, so a task that runs after
    // stopNotifier() or the destructor finds null and leaves this alone.
    std::shared_ptr<std::atomic<TorvinRunLoop*>> target = mLoop;
    mMonitor->Start([this, target](Tavo::IHttpDriver::NetworkStatus status) {
        const int value = StatusOf(status);
        // With reports 2, 2, 0 only the last one posts: the first finds -1, the second no change.
        const int before = mLatest.exchange(value);
        TorvinRunLoop* postLoop = target->load();
        if (before == value || before < 0 || !postLoop)
            return;  // the first report is the starting point, not a change
        postLoop->post([this, target] {
            if (target->load())
                TorvinNotificationCenter::defaultCenter().post(kChangedNotification, this);
        });
    });
}

void TorvinNetworkReachability::stopNotifier()
{
    std::lock_guard<std::mutex> lock(mPollMutex);
    mLoop->store(nullptr);
    if (mMonitor)
        mMonitor->Stop();
}

void TorvinNetworkReachability::poll()
{
    std::lock_guard<std::mutex> lock(mPollMutex);
    if (mMonitor && mLoop->load())
        mMonitor->Poll();
}

} // namespace QZ::Torvin
