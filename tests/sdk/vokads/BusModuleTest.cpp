#include "sdk/vokads/bus/AdsEventHandler.h"
#include "sdk/vokads/bus/ConfigGetterEventHandler.h"
#include "sdk/vokads/bus/ShowTracker.h"
#include "sdk/vokads/core/ShowNotifications.h"
#include "tests/sdk/vokcentralservices/BusRecorder.h"

#include "AdsTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace vokads {

namespace {

using test::parse;
using vokcentralservices::test::BusRecorder;

// The advertising object as the module sees it: every call recorded as one line.
class CallLog : public Advertising {
public:
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mMutex);
        return mLines;
    }
    bool isLoaded(const std::string&, const std::string&, const Json&) override { return false; }
    void load(const std::string& type, const std::string& placement, const Json&) override
    {
        add("load " + type + " " + placement);
    }
    void show(const std::string& type, const std::string& placement, const Json&) override
    {
        add("show " + type + " " + placement);
    }
    void setCustomProperties(const Json& properties) override { add("props " + properties.dump()); }
    void internal_setDuduData(const std::string& data, const Json&) override { add("dudu " + data); }
    void internal_onNewSession() override { add("session"); }
    void internal_updateAdsFrequency(const Json& rules) override { add("frequency " + rules.dump()); }
    void internal_updateCrossPromotion(const std::string& type, const Json& mapping, const Json& impressions) override
    {
        add("crossPromo " + type + " " + mapping.dump() + " " + impressions.dump());
    }
    void setDelegate(std::weak_ptr<AdvertisingDelegate>) override {}
    std::shared_ptr<AdvertisingDelegate> delegate() const override { return nullptr; }
    void canCollectPersonalData(const PrivacyStatus&) override {}

private:
    void add(std::string line)
    {
        std::lock_guard lock(mMutex);
        mLines.push_back(std::move(line));
    }
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

class BusModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::uintptr_t handle = 9500;
        bus = vokcentralservices::createEventBus(++handle, "EventBus-adsmodule");
        logic = std::make_unique<BusRecorder>(bus, "@eb.logic", std::vector<std::string>{"#csdk.vokAds.evt", "#sdk.evt"},
                                              BusRecorder::As::Host);
        module = AdsEventHandler::create();
        module->start(bus, advertising, "1.2.3");
    }
    void TearDown() override
    {
        module.reset();
        logic.reset();
        vokcentralservices::destroyEventBus(bus);
    }
    // Publishes a request as the routing logic and lets the module handle it; the second fence
    // follows what the module published while handling it.
    void request(const char* action, const char* data)
    {
        logic->publish("#csdk.vokAds", action, data);
        logic->drain();
        logic->drain();
    }
    std::vector<vokcentralservices::test::RecordedEvent> published(const std::string& action)
    {
        std::vector<vokcentralservices::test::RecordedEvent> out;
        for (const auto& e : logic->events("#csdk.vokAds.evt"))
            if (e.action == action)
                out.push_back(e);
        return out;
    }

    vokeventbus_EventBus bus = nullptr;
    std::unique_ptr<BusRecorder> logic;
    std::shared_ptr<CallLog> advertising = std::make_shared<CallLog>();
    std::shared_ptr<AdsEventHandler> module;
};

TEST_F(BusModuleTest, AnnouncesItselfAndTakesRequestsOnlyFromTheRoutingLogic)
{
    EXPECT_EQ(logic->waitFor("#sdk.evt", "initialized").json(), parse(R"({"name": "VokAds", "version": "1.2.3"})"));
    {
        BusRecorder rogue(bus, "@rogue", {"#eb.error"});
        rogue.publish("#csdk.vokAds", "setUserID", R"({"id": "{\"playerId\": \"evil\"}"})");
        EXPECT_EQ(rogue.waitFor("#eb.error", "error").channel, "#eb.error");
    }
    request("setUserID", R"({"id": "{\"playerId\": \"p1\"}"})");
    request("updateGDPRConsentStatus", R"({"gdprApplies": true})");
    request("updateFrequency", R"({"frequency": {"interstitial": {}}})");
    EXPECT_EQ(advertising->lines(), (std::vector<std::string>{R"(dudu {"playerId": "p1"})", R"(props {"gdprApplies":true})",
                                                              R"(frequency {"interstitial":{}})"}));
}

TEST_F(BusModuleTest, PlacementEventsBecomeBusEvents)
{
    module->requestRulesConfig(std::string(R"({"f":1})"), "");
    VokAdsPlacementEvent started = makePlacementEvent("interstitial", "p", "loadStarted", "MAX");
    module->onPlacementEvent(started);
    started.error = makeError(6, "FrequencyCap limit.");
    started.extra = parse(R"({"frequencyRefreshRequired": true})");
    module->onPlacementEvent(started);
    VokAdsPlacementEvent shown = makePlacementEvent("interstitial", "p", "showStarted", "MAX");
    shown.extra = parse(R"({"adNetwork": "unity", "adUnit": "u"})");
    module->onPlacementEvent(shown);
    VokAdsPlacementEvent failed = makePlacementEvent("rewardedInterstitial", "r", "loadFinished", "MAX");
    failed.error = makeErrorWithUserInfo(3, Json{{"errorCode", "204"}});
    module->onPlacementEvent(failed);
    module->onRewardReceived(VokAdsReward{"id", "r", "rewardedInterstitial", "coins", 5, "MAX"});
    logic->drain();

    EXPECT_TRUE(published("loadStarted").empty());
    const auto rules = published("rulesConfigRequested");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].json(), parse(R"({"frequencyConfig": "{\"f\":1}"})")) << "the last known rules, no session";
    EXPECT_EQ(published("advertisementShown").at(0).json()["extra"], parse(R"({"servedByAdNetwork": "unity", "adUnit": "u"})"));
    EXPECT_EQ(published("advertisementFailedToLoad").at(0).json()["extra"]["errorCode"], "204");
    EXPECT_EQ(published("rewardReceived").at(0).json(),
              parse(R"({"placement": "r", "network": "MAX", "adType": "rewardedInterstitial", "item": "coins", "amount": 5})"));
}

TEST_F(BusModuleTest, SessionIdAsksForRulesThenStartsASession)
{
    request("sessionID", R"({"id": "abc"})");
    request("sessionID", R"({"id": ""})");
    const auto rules = published("rulesConfigRequested");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].json()["sessionID"], "abc");
    EXPECT_FALSE(rules[1].json().contains("sessionID"));
    EXPECT_EQ(advertising->lines(), (std::vector<std::string>{"session", "session"}));
}

TEST_F(BusModuleTest, MessagePlacementsLoadOnceAndShowWhenReady)
{
    request("rewardedInterstitialShowWhenReady", R"({"placement": "gift"})");
    request("rewardedInterstitialShowWhenReady", R"({"placement": "gift"})");
    module->onPlacementEvent(makePlacementEvent("rewardedInterstitial", "gift", "loadFinished", "MAX"));
    request("rewardedInterstitialPreLoad", "{}");
    module->onPlacementEvent(makePlacementEvent("rewardedInterstitial", "*", "loadFinished", "MAX"));
    request("rewardedInterstitialShowWhenReady", "{}");
    EXPECT_EQ(advertising->lines(),
              (std::vector<std::string>{"load rewardedInterstitial gift", "show rewardedInterstitial gift",
                                        "load rewardedInterstitial *", "show rewardedInterstitial *"}));
}

TEST_F(BusModuleTest, AMessagesAdStillLoadingShowsTheIndicatorUntilItLoadsOrThePlayerClosesIt)
{
    std::vector<std::string> indicator;
    std::function<void()> close;
    setLoadingIndicatorHost({[&](std::function<void()> onClose) {
                                 indicator.push_back("show");
                                 close = std::move(onClose);
                             },
                             [&] { indicator.push_back("hide"); }});
    module->enableIndicatorView();
    request("rewardedInterstitialShowWhenReady", R"({"placement": "gift"})");
    request("rewardedInterstitialShowWhenReady", R"({"placement": "gift"})");
    EXPECT_EQ(indicator, std::vector<std::string>{"show"});
    module->onPlacementEvent(makePlacementEvent("rewardedInterstitial", "gift", "loadFinished", "MAX"));
    EXPECT_EQ(indicator, (std::vector<std::string>{"show", "hide"}));
    // Closed by the player: the load that finishes later shows nothing.
    request("rewardedInterstitialShowWhenReady", R"({"placement": "bonus"})");
    ASSERT_TRUE(close);
    close();
    module->onPlacementEvent(makePlacementEvent("rewardedInterstitial", "bonus", "loadFinished", "MAX"));
    EXPECT_EQ(indicator, (std::vector<std::string>{"show", "hide", "show", "hide"}));
    EXPECT_EQ(advertising->lines(),
              (std::vector<std::string>{"load rewardedInterstitial gift", "show rewardedInterstitial gift",
                                        "load rewardedInterstitial bonus"}));
    setLoadingIndicatorHost({});
}

TEST_F(BusModuleTest, TheShowTrackerNamesTheConfiguredNetworkThatServedTheShow)
{
    VokAdsShowTracker tracker({"unityAds", "ironSource"});
    const std::pair<const char*, const char*> names[] = {
        {"ISUnityAdsAdapter", "unityAds"}, {"ironsourceadapter", "ironSource"}, {"MPInterstitialCustomEvent", "moPub"},
        {"GADFBAdapter", "facebook"},      {"Vungle", ""},
    };
    for (const auto& [className, network] : names)
        EXPECT_EQ(tracker.adNetworkForClassName(className).value_or(""), network) << className;

    module->trackAdShownFor({"unityAds"});
    postShowStarted("ISUnityAdsAdapter");
    VokAdsPlacementEvent shown = makePlacementEvent("rewardedInterstitial", "r", "showStarted", "IS");
    shown.extra = parse(R"({"adNetwork": "other"})");
    module->onPlacementEvent(shown);
    module->onPlacementEvent(shown);  // the notice is used once: the second falls back to the extra's
    logic->drain();
    const auto events = published("advertisementShown");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].json()["extra"], parse(R"({"servedByAdNetwork": "unityAds", "adNetwork": "other"})"));
    EXPECT_EQ(events[1].json()["extra"], parse(R"({"servedByAdNetwork": "other"})"));
}

TEST_F(BusModuleTest, CrossPromotionUpdatesNeedAMap)
{
    module->enableImpressionMapping();
    request("updateCrossPromo", "[1]");
    EXPECT_TRUE(advertising->lines().empty());
    request("updateCrossPromo", R"({"crossPromo": true, "crossPromoPlacementMapping": {"interstitial": {"p": "u"}},
                                    "impressionMapping": {"u": {"campaign_name": "c"}}})");
    request("updateCrossPromo", R"({"crossPromo": false, "crossPromoPlacementMapping": {"interstitial": {"p": "u"}}})");
    EXPECT_EQ(advertising->lines(),
              (std::vector<std::string>{R"(crossPromo interstitial {"p":"u"} {"u":{"campaign_name":"c"}})",
                                        "crossPromo rewardedInterstitial {} {\"u\":{\"campaign_name\":\"c\"}}",
                                        "crossPromo interstitial {} null", "crossPromo rewardedInterstitial {} null"}));
}

TEST(AdsConfigGetter, FirstOfAnswerAndTimeOutWins)
{
    static std::uintptr_t handle = 9700;
    vokeventbus_EventBus bus = vokcentralservices::createEventBus(++handle, "EventBus-adsconfig");
    {
        BusRecorder logic(bus, "@eb.logic", {"#csdk.vokAds.evt"}, BusRecorder::As::Host);
        std::vector<std::string> delivered;
        std::mutex m;
        auto record = [&](const std::string& config, const std::string& source) {
            std::lock_guard lock(m);
            delivered.push_back(source + " " + config);
        };
        std::function<void()> fire;
        auto getter = ConfigGetterEventHandler::create();
        getter->start(bus, "{\"built\":1}", record);
        getter->requestConfig(5000, [&](std::int64_t delay, std::function<void()> task) {
            EXPECT_EQ(delay, 5000);
            fire = task;
        });
        EXPECT_EQ(logic.waitFor("#csdk.vokAds.evt", "configRequested").json()["jsonConfig"], "{\"built\":1}");
        logic.publish("#csdk.vokAds", "reconfigure", R"({"jsonConfig": ""})");
        logic.drain();
        fire();
        ASSERT_EQ(delivered, (std::vector<std::string>{"app {\"built\":1}"}));

        auto timed = ConfigGetterEventHandler::create();
        timed->start(bus, "{\"built\":2}", record);
        timed->requestConfig(10, [&](std::int64_t, std::function<void()> task) { fire = task; });
        fire();
        logic.publish("#csdk.vokAds", "reconfigure", R"({"jsonConfig": "{\"remote\":1}", "source": "remote"})");
        logic.drain();
        EXPECT_EQ(delivered.back(), "app-timeout {\"built\":2}");
        EXPECT_EQ(delivered.size(), 2u);
    }
    vokcentralservices::destroyEventBus(bus);
}

} // namespace

} // namespace vokads
