/*
 * Runs the in-house interstitial through its load, show and close steps against fakes, then checks
 * the tracking event, the targeting providers and the process-wide marketing component.
 * FakeMarketing answers nothing by itself: it stores the callbacks it is handed, and a test calls
 * them by hand, so the state can be checked between any two steps. The fixture turns events,
 * funnel steps, music calls and traces into strings that are compared in order. Facts, session,
 * provider sources and platform settings are shared by the process, so a test that installs
 * lambdas over its own variables has to take them out again before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/features/liveops/inhouseads/AdTargetingProviders.h"
#include "game/features/liveops/inhouseads/InHouseAdTracking.h"
#include "game/features/liveops/inhouseads/VexlinInterstitial.h"
#include "game/ads/controller/AdController.h"
#include "game/features/liveops/inhouseads/MarketingPlatform.h"
#include "game/features/liveops/inhouseads/MosselAd.h"
#include "tests/game/ads/AdsFakes.h"
#include "tests/support/UsageAnswerScope.h"

namespace {

using Tavo::VexlinInterstitial;

// Stands in for the marketing component. Loading and showing leave their callbacks in members, so
// a load stays pending until a test calls onLoaded or onFailed, and a shown ad stays open until it
// calls closed.
class FakeMarketing : public Vexlin::ServicePlatform::Mossel {
public:
    using LoadResult = Vexlin::ServicePlatform::MosselLoadCallback;
    void SetThrottle(std::shared_ptr<Vexlin::ServicePlatform::MosselThrottle> t) override { throttle = t; }
    void LoadAd(const std::string& placement, const std::string& uuid, const Tavo::AdvertTargetingParams& p,
                LoadResult loaded, Vexlin::ServicePlatform::MosselErrorCallback failed) override
    {
        // Placement and uuid are joined with a bar, so a request without a uuid still shows as
        // "GameOver|".
        requests.push_back(placement + "|" + uuid);
        params = p;
        onLoaded = std::move(loaded);
        onFailed = std::move(failed);
    }
    bool ShowAd(std::function<void(bool)> c, std::function<void()> o,
                Vexlin::ServicePlatform::IAd::ShowResultCallback s) override
    {
        ++shows;
        closed = std::move(c);
        opened = std::move(o);
        shown = std::move(s);
        // True means that the show was started. The outcome comes later through shown and closed,
        // which a test must call itself.
        return true;
    }
    std::shared_ptr<Vexlin::ServicePlatform::IAd> GetCurrentAd() override { return current; }
    bool IsAdLoaded() override { return false; }
    void GetAds(std::string, std::string, Vexlin::ServicePlatform::MosselPayload, Vexlin::ServicePlatform::MosselAdsCallback,
                Vexlin::ServicePlatform::MosselAdsErrorCallback) override
    {
    }
    void SetDriverFlag(bool) override {}
    bool GetDriverFlag() override { return false; }
    // std::to_string turns a bool into 0 or 1, so SetConsentFlagA(true) records "A1". The consent
    // and identity setters share one list, which shows both which setter was reached and in what
    // order.
    void SetConsentFlagA(bool flag) override { flags.push_back("A" + std::to_string(flag)); }
    void SetUserId(const std::string& id) override { flags.push_back("id:" + id); }
    void SetThirdPartyAdsOptOut(bool optOut) override { flags.push_back("optOut" + std::to_string(optOut)); }
    void SetConsentFlagB(bool flag) override { flags.push_back("B" + std::to_string(flag)); }
    void SetConsentFlagC(bool flag) override { flags.push_back("C" + std::to_string(flag)); }
    void SetLogLevel(int) override {}
    int GetLastHttpStatus() override { return 0; }
    std::string GetLastResponseBody() override { return {}; }
    std::string GetBaseUrl() override { return {}; }
    void SetBaseUrl(const std::string&) override {}

    std::shared_ptr<Vexlin::ServicePlatform::MosselThrottle> throttle;
    std::vector<std::string> requests, flags;
    Tavo::AdvertTargetingParams params;
    LoadResult onLoaded;
    Vexlin::ServicePlatform::IAd::ShowResultCallback shown;
    Vexlin::ServicePlatform::MosselErrorCallback onFailed;
    std::function<void(bool)> closed;
    std::function<void()> opened;
    int shows = 0;
    std::shared_ptr<Vexlin::ServicePlatform::IAd> current;
};

class StubAd : public Vexlin::ServicePlatform::IAd {
public:
    void LoadAd(LoadCallback) override {}
    bool Show(ClosedCallback, ClickedCallback, OpenedCallback, ShowResultCallback) override { return false; }
    bool IsLoaded() override { return false; }
    std::string ToString() override { return "StubAd"; }
    // The wrapped ad is a plain pointer that this stub doesn't own, so the test must keep the
    // inner ad alive for as long as the wrapper may be asked for it.
    IAd* GetWrappedAd() override { return wrapped; }
    IAd* wrapped = nullptr;
};

// Supplies the uuid and also a "gameMode" that differs from what the game mode provider writes, so
// that a test can see which of the two providers had the last word.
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
            // The first pair holds the event's name. It is dereferenced without a check, so an
            // event must carry a value there.
            events.push_back(*pairs[0].value);
        };
        Tavo::SetInHouseAdFacts(facts);
        host.funnel.track = [this](int, const Tavo::TrackingPairs& pairs) {
            // Keeps the step name (slot 2) and its result (slot 6) of a funnel report, joined by a
            // colon, for example a step name followed by ":SUCCESS". An absent value becomes empty
            // text.
            funnel.push_back(pairs[2].value.value_or("") + ":" + pairs[6].value.value_or(""));
        };
        // Reads the member at the time of the call, so a test can change gameState after the
        // interstitial has been built.
        host.gameState = [this] { return gameState; };
        host.pauseMusic = [this] { music.push_back("pause"); };
        host.resumeMusic = [this] { music.push_back("resume"); };
        host.debugTrace = [this](const std::string& line) { traces.push_back(line); };
    }
    // The installed track lambda captures this fixture, while the facts live on in the process.
    // Left in place, the next event would write into a destroyed object.
    void TearDown() override { Tavo::SetInHouseAdFacts({}); }

    // Builds the interstitial over the fakes. Anything a test wants to change in host is set
    // before this call. Without the uuid provider the request goes out with an empty uuid.
    VexlinInterstitial Make(bool withUuid = true)
    {
        Tavo::AdvertTargetingProviderList list;
        if (withUuid)
            list.AddProvider(&fixed);
        // Comes second on purpose: providers fill one map in list order, so its "gameMode"
        // replaces the "early" written by FixedParams.
        list.AddProvider(&Tavo::GameModeAdvertTargetingProvider::GetInstance());
        return VexlinInterstitial(marketing, list, host);
    }

    // The loading tests set no usage answer themselves and rely on the one this scope gives. The
    // consent test replaces it with SetAnswer.
    Tavo::test::UsageAnswerScope given;
    FakeMarketing marketing;
    FixedParams fixed;
    Tavo::VexlinInterstitialHost host;
    std::vector<std::string> events, funnel, music, traces;
    // A loaded ad is shown under this value. Under VexlinInterstitial::kGameState it is dropped
    // instead.
    int gameState = 6;
};

TEST_F(VexlinInterstitialTest, ACycleLoadsShowsAndCloses)
{
    VexlinInterstitial ad = Make();
    ASSERT_TRUE(marketing.throttle);
    EXPECT_TRUE(marketing.throttle->IsEnabled());  // no sampling test: probability 1 passes
    // Without a placement Update has nothing to ask for: it returns false and sends no request.
    EXPECT_FALSE(ad.Update());
    EXPECT_TRUE(marketing.requests.empty());

    ad.SetPlacement("MainMenu");
    EXPECT_TRUE(ad.Update());
    EXPECT_EQ(marketing.requests, std::vector<std::string>{"MainMenu|u-1"});
    EXPECT_EQ(marketing.params.at("gameMode"), "standard");  // the later provider overwrites
    EXPECT_EQ(Tavo::GetInHouseAdSession().lastTargetingParams, marketing.params);
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kLoading);
    // A reset is ignored while a load is pending. The state stays kLoading, so the answer still to
    // come finds the cycle it belongs to.
    ad.ResetToIdle();
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kLoading);

    // The ids are put on the inner ad alone. Finding "ad-7" in the session shows that they are
    // read through GetWrappedAd and not from the wrapper. The current ad has to be in place before
    // onLoaded runs, because that is when the id is taken.
    StubAd inner;
    auto wrapper = std::make_shared<StubAd>();
    inner.mId = "ad-7";
    inner.mProvider = "cr-2";
    wrapper->wrapped = &inner;
    marketing.current = wrapper;
    marketing.onLoaded(true, "");
    EXPECT_EQ(Tavo::GetInHouseAdSession().adId, "ad-7");
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kLoaded);

    // The first Update requested the ad, and this one, finding it loaded, shows it.
    EXPECT_TRUE(ad.Update());
    EXPECT_EQ(marketing.shows, 1);
    marketing.opened();
    marketing.shown(true, "");
    marketing.closed(true);
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kDone);
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(events, (std::vector<std::string>{"AdRequested", "AdReceived", "AdOpened", "AdDisplayed"}));
    std::vector<std::string> expected;
    // The steps are listed in the order they are reported, which isn't numeric: step 8 comes
    // before step 5.
    for (int step : {0, 1, 2, 3, 8, 5})
        expected.push_back(std::string(Tavo::AdFunnelStepName(step)) + ":SUCCESS");
    EXPECT_EQ(funnel, expected);
    // A finished cycle doesn't restart by itself. Update keeps returning false until ResetToIdle,
    // which works here because no load is pending.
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
    // The status becomes part of the event name: 500 gives "FailedRequest:500", and the funnel
    // repeats that text behind "FAILED - " at step 1.
    marketing.onFailed(Vexlin::ServicePlatform::kMosselErrorHttpServer, 500);
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kFailed);
    EXPECT_EQ(events.back(), "FailedRequest:500");
    EXPECT_EQ(funnel.back(), std::string(Tavo::AdFunnelStepName(1)) + ":FAILED - FailedRequest:500");
    // A failure isn't final at once: the state waits in kFailed until the next Update moves it to
    // kDone.
    EXPECT_FALSE(ad.Update());
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kDone);

    ad.ResetToIdle();
    ad.Update();
    // The second way to fail: the load callback itself reports false. Its message is then used as
    // the event name unchanged, with no status added.
    marketing.onLoaded(false, "ImageLoadFailed");
    EXPECT_EQ(events.back(), "ImageLoadFailed");
    EXPECT_EQ(funnel.back(), std::string(Tavo::AdFunnelStepName(1)) + ":FAILED - ImageLoadFailed");
    EXPECT_FALSE(ad.ShowAd());
    EXPECT_EQ(traces.back(), "ShowAd: unknown state\n");
}

TEST_F(VexlinInterstitialTest, NothingIsRequestedWithoutTheUsageSharingConsent)
{
    VexlinInterstitial ad = Make();
    ad.SetPlacement("MainMenu");
    // No answer yet counts the same as a refusal. The state stays kIdle in both cases, so the
    // second pass through the loop starts from the same place as the first.
    for (Tavo::UsageAnswer answer : {Tavo::UsageAnswer::kNone, Tavo::UsageAnswer::kRefused}) {
        Tavo::UsageConsent::SetAnswer(answer);
        EXPECT_FALSE(ad.Update());
        EXPECT_EQ(traces.back(), "LoadAd: no usage-sharing consent; nothing is requested.\n");
    }
    EXPECT_TRUE(marketing.requests.empty());
    EXPECT_TRUE(events.empty()) << "no request was made, so none is reported";
    EXPECT_TRUE(funnel.empty());
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kIdle);
}

TEST_F(VexlinInterstitialTest, AnAdLoadedDuringARoundIsDiscarded)
{
    VexlinInterstitial ad = Make();
    ad.SetPlacement("DailyChallenge");
    ad.Update();
    marketing.onLoaded(true, "");
    // The round starts after the ad has arrived. Update still returns true, although it drops the
    // ad instead of showing it.
    gameState = VexlinInterstitial::kGameState;
    EXPECT_TRUE(ad.Update());
    EXPECT_EQ(ad.GetState(), VexlinInterstitial::kDone);
    EXPECT_EQ(marketing.shows, 0);
    // The discarded ad leaves the cycle in kDone, where a direct LoadAd is refused as if an ad
    // were pending. ResetToIdle has to come first.
    EXPECT_FALSE(ad.LoadAd());
    EXPECT_EQ(traces.back(), "LoadAd: An ad is already pending.\n");
}

TEST(InHouseAdEventTest, TheTenSlotsCarryIdsSpendAndBalances)
{
    Tavo::InHouseAdFacts facts;
    facts.buildNumber = [] { return int64_t{1234}; };
    // Each currency gets its own balance, 10 plus its number, so the text "11,12,13,10" shows that
    // currencies 1, 2, 3 and then 0 are written.
    facts.balance = [](int currency) { return int64_t{10 + currency}; };
    facts.deviceId = [] { return std::string("dev"); };
    facts.userId = [] { return std::string("user"); };
    Tavo::SetInHouseAdFacts(facts);
    Tavo::GetInHouseAdSession().adId = "a";
    Tavo::GetInHouseAdSession().secondAdId = "b";
    Tavo::TrackingPairs pairs = Tavo::BuildInHouseAdEvent("ActionTaken", true);
    std::vector<std::string> values;
    // An absent value would show as "-", which keeps it apart from a value that is present but
    // empty. The expected list has no "-", so every slot carries a value.
    for (const Tavo::TrackingPair& p : pairs)
        values.push_back(p.value.value_or("-"));
    EXPECT_EQ(values, (std::vector<std::string>{"ActionTaken", "a", "b", "1234", "", "-1.000000", "11,12,13,10", "dev",
                                                "user", ""}));
    EXPECT_EQ(pairs[4].keyType, 0);
    // With false as the second argument the slot of the second ad id is sent empty, although the
    // session still holds "b".
    EXPECT_EQ(*Tavo::BuildInHouseAdEvent("AdClosed", false)[2].value, "");
    Tavo::SetInHouseAdFacts({});
}

TEST(AdTargetingProvidersTest, ServerNamesScreenSizeAndGameModeFillTheMap)
{
    Tavo::OverrideMosselParamProvider& server = Tavo::OverrideMosselParamProvider::GetInstance();
    server.SetParam("segment", "whale");
    // Asking for an unknown name returns empty text and also remembers the name: "neverSent" turns
    // up in the filled map below with an empty value.
    EXPECT_EQ(server.GetParam("neverSent"), "");
    Tavo::ScreenResolutionProvider::GetInstance().SetSizeSource([] { return Tavo::ScreenResolutionProvider::Size{640, 1136}; });
    Tavo::GameModeAdvertTargetingProvider::GetInstance().SetModeSource([] { return std::string("dc"); });
    // Two keys are filled beforehand to show that providers overwrite: "old" becomes "whale", and
    // "1" becomes "640".
    Tavo::AdvertTargetingParams params{{"segment", "old"}, {"Width", "1"}};
    server.GetAdvertTargetingParams(params);
    Tavo::ScreenResolutionProvider::GetInstance().GetAdvertTargetingParams(params);
    Tavo::GameModeAdvertTargetingProvider::GetInstance().GetAdvertTargetingParams(params);
    EXPECT_EQ(params, (Tavo::AdvertTargetingParams{{"segment", "whale"}, {"neverSent", ""}, {"Width", "640"},
                                                   {"Height", "1136"}, {"gameMode", "dc"}}));
    // The providers are singletons, so their sources would outlast this test. The cycle test
    // expects the mode "standard", which a leftover "dc" source would change.
    Tavo::ScreenResolutionProvider::GetInstance().SetSizeSource(nullptr);
    Tavo::GameModeAdvertTargetingProvider::GetInstance().SetModeSource(nullptr);

}

}  // namespace

// The process's marketing component and in-house interstitial over the game's drivers.
namespace marketing_platform_test {

// Keeps each posted address and its completion without sending anything, so the test plays the ad
// server by calling a completion with a status and a body.
class NoNetworker : public Vexlin::ServicePlatform::MosselNetworker {
public:
    void Get(const std::string&, Completion) override {}
    void Post(const std::string& url, const std::string&, Completion done) override
    {
        urls.push_back(url);
        completions.push_back(std::move(done));
    }
    std::vector<std::string> urls;
    std::vector<Completion> completions;
};

TEST(MarketingPlatformTest, OneComponentWithBothDriversAndAMediationReplyShowsTheDefaultInterstitial)
{
    Tavo::test::UsageAnswerScope given;
    auto networker = std::make_shared<NoNetworker>();
    Tavo::MarketingPlatformSettings settings;
    int made = 0;
    // The counter shows that asking for the component twice builds it once. It is captured by
    // reference, so these settings must be replaced before the test returns.
    settings.makeNetworker = [&made, networker] {
        ++made;
        return networker;
    };
    settings.adServingUrl = [] { return std::string("https://ads.example.org/"); };
    Tavo::SetMarketingPlatformSettings(settings);
    auto ads = std::make_shared<Tavo::test::RecordingAds>();
    // Marks the default interstitial as loaded, so the mediation driver finds it ready when the
    // reply names its provider.
    ads->loaded.insert("interstitial/DefaultInterstitial");
    Tavo::AdControllerHost host;
    host.sdkReady = [] { return true; };
    host.ads = [ads] { return ads; };
    Tavo::AdController::GetInstance().SetHost(host);

    Vexlin::ServicePlatform::MarketingComponent* component = Tavo::GetMarketingComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(Tavo::GetMarketingComponent(), component);
    EXPECT_EQ(made, 1);
    Tavo::VexlinInterstitial* interstitial = Tavo::GetVexlinInterstitial();
    ASSERT_NE(interstitial, nullptr);
    EXPECT_EQ(Tavo::GetVexlinInterstitial(), interstitial);

    // "google_dfp": the mediation interstitial, whatever unit the reply names.
    bool loaded = false;
    component->LoadAd("GameOver", "u", {}, [&loaded](bool ok, const std::string&) { loaded = ok; }, {});
    ASSERT_EQ(networker->urls.size(), 1u);
    EXPECT_EQ(networker->urls[0], "https://ads.example.org/3/vtrkrusp/ios/en/GameOver");
    // The reply is handled inside this call, so loaded can be checked on the next line. The unit
    // name in it has no effect on which interstitial is shown.
    networker->completions[0](200, R"({"provider":"google_dfp","payload":{"ad_unit_id":"any-unit"}})");
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(component->ShowAd({}, {}, {}));
    EXPECT_EQ(ads->calls.back(), "show interstitial/DefaultInterstitial");

    // "mossel": the game's creative from "asset" and "action"; without either, the empty ad.
    Tavo::MosselDriver mossel;
    EXPECT_EQ(mossel.GetName(), "mossel");
    // An asset without an action isn't enough, and the driver returns an empty ad, not a null
    // pointer.
    EXPECT_EQ(mossel.CreateAd({{"asset", "https://cdn.example.org/a.png"}})->ToString(), "NoAdImpl");
    auto ad = std::dynamic_pointer_cast<Tavo::MosselAd>(
        mossel.CreateAd({{"asset", "https://cdn.example.org/a.png"}, {"action", "openstore"}}));
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->ToString(), "AppStoreViewAd: \n");

    // The component is shut down first, while the host and settings it was built with are still in
    // place. The completions are cleared by hand because calling one leaves it stored.
    Tavo::ShutDownMarketingPlatform();
    Tavo::AdController::GetInstance().SetHost({});
    Tavo::SetMarketingPlatformSettings({});
    networker->completions.clear();
}

TEST_F(VexlinInterstitialTest, ConsentAndIdentityGoToTheComponentUnderItsNames)
{
    host.playerServicesId = [] { return std::string("corvane-9"); };
    VexlinInterstitial ad = Make();
    // One call produces two entries, the player's id and then flag A.
    ad.SetPlayerInfo(true);
    ad.SetTargetedAdsOptOut(true);
    // The letters shift between the two sides: the interstitial's flag A reaches the component as
    // B, and its flag B as C. The expected "B0" and "C1" pin that mapping.
    ad.SetMarketingFlagA(false);
    ad.SetMarketingFlagB(true);
    EXPECT_EQ(marketing.flags, (std::vector<std::string>{"id:corvane-9", "A1", "optOut1", "B0", "C1"}));
}

}  // namespace marketing_platform_test
