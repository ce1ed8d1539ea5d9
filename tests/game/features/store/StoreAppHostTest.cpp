// The application's store host over the real player data: purchases, claims,
// ad limits and the product-list targeting reach the player data, and an
// ad-funded product reads its saved claim back.

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/host/StoreAppHost.h"
#include "game/net/DataTask.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

using Tavo::PlayerDataCache;
using Tavo::StoreAppHost;

class StoreAppHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.SetCurrentUserId("player-1");
        Tavo::UserTracker(data).FindOrAddUser("player-1", true);
        services.appClock = [this] { return now; };
        services.isAdFrequencyEnabled = [] { return true; };
        services.isRewardedAdAvailable = [](int32_t type) { return type == 3; };
        services.countryCode = [] { return std::string("FR"); };
        host = std::make_unique<StoreAppHost>(data, currencies, services);
        Tavo::AdPurchasableProductInfo::SetServices(host.get());
    }
    void TearDown() override { Tavo::AdPurchasableProductInfo::SetServices(nullptr); }

    double now = 5000.9;
    PlayerDataCache data{nullptr};
    Tavo::CurrencyManager currencies;
    Tavo::StoreAppServices services;
    std::unique_ptr<StoreAppHost> host;
};

TEST_F(StoreAppHostTest, PurchaseIsRecordedInThePlayerData)
{
    EXPECT_FALSE(host->IsCurrentPlayerSpender());
    host->RecordPurchase(4.99f);
    host->RecordPurchase(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(host->IsCurrentPlayerSpender());
    EXPECT_NEAR(Tavo::UserTracker(data).GetCurrentUser()->mLifeTimeSpent, 499.0, 1e-3);
    EXPECT_EQ(data.mCounters.mNumPurchases, 2);

    host->SetRecentlyPurchasedSku("org.example.game.coins.c1");
    EXPECT_EQ(data.mCounters.mRecentlyPurchasedProductSku, "org.example.game.coins.c1");
    EXPECT_EQ(host->GetRecentlyPurchasedSku(), "org.example.game.coins.c1");

    currencies.SetBalance(0, 1234);
    const Tavo::ProductListTargeting targeting = host->GetProductListTargeting();
    EXPECT_NEAR(targeting.lifetimeSpent, 499.0, 1e-3);
    EXPECT_EQ(targeting.coinBalance, 1234);
    EXPECT_EQ(targeting.totalPurchases, 2);
    EXPECT_EQ(targeting.countryCode, "FR");
    EXPECT_EQ(host->GetUserId(), "player-1");

    // A visit of the limited-time store is kept in the player data.
    EXPECT_FALSE(data.GetStoreNoticeFlag());
    host->SetStoreNoticeFlag(true);
    EXPECT_TRUE(data.GetStoreNoticeFlag());
}

TEST_F(StoreAppHostTest, AdFundedProductUsesSavedClaimsAndLimits)
{
    data.SetAdLimits(PlayerDataCache::AdPlacement::FreeStore, 6, 2);
    data.RecordFreeProductAdWatched("free", 4000);
    const auto record = StoreJson(R"({"sku":"free","activationPeriod":600,"lastClaimedTime":100,
                                      "cost":[{"currencyType":"currency1","price":"0"}]})");
    Tavo::AdPurchasableProductInfo product;
    ASSERT_TRUE(product.Deserialize(record.GetRoot()));
    EXPECT_EQ(product.GetAdLimit(), 2);
    EXPECT_EQ(product.GetAdsWatched(), 1);
    EXPECT_EQ(product.GetLastAdWatchedTime(), 4000);
    EXPECT_TRUE(product.CanWatchAd());
    EXPECT_TRUE(product.IsAvailable());

    Tavo::PurchaseInfo ad(&product, "A", Tavo::PurchaseInfo::kAdSource, "");
    ad.SetState(Tavo::PurchaseInfo::kRewarded);
    EXPECT_EQ(data.FindFreeProductClaim("free")->mAdsWatched, 2);
    EXPECT_EQ(data.FindFreeProductClaim("free")->mLastAdWatchedTime, 5000);
    EXPECT_FALSE(product.CanWatchAd());  // two of two today

    Tavo::PurchaseInfo claim(&product, "C", Tavo::PurchaseInfo::kClaim, "");
    claim.SetState(Tavo::PurchaseInfo::kRewarded);
    EXPECT_EQ(data.FindFreeProductClaim("free")->mLastClaimedTime, 5000);
    EXPECT_FALSE(product.IsAvailable());

    host->RecordPurchase(1.0f);
    Tavo::AdPurchasableProductInfo spent;
    ASSERT_TRUE(spent.Deserialize(record.GetRoot()));
    EXPECT_EQ(spent.GetAdLimit(), 6);
}

// Only a default-user player's confirmed purchase stamps the last purchase
// time, and then only while guest data is not kept on the server or the reply
// names no account.
TEST_F(StoreAppHostTest, TheLastPurchaseTimeIsStampedOnlyForTheDefaultUser)
{
    struct Case {
        const char* user;
        bool guestDataKept;
        const char* accountId;
        bool stamped;
    };
    const Case cases[] = {
        {"player-1", false, "", false},
        {PlayerDataCache::kDefaultUserId, false, "cv-1", true},
        {PlayerDataCache::kDefaultUserId, true, "", true},
        {PlayerDataCache::kDefaultUserId, true, "cv-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.guestDataKept ? " kept " : " not kept ") + c.accountId);
        data.SetCurrentUserId(c.user);
        data.StampLastPurchaseTime(-1);
        Tavo::StoreAppServices withSwitch = services;
        withSwitch.isThrottleEnabled = [&c](const std::string& name) {
            return c.guestDataKept && name == "enableSaveNCUserData";
        };
        StoreAppHost switched(data, currencies, withSwitch);
        switched.RecordPurchase(1.0f);
        EXPECT_EQ(data.GetLastPurchaseTime(), -1);
        switched.StampLastPurchaseTime(c.accountId);
        EXPECT_EQ(data.GetLastPurchaseTime() != -1, c.stamped);
    }
}

TEST_F(StoreAppHostTest, PurchaseRepliesReachTheSpinBalanceThroughItsHooks)
{
    // Without the spin board: no spins and nothing to load into.
    EXPECT_EQ(host->GetSpinCount(), 0);
    host->SetPaidSpins(4);
    const Tavo::StructuredData board = StoreJson(R"({"premium":{"boardId":"pb"}})");
    host->LoadPremiumSpinBoard(*board.GetRoot());

    std::vector<std::string> loaded;
    int32_t paid = 7;
    services.loadPremiumSpinBoard = [&](const Tavo::StructuredData::Node& node) {
        loaded.push_back(node.GetString(".premium.boardId", ""));
    };
    services.spinCount = [&] { return paid; };
    services.setPaidSpins = [&](int32_t spins) { paid = spins; };
    StoreAppHost withSpinBoard(data, currencies, services);
    withSpinBoard.LoadPremiumSpinBoard(*board.GetRoot());
    withSpinBoard.SetPaidSpins(12);
    EXPECT_EQ(loaded, std::vector<std::string>{"pb"});
    EXPECT_EQ(withSpinBoard.GetSpinCount(), 12);
}

TEST_F(StoreAppHostTest, MissingApplicationServicesFailSafely)
{
    EXPECT_FALSE(host->IsNetworkReachable());
    std::vector<bool> answers;
    host->ShowRewardedAd(3, "chest", [&answers](bool rewarded) { answers.push_back(rewarded); });
    EXPECT_EQ(answers, std::vector<bool>{false});

    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        const std::string id = host->CreateUuid();
        ASSERT_EQ(id.size(), 36u);
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(Tavo::FreshIdFromUuid(host->CreateUuid()).size(), 32u);
}

// The purchase's error and reward reports ask the tracking first: nothing goes out while it
// may not send (or nobody says), and each goes out once it may. The purchase report itself is
// left to the custom tracking, which holds it until the player's answer and drops it on a no.
TEST_F(StoreAppHostTest, ThePurchasesErrorAndRewardReportsGoOutOnlyWhileTheTrackingMaySend)
{
    std::vector<int32_t> sent;
    services.trackCustomEvent = [&sent](int32_t type, const std::vector<std::string>&) { sent.push_back(type); };
    Tavo::ProductCatalogue catalogue;
    ASSERT_TRUE(catalogue.ParseProductListText(R"({"result":"success","products":[
      {"type":"coins","groups":[{"name":"R","skus":[{"sku":"c1","type":"coins","price_usd":"4.99","amount":500}]}]}]})"));
    Tavo::ProductInfo* product = catalogue.FindProduct("c1");
    ASSERT_NE(product, nullptr);
    struct Case {
        const char* what;
        int answer;  // -1: the tracking's answer is not wired
        std::vector<int32_t> events;
    };
    const Case cases[] = {
        {"not wired", -1, {}},
        {"may not send", 0, {}},
        {"may send", 1, {3717, 3650}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.answer < 0)
            services.isTrackingAllowed = nullptr;
        else
            services.isTrackingAllowed = [answer = c.answer == 1] { return answer; };
        StoreAppHost reporting(data, currencies, services);
        Tavo::PurchaseObserver observer(reporting, currencies);
        Tavo::PurchaseInfo* purchase = observer.CreatePurchase(product, "t1", 0, "", "");
        ASSERT_NE(purchase, nullptr);
        sent.clear();
        observer.ReportPurchaseError(*purchase);
        observer.ReportPurchaseRewards(*purchase);
        EXPECT_EQ(sent, c.events);
    }
}

}  // namespace

namespace {

// A purchase reply's quest progress goes to the quest board's reader, except where the purchase
// flow says the reply's progress is not to be taken (a successful quest-chest claim); its toasters
// go to the toasters' reader either way.
TEST(StoreAppHostQuestTest, PurchaseRepliesHandTheirQuestProgressOn)
{
    PlayerDataCache data{nullptr};
    Tavo::CurrencyManager currencies;
    Tavo::StoreAppServices services;
    std::vector<std::string> read;
    std::vector<std::string> toasters;
    services.readQuestProgress = [&read](const Tavo::StructuredData& reply) {
        read.push_back(reply.GetString("$.questProgress.id", ""));
    };
    services.readToasters = [&toasters](const Tavo::StructuredData& reply) {
        toasters.push_back(reply.GetString("$.toasters[0].id", ""));
    };
    StoreAppHost host(data, currencies, services);
    const Tavo::StructuredData reply =
        StoreJson(R"({"questProgress": {"id": "weekly-quest", "pages": []}, "toasters": [{"id": "news"}]})");
    host.ReadSharedReplyParts(reply, true);
    host.ReadSharedReplyParts(reply, false);
    EXPECT_EQ(read, std::vector<std::string>{"weekly-quest"});
    EXPECT_EQ(toasters, (std::vector<std::string>{"news", "news"}));

    // Without a reader (no quest board) the reply is passed over.
    StoreAppHost bare(data, currencies, Tavo::StoreAppServices());
    bare.ReadSharedReplyParts(reply, true);
}

}  // namespace
