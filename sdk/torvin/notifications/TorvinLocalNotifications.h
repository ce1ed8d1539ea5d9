#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

class TorvinBaseCore;

// One local notification as the platform's notification center takes it.
struct TorvinLocalNotificationRequest {
    std::string identifier;
    std::string title;
    std::string body;
    std::map<std::string, std::string> userInfo;
    std::chrono::system_clock::time_point fireDate;
};

// The platform's notification center: where scheduled notifications go (the shell's own
// center, or none where the platform has none).
class TorvinLocalNotificationCenter {
public:
    virtual ~TorvinLocalNotificationCenter() = default;
    // The completion gets an error text, or none on success.
    virtual void add(const TorvinLocalNotificationRequest& request,
                     std::function<void(std::optional<std::string> error)> completion) = 0;
    virtual void removeAll() = 0;
    virtual void remove(const std::string& identifier) = 0;
    virtual void setBadgeCount(uint32_t count) = 0;
    virtual uint32_t badgeCount() const = 0;
};

// Changes a notification's content before it is scheduled.
class TorvinLocalNotificationCustomizer {
public:
    virtual ~TorvinLocalNotificationCustomizer() = default;
    virtual void customizeLocalNotification(TorvinLocalNotificationRequest& content) = 0;
};

// Schedules and cancels the app's local notifications with the SDK's own ids, keeps an enabled
// switch (stored), sets the badge and tells tracking of scheduled and received notifications.
class TorvinLocalNotificationsImpl : public TorvinComponent, public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.base.localNotifications";
    static constexpr const char* kTrackingLogEventNotification = "torvin.notification.tracking2.logEvent";
    static constexpr uint32_t kMaxBadge = 999999;

    TorvinLocalNotificationsImpl(TorvinBaseCore* core, std::shared_ptr<TorvinLocalNotificationCenter> center);
    static std::shared_ptr<TorvinLocalNotificationsImpl> getComponent();

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "LocalNotifications"; }
    void restore() override;

    std::optional<TorvinError> scheduleNotification(const std::string& title, const std::string& message,
                                                    const std::string& notificationId,
                                                    std::chrono::system_clock::time_point fireDate,
                                                    const std::map<std::string, std::string>& extras = {});
    void cancelAllNotifications();
    void cancelNotification(const std::string& notificationId);
    void setEnabled(bool enabled);
    bool isEnabled() const;
    void notifyLocalNotificationReceived(const std::map<std::string, std::string>& userInfo);
    // Counts above 999999 (or negative ones, taken as unsigned) are refused with 300.
    std::optional<TorvinError> setBadgeCount(int64_t count);
    uint32_t getBadgeCount() const;
    void setCustomizer(TorvinLocalNotificationCustomizer* customizer) { mCustomizer = customizer; }

private:
    void postTracking(const std::string& id, const char* status);

    TorvinBaseCore* mCore;
    std::shared_ptr<TorvinLocalNotificationCenter> mCenter;
    mutable std::mutex mMutex;
    bool mEnabled = true;
    TorvinLocalNotificationCustomizer* mCustomizer = nullptr;
};

} // namespace QZ::Torvin
