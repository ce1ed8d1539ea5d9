// The spin-board controller against the local game server on loopback: the catalogue it
// downloads, the board it selects and renews, the claims with every state of the status table
// (the outcome is the server's), the tutorial board's start, and the purchases, popups,
// highlight and frenzy progress around them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "tests/game/features/spinboard/SpinBoardTestJson.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/spinboard/controller/SpinBoardLoader.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"
#include "game/features/spinboard/records/KeptAdSpinRewards.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/data/UserReport.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/net/DataTask.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tests/support/gameserver/LocalServerClock.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

using Tavo::SpinBoardClaimInfo;
namespace Msg = Tavo::SpinBoardMessages;

// One board's progress as the server keeps it and the client reads it.
struct Progress {
    std::string boardId;
    int64_t resetTime = 0;
    int64_t claimBits = 0;
    int iteration = 1;

    Json::Value ToJson() const
    {
        Json::Value record(Json::objectValue);
        if (boardId.empty()) return record;
        record["boardId"] = boardId;
        record["boardResetTime"] = static_cast<Json::Int64>(resetTime);
        record["claimBits"] = static_cast<Json::Int64>(claimBits);
        record["upgradeBits"] = 0;
        record["boardIteration"] = iteration;
        return record;
    }
};

class SpinBoardControllerTest : public TavoTest::RequestTaskTest, public QZ::Messaging::IHandler {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        QZ::Messaging::CreateDispatcher();
        for (int32_t id : {Msg::kClaimStateChanged, Msg::kBoardPassCompleted, Msg::kActiveBoardChanged})
            QZ::Messaging::GetDispatcher()->Subscribe(this, id);
        game = std::make_unique<TavoServer::LocalGame>((documents / "server").string());
        std::string error;
        ASSERT_TRUE(game->Prepare(error)) << error;
        TavoServer::AddLocalRoutes(server, *game);
        environment.corvaneId = "p1";
        // This device named the player first, so the boards and claims are its own.
        ASSERT_TRUE(game->DeviceHoldsPlayer("p1", kDeviceId));
        now = static_cast<double>(moment);

        Tavo::SpinBoardFeatureServices& services = base;
        services.network = manager.get();
        services.urls = urls;
        Tavo::SpinBoardServices& s = services.spinBoard;
        s.balance.clock = [this] { return now; };
        s.balance.registryString = [this](const std::string& key) { return registry[key]; };
        s.balance.setRegistryString = [this](const std::string& key, const std::string& value) {
            registry[key] = value;
            ++registryWrites;
        };
        s.isNetworkReachable = [this] { return reachable; };
        s.isThrottleEnabled = [this](const std::string& name) { return premiumOn && name == "enablePremiumBoard"; };
        s.applyWallet = [this](const Tavo::StructuredData::Node& wallet) { coins = wallet.GetMemberInt64("coins", coins); };
        s.showPopup = [this](const Tavo::SpinBoardPopup& popup) { popups.push_back(popup.title); };
        s.showView = [this](const std::string& view, std::shared_ptr<Tavo::ProductInfo>) { views.push_back(view); };
        s.showLoader = [this](const std::string&) { ++loader; };
        s.hideLoader = [this] { --loader; };
        s.findProduct = [this](const std::string& sku) -> Tavo::ProductInfo* {
            auto it = products.find(sku);
            return it == products.end() ? nullptr : it->second.get();
        };
        s.currentPurchase = [this] { return current; };
        s.setCurrentPurchase = [this](Tavo::PurchaseInfo* purchase) { current = purchase; };
        s.purchaseProduct = [this](const std::string& sku, int32_t kind) {
            bought.push_back(sku + ":" + std::to_string(kind));
            purchase = std::make_unique<Tavo::PurchaseInfo>(products.at(sku).get(), "t1", kind, "");
            return purchase.get();
        };
        s.trackEvent = [this](int32_t event, const std::vector<Tavo::SpinTrackValue>& values) {
            events.push_back(event);
            EXPECT_EQ(values.size(), 10u);
        };
        s.currencyReport = [this](const std::string& source, const std::string& subtype, int64_t amount, int64_t c) {
            currencyReports.push_back(source + "|" + subtype + "|" + std::to_string(amount) + "|" + std::to_string(c));
        };
        feature = std::make_unique<Tavo::SpinBoardFeature>(services);
    }
    void TearDown() override
    {
        feature.reset();
        RequestTaskTest::TearDown();
        game.reset();
    }
    bool HandleMessage(int32_t id, void* payload) override
    {
        if (id == Msg::kClaimStateChanged) claimStates.push_back(static_cast<SpinBoardClaimInfo*>(payload)->state);
        if (id == Msg::kBoardPassCompleted) ++passes;
        return true;
    }

    Tavo::SpinBoardController& Controller() { return feature->GetController(); }
    bool RunTasks()
    {
        return NetTest::RunUntil(*driver, [this] {
            feature->Update(driver.get());
            return feature->GetPendingTaskCount() == 0;
        });
    }
    void LoadCatalogue()
    {
        Controller().GetCatalogue().FetchBoards(true, nullptr);
        ASSERT_TRUE(RunTasks());
        ASSERT_EQ(Controller().GetCatalogue().GetState(), Tavo::SpinBoardCatalogue::kLoaded);
    }
    // The same spin state on the server (the player's file) and on the client (as the client
    // configuration's "$.dailySpin" brings it).
    void SetSpinState(int paid, int64_t nextFree, bool clientFree, const Progress& regular,
                      const Progress& serverRegular, const Progress& premium = Progress())
    {
        game->WithPlayer("p1", [&](Json::Value& p) {
            p["spins"] = paid;
            p["spinBoard"]["nextFree"] = static_cast<Json::Int64>(nextFree);
            p["spinBoard"]["progress"]["regular"] = serverRegular.ToJson();
            p["spinBoard"]["progress"]["premium"] = premium.ToJson();
        });
        Json::Value daily(Json::objectValue);
        daily["paidBalance"] = paid;
        daily["freeBalance"] = clientFree ? 1 : 0;
        daily["nextFree"] = static_cast<Json::Int64>(nextFree);
        daily["progress"]["regular"] = regular.ToJson();
        daily["progress"]["premium"] = premium.ToJson();
        Json::Value reply(Json::objectValue);
        reply["dailySpin"] = daily;
        feature->LoadClientConfig(SpinJson(TavoServer::WriteJson(reply)));
    }
    // Picks a cell (message 140) and claims it (message 141); the claim's final state.
    int32_t Claim(int32_t cell)
    {
        Msg::Send(Msg::kCellPicked, &cell);
        Msg::Send(Msg::kClaimCell);
        EXPECT_TRUE(RunTasks());
        return Controller().GetRewardClaimHandler().GetClaim().state;
    }
    Json::Value Player() { return game->GetPlayer("p1"); }
    void AddProduct(const std::string& json)
    {
        auto product = std::make_unique<Tavo::ProductInfo>();
        const Tavo::StructuredData data = SpinJson(json);
        ASSERT_TRUE(product->Deserialize(data.GetRoot()));
        products[product->GetSku()] = std::move(product);
    }

    std::unique_ptr<TavoServer::LocalGame> game;
    // The client's clock and the server's at one moment inside the week: the server's boards are
    // then the week the client's clock is in, whenever the test runs.
    const Json::Int64 moment = TavoTest::MidWeek();
    const TavoTest::LocalServerClockAt serverClock{moment};
    double now = 0;
    bool reachable = true;
    bool premiumOn = true;
    std::map<std::string, std::string> registry;
    int registryWrites = 0;
    int64_t coins = 0;
    int loader = 0;
    int passes = 0;
    std::vector<std::string> popups;
    std::vector<std::string> views;
    std::vector<int32_t> claimStates;
    std::vector<int32_t> events;
    std::map<std::string, std::unique_ptr<Tavo::ProductInfo>> products;
    Tavo::PurchaseInfo* current = nullptr;
    std::unique_ptr<Tavo::PurchaseInfo> purchase;
    std::vector<std::string> bought;
    std::vector<std::string> currencyReports;
    Tavo::SpinBoardFeatureServices base;
    std::unique_ptr<Tavo::SpinBoardFeature> feature;
};

TEST_F(SpinBoardControllerTest, TheServersCatalogueSelectsTheRegularBoardAndOffersThePremiumOne)
{
    LoadCatalogue();
    ASSERT_EQ(Controller().GetCatalogue().GetBoards().size(), 4u);
    // The boards the tutorial shows are kept apart from the ones offered.
    const auto tutorialPremium = Controller().FindHighestPriorityBoard(Tavo::kSpinBoardPremium, true);
    ASSERT_TRUE(tutorialPremium);
    EXPECT_EQ(tutorialPremium->spinBoardId, "tutorial-premium");
    Controller().OpenSpinBoard(true);
    ASSERT_TRUE(Controller().GetActiveBoard());
    EXPECT_EQ(Controller().GetActiveBoard()->spinBoardId, "regular-weekly");
    ASSERT_EQ(Controller().GetActiveBoard()->boardEntries.size(), 25u);
    ASSERT_TRUE(Controller().GetPremiumBoard());
    EXPECT_EQ(Controller().GetPremiumBoard()->spinBoardId, "premium-deluxe");
    EXPECT_EQ(Controller().GetPremiumBoard()->durationText, "24 Hours");
    EXPECT_EQ(Controller().GetPageState().GetPage(), 1);
    EXPECT_EQ(views, std::vector<std::string>{"SpinBoard"});
    EXPECT_TRUE(Controller().IsUpdateScheduled());
    EXPECT_EQ(events.front(), 4110);
    Controller().CloseSpinBoard();
    EXPECT_FALSE(Controller().GetActiveBoard());
    EXPECT_FALSE(Controller().IsUpdateScheduled());

    // With the premium board switched off no premium board is offered.
    premiumOn = false;
    ASSERT_TRUE(Controller().SelectActiveBoard());
    EXPECT_FALSE(Controller().GetPremiumBoard());
}

// The board selection's edges, on a catalogue the server serves: of two regular boards of one
// priority the greater id is chosen, a board that ends at this moment is passed over however high
// its priority, and a board of priority -1 is never chosen, not even as the only premium board.
TEST_F(SpinBoardControllerTest, TheSelectionTakesTheGreaterIdOfATieAndPassesOverEndedAndHiddenBoards)
{
    const auto board = [](const char* id, const char* type, int priority, int endOffset) {
        return std::string(R"({"spinBoardId": ")") + id + R"(", "type": ")" + type +
               R"(", "ftue": "false", "priority": )" + std::to_string(priority) +
               R"(, "startOffset": 0, "endOffset": )" + std::to_string(endOffset) +
               R"(, "frenzyThresholds": [5], "premiumBoardSku": "premium.deluxe", "premiumBoardDurationTime": 1440,)"
               R"( "cells": [{"type": "coins", "value": 100, "weight": 10}]})";
    };
    std::filesystem::create_directories(documents / "server" / "data");
    std::ofstream(documents / "server" / "data" / "spinboards.json")
        << R"({"tileHighlightMSec": 300, "freeSpinIntervalSeconds": 86400, "boards": [)" +
               board("tie-a", "regular", 20, 604800) + ", " + board("tie-b", "regular", 20, 604800) + ", " +
               board("ends-now", "regular", 50, 302400) + ", " + board("hidden", "regular", -1, 604800) + ", " +
               board("premium-hidden", "premium", -1, 604800) + "]}";
    LoadCatalogue();
    const auto boards = Controller().GetCatalogue().GetBoards();
    const auto found = boards.find("ends-now");
    ASSERT_NE(found, boards.end());
    const std::shared_ptr<Tavo::SpinBoardInfo> endsNow = found->second;
    // Before its end the board of priority 50 is chosen; at its end the tie's greater id.
    now = static_cast<double>(endsNow->endTime - 1);
    ASSERT_TRUE(Controller().SelectActiveBoard());
    EXPECT_EQ(Controller().GetActiveBoard()->spinBoardId, "ends-now");
    EXPECT_EQ(Controller().FindHighestPriorityBoard(Tavo::kSpinBoardRegular, false)->spinBoardId, "ends-now");
    now = static_cast<double>(endsNow->endTime);
    EXPECT_EQ(Controller().FindHighestPriorityBoard(Tavo::kSpinBoardRegular, false)->spinBoardId, "tie-b");
    EXPECT_FALSE(Controller().FindHighestPriorityBoard(Tavo::kSpinBoardPremium, false)) << "priority -1";
    EXPECT_FALSE(Controller().GetPremiumBoard());
}

TEST_F(SpinBoardControllerTest, ClaimsGiveTheStateOfEachServerStatus)
{
    LoadCatalogue();
    const int64_t end = Controller().GetCatalogue().FindBoard("regular-weekly")->endTime;
    const int64_t later = static_cast<int64_t>(now) + 3600;
    const Progress fresh{"regular-weekly", end, 0, 1};
    ASSERT_TRUE(Controller().SelectActiveBoard());

    // 2: claimed with a paid spin; the server's spins and wallet come back and are applied.
    SetSpinState(3, later, false, fresh, fresh);
    const int64_t coinsBefore = Player()["coins"].asInt64();
    EXPECT_EQ(Claim(0), Tavo::kClaimClaimed);
    EXPECT_EQ(Player()["spins"].asInt(), 2);
    EXPECT_EQ(Controller().GetSpinBalance().Get().GetPaidBalance(), 2);
    EXPECT_EQ(coins, coinsBefore + 100);  // cell 0: 100 coins
    EXPECT_EQ(Controller().GetSpinBalance().FindBoard(0)->claimedCount, 1);  // "$.dailySpin" applied

    // A second claim of the same spin is refused on the client: no request, no message.
    const size_t messages = claimStates.size();
    Msg::Send(Msg::kClaimCell);
    EXPECT_EQ(feature->GetPendingTaskCount(), 0u);
    EXPECT_EQ(claimStates.size(), messages);
    EXPECT_EQ(Player()["spins"].asInt(), 2);

    struct Case {
        const char* name;
        int paid;
        int64_t nextFree;
        bool clientFree;
        Progress client;
        Progress server;
        int32_t expected;
    };
    const Progress claimed0{"regular-weekly", end, 1, 1};
    const Progress secondPass{"regular-weekly", end, 0, 2};
    const std::vector<Case> cases = {
        {"already claimed", 3, later, false, fresh, claimed0, Tavo::kClaimAlreadyUsed},
        {"no paid spins", 0, later, false, fresh, fresh, Tavo::kClaimNoPaidSpins},
        {"free spin used", 0, later, true, fresh, fresh, Tavo::kClaimFreeSpinUsed},
        {"earlier pass", 3, later, false, fresh, secondPass, Tavo::kClaimBadTimestamp},
    };
    for (const Case& c : cases) {
        SetSpinState(c.paid, c.nextFree, c.clientFree, c.client, c.server);
        EXPECT_EQ(Claim(0), c.expected) << c.name;
        EXPECT_EQ(Controller().GetSpinBalance().Get().GetPaidBalance(), c.paid) << c.name;  // nothing deducted
    }

    // 4: a board the server does not know.
    const Tavo::StructuredData ghost = SpinJson(
        R"({"boards": [{"spinBoardId": "ghost", "type": "regular", "priority": 99, "endTime": 4000000000}]})");
    Controller().GetCatalogue().Parse(&ghost);
    Controller().SetActiveBoard(Controller().GetCatalogue().FindBoard("ghost"));
    SetSpinState(3, later, false, Progress(), Progress());
    EXPECT_EQ(Claim(0), Tavo::kClaimBoardInvalid);
    EXPECT_EQ(Controller().GetRewardClaimHandler().GetClaim().statusText, "INVALID_BOARD");

    // 8 and 9: a failed transaction with the network down or up, and a refused reply header,
    // whose data is not applied.
    SetSpinState(3, later, false, fresh, fresh);
    server.ScriptFailure("kruspV2/claimSpin.php", {TavoTest::ScriptedFailure::Kind::Status, 500, 2});
    reachable = false;
    EXPECT_EQ(Claim(1), Tavo::kClaimFailedOffline);
    reachable = true;
    EXPECT_EQ(Claim(1), Tavo::kClaimFailed);
    EXPECT_EQ(popups.back(), "Oops!");
    server.ScriptFailure("kruspV2/claimSpin.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 100, 1});
    Controller().SetActiveBoard(Controller().GetCatalogue().FindBoard("regular-weekly"));
    EXPECT_EQ(Claim(1), Tavo::kClaimFailed);
    EXPECT_EQ(Controller().GetSpinBalance().Get().GetPaidBalance(), 3);
}

// The configuration's message fetches the catalogue, unless the connected-data manager fetches it
// after each configuration: then the manager's fetch is the only one.
TEST_F(SpinBoardControllerTest, TheCatalogueIsFetchedOncePerConfiguration)
{
    for (bool byManager : {false, true}) {
        base.fetchedByManager = byManager;
        feature.reset();
        feature = std::make_unique<Tavo::SpinBoardFeature>(base);
        QZ::Messaging::GetDispatcher()->Send(Tavo::SpinBoardFeature::kMsgClientConfigReceived);
        EXPECT_EQ(feature->GetPendingTaskCount(), byManager ? 0u : 1u);
        if (byManager)
            feature->FetchBoardsAfterConfiguration();
        EXPECT_EQ(feature->GetPendingTaskCount(), 1u);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Controller().GetCatalogue().GetState(), Tavo::SpinBoardCatalogue::kLoaded);
    }
}

// With the application's root sequence the claim and the tutorial start wait there as blocking
// one-task sequences; a claim dropped unanswered still ends, and a task that outlives the
// feature answers nobody.
TEST_F(SpinBoardControllerTest, ClaimsAndTheTutorialStartWaitOnTheRootAndAlwaysEnd)
{
    std::vector<std::pair<std::string, std::unique_ptr<Tavo::IDataTask>>> root;
    base.addTaskSequence = [&root](const std::string& name, std::unique_ptr<Tavo::IDataTask>& task) {
        root.emplace_back(name, std::move(task));
        return true;
    };
    const auto runRoot = [&] {
        return NetTest::RunUntil(*driver, [&] {
            bool done = true;
            for (auto& entry : root) {
                entry.second->Update(driver.get());
                done = done && entry.second->GetStatus() >= Tavo::TASK_DONE;
            }
            return done;
        });
    };
    feature.reset();
    feature = std::make_unique<Tavo::SpinBoardFeature>(base);
    LoadCatalogue();  // the catalogue is the feature's own request
    const int64_t end = Controller().GetCatalogue().FindBoard("regular-weekly")->endTime;
    const Progress fresh{"regular-weekly", end, 0, 1};
    ASSERT_TRUE(Controller().SelectActiveBoard());
    SetSpinState(3, static_cast<int64_t>(now) + 3600, false, fresh, fresh);

    int32_t cell = 0;
    Msg::Send(Msg::kCellPicked, &cell);
    Msg::Send(Msg::kClaimCell);
    EXPECT_EQ(feature->GetPendingTaskCount(), 0u);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].first, "VXClaimSpinBoardRewardTask");
    EXPECT_TRUE(root[0].second->IsBlocking());
    EXPECT_EQ(Controller().GetRewardClaimHandler().GetClaim().state, Tavo::kClaimRunning);
    ASSERT_TRUE(runRoot());
    EXPECT_EQ(Controller().GetRewardClaimHandler().GetClaim().state, Tavo::kClaimClaimed);
    EXPECT_EQ(Player()["spins"].asInt(), 2);
    root.clear();
    const std::string firstId = Controller().GetRewardClaimHandler().GetClaim().claimId;

    // Dropped before it ran: the claim ends as unanswered and nothing was spent.
    cell = 1;
    Msg::Send(Msg::kCellPicked, &cell);
    Msg::Send(Msg::kClaimCell);
    ASSERT_EQ(root.size(), 1u);
    root.clear();
    EXPECT_EQ(Controller().GetRewardClaimHandler().GetClaim().state, Tavo::kClaimFailed);
    EXPECT_EQ(Player()["spins"].asInt(), 2);
    const std::string secondId = Controller().GetRewardClaimHandler().GetClaim().claimId;
    EXPECT_TRUE(Tavo::UserReport::IsTransactionId(secondId)) << secondId;
    EXPECT_NE(secondId, firstId) << "a new spin is a new claim";
    Msg::Send(Msg::kClaimCell);  // the retry is a new request of the same claim
    EXPECT_EQ(root.size(), 1u);
    EXPECT_EQ(Controller().GetRewardClaimHandler().GetClaim().claimId, secondId);
    ASSERT_TRUE(runRoot());
    EXPECT_EQ(Controller().GetRewardClaimHandler().GetClaim().state, Tavo::kClaimClaimed);
    EXPECT_EQ(Player()["spinBoard"]["progress"]["regular"]["claimBits"].asInt(), 3);
    root.clear();

    feature->StartTutorialBoard("tutorial");
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].first, "VXStartSpinBoardFTUETask");
    EXPECT_TRUE(root[0].second->IsBlocking());
    feature.reset();
    EXPECT_TRUE(runRoot());  // answered after the feature is gone: no one is told
    root.clear();
}

TEST_F(SpinBoardControllerTest, AClaimWithoutABoardOrWithACellOffTheBoardIsNeverSent)
{
    EXPECT_EQ(Claim(3), Tavo::kClaimBoardInvalid);  // no active board
    EXPECT_EQ(Claim(3), Tavo::kClaimBoardInvalid);
    EXPECT_EQ(claimStates, std::vector<int32_t>{Tavo::kClaimBoardInvalid});  // one message
    LoadCatalogue();
    ASSERT_TRUE(Controller().SelectActiveBoard());
    for (int32_t cell : {25, -1}) EXPECT_EQ(Claim(cell), Tavo::kClaimBoardInvalid) << cell;
    EXPECT_EQ(claimStates.size(), 1u);
    EXPECT_EQ(popups, (std::vector<std::string>{"The Spin board time has ended"}));
}

TEST_F(SpinBoardControllerTest, AnEndedBoardIsRenewedOnOpeningAndByTheTick)
{
    LoadCatalogue();
    const int64_t end = Controller().GetCatalogue().FindBoard("regular-weekly")->endTime;
    const int64_t premiumEnd = static_cast<int64_t>(now) + 600;
    // A bought premium board runs: it wins over the regular board.
    SetSpinState(0, 0, false, Progress(), Progress(), {"premium-deluxe", premiumEnd, 0, 1});
    Controller().OpenSpinBoard(false);
    ASSERT_TRUE(Controller().GetActiveBoard());
    EXPECT_EQ(Controller().GetActiveBoard()->spinBoardId, "premium-deluxe");
    EXPECT_EQ(Controller().GetPageState().GetPage(), 2);
    EXPECT_EQ(Controller().GetBoardEndTime(Controller().GetActiveBoard().get()), premiumEnd);

    // Its time runs out while the spin board is open: the tick renews the selection.
    now = static_cast<double>(premiumEnd);
    Controller().Tick();
    ASSERT_TRUE(Controller().GetActiveBoard());
    EXPECT_EQ(Controller().GetActiveBoard()->spinBoardId, "regular-weekly");
    EXPECT_EQ(Controller().GetSpinBalance().FindBoard(1)->boardId, "");
    Controller().CloseSpinBoard();

    // A regular record whose board ended is reset on opening; the catalogue's board is chosen.
    SetSpinState(0, 0, false, {"regular-weekly", static_cast<int64_t>(now) - 1, 5, 3}, Progress());
    Controller().OpenSpinBoard(true);
    EXPECT_EQ(Controller().GetActiveBoard()->spinBoardId, "regular-weekly");
    EXPECT_EQ(Controller().GetSpinBalance().FindBoard(0)->boardIteration, 1);
    EXPECT_EQ(Controller().GetSpinBalance().FindBoard(0)->claimedCount, 0);

    // Every cell claimed with time left: a new pass over the same board, announced by 139.
    SetSpinState(0, 0, false, {"regular-weekly", end, (1 << 25) - 1, 2}, Progress());
    EXPECT_TRUE(Controller().GetSpinBalance().FindBoard(0)->IsComplete());
    Controller().Tick();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(Controller().GetSpinBalance().FindBoard(0)->unclaimedCells.size(), 25u);
    EXPECT_EQ(Controller().GetSpinBalance().FindBoard(0)->boardIteration, 2);
}

TEST_F(SpinBoardControllerTest, OpeningExplainsWhyNoBoardCanShow)
{
    reachable = false;
    Controller().OpenSpinBoard(false);
    EXPECT_TRUE(popups.empty());
    Controller().OpenSpinBoard(true);
    EXPECT_EQ(popups, std::vector<std::string>{"No Internet"});
    reachable = true;
    Controller().OpenSpinBoard(true);  // nothing fetched yet
    EXPECT_EQ(popups.back(), "Uh Oh!");

    // While the catalogue downloads the loader shows; its arrival opens the spin board.
    Controller().GetCatalogue().FetchBoards(true, nullptr);
    Controller().OpenSpinBoard(true);
    EXPECT_EQ(loader, 1);
    ASSERT_TRUE(RunTasks());
    EXPECT_EQ(loader, 0);
    EXPECT_EQ(views, std::vector<std::string>{"SpinBoard"});

    // The loader layer's content by catalogue state: a failure offline, a download, a loaded
    // catalogue (no change, still reported).
    reachable = false;
    const Tavo::SpinBoardLoaderContent failed = Tavo::SpinBoardLoaderContentFor(Controller(), 3);
    EXPECT_EQ(failed.loaderState, 1);
    EXPECT_EQ(failed.text, "Please connect to the internet to access Duzav Uduz.");
    EXPECT_EQ(Tavo::SpinBoardLoaderContentFor(Controller(), 1).loaderState, 0);
    events.clear();
    EXPECT_FALSE(Tavo::SpinBoardLoaderContentFor(Controller(), 2).changes);
    EXPECT_EQ(events, std::vector<int32_t>{4111});
}

TEST_F(SpinBoardControllerTest, TheTutorialBoardStartsOnTheServerWithItsSpins)
{
    LoadCatalogue();
    feature->StartTutorialBoard("tutorial");
    EXPECT_EQ(Controller().GetSpinBalance().Get().GetTutorialSpins(), 10);  // anticipated
    ASSERT_TRUE(RunTasks());
    EXPECT_EQ(Controller().GetSpinBalance().Get().GetTutorialSpins(), 0);
    EXPECT_EQ(Controller().GetSpinBalance().Get().GetPaidBalance(), 10);
    EXPECT_EQ(Controller().GetSpinBalance().FindBoard(0)->boardId, "tutorial");
    ASSERT_TRUE(Controller().SelectActiveBoard());
    EXPECT_EQ(Controller().GetActiveBoard()->spinBoardId, "tutorial");
    // A tutorial board with fewer than three claims never ends through the watcher.
    now += 8 * 86400;
    Controller().RefreshActiveBoard();
    EXPECT_EQ(Controller().GetActiveBoard()->spinBoardId, "tutorial");
}

TEST_F(SpinBoardControllerTest, TheHighlightAlternatesAndTheFrenzyMeterFollowsTheClaims)
{
    LoadCatalogue();
    const int64_t end = Controller().GetCatalogue().FindBoard("regular-weekly")->endTime;
    // Two cells left (23 and 24): the highlight alternates between them.
    SetSpinState(0, 0, false, {"regular-weekly", end, (1 << 23) - 1, 1}, Progress());
    ASSERT_TRUE(Controller().SelectActiveBoard());
    auto& highlight = Controller().GetHighlightController();
    const int32_t first = highlight.PickNextCell();
    const int32_t second = highlight.PickNextCell();
    EXPECT_EQ(std::vector<int32_t>({first, second}), std::vector<int32_t>({23, 24}));
    EXPECT_EQ(highlight.PickNextCell(), 23);
    // Many cells left: never the current cell twice in a row, always an unclaimed one.
    SetSpinState(0, 0, false, {"regular-weekly", end, 0xFF, 1}, Progress());
    for (int i = 0; i < 20; ++i) {
        const int32_t before = highlight.GetCurrentCell();
        const int32_t cell = highlight.PickNextCell();
        EXPECT_NE(cell, before);
        EXPECT_GE(cell, 8);
    }

    // 8 claims against levels at 5, 12 and 20: three of the seven claims of the second step.
    Controller().GetUpgradeProgress().Recompute();
    EXPECT_EQ(Controller().GetUpgradeProgress().GetStepSize(), 7);
    EXPECT_FLOAT_EQ(Controller().GetUpgradeProgress().GetProgress(), 3.0f / 7.0f);

    // The claim that reaches a frenzy level upgrades a cell on the server and in the popup's list.
    SetSpinState(3, static_cast<int64_t>(now) + 3600, false, {"regular-weekly", end, 0xF, 1},
                 {"regular-weekly", end, 0xF, 1});
    EXPECT_EQ(Claim(10), Tavo::kClaimClaimed);
    EXPECT_EQ(Controller().GetUpgradeProgress().GetUpgradeList(), std::vector<int32_t>{4});  // the gem cell
    Msg::Send(Msg::kUpgradeShown);
    EXPECT_TRUE(Controller().GetUpgradeProgress().GetUpgradeList().empty());

    // No cell left: -1, and the board starts a new pass.
    SetSpinState(0, 0, false, {"regular-weekly", end, (1 << 25) - 1, 1}, Progress());
    Controller().SetActiveBoard(Controller().GetCatalogue().FindBoard("regular-weekly"));
    EXPECT_EQ(highlight.PickNextCell(), -1);
    EXPECT_EQ(passes, 1);
}

TEST_F(SpinBoardControllerTest, PurchasesCapTheSpinsAndRouteToTheStore)
{
    AddProduct(R"({"sku": "spins.5", "type": "spins", "amount": 5, "price_usd": "0.99"})");
    AddProduct(R"({"sku": "spins.6", "type": "spins", "amount": 6, "price_usd": "0.99"})");
    AddProduct(R"({"sku": "premium.deluxe", "type": "premiumboard", "amount": 1,
                   "cost": [{"currencyType": "currency1", "price": "50"}]})");
    SetSpinState(255, 0, false, Progress(), Progress());
    Controller().GetSpinBalance().Get().SetTutorialSpins(5);  // tutorial spins count too
    auto& handler = Controller().GetPurchaseHandler();

    handler.BeginPurchase(products.at("spins.6")->Clone());
    EXPECT_EQ(popups, std::vector<std::string>{"SPINS MAXED OUT"});
    EXPECT_TRUE(bought.empty());
    handler.BeginPurchase(products.at("spins.5")->Clone());  // 265 exactly
    EXPECT_EQ(bought, std::vector<std::string>{"spins.5:0"});
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetSource(), "SpinBoard");

    // Another purchase while one runs is refused.
    handler.BeginPurchase(products.at("spins.5")->Clone());
    EXPECT_EQ(popups.back(), "Action Not Allowed");
    EXPECT_EQ(bought.size(), 1u);

    // A premium board priced in game currency asks first.
    handler.BeginPurchase(products.at("premium.deluxe")->Clone());
    EXPECT_EQ(views, std::vector<std::string>{"PremiumBoardPurchasePopup"});

    // Its rewards granted: the spin board opens again (here: explains that nothing is loaded).
    Tavo::PurchaseInfo granted(products.at("premium.deluxe").get(), "t2", 0, "");
    granted.SetState(16);
    EXPECT_EQ(popups.back(), "Uh Oh!");
}

TEST_F(SpinBoardControllerTest, ThePremiumBoardActionBuysTheBestPremiumBoard)
{
    AddProduct(R"({"sku": "premium.deluxe", "type": "premiumboard", "amount": 1,
                   "cost": [{"currencyType": "currency1", "price": "50"}]})");
    EXPECT_FALSE(Tavo::ExecutePremiumBoardPurchase(Controller()));  // no catalogue yet
    LoadCatalogue();
    EXPECT_TRUE(Tavo::ExecutePremiumBoardPurchase(Controller()));
    EXPECT_TRUE(Tavo::ExecutePremiumBoardPurchase(Controller()));
    EXPECT_EQ(registry["PremiumBoardId"], "premium-deluxe");
    EXPECT_EQ(registryWrites, 1);
    EXPECT_EQ(views, (std::vector<std::string>{"PremiumBoardPurchasePopup", "PremiumBoardPurchasePopup"}));
}

} // namespace

// A rewarded video's spin: the three events in order, then the metrics currency report.
TEST_F(SpinBoardControllerTest, AnAdSpinIsTrackedAndReportedAsCurrency)
{
    base.spinBoard.coinBalance = [] { return int64_t(1234); };
    feature.reset();
    feature = std::make_unique<Tavo::SpinBoardFeature>(base);
    Tavo::TrackAdFreeSpin(Controller());
    EXPECT_EQ(events, (std::vector<int32_t>{3648, 3730, 4100}));
    EXPECT_EQ(currencyReports, std::vector<std::string>{"QZ2|Spins|1|1234"});
}

namespace {

// A watched video's spin is kept with its transaction until the server answered its report: a
// report whose answer was lost after the server granted it goes again with the next client
// configuration under the same transaction, and the server grants it once; the day's cap refuses
// the report past it, which is an answer too.
TEST_F(SpinBoardControllerTest, AnAdSpinIsKeptUntilTheServerAnsweredItAndGrantedOnce)
{
    Tavo::KeptAdSpinRewards& kept = Tavo::KeptAdSpinRewards::GetInstance();
    kept.Clear();
    int saves = 0;
    base.saveKeptAdSpinRewards = [&saves] { ++saves; };
    feature.reset();
    feature = std::make_unique<Tavo::SpinBoardFeature>(base);
    Controller().GetSpinBalance().Get().SetRegularBoardId("regular-weekly");
    const auto freeAdSpins = [this] { return Player()["spinBoard"].get("freeAdSpin", 0).asInt(); };

    // The server grants the spin, and its answer is lost on the way back.
    const std::string path = "kruspV2/trackAd.php";
    const TavoServer::RouteHandler route = server.GetRoute(path);
    ASSERT_TRUE(route);
    server.AddRoute(path, [route](const TavoServer::ServerRequest& request, TavoServer::GameServer& s) {
        route(request, s);
        return TavoServer::ServerReply::Status(503);
    });
    feature->ReportAdSpinReward();
    EXPECT_EQ(saves, 1);
    ASSERT_TRUE(RunTasks());
    ASSERT_EQ(kept.Records().size(), 1u);
    const std::string transaction = kept.Records()[0].transactionId;
    EXPECT_EQ(transaction.size(), 32u);
    EXPECT_EQ(kept.Records()[0].boardId, "regular-weekly");
    EXPECT_EQ(freeAdSpins(), 1);

    // The next client configuration sends it again; the server knows it and grants nothing more.
    server.AddRoute(path, route);
    feature->HandleMessage(Tavo::SpinBoardFeature::kMsgClientConfigReceived, nullptr);
    ASSERT_TRUE(RunTasks());
    EXPECT_TRUE(kept.Records().empty());
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(freeAdSpins(), 1);
    auto reports = server.GetRequests(path);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].Param("txn"), transaction);
    EXPECT_EQ(reports[1].Param("txn"), transaction);
    // Nothing is left to send.
    feature->HandleMessage(Tavo::SpinBoardFeature::kMsgClientConfigReceived, nullptr);
    ASSERT_TRUE(RunTasks());
    EXPECT_EQ(server.GetRequests(path).size(), 2u);
    EXPECT_EQ(Controller().GetSpinBalance().Get().GetAdSpinsUsed(), 0);  // not the board in use

    // The second video of the day is granted; the third is past the day's cap of two and refused.
    Controller().GetSpinBalance().Get().SetAdRewardSource("regular-weekly");
    feature->ReportAdSpinReward();
    ASSERT_TRUE(RunTasks());
    EXPECT_EQ(freeAdSpins(), 2);
    EXPECT_EQ(Controller().GetSpinBalance().Get().GetAdSpinsUsed(), 2);
    popups.clear();
    feature->ReportAdSpinReward();
    ASSERT_TRUE(RunTasks());
    EXPECT_EQ(freeAdSpins(), 2);
    EXPECT_EQ(Controller().GetSpinBalance().Get().GetAdSpinsUsed(), 2);
    EXPECT_EQ(popups, std::vector<std::string>{"Error!"});
    EXPECT_TRUE(kept.Records().empty());
    reports = server.GetRequests(path);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_NE(reports[2].Param("txn"), reports[3].Param("txn"));
    EXPECT_NE(reports[2].Param("txn"), transaction);
}

// The kept spins as the player's data file holds them: what was kept reads back; a record
// without a transaction or a board, with a text too long, or past the most kept is not taken.
TEST(KeptAdSpinRewardsTest, TheFileKeepsWhatIsUnansweredAndNothingElse)
{
    Tavo::KeptAdSpinRewards kept;
    EXPECT_TRUE(kept.Keep({"T1", "regular-weekly"}));
    EXPECT_TRUE(kept.Keep({"T2", "regular-daily"}));
    EXPECT_TRUE(kept.Keep({"T1", "regular-weekly"}));  // the same transaction once
    EXPECT_FALSE(kept.Keep({"", "regular-weekly"}));
    EXPECT_FALSE(kept.Keep({"T3", ""}));
    EXPECT_FALSE(kept.Keep({std::string(Tavo::KeptAdSpinRewards::kLongestText + 1, 'x'), "b"}));
    Tavo::StructuredData file;
    file.BeginObject();
    kept.Save(file);
    file.EndObject();
    Tavo::KeptAdSpinRewards read;
    read.Load(file.GetRoot());
    EXPECT_EQ(read.Records(), kept.Records());
    EXPECT_TRUE(read.Forget("T1"));
    EXPECT_FALSE(read.Forget("T1"));
    ASSERT_EQ(read.Records().size(), 1u);
    EXPECT_EQ(read.Records()[0].transactionId, "T2");

    Tavo::KeptAdSpinRewards many;
    for (size_t i = 0; i < Tavo::KeptAdSpinRewards::kMostKept + 3; ++i)
        many.Keep({"T" + std::to_string(i), "b"});
    EXPECT_EQ(many.Records().size(), Tavo::KeptAdSpinRewards::kMostKept);
}

// The section as this client has always written it (compact JSON, in this order of members): a
// stored file loads, and is written again to the byte.
TEST(KeptAdSpinRewardsTest, AStoredFileLoadsAndIsWrittenAgainToTheByte)
{
    const std::string stored = R"({"keptAdSpinRewards":[{"transactionId":"T1","boardId":"regular-weekly"},)"
                               R"({"transactionId":"T2","boardId":"regular-daily"}]})";
    std::string text = stored;
    Tavo::StructuredData file;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + text.size(), file, nullptr);
    Tavo::KeptAdSpinRewards kept;
    kept.Load(file.GetRoot());
    EXPECT_EQ(kept.Records(),
              (std::vector<Tavo::KeptAdSpinRewards::Record>{{"T1", "regular-weekly"}, {"T2", "regular-daily"}}));
    Tavo::StructuredData again;
    again.BeginObject();
    kept.Save(again);
    again.EndObject();
    std::string written;
    Tavo::JsonWriter().WriteToString(written, again.GetRoot());
    EXPECT_EQ(written, stored);
}

}  // namespace
