// The local notifications the game server configures, as a player's device gets them: the program
// under Xvfb against the local game server. Linux shows no notification, so the program keeps its
// schedule in a record file in its caches folder; each launch schedules exactly the server's
// current list there, and the rewards of the list's notifications are kept with the player data.

#include <gtest/gtest.h>

#include <json/json.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "game/features/liveops/messagecenter/NotificationRewardManager.h"
#include "game/net/requests/LiveOpsGrantTasks.h"
#include "platform/linux/files/LinuxUserFolders.h"

namespace {

namespace fs = std::filesystem;

class NotificationFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    NotificationFlowTest() : ProgramFlowTest("notificationflow") {}

    // The program's notification record: one object per scheduled occurrence.
    Json::Value ScheduledNotifications()
    {
        Tavo::LinuxUserFolders folders("vantrelle-krusp", At("data"));
        EXPECT_TRUE(folders.Init());
        Json::Value records;
        const std::string text = TavoProgramTest::FileText(fs::path(folders.GetCachesFolder()) / "notifications.json");
        EXPECT_TRUE(TavoServer::ParseJson(text, records)) << text;
        return records;
    }

    // The notification rewards the player data keeps, and the grants it keeps for the server.
    struct KeptState {
        std::map<std::string, Tavo::NotificationReward> rewards;
        std::vector<Tavo::KeptNotificationGrant> grants;
    };
    KeptState ReadKept()
    {
        // The rewards' section and their kept grants' section, as the program reads them.
        struct RewardsRead final : Tavo::IUserDataSection {
            Tavo::NotificationRewardManager rewards{Tavo::NotificationRewardHost{}};
            Tavo::KeptNotificationGrantsSection kept{rewards.KeptGrants()};
            void ResetSection() override
            {
                rewards.Deserialize(nullptr);
                kept.ResetSection();
            }
            void WriteSection(Tavo::StructuredData& document) const override
            {
                rewards.Serialize(document);
                kept.WriteSection(document);
            }
            void ReadSection(const Tavo::StructuredData::Node& root) override
            {
                rewards.Deserialize(&root);
                kept.ReadSection(root);
            }
        } read;
        TavoProgramTest::VisitPlayerProfile(mDir / "data", [](Tavo::GameProfileSetting&) {}, false, nullptr, &read);
        return {read.rewards.GetRewards(), read.rewards.GetKeptGrants()};
    }
    std::map<std::string, Tavo::NotificationReward> KeptRewards() { return ReadKept().rewards; }

    // The server's list: one reminder a day after it is scheduled, with a coin reward, or none.
    void WriteServerNotifications(bool withReminder)
    {
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "notifications.json")
            << (withReminder ? R"({"GrantResetIn": "3600", "LocalNotifications": [
  {"id": 42, "type": "Vantrelle Krusp", "message": "Your daily spin is waiting!", "frequency": 1,
   "offsetTime": 1, "sound": "default", "hasGrant": true, "maxGrant": 2, "grantAmount": 500}]})"
                             : R"({"GrantResetIn": "3600", "LocalNotifications": []})");
    }

    // Until the main menu, and until the requests after the client configuration are answered; a
    // new player's first start closes the promotion over it first (shown once, it stays away after).
    static constexpr const char* kToTheMenu = "wait MainMenu\nidle\nframes 60\nidle\n";
    const std::string kFirstToTheMenu = TavoProgramTest::kClosePromotion + "idle\nframes 60\nidle\n";
};

TEST_F(NotificationFlowTest, TheServersListIsScheduledAndEachLaunchKeepsOnlyItsCurrentList)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerNotifications(true);
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    ASSERT_EQ(RunProgram(kFirstToTheMenu), "");
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/localNotificationsV2.php"));

    const Json::Value scheduled = ScheduledNotifications();
    ASSERT_TRUE(scheduled.isArray());
    ASSERT_EQ(scheduled.size(), 1u) << scheduled.toStyledString();
    const Json::Value& reminder = scheduled[0];
    EXPECT_EQ(reminder["userInfo"]["uid"].asString(), "42");
    EXPECT_EQ(reminder["alertBody"].asString(), "Your daily spin is waiting!");
    EXPECT_EQ(reminder["alertLaunchImage"].asString(), "pn_icon");
    // "default" is the platform's own sound: no sound name goes with it.
    EXPECT_FALSE(reminder.isMember("soundName"));
    // A day after it was scheduled.
    EXPECT_GE(reminder["fireDate"].asInt64(), before + 86400);
    EXPECT_LE(reminder["fireDate"].asInt64(), after + 86400);
    // Its reward is kept with the player data, none of it handed out yet.
    const auto rewards = KeptRewards();
    ASSERT_EQ(rewards.count("42"), 1u);
    EXPECT_EQ(rewards.at("42").maxGrant, 2);
    EXPECT_EQ(rewards.at("42").grantAmount, 500);
    EXPECT_EQ(rewards.at("42").grantsConsumed, 0);

    // The next launch finds the server's list empty: the reminder of the first launch is gone.
    WriteServerNotifications(false);
    ASSERT_EQ(RunProgram(kToTheMenu), "");
    EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/localNotificationsV2.php", 2));
    const Json::Value emptied = ScheduledNotifications();
    ASSERT_TRUE(emptied.isArray());
    EXPECT_EQ(emptied.size(), 0u) << emptied.toStyledString();
    EXPECT_TRUE(KeptRewards().empty());
}

// The settings' notifications switch (its box at (460, 505) of the window): off, everything
// scheduled is cancelled, and the next start schedules nothing of the server's list; on again,
// the server's list is fetched and scheduled at once.
TEST_F(NotificationFlowTest, TheSettingsSwitchCancelsTheScheduleAndSwitchedOnFetchesItAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerNotifications(true);
    const std::string route = "iosUniversal/localNotificationsV2.php";
    const auto scheduled = [this] {
        const Json::Value records = ScheduledNotifications();
        return records.isArray() ? records.size() : 0u;
    };
    const std::string toSwitch = "tap 50 45\nwait SettingsMenu\nframes 20\ntap 460 505\nframes 30\nidle\n";
    ASSERT_EQ(RunProgram(kFirstToTheMenu), "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), route));
    ASSERT_EQ(scheduled(), 1u) << "the server's reminder";

    ASSERT_EQ(RunProgram(kToTheMenu + toSwitch), "");
    EXPECT_EQ(scheduled(), 0u) << "switched off";
    // The next start still hears the server's list, and leaves it unscheduled.
    ASSERT_EQ(RunProgram(kToTheMenu), "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), route, 3));
    EXPECT_EQ(scheduled(), 0u) << "still off";

    ASSERT_EQ(RunProgram(kToTheMenu + toSwitch + "frames 60\nidle\n"), "");
    EXPECT_GE(mLocal.Server().CountRequests(route), 5u) << "the start's fetch and the switch's";
    const Json::Value on = ScheduledNotifications();
    ASSERT_TRUE(on.isArray());
    ASSERT_EQ(on.size(), 1u) << on.toStyledString();
    EXPECT_EQ(on[0]["userInfo"]["uid"].asString(), "42");
}

// A start from a rewarded notification, as a desktop notification's launcher makes it (the
// program's --open-notification with the id of its scheduled record): the reward popup greets the
// player at the main menu, its OK asks the game server, which grants the notification's coins as
// its own configuration says, once, and the balance shows the server's wallet. A start naming a
// notification the record does not hold shows nothing.
TEST_F(NotificationFlowTest, AStartFromARewardedNotificationGreetsThePlayerAndTheServerGrantsItsCoins)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerNotifications(true);
    ASSERT_EQ(RunProgram(kFirstToTheMenu), "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/localNotificationsV2.php"));
    ASSERT_EQ(ScheduledNotifications().size(), 1u);
    const Json::Value first = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& player) {
        return player.isMember("coins");
    });
    ASSERT_TRUE(first.isObject());
    const int64_t coins = first["coins"].asInt64();

    // The popup's OK, until the server's answer moved the balance and the menu's count-up of its
    // coins has ended.
    ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\nframes 20\ntexts " + At("reward.txt") +
                             "\ntap 320 570\nwaitlog the server granted the notification's coins\nwait "
                             "MainMenu\nwaitlog the currency panel counted coins up to " +
                             std::to_string(coins + 500) + "\ntexts " + At("after.txt") + "\n",
                         "--open-notification 42"),
              "");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("started from a rewarded notification"), std::string::npos) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_NE(TavoProgramTest::FileText(At("reward.txt")).find("received 500 coins."), std::string::npos)
        << TavoProgramTest::FileText(At("reward.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("reward.txt")), "Text_Notify_Header", "REWARD"));
    const Json::Value granted = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& player) {
        return player["notificationGrants"]["42"].asInt() == 1;
    });
    ASSERT_TRUE(granted.isObject()) << "the server granted no notification reward";
    EXPECT_EQ(granted["coins"].asInt64(), coins + 500);
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("after.txt")),
                                                                   "Text_Coin")),
              coins + 500);
    const auto rewards = KeptRewards();
    ASSERT_EQ(rewards.count("42"), 1u);
    EXPECT_EQ(rewards.at("42").grantsConsumed, 1);

    // Until the start's requests are answered, when a rewarded start has its popup up.
    ASSERT_EQ(RunProgram(std::string(kToTheMenu) + "texts " + At("none.txt") + "\n", "--open-notification 77"), "");
    EXPECT_EQ(TavoProgramTest::FileText(At("none.txt")).find("received"), std::string::npos);
    EXPECT_NE(Output().find("no scheduled notification \"77\""), std::string::npos) << Output();
    EXPECT_EQ(TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value&) { return true; })["coins"].asInt64(),
              coins + 500);
}

// A reward whose answer was lost stays kept with its transaction in the player data, and the next
// start sends it again under that id: one the server never received (a server error) is paid then,
// one it paid before its reply was cut is answered with the balance and paid no more. Each time
// the reward's 500 coins reach the server's wallet once.
TEST_F(NotificationFlowTest, ARewardWhoseAnswerWasLostIsGrantedOnceByTheNextStart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerNotifications(true);
    ASSERT_EQ(RunProgram(kFirstToTheMenu), "");
    const auto serverPlayer = [this] {
        return TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value&) { return true; });
    };
    const Json::Value first = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& player) { return player.isMember("coins"); });
    ASSERT_TRUE(first.isObject());
    const int64_t coins = first["coins"].asInt64();

    const char* path = Tavo::VXClaimLiveOpsGrantTask::kPath;
    struct Loss {
        const char* what;
        TavoServer::ScriptedFailure failure;
        bool paidBeforeTheLoss;
    };
    const Loss losses[] = {
        {"a server error", {TavoServer::ScriptedFailure::Kind::Status, 500, 1}, false},
        {"a reply cut after the server paid", {TavoServer::ScriptedFailure::Kind::CutBody, 10, 1}, true},
    };
    int64_t paid = 0;
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.what);
        mLocal.Server().ClearRequests();
        mLocal.Server().ScriptFailure(path, loss.failure);
        ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\nframes 20\ntap 320 570\nwaitlog the notification "
                             "reward is kept until the server answers\n",
                             "--open-notification 42"),
                  "");
        const KeptState lost = ReadKept();
        ASSERT_EQ(lost.grants.size(), 1u) << "kept for the server";
        EXPECT_EQ(lost.grants[0].notification, "42");
        EXPECT_EQ(lost.grants[0].coins, 500);
        if (loss.paidBeforeTheLoss)
            paid += 500;
        EXPECT_EQ(serverPlayer()["coins"].asInt64(), coins + paid);

        ASSERT_EQ(RunProgram(std::string(kToTheMenu) +
                             "waitlog the server granted the notification's coins\n"
                             "frames 30\ntexts " +
                             At("after.txt") + "\n"),
                  "");
        if (!loss.paidBeforeTheLoss)
            paid += 500;
        const auto requests = mLocal.Server().GetRequests(path);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].Param("transaction"), lost.grants[0].transactionId) << "again under its own id";
        EXPECT_EQ(serverPlayer()["coins"].asInt64(), coins + paid) << "paid once";
        EXPECT_TRUE(ReadKept().grants.empty()) << "forgotten once answered";
        EXPECT_EQ(TavoProgramTest::AmountIn(
                      TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("after.txt")), "Text_Coin")),
                  coins + paid);
    }
    EXPECT_EQ(paid, 1000);
    EXPECT_EQ(serverPlayer()["notificationGrants"]["42"].asInt(), 2);
}

// A player who updates with a grant kept by an earlier version (in the rewards' own member of the
// player data) loses none of it: the start sends it under its id, the server pays it once, and
// the player data keeps no grant in the earlier member afterwards.
TEST_F(NotificationFlowTest, AGrantKeptByAnEarlierVersionIsGrantedAfterTheUpdate)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerNotifications(true);
    ASSERT_EQ(RunProgram(kFirstToTheMenu), "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/localNotificationsV2.php"));
    const Json::Value first = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& player) { return player.isMember("coins"); });
    ASSERT_TRUE(first.isObject());
    const int64_t coins = first["coins"].asInt64();

    // The rewards' member as the earlier version wrote it, with one grant the server never heard.
    const std::string transaction = "00000000000000000000000000c0ffee";
    struct EarlierVersion final : Tavo::IUserDataSection {
        Tavo::NotificationRewardManager rewards{Tavo::NotificationRewardHost{}};
        std::string transaction;
        void ResetSection() override { rewards.Deserialize(nullptr); }
        void ReadSection(const Tavo::StructuredData::Node& root) override { rewards.Deserialize(&root); }
        void WriteSection(Tavo::StructuredData& document) const override
        {
            rewards.Serialize(document);
            document.BeginArray("KeptNotificationGrants");
            document.BeginObject();
            document.AddString("transactionId", transaction.c_str());
            document.AddString("notifID", "42");
            document.AddInt64("coins", 500);
            document.EndObject();
            document.EndArray();
        }
    } earlier;
    earlier.transaction = transaction;
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, true, nullptr, &earlier);
    ASSERT_EQ(ReadKept().grants.size(), 1u) << "the earlier member is read";

    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram(std::string(kToTheMenu) + "waitlog the server granted the notification's coins\n"), "");
    const auto requests = mLocal.Server().GetRequests(Tavo::VXClaimLiveOpsGrantTask::kPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Param("transaction"), transaction);
    const Json::Value granted = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& player) { return player["notificationGrants"]["42"].asInt() == 1; });
    ASSERT_TRUE(granted.isObject());
    EXPECT_EQ(granted["coins"].asInt64(), coins + 500);
    EXPECT_TRUE(ReadKept().grants.empty()) << "forgotten once answered";
    struct EarlierMember final : Tavo::IUserDataSection {
        bool present = true;
        void ResetSection() override {}
        void ReadSection(const Tavo::StructuredData::Node& root) override
        {
            present = root.FindMember("KeptNotificationGrants") != nullptr;
        }
        void WriteSection(Tavo::StructuredData&) const override {}
    } member;
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, false, nullptr, &member);
    EXPECT_FALSE(member.present) << "the player data keeps its grants only in their own section";
}

}  // namespace
