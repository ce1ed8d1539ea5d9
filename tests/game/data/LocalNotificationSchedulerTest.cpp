/*
 * Checks how configured notification entries become scheduled records, and how the player's
 * setting turns them on or off. An entry passes through the targeting double for its decision and
 * reward record, is turned into a structured record by the scheduler, and reaches the manager
 * double, which stores it as JSON text. Scheduling a list first cancels what was there before. The
 * device's permission and the player's own setting must both allow notifications before anything
 * is scheduled.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/data/CommonDataCache.h"
#include "game/data/LocalNotificationScheduler.h"

namespace {

struct NotificationManagerDouble : Tavo::ILocalNotificationManager {
    bool AreNotificationsEnabled() const override { return enabled; }
    // Keeping the record as text makes the comparison strict: member order, value types and absent
    // members all count.
    void ScheduleLocalNotification(const Tavo::StructuredData& record) override
    {
        std::string text;
        Tavo::JsonWriter().WriteToString(text, record.GetRoot());
        records.push_back(text);
    }
    void CancelAllLocalNotifications() override
    {
        // Clearing the list as well as counting lets a test see that old records are gone and that
        // new ones were added after the cancel.
        ++cancels;
        records.clear();
    }
    void EnablePush(bool disabledForm) override { pushDisabledForm = disabledForm; }

    bool enabled = true;
    std::vector<std::string> records;
    int cancels = 0;
    bool pushDisabledForm = false;
};

struct TargetingDouble : Tavo::INotificationTargeting {
    bool EvaluateDecision(const Tavo::StructuredData::Node& decision) override
    {
        // An entry whose decision has no "pass" member is treated as failing.
        return decision.GetMemberBool("pass", false);
    }
    bool HasRewardRecord(const std::string& id) override { return id == "rewarded"; }
};

Tavo::StructuredData ParseNotificationReply(std::string text)
{
    Tavo::StructuredData reply;
    EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), reply, nullptr));
    return reply;
}

class LocalNotificationSchedulerTest : public ::testing::Test {
protected:
    // The scheduler is given the manager, the common data and the targeting, so these three are
    // declared before it and outlive it.
    LocalNotificationSchedulerTest() : mCommon(nullptr, {}), mScheduler(mManager, &mCommon, &mTargeting) {}

    NotificationManagerDouble mManager;
    TargetingDouble mTargeting;
    Tavo::CommonDataCache mCommon;
    Tavo::LocalNotificationScheduler mScheduler;
};

TEST_F(LocalNotificationSchedulerTest, ConfigurationFixtureGivesTheExpectedRecords)
{
    // Four of the seven elements get through. "no" fails its decision, "norecord" passes its
    // decision but has a grant without a reward record, and the last element is not an object. A
    // grant without a decision needs no reward record.
    Tavo::StructuredData reply = ParseNotificationReply(R"({"LNConfig":{"GrantResetIn":3600,"LocalNotifications":[
        {"id":42,"type":"Come back","message":"Coins wait","frequency":7,"sound":"chime","offsetTime":2},
        {"id":"weekly","hasGrant":"true","type":"T","message":"none","frequency":0,"sound":"default",
         "TimeType":1,"startTime":1800000000},
        {"id":"no","decision":{"pass":false},"message":"m"},
        {"id":"norecord","hasGrant":1,"decision":{"pass":true},"message":"m"},
        {"id":"rewarded","hasGrant":true,"decision":{"pass":true},"frequency":"3","scheduleCount":"4","sound":"none"},
        {"id":"grant without condition","hasGrant":true},
        "not an entry"
    ]}})");
    // A leftover record, which has to disappear when the new list is scheduled.
    mManager.records.push_back("left from before");
    EXPECT_EQ(mScheduler.ScheduleConfiguredList(reply.GetArray("$.LNConfig.LocalNotifications")), 4);
    // Frequency 7 and a missing frequency both become repeatInterval 1 without a scheduleCount,
    // while 0 and "3" are kept and carry one. The sounds "default" and "none" leave soundName out,
    // whereas a missing sound writes it as an empty string. Numeric text is accepted, and the
    // numeric id 42 becomes the text "42".
    const std::vector<std::string> expected{
        R"({"userInfo":{"uid":"42"},"alertTitle":"Come back","alertBody":"Coins wait","useLocalTime":true,)"
        R"("offsetDaysOnLocalTime":2,"repeatInterval":1,"alertAction":"","hasAction":true,)"
        R"("alertLaunchImage":"pn_icon","applicationIconBadgeNumber":1,"soundName":"chime"})",
        R"({"userInfo":{"uid":"weekly"},"alertTitle":"T","alertBody":"none","useLocalTime":false,)"
        R"("fireDate":1800000000,"repeatInterval":0,"scheduleCount":0,"alertAction":"","hasAction":false,)"
        R"("alertLaunchImage":"pn_icon","applicationIconBadgeNumber":1})",
        R"({"userInfo":{"uid":"rewarded"},"alertTitle":"","alertBody":"","useLocalTime":true,)"
        R"("offsetDaysOnLocalTime":0,"repeatInterval":3,"scheduleCount":4,"alertAction":"","hasAction":true,)"
        R"("alertLaunchImage":"pn_icon","applicationIconBadgeNumber":1})",
        R"({"userInfo":{"uid":"grant without condition"},"alertTitle":"","alertBody":"","useLocalTime":true,)"
        R"("offsetDaysOnLocalTime":0,"repeatInterval":1,"alertAction":"","hasAction":true,)"
        R"("alertLaunchImage":"pn_icon","applicationIconBadgeNumber":1,"soundName":""})",
    };
    EXPECT_EQ(mManager.records, expected);
}

TEST_F(LocalNotificationSchedulerTest, FireTimesAndRepeatKinds)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        const char* entry;
        int32_t fireTime;
        const char* expectedPart;
    };
    // A negative frequency falls back to 1. A non-zero fire time from the caller wins over the
    // entry: 1234 replaces startTime 5, and 99 turns an entry with just a day offset into one with
    // a fixed date. With fire time 0, TimeType 1 uses startTime and TimeType 2 uses the day offset
    // in local time.
    const Case cases[] = {
        {R"({"frequency":-3})", 0, R"("repeatInterval":1,"alertAction")"},
        {R"({"TimeType":1,"startTime":1700000000,"localiseTime":"1"})", 0, R"("useLocalTime":false,"fireDate":1700000000,)"},
        {R"({"TimeType":2,"startTime":5,"offsetTime":"3"})", 0, R"("useLocalTime":true,"offsetDaysOnLocalTime":3,)"},
        {R"({"TimeType":1,"startTime":5,"offsetTime":3})", 1234, R"("useLocalTime":false,"fireDate":1234,)"},
        {R"({"offsetTime":3})", 99, R"("fireDate":99,)"},
    };
    for (const Case& c : cases) {
        mManager.records.clear();
        Tavo::StructuredData entry = ParseNotificationReply(c.entry);
        ASSERT_TRUE(mScheduler.ScheduleConfiguredLocalNotification(*entry.GetRoot(), c.fireTime));
        ASSERT_EQ(mManager.records.size(), 1u);
        EXPECT_NE(mManager.records[0].find(c.expectedPart), std::string::npos) << c.entry << " -> " << mManager.records[0];
    }
}

TEST_F(LocalNotificationSchedulerTest, NothingIsScheduledWithoutTheDeviceOrThePlayer)
{
    Tavo::StructuredData reply = ParseNotificationReply(R"([{"id":"a"}])");
    mManager.enabled = false;
    EXPECT_EQ(mScheduler.ScheduleConfiguredList(reply.GetRoot()), 0);
    mManager.enabled = true;
    mCommon.mSendNotifications = false;
    EXPECT_EQ(mScheduler.ScheduleConfiguredList(reply.GetRoot()), 0);
    // Both refused calls still cancelled, so switching notifications off also removes those
    // scheduled earlier.
    EXPECT_EQ(mManager.cancels, 2);
}

TEST_F(LocalNotificationSchedulerTest, SettingFetchesOrCancelsAndSetsThePushForm)
{
    struct Case {
        bool deviceEnabled;
        bool send;
        bool restricted;
        bool fetches;
        bool disabledForm;
    };
    // Fetching needs both the device's permission and the player's setting. The disabled push form
    // follows from a restricted player or a setting that is off; the device's permission plays no
    // part, as the third case shows.
    const Case cases[] = {
        {true, true, false, true, false},
        {true, true, true, true, true},
        {false, true, false, false, false},
        {true, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Assigning into the existing object resets its counters while the scheduler goes on using
        // the same manager.
        mManager = NotificationManagerDouble();
        mManager.enabled = c.deviceEnabled;
        mCommon.mSendNotifications = c.send;
        int fetches = 0;
        mScheduler.ApplyNotificationSetting(c.restricted, [&fetches] { ++fetches; });
        EXPECT_EQ(fetches, c.fetches ? 1 : 0);
        // The two outcomes exclude each other: a fetch leaves the scheduled notifications alone,
        // and no fetch cancels them once.
        EXPECT_EQ(mManager.cancels, c.fetches ? 0 : 1);
        EXPECT_EQ(mManager.pushDisabledForm, c.disabledForm);
    }
}

}  // namespace
