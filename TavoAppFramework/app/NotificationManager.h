#pragma once

// Local and remote notifications as the framework sees them. The platform
// makes the one manager and registers it (SetInstance); the metrics manager,
// the live-ops rewards and the application listen to it. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Event.h"

namespace Tavo {

class StructuredData;

// Who hears of notifications. Every operation defaults to doing nothing. The
// metrics manager names its own handlers "launched from" a notification; the
// listener keeps the names below, which it shares with the notification manager.
class NotificationListener {
public:
    virtual ~NotificationListener() = default;
    // Push registration succeeded.
    virtual void OnPushRegistered() {}
    // A remote notification started the app or arrived while it was not active (its userInfo).
    virtual void OnLaunchRemoteNotification(const StructuredData& userInfo) { (void)userInfo; }
    // The same for a local notification; null when it had no userInfo.
    virtual void OnLaunchLocalNotification(const StructuredData* userInfo) { (void)userInfo; }
    // Once for every occurrence ScheduleLocalNotification scheduled, with the record passed in.
    virtual void OnLocalNotificationScheduled(const StructuredData& record) { (void)record; }
};

// A local-notification record is a structured-data object; every key is
// optional: "userInfo" (object; its "uid" and "$__source" strings identify the
// notification and the feature that scheduled it), "alertBody", "alertAction",
// "hasAction", "alertLaunchImage", "applicationIconBadgeNumber" (applied when
// not 0), "soundName", "useLocalTime" with "offsetDaysOnLocalTime", or
// "fireDate" (seconds since 1970), "repeatInterval" (2 daily, 3 weekly, 4
// every 30 days, 5 every 365 days) and "scheduleCount".
class NotificationManager {
public:
    virtual ~NotificationManager() = default;

    // The process-wide manager the platform registered (null before).
    static NotificationManager* GetInstance();
    static void SetInstance(NotificationManager* manager);

    // Fired once, when the platform's notification services have started.
    Event0 mServicesReady;

    virtual bool AreNotificationsEnabled() const = 0;
    virtual std::string GetPushToken() const { return std::string(); }
    virtual void ScheduleLocalNotification(const StructuredData& record) = 0;
    // Cancels every scheduled notification whose userInfo "uid" is `uid`.
    virtual void CancelLocalNotification(const std::string& uid) = 0;
    // The same for userInfo "$__source"; notifications without one stay.
    virtual void CancelLocalNotificationsFromSource(const std::string& source) = 0;
    // Cancels all and clears the badge number.
    virtual void CancelAllLocalNotifications() = 0;
    // The userInfo of each scheduled notification, in the platform's order.
    virtual void GetScheduledLocalNotifications(std::vector<StructuredData>& out) const = 0;
    virtual void Update() {}
    // Registers once per process.
    virtual void RegisterForRemoteNotifications() = 0;
    virtual void UnregisterForRemoteNotifications() = 0;
    // A listener is kept once, not owned.
    virtual void AddListener(NotificationListener* listener) = 0;
    virtual void RemoveListener(NotificationListener* listener) = 0;
    virtual std::string GetVersion() const { return "1.2"; }
    virtual int32_t GetScheduledCount() const = 0;
    virtual void ClearScheduledNotifications() { CancelAllLocalNotifications(); }
    virtual void RegisterUserNotificationSettings() {}
    // While set, the push component starts in its disabled form.
    virtual void SetPushDisabled(bool disabled) { (void)disabled; }
};

// Seconds of a "repeatInterval" code (0: no repetition).
int64_t NotificationRepeatPeriod(int64_t code);

// The fire times (seconds since 1970) of the occurrences a record asks for at
// `now`. A fire time at or before `now` has passed: without repetition such a
// record gives nothing; a repeating one keeps its phase and starts at the next
// occurrence after `now`. "useLocalTime" counts its days from `now`, so an
// offset of 0 has passed at once. Repetition is made of copies, "scheduleCount" of them.
std::vector<int64_t> PlanLocalNotification(const StructuredData& record, int64_t now);

} // namespace Tavo
