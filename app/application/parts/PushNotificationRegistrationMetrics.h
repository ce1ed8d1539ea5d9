#pragma once

#include <functional>
#include <string>

namespace Tavo {

class IAppMetrics;

// Reports a successful push-notification registration to the metrics
// service; the notification manager's other events need nothing here.
class PushNotificationRegistrationMetrics {
public:
    PushNotificationRegistrationMetrics(IAppMetrics* metrics, std::function<std::string()> userId)
        : mMetrics(metrics), mUserId(std::move(userId))
    {
    }
    void OnPushRegistered();

private:
    IAppMetrics* mMetrics;
    std::function<std::string()> mUserId;
};

} // namespace Tavo
