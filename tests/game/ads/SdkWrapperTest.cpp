// The start-up record with its three documents, the component container and the SDK wrapper with
// its consent handling, over recording components.
#include "game/ads/sdk/SdkInitArgs.h"
#include "game/ads/sdk/ZubSDKComponents.h"
#include "game/ads/sdk/ZubSDKWrapper.h"

#include "sdk/vokads/api/AdsFactory.h"
#include "sdk/vokads/api/Advertising.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"
#include "tests/game/ads/AdsFakes.h"
#include "tests/sdk/vokcentralservices/FakePlatform.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tavo {

namespace {

// The notice counts as accepted in each result built here; only the placement, the error and the
// ads choice vary between the tests.
vokcentralservices::ConsentResult consentResult(const std::string& placement, const std::string& error,
                                               bool adsAccepted)
{
    vokcentralservices::ConsentResult result;
    result.placement = placement;
    result.error = error;
    result.status.noticeAccepted = true;
    result.status.adsAccepted = adsAccepted;
    return result;
}

// The wrapper is a singleton shared by all tests in the process, so SetUp gives it recording
// makers and a recording host and TearDown puts the defaults back. Each test calls Init itself,
// which leaves room to check the state before it.
class SdkWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZubSDKWrapper& w = wrapper();
        ZubSDKComponents::Makers makers;
        // The central services are the real ones, built over a fake platform, with only their
        // consent part scripted. Consent results therefore travel the real route to the wrapper.
        makers.centralServices = [this](const zubsdk::InitArgs& args, const std::string& config) {
            vokcentralservices::CentralServicesBuilders builders;
            builders.consent = [this](const vokcentralservices::CentralServicesParts&) { return consent; };
            // Copied when the component is made, so a test can see which start-up values had been
            // collected by then.
            seenValues = args.values;
            return vokcentralservices::createVokCentralServices(platform, {}, config, {}, builders);
        };
        makers.ads = [this](const zubsdk::InitArgs&, const std::string&) { return ads; };
        w.SetMakers(makers);
        ZubSDKHost host;
        host.postMessage = [this](int message) { messages.push_back(message); };
        host.startLegalTrackersUpdate = [this](int kind) { serverUpdates.push_back(kind); };
        host.warning = [this](const std::string& category, const std::string&) { warnings.push_back(category); };
        // Tasks are stored, not run. A test decides when the main thread gets its turn and can
        // look at the state before and after.
        host.runOnMain = [this](std::function<void()> task) { mainQueue.push_back(std::move(task)); };
        w.SetHost(host);
    }
    void TearDown() override
    {
        wrapper().Reset();
        // The host and the makers hold lambdas that point to this fixture. They are replaced here
        // because the singleton lives on after the fixture is gone.
        wrapper().SetHost({});
        wrapper().SetMakers(ZubSDKComponents::DefaultMakers());
    }
    static ZubSDKWrapper& wrapper() { return ZubSDKWrapper::GetInstance(); }
    void runMainQueue()
    {
        // The queue is emptied before the tasks run. A task that posts another one would otherwise
        // grow the vector while it is being walked; this way the new task waits for the next call.
        auto tasks = std::move(mainQueue);
        mainQueue.clear();
        for (auto& task : tasks)
            task();
    }
    // The central services report a consent result on their worker.
    void report(const vokcentralservices::ConsentResult& result)
    {
        // Needs a callback registered on the scripted consent, so tests call Init before they
        // report. The assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(consent->callback);
        consent->callback->onConsentUpdated(result);
    }

    std::shared_ptr<vokcentralservices::test::FakePlatform> platform =
        std::make_shared<vokcentralservices::test::FakePlatform>();
    // The fixture and the component share these objects, so what they recorded can be read while
    // the wrapper is using them.
    std::shared_ptr<test::ScriptedConsent> consent = std::make_shared<test::ScriptedConsent>();
    std::shared_ptr<test::RecordingAds> ads = std::make_shared<test::RecordingAds>();
    std::map<std::string, std::string> seenValues;
    std::vector<int> messages;
    std::vector<int> serverUpdates;
    std::vector<std::string> warnings;
    std::vector<std::function<void()>> mainQueue;
};

TEST(SdkInitArgs, ThreeDocumentsReplaceWhateverTheRecordHeld)
{
    zubsdk::InitArgs args;
    // One key that the call does not write and one that it does: afterwards only 0, 1 and 3 may
    // remain, so 5 must be gone and the "old" text replaced.
    args.configs[5] = "{}";
    args.configs[0] = "old";
    SdkBuildSettings settings;
    // The quote shows that settings are escaped when they are put into the document. Unescaped, it
    // would end the string early and the document would no longer parse.
    settings.adsAppKey = "key\"with quote";
    settings.offerwallKey = "offerwall-key";
    settings.applicationId = "org.example.app";
    settings.analyticsAppName = "App_Name";
    AddPlatformSdkConfigs(args, settings);
    ASSERT_EQ(args.configs.size(), 3u);
    ASSERT_TRUE(args.configs.count(0) && args.configs.count(1) && args.configs.count(3));

    // The documents contain comments, so they have to be read with the ads SDK's own config parser
    // and not as strict JSON.
    const vokads::Json ads = vokads::parseAdsConfig(args.configs[0]);
    const vokads::Json analytics = vokads::parseAdsConfig(args.configs[1]);
    const vokads::Json central = vokads::parseAdsConfig(args.configs[3]);
    ASSERT_TRUE(ads.is_object() && analytics.is_object() && central.is_object()) << "each parses with its comments";

    EXPECT_EQ(ads["csdk"]["vokAds"]["ironSource"]["appKey"], "key\"with quote") << "a setting stays one string";
    EXPECT_EQ(ads["csdk"]["vokAds"]["components"]["offerWall"], "tapjoy");
    EXPECT_EQ(ads["csdk"]["vokAds"]["ironSource"]["rewardedInterstitialPlacementMapping"]["*"], "DefaultRewardedVideo");
    EXPECT_EQ(ads["csdk"]["vokAds"]["tapjoy"]["offerWallPlacementMapping"]["*"], "Offerwall_Shards");
    EXPECT_EQ(ads["csdk"]["vokAds"]["tapjoy"]["sdkKey"], "offerwall-key")
        << "the offerwall's network starts only with its key";
    EXPECT_EQ(ads["csdk"]["vokAds"]["disabled"]["suppressionRules"], true);
    EXPECT_EQ(analytics["csdk"]["vokAnalytics"]["vokAnalytics"]["applicationName"], "App_Name");
    EXPECT_EQ(analytics["csdk"]["vokAnalytics"]["playerProfileService"]["applicationId"], "org.example.app");
    EXPECT_FALSE(analytics["csdk"]["vokAnalytics"].contains("upload")) << "no endpoint: the SDK's default";
    EXPECT_EQ(central["csdk"]["vokCentralServices"]["applicationId"], "org.example.app");
    EXPECT_EQ(central["csdk"]["vokCentralServices"]["consent"]["ccpaOptInFromTAConsent"], true);
    EXPECT_EQ(central["csdk"]["vokCentralServices"]["tags"]["environment"], "production");
    EXPECT_TRUE(analytics["csdk"]["disabled"].empty() && central["csdk"]["disabled"].empty())
        << "the kill switches exist only as comments";

    // The setting ends in a slash, and both expected endpoints have just one slash before
    // "analytics". The record is already filled at this point, so the second call also shows that
    // document 1 is rewritten.
    settings.analyticsServer = "http://127.0.0.1:1/";
    AddPlatformSdkConfigs(args, settings);
    const vokads::Json withServer = vokads::parseAdsConfig(args.configs[1])["csdk"]["vokAnalytics"];
    EXPECT_EQ(withServer["upload"]["endpoint"], "http://127.0.0.1:1/analytics/v1/records");
    EXPECT_EQ(withServer["endpoint"]["sessionID"], "http://127.0.0.1:1/analytics");
}

TEST(SdkInitArgs, ThePlatformContextAsksForTheViewOnEachCall)
{
    zubsdk::InitArgs args;
    makeInitArgsForPlatform(args);
    EXPECT_EQ(args.platformContext(), nullptr);
    int first = 0;
    int second = 0;
    // The provider captures this variable by reference. The record must ask it on each call,
    // because a pointer kept from the first call would still give &first after the change below.
    void* current = &first;
    SetRootViewProvider([&] { return current; });
    EXPECT_EQ(args.platformContext(), &first);
    current = &second;
    EXPECT_EQ(args.platformContext(), &second);
    // The provider refers to locals of this test, so it is removed before they go out of scope.
    SetRootViewProvider(nullptr);
}

TEST_F(SdkWrapperTest, ConsentStartsRefusedAndNothingReachesTheSdksBeforeAnAnswer)
{
    for (int kind : {0, 1, 2})
        EXPECT_FALSE(wrapper().IsConsentEnabled(kind)) << kind;
    // The map starts with "1" to show that a refusal overwrites an existing entry rather than just
    // leaving the parameter out.
    std::map<std::string, std::string> params{{"showTargetAds", "1"}};
    wrapper().GetAdvertTargetingParams(params);
    EXPECT_EQ(params["showTargetAds"], "0");

    wrapper().setUserID("u1");
    EXPECT_FALSE(wrapper().IsUserIdSet()) << "refused before Init";
    // If the completion were run or kept for later, FAIL would end up reporting it. The next line
    // checks that it is not waiting either.
    wrapper().ShowAgeGate([] { FAIL() << "a completion before Init is dropped"; });
    EXPECT_FALSE(wrapper().HasPendingContinuation());

    wrapper().Init();
    EXPECT_TRUE(wrapper().IsInitialised());
    EXPECT_TRUE(seenValues.empty());
    EXPECT_TRUE(ads->properties.empty()) << "no consent is passed on before the player answers";
    // The same call as before Init, now accepted: the earlier refusal is not remembered, but the
    // caller has to set the id again.
    wrapper().setUserID("u1");
    EXPECT_TRUE(wrapper().IsUserIdSet());
}

TEST_F(SdkWrapperTest, ConsentKindsReachTheGameAndTheSdks)
{
    wrapper().Init();
    // After the kind come the new value, whether it came from the SDK, and whether the server is
    // to be told. This one comes from the game, so the ads SDK receives it.
    wrapper().SetConsent(kConsentQZTargetedAds, false, false, false);
    ASSERT_EQ(ads->properties.size(), 1u);
    EXPECT_EQ(ads->properties[0], (std::map<std::string, std::string>{{"internalTargetedAds", "false"}}));
    // The choice is stored although nothing is sent: the property count stays at 1 while the
    // targeting parameter below turns to "1".
    wrapper().SetConsent(kConsentQZTargetedAds, true, true, false);
    EXPECT_EQ(ads->properties.size(), 1u) << "values that came from the SDK are not sent back";
    std::map<std::string, std::string> params;
    wrapper().GetAdvertTargetingParams(params);
    EXPECT_EQ(params["showTargetAds"], "1");

    // Other companies' targeted ads become the ads SDK's privacy status, a refusal included.
    wrapper().SetConsent(kConsentThirdPartyTargetedAds, false, false, true);
    ASSERT_EQ(ads->properties.size(), 2u);
    EXPECT_EQ(ads->properties[1]["hasConsent"], "false");
    // The opt-out is the reverse of the consent, so a refusal gives "false" for one and "true" for
    // the other.
    EXPECT_EQ(ads->properties[1]["ccpaOptOut"], "true");
    EXPECT_EQ(ads->properties[1]["gdprApplies"], "true");
    EXPECT_FALSE(wrapper().IsConsentEnabled(kConsentThirdPartyTargetedAds));

    // No consent kind has the number 7. The call gives a warning and leaves the ads SDK alone, so
    // the property count stays at 2, but the server update is still started with that number.
    wrapper().SetConsent(7, true, false, true);
    EXPECT_EQ(serverUpdates, (std::vector<int>{2, 7})) << "an invalid kind still updates the server";
    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(ads->properties.size(), 2u);
    EXPECT_TRUE(wrapper().IsConsentInteractable(kConsentUsageSharing));
    EXPECT_TRUE(wrapper().IsConsentInteractable(kConsentQZTargetedAds));
    EXPECT_FALSE(wrapper().IsConsentInteractable(kConsentThirdPartyTargetedAds));
}

TEST_F(SdkWrapperTest, ConsentReportsRunOnTheMainThreadAndSettleTheFlows)
{
    wrapper().Init();
    int adConsentDone = 0;
    // Showing the dialog only stores the completion. It runs once a result for "settings" has been
    // handled on the main thread.
    wrapper().ShowAdConsent([&] { ++adConsentDone; });
    EXPECT_EQ(consent->shown, (std::vector<std::string>{"settings"}));

    report(consentResult("settings", "", true));
    EXPECT_EQ(adConsentDone, 0) << "the report waits for the main thread";
    runMainQueue();
    EXPECT_EQ(adConsentDone, 1);
    EXPECT_TRUE(wrapper().IsConsentEnabled(kConsentThirdPartyTargetedAds));
    EXPECT_EQ(serverUpdates, (std::vector<int>{2}));
    // An open Legal page hears of the choice that changed.
    EXPECT_EQ(messages, (std::vector<int>{kMsgConsentChoiceChanged}));
    // The accepted choice also goes on to the ads SDK, within the same main-thread run that
    // finished the flow.
    ASSERT_FALSE(ads->properties.empty());
    EXPECT_EQ(ads->properties.back()["hasConsent"], "true");

    // The age gate: a torn-down view on "launch" asks again and keeps the flow waiting.
    int firstGate = 0;
    int secondGate = 0;
    wrapper().ShowAgeGate([&] { ++firstGate; });
    // A second gate replaces the stored completion of the first, which is why firstGate stays at 0
    // to the end.
    wrapper().ShowAgeGate([&] { ++secondGate; });
    // This result carries a refusal along with the error. It must not be stored, so the acceptance
    // from the "settings" report above has to survive it.
    report(consentResult("launch", "Activity destroyed", false));
    runMainQueue();
    EXPECT_EQ(messages, (std::vector<int>{kMsgConsentChoiceChanged, kMsgAgeGateInterrupted}));
    EXPECT_TRUE(wrapper().HasPendingContinuation());
    EXPECT_TRUE(wrapper().GetConsentStatus().status.adsAccepted) << "the stored status is kept";

    report(consentResult("launch", "", false));
    runMainQueue();
    EXPECT_EQ(messages, (std::vector<int>{kMsgConsentChoiceChanged, kMsgAgeGateInterrupted, kMsgAgeGateDone}));
    // Pending means that an answer is still awaited. The completion itself is kept and runs only
    // when RunAgeGateCompletion is called; the second call finds nothing left to run.
    EXPECT_FALSE(wrapper().HasPendingContinuation());
    wrapper().RunAgeGateCompletion();
    wrapper().RunAgeGateCompletion();
    EXPECT_EQ(firstGate, 0);
    EXPECT_EQ(secondGate, 1) << "only the latest completion runs, once";

    // On "settings" the same error is stored and the flow goes on.
    wrapper().ShowAdConsent(nullptr);
    report(consentResult("settings", "Activity destroyed", false));
    runMainQueue();
    EXPECT_EQ(wrapper().GetConsentStatus().error, "Activity destroyed");
    // The refusal in the failed result takes effect, unlike on "launch", where the same error left
    // the earlier status in place.
    EXPECT_FALSE(wrapper().IsConsentEnabled(kConsentThirdPartyTargetedAds));
}

TEST(SdkComponents, DestroyAllWarnsOnlyForComponentsHeldElsewhere)
{
    auto ads = std::make_shared<test::RecordingAds>();
    zubsdk::InitArgs args;
    // Three configs but only the ads maker: slot 0 is filled, while 1 and 5 stay empty and the
    // container is still created.
    args.configs[0] = "{}";
    args.configs[1] = "{}";
    args.configs[5] = "{}";
    ZubSDKComponents::Makers makers;
    // The maker hands out a copy of the local pointer, so the test stays a second owner. That
    // extra owner is what triggers the warning in DestroyAll.
    makers.ads = [&](const zubsdk::InitArgs&, const std::string&) { return ads; };
    ZubSDKComponents::Create(args, makers);
    EXPECT_TRUE(ZubSDKComponents::Get().Has(0));
    EXPECT_FALSE(ZubSDKComponents::Get().Has(1)) << "a component its maker could not make is an empty slot";
    EXPECT_FALSE(ZubSDKComponents::Get().Has(5));

    ::testing::internal::CaptureStdout();
    ZubSDKComponents::DestroyAll();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Warn: Failed to destroy VokAds, There are other shared_ptr copies of VokAds.\n");
    // The slot is emptied in spite of the warning; the object itself lives on through the test's
    // own pointer. The second DestroyAll therefore has nothing to release and prints nothing.
    EXPECT_FALSE(ZubSDKComponents::Get().Has(0));
    ::testing::internal::CaptureStdout();
    ZubSDKComponents::DestroyAll();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

} // namespace

} // namespace Tavo
