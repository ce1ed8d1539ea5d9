#include "sdk/vokanalytics/core/TimerProxy.h"

#include <algorithm>

namespace vokanalytics {

std::shared_ptr<VokAnalyticsTimerProxy> VokAnalyticsTimerProxy::timerWithPeriod(
    const std::shared_ptr<vokcentralservices::IPlatform>& platform, double periodSeconds, Action action,
    std::string timerId)
{
    auto timer = std::make_shared<VokAnalyticsTimerProxy>();
    timer->mTimerId = timerId;
    const auto periodMs = static_cast<std::int64_t>(std::max(0.001, periodSeconds) * 1000.0);
    scheduleNext(platform, periodMs, timer->mValid, std::move(action), std::move(timerId));
    return timer;
}

void VokAnalyticsTimerProxy::scheduleNext(std::weak_ptr<vokcentralservices::IPlatform> platform, std::int64_t periodMs,
                                          std::shared_ptr<std::atomic<bool>> valid, Action action,
                                          std::string timerId)
{
    auto strong = platform.lock();
    if (!strong || !valid->load())
        return;
    strong->runAfter(periodMs, [platform, periodMs, valid, action, timerId] {
        if (!valid->load())
            return;
        action(timerId);
        scheduleNext(platform, periodMs, valid, action, timerId);
    });
}

} // namespace vokanalytics
