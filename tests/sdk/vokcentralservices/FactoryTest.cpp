/*
 * Tests how a JSON configuration text becomes a set of services: which texts give the null object,
 * what each key reads as, and which parts come out real or null. Most tests go through make, which
 * runs createVokCentralServices on a FakePlatform and returns the result with the log;
 * readCentralServicesConfig is called directly where only the parsed values matter. To inspect the
 * parts, a test sets builders.centralServices to a lambda that copies them out and returns an
 * empty pointer, after which the factory still makes its usual object from them. The last test
 * skips the factory and calls NullCentralServices itself.
 */
#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/clients/EmailVerificationService.h"
#include "sdk/vokcentralservices/clients/PaymentReports.h"
#include "sdk/vokcentralservices/clients/PurchaseValidationService.h"
#include "sdk/vokcentralservices/profile/ProfileService.h"
#include "sdk/vokcentralservices/services/CentralServices.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"
#include "sdk/vokcentralservices/services/NullServices.h"
#include "sdk/vokcentralservices/tags/TagRouter.h"

#include "BusRecorder.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

#include <limits>

namespace vokcentralservices::test {

namespace {

// The log is a snapshot taken when creation returned, so lines logged by later calls on services
// are not in it.
struct Made {
    std::shared_ptr<ICentralServices> services;
    std::vector<std::string> log;
};

Made make(const std::shared_ptr<FakePlatform>& platform, const std::string& config,
          CentralServicesBuilders builders = {}, std::map<std::string, std::string> runtime = {})
{
    Made made;
    // Shared ownership, because the services may keep the log callback after make has returned; a
    // reference to a local vector would then dangle.
    auto sink = std::make_shared<std::vector<std::string>>();
    // Each entry reads "level tag message", for example "40 VokCentralServicesFactory Bad
    // applicationId.", and the tests below match against that form.
    LogCallbacks callbacks{[sink](std::int32_t level, const std::string& tag, const std::string& message) {
                               sink->push_back(std::to_string(level) + " " + tag + " " + message);
                           },
                           nullptr};
    // Without a bus from the test, 999 is cast to a handle. It is non-null but points at no
    // object, so it can be passed on and compared, never dereferenced.
    builders.bus = builders.bus ? builders.bus : reinterpret_cast<vokeventbus_EventBus>(std::uintptr_t{999});
    made.services = createVokCentralServices(platform, callbacks, config, runtime, builders);
    // Copied rather than moved, since the callback still shares this vector and may append to it.
    made.log = *sink;
    return made;
}

// The cast of an empty pointer is null too, so this returns false for "no object at all" as well
// as for a real one. Check the pointer itself first where that difference matters.
bool isNull(const std::shared_ptr<ICentralServices>& services)
{
    return dynamic_cast<NullCentralServices*>(services.get()) != nullptr;
}

} // namespace

TEST(CentralServicesFactory, BadConfigurationsGiveTheNullObject)
{
    // The warning is the expected start of the last log line; an empty one means that nothing may
    // be logged after the opening line.
    struct Case {
        std::string config;
        std::string warning;
    };
    // Unreadable text and an empty applicationId are errors and log at level 40. Switching the
    // library off is a valid choice, so that case expects no warning.
    const Case cases[] = {
        {"{not json", "40 VokCentralServicesFactory Bad config. Corrupted JSON config: "},
        {R"({"csdk":{"disabled":{"vokCentralServices":true}}})", ""},
        {R"({"csdk":{"vokCentralServices":{"applicationId":""}}})", "40 VokCentralServicesFactory Bad applicationId."},
    };
    for (const Case& c : cases) {
        // A new platform for each case, so a store value written in one cannot show up in the
        // next.
        auto platform = std::make_shared<FakePlatform>();
        Made made = make(platform, c.config);
        ASSERT_TRUE(made.services);
        EXPECT_TRUE(isNull(made.services)) << c.config;
        ASSERT_GE(made.log.size(), 1u);
        // rfind with position 0 can match only at the start, which makes it a "starts with" test;
        // whatever follows the prefix is left open.
        EXPECT_EQ(made.log[0].rfind("20 VokCentralServicesFactory VokCentralServices ", 0), 0u);
        if (!c.warning.empty())
            EXPECT_EQ(made.log.back().rfind(c.warning, 0), 0u) << made.log.back();
        else
            EXPECT_EQ(made.log.size(), 1u);
        // The null object has to take ordinary calls without a crash, and it reports the device
        // tier as -1.
        made.services->setUserID("u");
        EXPECT_EQ(made.services->deviceTier(), -1);
        // A successful build writes "vokcentralservices" under this name, as a later test checks;
        // here it must stay unset, which storeValue reports as "".
        EXPECT_EQ(platform->storeValue("*init"), "");
    }
}

TEST(CentralServicesFactory, ReadsEveryKeyWithItsDefaultAndWrongTypesAsZero)
{
    const CentralServicesConfig d = readCentralServicesConfig(Json::object(), "ios", "com.b", {});
    // With no applicationId in the configuration, the bundle id passed as the third argument is
    // used.
    EXPECT_EQ(d.applicationId, "com.b");
    EXPECT_EQ(d.tagsMarketplace, "Apple");
    EXPECT_EQ(d.tagsEnvironment, "production");
    EXPECT_FALSE(d.grandfathering);
    EXPECT_FALSE(d.showToasts);
    EXPECT_FALSE(d.alternativePaymentEnabled);
    EXPECT_EQ(d.tagsTimeoutMS, 10000);
    EXPECT_TRUE(d.forceAgeGate);
    EXPECT_EQ(d.realtimeEvaluation.at("SDK_CONFIG_CONSENT"),
              (std::vector<std::string>{"deviceOS", "deviceMake", "deviceAppVersion"}));
    EXPECT_EQ(readCentralServicesConfig(Json::object(), "android", "", {}).accountMarketplace, "GooglePlay");
    EXPECT_EQ(readCentralServicesConfig(Json::object(), "linux", "", {}).tagsMarketplace, "Linux");
    // The two marketplaces are mapped separately: on "linux" the tags one has a name while the
    // account one stays empty.
    EXPECT_EQ(readCentralServicesConfig(Json::object(), "linux", "", {}).accountMarketplace, "");

    Json config;
    std::string error;
    // One text mixes valid values, wrong types and duplicates, and each expectation below picks
    // out one rule. The assert stops the test here because a failed parse leaves nothing worth
    // reading.
    ASSERT_TRUE(parseJson(R"({"csdk":{"vokCentralServices":{
        "disabled":{"showToastsForWarnings":"no","preloadConfig":["SDK_CONFIG_VOKADS"],"encryption":true,
                    "alternativePayment":false},
        "tags":{"timeoutMS":-1,"encryptionWhiteList":["X"],
                "realtimeEvaluation":[{"tag":"T","attributes":["a",1,"b"]},{"tag":"T","attributes":["c"]},
                                      {"tag":"E","attributes":[]},{"tag":5,"attributes":["z"]},
                                      {"tag":"SDK_CONFIG_CONSENT","attributes":["mine"]}]},
        "attributeUpdateTTL":90.9,"consent":{"beta":"open","forceAgeGate":false},"debug":{"forceAgeGate":true}}}})",
                          config, error));
    const CentralServicesConfig c = readCentralServicesConfig(config, "ios", "com.b", {});
    // Keys under "disabled" are negated, so false there turns toasts on. An absent key leaves them
    // off, as the defaults above show; a wrong type is therefore not the same as a missing key.
    EXPECT_TRUE(c.showToasts); // a string where a flag belongs reads as false
    // preloadConfig has two forms: true switches all preloading off, while a list names single
    // tags. A list leaves the flag false and fills preloadDisabledList.
    EXPECT_FALSE(c.preloadConfigDisabled);
    EXPECT_EQ(c.preloadDisabledList, std::vector<std::string>{"SDK_CONFIG_VOKADS"});
    // Disabling encryption wins over the white list: "X" was given, yet the list comes out empty.
    EXPECT_TRUE(c.encryptionWhiteList.empty());
    // Off by default, so only an explicit false under "disabled" switches it on.
    EXPECT_TRUE(c.alternativePaymentEnabled);
    EXPECT_EQ(c.tagsTimeoutMS, -1);
    EXPECT_EQ(c.attributeUpdateTTL, 90);
    EXPECT_TRUE(c.betaOn && c.betaOpen);
    // The debug block overrides the consent block, which says false here.
    EXPECT_TRUE(c.forceAgeGate);
    // Of the five entries two tags remain: the second "T" is a duplicate, "E" has no attributes,
    // and the tag 5 is not a string.
    EXPECT_EQ(c.realtimeEvaluation.size(), 2u);
    // The number 1 is dropped from the attributes, and "c" from the duplicate entry is not merged
    // in: the first entry for a tag wins.
    EXPECT_EQ(c.realtimeEvaluation.at("T"), (std::vector<std::string>{"a", "b"}));
    // Configured attributes come first and the built-in three are appended, so a configuration can
    // add to this tag but not take the defaults away.
    EXPECT_EQ(c.realtimeEvaluation.at("SDK_CONFIG_CONSENT"),
              (std::vector<std::string>{"mine", "deviceOS", "deviceMake", "deviceAppVersion"}));
}

TEST(CentralServicesFactory, ATimeToLiveOfAnySizeIsCutToWholeSeconds)
{
    // The value may come from the server's configuration tag: one too large for a whole number
    // of seconds stops at the largest, and never overflows the conversion.
    const struct {
        // Pasted into the JSON unchanged, so the quoted "90" arrives as a string and reads as 0,
        // while the bare numbers arrive as numbers.
        const char* text;
        std::int64_t seconds;
    } cases[] = {
        {"90.9", 90},
        {"-2.9", -2},
        {"1e300", std::numeric_limits<std::int64_t>::max()},
        {"-1e300", std::numeric_limits<std::int64_t>::min()},
        {"\"90\"", 0},
    };
    for (const auto& c : cases) {
        Json config;
        std::string error;
        ASSERT_TRUE(parseJson(std::string(R"({"csdk":{"vokCentralServices":{"attributeUpdateTTL":)") + c.text + "}}}",
                              config, error))
            << c.text;
        // The cut is toward zero, not downward: -2.9 gives -2, not -3.
        EXPECT_EQ(readCentralServicesConfig(config, "ios", "com.b", {}).attributeUpdateTTL, c.seconds) << c.text;
    }
}

TEST(CentralServicesFactory, TheProfilesStringLimitKeepsItsSizeWhateverTheNumber)
{
    // A limit past the 32-bit range is the largest one, not what is left of it after the cut.
    const struct {
        // The last two limits are 2^32 and 2^32 + 2. Keeping only their low 32 bits would leave 0
        // and 2, and both would refuse the three bytes of "abc".
        const char* limit;
        bool threeBytesAccepted;
    } cases[] = {{"3", true}, {"2", false}, {"-5", false}, {"4294967296", true}, {"4294967298", true}};
    for (const auto& c : cases) {
        CentralServicesParts seen;
        CentralServicesBuilders builders;
        // Capturing by reference works because the factory calls this builder while make is still
        // running.
        builders.centralServices = [&](CentralServicesParts parts) {
            seen = parts;
            return std::shared_ptr<ICentralServices>();
        };
        make(std::make_shared<FakePlatform>(),
             std::string(R"({"csdk":{"vokCentralServices":{"profileService":{"maxStrLen":)") + c.limit + "}}}}",
             builders);
        ASSERT_TRUE(seen.profile) << c.limit;
        ProfileValueUpdate update;
        update.assign("nick", "", "", "string", "abc", "");
        seen.profile->updateValue(update, false);
        // An accepted value waits among the pending writes and a refused one never gets there. The
        // limit is inclusive: "abc" passes with 3 and fails with 2.
        EXPECT_EQ(seen.profile->pendingWrites().count("nick"), c.threeBytesAccepted ? 1u : 0u) << c.limit;
    }
}

TEST(CentralServicesFactory, BuildsTheServicesAndNullsForDisabledOnes)
{
    auto platform = std::make_shared<FakePlatform>();
    // The cached configuration tag changes only the key it sets, and never a service's address.
    platform->writeText("tags/SDK_CONFIG_VOKCENTRALSERVICES",
                        Json{{"resources", {{"set", R"({"csdk":{"vokCentralServices":{"tags":{"timeoutMS":-1},
                  "endpoint":{"account":"https://elsewhere.example","evs":"https://elsewhere.example",
                              "revID":"https://elsewhere.example","vpis":"https://elsewhere.example",
                              "tags":"https://elsewhere.example"}}}})"}}}}
                            .dump());
    CentralServicesParts seen;
    CentralServicesBuilders builders;
    builders.centralServices = [&](CentralServicesParts parts) {
        seen = parts;
        return std::shared_ptr<ICentralServices>();
    };
    // The runtime map supplies userIdentifier, and setUIDFromRTConf is false under "disabled", so
    // "player-1" is expected as the initial user id.
    Made made = make(platform, R"({
        // comments are allowed
        "csdk": {"vokCentralServices": {"tags": {"environment": "staging" /* kept */},
                 "endpoint": {"account": "https://account.example"},
                 "disabled": {"account": true, "consent": true, "setUIDFromRTConf": false, "preloadConfig": true}}}})",
                     builders, {{"userIdentifier", "player-1"}});
    ASSERT_FALSE(isNull(made.services));
    // std::find compares whole lines, so this message must match to the last character.
    EXPECT_NE(std::find(made.log.begin(), made.log.end(), "20 VokCentralServicesFactory Config has been updated dynamically"),
              made.log.end());
    // The cached tag does not set the environment, so "staging" survives the merge, while the
    // timeout below comes from the tag alone.
    EXPECT_EQ(seen.config.tagsEnvironment, "staging");
    EXPECT_EQ(seen.config.tagsTimeoutMS, -1);
    // Comparing with freshly read defaults proves that the tag's addresses were ignored without
    // repeating the real ones here.
    const CentralServicesConfig defaults = readCentralServicesConfig(Json::object(), "ios", "", {});
    EXPECT_EQ(seen.config.accountEndpoint, "https://account.example");
    EXPECT_EQ(seen.config.evsEndpoint, defaults.evsEndpoint);
    EXPECT_EQ(seen.config.revIDEndpoint, defaults.revIDEndpoint);
    EXPECT_EQ(seen.config.vpisEndpoint, defaults.vpisEndpoint);
    EXPECT_EQ(seen.config.tagsEndpoint, defaults.tagsEndpoint);
    // Nothing under "disabled" names the tags service; it is null here with the merged timeout of
    // -1.
    EXPECT_TRUE(dynamic_cast<NullTagsService*>(seen.tags.get()));
    EXPECT_TRUE(dynamic_cast<NullAccountService*>(seen.account.get()));
    EXPECT_TRUE(dynamic_cast<NullConsent*>(seen.consent.get()));
    EXPECT_EQ(seen.initialUserID, "player-1");
    EXPECT_EQ(platform->storeValue("*init"), "vokcentralservices");
    EXPECT_EQ(platform->storeValue("PreloadConfig"), "disabled");
    EXPECT_EQ(platform->attMinOS[0], 0); // consent off: the minimum OS is not handed over
    // Drops this test's references to the first set of parts before a second set is built.
    seen = {};

    auto second = std::make_shared<FakePlatform>();
    CentralServicesParts plain;
    builders.centralServices = [&](CentralServicesParts parts) {
        plain = parts;
        return std::shared_ptr<ICentralServices>();
    };
    Made built = make(second, "{}", builders);
    // Every service is the real one: the second-generation tags over the profile service, and the
    // account, payment-report and purchase-validation clients that the object hands out.
    EXPECT_TRUE(std::dynamic_pointer_cast<TagRouter>(plain.tags));
    EXPECT_TRUE(std::dynamic_pointer_cast<ProfileService>(plain.profile));
    EXPECT_TRUE(std::dynamic_pointer_cast<EmailVerificationService>(plain.emailVerification));
    EXPECT_TRUE(std::dynamic_pointer_cast<AccountService>(plain.account));
    EXPECT_TRUE(std::dynamic_pointer_cast<PaymentReports>(plain.alternativePayment));
    EXPECT_TRUE(std::dynamic_pointer_cast<PurchaseValidationService>(plain.purchaseValidation));
    EXPECT_TRUE(dynamic_cast<NullConsent*>(plain.consent.get())); // no consent layer given
    // The builder returned an empty pointer, yet a real CentralServices comes back: the factory
    // falls back to its own object.
    auto* object = dynamic_cast<CentralServices*>(built.services.get());
    ASSERT_TRUE(object);
    // Addresses are compared, because the object must hand out the very parts the builder saw and
    // not others of the same type.
    EXPECT_EQ(&object->accountService(), plain.account.get());
    EXPECT_EQ(&object->paymentReports(), plain.alternativePayment.get());
    EXPECT_EQ(&object->purchaseValidation(), plain.purchaseValidation.get());
    EXPECT_EQ(&object->profileService(), plain.profile.get());
    EXPECT_TRUE(plain.listener);
    EXPECT_EQ(plain.initialUserID, "");
    // With consent left on, the minimum OS version 14.5 reaches the platform as 14 and 5.
    EXPECT_EQ(second->attMinOS[0], 14);
    EXPECT_EQ(second->attMinOS[1], 5);
    EXPECT_EQ(second->storeValue("PreloadConfig"), "enabled");
    plain = {};
    built = {};

    // A builder that gives none leaves the service's null form; a disabled one is null too.
    CentralServicesBuilders nulls;
    // An empty account pointer is replaced by the null service, so whoever uses the part can still
    // call it.
    nulls.account = [](const CentralServicesParts&) { return std::shared_ptr<IAccountService>(); };
    nulls.centralServices = [&](CentralServicesParts parts) {
        plain = parts;
        return std::shared_ptr<ICentralServices>();
    };
    make(std::make_shared<FakePlatform>(), R"({"csdk": {"vokCentralServices": {"vpis": {"timeoutMS": -1}}}})", nulls);
    EXPECT_TRUE(dynamic_cast<NullAccountService*>(plain.account.get()));
    EXPECT_TRUE(dynamic_cast<NullAlternativePayment*>(plain.alternativePayment.get()));
    // Unlike the tags service above, purchase validation stays real with a timeout of -1.
    EXPECT_TRUE(std::dynamic_pointer_cast<PurchaseValidationService>(plain.purchaseValidation));
    plain = {};
}

TEST(NullServices, AnswerAtOnceWithTheirFixedResults)
{
    NullCentralServices services;
    std::string state = "unset";
    // The callback runs inside the call, so state can be checked on the next line without waiting;
    // "unset" would show that it never ran.
    services.emailVerification().requestPin("a@b.c", [&](const std::string& s, const std::string&) { state = s; });
    EXPECT_EQ(state, "INVALID");
    AccountResult account;
    services.accountService().accountRequest(IAccountService::Request::Delete,
                                             [&](const AccountResult& r) { account = r; });
    EXPECT_EQ(account.code, 1001);
    EXPECT_EQ(account.message, "Account service is not initialized");
    std::string tag;
    // The caller's default payload comes back unchanged, followed by "{}" as the second argument;
    // joined, they give the text expected below.
    services.tagsService().getTagWithHandlers("T", R"({"d":1})",
                                              [&](const std::string& t, const std::string& rest) { tag = t + rest; },
                                              nullptr);
    EXPECT_EQ(tag, R"({"d":1}{})");

    // The null consent has no form to offer, so a request to show one fails the test.
    struct Recorder : IConsent::Callback {
        std::vector<ConsentResult> results;
        void onShowConsent(const std::string&, const std::string&, const std::string&) override { ADD_FAILURE(); }
        void onConsentUpdated(const ConsentResult& result) override { results.push_back(result); }
    };
    auto recorder = std::make_shared<Recorder>();
    services.consent().show("launch"); // no callback yet: nothing
    services.consent().setCallback(recorder);
    services.consent().show("settings");
    // Exactly one result, for "settings": the earlier show was dropped, not saved up until a
    // callback was set.
    ASSERT_EQ(recorder->results.size(), 1u);
    EXPECT_EQ(recorder->results[0].placement, "settings");
    // Nobody was asked, so nothing is given.
    EXPECT_FALSE(recorder->results[0].status.noticeAccepted || recorder->results[0].status.adsAccepted ||
                 recorder->results[0].status.personalizationAccepted);
    EXPECT_EQ(recorder->results[0].error, "consent unavailable");
    EXPECT_FALSE(recorder->results[0].gdprApplies || recorder->results[0].status.underAge);
    EXPECT_EQ(services.identityPin(), "");
    EXPECT_EQ(services.storedConsentDecision().timestamp, 0);
}

} // namespace vokcentralservices::test
