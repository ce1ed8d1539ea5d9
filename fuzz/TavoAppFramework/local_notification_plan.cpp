// fuzz-deps: tavo_app
// A local-notification record of any bytes through the planner: every occurrence lies after the
// moment it was planned at, the occurrences rise by the record's period, and no series is longer
// than a year of days.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/app/NotificationManager.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData record;
    if (!Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), record, nullptr) || !record.IsFinished())
        return 0;
    constexpr int64_t kNow = 1700000000;
    const std::vector<int64_t> times = Tavo::PlanLocalNotification(record, kNow);
    if (times.size() > 366)
        __builtin_trap();
    const int64_t period = Tavo::NotificationRepeatPeriod(record.GetInt64("$.repeatInterval", 0));
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (times[i] <= kNow)
            __builtin_trap();
        if (i > 0 && times[i] - times[i - 1] != period)
            __builtin_trap();
    }
    return 0;
}
