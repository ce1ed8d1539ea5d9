/*
 * Checks what the store tells others about a player: its UI events, with their product, wallet and
 * player values, and the last purchase date, which becomes a day count for advert targeting. The
 * event test sends through a host that captures the values, so their order in the list is checked
 * as well. The date tests first run the provider alone on a fixed clock, then attach it to the
 * player data through a section and take it through a file on disk.
 */
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/PlayerDataCache.h"

#include "game/features/store/CurrencyManager.h"
#include "game/features/store/LastMonetizationDateProvider.h"
#include "game/features/store/LastMonetizationDateSection.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/StoreEventTracker.h"
#include "game/features/store/StoreHost.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

class TelemetryHost : public Tavo::IStoreHost {
public:
    std::vector<std::vector<std::string>> sent;
    bool IsNetworkReachable() const override { return true; }
    Tavo::INetworkServiceManager* GetNetworkService() override { return nullptr; }
    std::shared_ptr<Tavo::URLManager> GetUrlManager() override { return nullptr; }
    void AddTaskSequence(const std::string&, std::unique_ptr<Tavo::IDataTask>) override {}
    // The fraction is there to be lost: the event carries 1234.
    double GetAppTime() const override { return 1234.75; }
    std::string CreateUuid() override { return ""; }
    void ShowRewardedAd(int32_t, const std::string&, std::function<void(bool)>) override {}
    std::string GetDeviceId() const override { return "device"; }
    std::string GetUserId() const override { return "user"; }
    void TrackCustomEvent(int32_t eventType, const std::vector<std::string>& values) override
    {
        // Other event types are left out, so the indexes used in the test count store UI events
        // alone.
        if (eventType == Tavo::StoreEventTracker::kEventStoreUi)
            sent.push_back(values);
    }
};

TEST(StoreEventTracker, EventsCarryProductWalletAndWho)
{
    TelemetryHost host;
    Tavo::CurrencyManager currencies;
    // Balance 0 appears in the wallet text as coins and balance 2 as diamonds; the two left unset
    // are still listed, with 0.
    currencies.SetBalance(0, 1500);
    currencies.SetBalance(2, 7);
    Tavo::ProductCatalogue catalogue;
    ASSERT_TRUE(catalogue.ParseProductListText(R"({"result":"success","products":[
      {"type":"coins","groups":[{"name":"R","skus":[
        {"sku":"c1","type":"coins","price_usd":"4.99","amount":12000},
        {"sku":"ch","type":"chest","price_usd":"1.5","amount":300}]}]}]})"));
    Tavo::StoreEventTracker tracker(host, catalogue, currencies, "MainMenu");

    // A tab outside the four named ones has an empty event name, and showing such a tab sends
    // nothing, as currency2 proves below.
    const std::pair<const char*, const char*> tabs[] = {
        {"currency1", "TAB_goldbars"}, {"coins", "TAB_COINS"}, {"chest", "TAB_CHESTS"}, {"spins", "TAB_SPINS"},
        {"currency2", ""}, {"", ""}};
    for (const auto& [tab, name] : tabs)
        EXPECT_EQ(Tavo::StoreEventTracker::TabEventName(tab), name) << tab;
    tracker.ReportTabShown("currency2");
    EXPECT_TRUE(host.sent.empty());

    tracker.ReportEvent("STORE_OPENED", "");
    tracker.ReportEvent("ITEM_BUY", "missing");
    tracker.ReportEvent("ITEM_BUY", "ch");
    tracker.ReportEvent("ITEM_CLAIM", "c1");
    // Ends the test on a wrong count, because the checks below index into the list.
    ASSERT_EQ(host.sent.size(), 4u);
    // The order is the place, the event, three product values, the wallet, the coin balance by
    // itself, the device, the user and the time.
    const std::vector<std::string> opened = {
        "MainMenu", "STORE_OPENED", "", "", "", "coins,1500,goldbars,0,diamonds,7,shards,0", "1500", "device",
        "user", "1234"};
    EXPECT_EQ(host.sent[0], opened);
    // Values 2 to 4 are the sku, the price and the amount. An unknown sku leaves them empty but
    // does not hold the event back.
    EXPECT_EQ(std::vector<std::string>(host.sent[1].begin() + 2, host.sent[1].begin() + 5),
              (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(host.sent[2][2], "ch");
    EXPECT_EQ(host.sent[2][3], "1.500000");
    EXPECT_EQ(host.sent[2][4], "1");  // a chest counts as one item whatever it holds
    EXPECT_EQ(host.sent[3][4], "12,000");
}

TEST(LastMonetizationDate, DaysSincePurchaseForTargetingAndSaving)
{
    Tavo::LastMonetizationDateProvider provider;
    constexpr int64_t now = 1700000000;
    // A fixed clock keeps the day counts the same on every run. The lambda needs no capture
    // because now is a constant expression.
    provider.SetDeviceClock([] { return now; });
    struct Case {
        int64_t date;
        const char* days;
    };
    // The date -1 means no purchase and stays -1. Other dates are cut to whole days: 36 hours ago
    // gives 1, one hour ago gives 0, and two days ahead gives -2.
    const Case cases[] = {{-1, "-1"}, {now - 36 * 3600, "1"}, {now - 3600, "0"}, {now + 2 * 86400, "-2"}};
    for (const Case& c : cases) {
        provider.SetDate(c.date);
        // The old entry shows that the provider replaces a value already present.
        Tavo::AdvertTargetingParams params{{"LstPrchDays", "old"}};
        provider.GetAdvertTargetingParams(params);
        EXPECT_EQ(params["LstPrchDays"], c.days) << c.date;
    }

    provider.SetDate(now - 5);
    Tavo::StructuredData saved;
    // Save adds to an object the caller has opened, so it has to run between the begin and the
    // end.
    saved.BeginObject();
    provider.Save(saved);
    saved.EndObject();
    Tavo::LastMonetizationDateProvider loaded;
    loaded.Load(saved.GetRoot());
    EXPECT_EQ(loaded.GetDate(), now - 5);
    const auto without = StoreJson(R"({"lastMonetizationDate":"12"})");
    // This record holds no date that Load accepts, so the date falls back to -1 instead of staying
    // at now - 5.
    loaded.Load(without.GetRoot());
    EXPECT_EQ(loaded.GetDate(), -1);
}

// The date travels in the player's data file: a purchase's date survives a restart, and a player
// without a file starts with none.
TEST(LastMonetizationDate, IsSavedAndLoadedWithThePlayerData)
{
    // The process id keeps parallel runs apart, and clearing the folder makes sure player-1 starts
    // without a file.
    const std::string root = ::testing::TempDir() + "/store-monetization-" + std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(root);
    Tavo::DiskFileDriver driver(Tavo::AppFolderLayout::UnderRoot(root));
    ASSERT_TRUE(driver.Init());
    std::filesystem::create_directories(driver.GetDocumentsPath() + "userdata");
    {
        // This block destroys the first set of objects before the second is built, so the date
        // read later can only come from the file.
        Tavo::LastMonetizationDateProvider provider;
        Tavo::LastMonetizationDateSection section(provider);
        Tavo::PlayerDataCache player(&driver);
        player.AddSection(&section);
        player.Load("player-1");
        EXPECT_EQ(provider.GetDate(), -1);
        provider.SetDate(1700000123);
        ASSERT_TRUE(player.Save());
    }
    Tavo::LastMonetizationDateProvider provider;
    Tavo::LastMonetizationDateSection section(provider);
    Tavo::PlayerDataCache player(&driver);
    // The section must be added before the load to receive its data. The player data is declared
    // after the section it points to, so it is destroyed first.
    player.AddSection(&section);
    ASSERT_TRUE(player.Load("player-1"));
    EXPECT_EQ(provider.GetDate(), 1700000123);
    // A load that finds no file returns false but still resets the section, so player-1's date
    // does not pass to player-2.
    EXPECT_FALSE(player.Load("player-2"));
    EXPECT_EQ(provider.GetDate(), -1);
    std::filesystem::remove_all(root);
}

}  // namespace
