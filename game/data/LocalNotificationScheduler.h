#pragma once

// The local notifications the game server configures: each entry of the
// server's list becomes one record for the device's notification manager,
// unless its targeting condition says no. Also applies the player's
// notification choice.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/data/PlatformServices.h"

namespace Tavo {

class CommonDataCache;

// The targeting conditions and the notification rewards the entries refer to.
class INotificationTargeting {
public:
    virtual ~INotificationTargeting() = default;
    // Evaluates an entry's ".decision" object.
    virtual bool EvaluateDecision(const StructuredData::Node& decision) = 0;
    // The notification-reward manager holds a reward record with this id.
    virtual bool HasRewardRecord(const std::string& id) = 0;
};

class LocalNotificationScheduler {
public:
    static constexpr const char* kLaunchImage = "pn_icon";

    // Without targeting, entries that carry a condition are not scheduled.
    LocalNotificationScheduler(ILocalNotificationManager& manager, const CommonDataCache* common,
                               INotificationTargeting* targeting = nullptr);

    void CancelAllLocalNotifications() { mManager.CancelAllLocalNotifications(); }
    // Notifications are on for the device and the player wants them.
    bool CanScheduleLocalNotifications() const;
    // Schedules one entry of "$.LNConfig.LocalNotifications"; a fire time of
    // 1 or more overrides the entry's time keys. False when nothing was
    // scheduled (not an object, or its condition said no).
    bool ScheduleConfiguredLocalNotification(const StructuredData::Node& entry, int32_t fireTime);
    // The reply's list: cancels what was scheduled, then schedules every entry
    // when scheduling is allowed. Returns how many were scheduled.
    int32_t ScheduleConfiguredList(const StructuredData::Node* list);
    // The player's choice changed: fetch the server's list (through `fetch`)
    // or cancel everything, then set the push component's form.
    void ApplyNotificationSetting(bool consentRestricted, const std::function<void()>& fetch);

    // The application driver's action text ("alertAction"); empty here.
    void SetActionText(std::string text) { mActionText = std::move(text); }

private:
    ILocalNotificationManager& mManager;
    const CommonDataCache* mCommon;
    INotificationTargeting* mTargeting;
    std::string mActionText;
    // Repeat kinds to the notification manager's intervals.
    std::map<int32_t, int32_t> mRepeatIntervals{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
};

}  // namespace Tavo
