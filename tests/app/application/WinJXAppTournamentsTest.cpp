// The application's tournaments: made at start-up over the network service, they fetch the
// catalogue and the player's progress from the game server once the client configuration has
// arrived (tournaments switched on, and unlocked for the player on the main menu, which shows
// them), with the application running their request tasks, and go when the application does.

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/parts/GameStates.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigKeys.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/screens/common/FeatureServices.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "gameserver/GameServer.h"
#include "gameserver/RoutesTournamentPlay.h"
#include "tests/app/application/AppGameFakes.h"
#include "tests/game/net/NetTestSupport.h"

namespace {

class WinJXAppTournamentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = std::filesystem::temp_directory_path() / ("winjxapp_tours_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot);
        tours.serverNow = static_cast<int64_t>(std::time(nullptr));
        TavoTest::AddTournamentPlayRoutes(server, tours);
        ASSERT_TRUE(server.Start());
        urls->SetLoopbackEnvironment(server.GetPort());
        environment.userId = "u1";
    }

    void TearDown() override
    {
        GetFeatureServices().profileFlag = mProfileFlag;
        rig.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        server.Stop();
        std::filesystem::remove_all(mRoot);
    }

    void Start(bool tournamentsOn)
    {
        auto http = NetTest::MakeHttpDriver();
        driver = http.get();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver);
        rig = std::make_unique<AppTest::AppRig>(mRoot.string(), true, nullptr,
                                                [&](Tavo::AppPlatform& base, Tavo::WinJXAppServices& services) {
                                                    base.http = std::move(http);
                                                    services.urls = urls;
                                                });
        if (tournamentsOn) rig->throttles.insert("enableTournaments");
        ASSERT_TRUE(rig->app->Run());
        rig->app->Init();
        rig->app->OnLaunchFinished();
    }
    // The player's tutorial has unlocked the tournaments, or not.
    void SetTournamentsUnlocked(bool unlocked)
    {
        GetFeatureServices().profileFlag = [unlocked](const std::string& key) {
            return unlocked && key == "tournamentsunlocked";
        };
    }

    std::filesystem::path mRoot;
    const Tavo::Seam<bool(const std::string&)> mProfileFlag = GetFeatureServices().profileFlag;
    TavoTest::GameServer server;
    TavoTest::GeneratedTours tours;
    NetTest::FakeRequestEnvironment environment;
    NetTest::ScopedRequestEnvironment scopedEnvironment{&environment};
    std::shared_ptr<Tavo::URLManager> urls = std::make_shared<Tavo::URLManager>(Tavo::URLManager::RegistryWriter());
    Tavo::IHttpDriver* driver = nullptr;
    std::unique_ptr<AppTest::AppRig> rig;
};

TEST_F(WinJXAppTournamentsTest, TheClientConfigurationLoadsTheTournamentsThroughTheApplicationsSteps)
{
    Start(true);
    SetTournamentsUnlocked(true);
    rig->app->SetGameState(Tavo::kStateMainMenu);
    Tavo::TourFeature* feature = rig->app->GetTourFeature();
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(Tavo::TourFeature::GetInstance(), feature);
    QZ::Messaging::GetDispatcher()->Post(Tavo::TourMessages::kClientConfigReceived);
    Tavo::TourCatalogue& catalogue = feature->GetController().GetTourCatalogue();
    ASSERT_TRUE(NetTest::RunUntil(*driver, [&] {
        rig->app->Update();
        return catalogue.GetState() == Tavo::TourCatalogue::kLoaded && feature->GetPendingTaskCount() == 0;
    }));
    EXPECT_EQ(catalogue.GetTours().size(), 3u);
    EXPECT_EQ(catalogue.GetTours().at("tour-1")->GetState(), Tavo::TourInfo::kOngoing);
    EXPECT_GT(server.CountRequests("kruspV2/getTournamentProgress.php"), 0u);

    // The current tournament's rule set runs the process-wide engine's rounds until it is cleared.
    KruspCore::KruspLogic& engine = KruspCore::KruspLogic::GetInstance();
    const KruspCore::Config* normal = engine.GetConfig();
    feature->GetController().SetCurrentTour("tour-1");
    EXPECT_EQ(engine.GetConfig()->gameDuration, 60 * KruspCore::ConfigKeys::kTicksPerSecond);
    feature->GetController().ClearCurrentTour();
    EXPECT_EQ(engine.GetConfig(), normal);
    // Opening the events page leaves the current tournament as well.
    feature->GetController().SetCurrentTour("tour-1");
    ASSERT_NE(rig->app->GetEventsWebView(), nullptr);
    rig->app->GetEventsWebView()->OpenEventsPage();
    EXPECT_EQ(feature->GetController().GetCurrentTourId(), "");
    EXPECT_EQ(engine.GetConfig(), normal);

    rig.reset();
    EXPECT_EQ(Tavo::TourFeature::GetInstance(), nullptr);
}

// Switched off by the server, or locked for the player (the main menu shows none of them): the
// configuration asks the server nothing.
TEST_F(WinJXAppTournamentsTest, TournamentsSwitchedOffOrLockedAskTheServerNothing)
{
    const struct {
        const char* name;
        bool switchedOn, unlocked;
    } cases[] = {{"switched off", false, true}, {"locked", true, false}};
    for (const auto& c : cases) {
        Start(c.switchedOn);
        SetTournamentsUnlocked(c.unlocked);
        rig->app->SetGameState(Tavo::kStateMainMenu);
        QZ::Messaging::GetDispatcher()->Post(Tavo::TourMessages::kClientConfigReceived);
        rig->app->Update();
        rig->app->Update();
        EXPECT_EQ(rig->app->GetTourFeature()->GetPendingTaskCount(), 0u) << c.name;
        EXPECT_EQ(server.CountRequests("kruspV2/getAllTournaments.php"), 0u) << c.name;
        EXPECT_EQ(server.CountRequests("kruspV2/getTournamentProgress.php"), 0u) << c.name;
        rig.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
    }
}

}  // namespace
