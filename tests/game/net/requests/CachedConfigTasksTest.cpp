/*
 * Tests tasks that fetch a configuration, save it to a cache file and apply it from there. For the
 * finisher and character tasks, a failed or cancelled fetch still applies the cached copy, while
 * the status goes on reporting the real ending. The hosts and the cache share the fixture's
 * documents folder, so what one task saves is what the next one applies. For that reason a good
 * fetch has to come first wherever a test wants to see the cache applied again.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "game/net/requests/CachedConfigTasks.h"
#include "game/net/requests/ConfigCacheFile.h"
#include "gameserver/RoutesConfig.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::StructuredData;

// Notes the kind and first config id of what is applied, which is enough to tell the two
// configurations and their versions apart.
class RecordingFinisherHost : public Tavo::IFinisherConfigHost {
public:
    std::string folder;
    bool finisherSwitch = true;
    std::vector<std::string> applied;  // "kind:first config id"
    int groupDrops = 0;
    std::string DocumentsFolder() const override { return folder; }
    bool IsFinisherSwitchOn() const override { return finisherSwitch; }
    void LoadFinisherConfig(const StructuredData& d, int kind) override
    {
        // The two kinds keep their lists under different members. A document without the expected
        // list logs "-", so applying the wrong document shows up in the comparison.
        const char* path = kind == kFinishers ? "$.finishers.configs[0].id" : "$.gemCharacters.configs[0].id";
        applied.push_back(std::to_string(kind) + ":" + d.GetString(path, "-"));
    }
    void DeletePendingContentGroups() override { ++groupDrops; }
};

// Counts the cancels and lists the scheduled ids separately, so a test can tell "cancelled and
// rescheduled" from "cancelled and left empty".
class RecordingNotificationHost : public Tavo::ILocalNotificationHost {
public:
    std::string folder;
    bool enabled = true;
    int cancels = 0;
    std::vector<std::string> scheduled;
    std::string grantReset;
    std::string DocumentsFolder() const override { return folder; }
    bool IsLocalNotesSwitchOn() const override { return true; }
    void CancelAllLocalNotifications() override { ++cancels; }
    bool AreLocalNotificationsEnabled() const override { return enabled; }
    void ReadGrantConfig(const StructuredData& d) override { grantReset = d.GetString("$.LNConfig.GrantResetIn", "-"); }
    void ScheduleLocalNotification(const StructuredData::Node& n) override
    {
        // The id is taken as text whatever its JSON type, so "n1" and the number 7 can stand in
        // one list. An entry without an id shows as "?".
        scheduled.push_back(n.FindPath(".id") ? n.FindPath(".id")->ValueToString() : "?");
    }
};

class CachedConfigTasksTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddConfigRoutes(server);
        // Both hosts must name the folder that the tests open ConfigCacheFile on, or the tasks and
        // the checks would look at different files.
        finisherHost.folder = documents.string();
        notificationHost.folder = documents.string();
    }
    RecordingFinisherHost finisherHost;
    RecordingNotificationHost notificationHost;
};

TEST_F(CachedConfigTasksTest, EveryEndingAppliesTheCacheAndFailuresStayFailures)
{
    struct Case {
        const char* name;
        // Makes a new task on demand, since four endings are tried in a row and a task that has
        // already ended should not carry its state into the next.
        std::function<std::unique_ptr<Tavo::CachedConfigTask>()> make;
        const char* path;
        std::string expectedApplied;
    };
    const Case cases[] = {
        {"finisher", [&] { return std::make_unique<Tavo::VXGetFinisherConfig>(manager.get(), urls, finisherHost); },
         "iosUniversal/getFinishers.php", "0:finisher_v2"},
        {"character", [&] { return std::make_unique<Tavo::VXGetCharacterConfig>(manager.get(), urls, finisherHost); },
         "iosUniversal/getGemCharacters.php", "1:c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one host, so the earlier applies are cleared to keep the total of four
        // below exact.
        finisherHost.applied.clear();
        // A good reply is cached, then the cache applies.
        auto first = c.make();
        ASSERT_EQ(Run(*first), Tavo::TASK_DONE);
        // Fatal on failure, because the three endings that follow are judged by whether they
        // repeat this result.
        ASSERT_EQ(finisherHost.applied, std::vector<std::string>{c.expectedApplied});
        const auto request = server.GetRequests(c.path).back();
        EXPECT_FALSE(request.HasParam("user_id"));
        // Only the device id is sent, and it goes in the body.
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.query.empty() || !request.InQuery("device_id"));
        EXPECT_EQ(request.bodyParams.count("device_id"), 1u);
        StructuredData cached;
        EXPECT_TRUE(Tavo::ConfigCacheFile(documents.string(), first->CacheName()).Load(cached));
        EXPECT_STREQ(cached.GetString("$.result", ""), "success");

        // An error reply leaves the cache alone, applies it again and ends as an error.
        server.ScriptFailure(c.path, {TavoTest::ScriptedFailure::Kind::ErrorCode, 100, 1});
        auto second = c.make();
        EXPECT_EQ(Run(*second), Tavo::TASK_ERROR);
        // A transport failure and a cancel do the same.
        server.ScriptFailure(c.path, {TavoTest::ScriptedFailure::Kind::Status, 503, 1});
        auto third = c.make();
        EXPECT_EQ(Run(*third), Tavo::TASK_ERROR);
        auto fourth = c.make();
        // The cancel is delivered directly, without Run, so no request is involved and the status
        // is read from the task itself.
        fourth->ServiceRequestCancelled(0);
        EXPECT_EQ(fourth->GetStatus(), Tavo::TASK_CANCELLED);
        // One apply for the good reply and one each for the error reply, the transport failure and
        // the cancel. Identical entries show that none of the failures damaged the cache.
        EXPECT_EQ(finisherHost.applied, std::vector<std::string>(4, c.expectedApplied));
    }
}

TEST_F(CachedConfigTasksTest, TheCacheLeavesOutTheServersClockSoAnUnchangedReplyWritesNothing)
{
    // Builds replies that are equal in everything but the clock, so any difference between two
    // saves can come from that member alone.
    const auto reply = [](int64_t clock) {
        StructuredData document;
        document.BeginObject();
        document.AddString("result", "success");
        document.AddInt64(Tavo::ConfigCacheFile::kServerClockMember, clock);
        document.BeginObject("finishers");
        document.AddInt64("version", 7);
        document.EndObject();
        document.EndObject();
        return document;
    };
    const Tavo::ConfigCacheFile cache(documents.string(), Tavo::ConfigCacheFile::kFinisherConfig);
    ASSERT_TRUE(cache.Save(reply(1000)));
    StructuredData cached;
    ASSERT_TRUE(cache.Load(cached));
    EXPECT_STREQ(cached.GetString("$.result", ""), "success");
    EXPECT_EQ(cached.GetInt64("$.finishers.version", 0), 7);
    // The clock was in the saved document but is missing from the loaded one. Had it been kept,
    // two fetches of the same configuration would differ.
    EXPECT_EQ(cached.Find("$.currentServerTime"), nullptr);
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(cache.Path().c_str(), &before), 0);
    // The next fetch's reply differs only in the clock: the file is not replaced.
    ASSERT_TRUE(cache.Save(reply(2000)));
    ASSERT_EQ(::stat(cache.Path().c_str(), &after), 0);
    // Replacing the file with a newly written one would give the path another inode number. Equal
    // numbers show that the old file stayed in place even though the clock went from 1000 to 2000.
    EXPECT_EQ(before.st_ino, after.st_ino);
    // A change of the configuration is written.
    StructuredData changed;
    changed.BeginObject();
    changed.AddString("result", "success");
    changed.EndObject();
    ASSERT_TRUE(cache.Save(changed));
    ASSERT_TRUE(cache.Load(cached));
    // The new document replaces the old one as a whole. Members missing from it, such as
    // finishers, are not carried over.
    EXPECT_EQ(cached.Find("$.finishers"), nullptr);
}

TEST_F(CachedConfigTasksTest, FinisherSwitchedOffAsksNothing)
{
    finisherHost.finisherSwitch = false;
    Tavo::VXGetFinisherConfig task(manager.get(), urls, finisherHost);
    // Being switched off counts as a normal ending, not as an error or a cancel.
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    EXPECT_EQ(server.CountRequests("iosUniversal/getFinishers.php"), 0u);
    EXPECT_TRUE(finisherHost.applied.empty());
}

TEST_F(CachedConfigTasksTest, NotificationsAreRescheduledFromTheCache)
{
    // No cache yet: a failure touches nothing.
    server.ScriptFailure("iosUniversal/localNotificationsV2.php", {});
    Tavo::VXGetLocalNotificationTask failed(manager.get(), urls, notificationHost);
    EXPECT_EQ(Run(failed), Tavo::TASK_ERROR);
    // Cancelling with no cache to reschedule from would leave the player without notifications, so
    // a failure at this point must not cancel any.
    EXPECT_EQ(notificationHost.cancels, 0);

    Tavo::VXGetLocalNotificationTask task(manager.get(), urls, notificationHost);
    ASSERT_EQ(Run(task), Tavo::TASK_DONE);
    // One cancel covers the whole batch, although two notifications are scheduled after it.
    EXPECT_EQ(notificationHost.cancels, 1);
    EXPECT_EQ(notificationHost.grantReset, "3600");
    EXPECT_EQ(notificationHost.scheduled, (std::vector<std::string>{"n1", "7"}));

    // Notifications switched off on the device: cancelled, none scheduled.
    notificationHost.enabled = false;
    // The list is emptied but the cancel counter is not, which is why the counter is expected to
    // reach 2 below.
    notificationHost.scheduled.clear();
    // Applies the cache that the earlier run saved, without another request. The device setting is
    // checked at this moment, after the cancel, so old notifications still go away.
    task.ApplyCache();
    EXPECT_EQ(notificationHost.cancels, 2);
    EXPECT_TRUE(notificationHost.scheduled.empty());
}

} // namespace
