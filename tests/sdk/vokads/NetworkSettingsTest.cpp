// Facebook Audience Network's and AdMob's own settings, and how the mediation's consent writer
// sets them.
#include "services/linux/VokPlatformLinux.h"
#include "sdk/vokads/mediation/NetworkConsent.h"
#include "sdk/vokads/mediation/NetworkSettings.h"

#include "AdsTestSupport.h"
#include "tests/support/LinuxHttpDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace vokads {
namespace {

namespace fs = std::filesystem;

// The Linux platform with an advertising identifier, which this system itself never has.
class PlatformWithAdvertisingId : public vokcentralservices::VokPlatformLinux {
public:
    PlatformWithAdvertisingId(Settings settings, std::string id) : VokPlatformLinux(std::move(settings)), mId(std::move(id)) {}
    // The id given at construction comes back unchanged, so each test decides what the device
    // reports. An empty string plays the device that has no identifier.
    std::string getAdvertisingId() override { return mId; }

private:
    std::string mId;
};

class NetworkSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both networks keep their settings in static state that lives as long as the process.
        // Without these resets a test would inherit values from the one before it, such as an
        // Audience Network that was switched off and does not come back on by a later update.
        AudienceNetwork::reset();
        AdMob::reset();
        // The process id keeps test processes that run side by side from sharing a folder. Tests
        // within one process reuse the same name one after the other, which works because TearDown
        // removes the folder each time.
        folder = fs::current_path() / ("vokads_network_scratch_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        AudienceNetwork::reset();
        AdMob::reset();
        fs::remove_all(folder);
    }
    // Builds a platform that keeps its files inside the scratch folder and takes its HTTP driver
    // from the test support. Only the advertising identifier differs between callers.
    std::shared_ptr<vokcentralservices::IPlatform> Platform(const std::string& advertisingId)
    {
        vokcentralservices::VokPlatformLinux::Settings settings;
        settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
        settings.cacheFolder = (folder / "cache").string();
        settings.dataFolder = (folder / "data").string();
        settings.bundleId = "com.example.game";
        settings.appVersion = "1.0";
        return std::make_shared<PlatformWithAdvertisingId>(settings, advertisingId);
    }
    // The three flags are plain bools, so their order matters at the call sites: under age, CCPA
    // applies, opted out of sale. The remaining fields of the status keep their defaults.
    static PrivacyStatus Status(bool underAge, bool ccpaApplies, bool optOut)
    {
        PrivacyStatus status;
        status.underAgeUser = underAge;
        status.ccpaApplies = ccpaApplies;
        status.ccpaOptOut = optOut;
        return status;
    }

    fs::path folder;
};

TEST_F(NetworkSettingsTest, LimitedDataUseIsTheOneOptionWithCountryAndStateZeroAndReachesTheClient)
{
    auto client = std::make_shared<test::ManualClient>();
    // The client has to be set before setLDU, because the test expects the value to be passed on
    // during that call as well as stored in the settings.
    AudienceNetwork::setClient(client);
    AudienceNetwork::setLDU(true);
    EXPECT_EQ(AudienceNetwork::settings().dataProcessingOptions, std::vector<std::string>{"LDU"});
    EXPECT_EQ(AudienceNetwork::settings().country, 0);
    EXPECT_EQ(AudienceNetwork::settings().state, 0);
    // The at() call throws when the key is missing, so this also fails if the flag was never sent
    // at all.
    EXPECT_TRUE(client->privacy.at("facebookLimitedDataUse"));
    AudienceNetwork::setLDU(false);
    // Off is stored as an empty option list, whereas the client is told an explicit false rather
    // than having its entry removed.
    EXPECT_TRUE(AudienceNetwork::settings().dataProcessingOptions.empty());
    EXPECT_FALSE(client->privacy.at("facebookLimitedDataUse"));
}

TEST_F(NetworkSettingsTest, TheAdvertiserTrackingFlagFollowsOnlyAPromptsDecidedStatus)
{
    // Each row gives a prompt and the flag expected from it. Rows two and five show the decided
    // answers, true for Authorized and false for Denied. NotDetermined gives true or no flag
    // depending on the second field of the prompt, as rows three and four show.
    const struct {
        TrackingPrompt prompt;
        std::optional<bool> flag;  // none: left as it was (unset)
    } cases[] = {
        {{false, true, "Authorized"}, std::nullopt},    // no prompt on the system: nothing changes
        {{true, true, "Authorized"}, true},
        {{true, false, "NotDetermined"}, true},         // a system that does not count it as no
        {{true, true, "NotDetermined"}, std::nullopt},
        {{true, true, "Denied"}, false},
        {{true, true, "Restricted"}, false},
        {{true, true, "undefined"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt.status + (c.prompt.hasPrompt ? " prompt" : " no prompt"));
        // An expected nullopt means untouched, which can only be seen from an unset start. Without
        // this reset the fourth row would still find the true left by the third.
        AudienceNetwork::reset();
        auto client = std::make_shared<test::ManualClient>();
        AudienceNetwork::setClient(client);
        AudienceNetwork::setAdTrackingFlag(c.prompt);
        EXPECT_EQ(AudienceNetwork::settings().advertiserTrackingEnabled, c.flag);
        // A missing key is turned into nullopt, so one comparison covers both sides: a decided
        // status reaches the client with the same value as the settings, and an undecided one
        // sends nothing, not even false.
        EXPECT_EQ(client->privacy.count("facebookAdvertiserTracking") ? std::optional<bool>(client->privacy.at("facebookAdvertiserTracking")) : std::nullopt,
                  c.flag);
    }
}

TEST_F(NetworkSettingsTest, TheStartKeepsTheTestDeviceOnlyInDebugAndAnUnderAgePlayerSwitchesTheNetworkOff)
{
    std::vector<std::optional<std::string>> completions;
    // The initializer returns a starter, which is called here at once with a completion. The size
    // check below relies on the completion having run, exactly once, before the starter returns.
    AudienceNetwork::initializer(true, "device-hash")([&](std::optional<std::string> error) { completions.push_back(error); });
    EXPECT_EQ(AudienceNetwork::settings().testDevices, std::vector<std::string>{"device-hash"});
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].has_value());
    // The same hash is passed again with debug off. The list still holds it from the debug start
    // above, so an empty list afterwards shows that this start clears the old entry rather than
    // merely not adding one.
    ConsentUpdater update = AudienceNetwork::initialize(false, "device-hash");
    EXPECT_TRUE(AudienceNetwork::settings().testDevices.empty());
    update(Status(false, false, false));
    EXPECT_TRUE(AudienceNetwork::settings().enabled);
    update(Status(true, false, false));
    EXPECT_FALSE(AudienceNetwork::settings().enabled);
    // It is never switched back on in this process.
    update(Status(false, false, false));
    EXPECT_FALSE(AudienceNetwork::settings().enabled);
}

TEST_F(NetworkSettingsTest, TheMediationsConsentWriterGivesAdMobTheTestIdAndLimitsAudienceNetworkData)
{
    auto client = std::make_shared<test::ManualClient>();
    // The identifier is hashed in its canonical upper-case form.
    ConsentUpdater testAds = ironSourceConsentUpdater(client, "key", false, true,
                                                      Platform("6d92078a-8246-4ba4-ae5b-76104861e7dc"));
    testAds(Status(false, true, true));
    EXPECT_EQ(AdMob::deviceId(), "f2a2b3cdbec14eb8d400ef8d48606d87");
    EXPECT_EQ(client->metadata.at("AdMob_TestDeviceId"), "f2a2b3cdbec14eb8d400ef8d48606d87");
    EXPECT_EQ(AudienceNetwork::settings().dataProcessingOptions, std::vector<std::string>{"LDU"});
    EXPECT_TRUE(client->started);

    // Neither debug nor test ads, or no identifier on the device: no test id.
    AdMob::reset();
    // Only AdMob is reset here. Audience Network still holds the limited option from the first
    // half, so the empty list checked at the end proves that an update without an opt-out actively
    // removes it.
    auto plain = std::make_shared<test::ManualClient>();
    ironSourceConsentUpdater(plain, "key", false, false, Platform("6d92078a-8246-4ba4-ae5b-76104861e7dc"))(
        Status(false, true, false));
    ironSourceConsentUpdater(plain, "key", true, true, Platform(""))(Status(false, true, false));
    EXPECT_EQ(AdMob::deviceId(), "");
    EXPECT_EQ(plain->metadata.count("AdMob_TestDeviceId"), 0u);
    EXPECT_TRUE(AudienceNetwork::settings().dataProcessingOptions.empty());
}

// In debug mode every update first has the client check its integration and switch its adapters'
// debug output on, before any privacy value; without debug neither happens.
TEST_F(NetworkSettingsTest, InDebugEachUpdateChecksTheIntegrationBeforeThePrivacyValues)
{
    for (bool debug : {false, true}) {
        auto client = std::make_shared<test::ManualClient>();
        ConsentUpdater update = ironSourceConsentUpdater(client, "key", debug, false, Platform(""));
        for (int run = 0; run < 2; ++run) {
            // Clearing the log makes the counts below apply to a single update. Without it the
            // second debug run would count two integration checks instead of one.
            client->calls.clear();
            update(Status(run == 1, true, run == 1));
            ASSERT_FALSE(client->calls.empty());
            const auto checks = std::count(client->calls.begin(), client->calls.end(), "validateIntegration");
            const auto debugOn = std::count(client->calls.begin(), client->calls.end(), "adaptersDebug on");
            EXPECT_EQ(checks, debug ? 1 : 0) << "run " << run;
            EXPECT_EQ(debugOn, debug ? 1 : 0) << "run " << run;
            EXPECT_EQ(std::count(client->calls.begin(), client->calls.end(), "adaptersDebug off"), 0);
            // Comparing the first three calls fixes the order as well as the presence: both debug
            // calls come before the first metadata value.
            if (debug)
                EXPECT_EQ(std::vector<std::string>(client->calls.begin(), client->calls.begin() + 3),
                          (std::vector<std::string>{"validateIntegration", "adaptersDebug on", "meta"}));
        }
    }
}

// Audience Network's limited data use follows the opt-out of sale, unless the client knows an
// additional-consent answer for its provider (89), which then decides.
TEST_F(NetworkSettingsTest, AKnownAdditionalConsentAnswerForAudienceNetworkSetsItsLimitedDataUseLast)
{
    struct Case {
        bool optOut;
        std::optional<bool> answer89;
        std::optional<bool> answerOther;  // another provider's answer changes nothing
        bool limited;
    };
    // In the fourth row the opt-out alone would limit data use, but the known answer false for
    // provider 89 leaves it unlimited, and the true for provider 88 has no effect.
    const std::vector<Case> cases = {
        {false, std::nullopt, std::nullopt, false}, {true, std::nullopt, true, true},
        {false, true, std::nullopt, true},          {true, false, true, false},
        {false, std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        // The settings outlive the client of each row, so a limit left by the previous row could
        // otherwise pass for the result of this one.
        AudienceNetwork::reset();
        auto client = std::make_shared<test::ManualClient>();
        // An entry is made only when the row has an answer, because an absent answer and a known
        // false lead to different results: compare the second row with the fourth.
        if (c.answer89)
            client->additionalConsent[89] = *c.answer89;
        if (c.answerOther)
            client->additionalConsent[88] = *c.answerOther;
        appLovinConsentUpdater(client, "key", true, false)(Status(false, true, c.optOut));
        EXPECT_EQ(AudienceNetwork::settings().dataProcessingOptions,
                  c.limited ? std::vector<std::string>{"LDU"} : std::vector<std::string>{})
            << "opt-out " << c.optOut;
        EXPECT_TRUE(client->started);
    }
}

TEST_F(NetworkSettingsTest, AnyIdentifierGivesThirtyTwoLowerCaseHexDigits)
{
    auto platform = Platform("");
    for (const char* id : {"", "00000000-0000-0000-0000-000000000000", "not a uuid"}) {
        const std::string hashed = AdMob::deviceIdFor(*platform, id);
        // Length and alphabet are checked instead of exact digests, so malformed input must give
        // the same shape as a proper identifier. An upper-case digit would fail the second check.
        EXPECT_EQ(hashed.size(), 32u) << id;
        EXPECT_EQ(hashed.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
}

} // namespace
} // namespace vokads
