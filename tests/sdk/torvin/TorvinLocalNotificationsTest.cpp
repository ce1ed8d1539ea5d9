#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <json/reader.h>
#include <string>
#include <vector>

#include "TorvinTestSupport.h"
#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/notifications/TorvinLocalNotifications.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "sdk/torvin/shell/TorvinShellNotificationCenter.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"
#include "tests/support/LinuxHttpDriver.h"

namespace QZ::Torvin {
namespace {

// The platform's center as a list of what it was given.
class RecordingCenter : public TorvinLocalNotificationCenter {
public:
    void add(const TorvinLocalNotificationRequest& request, std::function<void(std::optional<std::string>)> done) override
    {
        pending.push_back(request);
        done(std::nullopt);
    }
    void removeAll() override { pending.clear(); }
    void remove(const std::string& id) override
    {
        std::erase_if(pending, [&](const TorvinLocalNotificationRequest& r) { return r.identifier == id; });
    }
    void setBadgeCount(uint32_t count) override { badge = count; }
    uint32_t badgeCount() const override { return badge; }
    std::vector<TorvinLocalNotificationRequest> pending;
    uint32_t badge = 0;
};

class TorvinLocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override
    {
        TorvinNotificationCenter::defaultCenter().removeObserver(this);
        TorvinBase::destroyCurrent();
        TorvinKeychainWrapper::setFolder(std::string());
    }
    // A launched core over the same folders each time, as after a restart.
    void Start()
    {
        TorvinBase::destroyCurrent();
        TorvinCoreSettings settings;
        settings.network.driverFactory = TavoTest::LinuxHttpDriverFactory();
        settings.application = TorvinTest::TestApplication(mScratch.Path());
        settings.keychainFolder = mScratch.Path() + "/Keychain";
        auto route = std::make_shared<std::atomic<int>>(0);
        settings.network.reachabilityFactory = [route] { return std::make_unique<TorvinTest::FakeReachabilityMonitor>(route); };
        settings.notificationCenter = mCenter;
        TorvinBase::injectCore(std::make_unique<TorvinBaseCore>(settings));
        mCore = TorvinBase::getInstance();
        mCore->applicationLifecycle()->notifyApplicationLaunch({});
        mNotifications = TorvinLocalNotificationsImpl::getComponent();
        ASSERT_TRUE(mNotifications);
    }

    TorvinTest::ScratchFolder mScratch;
    std::shared_ptr<RecordingCenter> mCenter = std::make_shared<RecordingCenter>();
    TorvinBaseCore* mCore = nullptr;
    std::shared_ptr<TorvinLocalNotificationsImpl> mNotifications;
};

TEST_F(TorvinLocalNotificationsTest, ScheduledNotificationsCarryTheirIdAndReachTracking)
{
    std::vector<TorvinUserInfo> tracked;
    TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinLocalNotificationsImpl::kTrackingLogEventNotification, nullptr,
                                                          [&](const TorvinNotification& n) { tracked.push_back(n.userInfo); });
    const auto soon = std::chrono::system_clock::now() + std::chrono::seconds(2);
    EXPECT_FALSE(mNotifications->scheduleNotification("Title", "Come back", "n-1", soon, {{"pushId", "mine"}, {"level", "3"}}));
    ASSERT_EQ(mCenter->pending.size(), 1u);
    EXPECT_EQ(mCenter->pending[0].userInfo.at("pushId"), "n-1");
    EXPECT_EQ(mCenter->pending[0].userInfo.at("level"), "3");
    EXPECT_EQ(mCenter->pending[0].userInfo.at("pnType"), "local");
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].at("status"), "started");
    EXPECT_EQ(tracked[0].at("msg_id"), "n-1");
    mNotifications->notifyLocalNotificationReceived(mCenter->pending[0].userInfo);
    EXPECT_EQ(tracked.back().at("status"), "received");

    const struct {
        const char* title;
        const char* message;
        int secondsAhead;
        const char* reason;
    } refused[] = {{"", "m", 5, "Invalid title"}, {"t", "", 5, "Invalid message"}, {"t", "m", -1, "Expired date"}};
    for (const auto& r : refused) {
        std::optional<TorvinError> error = mNotifications->scheduleNotification(
            r.title, r.message, "x", std::chrono::system_clock::now() + std::chrono::seconds(r.secondsAhead));
        ASSERT_TRUE(error) << r.reason;
        EXPECT_EQ(error->code(), kTorvinErrorInvalidArgument);
        EXPECT_EQ(error->reason(), r.reason);
    }
    EXPECT_FALSE(mNotifications->scheduleNotification("t", "m", "", soon));
    EXPECT_EQ(mCenter->pending.back().identifier.rfind("auto_", 0), 0u);
    mNotifications->cancelNotification("n-1");
    EXPECT_EQ(mCenter->pending.size(), 1u);
}

TEST_F(TorvinLocalNotificationsTest, TheSwitchIsKeptAndOffSchedulesNothing)
{
    const auto soon = std::chrono::system_clock::now() + std::chrono::seconds(60);
    mNotifications->scheduleNotification("t", "m", "a", soon);
    mNotifications->setEnabled(false);
    EXPECT_TRUE(mCenter->pending.empty());
    EXPECT_FALSE(mNotifications->scheduleNotification("t", "m", "b", soon));
    EXPECT_TRUE(mCenter->pending.empty());
    mCore->persistenceService()->synchronize();
    Start();
    EXPECT_FALSE(mNotifications->isEnabled());
    // Badge counts within 0..999999.
    EXPECT_FALSE(mNotifications->setBadgeCount(999999));
    EXPECT_EQ(mNotifications->getBadgeCount(), 999999u);
    EXPECT_TRUE(mNotifications->setBadgeCount(1000000));
    EXPECT_TRUE(mNotifications->setBadgeCount(-1));
    EXPECT_EQ(mNotifications->getBadgeCount(), 999999u);
}

// The shell's center keeps what is pending, in a private record file.
TEST(TorvinShellNotificationCenterTest, PendingNotificationsAreRecorded)
{
    TorvinTest::ScratchFolder scratch;
    const std::string file = scratch.Path() + "/record.json";
    TorvinShellNotificationCenter center(file);
    std::optional<std::string> failure = std::string("not called");
    TorvinLocalNotificationRequest request{"id-1", "Title", "Body", {{"pushId", "id-1"}}, std::chrono::system_clock::from_time_t(2000000000)};
    center.add(request, [&](std::optional<std::string> error) { failure = error; });
    EXPECT_FALSE(failure);
    request.title = "Again";
    center.add(request, nullptr);  // the same id replaces the earlier one
    center.setBadgeCount(4);
    ASSERT_EQ(center.pending().size(), 1u);
    std::ifstream in(file);
    Json::Value record;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &record, nullptr));
    EXPECT_EQ(record["badge"], 4);
    EXPECT_EQ(record["pending"][0]["title"], "Again");
    EXPECT_EQ(record["pending"][0]["fireDate"].asInt64(), 2000000000);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    center.remove("id-1");
    EXPECT_TRUE(center.pending().empty());
}

} // namespace
} // namespace QZ::Torvin
