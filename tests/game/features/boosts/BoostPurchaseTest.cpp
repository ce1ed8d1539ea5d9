// Unlocks, upgrades and unlock progress against the loopback game server, whose boost shop keeps
// the player's wallet and levels and prices every purchase itself. The client pays through the
// currency manager before it asks: a spend above the balance is refused and changes nothing, and a
// request that fails or is cancelled gives the spend back exactly once.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BoostTestSupport.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/UnwiredReport.h"
#include "game/features/boosts/BoostServices.h"
#include "game/data/sync/SyncTaskFactory.h"
#include "game/features/store/CurrencyManager.h"
#include "gameserver/RoutesBoostShop.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::BoostManager;

constexpr int32_t kCoins = 0;

// The requests go to the loopback server as the real tasks, made by the sync task factory as the
// connected-data manager has them made; the test runs them to their end.
class LoopbackBoostRequests : public Tavo::IBoostRequests {
public:
    bool IsNetworkReachable() const override { return reachable; }
    void StartManageBoost(const std::string& id, bool upgrade, bool skill, Tavo::IBoostResponseHandler&) override
    {
        Tavo::SyncTaskArgs args;
        args.mTexts = {id, upgrade ? "" : (skill ? "skill" : "cost")};
        task = factory->Create(Tavo::SyncTask::ManageBoost, args);
        ++manageRequests;
    }
    void StartProgressFetch() override
    {
        progressTask = std::make_unique<Tavo::VXGetBoostProgressTask>(network, urls, *host);
    }

    std::unique_ptr<Tavo::SyncTaskFactory> factory;
    Tavo::NetworkServiceManager* network = nullptr;
    std::shared_ptr<Tavo::URLManager> urls;
    Tavo::IBoostHost* host = nullptr;
    bool reachable = true;
    int manageRequests = 0;
    std::unique_ptr<Tavo::IDataTask> task;
    std::unique_ptr<Tavo::VXGetBoostProgressTask> progressTask;
};

class BoostPurchaseTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        requests.network = manager.get();
        requests.urls = urls;
        requests.host = &host;
        requests.factory = std::make_unique<Tavo::SyncTaskFactory>(manager.get(), urls, Tavo::SyncTaskFactory::Hosts{});
        Tavo::RegisterBoostTasks(*requests.factory, manager.get(), urls, host, boosts);
        shop->wallet = {{"coins", 1000}, {"currency2", 50}};
        shop->levels = {{"ExtraTime", 1}};
        shop->unlockPrices["Scrambler"] = {"coins", 900};
        shop->upgradePrices["ExtraTime"] = {{"coins", 400}, {"coins", 800}};
        shop->progress = {{"Detonator", 4}};
        TavoTest::AddBoostShopRoutes(server, shop);

        player.levels = {{"ExtraTime", 1}};
        currency.SetBalance(kCoins, 1000);
        currency.SetBalance(2, 50);
        Tavo::BoostManagerServices services;
        services.player = &player;
        services.currency = &currency;
        services.popups = &popups;
        services.requests = &requests;
        services.readShippedConfig = BoostTest::ReadThreeBoostDocument;
        boosts.SetServices(services);
        ASSERT_TRUE(boosts.LoadCachedConfig());
    }

    void TearDown() override
    {
        // The tasks go before the network service they ran on.
        requests.task.reset();
        requests.progressTask.reset();
        RequestTaskTest::TearDown();
    }

    // Runs the request the managers started to its end.
    void Finish() { ASSERT_EQ(Run(*requests.task) >= Tavo::TASK_DONE, true); }
    int64_t Coins() const { return currency.GetBalance(kCoins); }

    std::shared_ptr<TavoTest::BoostShop> shop = std::make_shared<TavoTest::BoostShop>();
    BoostTest::MemoryPlayer player;
    Tavo::CurrencyManager currency;
    BoostTest::RecordingPopups popups;
    BoostManager boosts;
    Tavo::BoostNetHost host{boosts, {}};
    LoopbackBoostRequests requests;
    BoostTest::MessageLog messages;
};

TEST_F(BoostPurchaseTest, AnUpgradeHoldsItsCostAndTheServerSettlesIt)
{
    boosts.UpgradeBoost("ExtraTime");
    ASSERT_NE(requests.task, nullptr);
    // Held from the balance while the request runs, but not reported as the player's own change.
    EXPECT_EQ(Coins(), 600);
    EXPECT_EQ(currency.GetCurrencyDelta(kCoins), 0);
    EXPECT_TRUE(boosts.GetUpgradeManager().IsRequestPending());
    // One purchase at a time.
    boosts.UpgradeBoost("ExtraTime");
    EXPECT_EQ(requests.manageRequests, 1);

    Finish();
    EXPECT_EQ(requests.task->GetStatus(), Tavo::TASK_DONE);
    EXPECT_EQ(server.GetRequests("kruspV2/manageBoost.php").back().Param("toLevel"), "2");
    EXPECT_EQ(player.levels["ExtraTime"], 2);
    EXPECT_EQ(boosts.GetBoostLevel("ExtraTime", BoostManager::kLevelModeOwned), 2);
    EXPECT_EQ(Coins(), 600);
    EXPECT_FALSE(boosts.GetUpgradeManager().IsRequestPending());
    EXPECT_FALSE(boosts.GetUpgradeManager().IsHoldingSpend());
    EXPECT_EQ(messages.messages, std::vector<std::string>{"27 ExtraTime"});
    EXPECT_TRUE(popups.shown.empty());
}

TEST_F(BoostPurchaseTest, ASpendAboveTheBalanceIsRefusedAndChangesNothing)
{
    currency.SetBalance(kCoins, 300);
    boosts.UpgradeBoost("ExtraTime");
    // The managers refuse it too when asked directly.
    boosts.GetUpgradeManager().RequestUpgrade("ExtraTime");
    boosts.UnlockBoost("Scrambler");
    EXPECT_EQ(requests.manageRequests, 0);
    EXPECT_EQ(server.CountRequests("kruspV2/manageBoost.php"), 0u);
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(currency.GetCurrencyDelta(kCoins), 0);
    EXPECT_EQ(popups.shown, (std::vector<std::string>{"OutofCurrency coins BOOST_UPGRADE",
                                                       "OutofCurrency coins BOOST_UPGRADE",
                                                       "OutofCurrency coins BOOST_UNLOCK"}));
    EXPECT_FALSE(boosts.GetUpgradeManager().IsRequestPending());
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BoostPurchaseTest, WithoutNetworkNothingIsSentOrSpent)
{
    requests.reachable = false;
    boosts.UpgradeBoost("ExtraTime");
    EXPECT_EQ(requests.manageRequests, 0);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(popups.shown, std::vector<std::string>{
                                "NO NETWORK CONNECTION | Please connect to a network in order to access this feature."});
}

TEST_F(BoostPurchaseTest, AFailedRequestGivesTheSpendBackOnce)
{
    server.ScriptFailure("kruspV2/manageBoost.php", {});
    boosts.UpgradeBoost("ExtraTime");
    EXPECT_EQ(Coins(), 600);
    Finish();
    EXPECT_EQ(requests.task->GetStatus(), Tavo::TASK_ERROR);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(currency.GetCurrencyDelta(kCoins), 0);
    EXPECT_EQ(player.levels["ExtraTime"], 1);
    // A late second ending of the same request changes nothing.
    boosts.GetUpgradeManager().OnBoostFailed("ExtraTime", nullptr);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"28"});
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0], "WHOOPS! | We're currently unable to upgrade your Boost. Please try again later.");
}

// A reply that is no JSON (a proxy's page, a picture) ends the purchase as a failure: the held
// spend comes back and the next purchase may go.
TEST_F(BoostPurchaseTest, AReplyThatIsNoJsonGivesTheSpendBack)
{
    for (const char* type : {"text/html", "image/png"}) {
        SCOPED_TRACE(type);
        server.AddRoute("kruspV2/manageBoost.php", [type](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
            return TavoServer::ServerReply::Bytes("<html>a proxy's page</html>", type);
        });
        boosts.UpgradeBoost("ExtraTime");
        EXPECT_EQ(Coins(), 600);
        Finish();
        EXPECT_EQ(requests.task->GetStatus(), Tavo::TASK_ERROR);
        EXPECT_FALSE(boosts.GetUpgradeManager().IsRequestPending());
        EXPECT_FALSE(boosts.GetUpgradeManager().IsHoldingSpend());
        EXPECT_EQ(Coins(), 1000);
        EXPECT_EQ(player.levels["ExtraTime"], 1);
    }
    EXPECT_EQ(messages.messages, (std::vector<std::string>{"28", "28"}));
}

TEST_F(BoostPurchaseTest, ACancelledRequestGivesTheSpendBackOnce)
{
    server.ScriptFailure("kruspV2/manageBoost.php", {TavoTest::ScriptedFailure::Kind::Delay, 3000});
    boosts.UnlockBoost("Scrambler");
    ASSERT_NE(requests.task, nullptr);
    EXPECT_EQ(Coins(), 100);
    requests.task->Update(driver.get());
    requests.task->CancelExternalExecution();
    NetTest::RunUntil(*driver, [&] { return requests.task->GetStatus() >= Tavo::TASK_DONE; }, 5.0);
    EXPECT_EQ(requests.task->GetStatus(), Tavo::TASK_CANCELLED);
    EXPECT_EQ(Coins(), 1000);
    boosts.GetUnlockManager().OnBoostFailed("Scrambler", nullptr);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_FALSE(boosts.GetUnlockManager().IsRequestPending());
    EXPECT_EQ(player.levels.count("Scrambler"), 0u);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"28"});
}

TEST_F(BoostPurchaseTest, ServerAnswersSettleTheWalletAndLevels)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> act;
        int64_t coins;
        int32_t scramblerLevel;
        std::vector<std::string> messages;
        std::vector<std::string> popups;
    };
    const Case cases[] = {
        {"unlock with coins", [] {}, [this] { boosts.UnlockBoost("Scrambler"); }, 100, 1, {"27 Scrambler"}, {}},
        // The server holds less than the client believed: refused for funds, the wallet follows.
        {"refused for funds", [this] { shop->wallet["coins"] = 500; }, [this] { boosts.UnlockBoost("Scrambler"); },
         500, 0, {"28"}, {"OutofCurrency coins BOOST_UNLOCK"}},
        // Bought before on another device: nothing charged, the level arrives.
        {"already unlocked", [this] { shop->levels["Scrambler"] = 1; }, [this] { boosts.UnlockBoost("Scrambler"); },
         1000, 1, {"28"}, {"WHOOPS! | You have already unlocked this boost!"}},
        // The client's level is behind the server's: out of sync, the levels follow.
        {"upgrade out of sync",
         [this] {
             shop->levels["Scrambler"] = 1;
             shop->levels["ExtraTime"] = 2;
         },
         [this] { boosts.UpgradeBoost("ExtraTime"); }, 1000, 1, {"28"},
         {"WHOOPS! | Your Boost data appears to be out of sync.Please check that you have a strong internet "
          "connection and restart the application."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shop->wallet = {{"coins", 1000}, {"currency2", 50}};
        shop->levels = {{"ExtraTime", 1}};
        player.levels = {{"ExtraTime", 1}};
        currency.SetBalance(kCoins, 1000);
        messages.messages.clear();
        popups.shown.clear();
        requests.task.reset();
        c.arrange();
        c.act();
        ASSERT_NE(requests.task, nullptr);
        Finish();
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(currency.GetCurrencyDelta(kCoins), 0);
        EXPECT_EQ(boosts.GetBoostLevel("Scrambler", BoostManager::kLevelModeOwned), c.scramblerLevel);
        EXPECT_EQ(messages.messages, c.messages);
        EXPECT_EQ(popups.shown, c.popups);
        EXPECT_FALSE(boosts.GetUnlockManager().IsHoldingSpend());
        EXPECT_FALSE(boosts.GetUpgradeManager().IsHoldingSpend());
    }
}

TEST_F(BoostPurchaseTest, ASkillUnlockIsFreeAndProgressComesFromTheServer)
{
    // Detonator is not owned: the manager asks for unlock progress.
    ASSERT_TRUE(boosts.FetchBoostProgressIfNeeded());
    ASSERT_NE(requests.progressTask, nullptr);
    EXPECT_EQ(Run(*requests.progressTask), Tavo::TASK_DONE);
    EXPECT_EQ(boosts.GetUnlockProgressText("Detonator"), "4 / 10");

    boosts.UnlockBoostWithSkill("Detonator");
    EXPECT_TRUE(boosts.GetUnlockManager().IsSkillUnlock());
    Finish();
    EXPECT_EQ(server.GetRequests("kruspV2/manageBoost.php").back().Param("unlockType"), "skill");
    EXPECT_EQ(boosts.GetBoostLevel("Detonator", BoostManager::kLevelModeOwned), 1);
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"27 Detonator"});

    // Once every configured boost is owned, nothing is asked.
    player.levels["Scrambler"] = 1;
    requests.progressTask.reset();
    EXPECT_FALSE(boosts.FetchBoostProgressIfNeeded());
    EXPECT_EQ(requests.progressTask, nullptr);
}

// A skill goal the server counts under its tag (the Detonator's "games") rather than under the
// boost shows that count; the boost's own count, once there is one, comes first.
TEST_F(BoostPurchaseTest, ASkillGoalCountedUnderItsTagShowsThatCountUntilTheBoostHasItsOwn)
{
    shop->progress = {{"games", 7}};
    ASSERT_TRUE(boosts.FetchBoostProgressIfNeeded());
    ASSERT_NE(requests.progressTask, nullptr);
    EXPECT_EQ(Run(*requests.progressTask), Tavo::TASK_DONE);
    EXPECT_EQ(boosts.GetUnlockProgressText("Detonator"), "7 / 10");
    EXPECT_FLOAT_EQ(boosts.GetUnlockProgressPercent("Detonator"), 70.0f);

    shop->progress = {{"games", 7}, {"Detonator", 2}};
    requests.progressTask.reset();
    ASSERT_TRUE(boosts.FetchBoostProgressIfNeeded());
    ASSERT_NE(requests.progressTask, nullptr);
    EXPECT_EQ(Run(*requests.progressTask), Tavo::TASK_DONE);
    EXPECT_EQ(boosts.GetUnlockProgressText("Detonator"), "2 / 10");
    EXPECT_FLOAT_EQ(boosts.GetUnlockProgressPercent("Detonator"), 20.0f);
}

// Completed purchases are tracked as event 4103; the cost's currency flow is tracked once, when it
// is held, and an upgrade's reward when the server confirms it.
TEST_F(BoostPurchaseTest, CompletedPurchasesAreTrackedWithTheirCurrencyFlows)
{
    struct FlowLog : Tavo::ICurrencyFlowSink {
        void OnCurrencyFlow(const Tavo::CurrencyFlow& flow) override
        {
            lines.push_back(flow.currency + " " + std::to_string(flow.amount) + " " + flow.source + " " + flow.subtype +
                            " " + flow.subtype2);
        }
        std::vector<std::string> lines;
    } flows;
    Tavo::CurrencyAccountServices accounts;
    accounts.flows = &flows;
    currency.SetServices(accounts);
    std::vector<std::string> events;
    Tavo::BoostManagerServices services = boosts.GetServices();
    services.trackEvent = [&events](int32_t type, const std::vector<std::pair<int, std::string>>& values) {
        std::string line = std::to_string(type);
        for (const auto& [key, value] : values)
            line += "|" + std::to_string(key) + ":" + value;
        events.push_back(line);
    };
    services.eventContext = [] { return std::vector<std::string>{"device", "user"}; };
    boosts.SetServices(services);

    boosts.UpgradeBoost("ExtraTime");
    Finish();
    boosts.UnlockBoost("Scrambler");
    // The server refuses the unlock for lack of funds after the upgrade: nothing is tracked for it.
    Finish();
    currency.SetBalance(kCoins, 2000);
    shop->wallet["coins"] = 2000;
    boosts.UnlockBoost("Scrambler");
    Finish();
    EXPECT_EQ(events, (std::vector<std::string>{
                          "4103|15:LoadOut Screen|15:ExtraTime|15:2|15:400,0,0,0|15:0,0,0,5|15:Upgrade|0:|15:device|15:user|15:",
                          "4103|15:LoadOut Screen|15:Scrambler|15:1|15:900,0,0,0|15:0,0,0,0|15:Currency Unlock|0:|15:device|"
                          "15:user|15:"}));
    ASSERT_GE(flows.lines.size(), 3u);
    EXPECT_EQ(flows.lines[0], "coins -400 Boost Upgrade ExtraTime 2");
    EXPECT_EQ(flows.lines[1], "currency3 5 Boost Upgrade ExtraTime 2");
    EXPECT_EQ(std::count(flows.lines.begin(), flows.lines.end(), "coins -900 Boost Unlock Scrambler "), 1);
    EXPECT_EQ(Tavo::FormatCurrencyQuad("currency1", 7), "0,7,0,0");
    EXPECT_EQ(Tavo::FormatCurrencyQuad("gems", 7), "0,0,0,0");
}

} // namespace

namespace {

// The configuration comes from the server's reply, cached under the documents folder; until a
// reply is cached the shipped copy serves.
TEST_F(BoostPurchaseTest, TheServersConfigurationIsCachedAndReplacesTheShippedCopy)
{
    Tavo::BoostManagerServices services = boosts.GetServices();
    services.documentsFolder = documents.string();
    bool inRound = false;
    services.isInRound = [&inRound] { return inRound; };
    boosts.SetServices(services);

    // A failed download keeps the shipped copy.
    server.ScriptFailure("iosStandAlone/getBoostV2Configs.php", {});
    // The download as the connected-data manager's factory makes it.
    std::unique_ptr<Tavo::IDataTask> failed = requests.factory->Create(Tavo::SyncTask::BoostConfig, {});
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(Run(*failed), Tavo::TASK_ERROR);
    EXPECT_EQ(boosts.GetConfigs().size(), 3u);

    // A reply that arrives during a round is cached, and read once the round is over.
    shop->configDocument = R"({"result":"success","configs":[{"Root":{"Id":{"String":{"value":"Gemerator"}}}},
                                                              {"Root":{"Id":{"String":{"value":"../x"}}}}]})";
    inRound = true;
    Tavo::VXGetBoostConfig during(manager.get(), urls, host);
    EXPECT_EQ(Run(during), Tavo::TASK_DONE);
    EXPECT_EQ(boosts.GetConfigs().size(), 3u);
    EXPECT_TRUE(boosts.GetReloadFlag());
    inRound = false;
    ASSERT_TRUE(boosts.LoadCachedConfig());
    ASSERT_EQ(boosts.GetConfigs().size(), 1u);
    EXPECT_NE(boosts.FindBoostConfig("Gemerator"), nullptr);
    EXPECT_EQ(boosts.GetSkippedConfigCount(), 1);

    // The next start reads the cached reply, not the shipped copy.
    BoostManager restarted;
    bool shippedRead = false;
    services.readShippedConfig = [&shippedRead](Tavo::Buffer&) { return shippedRead = true; };
    restarted.SetServices(services);
    ASSERT_TRUE(restarted.LoadCachedConfig());
    EXPECT_FALSE(shippedRead);
    EXPECT_NE(restarted.FindBoostConfig("Gemerator"), nullptr);

    // A cached reply none of whose boosts is usable offers nothing: the shipped copy serves.
    shop->configDocument = R"({"result":"success","configs":[{"Root":{"Id":{"String":{"value":"../x"}}}}]})";
    Tavo::VXGetBoostConfig broken(manager.get(), urls, host);
    EXPECT_EQ(Run(broken), Tavo::TASK_DONE);
    EXPECT_EQ(boosts.GetConfigs().size(), 3u);
    EXPECT_EQ(boosts.FindBoostConfig("Gemerator"), nullptr);
}

// The boosts taken down (at quit) while their download is under way: its end reads nothing and
// asks nothing of the services that are gone.
TEST_F(BoostPurchaseTest, ADownloadEndingAfterTheBoostsWereTakenDownReadsNothing)
{
    boosts.SetReloadFlag();
    boosts.SetServices(Tavo::BoostManagerServices());
    Tavo::ResetUnwiredReports();
    server.ScriptFailure("iosStandAlone/getBoostV2Configs.php", {});
    std::unique_ptr<Tavo::IDataTask> failed = requests.factory->Create(Tavo::SyncTask::BoostConfig, {});
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(Run(*failed), Tavo::TASK_ERROR);
    // (The request itself is built with this fixture's empty identity, which reports its own seams.)
    for (const std::string& name : Tavo::UnwiredReports())
        EXPECT_EQ(name.rfind("BoostManagerServices::", 0), std::string::npos) << name;
    EXPECT_TRUE(boosts.GetReloadFlag());
}

} // namespace
