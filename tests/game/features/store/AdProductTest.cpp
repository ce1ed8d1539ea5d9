// Ad-funded products: reading with the catalogue's and the player's defaults,
// availability, the daily ad allowance and the bookkeeping of a rewarded purchase.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/PurchaseInfo.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

using Tavo::AdPurchasableProductInfo;

// Plays the player's side of ad-funded products. A test sets the plain fields before a call and
// reads the logs after it. The two Record methods only append to their logs and leave `claims`
// alone, so a product read later sees just what the test put there.
class FakeAdServices : public Tavo::IAdProductServices {
public:
    double now = 0.0;
    bool spender = false;
    // Keyed by the spender flag: 2 ads for a player who does not spend, 5 for one who does. Keep
    // both keys, since the lookup uses `at()`, which throws on a missing one.
    std::map<bool, int32_t> limits{{false, 2}, {true, 5}};
    std::map<std::string, Tavo::FreeProductClaim> claims;
    bool frequency = true;
    bool adReady = true;
    int availabilityAsks = 0;
    std::vector<std::pair<int32_t, bool>> tracked;  // ads watched, can watch
    std::vector<std::string> watchedRecords, claimRecords;

    double GetAppTime() const override { return now; }
    bool IsCurrentPlayerSpender() const override { return spender; }
    int32_t GetFreeStoreAdLimit(bool isSpender) const override { return limits.at(isSpender); }
    std::optional<Tavo::FreeProductClaim> FindFreeProductClaim(const std::string& sku) const override
    {
        auto it = claims.find(sku);
        // An empty optional means the player has no record for the sku; a product read then starts
        // with no ads watched, as sku "d" shows below.
        return it == claims.end() ? std::nullopt : std::optional(it->second);
    }
    void RecordAdWatched(const std::string& sku, int64_t at) override
    {
        watchedRecords.push_back(sku + "@" + std::to_string(at));
    }
    void RecordClaim(const std::string& sku, int64_t at) override
    {
        claimRecords.push_back(sku + "@" + std::to_string(at));
    }
    bool IsAdFrequencyEnabled() const override { return frequency; }
    bool IsRewardedAdAvailable(int32_t adType) const override
    {
        // Checked inside the fake, so a product that asks about another ad type fails whichever
        // test made it ask.
        EXPECT_EQ(adType, 3);
        // The interface makes this method const, yet the call must be counted. The cast is well
        // defined because the fixture's `services` object is not itself const.
        ++const_cast<FakeAdServices*>(this)->availabilityAsks;
        return adReady;
    }
    void TrackAdWatchState(int32_t adType, int32_t adsWatched, bool canWatch) override
    {
        EXPECT_EQ(adType, 3);
        tracked.emplace_back(adsWatched, canWatch);
    }
};

// Each test gets a fresh fake and a catalogue with one free and one paid chest. The fake is
// reached through a static pointer, so it is set and cleared around every test.
class AdProductTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the parse: the free chest is created as an ad-funded product there, and
        // reading one consults these services for the player's limit and claims.
        AdPurchasableProductInfo::SetServices(&services);
        // The top-level 86400 and 777 are the period and last claim time that products fall back
        // on, and "ftue" names the tutorial chest, which the availability rules exempt.
        ASSERT_TRUE(catalogue.ParseProductListText(
            R"({"result":"success","ftuefreechestsku":"ftue","freeChestDuration":86400,"freeChestLastSetTime":777,
                "products":[{"type":"chest","groups":[{"name":"FREE","skus":[
                  {"sku":"free","type":"chest","cost":[{"currencyType":"currency1","price":"0"}]},
                  {"sku":"paid","type":"chest","cost":[{"currencyType":"currency1","price":"5"}]}]}]}]})"));
    }
    // The fake dies with the fixture, so the static pointer must not outlive it.
    void TearDown() override { AdPurchasableProductInfo::SetServices(nullptr); }

    // Reads one product against the fixture's catalogue. The parsed data is gone once this
    // returns, so the product has to hold its own copies of what it read. Set `services` first, as
    // the defaults are taken during reading.
    std::unique_ptr<AdPurchasableProductInfo> Read(const std::string& json)
    {
        auto product = std::make_unique<AdPurchasableProductInfo>(&catalogue);
        const auto data = StoreJson(json);
        EXPECT_TRUE(product->Deserialize(data.GetRoot()));
        return product;
    }

    FakeAdServices services;
    Tavo::ProductCatalogue catalogue;
};

TEST_F(AdProductTest, GroupsCreateAdFundedProductsForZeroCost)
{
    EXPECT_NE(dynamic_cast<AdPurchasableProductInfo*>(catalogue.FindProduct("free")), nullptr);
    EXPECT_EQ(dynamic_cast<AdPurchasableProductInfo*>(catalogue.FindProduct("paid")), nullptr);
    auto copy = catalogue.FindProduct("free")->Clone();
    EXPECT_NE(dynamic_cast<AdPurchasableProductInfo*>(copy.get()), nullptr);
}

TEST_F(AdProductTest, ReadingTakesDefaultsFromCatalogueAndPlayer)
{
    // The 900 and the 1 come back as the last ad time and the ads watched. The 5 does not replace
    // the catalogue's 777 as the last claim time.
    services.claims["c"] = {"c", 5, 900, 1};
    auto plain = Read(R"({"sku":"c","cost":[{"currencyType":"currency1","price":"0"}]})");
    EXPECT_EQ(plain->GetActivationPeriod(), 86400);
    EXPECT_EQ(plain->GetLastClaimedTime(), 777);
    EXPECT_EQ(plain->GetAdLimit(), 2);
    EXPECT_EQ(plain->GetLastAdWatchedTime(), 900);
    EXPECT_EQ(plain->GetAdsWatched(), 1);
    EXPECT_TRUE(plain->IsPurchasable());
    EXPECT_EQ(plain->GetNextAvailableTime(), 777 + 86400);

    services.spender = true;
    auto own = Read(R"({"sku":"d","activationPeriod":3600,"lastClaimedTime":1000,"adLimit":"3"})");
    EXPECT_EQ(own->GetActivationPeriod(), 3600);
    EXPECT_EQ(own->GetLastClaimedTime(), 1000);
    EXPECT_EQ(own->GetAdLimit(), 5);  // text is no integer: the spender default applies
    EXPECT_EQ(own->GetAdsWatched(), 0);

    // A negative limit from the player's side becomes 0, while a whole number in the product's own
    // data still wins over it.
    services.limits[true] = -1;
    EXPECT_EQ(Read(R"({"sku":"e"})")->GetAdLimit(), 0);
    EXPECT_EQ(Read(R"({"sku":"e","adLimit":4})")->GetAdLimit(), 4);

    AdPurchasableProductInfo product(&catalogue);
    EXPECT_FALSE(product.Deserialize(nullptr));
}

TEST_F(AdProductTest, NoActivationPeriodMakesAllButTheTutorialChestUnpurchasable)
{
    for (const char* period : {"0", "-5"}) {
        // The tail also closes the object, giving for instance {"sku":"x","activationPeriod":0}.
        const std::string tail = std::string(R"(,"activationPeriod":)") + period + "}";
        EXPECT_FALSE(Read(R"({"sku":"x")" + tail)->IsPurchasable()) << period;
        EXPECT_TRUE(Read(R"({"sku":"ftue")" + tail)->IsPurchasable()) << period;
    }
}

TEST_F(AdProductTest, AvailabilityAfterTheActivationPeriod)
{
    const char* const base = R"("activationPeriod":3600,"lastClaimedTime":1000)";
    auto product = Read(std::string(R"({"sku":"x",)") + base + "}");
    auto specials = Read(std::string(R"({"sku":"y","isSpecialsMossel":"1",)") + base + "}");
    auto tutorial = Read(std::string(R"({"sku":"ftue",)") + base + "}");
    struct Case {
        double now;
        // The period ends at 1000 + 3600 = 4600, and the product opens only strictly after that:
        // 4600.0 is still closed, 4600.5 is open. At 100.0 the clock stands before the claim
        // itself. The specials and tutorial products are open at all three times.
        bool available;
    } const cases[] = {{4600.0, false}, {4600.5, true}, {100.0, false}};
    for (const Case& c : cases) {
        services.now = c.now;
        EXPECT_EQ(product->IsAvailable(), c.available) << c.now;
        EXPECT_TRUE(specials->IsAvailable()) << c.now;
        EXPECT_TRUE(tutorial->IsAvailable()) << c.now;
    }
}

TEST_F(AdProductTest, DailyAdAllowance)
{
    // Both of the two allowed ads are already used, the last at 1000. The record must be in place
    // before the product is read.
    services.claims["x"] = {"x", 0, 1000, 2};
    auto product = Read(R"({"sku":"x","adLimit":2})");

    services.now = 1000.0 + 86400.0;  // exactly a day: the count stays
    EXPECT_FALSE(product->CanWatchAd());
    EXPECT_EQ(product->GetAdsWatched(), 2);

    services.now = 1000.0 + 86401.0;  // more than a day: a new window
    // The call itself starts the new window: 86401 seconds have passed since the last ad, so the
    // count drops from 2 to 0 before the limit is compared.
    EXPECT_TRUE(product->CanWatchAd());
    EXPECT_EQ(product->GetAdsWatched(), 0);
    services.adReady = false;
    EXPECT_FALSE(product->CanWatchAd());
    // One report for each CanWatchAd call, refused ones included. The second holds 0 rather than
    // 2, so the report follows the window's reset.
    ASSERT_EQ(services.tracked.size(), 3u);
    EXPECT_EQ(services.tracked[0], std::make_pair(2, false));
    EXPECT_EQ(services.tracked[1], std::make_pair(0, true));

    // Frequency off: the ad's readiness is not even asked.
    services.claims["z"] = {"z", 0, 0, 2};
    auto other = Read(R"({"sku":"z","adLimit":3})");
    services.frequency = false;
    services.adReady = true;
    const int asked = services.availabilityAsks;
    // Neither the allowance nor the ad stands in the way here, as 2 of 3 ads are used and
    // `adReady` is true; the frequency switch alone refuses.
    EXPECT_FALSE(other->CanWatchAd());
    EXPECT_EQ(services.availabilityAsks, asked);

    services.limits[false] = -1;
    services.frequency = true;
    auto none = Read(R"({"sku":"n"})");
    // The limit of -1 reads as 0, so not even a first ad is allowed although the ad is ready.
    EXPECT_FALSE(none->CanWatchAd());
}

TEST_F(AdProductTest, RewardedPurchaseCountsTheAdOrTheClaim)
{
    auto* product = dynamic_cast<AdPurchasableProductInfo*>(catalogue.FindProduct("free"));
    ASSERT_NE(product, nullptr);
    // The fraction is there on purpose: times are kept in whole seconds, cut rather than rounded,
    // so 5000.75 is recorded as 5000.
    services.now = 5000.75;

    Tavo::PurchaseInfo ad(product, "T1", Tavo::PurchaseInfo::kAdSource, "");
    // Moving the purchase to rewarded is what updates the product and the player's record; its
    // source decides whether an ad or a claim is counted.
    ad.SetState(Tavo::PurchaseInfo::kRewarded);
    EXPECT_EQ(product->GetAdsWatched(), 1);
    EXPECT_EQ(product->GetLastAdWatchedTime(), 5000);
    EXPECT_EQ(services.watchedRecords, std::vector<std::string>{"free@5000"});

    services.now = 6000.2;
    Tavo::PurchaseInfo claim(product, "T2", Tavo::PurchaseInfo::kClaim, "");
    claim.SetState(Tavo::PurchaseInfo::kFailed);
    EXPECT_EQ(product->GetLastClaimedTime(), 777);  // only a rewarded claim counts
    claim.SetState(Tavo::PurchaseInfo::kRewarded);
    EXPECT_EQ(product->GetLastClaimedTime(), 6000);
    EXPECT_EQ(services.claimRecords, std::vector<std::string>{"free@6000"});
    EXPECT_EQ(product->GetAdsWatched(), 1);

    // A purchase paid with currency moves neither the ad count nor the claim log, even when
    // rewarded.
    Tavo::PurchaseInfo currency(product, "T3", Tavo::PurchaseInfo::kCurrency, "");
    currency.SetState(Tavo::PurchaseInfo::kRewarded);
    EXPECT_EQ(product->GetAdsWatched(), 1);
    EXPECT_EQ(services.claimRecords.size(), 1u);
}

}  // namespace

#include "game/features/store/CurrencyManager.h"
#include "game/features/store/InternalPurchaseGateway.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/PurchaseRewardGranter.h"
#include "tests/game/features/store/StoreTestHost.h"

namespace {

// An "already claimed" refusal still moves the claim time. A whole-number server time is taken as
// it is; a missing one or the text "9" gives way to the host's clock, 1000. A purchase with a
// feature id, or a refusal for another reason, leaves 777 in place.
TEST_F(AdProductTest, AlreadyClaimedReplyCarriesTheServersClaimTime)
{
    StoreTest::TestStoreHost host([](Tavo::IDataTask&) {}, nullptr, nullptr);
    Tavo::CurrencyManager currencies;
    Tavo::PurchaseObserver observer(host, currencies);
    Tavo::PurchaseRewardGranter granter(host, currencies, observer);
    Tavo::InternalPurchaseGateway gateway(host, catalogue, observer, granter, currencies);
    auto* product = dynamic_cast<AdPurchasableProductInfo*>(catalogue.FindProduct("free"));
    ASSERT_NE(product, nullptr);

    struct Case {
        const char* reply;
        const char* featureId;
        int64_t claimed;
    } const cases[] = {
        {R"({"status":"error","reason":"already claimed","freeChestLastSetTime":4242})", "", 4242},
        {R"({"status":"failed","reason":"already claimed"})", "", 1000},  // the host's clock
        {R"({"status":"error","reason":"already claimed","freeChestLastSetTime":"9"})", "", 1000},
        {R"({"status":"error","reason":"already claimed","freeChestLastSetTime":4242})", "quest", 777},
        {R"({"status":"error","reason":"Insufficient balance","freeChestLastSetTime":4242})", "", 777},
    };
    for (const Case& c : cases) {
        // The cases share the catalogue's one product, so the time goes back to 777 each round;
        // otherwise an earlier case's 4242 or 1000 would hide whether this reply changed anything.
        product->SetLastClaimedTime(777);
        Tavo::PurchaseInfo purchase(product, "T", Tavo::PurchaseInfo::kClaim, c.featureId);
        const auto reply = StoreJson(c.reply);
        gateway.OnInternalPurchaseResponse(&purchase, &reply);
        EXPECT_EQ(product->GetLastClaimedTime(), c.claimed) << c.reply << c.featureId;
    }
}

}  // namespace
