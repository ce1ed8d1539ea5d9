#pragma once
#include "sdk/vokcentralservices/core/Platform.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace vokanalytics {

// A repeating timer on the platform's timer thread. The action holds its target only weakly
// (the caller captures a weak pointer), so a timer never keeps its owner alive; `invalidate`
// stops it before its next firing.
class VokAnalyticsTimerProxy {
public:
    using Action = std::function<void(const std::string& timerId)>;

    static std::shared_ptr<VokAnalyticsTimerProxy> timerWithPeriod(
        const std::shared_ptr<vokcentralservices::IPlatform>& platform, double periodSeconds, Action action,
        std::string timerId);
    void invalidate() { mValid->store(false); }
    const std::string& timerId() const { return mTimerId; }

private:
    static void scheduleNext(std::weak_ptr<vokcentralservices::IPlatform> platform, std::int64_t periodMs,
                             std::shared_ptr<std::atomic<bool>> valid, Action action, std::string timerId);

    std::shared_ptr<std::atomic<bool>> mValid = std::make_shared<std::atomic<bool>>(true);
    std::string mTimerId;
};

} // namespace vokanalytics
