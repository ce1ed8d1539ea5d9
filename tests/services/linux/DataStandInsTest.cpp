/*
 * Tests the Linux social driver, Apple sign-in and local notifications without any real account or
 * device. The two sign-in services refuse until the test gives them an account, and small
 * listeners record their callbacks in order for comparison. The notifications are checked through
 * the file they write, which is parsed again after each change to the schedule.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "services/linux/AppleSignIn.h"
#include "services/linux/LocalNotifications.h"
#include "services/linux/SocialDriver.h"

namespace {

struct StateLog : Tavo::ISocialSessionListener {
    void OnSocialSessionStateChanged(int32_t state) override { states.push_back(state); }
    std::vector<int32_t> states;
};

// An empty string in authorized records a request that was answered without an account.
struct AppleLog : Tavo::IAppleSignInListener {
    void OnAppleAuthorization(const std::string& id) override { authorized.push_back(id); }
    void OnAppleCredentialState(const std::string& id, Tavo::AppleCredentialState state) override
    {
        checked.push_back({id, state});
    }
    std::vector<std::string> authorized;
    std::vector<std::pair<std::string, Tavo::AppleCredentialState>> checked;
};

// Clears the folder but does not create it; the notifications have to make it when they first
// write.
std::string StandInFolder(const char* name)
{
    auto path = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    return path.string();
}

// A file that can't be opened gives an empty string and no error of its own.
std::string SlurpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ParseRecordFile(const std::string& path, Tavo::StructuredData& out)
{
    std::string text = SlurpFile(path);
    // The caller reuses one object for several reads, so the earlier records must go before the
    // new ones are parsed.
    out.Clear();
    return Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), out, nullptr);
}

TEST(LinuxSocialDriverTest, StaysLoggedOutUntilATestAllowsAnAccount)
{
    Tavo::LinuxSocialDriver driver;
    StateLog log;
    driver.SetSessionStateListener(&log);
    // With no account allowed the attempt still reports two states, opening and then login failed,
    // and leaves id and token empty.
    driver.OpenSession();
    EXPECT_EQ(driver.GetSessionState(), Tavo::kSocialSessionLoginFailed);
    EXPECT_EQ(driver.GetUserId(), "");
    EXPECT_EQ(driver.GetAccessToken(), "");

    driver.AllowLogin("1001", "token-a", true);
    EXPECT_EQ(driver.GetUserId(), "") << "allowing is not logging in";
    driver.OpenSession();
    EXPECT_EQ(driver.GetSessionState(), Tavo::kSocialSessionOpen);
    EXPECT_EQ(driver.GetUserId(), "1001");
    EXPECT_EQ(driver.GetAccessToken(), "token-a");
    EXPECT_TRUE(driver.IsLimitedLogin());

    // An expired session no longer gives a user id, even though it has not been closed yet.
    driver.ExpireSession();
    EXPECT_EQ(driver.GetUserId(), "");
    driver.CloseSession();
    EXPECT_FALSE(driver.IsLimitedLogin());
    // Four calls give six states: each OpenSession reports two, and the expiry and the close
    // report one each.
    const std::vector<int32_t> expected{Tavo::kSocialSessionOpening, Tavo::kSocialSessionLoginFailed,
                                        Tavo::kSocialSessionOpening, Tavo::kSocialSessionOpen,
                                        Tavo::kSocialSessionExpired, Tavo::kSocialSessionClosed};
    EXPECT_EQ(log.states, expected);
}

TEST(LinuxAppleSignInTest, AuthorisesOnlyTheRegisteredAccount)
{
    Tavo::LinuxAppleSignIn apple;
    AppleLog log;
    EXPECT_FALSE(apple.IsAvailable());
    // Nothing is registered yet, but the listener is still answered, with an empty id.
    apple.RequestAuthorization(log);
    apple.RegisterAccount("apple.1");
    apple.RequestAuthorization(log);
    apple.CheckCredentialState("apple.1", log);
    apple.CheckCredentialState("apple.2", log);
    // The account is remembered after this, so "apple.1" reads as Revoked, while the never
    // registered "apple.2" reads as NotFound.
    apple.RevokeAccount();
    apple.CheckCredentialState("apple.1", log);
    EXPECT_EQ(log.authorized, (std::vector<std::string>{"", "apple.1"}));
    using S = Tavo::AppleCredentialState;
    ASSERT_EQ(log.checked.size(), 3u);
    EXPECT_EQ(log.checked[0].second, S::Authorized);
    EXPECT_EQ(log.checked[1].second, S::NotFound);
    EXPECT_EQ(log.checked[2].second, S::Revoked);
}

TEST(LinuxLocalNotificationsTest, RecordFileHoldsTheScheduledRecordsUntilCancelled)
{
    const std::string folder = StandInFolder("notif_");
    const std::string file = folder + "/notifications.json";
    Tavo::LinuxLocalNotifications notifications(file);
    for (const char* uid : {"7", "8"}) {
        Tavo::StructuredData record;
        record.BeginObject();
        record.BeginObject("userInfo");
        record.AddString("uid", uid);
        // Closes userInfo, so that repeatInterval lands beside it in the record and not inside it.
        record.EndObject();
        record.AddInt64("repeatInterval", 1);
        record.EndObject();
        notifications.ScheduleLocalNotification(record);
    }
    ASSERT_TRUE(notifications.LastWriteSucceeded());
    Tavo::StructuredData read;
    ASSERT_TRUE(ParseRecordFile(file, read));
    ASSERT_TRUE(read.GetRoot() && read.GetRoot()->IsArray());
    EXPECT_EQ(read.GetRoot()->GetChildCount(), 2u);
    // Index 1 is the second record, so "8" shows that the file keeps the order of scheduling.
    EXPECT_STREQ(read.GetRoot()->GetElement(1)->GetString(".userInfo.uid", ""), "8");

    notifications.CancelAllLocalNotifications();
    EXPECT_TRUE(notifications.GetScheduled().empty());
    // Cancelling must leave a file that still parses, with no records in it, and not merely empty
    // the list in memory.
    ASSERT_TRUE(ParseRecordFile(file, read));
    EXPECT_EQ(read.GetRoot()->GetChildCount(), 0u);

    // Switching push on does not take it out of its disabled form here.
    notifications.EnablePush(true);
    EXPECT_TRUE(notifications.IsPushInDisabledForm());
    std::filesystem::remove_all(folder);
}

}  // namespace
