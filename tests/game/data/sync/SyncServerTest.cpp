// The manager against the loopback game server: the launch, login and
// configuration sequences reach the server in their order, and an expired
// session (error 102) cancels everything queued and tells every owner.

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/sync/PlayerDataCacheAdapter.h"
#include "game/data/sync/SyncAdapters.h"
#include "game/data/sync/SyncTaskFactory.h"
#include "game/net/IdentityUpgradeTask.h"
#include "game/net/ReplyHeader.h"
#include "game/net/TaskSequence.h"
#include "game/net/requests/ClientConfigHost.h"
#include "game/net/requests/MessageCenterTasks.h"
#include "gameserver/NetRoutes.h"
#include "gameserver/RoutesConfig.h"
#include "gameserver/RoutesMessages.h"
#include "tests/game/data/sync/SyncTestSupport.h"
#include "tests/game/net/NetTestSupport.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace SyncTest {

namespace {

// Stands in for a request class the network layer does not have yet: it asks
// "sync/<debug name>.php" and reads the reply header like every request does.
class ProbeTask : public Tavo::NetworkRequestTask {
public:
    ProbeTask(Tavo::SyncTask kind, Tavo::INetworkServiceManager* network, std::shared_ptr<Tavo::URLManager> urls)
        : NetworkRequestTask(std::string("SYNC_PROBE_") + Tavo::SyncTaskDebugName(kind), network, std::move(urls)),
          mName(Tavo::SyncTaskDebugName(kind))
    {
    }
    std::string GetDebugName() const override { return mName; }
    void Send() override
    {
        Tavo::StructuredData description;
        BeginDescription(description, "sync/" + mName + ".php");
        FinishDescription(description);
        SendDescription(description);
    }
    void ServiceRequestCompleted(Tavo::StructuredData& reply, uint64_t) override
    {
        int code = Tavo::VXReadResponseHeader(reply, mName);
        SetStatus(code == Tavo::RESPONSE_SUCCESS ? Tavo::TASK_DONE : Tavo::TASK_ERROR);
    }

private:
    std::string mName;
};

class PostingConfigHost : public Tavo::IClientConfigHost {
public:
    explicit PostingConfigHost(QZ::Messaging::Dispatcher& dispatcher) : mDispatcher(dispatcher) {}
    void PostMessage(int messageId) override { mDispatcher.Post(messageId); }

private:
    QZ::Messaging::Dispatcher& mDispatcher;
};

struct OutcomeListener : Tavo::ITaskListener {
    std::vector<std::string> heard;
    void OnTaskCompleted(const std::string& name) override { heard.push_back("done:" + name); }
    void OnTaskError(const std::string& name) override { heard.push_back("error:" + name); }
    void OnTaskCancelled(const std::string& name) override { heard.push_back("cancelled:" + name); }
};

constexpr Tavo::SyncTask kProbedKinds[] = {
    Tavo::SyncTask::SendUserReport, Tavo::SyncTask::SendDefaultUserReport, Tavo::SyncTask::Leaderboard,
    Tavo::SyncTask::SocialAuthorize, Tavo::SyncTask::BoostConfig,        Tavo::SyncTask::LocalNotifications,
    Tavo::SyncTask::TourLeaderboard, Tavo::SyncTask::ReplayData,         Tavo::SyncTask::RegisterPoke,
};

} // namespace

class SyncServerTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        Tavo::VXUpgradeCorvane::ResetUpgradeStateForTesting();
        TavoTest::AddIdentityRoutes(server, netState);
        TavoTest::AddConfigRoutes(server);
        TavoTest::AddMessageCenterRoutes(server);
        for (Tavo::SyncTask kind : kProbedKinds) {
            std::string name = Tavo::SyncTaskDebugName(kind);
            server.AddRoute("sync/" + name + ".php", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
                return TavoTest::ServerReply::Json(R"({"result":"success"})");
            });
        }
        Tavo::SyncTaskFactory::Hosts hosts;
        hosts.clientConfig = &configHost;
        hosts.messageCenter = &messageHost;
        factory = std::make_unique<Tavo::SyncTaskFactory>(manager.get(), urls, hosts);
        for (Tavo::SyncTask kind : kProbedKinds) {
            factory->SetCreator(kind, [this, kind](const Tavo::SyncTaskArgs&) {
                return std::make_unique<ProbeTask>(kind, manager.get(), urls);
            });
        }
        Tavo::ConnectedDataManager::Services services;
        services.host = &realStateHost;
        services.playerData = &player;
        services.tasks = factory.get();
        services.network = manager.get();
        services.urls = urls;
        services.dispatcher = &dispatcher;
        services.http = driver.get();
        sync = std::make_unique<Tavo::ConnectedDataManager>(services);
        syncEnvironment = std::make_unique<Tavo::ManagerRequestEnvironment>(*sync, &environment);
        syncServices = std::make_unique<Tavo::ManagerNetAppServices>(*sync, nullptr);
        Tavo::SetRequestEnvironment(syncEnvironment.get());
        Tavo::SetNetAppServices(syncServices.get());
        sync->SetSyncEnabled(true);
    }

    void TearDown() override
    {
        Tavo::SetNetAppServices(nullptr);
        Tavo::SetRequestEnvironment(&environment);
        sync.reset();
        Tavo::ConnectedDataTaskSequence::DeleteFinishedTasks();
        Tavo::VXUpgradeCorvane::ResetUpgradeStateForTesting();
        RequestTaskTest::TearDown();
    }

    // Steps the manager like the application's loop until `done` holds.
    bool Loop(const std::function<bool()>& done, double seconds = 15.0)
    {
        return NetTest::RunUntil(
            *driver,
            [&] {
                sync->Update();
                dispatcher.DispatchPending();
                return done();
            },
            seconds);
    }

    bool RootIdle() const { return sync->GetTaskContainer()->GetTasks().empty(); }

    // The request paths the server saw, without the server folder, in arrival order.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const auto& request : server.GetRequests()) {
            std::string path = request.path;
            const std::string folder = "/vtr/mobile/";
            if (path.rfind(folder, 0) == 0) {
                path.erase(0, folder.size());
            }
            paths.push_back(path);
        }
        return paths;
    }

    // Answers the real upgrade state.
    struct RealStateHost : RecordingHost {
        int GetUpgradeState() const override { return Tavo::VXUpgradeCorvane::GetUpgradeState(); }
    };

    TavoTest::NetRouteState netState;
    QZ::Messaging::Dispatcher dispatcher;
    PostingConfigHost configHost{dispatcher};
    NetTest::QuietMessageCenterHost messageHost{true, "cv-1"};
    RealStateHost realStateHost;
    RecordingHost& host = realStateHost;
    MemoryPlayerData player;
    std::unique_ptr<Tavo::SyncTaskFactory> factory;
    std::unique_ptr<Tavo::ConnectedDataManager> sync;
    std::unique_ptr<Tavo::ManagerRequestEnvironment> syncEnvironment;
    std::unique_ptr<Tavo::ManagerNetAppServices> syncServices;
};

// The configuration goes beside the identity upgrade (in either order), the report after both,
// and the configuration is asked for once.
TEST_F(SyncServerTest, LaunchRunsTheIdentityUpgradeBesideTheConfigurationThenTheUserReport)
{
    host.corvaneId = "cv-1";
    sync->StartInitSyncSequence();
    ASSERT_TRUE(Loop([&] { return server.CountRequests("sync/VXSendUserReportTask.php") > 0 && RootIdle(); }));
    std::vector<std::string> paths = Paths();
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [](const std::string& p) { return p.find("MessageCenter") != std::string::npos ||
                                                                 p.find("sync/VXGetBoostConfig") == 0 ||
                                                                 p.find("sync/VXGetLocalNotification") == 0; }),
                paths.end());
    ASSERT_EQ(paths.size(), 3u);
    std::sort(paths.begin(), paths.begin() + 2);
    EXPECT_EQ(paths, (std::vector<std::string>{"iosUniversal/getConfigV2.php", "iosUniversal/upgradeCorvane.php",
                                               "sync/VXSendUserReportTask.php"}));
    EXPECT_EQ(Tavo::VXUpgradeCorvane::GetUpgradeState(), 1);
    EXPECT_EQ(sync->GetNextRelaunchTime(), host.now + 1800);
}

TEST_F(SyncServerTest, LoginRunsAuthorisationReportLeaderboardAndConfigurationInOrder)
{
    player.currentUser = "u-1";
    player.loggedIn = true;
    sync->StartLoginSequence();
    ASSERT_TRUE(Loop([&] { return sync->GetLoginState() != Tavo::ELoginState::LOGIN_PENDING; }));
    std::vector<std::string> paths = Paths();
    ASSERT_GE(paths.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 4),
              (std::vector<std::string>{"sync/FBAuthorizeTask.php", "sync/VXSendDefaultUserReportTask.php",
                                        "sync/VXGetLeaderboardTask.php", "iosUniversal/getConfigV2.php"}));
    EXPECT_EQ(sync->GetLoginState(), Tavo::ELoginState::LOGGED_IN);
    ASSERT_FALSE(host.popups.empty());
    EXPECT_EQ(host.popups.back().mTitle, "WELCOME!");
}

TEST_F(SyncServerTest, LoginOnTheRealPlayerDataSavesTheSocialUsersFile)
{
    const std::string root = ::testing::TempDir() + "/sync-login-" + std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Tavo::DiskFileDriver files(Tavo::AppFolderLayout::UnderRoot(root));
    ASSERT_TRUE(files.Init());
    std::filesystem::create_directories(files.GetDocumentsPath() + "userdata");
    Tavo::PlayerDataCache cache(&files);
    cache.SetCurrentUserId("u-1");
    cache.mRecords.emplace_back("u-1");
    // The catalogue's lifetime as an applied client configuration leaves it.
    cache.SetCatalogLifetime(0);
    Tavo::PlayerDataCacheAdapter adapter(cache);

    // The same manager set-up as the fixture's, on the real player data.
    Tavo::SetNetAppServices(nullptr);
    Tavo::SetRequestEnvironment(&environment);
    sync.reset();
    Tavo::ConnectedDataManager::Services services;
    services.host = &realStateHost;
    services.playerData = &adapter;
    services.tasks = factory.get();
    services.network = manager.get();
    services.urls = urls;
    services.dispatcher = &dispatcher;
    services.http = driver.get();
    sync = std::make_unique<Tavo::ConnectedDataManager>(services);
    syncEnvironment = std::make_unique<Tavo::ManagerRequestEnvironment>(*sync, &environment);
    syncServices = std::make_unique<Tavo::ManagerNetAppServices>(*sync, nullptr);
    Tavo::SetRequestEnvironment(syncEnvironment.get());
    Tavo::SetNetAppServices(syncServices.get());
    sync->SetSyncEnabled(true);

    sync->StartLoginSequence();
    ASSERT_TRUE(Loop([&] { return sync->GetLoginState() != Tavo::ELoginState::LOGIN_PENDING; }));
    EXPECT_EQ(sync->GetLoginState(), Tavo::ELoginState::LOGGED_IN);

    Tavo::PlayerDataCache reread(&files);
    ASSERT_TRUE(reread.Load("u-1")) << "the login saved the player's file";
    EXPECT_TRUE(reread.mCounters.mHasLoggedIn);
    ASSERT_EQ(reread.mRecords.size(), 1u);
    EXPECT_EQ(reread.mRecords[0].mId, "u-1");

    Tavo::SetNetAppServices(nullptr);
    Tavo::SetRequestEnvironment(&environment);
    sync.reset();
    Tavo::ConnectedDataTaskSequence::DeleteFinishedTasks();
    std::filesystem::remove_all(root);
}

TEST_F(SyncServerTest, AGoodConfigurationFetchesTheFeatureConfigurations)
{
    player.currentUser = "u-1";
    sync->StartIndependentFetchConfig(true, true, nullptr, false, true);
    ASSERT_TRUE(Loop([&] {
        return server.CountRequests("iosUniversal/getMessageCenterList.php") > 0 &&
               server.CountRequests("sync/VXGetLocalNotificationTask.php") > 0 && RootIdle();
    }));
    std::vector<std::string> paths = Paths();
    auto at = [&](const std::string& p) { return std::find(paths.begin(), paths.end(), p) - paths.begin(); };
    EXPECT_EQ(at("iosUniversal/getConfigV2.php"), 0);
    EXPECT_EQ(server.CountRequests("sync/VXGetBoostConfig.php"), 1u);
    EXPECT_GT(at("sync/VXGetBoostConfig.php"), at("iosUniversal/getConfigV2.php"));
    EXPECT_FALSE(sync->IsConfigFailed());
}

TEST_F(SyncServerTest, ExpiredSessionCancelsEveryQueuedTaskAndEveryOwnerHearsOfIt)
{
    // A logged-in social player with unreported play.
    player.currentUser = "fb-7";
    player.loggedIn = true;
    sync->StartLoginSequence();
    ASSERT_TRUE(Loop([&] { return sync->GetLoginState() == Tavo::ELoginState::LOGGED_IN && RootIdle(); }));
    server.ClearRequests();
    sync->mHasUserConfig = true;
    host.gameState = Tavo::SyncGameState::kRound;  // hold the dialog until the round ends

    server.ScriptFailure("sync/VXSendUserReportTask.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 102, 1});
    OutcomeListener leaderboard;
    OutcomeListener replay;
    OutcomeListener signOut;
    sync->StartFetchTourLeaderboardSequence("fb-7", "t-1", true, &leaderboard);
    sync->StartFetchReplaySequence("rival", "t-1", false, &replay, "FetchReplay");
    ASSERT_TRUE(Loop([&] { return !leaderboard.heard.empty() && !replay.heard.empty(); }));

    EXPECT_EQ(leaderboard.heard, (std::vector<std::string>{"cancelled:FETCH_TOUR_LB"}));
    EXPECT_EQ(replay.heard, (std::vector<std::string>{"cancelled:FetchReplay"}));
    EXPECT_EQ(server.CountRequests("sync/VXGetTourLeaderboardTask.php"), 0u);
    EXPECT_EQ(sync->GetLoginState(), Tavo::ELoginState::LOGGED_OUT);
    EXPECT_EQ(player.currentUser, "_DEFAULTUSER_");
    EXPECT_TRUE(sync->IsAuthDialogPending());
    EXPECT_EQ(host.authDialogs, 0);

    // After the round the dialog shows once, and the root takes work again.
    host.gameState = 0;
    sync->Update();
    sync->Update();
    EXPECT_EQ(host.authDialogs, 1);
    sync->RegisterPoke(nullptr);
    ASSERT_TRUE(Loop([&] { return server.CountRequests("sync/VXRegisterPokeTask.php") > 0; }));
}

TEST_F(SyncServerTest, AForcedUpdateKeepsOnlyATrustedAddress)
{
    struct Case {
        std::string appUrl;
        std::string stored;
    } cases[] = {{"https://apps.apple.com/app/id1", "https://apps.apple.com/app/id1"},
                 {"javascript:alert(1)", ""},
                 {"https://apps.apple.com@evil.example/x", ""}};
    for (const Case& c : cases) {
        host.forcedUpdates.clear();
        Tavo::StructuredData reply = NetTest::FromJson(
            R"({"result":"upgrade","message":"Update now","app_url":")" + c.appUrl + R"("})");
        EXPECT_EQ(Tavo::VXReadResponseHeader(reply, "probe"), Tavo::RESPONSE_UPGRADE);
        ASSERT_EQ(host.forcedUpdates.size(), 1u);
        EXPECT_EQ(host.forcedUpdates[0].first, "Update now");
        EXPECT_EQ(host.forcedUpdates[0].second, c.stored) << c.appUrl;
    }
}

} // namespace SyncTest
