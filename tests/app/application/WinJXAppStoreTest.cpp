// The application's store: made at start-up over the player data, the currencies and the
// platform purchase driver (here the Linux stand-in store); its product list comes from the
// loopback game server through the network service, with the application running the
// request tasks; a purchase goes through the stand-in store and its receipt to the server.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "game/ads/controller/AdController.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/InventoryItems.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/LastMonetizationDateProvider.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/host/StoreAppHost.h"
#include "game/features/store/StoreController.h"
#include "game/net/NetworkServiceManager.h"
#include "game/screens/common/FeatureServices.h"
#include "game/net/RequestParams.h"
#include "game/net/URLManager.h"
#include "gameserver/GameServer.h"
#include "gameserver/RoutesProducts.h"
#include "services/linux/StandInStore.h"
#include "tests/app/application/AppGameFakes.h"
#include "tests/game/net/NetTestSupport.h"

namespace {

using AppTest::AppRig;
using AppTest::JournalIndex;

constexpr const char* kPrefix = "org.example.game";

class WinJXAppStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = std::filesystem::temp_directory_path() / ("winjxapp_store_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot);
        ASSERT_TRUE(server.Start());
        TavoTest::AddProductRoutes(server);
        // The receipt's transaction comes back as the order the server credited.
        server.AddRoute("iosUniversal/validateReciptV2.php", [](const TavoTest::ServerRequest& request,
                                                                TavoTest::GameServer&) {
            const std::string body = request.body;
            const size_t start = body.find("standin-receipt:");
            if (start == std::string::npos)
                return TavoTest::ServerReply::Error(100, "the test's route refuses it");
            const size_t id = start + std::string("standin-receipt:").size();
            const std::string transaction = body.substr(id, body.find(':', id) - id);
            return TavoTest::ServerReply::Json(R"({"result":"success","wallet":{"coins":600},"transactions":[)"
                                               R"({"order_id":")" + transaction + R"(","coins_bought":100}]})");
        });
        server.SetChecksumSalt(Tavo::GetRequestChecksumSalt());
        urls->SetLoopbackEnvironment(server.GetPort());
        environment.corvaneId = "cv-5";
        environment.secondaryId = "old-5";
        Tavo::ProductInfo::SetStoreIdPrefix(kPrefix);
        data.SetCurrentUserId("player-1");
        Tavo::UserTracker(data).FindOrAddUser("player-1", true);
    }

    void TearDown() override
    {
        rig.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        server.Stop();
        std::filesystem::remove_all(mRoot);
    }

    // Starts the application with the real HTTP driver and, when asked, the stand-in store.
    void Start(bool withStore)
    {
        auto http = NetTest::MakeHttpDriver();
        driver = http.get();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver);
        rig = std::make_unique<AppRig>(mRoot.string(), true, nullptr,
                                       [&](Tavo::AppPlatform& base, Tavo::WinJXAppServices& services) {
                                           base.http = std::move(http);
                                           services.purchaseDriver = withStore ? &platformStore : nullptr;
                                           services.playerData = &data;
                                           services.urls = urls;
                                       });
        ASSERT_TRUE(rig->app->Run());
        rig->app->Init();
        rig->app->OnLaunchFinished();
    }

    // Steps the application (and the stand-in store's answers) until `done` or time runs out.
    bool StepUntil(const std::function<bool()>& done)
    {
        return NetTest::RunUntil(*driver, [&] {
            rig->app->Update();
            platformStore.Update();
            return done();
        });
    }

    std::filesystem::path mRoot;
    TavoTest::GameServer server;
    NetTest::FakeRequestEnvironment environment;
    NetTest::ScopedRequestEnvironment scopedEnvironment{&environment};
    std::shared_ptr<Tavo::URLManager> urls = std::make_shared<Tavo::URLManager>(Tavo::URLManager::RegistryWriter());
    Tavo::PlayerDataCache data{nullptr};
    Tavo::StandInStore platformStore{{{std::string(kPrefix) + ".coins.small", L"Pile", L"", L"$0.99", 0.99f}}};
    Tavo::IHttpDriver* driver = nullptr;
    std::unique_ptr<AppRig> rig;
};

TEST_F(WinJXAppStoreTest, StartUpMakesTheStoreWhichFetchesItsCatalogueAndSellsThroughThePlatformStore)
{
    Start(true);
    Tavo::WinJXApp& app = *rig->app;
    // The store is made once the player data is set up and before the support log opens.
    EXPECT_GT(JournalIndex(rig->journal, "step Store"), JournalIndex(rig->journal, "data.Init"));
    EXPECT_LT(JournalIndex(rig->journal, "step Store"), JournalIndex(rig->journal, "step SupportLog"));
    Tavo::StoreController* store = app.GetStoreController();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Tavo::StoreController::GetInstance(), store);
    EXPECT_EQ(server.CountRequests("kruspV2/getProducts.php"), 0u);

    ASSERT_TRUE(app.FetchProductList());
    EXPECT_EQ(app.GetPendingStoreTaskCount(), 1u);
    ASSERT_TRUE(StepUntil([&] { return store->GetProductCatalogue().IsLoaded(); }));
    EXPECT_EQ(server.CountRequests("kruspV2/getProducts.php"), 1u);
    EXPECT_EQ(app.GetPendingStoreTaskCount(), 0u);
    Tavo::ProductInfo* product = store->GetProductCatalogue().FindProduct("small");
    ASSERT_NE(product, nullptr);
    EXPECT_NE(store->GetProductCatalogue().FindProduct("free"), nullptr);

    // The purchase is paid at the stand-in store and its receipt checked by the server.
    std::vector<int32_t> states;
    Tavo::PurchaseInfo* purchase = store->PurchaseProduct(
        "small", Tavo::PurchaseInfo::kCurrency,
        [&states](Tavo::PurchaseInfo* changed) { states.push_back(changed->GetState()); }, "", false);
    ASSERT_NE(purchase, nullptr);
    // Paid (state 3) is not the end: the receipt check and the reward follow on later steps.
    ASSERT_TRUE(StepUntil([&] { return !states.empty() && states.back() >= Tavo::PurchaseInfo::kCancelled; }));
    EXPECT_EQ(server.CountRequests("iosUniversal/validateReciptV2.php"), 1u);
    EXPECT_TRUE(platformStore.GetUnfinishedTransactions().empty());
    EXPECT_EQ(platformStore.GetFinishedCount(), 1);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), Tavo::PurchaseInfo::kRewarded);
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), 600);
    // The validated purchase: the lifetime spend grows by the price × 100, the last monetization
    // date is recorded, and a logged-in player's last purchase time stays unstamped.
    EXPECT_NEAR(Tavo::UserTracker(data).GetCurrentUser()->mLifeTimeSpent, 99.0, 1e-4);
    EXPECT_EQ(data.mCounters.mNumPurchases, 1);
    EXPECT_NE(Tavo::LastMonetizationDateProvider::GetInstance().GetDate(), -1);
    EXPECT_EQ(data.GetLastPurchaseTime(), -1);
    Tavo::LastMonetizationDateProvider::GetInstance().SetDate(-1);
}

// An ad-funded product asks the ad controller for a rewarded ad of the store's placement; with
// none ready the controller says so and the purchase ends unrewarded, at once.
TEST_F(WinJXAppStoreTest, AnAdFundedProductWithoutAReadyAdEndsItsPurchaseUnrewarded)
{
    Start(true);
    Tavo::WinJXApp& app = *rig->app;
    Tavo::StoreController* store = app.GetStoreController();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(app.FetchProductList());
    ASSERT_TRUE(StepUntil([&] { return store->GetProductCatalogue().IsLoaded(); }));
    std::vector<std::string> popups;
    Tavo::AdControllerHost host;
    host.networkReachable = [] { return true; };
    host.throttle = [](const std::string& name) { return name == "enableAdFrequency"; };
    host.showPopup = [&popups](const Tavo::AdPopup& popup) { popups.push_back(popup.title); };
    Tavo::AdController& ads = Tavo::AdController::GetInstance();
    ads.SetHost(host);
    ads.Reset();
    ASSERT_NE(app.GetStoreHost(), nullptr);
    EXPECT_TRUE(app.GetStoreHost()->IsAdFrequencyEnabled());
    EXPECT_FALSE(app.GetStoreHost()->IsRewardedAdAvailable(Tavo::kRewardFreeStoreSku));

    Tavo::PurchaseInfo* purchase = store->InitiateAdPurchase("free", "");
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->GetState(), Tavo::PurchaseInfo::kFailed);
    EXPECT_EQ(popups, (std::vector<std::string>{"Oops! Out of Ads"}));
    ads.SetAdFlowCallback(nullptr);
    ads.Reset();
    ads.SetHost({});
}

TEST_F(WinJXAppStoreTest, WithoutAPurchaseDriverThereIsNoStore)
{
    Start(false);
    EXPECT_NE(JournalIndex(rig->journal, "step Store"), -1L);
    EXPECT_EQ(rig->app->GetStoreController(), nullptr);
    EXPECT_EQ(Tavo::StoreController::GetInstance(), nullptr);
    EXPECT_FALSE(rig->app->FetchProductList());
    EXPECT_EQ(server.CountRequests("kruspV2/getProducts.php"), 0u);
}

// The boost manager works over the same player data and currencies, with the connected data's
// boost requests; the application's states tell it when a round is on.
TEST_F(WinJXAppStoreTest, StartUpGivesTheBoostManagerThePlayerTheCurrenciesAndTheRequests)
{
    struct NoRequests : Tavo::IBoostRequests {
        bool IsNetworkReachable() const override { return false; }
        void StartManageBoost(const std::string&, bool, bool, Tavo::IBoostResponseHandler&) override {}
        void StartProgressFetch() override {}
    } requests;
    Tavo::BoostManager& boosts = Tavo::BoostManager::GetInstance();
    rig = std::make_unique<AppRig>(mRoot.string(), true, nullptr,
                                   [&](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) {
                                       services.playerData = &data;
                                   });
    rig->data.boostRequests = &requests;
    ASSERT_TRUE(rig->app->Run());
    rig->app->Init();
    EXPECT_GT(JournalIndex(rig->journal, "data.AttachBoosts"), JournalIndex(rig->journal, "data.Init"));
    const Tavo::BoostManagerServices& services = boosts.GetServices();
    ASSERT_NE(services.player, nullptr);
    EXPECT_EQ(services.currency, &Tavo::CurrencyManager::GetInstance());
    EXPECT_EQ(services.requests, &requests);
    EXPECT_NE(services.popups, nullptr);
    ASSERT_TRUE(services.isInRound);
    rig->app->SetGameState(Tavo::kStateGame);
    EXPECT_TRUE(services.isInRound());
    rig->app->SetGameState(Tavo::kStateMainMenu);
    EXPECT_FALSE(services.isInRound());

    // The player's levels are the player data's.
    data.mBoostLevels["ExtraTime"] = 3;
    EXPECT_EQ(services.player->GetOwnedLevel("ExtraTime"), 3);

    // The loadout's Play starts the round on the next update, its Home returns to the main menu.
    Tavo::BoostScreenServices& screens = Tavo::GetBoostScreenServices();
    ASSERT_TRUE(screens.playRound && screens.goHome && screens.itemHost && screens.inventory);
    EXPECT_NE(screens.inventory(), nullptr);
    rig->app->SetGameState(Tavo::kStateBoosts);
    screens.playRound();
    EXPECT_EQ(rig->app->GetGameState(), Tavo::kStateBoosts);
    rig->app->Update();
    EXPECT_EQ(rig->app->GetGameState(), Tavo::kStateGame);
    screens.goHome();
    EXPECT_EQ(rig->app->GetGameState(), Tavo::kStateMainMenu);

    // USE NOW on a granted gem in the item box equips it for the coming rounds.
    Tavo::InventoryEntryKey grant;
    grant.mGemId = "Vozevor";
    screens.itemHost->EquipRareGem("Vozevor", 0, grant);
    EXPECT_TRUE(AppTest::JournalHas(rig->journal, "gems.EquipGranted Vozevor"));
    EXPECT_EQ(rig->rareGems.GetActiveRareGem(), "Vozevor");

    rig.reset();
    EXPECT_EQ(boosts.GetServices().player, nullptr) << "nothing of the application is left behind";
    EXPECT_EQ(boosts.GetServices().requests, nullptr);
    EXPECT_FALSE(Tavo::GetBoostScreenServices().playRound);
}

// The item box's REFRESH fetches the client configuration again and ends the wait before the next
// refresh sequence, so that the fresh data the player asked for is not held back.
TEST_F(WinJXAppStoreTest, TheItemBoxsRefreshFetchesTheConfigurationAndEndsTheRefreshWait)
{
    rig = std::make_unique<AppRig>(
        mRoot.string(), true, nullptr,
        [&](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) { services.playerData = &data; });
    ASSERT_TRUE(rig->app->Run());
    rig->app->Init();
    Tavo::BoostScreenServices& screens = Tavo::GetBoostScreenServices();
    ASSERT_TRUE(screens.startConfigRefresh);
    rig->app->SetRefreshCooldown(30000);  // the wait a refresh sequence leaves
    screens.startConfigRefresh();
    EXPECT_EQ(rig->app->GetRefreshCooldown(), 0);
    EXPECT_TRUE(AppTest::JournalHas(rig->journal, "data.StartSequence FETCH_CONFIG"));
}

// The shipped boost configuration is read through the engine's file reading, which the first
// scene sets up after the Boosts step: it is read then, not only on reaching the main menu.
TEST_F(WinJXAppStoreTest, TheShippedBoostConfigurationIsReadOnceTheEnginesFileReadingExists)
{
    const std::filesystem::path shipped = mRoot / "shipped";
    std::filesystem::create_directories(shipped);
    std::ofstream(shipped / "boost_config.json")
        << R"({"configs": [{"Root": {"Id": {"String": {"value": "ShippedBoost"}}, "Name": {"String": {"value": "x"}}}}]})";
    Tavo::BoostManager& boosts = Tavo::BoostManager::GetInstance();
    ASSERT_TRUE(boosts.GetConfigs().empty());
    cocos2d::FileUtils& files = *cocos2d::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files.getSearchPaths();
    rig = std::make_unique<AppRig>(mRoot.string(), true, nullptr,
                                   [&](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) {
                                       services.playerData = &data;
                                   });
    bool emptyBeforeTheEngine = false;
    rig->screens.onFirstScene = [&] {
        emptyBeforeTheEngine = boosts.GetConfigs().empty();
        files.addSearchPath(shipped.string());
    };
    ASSERT_TRUE(rig->app->Run());
    rig->app->Init();
    files.setSearchPaths(searchPaths);
    EXPECT_TRUE(emptyBeforeTheEngine);
    EXPECT_EQ(rig->app->GetGameState(), Tavo::kStateLoading);
    EXPECT_NE(boosts.FindBoostConfig("ShippedBoost"), nullptr);
    rig.reset();
}

TEST_F(WinJXAppStoreTest, ClosingTheApplicationWithARequestRunningLeavesNoStoreBehind)
{
    Start(true);
    ASSERT_TRUE(rig->app->FetchProductList());
    rig->app->Update();
    rig.reset();
    EXPECT_EQ(Tavo::StoreController::GetInstance(), nullptr);
}

// Spins a purchase brought (a spin pack bought with gold bars) are told as the spin board's
// inflow: event 4100 with the purchase's label, its sku, the amount and the player's spin count.
TEST_F(WinJXAppStoreTest, SpinsAPurchaseBroughtAreTheSpinBoardsInflow)
{
    Start(true);
    Tavo::StoreController* store = rig->app->GetStoreController();
    ASSERT_NE(store, nullptr);
    std::vector<std::pair<int, std::vector<std::string>>> tracked;
    GetFeatureServices().trackCustomEvent = [&tracked](int type, const std::vector<std::pair<int, std::string>>& slots) {
        std::vector<std::string> values;
        for (const auto& slot : slots) values.push_back(slot.second);
        tracked.emplace_back(type, values);
    };
    store->GetHost().TrackSpinsFlow("Goldbar Purchase", "spins.pack5", "", 5);
    store->GetHost().TrackSpinsFlow("MTX", "spins.none", "", 0);  // nothing came: nothing told
    GetFeatureServices().trackCustomEvent = nullptr;
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].first, 4100);
    ASSERT_GE(tracked[0].second.size(), 7u);
    EXPECT_EQ(tracked[0].second[0], "spins");
    EXPECT_EQ(tracked[0].second[1], "Goldbar Purchase");
    EXPECT_EQ(tracked[0].second[2], "spins.pack5");
    EXPECT_EQ(tracked[0].second[3], "5.000000");
}

} // namespace
