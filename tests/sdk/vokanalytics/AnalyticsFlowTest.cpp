#include <algorithm>
#include <cctype>

#include "sdk/vokanalytics/analytics/Firebase.h"
#include "sdk/vokanalytics/analytics/Interface.h"
#include "sdk/vokanalytics/analytics/VokAnalyticsReal.h"
#include "sdk/vokanalytics/core/Reachability.h"
#include "sdk/vokanalytics/core/Storage.h"
#include "sdk/vokanalytics/upload/Recorder.h"

#include "AnalyticsTestSupport.h"

namespace vokanalytics::test {
namespace {

using VJson = vokcentralservices::Json; // jsoncpp takes the name Json here

struct FlowFixture : ::testing::Test {
    Scratch scratch;
    LoopbackServer server{scratch};
    std::shared_ptr<vokcentralservices::VokPlatformLinux> platform = makeLinuxPlatform(scratch);
    std::shared_ptr<RecordingFirebaseClient> firebase = std::make_shared<RecordingFirebaseClient>();
    LogCapture log;

    std::string config(bool disabled = false) const
    {
        VJson analytics = {
            {"vokAnalytics", {{"applicationName", "gems"}, {"criticalEvents", {"must"}}}},
            {"upload", {{"endpoint", server.url("/analytics/v1/records")}}},
            {"endpoint",
             {{"sessionID", server.url("/analytics")},
              {"geoPublish", server.url("/analytics/geoservice/v2/publishdetailed")},
              {"cacheService", server.url("/analytics/api/v1/putData")}}},
            {"disabled", {{"eventBus", true}, {"cacheService", false}, {"performance", true}}},
            {"playerProfileService", {{"applicationId", "app42"}}}};
        // Comments are allowed in the configuration text.
        return "/* game */ " + VJson{{"csdk", {{"vokAnalytics", analytics}, {"disabled", {{"vokAnalytics", disabled}}}}}}.dump();
    }
    std::shared_ptr<IVokAnalytics> make(bool disabled = false)
    {
        VokAnalyticsHost host;
        host.platform = platform;
        host.folder = scratch.sub("sdk");
        host.firebase = firebase;
        return createVokAnalytics(config(disabled), {{"applicationVersion", "3.2"}}, host);
    }
    // The records the server kept.
    std::vector<VJson> kept()
    {
        std::vector<VJson> out;
        for (const std::string& line : server.logLines("analytics.log"))
            out.push_back(VJson::parse(line)["record"]);
        return out;
    }
    static bool has(const std::vector<VJson>& records, const std::string& st2)
    {
        for (const VJson& r : records)
            if (r.value("st2", "") == st2)
                return true;
        return false;
    }
    int requests(const std::string& path) { return static_cast<int>(server.server->Server().CountRequests(path)); }
};

TEST_F(FlowFixture, NothingLeavesBeforeConsentThenTheGamesCallsBecomeRecordsOnTheServer)
{
    auto analytics = make();
    auto& real = static_cast<VokAnalyticsReal&>(static_cast<VokAnalyticsLinux&>(*analytics).analytics());
    const std::string deviceId = analytics->getAnalyticsDeviceIdentifier();
    EXPECT_EQ(deviceId.rfind("UUID2-", 0), 0u) << deviceId;

    // Unanswered counts as refused: the game's event is dropped, the SDK's records wait on disk
    // and no request names the device.
    analytics->logEvent("level_done", "PROG", "LEVEL", "", 1, 0, {});
    analytics->logInAppPurchase(4.99, "gold.small", "", "", "", 10, 20, 300, {{"ft", 1}});
    ASSERT_TRUE(real.recorder().waitIdle(10000));
    EXPECT_EQ(requests("/analytics/v1/records"), 0);
    EXPECT_EQ(requests("/analytics/v1/sessions/games/*/devices/*"), 0);
    EXPECT_EQ(requests("/analytics/geoservice/v2/publishdetailed"), 0);
    EXPECT_FALSE(real.recorder().keptRecords().empty());
    EXPECT_FALSE(analytics->getCustomProperties()["usageSharing"]->getBool());

    // The text "true" is read as the yes it says.
    analytics->setCustomProperties({{"usageSharing", "true"}});
    EXPECT_TRUE(analytics->getCustomProperties()["usageSharing"]->getBool());
    ASSERT_TRUE(eventually([&] { return !analytics->getSessionIdentifier().empty(); }));
    analytics->setUserIdentifier("player-1");
    analytics->logEvent("level_done", "PROG", "LEVEL", "", 2, 0, {{"score", 1200LL}});
    analytics->logInAppPurchase(4.99, "gold.small", "", "", "", 10, 20, 300, {});
    real.recorder().submitRecords();
    ASSERT_TRUE(real.recorder().waitIdle(10000));
    EXPECT_TRUE(real.recorder().keptRecords().empty());

    const std::vector<VJson> records = kept();
    EXPECT_TRUE(has(records, "SESSION_START"));
    EXPECT_TRUE(has(records, "USAGE_SHARING_ENABLED"));
    int purchases = 0, revenues = 0, profileRevenues = 0, levels = 0;
    for (const VJson& r : records) {
        EXPECT_EQ(r["s"], deviceId);
        if (r.value("st2", "") == "IAP_SUCCESS") {
            ++purchases;
            EXPECT_EQ(r["v"], 499);
            EXPECT_EQ(r["json_data"]["iap_pack"], "gold.small");
        }
        // The revenue record goes to the event stream and, with the application id, to the profile stream.
        if (r["event_type"] == "mtu")
            (r["json_data"].contains("game_id") ? profileRevenues : revenues) += 1;
        if (r.value("n", "") == "level_done") {
            ++levels;
            EXPECT_EQ(r["sess_id"], analytics->getSessionIdentifier());
            EXPECT_EQ(r["i"], "SDK_CUSTOM");
        }
    }
    EXPECT_EQ(purchases, 2);
    EXPECT_EQ(revenues, 2);
    EXPECT_EQ(profileRevenues, 2);
    EXPECT_EQ(levels, 1);
    // The geolocation and the identity record went too, once the user had answered.
    ASSERT_TRUE(eventually([&] { return analytics->getGeoLocation()->countryCode == "ZZ"; }));
    // Its address names the game; the device's and the revenue ids went in headers.
    for (const TavoServer::ServerRequest& request : server.server->Server().GetRequests()) {
        if (request.path != "/analytics/geoservice/v2/publishdetailed")
            continue;
        EXPECT_EQ(request.rawQuery, "gameName=gems&gameId=app42");
        const auto header = [&](const char* name) {
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            const auto found = request.headers.find(lower);
            return found == request.headers.end() ? std::string() : found->second;
        };
        EXPECT_EQ(header(VokAnalyticsReal::kGeoDeviceHeader), deviceId);
        EXPECT_EQ(header(VokAnalyticsReal::kGeoRevenueHeader), analytics->getRevenueIdentifier());
    }
    ASSERT_TRUE(eventually([&] { return !server.logLines("analytics-cache.log").empty(); }));

    // Identifiers are never written to the log.
    const std::string logText = log.all();
    EXPECT_EQ(logText.find(deviceId), std::string::npos);
    EXPECT_EQ(logText.find(analytics->getSessionIdentifier()), std::string::npos);
    EXPECT_EQ(logText.find(analytics->getRevenueIdentifier()), std::string::npos);
    EXPECT_EQ(logText.find("player-1"), std::string::npos);

    // The device id stays in the keychain stand-in for the next run.
    analytics.reset();
    EXPECT_EQ(VokAnalyticsKeychainStorage(scratch.sub("sdk") + "/keychain", "com.vok.vokanalytics").stringForKey("s"),
              deviceId);
    EXPECT_EQ(make()->getAnalyticsDeviceIdentifier(), deviceId);
}

TEST_F(FlowFixture, ARefusalDropsWhatWasHeldAndNothingLeavesThenOrAtTheNextLaunch)
{
    {
        auto analytics = make();
        auto& real = static_cast<VokAnalyticsReal&>(static_cast<VokAnalyticsLinux&>(*analytics).analytics());
        // Before the answer a critical game event and the SDK's own records are held on disk.
        analytics->logEvent("must", "A", "B", "", 0, 0, {});
        ASSERT_TRUE(real.recorder().waitIdle(10000));
        ASSERT_FALSE(real.recorder().keptRecords().empty());
        analytics->setCustomProperties({{"usageSharing", false}});
        EXPECT_FALSE(analytics->getCustomProperties()["usageSharing"]->getBool());
        analytics->logEvent("must", "A", "B", "", 0, 0, {});
        analytics->logEvent("other", "A", "B", "", 0, 0, {});
        analytics->logInAppPurchase(4.99, "gold.small", "", "", "", 10, 20, 300, {});
        analytics->setUserIdentifier("player-1");
        real.recorder().submitRecords();
        ASSERT_TRUE(real.recorder().waitIdle(10000));
        EXPECT_TRUE(real.recorder().keptRecords().empty());
    }
    // The refusal holds at the next launch: its start keeps no record either.
    auto analytics = make();
    auto& real = static_cast<VokAnalyticsReal&>(static_cast<VokAnalyticsLinux&>(*analytics).analytics());
    analytics->logEvent("must", "A", "B", "", 0, 0, {});
    real.recorder().submitRecords();
    ASSERT_TRUE(real.recorder().waitIdle(10000));
    EXPECT_TRUE(real.recorder().keptRecords().empty());
    EXPECT_TRUE(kept().empty());
    EXPECT_EQ(server.server->Server().GetRequests().size(), 0u) << "no record, session, geolocation or cache request";
}

TEST_F(FlowFixture, IdentifiersAndLaunchBookkeepingCarryAcrossRuns)
{
    std::string deviceId;
    {
        auto analytics = make();
        auto& real = static_cast<VokAnalyticsReal&>(static_cast<VokAnalyticsLinux&>(*analytics).analytics());
        deviceId = analytics->getAnalyticsDeviceIdentifier();
        // A first launch makes a local revenue id from the device id and the launch time.
        EXPECT_EQ(analytics->getRevenueIdentifier().rfind(deviceId + "_", 0), 0u);
        // A synced id from the revenue-id service replacing the local one is reported once.
        real.internal_setRevID("REV-SYNCED", "linux", true);
        real.internal_setRevID("REV-SYNCED", "linux", true);
        EXPECT_EQ(analytics->getRevenueIdentifier(), "REV-SYNCED");
        // The run ends in the foreground after a memory warning.
        real.memoryWarningReceived();
        real.memoryWarningReceived();
        ASSERT_TRUE(real.recorder().waitIdle(10000));
        int orphans = 0;
        for (const StoredRecord& record : real.recorder().keptRecords())
            orphans += VJson::parse(record.data).value("st2", "") == "ORPHAN_REVID";
        EXPECT_EQ(orphans, 1);
    }
    auto analytics = make();
    auto& real = static_cast<VokAnalyticsReal&>(static_cast<VokAnalyticsLinux&>(*analytics).analytics());
    EXPECT_EQ(analytics->getAnalyticsDeviceIdentifier(), deviceId);
    EXPECT_EQ(analytics->getRevenueIdentifier(), "REV-SYNCED");
    ASSERT_TRUE(real.recorder().waitIdle(10000));
    std::vector<std::string> launch;
    for (const StoredRecord& record : real.recorder().keptRecords()) {
        const VJson r = VJson::parse(record.data);
        if (r.value("st2", "") == "APP_CRASH")
            EXPECT_EQ(r["json_data"]["mem_warnings"], 2);
        if (r["event_type"] == "apa" || r.value("st2", "") == "APP_CRASH")
            launch.push_back(r["event_type"].get<std::string>() + r.value("st2", ""));
    }
    // The first run's "apa" is still waiting in the cache; the second run adds the crash report.
    EXPECT_EQ(launch, (std::vector<std::string>{"apa", "evtAPP_CRASH"}));
}

TEST_F(FlowFixture, TheInHouseTargetedAdsChoiceIsReportedOnlyOnceMadeAndIsKeptForTheNextLaunch)
{
    // Never chosen: no choice is reported, so the game cannot take it for a yes or a no.
    EXPECT_EQ(make()->getCustomProperties().count("internalTargetedAds"), 0u);
    {
        auto analytics = make();
        analytics->setCustomProperties({{"internalTargetedAds", false}});
        const ValueMap chosen = analytics->getCustomProperties();
        ASSERT_EQ(chosen.count("internalTargetedAds"), 1u);
        EXPECT_FALSE(chosen.at("internalTargetedAds")->getBool());
    }
    // The next launch reports the no, and a later yes as it was made.
    auto analytics = make();
    ValueMap kept = analytics->getCustomProperties();
    ASSERT_EQ(kept.count("internalTargetedAds"), 1u);
    EXPECT_FALSE(kept.at("internalTargetedAds")->getBool());
    analytics->setCustomProperties({{"internalTargetedAds", true}});
    kept = analytics->getCustomProperties();
    EXPECT_TRUE(kept.at("internalTargetedAds")->getBool());
    // Coming of age makes no choice: the kept one is forgotten, for this launch and the next.
    static_cast<VokAnalyticsReal&>(static_cast<VokAnalyticsLinux&>(*analytics).analytics()).internal_userAgedUp();
    EXPECT_EQ(analytics->getCustomProperties().count("internalTargetedAds"), 0u);
    analytics.reset();
    EXPECT_EQ(make()->getCustomProperties().count("internalTargetedAds"), 0u);
}

TEST_F(FlowFixture, ASwitchedOffSdkIsInertAndTouchesNothing)
{
    auto analytics = make(true);
    analytics->logEvent("x", "A", "B", "", 0, 0, {});
    EXPECT_EQ(analytics->getGeoLocation(), nullptr);
    EXPECT_EQ(analytics->perfGetValues()[0], -1.0);
    EXPECT_TRUE(analytics->getCustomProperties().empty());
    EXPECT_FALSE(std::filesystem::exists(scratch.sub("sdk")));
}

TEST_F(FlowFixture, TypedEventsKeepTheirFixedShapes)
{
    auto analytics = make();
    auto& real = static_cast<VokAnalyticsReal&>(static_cast<VokAnalyticsLinux&>(*analytics).analytics());
    real.internal_initializeFirebase(VJson::object());
    analytics->logTutorialStepCompleted("intro", 7, 30, {});
    analytics->logCurrencySink(5, "hc", "", "", "m1", "", "", 1, 2, 3, {});
    analytics->logCurrencySink(5, "gems", "boost", "", "", "", "", 1, 2, 3, {});
    analytics->logAdvertisementOpportunity("after_round", "coins", 50, true, {});
    analytics->logMissionFailed("timeout", "m2", "daily", "", 1, 2, 3, {});
    analytics->setCustomProperties({{"usageSharing", true}});
    real.recorder().submitRecords();
    ASSERT_TRUE(real.recorder().waitIdle(10000));
    std::map<std::string, VJson> byKind;
    for (const VJson& r : kept())
        byKind[r.value("st2", "") + (r.contains("json_data") && r["json_data"].contains("cur") ? "+cur" : "")] = r;
    EXPECT_EQ(byKind["TUTORIAL_STEP_COMPLETED"]["json_data"]["tid"], "007_intro");
    EXPECT_EQ(byKind["TUTORIAL_STEP_COMPLETED"]["v"], 7);
    EXPECT_EQ(byKind["HC_SINK"]["json_data"]["mid"], "m1");
    EXPECT_EQ(byKind["TC_SINK+cur"]["json_data"]["cur"], "gems");
    EXPECT_EQ(byKind["AD_OPPORTUNITY"]["json_data"]["missed"], 1);
    EXPECT_EQ(byKind["MISSION_FAILED"]["st3"], "timeout");
    // Only the named currencies reach the third-party output.
    int spends = 0;
    for (const auto& call : firebase->calls())
        spends += call.name == "spend_virtual_currency";
    EXPECT_EQ(spends, 2);
}

} // namespace
} // namespace vokanalytics::test
