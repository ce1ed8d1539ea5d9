#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/features/liveops/inhouseads/AdTargetingProviders.h"
#include "game/features/liveops/inhouseads/InHouseAdTracking.h"
#include "game/features/liveops/inhouseads/VexlinInterstitial.h"

namespace {

using Tavo::VexlinInterstitial;

class FakeMarketing : public Vexlin::ServicePlatform::MarketingComponent {
public:
    void SetThrottle(std::shared_ptr<Vexlin::ServicePlatform::MosselThrottle> t) override { throttle = t; }
    void LoadAd(const std::string& placement, const std::string& uuid, const Tavo::AdvertTargetingParams& p,
                LoadResult loaded, RequestFailure failed) override
    {
        requests.push_back(placement + "|" + uuid);
        params = p;
        onLoaded = std::move(loaded);
        onFailed = std::move(failed);
    }
    void ShowAd(std::function<void(bool)> c, std::function<void()> o, LoadResult s) override
    {
        ++shows;
        closed = std::move(c);
        opened = std::move(o);
        shown = std::move(s);
    }
    Vexlin::ServicePlatform::IAd* GetCurrentAd() override { return current; }

    std::shared_ptr<Vexlin::ServicePlatform::MosselThrottle> throttle;
    std::vector<std::string> requests;
    Tavo::AdvertTargetingParams params;
    LoadResult onLoaded, shown;
    RequestFailure onFailed;
    std::function<void(bool)> closed;
    std::function<void()> opened;
    int shows = 0;
    Vexlin::ServicePlatform::IAd* current = nullptr;
};

class StubAd : public Vexlin::ServicePlatform::IAd {
public:
    void LoadAd(LoadCallback) override {}
    IAd* GetWrappedAd() override { return wrapped; }
    IAd* wrapped = nullptr;
};

class FixedParams : public Tavo::IAdvertTargetingProvider {
public:
    void GetAdvertTargetingParams(Tavo::AdvertTargetingParams& params) override
    {
        params["uuid"] = "u-1";
        params["gameMode"] = "early";
    }
};

class VexlinInterstitialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tavo::InHouseAdFacts facts;
        facts.track = [this](int id, const Tavo::TrackingPairs& pairs) {
            EXPECT_EQ(id, Tavo::kInHouseAdEvent);
            events.push_back(*pairs[0].value);
        };
        Tavo::SetInHouseAdFacts(facts);
        host.funnel.track = [this](int, const Tavo::TrackingPairs& pairs) {
            funnel.push_back(pairs[2].value.value_or("") + ":" + pairs[6].value.value_or(""));
        };
        host.gameState = [this] { return gameState; };
        host.pauseMusic = [this] { music.push_back("pause"); };
        host.resumeMusic = [this] { music.push_back("resume"); };
        host.debugTrace = [this](const std::string& line) { traces.push_back(line); };
    }
    void TearDown() override { Tavo::SetInHouseAdFacts({}); }

    VexlinInterstitial Make(bool withUuid = true)
    {
        Tavo::AdvertTargetingProviderList list;
        if (withUuid)
            list.Add(&fixed);
        list.Add(&Tavo::GameModeAdvertTargetingProvider::GetInstance());
        return VexlinInterstitial(marketing, list, host);
    }

    FakeMarketing marketing;
    FixedParams fixed;
    Tavo::VexlinInterstitialHost host;
    std::vector<std::string> events, funnel, music, traces;
    int gameState = 6;
};

TEST_F(VexlinInterstitialTest, ACycleLoadsShowsAndCloses)
{
    VexlinInterstitial ad = Make();
    ASSERT_TRUE(marketing.throttle);
    EXPECT_TRUE(marketing.throttle->IsEnabled());  // no sampling test: probability 1 passes
    EXPECT_FALSE(ad.Update());
    EXPECT_TRUE(marketing.requests.empty());

    ad.SetPlacement("MainMenu");
    EXPECT_TRUE(ad.Update());
    EXPECT_EQ(marketing.requests, std::vector<std::string>{"MainMenu|u-1"});
    EXPECT_EQ(marketing.params.at("gameMode"), "standard");  // the later provider overwrites
    EXPECT_EQ(Tavo::GetInHouseAdSession().lastTargetingParams, marketing.params);
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kLoading);
    ad.ResetToIdle();
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kLoading);

    StubAd inner, wrapper;
    inner.adId = "ad-7";
    inner.secondId = "cr-2";
    wrapper.wrapped = &inner;
    marketing.current = &wrapper;
    marketing.onLoaded(true, "");
    EXPECT_EQ(Tavo::GetInHouseAdSession().adId, "ad-7");
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kLoaded);

    EXPECT_TRUE(ad.Update());
    EXPECT_EQ(marketing.shows, 1);
    marketing.opened();
    marketing.shown(true, "");
    marketing.closed(true);
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kDone);
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(events, (std::vector<std::string>{"AdRequested", "AdReceived", "AdOpened", "AdDisplayed"}));
    std::vector<std::string> expected;
    for (int step : {0, 1, 2, 3, 8, 5})
        expected.push_back(std::string(Tavo::AdFunnelStepName(step)) + ":SUCCESS");
    EXPECT_EQ(funnel, expected);
    EXPECT_FALSE(ad.Update());
    ad.ResetToIdle();
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kIdle);
}

TEST_F(VexlinInterstitialTest, FailuresEndTheCycleAtTheNextUpdate)
{
    VexlinInterstitial ad = Make(false);
    ad.SetPlacement("GameOver");
    ad.Update();
    EXPECT_EQ(marketing.requests, std::vector<std::string>{"GameOver|"});
    marketing.onFailed(2, 500);
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kFailed);
    EXPECT_EQ(events.back(), "FailedRequest:500");
    EXPECT_EQ(funnel.back(), std::string(Tavo::AdFunnelStepName(1)) + ":FAILED - FailedRequest:500");
    EXPECT_FALSE(ad.Update());
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kDone);

    ad.ResetToIdle();
    ad.Update();
    marketing.onLoaded(false, "ImageLoadFailed");
    EXPECT_EQ(events.back(), "ImageLoadFailed");
    EXPECT_EQ(funnel.back(), std::string(Tavo::AdFunnelStepName(1)) + ":FAILED - ImageLoadFailed");
    EXPECT_FALSE(ad.ShowAd());
    EXPECT_EQ(traces.back(), "ShowAd: unknown state\n");
}

TEST_F(VexlinInterstitialTest, AnAdLoadedDuringARoundIsDiscarded)
{
    VexlinInterstitial ad = Make();
    ad.SetPlacement("DailyChallenge");
    ad.Update();
    marketing.onLoaded(true, "");
    gameState = VexlinInterstitial::kGameState;
    EXPECT_TRUE(ad.Update());
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kDone);
    EXPECT_EQ(marketing.shows, 0);
    EXPECT_FALSE(ad.LoadAd());
    EXPECT_EQ(traces.back(), "LoadAd: An ad is already pending.\n");
}

TEST(InHouseAdEventTest, TheTenSlotsCarryIdsSpendAndBalances)
{
    Tavo::InHouseAdFacts facts;
    facts.buildNumber = [] { return int64_t{1234}; };
    facts.balance = [](int currency) { return int64_t{10 + currency}; };
    facts.deviceId = [] { return std::string("dev"); };
    facts.userId = [] { return std::string("user"); };
    Tavo::SetInHouseAdFacts(facts);
    Tavo::GetInHouseAdSession().adId = "a";
    Tavo::GetInHouseAdSession().secondAdId = "b";
    Tavo::TrackingPairs pairs = Tavo::BuildInHouseAdEvent("ActionTaken", true);
    std::vector<std::string> values;
    for (const Tavo::TrackingPair& p : pairs)
        values.push_back(p.value.value_or("-"));
    EXPECT_EQ(values, (std::vector<std::string>{"ActionTaken", "a", "b", "1234", "", "-1.000000", "11,12,13,10", "dev",
                                                "user", ""}));
    EXPECT_EQ(pairs[4].keyType, 0);
    EXPECT_EQ(*Tavo::BuildInHouseAdEvent("AdClosed", false)[2].value, "");
    Tavo::SetInHouseAdFacts({});
}

TEST(AdTargetingProvidersTest, ServerNamesScreenSizeAndGameModeFillTheMap)
{
    Tavo::OverrideMosselParamProvider& server = Tavo::OverrideMosselParamProvider::GetInstance();
    server.SetParam("segment", "whale");
    EXPECT_EQ(server.GetParam("neverSent"), "");
    Tavo::ScreenResolutionProvider::GetInstance().SetSizeSource([] { return Tavo::ScreenResolutionProvider::Size{640, 1136}; });
    Tavo::GameModeAdvertTargetingProvider::GetInstance().SetModeSource([] { return std::string("dc"); });
    Tavo::AdvertTargetingParams params{{"segment", "old"}, {"Width", "1"}};
    server.GetAdvertTargetingParams(params);
    Tavo::ScreenResolutionProvider::GetInstance().GetAdvertTargetingParams(params);
    Tavo::GameModeAdvertTargetingProvider::GetInstance().GetAdvertTargetingParams(params);
    EXPECT_EQ(params, (Tavo::AdvertTargetingParams{{"segment", "whale"}, {"neverSent", ""}, {"Width", "640"},
                                                   {"Height", "1136"}, {"gameMode", "dc"}}));
    Tavo::ScreenResolutionProvider::GetInstance().SetSizeSource(nullptr);
    Tavo::GameModeAdvertTargetingProvider::GetInstance().SetModeSource(nullptr);

}

}  // namespace
