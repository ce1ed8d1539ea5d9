// fuzz-deps: krusp_data
// A notification configuration reply of any bytes through the scheduler: every record handed to
// the device has its id first and a repeat interval between 0 and 5, and the scheduler counts
// exactly the records it handed over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/CommonDataCache.h"
#include "game/data/LocalNotificationScheduler.h"

namespace {

// Checks each record inside the scheduler's own call, so a bad one traps while the code that built
// it is still on the stack.
struct FuzzNotificationSink : Tavo::ILocalNotificationManager {
    bool AreNotificationsEnabled() const override { return true; }
    void ScheduleLocalNotification(const Tavo::StructuredData& record) override
    {
        const Tavo::StructuredData::Node* root = record.GetRoot();
        // Comparing with a std::string tests the characters of the name, not the pointer.
        if (root == nullptr || !root->IsObject() || root->ChildrenBegin()->GetName() != std::string("userInfo"))
            __builtin_trap();
        // The default of -1 lies outside the accepted range, so a record without a readable
        // interval traps too.
        const int64_t interval = record.GetInt64("$.repeatInterval", -1);
        if (interval < 0 || interval > 5)
            __builtin_trap();
        ++scheduled;
    }
    void CancelAllLocalNotifications() override {}
    void EnablePush(bool) override {}
    int scheduled = 0;
};

// Answers depend only on the argument, so an input replays identically: id "ab" has a reward
// record, "abc" has none, and an empty id has one.
struct FuzzTargeting : Tavo::INotificationTargeting {
    bool EvaluateDecision(const Tavo::StructuredData::Node& decision) override { return decision.IsObject(); }
    bool HasRewardRecord(const std::string& id) override { return id.size() % 2 == 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData reply;
    if (!Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), reply, nullptr) || !reply.IsFinished())
        return 0;
    // Built once, by the first input that parses, and shared by later ones; the sink, targeting
    // and scheduler are new each time.
    static Tavo::CommonDataCache common(nullptr, {});
    FuzzNotificationSink sink;
    FuzzTargeting targeting;
    Tavo::LocalNotificationScheduler scheduler(sink, &common, &targeting);
    const int32_t count = scheduler.ScheduleConfiguredList(reply.GetArray("$.LNConfig.LocalNotifications"));
    // Must come before the direct calls below, which can raise the sink's total without adding to
    // count.
    if (count != sink.scheduled)
        __builtin_trap();
    if (reply.GetRoot() != nullptr) {
        // Here the whole reply stands in as a single entry, so the sink's record checks also cover
        // input lacking the list path.
        scheduler.ScheduleConfiguredLocalNotification(*reply.GetRoot(), 0);
        scheduler.ScheduleConfiguredLocalNotification(*reply.GetRoot(), 77);
    }
    return 0;
}
