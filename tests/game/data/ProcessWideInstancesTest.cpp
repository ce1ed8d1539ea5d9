// The process-wide inventory sync and locale provider: how they come to be and
// what they are bound to.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/SystemGofer.h"
#include "game/data/CommonDataCache.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/LocaleProvider.h"
#include "game/data/PlayerDataCache.h"

namespace {

// Lends the locator a player data cache the test owns.
class CacheHost : public Tavo::ISystemServiceHost {
public:
    std::shared_ptr<Tavo::NetworkReachabilityMonitor> CreateReachabilityMonitor() override { return nullptr; }
    std::shared_ptr<::NetworkStatusTracker> CreateNetworkStatusTracker() override { return nullptr; }
    // Makes a new cache on each call and ignores both arguments. That lets a test initialize the
    // locator twice and see whether the inventory sync moves to the second cache. The other
    // services are null because these tests use the player data alone.
    std::shared_ptr<Tavo::PlayerDataCache> CreatePlayerDataCache(Tavo::IFileDriver*, int32_t) override
    {
        return std::make_shared<Tavo::PlayerDataCache>(nullptr);
    }
    std::shared_ptr<Tavo::CommonDataCache> CreateCommonDataCache(Tavo::IFileDriver*) override { return nullptr; }
    Tavo::IFileDriver* GetFileDriver() override { return nullptr; }
    Tavo::ResourceManager* GetResourceManager() override { return nullptr; }
    Tavo::MetricsWrapper* GetMetrics() override { return nullptr; }
};

class ProcessWideInstancesTest : public ::testing::Test {
protected:
    // The host is a local of the test body and is already gone when this runs, so the locator's
    // pointer to it is cleared first. Shutting down afterwards keeps the state from reaching the
    // next test.
    void TearDown() override
    {
        Tavo::SystemGofer::SetServiceHost(nullptr);
        Tavo::SystemGofer::Shutdown();
    }
};

TEST_F(ProcessWideInstancesTest, InventorySyncFollowsTheLocatorsPlayerData)
{
    // The locator is shared by the whole process, so the test first puts it into the state without
    // player data that the next check needs.
    Tavo::SystemGofer::Shutdown();
    EXPECT_EQ(Tavo::InventorySyncManager::GetInstance(), nullptr) << "no player data yet";

    CacheHost host;
    Tavo::SystemGofer::SetServiceHost(&host);
    // Each SystemGofer() is a temporary, yet the services created here are visible through the
    // next one, because the objects share their state.
    Tavo::SystemGofer().Initialize();
    Tavo::PlayerDataCache* cache = Tavo::SystemGofer().GetPlayerDataCache();
    ASSERT_NE(cache, nullptr);
    Tavo::InventorySyncManager* sync = Tavo::InventorySyncManager::GetInstance();
    ASSERT_NE(sync, nullptr);
    // Compares addresses: the manager must work on the locator's own cache, not on a copy of it.
    EXPECT_EQ(&sync->GetPlayerData(), cache);
    EXPECT_EQ(Tavo::InventorySyncManager::GetInstance(), sync) << "one instance";

    sync->SetPendingGrant(Tavo::InventorySyncManager::GetGrantKey("moon"));
    EXPECT_EQ(cache->mPendingGrant.mGemId, "moon") << "changes land in the locator's player data";

    // A new locator (and with it new player data) gets a manager bound to it.
    Tavo::SystemGofer::Shutdown();
    // The host is registered again, so the test doesn't depend on whether the shutdown kept it.
    Tavo::SystemGofer::SetServiceHost(&host);
    Tavo::SystemGofer().Initialize();
    Tavo::PlayerDataCache* replaced = Tavo::SystemGofer().GetPlayerDataCache();
    ASSERT_NE(replaced, nullptr);
    ASSERT_NE(Tavo::InventorySyncManager::GetInstance(), nullptr);
    // The manager is compared with the new cache instead of the old pointer with the new one,
    // since a new allocation may reuse a freed address and make two different caches look equal.
    EXPECT_EQ(&Tavo::InventorySyncManager::GetInstance()->GetPlayerData(), replaced);
}

// Describes a German device with fixed answers and no carrier country, so the expected country has
// to come from the device's own settings.
struct FixedDevice : Tavo::IDeviceLocale {
    std::string GetCountryCode() const override { return "DE"; }
    std::string GetLanguageCode() const override { return "de"; }
    std::string GetLocaleIdentifier() const override { return "de_DE"; }
    std::string GetPreferredLanguage() const override { return "de-DE"; }
    std::string GetCarrierCountryCode() const override { return ""; }
};

TEST_F(ProcessWideInstancesTest, LocaleProviderStartsEmptyUntilGivenItsSources)
{
    Tavo::LocaleProvider& locale = Tavo::LocaleProvider::GetInstance();
    EXPECT_EQ(&Tavo::LocaleProvider::GetInstance(), &locale);
    // The provider outlives each test, so the locale is worked out again before the first checks,
    // and again after each change of sources below.
    locale.SetDeviceLocale("");
    EXPECT_EQ(locale.GetCountry(), "");
    EXPECT_FALSE(locale.GetIsInEU());
    EXPECT_FALSE(locale.GetIsGermany());

    FixedDevice device;
    // The function ignores the key it is asked for and returns the same settings text each time.
    // "DE" is in its country list, which is what makes the EU check true for this device.
    locale.SetSources(&device, [](const std::string&) -> std::optional<std::string> {
        return std::string(R"({"EuCountryList":"AT,DE"})");
    });
    locale.SetDeviceLocale("");
    EXPECT_EQ(locale.GetCountry(), "DE");
    EXPECT_EQ(locale.GetLocaleIdentifier(), "de_DE");
    EXPECT_TRUE(locale.GetIsInEU());
    EXPECT_TRUE(locale.GetIsGermany());

    // The provider was given the device's address and lives on after the test, so it must let go
    // of it here. Working out the locale once more shows that "DE" and the EU answer are not kept
    // from the earlier sources.
    locale.SetSources(nullptr, {});  // the device goes away with the test
    locale.SetDeviceLocale("");
    EXPECT_EQ(locale.GetCountry(), "");
    EXPECT_FALSE(locale.GetIsInEU());
}

}  // namespace
