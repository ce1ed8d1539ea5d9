#include "TavoAppFramework/app/NotificationManager.h"

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

namespace {

NotificationManager* gNotificationManager = nullptr;

// The longest series a record may ask for: a year of daily notifications.
constexpr int64_t kMaxScheduleCount = 366;
// Day offsets beyond a century are not a schedule (and would overflow the clock).
constexpr int64_t kMaxOffsetDays = 36500;

} // namespace

NotificationManager* NotificationManager::GetInstance()
{
    return gNotificationManager;
}

void NotificationManager::SetInstance(NotificationManager* manager)
{
    gNotificationManager = manager;
}

int64_t NotificationRepeatPeriod(int64_t code)
{
    switch (code) {
    case 2: return 86400;
    case 3: return 604800;
    case 4: return 2592000;
    case 5: return 31536000;
    default: return 0;
    }
}

std::vector<int64_t> PlanLocalNotification(const StructuredData& record, int64_t now)
{
    std::vector<int64_t> fireTimes;
    int64_t fireTime = 0;
    if (record.GetBool("$.useLocalTime", false)) {
        const int64_t days = record.GetInt64("$.offsetDaysOnLocalTime", 0);
        if (days < -kMaxOffsetDays || days > kMaxOffsetDays)
            return fireTimes;
        fireTime = now + days * 86400;
    } else {
        const double fireDate = record.GetDouble("$.fireDate", 0.0);
        if (fireDate > 0.0 && fireDate < 9.2e18)
            fireTime = static_cast<int64_t>(fireDate);
    }
    const int64_t period = NotificationRepeatPeriod(record.GetInt64("$.repeatInterval", 0));
    const int64_t count = record.GetInt64("$.scheduleCount", 0);
    const bool passed = fireTime <= now;
    if (period > 0 && count > 0) {
        int64_t next = fireTime;
        if (passed)
            next = now + (period - (now - fireTime) % period);
        for (int64_t i = 0; i < count && i < kMaxScheduleCount; ++i, next += period)
            fireTimes.push_back(next);
    } else if (!passed) {
        fireTimes.push_back(fireTime);
    }
    return fireTimes;
}

} // namespace Tavo
