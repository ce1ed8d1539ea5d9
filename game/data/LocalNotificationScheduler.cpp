/*
 * Turns configured notification entries into records for the notification manager. The Ln helpers
 * read members leniently, since numbers, flags and text may arrive in several JSON types.
 * ScheduleConfiguredList clears what was scheduled, checks the device permission and the player's
 * setting, then passes each entry on; the single-entry method does not check those two itself.
 * ApplyNotificationSetting either starts a fetch or cancels everything, then updates push.
 */
#include "game/data/LocalNotificationScheduler.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "game/data/CommonDataCache.h"

namespace Tavo {

namespace {

using LnNode = StructuredData::Node;

// A double from the server, clamped into the 64-bit range (NaN gives 0).
int64_t LnDoubleToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // Casting a double outside the 64-bit range is undefined, so the limits sit just below 2^63
    // (about 9.223e18); 9.21e18 already becomes the maximum.
    if (value >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// Integer members also arrive as strings or doubles.
int64_t LnReadInteger(const LnNode& entry, const char* name, int64_t fallback, bool* present = nullptr)
{
    const LnNode* node = entry.FindMember(name);
    if (present != nullptr)
        *present = node != nullptr;
    if (node == nullptr)
        return fallback;
    if (node->IsInt64())
        return node->GetInt64Value();
    if (node->IsDouble())
        return LnDoubleToInt64(node->GetDoubleValue());
    if (node->IsString()) {
        // strtoll sets errno only on failure, so a stale ERANGE would otherwise reject a good
        // number. Leading digits are enough: "12abc" gives 12, and text without digits gives 0,
        // not the fallback; only overflow gives the fallback.
        errno = 0;
        const long long value = std::strtoll(node->GetStringValue(), nullptr, 10);
        return errno == ERANGE ? fallback : static_cast<int64_t>(value);
    }
    return fallback;
}

// Text members also arrive as numbers.
std::string LnReadText(const LnNode& entry, const char* name)
{
    const LnNode* node = entry.FindMember(name);
    if (node == nullptr)
        return {};
    if (node->IsString())
        return node->GetStringValue();
    if (node->IsInt64() || node->IsDouble())
        return std::to_string(LnReadInteger(entry, name, 0));
    return {};
}

// Accepts a bool, the exact words "true" and "false", or a number, also as text: "1" is true,
// while "yes" parses as 0 and is false. A missing member is false.
bool LnReadFlag(const LnNode& entry, const char* name)
{
    const LnNode* node = entry.FindMember(name);
    if (node == nullptr)
        return false;
    if (node->IsBool())
        return node->GetBoolValue();
    if (node->IsString()) {
        const std::string text = node->GetStringValue();
        if (text == "true")
            return true;
        if (text == "false")
            return false;
    }
    return LnReadInteger(entry, name, 0) != 0;
}

// A UTC wall-clock time read as the same wall-clock time of the device's zone.
int64_t LnLocaliseTime(int64_t utcSeconds)
{
    const std::time_t time = static_cast<std::time_t>(utcSeconds);
    std::tm calendar{};
    if (gmtime_r(&time, &calendar) == nullptr)
        return utcSeconds;
    // mktime reads the UTC calendar fields as local ones. With a zone two hours ahead of UTC all
    // year, 09:00 UTC becomes the instant 07:00 UTC, when the device's clock shows 09:00. If
    // either conversion fails, the time is returned unshifted.
    const std::time_t local = std::mktime(&calendar);
    return local == static_cast<std::time_t>(-1) ? utcSeconds : static_cast<int64_t>(local);
}

}  // namespace

LocalNotificationScheduler::LocalNotificationScheduler(ILocalNotificationManager& manager,
                                                       const CommonDataCache* common,
                                                       INotificationTargeting* targeting)
    : mManager(manager), mCommon(common), mTargeting(targeting)
{
}

bool LocalNotificationScheduler::CanScheduleLocalNotifications() const
{
    return mManager.AreNotificationsEnabled() && mCommon != nullptr && mCommon->mSendNotifications;
}

// A fireTime of 1 or more overrides the entry's own timing. Returns true once the record has been
// handed to the manager.
bool LocalNotificationScheduler::ScheduleConfiguredLocalNotification(const LnNode& entry, int32_t fireTime)
{
    if (!entry.IsObject())
        return false;
    const std::string id = LnReadText(entry, "id");
    const bool hasGrant = LnReadFlag(entry, "hasGrant");
    if (const LnNode* decision = entry.FindMember("decision")) {
        // An entry with a decision is dropped when there is no targeting to evaluate it; one
        // without a decision skips this whole block, including the reward check.
        if (mTargeting == nullptr || !mTargeting->EvaluateDecision(*decision))
            return false;
        if (hasGrant && !mTargeting->HasRewardRecord(id))
            return false;
    }
    const std::string title = LnReadText(entry, "type");
    const std::string message = LnReadText(entry, "message");
    int64_t frequency = LnReadInteger(entry, "frequency", -1);
    // Only 0 to 5 are kept; a missing frequency reads as -1 and, like 9, becomes 1.
    if (frequency < 0 || frequency > 5)
        frequency = 1;
    const std::string sound = LnReadText(entry, "sound");
    const int64_t scheduleCount = frequency != 1 ? LnReadInteger(entry, "scheduleCount", 0) : 0;

    bool offsetMode = false;
    int64_t when = fireTime;
    if (fireTime < 1) {
        // TimeType 1 means a fixed start time; any other value, or none, means an offset.
        if (LnReadInteger(entry, "TimeType", 0) == 1) {
            when = LnReadInteger(entry, "startTime", 0);
            if (LnReadFlag(entry, "localiseTime"))
                when = LnLocaliseTime(when);
        } else {
            offsetMode = true;
            when = LnReadInteger(entry, "offsetTime", 0);
        }
    }
    const int32_t kind = static_cast<int32_t>(frequency);
    // Adds 0 for a kind not yet in the map and never overwrites an interval already there.
    const int32_t interval = mRepeatIntervals.try_emplace(kind, 0).first->second;

    StructuredData record;
    record.BeginObject();
    record.BeginObject("userInfo");
    record.AddString("uid", id.c_str());
    record.EndObject();
    record.AddString("alertTitle", title.c_str());
    record.AddString("alertBody", message.c_str());
    record.AddBool("useLocalTime", offsetMode);
    // The same number goes out under a different name by mode, so the offset flag above and this
    // key must agree.
    record.AddInt64(offsetMode ? "offsetDaysOnLocalTime" : "fireDate", when);
    record.AddInt64("repeatInterval", interval);
    if (frequency != 1)
        record.AddInt64("scheduleCount", scheduleCount);
    record.AddString("alertAction", mActionText.c_str());
    record.AddBool("hasAction", message != "none");
    record.AddString("alertLaunchImage", kLaunchImage);
    record.AddInt64("applicationIconBadgeNumber", 1);
    if (sound != "none" && sound != "default")
        record.AddString("soundName", sound.c_str());
    record.EndObject();
    mManager.ScheduleLocalNotification(record);
    return true;
}

int32_t LocalNotificationScheduler::ScheduleConfiguredList(const LnNode* list)
{
    // Comes before the checks so that switched-off notifications or a missing list still clear the
    // earlier ones, and a new list does not pile up on the old.
    CancelAllLocalNotifications();
    if (!CanScheduleLocalNotifications() || list == nullptr || !list->IsArray())
        return 0;
    int32_t scheduled = 0;
    for (const LnNode* entry = list->ChildrenBegin(); entry != list->ChildrenEnd(); entry = entry->Next())
        scheduled += ScheduleConfiguredLocalNotification(*entry, 0) ? 1 : 0;
    return scheduled;
}

void LocalNotificationScheduler::ApplyNotificationSetting(bool consentRestricted, const std::function<void()>& fetch)
{
    const bool send = mCommon != nullptr && mCommon->mSendNotifications;
    if (mManager.AreNotificationsEnabled() && send) {
        // Calling an empty std::function would throw. Nothing is cancelled on this path, so
        // existing notifications stay until something else replaces them.
        if (fetch)
            fetch();
    } else {
        CancelAllLocalNotifications();
    }
    mManager.EnablePush(consentRestricted || !send);
}

}  // namespace Tavo
