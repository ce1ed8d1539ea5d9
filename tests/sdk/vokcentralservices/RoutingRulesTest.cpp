// The routing rules family by family, as bus transcripts: each case publishes module events
// (on their event channels and "#sdk.evt") and compares what reached the modules' command
// channels, in delivery order.
#include "BusRecorder.h"
#include "sdk/vokcentralservices/logic/ModuleRules.h"
#include "sdk/vokcentralservices/logic/RoutingLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vokcentralservices::test {

namespace {

// One event a module announces; a step without a channel marks where the transcript starts.
struct Step {
    // The three pointers are borrowed and must stay valid until transcript() has published the
    // step, so the steps use string literals or the texts that start() keeps.
    const char* channel;
    const char* action;
    // JSON text, or null for an event that carries no data, which the rules may treat differently
    // from "{}".
    const char* data;
};
// transcript() drops whatever was delivered before the mark, so a case can bring the modules into
// a state without listing the traffic that causes. With several marks in one case, the last one
// decides.
const Step kMark{nullptr, nullptr, nullptr};

// Builds the start announcement of a module: start("VokIAP") gives "initialized" on "#sdk.evt"
// with the data {"name": "VokIAP", "version": "1"}. The name must have a row in startedBy(), which
// finds the publisher from it.
Step start(const char* module)
{
    static std::deque<std::string> texts; // a deque keeps earlier texts in place
    // Nothing is ever taken out again, so the pointer handed out below stays good for the rest of
    // the run, also when steps are copied into a case.
    texts.push_back(std::string(R"({"name": ")") + module + R"(", "version": "1"})");
    return {"#sdk.evt", "initialized", texts.back().c_str()};
}

// What is sent to a channel missing from this list leaves no line in a transcript, so a rule with
// a new target needs its channel added here. Because "#eb.error" is listed, an error reported
// during a case shows up as an unexpected line and fails it.
const char* const kCommandChannels[] = {"#csdk.vokAds",
                                        "#csdk.vokIAP",
                                        "#csdk.vokAnalytics",
                                        "#csdk.vokAnalytics.pinpoint",
                                        "#csdk.vokAppTracking",
                                        "#csdk.vokCentralServices",
                                        "#csdk.vokCentralServices.profileService",
                                        "#csdk.vokCentralServices.tags",
                                        "#csdk.vokMarketing",
                                        "#csdk.vokMarketing.crossPromo",
                                        "#csdk.vokMarketing.pinpoint",
                                        "#csdk.vokCustomerSupport",
                                        "#csdk.qzmobileLCM",
                                        "#csdk.quenmarchsecurity",
                                        "#game.reply",
                                        "#eb.error"};

// "channel action data" with the data rewritten in the bus's canonical form.
std::string canonical(const std::string& line)
{
    // In "#csdk.vokIAP revenueID {"id": "r"}" the first space ends the channel and the second ends
    // the action. Further spaces belong to the JSON and are not looked at.
    const std::size_t first = line.find(' ');
    // Without a first space, npos is passed on as it is; npos + 1 would wrap to 0 and start the
    // search again from the beginning.
    const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    // An event without data, such as "#csdk.vokMarketing firebaseInitialized", has one space and
    // is returned unchanged.
    if (second == std::string::npos)
        return line;
    Json data;
    std::string error;
    // A mistyped expected line gets a suffix that shows in the failure message, instead of passing
    // for an event without data.
    if (!parseJson(line.substr(second + 1), data, error))
        return line + " (not JSON)";
    // transcript() writes its data with dumpJson() too, so both sides of the comparison have one
    // form. The cases can therefore space their JSON freely and put "data" before or after "st1".
    return line.substr(0, second + 1) + dumpJson(data);
}

// A module start's own bookkeeping (the analytics configuration request and the version
// reports), tested with the life cycle; left out of the transcripts.
bool isStartBookkeeping(const RecordedEvent& e)
{
    // Recognised by the action alone, on whatever channel it arrives.
    if (e.action == "getConfig")
        return true;
    const Json data = e.json();
    // A version is reported in two forms: an analytics event with st2 "SDK_VERSION" and a profile
    // value such as "VokAds_version". The second test matches "_version" anywhere in the name, so
    // a case cannot use an attribute with such a name and expect to see it.
    return jsonString(data, "st2") == "SDK_VERSION" ||
           (e.action == "updateValue" && jsonString(data, "name").find("_version") != std::string::npos);
}

// The registered owner of the module a channel belongs to ("@csdk.vokMarketing" for
// "#csdk.vokMarketing.crossPromo.evt"), whose announcements the logic takes; the game's and the
// error channels are watched by the game's stand-in.
std::string ownerOf(const std::string& channel)
{
    // rfind with position 0 can match at the very start only, so this is a prefix test. The
    // channels of the list that fail it are "#game.reply" and "#eb.error".
    if (channel.rfind("#csdk.", 0) != 0)
        return "@test.game";
    // The search starts behind "#csdk." so that the dot in the prefix does not count. In
    // "#csdk.vokMarketing.crossPromo.evt" the next dot is at 18, and the 17 characters from
    // position 1 are "csdk.vokMarketing". "#csdk.qzmobileLCM" has no further dot and is taken
    // whole.
    const std::size_t end = channel.find('.', std::string("#csdk.").size());
    return "@" + channel.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// The owner that announces a start: the named module's.
std::string startedBy(const Step& step)
{
    // The channel cannot be derived from the name by one rule: "VokAds" becomes "vokAds", but
    // "QuenmarchSecurity" becomes "quenmarchsecurity". A module that cases start needs a row here.
    static const std::pair<const char*, const char*> kChannels[] = {
        {"VokAds", "#csdk.vokAds"},           {"VokAnalytics", "#csdk.vokAnalytics"},
        {"VokAppTracking", "#csdk.vokAppTracking"}, {"VokCentralServices", "#csdk.vokCentralServices"},
        {"VokCustomerSupport", "#csdk.vokCustomerSupport"}, {"VokIAP", "#csdk.vokIAP"},
        {"VokMarketing", "#csdk.vokMarketing"}, {"QuenmarchSecurity", "#csdk.quenmarchsecurity"}};
    Json data;
    std::string error;
    parseJson(step.data, data, error);
    for (const auto& [name, channel] : kChannels)
        if (jsonString(data, "name") == name)
            return ownerOf(channel);
    return {};
}

// Runs the steps on a bus of their own with the routing logic. Each module is played by a
// stand-in under its registered id, listening on its command channels, so its announcements pass
// the sender check; what they receive is put back in the bus's delivery order.
std::vector<std::string> transcript(const std::vector<Step>& steps)
{
    // Counts up before use, so the first bus gets 9101 and each transcript a new one; nothing the
    // logic learned in one case can reach the next.
    static std::uintptr_t handles = 9100;
    vokeventbus_EventBus bus = createEventBus(++handles, "EventBus-rules");
    RoutingLogic::create(bus);
    std::vector<std::string> out;
    {
        // Groups the channels by owner, so that each module gets one recorder and with it one id
        // and one token. "@csdk.vokMarketing", for example, listens on three channels.
        std::map<std::string, std::vector<std::string>> channelsOf;
        for (const char* channel : kCommandChannels)
            channelsOf[ownerOf(channel)].push_back(channel);
        // Lives inside this block, so the recorders are gone before the bus is destroyed below it.
        std::map<std::string, std::unique_ptr<BusRecorder>> modules;
        for (const auto& [owner, channels] : channelsOf)
            modules[owner] = std::make_unique<BusRecorder>(bus, owner.c_str(), channels);
        // This owner exists because "#game.reply" and "#eb.error" are in the channel list. It
        // plays no module and serves to run the fences.
        BusRecorder& game = *modules.at("@test.game");
        const auto delivered = [&] {
            std::vector<RecordedEvent> all;
            for (const auto& [owner, module] : modules) {
                const std::vector<RecordedEvent> part = module->recorded();
                all.insert(all.end(), part.begin(), part.end());
            }
            std::sort(all.begin(), all.end(),
                      [](const RecordedEvent& a, const RecordedEvent& b) { return a.sequence < b.sequence; });
            return all;
        };
        // The lowest sequence number that belongs in the result; without a mark it stays 0 and the
        // transcript starts with the first event.
        std::uint64_t from = 0;
        for (const Step& step : steps) {
            if (step.channel == nullptr) {
                // The first fence passes once the logic has taken every step, the second once
                // what it published in answer has arrived.
                game.drain();
                game.drain();
                const std::vector<RecordedEvent> all = delivered();
                // The list is sorted, so back() holds the highest number. If the last event
                // delivered so far is number 57, the transcript starts at 58.
                from = all.empty() ? 0 : all.back().sequence + 1;
                continue;
            }
            // For most channels the publisher follows from the channel name. "#sdk.evt" is shared
            // by the modules, so there the name in the data decides.
            const std::string owner =
                std::string(step.channel) == "#sdk.evt" ? startedBy(step) : ownerOf(step.channel);
            modules.at(owner)->publish(step.channel, step.action, step.data);
        }
        // The steps after the last mark need the same two fences before their answers can be read.
        game.drain();
        game.drain();
        for (const RecordedEvent& e : delivered()) {
            // Besides what came before the mark, this drops events on "#me" and "#test.fence",
            // which belong to the test's own traffic and not to a rule.
            if (e.sequence < from || e.channel == "#me" || e.channel == "#test.fence" || isStartBookkeeping(e))
                continue;
            // An event without data gives just "channel action", the short form canonical() leaves
            // alone. Empty data is kept: "{}" stays visible as in "crossPromoReady {}".
            out.push_back(e.channel + " " + e.action + (e.data.empty() ? "" : " " + dumpJson(e.json())));
        }
    }
    // Must stay behind the block above, whose end releases the recorders that still use this bus.
    destroyEventBus(bus);
    return out;
}

// One transcript with its expected lines in delivery order. The name appears in the failure
// message, and an empty expected list says that nothing may arrive.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

// Compares whole lists, so a missing, an extra or a misplaced line fails the case. EXPECT lets the
// remaining cases run after a failure.
void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (const std::string& line : c.expected)
            expected.push_back(canonical(line));
        EXPECT_EQ(transcript(c.steps), expected) << c.name;
    }
}

// Supplies the application name "game" and the environment "prod", which reappear as
// analyticsApplicationName and analyticsEnvironment.
const Step kConfig{"#csdk.vokAnalytics.evt", "config", R"({"appName": "game", "env": "prod"})"};
const Step kDevice{"#csdk.vokAnalytics.evt", "analyticsDeviceID", R"({"id": "dev"})"};
// Has shouldSync set to true, which the ads user id depends on. Cases that do not want this write
// their own userIDChanged event.
const Step kUser{"#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u", "shouldSync": true})"};

} // namespace

// Tries both orders of arrival. If the ids come first, the modules are served one by one as they
// start. If the modules run already, one device id sets off the waiting rules newest first, so
// marketing, started last, comes before the purchase module, started first. Marketing gets the id
// twice: on its own channel and on the cross-promotion one.
TEST(RoutingRules, AnalyticsDeviceAndRevenueIdsReachTheirModulesOnceTheyStart)
{
    // The data "{}" counts as an empty device id, which the purchase module receives as "" and
    // marketing does not receive. The user event without a revID adds no second revenue id. The
    // data "[1]" is no object, so that request is passed on without data. In the last case a user
    // id with shouldSync false sends nothing to the ads module, and kUser then delivers the same
    // setUserID three times.
    runCases({
        {"the device id before any module",
         {kConfig, kDevice, start("VokIAP"), start("QuenmarchSecurity"), start("VokMarketing")},
         {R"(#csdk.vokIAP setAnalyticsData {"analyticsApplicationName": "game", "analyticsDeviceId": "dev", "analyticsEnvironment": "prod"})",
          R"(#csdk.quenmarchsecurity setAnalyticsData {"analyticsApplicationName": "game", "analyticsDeviceId": "dev"})",
          R"(#csdk.vokMarketing deviceID {"deviceID": "dev"})",
          R"(#csdk.vokMarketing.crossPromo deviceID {"deviceID": "dev"})"}},
        {"every module running: newest rule first",
         {start("VokIAP"), start("QuenmarchSecurity"), start("VokMarketing"), kConfig, kMark, kDevice},
         {R"(#csdk.vokMarketing deviceID {"deviceID": "dev"})",
          R"(#csdk.vokMarketing.crossPromo deviceID {"deviceID": "dev"})",
          R"(#csdk.quenmarchsecurity setAnalyticsData {"analyticsApplicationName": "game", "analyticsDeviceId": "dev"})",
          R"(#csdk.vokIAP setAnalyticsData {"analyticsApplicationName": "game", "analyticsDeviceId": "dev", "analyticsEnvironment": "prod"})"}},
        {"an empty device id reaches only the purchase module",
         {kConfig, {"#csdk.vokAnalytics.evt", "analyticsDeviceID", "{}"}, start("VokIAP"), start("VokMarketing")},
         {R"(#csdk.vokIAP setAnalyticsData {"analyticsApplicationName": "game", "analyticsDeviceId": "", "analyticsEnvironment": "prod"})"}},
        {"a revenue id and analytics requests wait for the central services",
         {{"#csdk.vokAnalytics.evt", "userIDChanged", R"({"userID": "u", "revID": "r", "alias": true})"},
          {"#csdk.vokAnalytics.evt", "userIDChanged", R"({"userID": "u2"})"},
          {"#csdk.vokAnalytics.evt", "recordAnalyticsRequest", R"({"fieldName": "x"})"},
          {"#csdk.vokAnalytics.evt", "recordAnalyticsRequest", "[1]"},
          start("VokIAP"), start("VokCentralServices")},
         {R"(#csdk.vokIAP revenueID {"id": "r"})",
          "#csdk.vokCentralServices recordAnalyticsRequest",
          R"(#csdk.vokCentralServices recordAnalyticsRequest {"fieldName": "x"})",
          R"(#csdk.vokCentralServices queryRevID {"alias": true, "revID": "r", "userID": "u"})"}},
        {"the ads user id waits for syncing and a revenue id",
         {start("VokAds"), kConfig, kDevice,
          {"#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u", "shouldSync": false})"}, kMark,
          {"#csdk.vokAnalytics.evt", "userIDChanged", R"({"userID": "u", "revID": "r"})"}, kMark, kUser},
         {R"(#csdk.vokAds setUserID {"id": "{\"analyticDeviceId\": \"dev\", \"analyticGameName\": \"game\", \"playerId\": \"u\", \"revId\": \"r\"}"})",
          R"(#csdk.vokAds setUserID {"id": "{\"analyticDeviceId\": \"dev\", \"analyticGameName\": \"game\", \"playerId\": \"u\", \"revId\": \"r\"}"})",
          R"(#csdk.vokAds setUserID {"id": "{\"analyticDeviceId\": \"dev\", \"analyticGameName\": \"game\", \"playerId\": \"u\", \"revId\": \"r\"}"})",
          R"(#csdk.vokAnalytics setUserID {"id": "u"})"}},
    });
}

// The newest start is served first here too: the starts run from the purchase module to marketing,
// the deliveries from marketing back to the purchase module. The ads module gets a second event
// right after the session id, because that id is part of its user id text.
TEST(RoutingRules, SessionIdsReachFiveModulesAndRefreshTheAdsUserId)
{
    // The id is JSON text inside a JSON string. canonical() rewrites the outer JSON only, so the
    // spaces and member order of the inner text have to match exactly. It has no revId member
    // because no revenue id was announced in this case.
    const char* adsUser =
        R"(#csdk.vokAds setUserID {"id": "{\"analyticDeviceId\": \"dev\", \"analyticGameName\": \"game\", \"playerId\": \"u\", \"sessionId\": \"s1\"}"})";
    // In the second case the empty id does not replace "s2". The central services' copies wait for
    // the user id as well as for the start, so they appear after the mark. What the purchase
    // module received lies before the mark and is checked on its own below.
    runCases({
        {"every module running",
         {start("VokIAP"), start("VokAds"), start("VokCentralServices"), start("VokAppTracking"), start("VokMarketing"),
          kConfig, kDevice, kUser, kMark, {"#csdk.vokAnalytics.evt", "sessionID", R"({"id": "s1"})"}},
         {R"(#csdk.vokMarketing.crossPromo sessionID {"id": "s1"})", R"(#csdk.vokAppTracking sessionID {"id": "s1"})",
          R"(#csdk.vokCentralServices sessionID {"id": "s1"})", R"(#csdk.vokAds sessionID {"id": "s1"})", adsUser,
          R"(#csdk.vokIAP sessionID {"id": "s1"})"}},
        {"before the modules: every pending rule sends the newest id",
         {{"#csdk.vokAnalytics.evt", "sessionID", R"({"id": "s1"})"},
          {"#csdk.vokAnalytics.evt", "sessionID", R"({"id": "s2"})"},
          {"#csdk.vokAnalytics.evt", "sessionID", R"({"id": ""})"}, start("VokIAP"), start("VokCentralServices"),
          kMark, {"#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u"})"}},
         {R"(#csdk.vokCentralServices sessionID {"id": "s2"})", R"(#csdk.vokCentralServices sessionID {"id": "s2"})",
          R"(#csdk.vokAnalytics setUserID {"id": "u"})"}},
    });
    // Two session ids before the purchase module starts: it receives the newer one twice.
    const std::vector<std::string> early = transcript({{"#csdk.vokAnalytics.evt", "sessionID", R"({"id": "s1"})"},
                                                      {"#csdk.vokAnalytics.evt", "sessionID", R"({"id": "s2"})"},
                                                      start("VokIAP")});
    // Each announcement left a rule waiting for the start, and a rule reads the session id when it
    // runs, not when it is made. Both therefore send "s2", and "s1" is not sent at all.
    EXPECT_EQ(early, (std::vector<std::string>{canonical(R"(#csdk.vokIAP sessionID {"id": "s2"})"),
                                               canonical(R"(#csdk.vokIAP sessionID {"id": "s2"})")}));
}

// A single token becomes five events: one each for marketing's push endpoint, customer support and
// app tracking, and two profile values, for the device and for the user.
TEST(RoutingRules, PushTokensReachTheProfileAndThreeModules)
{
    // In the second case the profile values wait for kUser, the device's as well as the user's. Of
    // the three events without a usable token, one still results in a value, the empty string,
    // while marketing's own "M" is a normal token. Marketing gets just the empty one, so its own
    // token is not sent back to it.
    runCases({
        {"everything known: five events",
         {start("VokCentralServices"), start("VokAppTracking"), start("VokCustomerSupport"), start("VokMarketing"), kUser,
          kMark, {"#csdk.vokAnalytics.evt", "publishPushToken", R"({"pushToken": "T"})"}},
         {R"(#csdk.vokMarketing.pinpoint setPushToken {"userID": "u", "val": "T"})",
          R"(#csdk.vokCustomerSupport setPushToken {"val": "T"})", R"(#csdk.vokAppTracking setPushToken {"val": "T"})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "device", "name": "device_token", "op": "upsert", "val": "T", "valType": "string"})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "user", "name": "device_token", "op": "upsert", "val": "T", "valType": "string"})"}},
        {"no token, a null one, a number and the marketing module's own",
         {{"#csdk.vokAnalytics.evt", "publishPushToken", nullptr},
          {"#csdk.vokAnalytics.evt", "publishPushToken", R"({"pushToken": null})"},
          {"#csdk.vokAnalytics.evt", "publishPushToken", R"({"pushToken": 5})"},
          {"#csdk.vokMarketing.evt", "publishPushToken", R"({"pushToken": "M"})"}, start("VokAppTracking"),
          start("VokCentralServices"), kMark, kUser, start("VokMarketing")},
         {R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "device", "name": "device_token", "op": "upsert", "val": "M", "valType": "string"})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "user", "name": "device_token", "op": "upsert", "val": "M", "valType": "string"})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "device", "name": "device_token", "op": "upsert", "val": "", "valType": "string"})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "user", "name": "device_token", "op": "upsert", "val": "", "valType": "string"})",
          R"(#csdk.vokAnalytics setUserID {"id": "u"})", R"(#csdk.vokAppTracking setUserID {"id": "u"})",
          R"(#csdk.vokMarketing.pinpoint setPushToken {"userID": "u", "val": ""})"}},
    });
    // The app-tracking module, started after both tokens, received the newer first.
    const std::vector<std::string> tracking = transcript(
        {{"#csdk.vokAnalytics.evt", "publishPushToken", R"({"pushToken": "A"})"},
         {"#csdk.vokMarketing.evt", "publishPushToken", R"({"pushToken": "B"})"}, start("VokAppTracking")});
    // Unlike the session ids, each waiting rule keeps the token it was made with. Both are sent,
    // the newer "B" before the older "A".
    EXPECT_EQ(tracking, (std::vector<std::string>{canonical(R"(#csdk.vokAppTracking setPushToken {"val": "B"})"),
                                                  canonical(R"(#csdk.vokAppTracking setPushToken {"val": "A"})")}));
}

// Marketing learns the consent as hasConsent and internalTargetedAds in separate events; app
// tracking gets one event with the whole status.
TEST(RoutingRules, FirebaseAndTheTargetedAdsSwitchFollowTheConsent)
{
    // Both cases that use this line end in the same status by different ways. In the first,
    // qzTargetedMarketing is false because the consent says so; in the second, the consent says
    // true and the switch turns it off. The second consent leaves out targetedAdsAccepted, and
    // hasConsent is false there as well.
    const char* tracking =
        R"(#csdk.vokAppTracking updateGDPRConsentStatus {"ageGateApplies": false, "ccpaApplies": false, "ccpaOptOut": true, "gdprApplies": true, "hasConsent": false, "qzTargetedMarketing": false, "teen": false, "underAgeUser": false})";
    // Switching on before there is a consent does not force the value to true: once the consent
    // arrives with qzTargetedMarketing false, false is sent. Marketing gets its pair of attributes
    // twice, app tracking its status once. The data of the switch events and of
    // firebaseInitialized is not passed on. Two Firebase starts are not merged, so marketing
    // receives both.
    runCases({
        {"the switch before any consent sends the consent's own value",
         {start("VokMarketing"), start("VokAppTracking"), kUser, kMark, {"#csdk.vokAnalytics.evt", "firebaseInitialized", "{}"},
          {"#csdk.vokAnalytics.evt", "internalTargetedAdsOn", nullptr},
          {"#csdk.vokCentralServices.evt", "consentStatusUpdated",
           R"({"GDPRApplies": true, "targetedAdsAccepted": false, "qzTargetedMarketing": false, "ccpaAppliesOutsideOfAds": true})"}},
         {"#csdk.vokMarketing firebaseInitialized", R"(#csdk.vokMarketing setUserConsentAttributes {"hasConsent": false})",
          R"(#csdk.vokMarketing setUserConsentAttributes {"internalTargetedAds": false})",
          R"(#csdk.vokMarketing setUserConsentAttributes {"hasConsent": false})",
          R"(#csdk.vokMarketing setUserConsentAttributes {"internalTargetedAds": false})", tracking}},
        {"the switch off with everything known",
         {start("VokMarketing"), start("VokAppTracking"), kUser,
          {"#csdk.vokCentralServices.evt", "consentStatusUpdated",
           R"({"GDPRApplies": true, "qzTargetedMarketing": true, "ccpaAppliesOutsideOfAds": true})"},
          kMark, {"#csdk.vokAnalytics.evt", "internalTargetedAdsOff", R"({"ignored": true})"}},
         {R"(#csdk.vokMarketing setUserConsentAttributes {"hasConsent": false})",
          R"(#csdk.vokMarketing setUserConsentAttributes {"internalTargetedAds": false})", tracking}},
        {"two starts of Firebase before marketing",
         {{"#csdk.vokAnalytics.evt", "firebaseInitialized", nullptr},
          {"#csdk.vokAnalytics.evt", "firebaseInitialized", nullptr}, start("VokMarketing")},
         {"#csdk.vokMarketing firebaseInitialized", "#csdk.vokMarketing firebaseInitialized"}},
    });
}

// These events are published before the modules they are meant for have started, and each case
// shows what one later event releases. A rule may need more than a start: the purchase validation
// is held until the analytics data arrives, the "skan_events" value until there is a user id.
TEST(RoutingRules, AppTrackingEventsWaitForAnalyticsAndTheCentralServices)
{
    // Builds an expected line for a value appended to a set: set("user", "skan_events", "pl")
    // expects op "append", val "pl" and valType "string" for the user. The arguments go into the
    // JSON unescaped, so they must not contain quotes or backslashes.
    const auto set = [](const char* assoc, const char* name, const char* val) {
        return std::string(R"(#csdk.vokCentralServices.profileService updateValue {"assoc": ")") + assoc +
               R"(", "colType": "set", "name": ")" + name + R"(", "op": "append", "val": ")" + val +
               R"(", "valType": "string"})";
    };
    // In the first case the last mark leaves just what kConfig and kDevice release: one
    // validation, since the one without a productId gives none. In the second, the four analytics
    // events come out in reverse order of publishing; a missing sdkType gives st3 null, and skanCV
    // stays the number 7. In the last, an empty id is still appended, and the missing wait for a
    // start puts the profile values ahead of the analytics event.
    runCases({
        {"before the modules; required members missing create nothing",
         {{"#csdk.vokAppTracking.evt", "appTrackingDeviceID", R"({"id": "a1"})"},
          {"#csdk.vokAppTracking.evt", "appTrackingAttribution", "{}"},
          {"#csdk.vokAppTracking.evt", "appTrackingAttribution", R"({"campaign": "c"})"},
          {"#csdk.vokAppTracking.evt", "notificationDisabled", R"({"id": "n"})"},
          {"#csdk.vokAppTracking.evt", "logFirebaseEvent", R"({"eventName": "e", "x": 1})"},
          {"#csdk.vokAppTracking.evt", "publishLogEvent", R"({"eventName": "pl"})"},
          {"#csdk.vokAppTracking.evt", "publishSkanCV", R"({"skanCV": 7, "modelName": "m"})"},
          {"#csdk.vokAppTracking.evt", "publishSkanCV", R"({"skanCV": null})"},
          {"#csdk.vokAppTracking.evt", "validateInAppPurchase", R"({"productId": "p", "receipt": "r"})"},
          {"#csdk.vokAppTracking.evt", "validateInAppPurchase", R"({"receipt": "r"})"},
          {"#csdk.vokAppTracking.evt", "revenueReportingStatusUpdated", R"({"on": true})"}, kMark,
          start("VokAnalytics"), kMark, start("VokCentralServices"), kMark, kUser, kMark, kConfig, kDevice},
         {R"(#csdk.vokCentralServices setAnalyticsID {"key": "DEVICE_ANALYTICS", "value": "dev"})",
          R"(#csdk.vokCentralServices validateInAppPurchase {"analyticsAppName": "game", "analyticsEnvironment": "prod", "productId": "p", "receipt": "r"})"}},
        {"analytics starts: its four events, newest first",
         {{"#csdk.vokAppTracking.evt", "appTrackingDeviceID", R"({"id": "a1"})"},
          {"#csdk.vokAppTracking.evt", "notificationDisabled", R"({"id": "n"})"},
          {"#csdk.vokAppTracking.evt", "logFirebaseEvent", R"({"eventName": "e", "x": 1})"},
          {"#csdk.vokAppTracking.evt", "publishSkanCV", R"({"skanCV": 7, "modelName": "m"})"}, start("VokAnalytics")},
         {R"(#csdk.vokAnalytics logEvent {"n": "", "st1": "SDK", "st2": "SKAN_CV", "st3": "m", "v": 7})",
          R"(#csdk.vokAnalytics logFirebaseEvent {"eventName": "e", "x": 1})",
          R"(#csdk.vokAnalytics logEvent {"data": {"disabled": true, "id": "n"}, "st1": "SDK", "st2": "NOTIFICATION", "st3": "PUSH_NOTIFICATION_DISABLED"})",
          R"(#csdk.vokAnalytics logEvent {"data": {"id": "a1"}, "st1": "SDK", "st2": "APP_TRACKING_ID", "st3": null})"}},
        {"the central services start: values appended for the device, then the player",
         {{"#csdk.vokAppTracking.evt", "appTrackingDeviceID", R"({"id": "a1", "sdkType": "s"})"},
          {"#csdk.vokAppTracking.evt", "appTrackingAttribution", R"({"campaign": "c"})"},
          {"#csdk.vokAppTracking.evt", "publishLogEvent", R"({"eventName": "pl"})"},
          {"#csdk.vokAppTracking.evt", "revenueReportingStatusUpdated", R"({"on": true})"},
          start("VokCentralServices"), kMark, kUser},
         {set("device", "skan_events", "pl"), set("user", "skan_events", "pl"),
          R"(#csdk.vokAnalytics setUserID {"id": "u"})"}},
        {"both running: the profile values come before the analytics event",
         {start("VokCentralServices"), start("VokAnalytics"), kMark,
          {"#csdk.vokAppTracking.evt", "appTrackingDeviceID", R"({"id": "", "sdkType": "s"})"}},
         {set("device", "appTrackingID", ""), set("user", "appTrackingID", ""),
          R"(#csdk.vokAnalytics logEvent {"data": {"id": ""}, "st1": "SDK", "st2": "APP_TRACKING_ID", "st3": "s"})"}},
    });
    // What the central services' start released in the third case, before the user id.
    const std::vector<std::string> started =
        transcript({{"#csdk.vokAppTracking.evt", "appTrackingDeviceID", R"({"id": "a1"})"},
                    {"#csdk.vokAppTracking.evt", "appTrackingAttribution", R"({"campaign": "c"})"},
                    {"#csdk.vokAppTracking.evt", "revenueReportingStatusUpdated", R"({"on": true})"},
                    start("VokCentralServices")});
    // Newest first again: the revenue status was published last and arrives first, the tracking id
    // was published first and arrives last. Within one attribute the order is fixed, device before
    // user.
    EXPECT_EQ(started, (std::vector<std::string>{
                           canonical(R"(#csdk.vokCentralServices revenueReportingStatusUpdated {"on": true})"),
                           canonical(set("device", "appTrackingCampaign", "c")),
                           canonical(set("user", "appTrackingCampaign", "c")),
                           canonical(set("device", "appTrackingID", "a1")), canonical(set("user", "appTrackingID", "a1"))}));
}

// Covers what marketing and its two sub-channels announce. Installs and relaunches count as
// cross-promotion only under conditions on the link; the other events are forwarded, some of them
// after a wait.
TEST(RoutingRules, MarketingCrossPromotionAndPushEndpointEvents)
{
    // The link qualifies through "cross_promo" in its fullUrl. Its query fills the install data:
    // utm_source becomes campaign_name and userID becomes sourceUserID, while the empty appID adds
    // no member.
    const char* installLink = R"({"deepLink": {"fullUrl": "https://a.example/?cross_promo", "query": {"userID": "src", "utm_source": "camp", "appID": ""}}})";
    // The link itself is kept unchanged beside the derived members. The idfa "ad" is not part of
    // the link; it comes from the advertisingID event in the running steps.
    const char* installData =
        R"({"campaign_name": "camp", "deepLink": {"fullUrl": "https://a.example/?cross_promo", "query": {"appID": "", "userID": "src", "utm_source": "camp"}}, "idfa": "ad", "sourceUserID": "src"})";
    // Put together as text around installData, and turned into the common form later by
    // runCases().
    const std::string installEvent =
        std::string(R"(#csdk.vokAnalytics logEvent {"st1": "SDK", "st2": "CROSS_PROMO", "st3": "INSTALL", "data": )") +
        installData + "}";
    // The state in which nothing has to wait: analytics and the central services started, device,
    // advertising and user ids known. The mark at the end hides the traffic of getting there.
    const std::vector<Step> running = {start("VokAnalytics"), start("VokCentralServices"), kDevice,
                                       {"#csdk.vokAnalytics.evt", "advertisingID", R"({"id": "ad"})"}, kUser, kMark};
    // Copies the running steps and adds the case's own behind their mark, so the expected lines
    // hold the effects of the added steps alone.
    const auto with = [&](std::vector<Step> more) {
        std::vector<Step> steps = running;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    // The query flag counts as the text "true"; "0" and the number 1 give no event. A reply goes
    // to "#game.reply", but not to an event channel or to "#eb.logic". The ids go to marketing
    // once its user id equals the known "u"; "other" sends nothing. Push-endpoint events get the
    // current player's id in place of "old", and data that is not an object, such as "text", is
    // replaced by an object with just the userID.
    runCases({
        {"an install through a cross-promotion link: two events and two attributes",
         with({{"#csdk.vokMarketing.evt", "logInstallEvent", installLink}}),
         {R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "device", "name": "cross_promo_install", "op": "insert", "val": "true", "valType": "bool"})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "user", "name": "cross_promo_install", "op": "insert", "val": "true", "valType": "bool"})",
          installEvent, installEvent}},
        {"links that do not count",
         with({{"#csdk.vokMarketing.evt", "logInstallEvent", R"({"deepLink": {"fullUrl": "https://a.example/"}})"},
               {"#csdk.vokMarketing.crossPromo.evt", "logInstallEventV2",
                R"({"deepLink": {"fullUrl": "x://cross_promo", "query": {"is_cross_promo": "0", "disableV1": "true"}}})"},
               {"#csdk.vokMarketing.crossPromo.evt", "logLaunchEventV2",
                R"({"deepLink": {"fullUrl": "x://cross_promo", "query": {"is_cross_promo": 1}}})"}}),
         {}},
        {"a relaunch adds the player's id to one of its events",
         with({{"#csdk.vokMarketing.crossPromo.evt", "logLaunchEventV2", R"({"deepLink": {"query": {"is_cross_promo": "true"}}})"}}),
         {R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "device", "name": "cross_promo_relaunch", "op": "insert", "val": "true", "valType": "bool"})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "user", "name": "cross_promo_relaunch", "op": "insert", "val": "true", "valType": "bool"})",
          R"(#csdk.vokAnalytics logEvent {"st1": "SDK", "st2": "CROSS_PROMO", "st3": "RELAUNCH", "data": {"deepLink": {"query": {"is_cross_promo": "true"}}, "idfa": "ad", "vokCentralServicesUserID": "u"}})",
          R"(#csdk.vokAnalytics logEvent {"st1": "SDK", "st2": "CROSS_PROMO", "st3": "RELAUNCH", "data": {"deepLink": {"query": {"is_cross_promo": "true"}}, "idfa": "ad"}})"}},
        {"forwards; a reply only to a command channel",
         {{"#csdk.vokMarketing.crossPromo.evt", "shareCrossPromoInfo", R"({"a": 1})"},
          {"#csdk.vokMarketing.crossPromo.evt", "crossPromoReady", R"({"x": 1})"},
          {"#csdk.vokMarketing.crossPromo.evt", "crossPromoDisabled", nullptr},
          {"#csdk.vokMarketing.crossPromo.evt", "responseCrossPromoTargetAppCheck", R"({"replyChannel": "#game.reply", "ok": true})"},
          {"#csdk.vokMarketing.crossPromo.evt", "responseCrossPromoTargetAppCheck", R"({"replyChannel": "#csdk.vokAds.evt"})"},
          {"#csdk.vokMarketing.crossPromo.evt", "responseCrossPromoTargetAppCheck", R"({"replyChannel": "#eb.logic"})"},
          {"#csdk.vokMarketing.crossPromo.evt", "logCrossPromoBlocked", R"({"b": 2})"},
          {"#csdk.vokMarketing.evt", "onSetUserAttribute", R"({"key": "k", "value": "v", "type": "string"})"}},
         {R"(#csdk.vokAds updateCrossPromo {"a": 1})", "#csdk.vokCentralServices crossPromoReady {}",
          "#csdk.vokCentralServices crossPromoDisabled {}",
          R"(#game.reply responseCrossPromoTargetAppCheck {"ok": true, "replyChannel": "#game.reply"})",
          R"(#csdk.vokAnalytics logCrossPromoBlocked {"b": 2})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "user", "name": "k", "op": "upsert", "val": "v", "valType": "string"})"}},
        {"the marketing module's user id lets the analytics and revenue ids through",
         {start("VokMarketing"), kDevice, kUser, {"#csdk.vokCentralServices.evt", "revID", R"({"revID": "r"})"}, kMark,
          {"#csdk.vokMarketing.evt", "sendMarketingUserID", R"({"marketingUserID": "other"})"},
          {"#csdk.vokMarketing.evt", "sendMarketingUserID", R"({"marketingUserID": "u"})"}},
         {R"(#csdk.vokMarketing setIDsAsUserAttributes {"RevID": "r", "VokAnalyticsID": "dev"})"}},
        {"push-endpoint events wait for the player",
         {{"#csdk.vokMarketing.pinpoint.evt", "presentMarketingIAM", R"({"html": "<p>"})"},
          {"#csdk.vokMarketing.pinpoint.evt", "setPushToken", R"({"val": "T", "userID": "old"})"},
          {"#csdk.vokMarketing.pinpoint.evt", "logEvent", R"("text")"}, start("VokCentralServices"),
          start("VokAnalytics"), kMark, {"#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u"})"}},
         {R"(#csdk.vokAnalytics.pinpoint logEvent {"userID": "u"})",
          R"(#csdk.vokAnalytics.pinpoint setPushToken {"userID": "u", "val": "T"})",
          R"(#csdk.vokCentralServices presentMarketingIAM {"html": "<p>"})", R"(#csdk.vokAnalytics setUserID {"id": "u"})"}},
    });
}

// No module is started in these cases, so the lines show what is sent on at once, in the order of
// publishing and not newest first.
TEST(RoutingRules, AdAndPurchaseEventsInTheFormsAnalyticsExpects)
{
    // Missing texts become "". The errorCode 404 is a number and also ends up as "". A click's
    // amount of 5.9 is cut to 5, and its null campaign_name is left out. For a shown ad,
    // adgroup_id and item are not in the analytics data, and publisher_revenue is repeated as
    // pub_rev, while the cross-promotion copy keeps the extras unchanged. A purchase turns
    // priceInUSD into price and productId into sku, fills the gaps with 0, "" or null, and goes to
    // three modules.
    runCases({
        {"ad life cycle",
         {{"#csdk.vokAds.evt", "advertisementLoaded", nullptr},
          {"#csdk.vokAds.evt", "advertisementFailedToLoad",
           R"({"placement": "p", "network": "n", "adType": "rewarded", "extra": {"errorCode": 404}})"},
          {"#csdk.vokAds.evt", "advertisementClicked",
           R"({"placement": "p", "extra": {"item": "coins", "amount": 5.9, "isCrossPromo": 1, "cid_key": "k", "campaign_name": null}})"},
          {"#csdk.vokAds.evt", "advertisementShown", R"({"adType": "banner", "extra": {"isCrossPromo": 1}})"},
          {"#csdk.vokAds.evt", "advertisementShown",
           R"({"adType": "rewarded", "extra": {"adgroup_id": "g", "publisher_revenue": 0.5, "other": "o", "item": "i"}})"},
          {"#csdk.vokAds.evt", "advertisementShowAttempt", R"({"network": "n"})"},
          {"#csdk.vokAds.evt", "crossPromoBlocked", R"({"c": 1})"},
          {"#csdk.vokAds.evt", "singularAdRevenueReport", R"({"r": 2})"}},
         {R"(#csdk.vokAnalytics logAdvertisementLoaded {"success": true})",
          R"(#csdk.vokAnalytics logAdvertisementLoaded {"ad_type": "rewarded", "data": {}, "errorCode": "", "game_placement": "p", "network": "n", "success": false})",
          R"(#csdk.vokAnalytics logAdvertisementClicked {"ad_type": "", "data": {"cid_key": "k", "is_cross_promo": 1, "reward_amount": 5, "reward_item": "coins"}, "game_placement": "p", "network": ""})",
          R"(#csdk.vokAnalytics logAdvertisementShown {"ad_type": "banner", "data": {"is_cross_promo": 1}, "game_placement": "", "network": ""})",
          R"(#csdk.vokMarketing.crossPromo advertisementShown {"adType": "banner", "extra": {"isCrossPromo": 1}})",
          R"(#csdk.vokAnalytics logAdvertisementShown {"ad_type": "rewarded", "data": {"other": "o", "publisher_revenue": 0.5}, "game_placement": "", "network": "", "pub_rev": 0.5})",
          R"(#csdk.vokMarketing.crossPromo advertisementShown {"adType": "rewarded", "extra": {"adgroup_id": "g", "item": "i", "other": "o", "publisher_revenue": 0.5}})",
          R"(#csdk.vokAnalytics logAdvertisementShowAttempt {"ad_type": "", "data": {}, "game_placement": "", "network": "n"})",
          R"(#csdk.vokAnalytics logCrossPromoBlocked {"c": 1})", R"(#csdk.vokAppTracking singularAdRevenueReport {"r": 2})"}},
        {"purchases",
         {{"#csdk.vokIAP.evt", "trackRevenue", R"({"priceInUSD": 4.99, "productId": "gems", "localizedPrice": 5})"},
          {"#csdk.vokIAP.evt", "productPrice", R"({"productId": "gems", "priceString": "$4.99"})"},
          {"#csdk.vokIAP.evt", "logEvent", R"({"e": 1})"}},
         {R"(#csdk.vokAnalytics logInAppPurchaseInUSD {"cumulativeSeconds": 0, "data": null, "hc": 0, "localizedCurrencyCode": "", "localizedPrice": 5, "missionID": "", "missionTier": "", "missionType": "", "price": 4.99, "sc": 0, "sku": "gems"})",
          R"(#csdk.vokMarketing logInAppPurchaseInUSD {"cumulativeSeconds": 0, "data": null, "hc": 0, "localizedCurrencyCode": "", "localizedPrice": 5, "missionID": "", "missionTier": "", "missionType": "", "price": 4.99, "sc": 0, "sku": "gems"})",
          R"(#csdk.vokAppTracking trackRevenue {"cumulativeSeconds": 0, "data": null, "hc": 0, "localizedCurrencyCode": "", "localizedPrice": 5, "missionID": "", "missionTier": "", "missionType": "", "price": 4.99, "sc": 0, "sku": "gems"})",
          R"(#csdk.vokCentralServices setIAPProdcut {"priceString": "$4.99", "productId": "gems"})",
          R"(#csdk.vokAnalytics logInAppPurchaseEvent {"e": 1})"}},
    });
}

// The values hold the current time, so no fixed text can be expected. The test brackets them
// between two clock readings and compares the names exactly.
TEST(RoutingRules, AdTimestampsWaitForTheCentralServicesWithTheirOwnTime)
{
    // Whole seconds since the epoch, the unit of the val texts; with a finer unit the bounds below
    // would not fit.
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // Read before the first event is published, so no value may be smaller.
    const long long before = now();
    // The mark hides what the ads events send at once. What remains are the values released by the
    // start of the central services.
    const std::vector<std::string> lines =
        transcript({{"#csdk.vokAds.evt", "advertisementShown",
                     R"({"adType": "interstitial", "placement": "P", "extra": {"isCrossPromo": 1}})"},
                    {"#csdk.vokAds.evt", "advertisementShown", R"({"adType": "interstitial", "extra": {"isCrossPromo": true}})"},
                    {"#csdk.vokAds.evt", "advertisementDismissed", R"({"adType": "interstitial"})"},
                    {"#csdk.vokAds.evt", "advertisementDismissed", R"({"adType": "rewardedInterstitial"})"},
                    {"#csdk.vokAds.evt", "rewardReceived", R"({"adType": "rewarded", "placement": "P", "item": "coins", "amount": 3})"},
                    kMark, start("VokCentralServices")});
    const long long after = now();
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        Json data;
        std::string error;
        // The data begins at the first brace, since neither channel nor action contains one.
        // ASSERT stops here because the checks below need parsed data.
        ASSERT_TRUE(parseJson(line.substr(line.find('{')), data, error)) << line;
        EXPECT_EQ(jsonString(data, "valType"), "timestamp");
        EXPECT_EQ(jsonString(data, "assoc"), "user");
        // The value is sent as decimal text; stoll throws on anything that does not begin with a
        // number, which fails the test.
        const long long seconds = std::stoll(jsonString(data, "val"));
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
        names.push_back(jsonString(data, "name"));
    }
    // Five events leave four values, newest first. The two shown ads give one
    // lastCrossPromoShownTs, the two dismissals one RVDismissedLastTs. The placement name is part
    // of the attribute: "P" gives "P_PlacementShownTs".
    EXPECT_EQ(names, (std::vector<std::string>{"RVConversionLastTs", "RVDismissedLastTs", "P_PlacementShownTs",
                                               "lastCrossPromoShownTs"}));

    // What the ads module's events published at once, in order.
    const std::vector<std::string> direct = transcript(
        {{"#csdk.vokAds.evt", "advertisementShown", R"({"adType": "interstitial", "placement": "P", "extra": {"isCrossPromo": 1}})"},
         {"#csdk.vokAds.evt", "rewardReceived", R"({"adType": "rewarded", "placement": "P", "item": "coins", "amount": 3})"}});
    // The shown ad leads to three events, the reward to one. In the reward event the placement
    // appears twice, as n and as game_placement, and item and amount become reward_item and
    // reward_amount beside the inner data, not inside it.
    EXPECT_EQ(direct,
              (std::vector<std::string>{
                  canonical(R"(#csdk.vokAnalytics logAdvertisementShown {"ad_type": "interstitial", "data": {"is_cross_promo": 1}, "game_placement": "P", "network": ""})"),
                  canonical(R"(#csdk.vokMarketing.crossPromo showStartedCrossPromo {"adType": "interstitial", "extra": {"isCrossPromo": 1}, "placement": "P"})"),
                  canonical(R"(#csdk.vokMarketing.crossPromo advertisementShown {"adType": "interstitial", "extra": {"isCrossPromo": 1}, "placement": "P"})"),
                  canonical(R"(#csdk.vokAnalytics logEvent {"data": {"ad_type": "rewarded", "data": {}, "game_placement": "P", "network": "", "reward_amount": 3, "reward_item": "coins"}, "n": "P", "st1": "AD", "st2": "AD_REWARD_RECEIVED", "st3": "rewarded"})")}));
}

// The first two cases publish largely the same events. One marks them off and then starts
// analytics, which shows what had been waiting; the other never starts it, which shows what goes
// out without a wait.
TEST(RoutingRules, CentralServicesMessagesCareEventsAndProfileValues)
{
    // The treatments text "[1]" is parsed to an array, while the broken "{" becomes null; the
    // empty message id is left out. Care data that is no object, here 3, becomes {}. For the
    // profile, the rating 5 is stored as "5", the text "4" as "0", and a missing rating gives no
    // value. In the last case "old" is replaced by the new user id, and otherValue produces
    // nothing.
    runCases({
        {"message outcomes, forwards and care events",
         {{"#csdk.vokCentralServices.evt", "marketingIAMClicked", R"({"eventName": "e", "campaign": "c", "treatment": "t"})"},
          {"#csdk.vokCentralServices.evt", "inAppMessageClicked", R"({"evt": "E", "id": "", "action": "A", "treatments": "[1]"})"},
          {"#csdk.vokCentralServices.evt", "inAppMessageTimedOut", "{}"},
          {"#csdk.vokCentralServices.evt", "inAppMessageShown", R"({"treatments": "{"})"},
          {"#csdk.vokCentralServices.evt", "offerWallPreLoad", R"({"o": 1})"},
          {"#csdk.vokCentralServices.evt", "logCrossPromoShown", R"({"s": 1})"},
          {"#csdk.vokCentralServices.evt", "logCareEvent", R"({"st2": "C_CSAT_SUBMIT", "data": {"rating": "4"}})"},
          {"#csdk.vokCentralServices.evt", "logCareEvent", R"({"st2": "C_CSAT_SUBMIT", "data": 3})"},
          kMark, start("VokAnalytics")},
         {R"(#csdk.vokAnalytics logEvent {"data": {}, "st1": "CARE", "st2": "C_CSAT_SUBMIT"})",
          R"(#csdk.vokAnalytics logEvent {"data": {"rating": "4"}, "st1": "CARE", "st2": "C_CSAT_SUBMIT"})",
          R"(#csdk.vokAnalytics logEvent {"data": {"treatments": null}, "st1": "IN_APP_MESSAGE", "st2": "IMPRESSION"})",
          R"(#csdk.vokAnalytics logEvent {"data": {}, "st1": "IN_APP_MESSAGE", "st2": "TIMED_OUT"})",
          R"(#csdk.vokAnalytics logEvent {"data": {"action": "A", "event": "E", "treatments": [1]}, "st1": "IN_APP_MESSAGE", "st2": "CLICKED"})"}},
        {"what goes out at once",
         {{"#csdk.vokCentralServices.evt", "marketingIAMClicked", R"({"eventName": "e", "campaign": "c", "treatment": "t"})"},
          {"#csdk.vokCentralServices.evt", "offerWallPreLoad", R"({"o": 1})"},
          {"#csdk.vokCentralServices.evt", "logCrossPromoShown", R"({"s": 1})"},
          {"#csdk.vokCentralServices.evt", "logCareEvent", R"({"st2": "C_CSAT_SUBMIT", "data": {"rating": "4"}})"},
          {"#csdk.vokCentralServices.evt", "logCareEvent", R"({"st2": "C_CSAT_SUBMIT", "data": {"rating": 5}})"},
          {"#csdk.vokCentralServices.evt", "logCareEvent", R"({"st2": "C_CSAT_SUBMIT", "data": {}})"}},
         {R"(#csdk.vokMarketing IAMAction {"campaign": "c", "eventName": "e", "treatment": "t", "type": "clicked"})",
          R"(#csdk.vokAnalytics logEvent {"data": {"campaign": "c", "eventName": "e", "treatment": "t"}, "st1": "IN_APP_MESSAGE", "st2": "MTK", "st3": "clicked"})",
          R"(#csdk.vokAds offerWallPreLoad {"o": 1})", R"(#csdk.vokAnalytics logCrossPromoShown {"s": 1})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "user", "name": "csat_submit", "op": "upsert", "val": "0", "valType": "int"})",
          R"(#csdk.vokCentralServices.profileService updateValue {"assoc": "user", "name": "csat_submit", "op": "upsert", "val": "5", "valType": "int"})"}},
        {"profile values: the one without a user waits for one",
         {start("VokAnalytics"), kMark,
          {"#csdk.vokCentralServices.profileService.evt", "ppsValueUpdatedNoUser", R"({"name": "x", "userID": "old"})"},
          {"#csdk.vokCentralServices.profileService.evt", "dpsValueUpdated", R"({"name": "d"})"},
          {"#csdk.vokCentralServices.profileService.evt", "ppsValueUpdated", R"({"name": "p"})"},
          {"#csdk.vokCentralServices.profileService.evt", "otherValue", R"({"name": "o"})"},
          {"#csdk.vokCentralServices.evt", "userIDChanged", R"({"userID": "u"})"}},
         {R"(#csdk.vokAnalytics updateDPSValue {"name": "d"})", R"(#csdk.vokAnalytics updatePPSValue {"name": "p"})",
          R"(#csdk.vokAnalytics updatePPSValue {"name": "x", "userID": "u"})", R"(#csdk.vokAnalytics setUserID {"id": "u"})"}},
    });
}

// Calls the two helper functions directly, without a bus, for link shapes the transcripts do not
// cover.
TEST(RoutingRules, CrossPromotionLinksAndInstallData)
{
    // One input text and whether it has to count as a cross-promotion link.
    struct LinkCase {
        const char* data;
        bool crossPromo;
    };
    // Either link may qualify, by utm_source or by fullUrl. It is enough that utm_source contains
    // "cross_promo", and a fullUrl that is an object with such a member counts too. The same text
    // outside the links does not count, and neither does data that is an array.
    const LinkCase links[] = {
        {R"({"launchLink": {"query": {"utm_source": "my_cross_promo"}}})", true},
        {R"({"deepLink": {"query": {"utm_source": "cross_promo"}}})", true},
        {R"({"launchLink": {"fullUrl": "app://x?cross_promo=1"}})", true},
        {R"({"deepLink": {"fullUrl": {"cross_promo": 1}}})", true},
        {R"({"deepLink": {"fullUrl": "app://x"}, "other": "cross_promo"})", false},
        {"[1]", false},
    };
    for (const LinkCase& c : links) {
        Json data;
        std::string error;
        ASSERT_TRUE(parseJson(c.data, data, error));
        // The input is printed on failure, because the rows have no names.
        EXPECT_EQ(isCrossPromoLink(data), c.crossPromo) << c.data;
    }
    Json data;
    std::string error;
    // Mixes the special cases in one input: a campaign name that is already there, a number where
    // a text is expected, and an empty utm_source.
    ASSERT_TRUE(parseJson(
        R"({"campaign_name": "kept", "deepLink": {"query": {"userID": "s", "appID": 5, "utm_source": "", "utm_campaign": "k", "deviceID": "d"}}})",
        data, error));
    const Json info = buildCrossPromoData(data);
    // The name already in the data stays; the empty utm_source does not overwrite it.
    EXPECT_EQ(info["campaign_name"], "kept");
    EXPECT_EQ(info["sourceUserID"], "s");
    // Taken from utm_campaign in the query.
    EXPECT_EQ(info["cid_key"], "k");
    EXPECT_EQ(info["sourceDeviceID"], "d");
    // The appID is the number 5, not a text, so no member is made from it.
    EXPECT_FALSE(info.contains("sourceAppID"));
    // Input that is no object gives an empty object, so a caller can go on adding members to the
    // result.
    EXPECT_EQ(buildCrossPromoData(Json("text")), Json::object());
}

} // namespace vokcentralservices::test
