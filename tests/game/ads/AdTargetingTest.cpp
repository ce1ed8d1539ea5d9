// The targeting parameters of the in-house ad requests: the providers' order and who wins a key,
// and the entries of the ads layer's own providers.

#include <gtest/gtest.h>

#include <string>

#include "game/ads/targeting/AdTargetingProviders.h"
#include "game/ads/targeting/AdvertTargetingProviderList.h"
#include "game/data/CommonDataCache.h"

namespace ad_targeting_test {

TEST(AdTargetingTest, LaterProvidersWinAndTheServersOverridesWinOverAllButTheLastTwo)
{
    // A single instance for the whole process: the parameters set here remain after the test.
    Tavo::TargetedAdParamProvider& targeted = Tavo::TargetedAdParamProvider::GetInstance();
    targeted.SetParam("segment", "targeted");
    targeted.SetParam("gameMode", "targeted");
    targeted.SetParam("tier", "targeted");
    // Builds a provider that writes fixed entries. The entries are captured by value because the
    // provider is used after this call has returned.
    const auto writes = [](std::map<std::string, std::string> entries) {
        return std::make_shared<Tavo::CallTargetingProvider>([entries](Tavo::AdvertTargetingParams& params) {
            for (const auto& [key, value] : entries)
                params[key] = value;
        });
    };
    auto gameMode = writes({{"gameMode", "standard"}});
    auto overrides = writes({{"segment", "override"}, {"tier", "override"}, {"wrapper", "override"}});
    auto wrapper = writes({{"wrapper", "sdk"}});
    auto session = writes({{"segment", "session"}});
    Tavo::AdvertTargetingSlots slots;
    slots.sessionData = session.get();
    slots.targetedParams = &targeted;
    slots.gameMode = gameMode.get();
    slots.overrideParams = overrides.get();
    slots.sdkWrapper = wrapper.get();
    slots.rareGems = gameMode.get();  // listed already: asked once, in its first place
    Tavo::AdvertTargetingProviderList list(slots, {session, gameMode, overrides, wrapper});
    // Six slots are filled, but one provider fills two of them, so five remain. Adding a listed
    // provider again changes nothing either.
    EXPECT_EQ(list.Size(), 5u);
    list.AddProvider(&targeted);
    EXPECT_EQ(list.Size(), 5u);
    Tavo::AdvertTargetingParams params;
    list.CollectParams(params);
    // Each later write replaces the earlier one: gameMode goes from "targeted" to "standard", tier
    // from "targeted" to "override", and wrapper from "override" to "sdk".
    EXPECT_EQ(params, (Tavo::AdvertTargetingParams{
                          {"gameMode", "standard"}, {"segment", "override"}, {"tier", "override"}, {"wrapper", "sdk"}}));
}

TEST(AdTargetingTest, TheDeviceAndTheVideoAdsWriteTheirEntries)
{
    Tavo::DeviceAdvertData& device = Tavo::DeviceAdvertData::GetInstance();
    device.SetSources([] { return std::string("dev-1"); }, [] { return std::string("user-1"); });
    // Has no file driver, so this cache is used in memory only, without loading or saving.
    Tavo::CommonDataCache data(nullptr, Tavo::CommonDataCache::AppVersion{1, "1"});
    bool ready = false;
    // The clock is fixed at 100000 seconds and readiness is read through a reference, so the test
    // can change it later.
    Tavo::SupersonicVideoAdTracker videos(&data, [&ready] { return ready; }, [] { return std::int64_t{100000}; });
    Tavo::AdvertTargetingParams params;
    device.GetAdvertTargetingParams(params);
    videos.GetAdvertTargetingParams(params);
    // Before any video has been watched the hours are sent as -1, which keeps "never" apart from 0
    // hours.
    EXPECT_EQ(params, (Tavo::AdvertTargetingParams{{"uuid", "dev-1"},
                                                   {"VtrKruspUserID", "user-1"},
                                                   {"enableDevAds", "false"},
                                                   {"SupersonicVideoAd", "0"},
                                                   {"HoursSinceLastVideoAd", "-1"}}));
    ready = true;
    // The ad was watched 10805 seconds before the fixed clock; divided by 3600 and rounded down
    // that gives 3 hours.
    data.MarkVideoAdWatched(100000 - 3 * 3600 - 5);
    videos.GetAdvertTargetingParams(params);
    EXPECT_EQ(params["SupersonicVideoAd"], "1");
    EXPECT_EQ(params["HoursSinceLastVideoAd"], "3");
    // The device provider is shared by the whole process, so its sources are taken out again.
    device.SetSources(nullptr, nullptr);
}

} // namespace ad_targeting_test
