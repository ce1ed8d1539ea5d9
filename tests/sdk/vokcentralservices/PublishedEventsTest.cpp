/*
 * Sends reports through two publishers on a real event bus and checks the topic, action and JSON
 * of what arrives. The recorder subscribes before anything is published, and drain comes before
 * the events are read. The number of events is asserted for each subscribed topic, so an extra
 * event fails the test as well as a missing one.
 */
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/services/BusEventPublisher.h"

#include "BusRecorder.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

TEST(PublishedEvents, EachReportBecomesItsEvent)
{
    // The inner block destroys the publishers and the recorder before destroyEventBus takes away
    // the bus they use.
    vokeventbus_EventBus bus = createEventBus(651, "EventBus-EVENTS");
    {
        BusRecorder recorder(bus, "rec",
                             {"#sdk.evt", "#csdk.vokCentralServices.evt", "#csdk.vokCentralServices.profileService.evt",
                              "#csdk.vokAnalytics", "#csdk.vokMarketing", "#csdk.vokAppTracking", "#custom"});
        // This publisher has debug tags but no config, the second one a config but no tags. Each
        // therefore causes only one of the debugTags and configRequested events.
        BusEventPublisher quiet({bus, TOKEN_GLOBAL, "", {"D1"}, false});
        quiet.onInitialized();
        quiet.onUserIDChanged("u");
        quiet.onPreload();
        BusEventPublisher module({bus, TOKEN_GLOBAL, R"({"c":1})", {}, true});
        module.onInitialized();
        // The map key and the aggregation are empty, and such fields are left out of the JSON
        // instead of being sent as empty strings.
        module.onProfileValueUpdated("u", false, "f", "", "int", "3", "", "");
        module.onConsentStatusUpdated(true, false, false, true, true, false, false, 30, false, false, false, false,
                                      "EN-us", true);
        // With an empty topic nothing arrives on the recorded topics. The next call names #custom,
        // and its parameters are placed beside the event name at the top level.
        module.onCustomEvent("e", "1", "", "act", {});
        module.onCustomEvent("e", "1", "#custom", "act", {{"id", "9"}, {"k", "v"}});
        // One purchase goes to analytics, marketing and app tracking. The checks below compare the
        // raw data strings, so the payloads must be identical to the character.
        module.onPurchaseRecord("s", "t", "sku", "d", "EUR", "r", 2, 1.5, 1.25, "");
        module.onTriggerEmailEvent("a@b.c");
        module.onUserAgedUp();
        recorder.drain();

        const auto sdk = recorder.events("#sdk.evt");
        ASSERT_EQ(sdk.size(), 2u);
        EXPECT_EQ(sdk[0].json(), (Json{{"name", "VokCentralServices"}, {"version", getSdkVersion()}}));
        const auto evt = recorder.events("#csdk.vokCentralServices.evt");
        ASSERT_EQ(evt.size(), 4u);
        EXPECT_EQ(evt[0].json(), (Json{{"userID", "u"}, {"shouldSync", false}}));
        EXPECT_EQ(evt[1].json(), (Json{{"debugTags", {"D1"}}}));
        EXPECT_EQ(evt[2].action, "configRequested");
        EXPECT_EQ(evt[2].json(), (Json{{"jsonConfig", R"({"c":1})"}}));
        EXPECT_EQ(evt[3].action, "consentStatusUpdated");
        // The locale was passed as "EN-us" and is published in lower case.
        EXPECT_EQ(evt[3].json()["Locale"], "en-us");
        EXPECT_EQ(evt[3].json()["AgeOfUser"], 30);
        const auto profile = recorder.events("#csdk.vokCentralServices.profileService.evt");
        ASSERT_EQ(profile.size(), 1u);
        EXPECT_EQ(profile[0].action, "ppsValueUpdated");
        EXPECT_EQ(profile[0].json(), (Json{{"field", "f"}, {"type", "int"}, {"val", "3"}, {"userID", "u"}}));
        const auto custom = recorder.events("#custom");
        ASSERT_EQ(custom.size(), 1u);
        EXPECT_EQ(custom[0].json(), (Json{{"event", "e"}, {"id", "9"}, {"k", "v"}}));
        const auto analytics = recorder.events("#csdk.vokAnalytics");
        ASSERT_EQ(analytics.size(), 2u);
        EXPECT_EQ(analytics[0].action, "logInAppPurchaseInUSD");
        EXPECT_FALSE(analytics[0].json()["data"].contains("customParameters"));
        EXPECT_EQ(analytics[1].action, "userAgedUp");
        // This event has no payload, so the raw text is compared instead of parsed JSON.
        EXPECT_EQ(analytics[1].data, "");
        const auto marketing = recorder.events("#csdk.vokMarketing");
        ASSERT_EQ(marketing.size(), 2u);
        EXPECT_EQ(marketing[0].data, analytics[0].data);
        EXPECT_EQ(marketing[1].json(), (Json{{"email", "a@b.c"}, {"event", "vevs_email_request_pin"}}));
        const auto tracking = recorder.events("#csdk.vokAppTracking");
        ASSERT_EQ(tracking.size(), 1u);
        EXPECT_EQ(tracking[0].action, "trackRevenue");
        EXPECT_EQ(tracking[0].data, analytics[0].data);
    }
    destroyEventBus(bus);
}

} // namespace vokcentralservices::test
