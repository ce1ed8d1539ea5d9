/*
 * Checks which module receives what over the event bus, in which form and at what moment. The
 * first test calls the send functions directly. The others publish events as the modules would and
 * let RoutingLogic deliver once a module has started and the values it needs are known. Recorders
 * keep all they have received, so later checks in a test count on from earlier events, and settle
 * has to run between publishing and reading.
 */
#include "BusRecorder.h"
#include "sdk/vokcentralservices/logic/ModuleDeliveries.h"
#include "sdk/vokcentralservices/logic/RoutingLogic.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vokcentralservices::test {

namespace {

std::vector<std::string> actions(const std::vector<RecordedEvent>& events)
{
    std::vector<std::string> out;
    for (const RecordedEvent& e : events)
        out.push_back(e.action);
    return out;
}

// Used where a channel also carries other actions, such as the deviceID that marketing receives
// next to its consent; the order is kept.
std::vector<RecordedEvent> withAction(const std::vector<RecordedEvent>& events, const std::string& action)
{
    std::vector<RecordedEvent> out;
    for (const RecordedEvent& e : events) {
        if (e.action == action)
            out.push_back(e);
    }
    return out;
}

// One recorder per module that takes part, each under the module's registered id and listening
// on its command channel.
struct ModuleBus {
    vokeventbus_EventBus bus;
    std::unique_ptr<BusRecorder> ads, analytics, tracking, support, marketing, central, security, iap;

    explicit ModuleBus(bool withLogic)
    {
        // Static, so every ModuleBus gets its own handle and no test sees events from another.
        static std::uintptr_t handles = 8700;
        bus = createEventBus(++handles, "EventBus-modules");
        // The rules are in place before a recorder can publish anything. Without them, the bus
        // carries only what a test sends itself.
        if (withLogic)
            RoutingLogic::create(bus);
        ads = std::make_unique<BusRecorder>(bus, "@csdk.vokAds", std::vector<std::string>{"#csdk.vokAds"});
        analytics = std::make_unique<BusRecorder>(bus, "@csdk.vokAnalytics", std::vector<std::string>{"#csdk.vokAnalytics"});
        tracking = std::make_unique<BusRecorder>(bus, "@csdk.vokAppTracking", std::vector<std::string>{"#csdk.vokAppTracking"});
        support = std::make_unique<BusRecorder>(bus, "@csdk.vokCustomerSupport", std::vector<std::string>{"#csdk.vokCustomerSupport"});
        marketing = std::make_unique<BusRecorder>(bus, "@csdk.vokMarketing", std::vector<std::string>{"#csdk.vokMarketing"});
        // Also listens on the profile service channel, which is where the profile writes made by
        // the rules can be read.
        central = std::make_unique<BusRecorder>(
            bus, "@csdk.vokCentralServices",
            std::vector<std::string>{"#csdk.vokCentralServices", "#csdk.vokCentralServices.profileService"});
        iap = std::make_unique<BusRecorder>(bus, "@csdk.vokIAP", std::vector<std::string>{"#csdk.vokIAP"});
        security = std::make_unique<BusRecorder>(bus, "@csdk.quenmarchsecurity", std::vector<std::string>{"#csdk.quenmarchsecurity"});
    }
    ~ModuleBus()
    {
        // Members are destroyed after the destructor body, which would be after destroyEventBus.
        // The explicit resets let every recorder leave the bus while it still exists.
        iap.reset();
        security.reset();
        central.reset();
        marketing.reset();
        support.reset();
        tracking.reset();
        analytics.reset();
        ads.reset();
        destroyEventBus(bus);
    }
    void settle()
    {
        // Delivering one event can make a rule publish another, so a single drain may stop in the
        // middle of a chain.
        for (int i = 0; i < 3; ++i)
            ads->drain();
    }
};

} // namespace

TEST(ModuleDeliveries, ConsentGoesToEachModuleInItsOwnForm)
{
    ModuleBus m(false);
    sendConsentData(m.bus, TOKEN_GLOBAL, true, false, true, false, true, true, false, 0, true, true);
    m.settle();
    ASSERT_EQ(m.ads->events("#csdk.vokAds").size(), 1u);
    const Json ads = m.ads->events("#csdk.vokAds")[0].json();
    EXPECT_EQ(ads, (Json{{"gdprApplies", true}, {"hasConsent", false}, {"ccpaApplies", true}, {"ccpaOptOut", true},
                         {"ageGateApplies", true}, {"underAgeUser", false}, {"teen", true}, {"ageOfUser", 0}}));
    const Json tracking = m.tracking->events("#csdk.vokAppTracking").at(0).json();
    // Tracking gets nine fields where ads gets eight.
    EXPECT_EQ(tracking.size(), 9u);
    // The same call tells ads that ccpaApplies is true and tracking that it is false: tracking has
    // a value of its own, which turns true with the second call.
    EXPECT_EQ(tracking["ccpaApplies"], false);
    EXPECT_EQ(tracking["qzTargetedMarketing"], true);
    // Customer support receives the same data as ads.
    EXPECT_EQ(m.support->events("#csdk.vokCustomerSupport").at(0).json(), ads);
    EXPECT_TRUE(m.analytics->events("#csdk.vokAnalytics").empty());

    sendConsentData(m.bus, TOKEN_GLOBAL, false, true, false, true, false, false, false, 21, false, false);
    m.settle();
    const auto analytics = m.analytics->events("#csdk.vokAnalytics");
    // The list is cumulative, so a size of one shows that the first call sent analytics nothing
    // and the second did.
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].action, "updateFirebaseAdsConsentStatus");
    EXPECT_EQ(analytics[0].json()["ccpaOptOut"], false);
    EXPECT_EQ(m.tracking->events("#csdk.vokAppTracking").at(1).json()["ccpaApplies"], true);

    sendMarketingConsent(m.bus, TOKEN_GLOBAL, false, true, false, false, false, true);
    sendMarketingConsent(m.bus, TOKEN_GLOBAL, true, false, true, true, true, false);
    m.settle();
    std::vector<Json> marketing;
    for (const RecordedEvent& e : m.marketing->events("#csdk.vokMarketing")) {
        EXPECT_EQ(e.action, "setUserConsentAttributes");
        marketing.push_back(e.json());
    }
    // Marketing gets its consent in pieces. The first call yields a single event, the second
    // yields four, with underAgeUser sent once alone and once next to ccpaOptOut. The targeted ads
    // value goes out in both calls.
    EXPECT_EQ(marketing, (std::vector<Json>{{{"internalTargetedAds", true}},
                                            {{"hasConsent", false}},
                                            {{"underAgeUser", true}},
                                            {{"ccpaOptOut", true}, {"underAgeUser", true}},
                                            {{"internalTargetedAds", false}}}));

    sendUserIDToAds(m.bus, TOKEN_GLOBAL, "", "dev", "game", "", "");
    sendUserIDToAds(m.bus, TOKEN_GLOBAL, "u", "dev", "game", "rev", "ses");
    m.settle();
    const auto ids = m.ads->events("#csdk.vokAds");
    // Two consent events came first, so the two ids are at index 2 and 3.
    ASSERT_EQ(ids.size(), 4u);
    // The identity is JSON text inside a JSON string. An empty player id is still sent, but empty
    // revision and session ids are left out. The comparison is on the raw text, so key order and
    // spacing count too.
    EXPECT_EQ(ids[2].data, R"({"id": "{\"analyticDeviceId\": \"dev\", \"analyticGameName\": \"game\", \"playerId\": \"\"}"})");
    Json second;
    std::string error;
    // The id has to be parsed a second time, because the outer JSON holds it as plain text.
    ASSERT_TRUE(parseJson(jsonString(ids[3].json(), "id"), second, error));
    EXPECT_EQ(second, (Json{{"playerId", "u"}, {"analyticDeviceId", "dev"}, {"analyticGameName", "game"},
                            {"revId", "rev"}, {"sessionId", "ses"}}));
}

TEST(ModuleDeliveries, AdsAndMarketingGetIdsAndConsentWhenTheyStartAndWhenConsentChanges)
{
    ModuleBus m(true);
    // The ads module starts before anything is known: its ids wait.
    m.ads->publish("#sdk.evt", "initialized", R"({"name": "VokAds", "version": "3"})");
    m.marketing->publish("#sdk.evt", "initialized", R"({"name": "VokMarketing", "version": "1"})");
    m.analytics->publish("#csdk.vokAnalytics.evt", "config", R"({"appName": "game", "env": "prod"})");
    m.analytics->publish("#csdk.vokAnalytics.evt", "analyticsDeviceID", R"({"id": "dev"})");
    m.settle();
    EXPECT_TRUE(m.ads->events("#csdk.vokAds").empty());
    // This is the last missing part of the identity. Once it is known, the ids held back since the
    // ads module started go out.
    m.central->publish("#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u1", "shouldSync": true})");
    m.settle();
    // The module start's rule and the one the user id event carries both deliver.
    ASSERT_EQ(actions(m.ads->events("#csdk.vokAds")), (std::vector<std::string>{"setUserID", "setUserID"}));
    // Put together from three events: the game name from config, the device from analyticsDeviceID
    // and the player from userIDChanged.
    EXPECT_EQ(jsonString(m.ads->events("#csdk.vokAds")[0].json(), "id"),
              R"({"analyticDeviceId": "dev", "analyticGameName": "game", "playerId": "u1"})");
    // No consent yet, no consent rule (the device id reached marketing on its own).
    EXPECT_EQ(actions(m.marketing->events("#csdk.vokMarketing")), (std::vector<std::string>{"deviceID"}));

    // Only some consent values are given here, and the marketing events below cover only those:
    // hasConsent and internalTargetedAds, nothing on age or opt-out.
    m.central->publish("#csdk.vokCentralServices.evt", "consentStatusUpdated",
                       R"({"GDPRApplies": true, "targetedAdsAccepted": true, "AgeOfUser": 15.7, "qzTargetedMarketing": true})");
    m.settle();
    EXPECT_EQ(actions(m.ads->events("#csdk.vokAds")),
              (std::vector<std::string>{"setUserID", "setUserID", "updateGDPRConsentStatus"}));
    // The fraction is cut off, not rounded: 15.7 becomes 15.
    EXPECT_EQ(m.ads->events("#csdk.vokAds")[2].json()["ageOfUser"], 15);
    EXPECT_EQ(actions(m.analytics->events("#csdk.vokAnalytics")).back(), "updateFirebaseAdsConsentStatus");
    EXPECT_EQ(m.tracking->events("#csdk.vokAppTracking").size(), 1u);
    EXPECT_EQ(m.support->events("#csdk.vokCustomerSupport").size(), 1u);
    std::vector<Json> marketing;
    for (const RecordedEvent& e : withAction(m.marketing->events("#csdk.vokMarketing"), "setUserConsentAttributes"))
        marketing.push_back(e.json());
    EXPECT_EQ(marketing, (std::vector<Json>{{{"hasConsent", true}}, {{"internalTargetedAds", true}}}));

    // The ads module starting again with the consent known: the consent (not to analytics) comes
    // before its ids.
    const auto firebaseUpdates = [&] {
        // Reads the recorder anew on each call, so the count before the restart can be compared
        // with the count after it.
        const auto all = actions(m.analytics->events("#csdk.vokAnalytics"));
        return std::count(all.begin(), all.end(), "updateFirebaseAdsConsentStatus");
    };
    ASSERT_EQ(firebaseUpdates(), 1);
    m.ads->publish("#sdk.evt", "initialized", R"({"name": "VokAds", "version": "3"})");
    m.settle();
    // The first three entries are from before the restart; only the last two are new.
    EXPECT_EQ(actions(m.ads->events("#csdk.vokAds")),
              (std::vector<std::string>{"setUserID", "setUserID", "updateGDPRConsentStatus", "updateGDPRConsentStatus",
                                        "setUserID"}));
    // The repeated consent went to ads alone, so the count for analytics has not moved.
    EXPECT_EQ(firebaseUpdates(), 1);
}

TEST(ModuleDeliveries, TheCentralServicesUserIdAndDeviceReachTheirModules)
{
    ModuleBus m(true);
    // Some modules get the id as an identity in JSON text, others as the bare id. Text that does
    // not parse, such as A, is taken as the player id itself, so both forms can be compared in one
    // way.
    const auto playerIds = [](const std::vector<RecordedEvent>& events) {
        std::vector<std::string> out;
        for (const RecordedEvent& e : events) {
            Json identity;
            std::string error;
            const std::string id = jsonString(e.json(), "id");
            out.push_back(parseJson(id, identity, error) ? jsonString(identity, "playerId") : id);
        }
        return out;
    };
    m.central->publish("#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "A", "shouldSync": true})");
    m.central->publish("#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "B", "shouldSync": true})");
    // Has no values on purpose: it later gives a CPU event made of defaults only.
    m.central->publish("#csdk.vokCentralServices.evt", "deviceInfo", R"({})");
    m.analytics->publish("#csdk.vokAnalytics.evt", "config", R"({"appName": "game"})");
    m.analytics->publish("#csdk.vokAnalytics.evt", "analyticsDeviceID", R"({"id": "dev"})");
    m.settle();
    // Analytics gets the user ids at once, in the order they were published, without having
    // announced its start. Ads and tracking get nothing until they do.
    EXPECT_EQ(playerIds(m.analytics->events("#csdk.vokAnalytics")), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(m.ads->events("#csdk.vokAds").empty());
    EXPECT_TRUE(m.tracking->events("#csdk.vokAppTracking").empty());

    // The ads module starts: its own rule (the state's id), then the carried ids, newest first.
    m.ads->publish("#sdk.evt", "initialized", R"({"name": "VokAds", "version": "3"})");
    m.settle();
    // Each waiting event keeps the id it carried, so A is still delivered after the newer B.
    EXPECT_EQ(playerIds(m.ads->events("#csdk.vokAds")), (std::vector<std::string>{"B", "B", "A"}));

    // Without sync no ads rule; every other module still hears of the (empty) id.
    m.central->publish("#csdk.vokCentralServices.evt", "userIDChanged", R"({"shouldSync": false})");
    m.tracking->publish("#sdk.evt", "initialized", R"({"name": "VokAppTracking", "version": "1"})");
    m.security->publish("#sdk.evt", "initialized", R"({"name": "QuenmarchSecurity", "version": "1"})");
    m.settle();
    // Still the three from before: an event with shouldSync false adds nothing for ads, even
    // though the module is running.
    EXPECT_EQ(m.ads->events("#csdk.vokAds").size(), 3u);
    // Tracking starts only now, so it receives all three waiting ids together.
    EXPECT_EQ(playerIds(m.tracking->events("#csdk.vokAppTracking")), (std::vector<std::string>{"", "B", "A"}));
    EXPECT_EQ(playerIds(withAction(m.security->events("#csdk.quenmarchsecurity"), "setUserID")),
              (std::vector<std::string>{"", "B", "A"}));

    // The device waits for the analytics module.
    m.central->publish("#csdk.vokCentralServices.evt", "deviceInfo", R"({"deviceTier": 2, "ramAmount": 5.5, "cpuName": "x"})");
    m.analytics->publish("#sdk.evt", "initialized", R"({"name": "VokAnalytics", "version": "7", "ZubSDKVersion": "2"})");
    m.settle();
    std::vector<Json> cpu;
    for (const RecordedEvent& e : m.analytics->events("#csdk.vokAnalytics")) {
        if (e.action == "logCpuEvent")
            cpu.push_back(e.json());
    }
    // What the first device event turns into: each missing value takes the default of its type, so
    // 0, false, an empty text or 0.0.
    const Json empty = {{"tier", 0}, {"tierfb", false}, {"gpuv", ""}, {"gpur", ""}, {"cores", 0}, {"cpu", ""},
                        {"screen_size", ""}, {"ram", 0.0}, {"gpu_texture", ""}};
    Json second = empty;
    // The names change on the way: deviceTier becomes tier, ramAmount becomes ram and cpuName
    // becomes cpu.
    second["tier"] = 2;
    second["ram"] = 5.5;
    second["cpu"] = "x";
    ASSERT_EQ(cpu.size(), 2u);
    EXPECT_EQ(cpu[0], second); // newest first
    EXPECT_EQ(cpu[1], empty);
    // Json compares 5 and 5.0 as equal, so the checks above do not show that ram is sent as a
    // floating-point number.
    EXPECT_TRUE(cpu[0]["ram"].is_number_float());
}

TEST(ModuleDeliveries, ConsentAgeAndRevenueIdEventsWaitForTheirModules)
{
    ModuleBus m(true);
    // No module has started and no user id is known, so everything published from here to the
    // first settle has to wait.
    m.central->publish("#csdk.vokCentralServices.evt", "consentEvent",
                       R"({"placement": "launch", "event": "shown", "type": "gdpr", "source": "pim", "data": {"k": 1}})");
    // The flags arrive as text, not as booleans, and the birth month comes with its year. Of
    // 07-2009 only the month 7 is passed on.
    m.central->publish("#csdk.vokCentralServices.evt", "ageEvent",
                       R"({"underAgeUser": "false", "preExistingUnderAgeUser": "true", "teen": "true",
                           "monthOfBirth": "07-2009", "gdprApplies": "true"})");
    m.central->publish("#csdk.vokCentralServices.evt", "qzTargetedMarketing", R"({"qzTargetedMarketing": true})");
    m.central->publish("#csdk.vokCentralServices.evt", "forcedAgeComplete", R"({})");
    // An empty revenue id is dropped, not queued: the purchase module later receives r1 and
    // nothing else.
    m.central->publish("#csdk.vokCentralServices.evt", "revID", R"({"revID": ""})");
    m.settle();
    EXPECT_TRUE(m.analytics->events("#csdk.vokAnalytics").empty());
    EXPECT_TRUE(m.central->events("#csdk.vokCentralServices.profileService").empty());

    // Analytics alone releases the consent event; the age rules also need a user id.
    m.analytics->publish("#sdk.evt", "initialized", R"({"name": "VokAnalytics", "version": "7", "ZubSDKVersion": "2"})");
    m.settle();
    std::vector<RecordedEvent> analytics = m.analytics->events("#csdk.vokAnalytics");
    // Searched for by content, because analytics may receive other events when it starts. The
    // action is tested first, so st1 is read only from a logEvent.
    const auto logEvent = std::find_if(analytics.begin(), analytics.end(), [](const RecordedEvent& e) {
        return e.action == "logEvent" && e.json()["st1"] == "pim";
    });
    ASSERT_NE(logEvent, analytics.end());
    // The fields are renamed: source to st1, event to st2, type to st3 and placement to n; data is
    // passed on as it came.
    EXPECT_EQ(logEvent->json(), (Json{{"st1", "pim"}, {"st2", "shown"}, {"st3", "gdpr"}, {"n", "launch"}, {"data", {{"k", 1}}}}));
    // Remembers how many profile writes there are already, so that they can be cut off below and
    // only those released by the user id are compared.
    const std::size_t profileBefore = m.central->events("#csdk.vokCentralServices.profileService").size();

    // A user id is enough to release the age rules; shouldSync may be false.
    m.central->publish("#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u", "shouldSync": false})");
    m.settle();
    std::vector<std::string> profile;
    for (const RecordedEvent& e : m.central->events("#csdk.vokCentralServices.profileService")) {
        const Json v = e.json();
        // Builds one text per write, such as "device teen=true upsert", so a wrong target, value
        // or operation shows in a single comparison.
        profile.push_back(jsonString(v, "assoc") + " " + jsonString(v, "name") + "=" + jsonString(v, "val") + " " +
                          jsonString(v, "op"));
    }
    // Under age, teen and birth month are then expected twice, for the device and for the user,
    // while the earlier under-age flag and the forced age go to the device only. Birth month uses
    // insert where the other two use upsert.
    profile.erase(profile.begin(), profile.begin() + static_cast<long>(profileBefore));
    // Newest first: forced age, then the age gate values.
    EXPECT_EQ(profile, (std::vector<std::string>{"device forced_age=reset_completed upsert",
                                                 "device under_age_user=false upsert", "device teen=true upsert",
                                                 "device month_of_birth=7 insert", "user under_age_user=false upsert",
                                                 "user teen=true upsert", "user month_of_birth=7 insert",
                                                 "device preexising_under_age_user=true insert"}));
    // The vector is a copy made before the user id was known, so it has to be read again. This
    // makes the logEvent iterator invalid.
    analytics = m.analytics->events("#csdk.vokAnalytics");
    std::vector<std::string> analyticsActions;
    for (const RecordedEvent& e : analytics)
        analyticsActions.push_back(e.action);
    EXPECT_NE(std::find(analyticsActions.begin(), analyticsActions.end(), "setQZTargetedMarketing"), analyticsActions.end());
    const auto consent = std::find_if(analytics.begin(), analytics.end(),
                                      [](const RecordedEvent& e) { return e.action == "setUserConsentAttributes"; });
    ASSERT_NE(consent, analytics.end());
    // The names are shortened here, underAgeUser to underAge and gdprApplies to gdpr, but the
    // values stay text.
    EXPECT_EQ(consent->json(), (Json{{"teen", "true"}, {"underAge", "false"}, {"gdpr", "true"}}));
    // The month is sent as a number while teen stays text. Marketing has not announced a start in
    // this test, so this delivery does not wait for one.
    EXPECT_EQ(m.marketing->events("#csdk.vokMarketing").at(0).json(), (Json{{"month_of_birth", 7}, {"teen", "true"}}));

    // A revenue id: analytics at once with what the event carried, the purchase module once it starts.
    m.central->publish("#csdk.vokCentralServices.evt", "revID", R"({"revID": "r1", "userID": "u", "initialPlatform": "linux"})");
    m.settle();
    // The synced flag is not in the published event; it is added on the way. This relies on the
    // revenue id being the latest thing analytics received.
    EXPECT_EQ(m.analytics->events("#csdk.vokAnalytics").back().json(),
              (Json{{"revID", "r1"}, {"userID", "u"}, {"initialPlatform", "linux"}, {"synced", true}}));
    EXPECT_TRUE(m.iap->events("#csdk.vokIAP").empty());
    m.iap->publish("#sdk.evt", "initialized", R"({"name": "VokIAP", "version": "1"})");
    m.settle();
    ASSERT_EQ(m.iap->events("#csdk.vokIAP").size(), 1u);
    // The purchase module gets the bare id, without the user and platform that analytics was
    // given.
    EXPECT_EQ(m.iap->events("#csdk.vokIAP")[0].json(), (Json{{"id", "r1"}}));
    // Without a digit at the start the result is 0; digits further on are not looked for.
    EXPECT_EQ(leadingNumber("x7"), 0);
    EXPECT_EQ(leadingNumber("12"), 12);
}

} // namespace vokcentralservices::test
