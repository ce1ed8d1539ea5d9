// The application's start-up order: every step in its place, the network
// service and the metrics manager made by the application when it has an HTTP
// driver with the one metrics wrapper the locator hands out over that manager,
// and the start's session report reaching the metrics server (the local game
// server here).

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/widgets/MultilineEditWidget.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "game/ads/metrics/MetricsWrapper.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/SessionData.h"
#include "game/features/liveops/inhouseads/InHouseAdTracking.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "app/program/screens/ProgramSceneBuilder.h"
#include "tests/support/LinuxHttpDriver.h"
#include "tests/app/application/AppGameFakes.h"
#include "tests/support/MetricsThrottles.h"
#include "tests/support/UsageAnswerScope.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

class StartUpOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        std::string error;
        ASSERT_TRUE(mLocal.Start(error)) << error;
    }
    void TearDown() override
    {
        mLocal.Stop();
        fs::remove_all(mRoot);
    }

    std::unique_ptr<AppTest::AppRig> Start(bool withHttp, const AppTest::AppRig::Extra& extra = {})
    {
        auto rig = std::make_unique<AppTest::AppRig>(
            (mRoot / "app").string(), true, nullptr, [&](Tavo::AppPlatform& base, Tavo::WinJXAppServices& services) {
                if (withHttp)
                    base.http = TavoTest::CreateLinuxHttpDriver();
                services.metricsServerUrl = mServer.GetRootUrl() + "metrics/batch";
                services.appUrlScheme = "com.vexlin.Test";
                if (extra)
                    extra(base, services);
            });
        EXPECT_TRUE(rig->app->Run());
        rig->app->Init();
        rig->app->OnLaunchFinished();
        return rig;
    }

    fs::path mRoot = fs::temp_directory_path() / ("startuporder_" + std::to_string(::getpid()));
    TavoServer::LocalGameServer mLocal{(mRoot / "server").string()};
    TavoServer::GameServer& mServer = mLocal.Server();
};

TEST_F(StartUpOrderTest, EveryStepRunsInItsPlaceAndTheSessionReportReachesTheMetricsServer)
{
    // The player gave the usage-sharing consent: the session report may go.
    Tavo::test::UsageAnswerScope given;
    auto rig = Start(true);
    const char* const steps[] = {
        "step ServiceLocator", "step UIData", "resources.LoadUIData 320x480", "step OfflineLeaderboard", "step NetworkService", "step Metrics",
        "step EventsWebView", "step SecondaryId", "platform.LoadSyntheticId", "step ConnectedData", "data.Init",
        "step MetricsServer", "step Store", "step Tournaments", "step MessageCenter", "step SupportLog", "step StatsSetting", "data.ApplyStatsSetting",
        "step OpenUrlHook", "step AppUpdateCheck", "data.RecordClientVersionCode", "step Resources",
        "resources.Start 1 main.rsb", "step Boosts", "step Music", "step LastLoggedInIds", "step PlayerSetup",
        "data.SetupForUser _DEFAULTUSER_", "step StoredMenus", "data.ApplyStoredMenuConfig", "step RegistryFlags",
        "step Engine", "screens.InitAndRunFirstScene", "step RendererCheck", "step Session", "data.StartSession _DEFAULTUSER_",
        "step FirstSync", "data.StartSequence INIT_SYNC_SEQ", "step SessionReport", "step AgeGate",
        "data.ResumeSequences"};
    long last = -1;
    for (const char* step : steps) {
        const long at = AppTest::JournalIndex(rig->journal, step);
        ASSERT_GT(at, last) << step;
        last = at;
    }
    ASSERT_TRUE(Tavo::MetricsManager::HasInstance());
    Tavo::MetricsManager& metrics = Tavo::MetricsManager::GetInstance();
    EXPECT_EQ(metrics.GetMetricsServerUrl(), mServer.GetRootUrl() + "metrics/batch");
    EXPECT_FALSE(metrics.GetDeviceId().empty());
    // Links of the app's own scheme (any case) carry the launch source; others do not.
    EXPECT_TRUE(metrics.HandleOpenUrl("com.vexlin.test://open?st=ad"));
    EXPECT_FALSE(metrics.HandleOpenUrl("other.app://open?st=ad"));
    // The game reaches the manager and the scene builder through the application's proxy; the
    // manager keeps its state in the Documents folder from the start.
    EXPECT_EQ(rig->app->GetProxy().GetMetricsManager(), &metrics);
    ASSERT_NE(rig->app->GetProxy().GetSceneBuilder(), nullptr);
    EXPECT_EQ(rig->app->GetProxy().GetSceneBuilder()->nativeResolution, rig->app->GetScreenSizeClass());
    EXPECT_TRUE(fs::exists(mRoot / "app" / "MetricsCache"));
    EXPECT_EQ(Tavo::CreateProgramUIElement("TaggableMultilineEditWidgetX", nullptr), nullptr);
    std::unique_ptr<Tavo::UIBase> edit(Tavo::CreateProgramUIElement("TaggableMultilineEditWidget", nullptr));
    EXPECT_NE(dynamic_cast<Tavo::TaggableMultilineEditWidget*>(edit.get()), nullptr);

    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mServer.CountRequests("/metrics/batch") == 0 && std::chrono::steady_clock::now() < limit) {
        rig->app->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto batches = mServer.GetRequests("/metrics/batch");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_NE(batches.front().body.find("SessionStart"), std::string::npos);
    // The session's start report is the session metrics' one, the player's country among its members.
    for (const char* member : {"\"Country\"", "\"SessionID\"", "\"CoinBalance\"", "\"Segment\""})
        EXPECT_NE(batches.front().body.find(member), std::string::npos) << member << " in " << batches.front().body;
    // The end of loading sends no second report for the same session.
    const size_t queued = Tavo::MetricsManager::GetInstance().GetQueuedReports().size();
    rig->app->OnLoadingFinished();
    EXPECT_EQ(Tavo::MetricsManager::GetInstance().GetQueuedReports().size(), queued);

    rig.reset();
    EXPECT_FALSE(Tavo::MetricsManager::HasInstance());
    EXPECT_FALSE(Tavo::NetworkServiceManager::HasInstance());
    // The folders the application named for its support log and downloads end with it: a later
    // application in this process writes nothing into this one's folder.
    EXPECT_EQ(Tavo::ConnectionLog::GetPath(0), "");
    EXPECT_EQ(Tavo::NetworkServiceManager::GetResumableCacheFolder(), "");
    EXPECT_TRUE(Tavo::NetworkServiceManager::GetDownloadTargetFolders().empty());
}

// The game's business reports go through the one metrics wrapper the locator hands out: made at
// start-up over the manager, it fills the in-house ad's report with the game's environment, the
// player, his session, games, purchases and days since install, and the ad shown, and goes with
// the application.
TEST_F(StartUpOrderTest, TheLocatorHandsOutOneMetricsWrapperThatFillsItsReportsFromTheGame)
{
    Tavo::test::UsageAnswerScope given;
    // A player with games and purchases behind him, installed three days and a bit ago.
    Tavo::PlayerDataCache player{nullptr};
    player.mCounters.mGamesPlayed = 12;
    player.mCounters.mNumPurchases = 2;
    Tavo::CommonDataCache common(nullptr, {40, "40"});
    common.mInstallDate = static_cast<int64_t>(std::time(nullptr)) - 3 * 86400 - 600;
    auto rig = Start(true, [&](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) {
        services.playerData = &player;
        services.commonData = &common;
    });
    Tavo::MetricsWrapper* const wrapper = Tavo::SystemGofer().GetMetrics();
    ASSERT_NE(wrapper, nullptr);
    Tavo::SystemGofer other;
    EXPECT_EQ(other.GetMetrics(), wrapper);

    // Throttles that keep the in-house ad's reports.
    const std::string throttles = (mRoot / "throttles").string();
    ASSERT_TRUE(Tavo::test::SaveMetricsThrottles(throttles, 0.5, {{"Mossel", 1.0}}));
    Tavo::MetricsManager& metrics = Tavo::MetricsManager::GetInstance();
    ASSERT_NE(metrics.LoadState(throttles), 0u);
    rig->data.userId = "player-7";
    Tavo::GetInHouseAdSession().adId = "house-9";
    wrapper->SendMosselAdEvent("AdClosed");
    Tavo::GetInHouseAdSession().adId.clear();

    ASSERT_FALSE(metrics.GetQueuedReports().empty());
    const Tavo::StructuredData& report = metrics.GetQueuedReports().back()->GetDocument();
    EXPECT_STREQ(report.GetString("$.MetricsType", ""), "Mossel");
    EXPECT_STREQ(report.GetString("$.EventType", ""), "AdClosed");
    EXPECT_STREQ(report.GetString("$.AdID", ""), "house-9");
    EXPECT_STREQ(report.GetString("$.SNSUserID", ""), "player-7");
    EXPECT_FALSE(rig->app->GetEnvironmentLabel().empty());
    EXPECT_EQ(report.GetString("$.Environment", ""), rig->app->GetEnvironmentLabel());
    EXPECT_FALSE(Tavo::SessionData::GetInstance().GetSessionId().empty());
    EXPECT_EQ(report.GetString("$.SessionID", ""), Tavo::SessionData::GetInstance().GetSessionId());
    EXPECT_STREQ(report.GetString("$.Segment", ""), "Monetizer");
    EXPECT_EQ(report.GetInt64("$.GamesPlayed", -1), 12);
    EXPECT_EQ(report.GetInt64("$.Transactions", -1), 2);
    EXPECT_EQ(report.GetInt64("$.DaysSinceInstall", -1), 3);

    rig.reset();
    EXPECT_EQ(Tavo::SystemGofer().GetMetrics(), nullptr);
}

TEST_F(StartUpOrderTest, WithoutAnHttpDriverThereIsNoNetworkServiceAndNoMetricsManager)
{
    auto rig = Start(false);
    EXPECT_TRUE(AppTest::JournalHas(rig->journal, "step Metrics"));
    EXPECT_FALSE(Tavo::MetricsManager::HasInstance());
    EXPECT_FALSE(Tavo::NetworkServiceManager::HasInstance());
    // Nor a metrics wrapper: the game's reports then go nowhere rather than into a wrapper over nothing.
    EXPECT_EQ(Tavo::SystemGofer().GetMetrics(), nullptr);
    EXPECT_TRUE(rig->app->IsInitialised());
}

} // namespace
