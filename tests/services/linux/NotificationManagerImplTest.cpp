/*
 * Drives the Linux notification manager through scheduling, cancelling, relaunching and remote
 * registration, with real JSON record files in a per-process temp folder. A pinned clock makes
 * each expected fire time exact, and NoteRecord builds the records that go in. NoteListener turns
 * callbacks into a count and a list of strings, so the tests can check who heard what, in which
 * order and how often. Managers share state just through the record file: one writes it and a
 * later one on the same path launches from it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "services/linux/NotificationManagerImpl.h"

namespace {

// The process id keeps parallel runs apart, and the folder is emptied first because a reused id
// could bring back an old record file. The returned path has no trailing slash, so callers add "/"
// themselves.
std::string PlatformScratchFolder(const char* name)
{
    auto path = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path.string();
}

constexpr int64_t kNoteNow = 1700000000;

// A record with a userInfo of uid and source, firing `fireIn` seconds from now.
Tavo::StructuredData NoteRecord(const char* uid, const char* source, int64_t fireIn, int64_t repeat = 0,
                                int64_t count = 0, int64_t badge = 0)
{
    Tavo::StructuredData record;
    record.BeginObject();
    record.BeginObject("userInfo");
    record.AddString("uid", uid);
    // A null source leaves the key out altogether, which is how the tests make records that a
    // cancel by source must not touch.
    if (source)
        record.AddString("$__source", source);
    record.AddNull("dropped");
    record.EndObject();
    record.AddString("alertBody", "Come back");
    record.AddDouble("fireDate", static_cast<double>(kNoteNow + fireIn));
    record.AddInt64("repeatInterval", repeat);
    record.AddInt64("scheduleCount", count);
    record.AddInt64("applicationIconBadgeNumber", badge);
    record.EndObject();
    return record;
}

// The manager is given a bare pointer to this, so each test keeps the listener alive while the
// manager may call it. Launch callbacks receive the userInfo itself, hence "$.uid" here, where a
// whole record needs "$.userInfo.uid".
struct NoteListener : Tavo::NotificationListener {
    int scheduled = 0;
    std::vector<std::string> launches;
    void OnLocalNotificationScheduled(const Tavo::StructuredData&) override { ++scheduled; }
    void OnLaunchRemoteNotification(const Tavo::StructuredData& info) override
    {
        launches.push_back(std::string("remote ") + info.GetString("$.sst[0]", ""));
    }
    void OnLaunchLocalNotification(const Tavo::StructuredData* info) override
    {
        // A null info becomes "local none", which stays distinct from an info without a uid,
        // recorded as "local " with nothing after it.
        launches.push_back(std::string("local ") + (info ? info->GetString("$.uid", "") : "none"));
    }
};

TEST(NotificationManagerImplTest, SchedulesCancelsAndWritesTheRecordFile)
{
    const std::string folder = PlatformScratchFolder("notes_");
    const std::string file = folder + "/notifications.json";
    std::string enabled;
    // The lambda captures by reference, so assigning `enabled` later changes the manager's next
    // answer without telling it.
    Tavo::NotificationManagerImpl notes(file, [&enabled] { return enabled; });
    notes.SetClock([] { return kNoteNow; });
    EXPECT_TRUE(notes.AreNotificationsEnabled());  // a fresh install made no choice
    enabled = "0";
    EXPECT_FALSE(notes.AreNotificationsEnabled());

    NoteListener listener;
    notes.AddListener(&listener);
    // The second add must have no effect: were the listener held twice, the five notices counted
    // below would be ten.
    notes.AddListener(&listener);
    // A daily series 36 hours late: three occurrences, 12, 36 and 60 hours on.
    notes.ScheduleLocalNotification(NoteRecord("daily", "quests", -36 * 3600, 2, 3, 4));
    notes.ScheduleLocalNotification(NoteRecord("once", "spin", 600));
    // Five seconds late and not repeating, so it is neither held nor announced.
    notes.ScheduleLocalNotification(NoteRecord("late", nullptr, -5));
    notes.ScheduleLocalNotification(NoteRecord("plain", nullptr, 700, 0, 0, 0));
    // Listeners hear each occurrence, not each record: 3 for "daily", 1 for "once", 0 for "late"
    // and 1 for "plain".
    EXPECT_EQ(listener.scheduled, 5);
    ASSERT_EQ(notes.GetScheduledCount(), 5);
    EXPECT_EQ(notes.GetScheduled()[0].fireTime, kNoteNow + 12 * 3600);
    EXPECT_EQ(notes.GetScheduled()[2].fireTime, kNoteNow + 60 * 3600);
    EXPECT_EQ(notes.GetBadgeNumber(), 4);  // the badge of 0 left it alone

    std::vector<Tavo::StructuredData> infos;
    notes.GetScheduledLocalNotifications(infos);
    ASSERT_EQ(infos.size(), 5u);
    // The list keeps the order of scheduling, not of firing: "once" is due in 600 seconds yet
    // follows the three daily entries, the first of which is 12 hours away.
    EXPECT_STREQ(infos[3].GetString("$.uid", ""), "once");
    EXPECT_EQ(infos[3].Find("$.dropped"), nullptr);  // nulls are not kept

    Tavo::StructuredData read;
    std::ifstream in(file);
    // The extra parentheses round the first iterator stop this line from being parsed as a
    // function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The manager is still alive here, so the file has to be written as notifications are
    // scheduled, not when the manager is destroyed.
    ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), read, nullptr));
    ASSERT_TRUE(read.GetRoot() && read.GetRoot()->IsArray());
    EXPECT_EQ(read.GetInt64("$[3].fireDate", 0), kNoteNow + 600);
    EXPECT_STREQ(read.GetString("$[3].alertBody", ""), "Come back");

    // Removes all three daily occurrences at once; with "once" cancelled by its uid, 5 - 3 - 1
    // leaves one.
    notes.CancelLocalNotificationsFromSource("quests");
    notes.CancelLocalNotification("once");
    ASSERT_EQ(notes.GetScheduledCount(), 1);  // the one without a source stays
    EXPECT_STREQ(notes.GetScheduled()[0].notification.GetString("$.userInfo.uid", ""), "plain");
    notes.CancelAllLocalNotifications();
    EXPECT_EQ(notes.GetScheduledCount(), 0);
    EXPECT_EQ(notes.GetBadgeNumber(), 0);
    EXPECT_TRUE(notes.LastWriteSucceeded());

    // One removal is enough although the listener was added twice; the count stays at 5 when
    // "after" is scheduled.
    notes.RemoveListener(&listener);
    notes.ScheduleLocalNotification(NoteRecord("after", nullptr, 60));
    EXPECT_EQ(listener.scheduled, 5);
    std::filesystem::remove_all(folder);
}

// A start from a notification takes its userInfo from the record the last run wrote; listeners
// added afterwards hear it too, each once; an id the record does not hold delivers nothing.
TEST(NotificationManagerImplTest, AStartFromARecordedNotificationReachesEveryListenerOnce)
{
    const std::string folder = PlatformScratchFolder("notes_launch_");
    const std::string file = folder + "/notifications.json";
    {
        // The inner scope destroys this manager first, so the ones below can know "42" just from
        // the file.
        Tavo::NotificationManagerImpl earlier(file, nullptr);
        earlier.SetClock([] { return kNoteNow; });
        earlier.ScheduleLocalNotification(NoteRecord("42", "rewards", 600));
    }
    Tavo::NotificationManagerImpl unknown(file, nullptr);
    EXPECT_FALSE(unknown.LaunchFromRecordedNotification("7"));
    EXPECT_FALSE(unknown.LaunchFromRecordedNotification(""));
    NoteListener none;
    // Adding a listener replays an earlier launch, so the empty list shows that the two failed
    // launches left nothing to replay.
    unknown.AddListener(&none);
    EXPECT_TRUE(none.launches.empty());

    Tavo::NotificationManagerImpl notes(file, nullptr);
    NoteListener before, after;
    notes.AddListener(&before);
    ASSERT_TRUE(notes.LaunchFromRecordedNotification("42"));
    notes.AddListener(&after);
    notes.AddListener(&after);
    EXPECT_EQ(before.launches, std::vector<std::string>{"local 42"});
    EXPECT_EQ(after.launches, std::vector<std::string>{"local 42"});
    std::filesystem::remove_all(folder);
}

TEST(NotificationManagerImplTest, ReadyFiresOnceRemoteRegistersOnceAndLaunchesReachListeners)
{
    Tavo::NotificationManagerImpl notes("", nullptr);
    int ready = 0;
    auto onReady = [&ready] { ++ready; };
    // The delegate binds an object and a member function, so the lambda needs this wrapper, which
    // must outlive the ServicesStarted calls.
    struct Counter {
        std::function<void()> f;
        void Fire() { f(); }
    } counter{onReady};
    notes.mServicesReady.Add(Tavo::Delegate0(&counter, &Counter::Fire));
    notes.ServicesStarted();
    notes.ServicesStarted();
    EXPECT_EQ(ready, 1);

    notes.RegisterForRemoteNotifications();
    notes.RegisterForRemoteNotifications();
    EXPECT_EQ(notes.GetRemoteRegistrationCount(), 1);
    EXPECT_TRUE(notes.IsRemoteRegistered());
    notes.UnregisterForRemoteNotifications();
    EXPECT_FALSE(notes.IsRemoteRegistered());

    // Push counts as disabled, and as no choice made, until the program applies the setting.
    EXPECT_TRUE(notes.IsPushDisabled());
    EXPECT_FALSE(notes.IsPushSettingKnown());
    notes.EnablePush(false);
    EXPECT_FALSE(notes.IsPushDisabled());
    EXPECT_TRUE(notes.IsPushSettingKnown());
    EXPECT_EQ(notes.GetVersion(), "1.2");

    NoteListener listener;
    notes.AddListener(&listener);
    Tavo::StructuredData info;
    info.BeginObject();
    info.AddString("uid", "n7");
    // A null name adds an array element, giving {"uid":"n7","sst":["promo"]}: the remote callback
    // reads sst[0] and the local one reads uid from the same data.
    info.BeginArray("sst");
    info.AddString(nullptr, "promo");
    info.EndArray();
    info.EndObject();
    notes.DeliverStartupRemoteNotification(info);
    notes.DeliverStartupLocalNotification(&info);
    notes.DeliverStartupLocalNotification(nullptr);
    EXPECT_EQ(listener.launches, (std::vector<std::string>{"remote promo", "local n7", "local none"}));
}

} // namespace
