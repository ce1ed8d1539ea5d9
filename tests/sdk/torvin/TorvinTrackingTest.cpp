/*
 * Runs the tracking component against a local server and follows events from their names to the
 * numbered records that the server keeps in its log. An event logged at the front is converted to
 * a record, gathered into a session and posted by a back end whose state belongs to a worker
 * thread. The tests therefore pump the owner's loop and read that state on the worker. Most of
 * them launch, wait for the environment's data, switch tracking on, log events and then send the
 * application to the background, which closes the session and posts it. Others script server
 * failures, restart the core or call the conversion and the stored-session reader directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>

#include "TorvinLocalServer.h"
#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/telemetry/TorvinOperationalTelemetryDispatch.h"
#include "sdk/torvin/tracking/TorvinTargetedCrossPromotion.h"
#include "sdk/torvin/tracking/TorvinTrackingCorvane.h"
#include "sdk/torvin/tracking/TorvinTrackingCorvaneImpl.h"
#include "sdk/torvin/tracking/TorvinTrackingEventWrangler.h"
#include "sdk/torvin/tracking/TorvinTrackingWrangler.h"

namespace QZ::Torvin {

namespace {

constexpr const char* kLogEventPath = "/tracking/api/core/logEvent";

// The Corvane back end with its conversion reachable.
class ConvertingCorvane : public TorvinTrackingCorvaneImpl {
public:
    using TorvinTrackingCorvaneImpl::convertEvent;
};

// Parameters default to an empty object, not to null, so the conversion sees an event that has
// parameters but lacks each one it looks for.
TorvinTrackingEventBase Event(const std::string& type, const Json::Value& parameters = Json::Value(Json::objectValue))
{
    TorvinTrackingEventBase event;
    event.type = type;
    event.parameters = parameters;
    event.timestamp = std::chrono::system_clock::now();
    return event;
}

// Text that does not parse comes back as a null value, so a broken line shows up as a failed
// expectation and not as an exception from an empty optional.
Json::Value Parse(const std::string& text)
{
    return TorvinUtility::convertJSONStringToObject(text).value_or(Json::Value());
}

} // namespace

class TorvinTrackingTest : public TorvinLocalServerTest {
protected:
    // Gives null when there is no such component or it is of another type. Tests that restart the
    // core call it again instead of keeping the pointer, because the new core has its own
    // component.
    std::shared_ptr<TorvinTrackingThreadProxy> Corvane()
    {
        return std::dynamic_pointer_cast<TorvinTrackingThreadProxy>(TorvinBase::getComponent(TorvinTrackingCorvaneImpl::kComponentId));
    }
    // Reads on the tracking worker, which owns the implementation's state, while this thread
    // waits (what this thread owns is read safely there too).
    template <typename Read>
    auto OnWorker(const Read& read)
    {
        // The decayed type makes the answer a copy, so no reference into the worker's state is
        // left once the worker goes on. Without a tracking component the read simply runs on this
        // thread.
        std::decay_t<decltype(read())> answer{};
        if (auto corvane = Corvane())
            corvane->inspect([&](TorvinTrackingImplBase&) { answer = read(); });
        else
            answer = read();
        return answer;
    }
    // Lets the tracking worker and the owner's loop settle until the condition holds.
    bool Settle(const std::function<bool()>& done)
    {
        // Each check of the condition is handed to the worker, and between checks the owner's loop
        // runs for 5 ms, up to the 15 second limit of PumpUntil. Conditions passed here are
        // already on the worker, so they read the implementation directly and do not go through
        // OnWorker again.
        return TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] { return OnWorker(done); });
    }
    // Reads the implementation without changing threads, so it belongs inside a Settle condition.
    // It is false when there is no tracking component, which keeps a wait from ending early.
    bool Idle()
    {
        auto corvane = Corvane();
        return corvane && !corvane->implementation()->isRequestInProgress();
    }
    // The sessions the server kept, one a line.
    std::vector<Json::Value> TrackedSessions()
    {
        std::vector<Json::Value> sessions;
        // The log is read afresh on each call, so a polling condition sees new posts. While the
        // server has not written the file yet, the list is simply empty.
        std::ifstream in(mScratch.Path() + "/server/tracking.log");
        for (std::string line; std::getline(in, line);)
            sessions.push_back(Parse(line));
        return sessions;
    }
    // Flattens the records of all kept sessions into one list in the order the server received
    // them. The types are texts such as "20003", so tests compare strings and can check which
    // record follows which.
    std::vector<std::string> EventTypes()
    {
        std::vector<std::string> types;
        for (const Json::Value& session : TrackedSessions())
            for (const Json::Value& record : session["events"])
                types.push_back(record["eventType"].asString());
        return types;
    }
    std::shared_ptr<TorvinTrackingEventWrangler> Events()
    {
        return std::dynamic_pointer_cast<TorvinTrackingEventWrangler>(TorvinBase::getComponent(TorvinTracking::kEventWranglerId));
    }
    // The application goes to the background, and the session's end reaches the server.
    bool BackgroundUntilTheSessionEndIsPosted()
    {
        // The end record has to be the last one kept and no request may be under way; otherwise a
        // caller could read the log while a later post is still to land. The emptiness check
        // guards the call of back().
        mCore->applicationLifecycle()->notifyApplicationBackground();
        return Settle([&] {
            const std::vector<std::string> types = EventTypes();
            return !types.empty() && types.back() == "20003" && Idle();
        });
    }
    // A launch with the environment's data at hand and the launch's own start event logged.
    void LaunchReady(bool firstLaunch = true)
    {
        Launch();
        // A restart over the same scratch folder passes false and skips this wait. A failed
        // assertion in this helper leaves only the helper, so the calling test goes on and fails
        // at its own checks.
        if (firstLaunch)
            ASSERT_TRUE(PumpUntilFinished());
        // Having the environment's data is not enough: the launch's start event is held back for a
        // while, and an event logged before it has gone out would be queued behind it.
        ASSERT_TRUE(Settle([&] { return Environment()->isDataAvailable() && !Events()->pendingEventType(); }));
    }
};

// Checks the fixed tables: a number without an entry, such as 12000, gives a general name, while
// -1 has a name of its own.
TEST_F(TorvinTrackingTest, EventTypeNamesAndSessionKinds)
{
    EXPECT_EQ(TorvinTrackingCorvane::getStringNameForCorvaneTrackingEventType(70005), "EVT_GP_LEVEL_PROMOTION");
    EXPECT_EQ(TorvinTrackingCorvane::getStringNameForCorvaneTrackingEventType(10012), "EVT_NEW_SESSION_START_CORVANEID_CHANGE");
    EXPECT_EQ(TorvinTrackingCorvane::getStringNameForCorvaneTrackingEventType(12000), "UNDEFINED_ENUM");
    EXPECT_EQ(TorvinTrackingCorvane::getStringNameForCorvaneTrackingEventType(-1), "EVT_UNDEFINED");
    // The session starts are not one unbroken range: 10005, 10006, 10008 and 10011 lie between
    // them and are no starts, so a simple comparison of bounds would fail the second loop.
    for (int start : {10000, 10001, 10002, 10003, 10004, 10007, 10009, 10010, 10012})
        EXPECT_TRUE(TorvinTrackingCorvane::isSessionStartEventType(start)) << start;
    for (int other : {10005, 10006, 10008, 10011, 20003, 20004, 9999})
        EXPECT_FALSE(TorvinTrackingCorvane::isSessionStartEventType(other)) << other;
    EXPECT_TRUE(TorvinTrackingCorvane::isSessionEndEventType(20003));
    EXPECT_FALSE(TorvinTrackingCorvane::isSessionEndEventType(20004));
    // Event names are compared with regard to case, and a missing name matches nothing.
    EXPECT_FALSE(TorvinTracking::isEventType(std::string("TORVINSTANDARD::A"), std::string("torvinstandard::a")));
    EXPECT_FALSE(TorvinTracking::isEventType(std::string("A"), std::nullopt));
}

// The reader of stored sessions refuses a whole session for one bad member and says which rule was
// broken. Each case breaks a single rule, so the expected reason is unambiguous.
TEST_F(TorvinTrackingTest, StoredSessionsAreCheckedWithReasons)
{
    struct Case {
        const char* stored;
        const char* reason;
    };
    const Case cases[] = {
        {R"("text")", "the session is not an object"},
        {R"({"m_sessionData": {}})", "the session has no list \"m_events\""},
        {R"({"m_events": [{"step": "1"}]})", "a record has no text \"eventType\""},
        {R"({"m_events": [{"eventType": "1", "step": 2}]})", "the record member \"step\" is neither a text nor an object"},
        {R"({"m_events": [], "m_sessionData": []})", "the session's \"m_sessionData\" is not an object"},
        {R"({"m_events": [], "m_repostCount": -1})", "the session's \"m_repostCount\" is not a whole number from 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(TorvinTrackingSessionReader::readSession(Parse(c.stored), error), nullptr) << c.stored;
        EXPECT_EQ(error, c.reason) << c.stored;
    }
    // One bad entry does not cost the rest of the queue: the first session is kept with its repost
    // count of 2, and the 7 after it is only reported. The reported position counts from zero,
    // hence "session 1" for the second entry.
    std::vector<std::string> errors;
    auto queue = TorvinTrackingSessionReader::readQueue(
        Parse(R"([{"m_events": [{"eventType": "10000", "session": "s"}], "m_sessionData": {"pidMap": {"a": "1"}}, "m_repostCount": 2}, 7])"),
        errors);
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->size(), 1u);
    EXPECT_EQ((*queue)[0]->m_repostCount, 2);
    EXPECT_EQ((*(*queue)[0]->m_sessionData)["pidMap"]["a"].asString(), "1");
    EXPECT_EQ(errors, std::vector<std::string>{"session 1: the session is not an object"});
    // A queue has to be a list at the top level; an object gives no queue at all, as opposed to an
    // empty one.
    EXPECT_FALSE(TorvinTrackingSessionReader::readQueue(Parse("{}"), errors));
}

// Calls the conversion on a back end of its own, apart from the core's component, so the records
// come back directly and nothing has to be posted. The order matters, since the steps and the
// session number carry on from call to call.
TEST_F(TorvinTrackingTest, ConversionPairsAttributesAndHeldRecords)
{
    Launch();
    ConvertingCorvane corvane;
    corvane.setTrackingAttribute("Gold", "tier");
    // Before any session the record waits, then takes the new session's first step.
    Json::Value time(Json::objectValue);
    // The event has no duration, which is logged but does not discard the record: it comes out
    // later with its key type 7 and without a value.
    std::vector<Json::Value> held = corvane.convertEvent(Event("TORVINSTANDARD::SESSION_TIME", time));
    EXPECT_TRUE(held.empty());
    EXPECT_TRUE(Logged("Missing event parameter: TORVINSTANDARD::KEY_DURATION"));
    std::vector<Json::Value> start = corvane.convertEvent(Event("TORVINSTANDARD::SESSION_START"));
    // The start gives back two records: the held one as step 1, then the start itself as step 2,
    // both with the new session's number.
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(start[0]["eventType"].asString(), "10005");
    EXPECT_EQ(start[0]["eventKeyType01"].asString(), "7");
    EXPECT_FALSE(start[0].isMember("eventValue01"));
    EXPECT_EQ(start[0]["step"].asString(), "1");
    EXPECT_EQ(start[1]["eventType"].asString(), "10000");
    EXPECT_EQ(start[1]["step"].asString(), "2");
    const std::string session = start[1]["session"].asString();
    ASSERT_EQ(session.size(), 24u);
    EXPECT_TRUE(TorvinUtility::isOnlyDecimalCharacters(session));
    EXPECT_EQ(start[0]["session"].asString(), session);

    // Key types and values are paired by their number and either half may be missing. Value 01 has
    // no type and gets "0", while type 03 has no value and gets an empty text. "${tier}" is
    // replaced by the attribute set above, and an unknown attribute becomes an empty text. Number
    // 21 is reported and left out.
    Json::Value custom(Json::objectValue);
    custom["eventType"] = "777";
    custom["keyType03"] = "15";
    custom["keyValue01"] = "${tier}";
    custom["keyValue02"] = "${missing}";
    custom["keyType21"] = "15";
    std::vector<Json::Value> records = corvane.convertEvent(Event(TorvinTrackingCorvaneImpl::kCustomEvent, custom));
    ASSERT_EQ(records.size(), 1u);
    const Json::Value& record = records[0];
    EXPECT_EQ(record["eventType"].asString(), "777");
    EXPECT_EQ(record["eventKeyType01"].asString(), "0");
    EXPECT_EQ(record["eventValue01"].asString(), "Gold");
    EXPECT_EQ(record["eventKeyType02"].asString(), "0");
    EXPECT_EQ(record["eventValue02"].asString(), "");
    EXPECT_EQ(record["eventKeyType03"].asString(), "15");
    EXPECT_EQ(record["eventValue03"].asString(), "");
    // Custom records count on in the same session, so this one follows steps 1 and 2.
    EXPECT_EQ(record["step"].asString(), "3");
    EXPECT_TRUE(Logged("Error: Custom parameter number 21 is out of range of 1-20"));

    // A second start after a numbered session is a resume (10004); an unknown type gives nothing.
    EXPECT_EQ(corvane.convertEvent(Event("TORVINSTANDARD::SESSION_START")).back()["eventType"].asString(), "10004");
    EXPECT_TRUE(corvane.convertEvent(Event("TORVINSTANDARD::NO_SUCH_EVENT")).empty());
    // The part before the colons counts too: a known event name under another prefix gives no
    // record.
    EXPECT_TRUE(corvane.convertEvent(Event("OTHER::SESSION_START")).empty());
}

// A tag that was never set reads as "N". Two tags are switched to "Y" but the flag shows a single
// "Y", so a set tag need not have an entry of its own there.
TEST_F(TorvinTrackingTest, CrossPromotionTagsAndFlag)
{
    Launch();
    auto promotion = TorvinTargetedCrossPromotionImpl::getComponent();
    ASSERT_TRUE(promotion);
    EXPECT_EQ(promotion->getTagValue(3), "N");
    promotion->updateTag(3, "Y");
    promotion->updateTag(7, "Y");
    EXPECT_EQ(promotion->getTargetingFlag(), R"(FB="N"&SP="N"&WDQ="N"&WDQCURRENT="Y")");
    EXPECT_FALSE(TorvinTargetedCrossPromotionImpl::getTagName(4));
    // Kept across a restart.
    Launch();
    // The component is fetched again, since the second launch made a new one; the value can only
    // have come from what the first one stored.
    EXPECT_EQ(TorvinTargetedCrossPromotionImpl::getComponent()->getTagValue(3), "Y");
}

// Tracking is off until it is switched on, even after a complete launch. The launch's start event
// must leave nothing to post, and there must be no session number.
TEST_F(TorvinTrackingTest, NothingIsTrackedBeforeThePlayersConsent)
{
    LaunchReady();
    auto front = TorvinTracking::getComponent();
    ASSERT_TRUE(front);
    EXPECT_FALSE(front->enable());
    ASSERT_TRUE(Settle([&] { return !Corvane()->implementation()->hasDataToPost(); }));
    mCore->applicationLifecycle()->notifyApplicationBackground();
    // The background event would post a session's end if tracking were on. Flushing before the
    // count gives such a post its chance to show up.
    Corvane()->flush();
    EXPECT_EQ(Count(kLogEventPath), 0u);
    EXPECT_EQ(front->getSessionId(), "");
}

// Follows one session from the launch to its end. The first wait lets the start and the level-up
// reach the server before the background event adds the rest.
TEST_F(TorvinTrackingTest, LaunchAndBackgroundPostSessionsToTheServer)
{
    LaunchReady();
    auto front = TorvinTracking::getComponent();
    front->setEnable(true);
    front->logEvent("TORVINSTANDARD::LEVEL_UP", Parse(R"({"TORVINSTANDARD::KEY_DURATION": "5",
        "TORVINSTANDARD::KEY_GAMEPLAY_DURATION": "4", "TORVINSTANDARD::KEY_USER_LEVEL": "2"})"));
    ASSERT_TRUE(Settle([&] { return EventTypes().size() >= 2 && Idle(); }));
    ASSERT_TRUE(BackgroundUntilTheSessionEndIsPosted());
    const std::vector<std::string> types = EventTypes();
    // At least four records are due: the start, the level-up (70005), the session time (10005) and
    // the end (20003). The session time has to come directly before the end.
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(types[types.size() - 2], "10005");
    EXPECT_NE(std::find(types.begin(), types.end(), "70005"), types.end());
    const std::vector<Json::Value> sessions = TrackedSessions();
    EXPECT_EQ(sessions.front()["sdkVer"].asString(), TorvinBase::kVersion);
    // A session posted for the first time carries the repost count "0", as a text; the restart
    // test below expects "1".
    EXPECT_EQ(sessions.front()["events"][0]["repostCount"].asString(), "0");
    EXPECT_FALSE(sessions.front()["deviceId"].asString().empty());
    // The device id travels to the server but never into the log.
    EXPECT_FALSE(Logged(sessions.front()["deviceId"].asString()));
    // A post that succeeded leaves nothing behind: no session waits in the queue, and the current
    // session holds no records that could be sent twice.
    EXPECT_TRUE(OnWorker([&] { return Corvane()->implementation()->sessionsToPost().empty(); }));
    EXPECT_EQ(OnWorker([&] { return Corvane()->implementation()->currentSession()->countOfEvents(); }), 0u);
}

// Every upload leaves what it carries with the operational telemetry: the tracking server, the
// path and the very data the server received, one event an upload.
TEST_F(TorvinTrackingTest, EachUploadLeavesItsPayloadWithTheOperationalTelemetry)
{
    LaunchReady();
    TorvinTracking::getComponent()->setEnable(true);
    // The launch's session goes out as the application leaves the foreground.
    mCore->applicationLifecycle()->notifyApplicationBackground();
    ASSERT_TRUE(Settle([&] { return EventTypes().size() >= 2 && EventTypes().back() == "20003" && Idle(); }));
    const auto telemetry = TorvinOperationalTelemetryDispatchImpl::getComponent();
    ASSERT_TRUE(telemetry);
    // Reading empties the telemetry queue, so the payloads are taken once, after the last post has
    // settled.
    const auto payloads =
        OnWorker([&] { return telemetry->getEvents(TorvinOperationalTelemetryDispatchImpl::kPayloadType); });
    ASSERT_TRUE(payloads);
    const std::vector<TavoServer::ServerRequest> posts =
        mServer.Server().GetRequests(TorvinTrackingCorvaneImpl::kLogEventApi);
    // The loop below indexes the payloads by the number of posts, so a difference in size has to
    // stop the test here.
    ASSERT_EQ(payloads->size(), posts.size());
    ASSERT_FALSE(posts.empty());
    for (std::size_t i = 0; i < posts.size(); ++i) {
        const std::map<std::string, std::string>& event = (*payloads)[i].eventDictionary;
        EXPECT_EQ(event.at("BASEURL"), Environment()->getServerUrlWithKey("corvane.tracking").value_or("none")) << i;
        EXPECT_EQ(event.at("API"), TorvinTrackingCorvaneImpl::kLogEventApi) << i;
        // Both sides are parsed before they are compared, so the order of members and the spacing
        // do not matter.
        EXPECT_EQ(Parse(event.at("POSTDATA")), Parse(posts[i].body)) << i;
    }
}

// Posts identity changes as notifications and looks for them in what the server received: the map
// of ids in a session, the authenticator in a purchase record. The broken texts come after the
// good ones, so a value that wrongly replaced them would show up at the end.
TEST_F(TorvinTrackingTest, IdentityNotificationsReachTheSessionsAndPurchases)
{
    LaunchReady();
    auto front = TorvinTracking::getComponent();
    front->setEnable(true);
    auto impl = std::dynamic_pointer_cast<TorvinTrackingCorvaneImpl>(Corvane()->implementation());
    ASSERT_TRUE(impl);
    TorvinNotificationCenter& center = TorvinNotificationCenter::defaultCenter();
    center.post(TorvinTrackingCorvaneImpl::kPidInfoUpdateNotification, nullptr, {{"pidMapId", R"({"anonymous":"a1"})"}});
    center.post(TorvinTrackingCorvaneImpl::kMainAuthenticatorChangeNotification, nullptr,
                {{"TORVINSTANDARD::KEY_IDENTITY_SOURCE", R"({"authenticatorId":"facebook"})"}});
    // Texts that are not dictionaries change nothing.
    center.post(TorvinTrackingCorvaneImpl::kPidInfoUpdateNotification, nullptr, {{"pidMapId", "[1,2"}});
    center.post(TorvinTrackingCorvaneImpl::kMainAuthenticatorChangeNotification, nullptr,
                {{"TORVINSTANDARD::KEY_IDENTITY_SOURCE", "\"facebook\""}});
    // Waits for both values before the purchase is logged, because its record takes the
    // authenticator known at that time.
    ASSERT_TRUE(Settle([&] { return impl->pidMap().isObject() && impl->mainAuthenticator().isObject(); }));
    front->logEvent("TORVINSTANDARD::MTX_ITEM_PURCHASED",
                    Parse(R"({"TORVINSTANDARD::KEY_MTX_SELLID": "pack1", "TORVINSTANDARD::KEY_MTX_PRICE": "0.99"})"));
    ASSERT_TRUE(BackgroundUntilTheSessionEndIsPosted());
    EXPECT_EQ(OnWorker([&] { return impl->pidMap()["anonymous"].asString(); }), "a1");
    bool purchaseSeen = false, pidMapSeen = false;
    for (const Json::Value& session : TrackedSessions()) {
        // The styled text puts spaces around the colon, and the search has to match that. It finds
        // the id wherever in the session the map stands.
        pidMapSeen |= session.toStyledString().find("\"anonymous\" : \"a1\"") != std::string::npos;
        for (const Json::Value& record : session["events"])
            if (record["eventType"].asString() == "40006") {
                purchaseSeen = true;
                // The authenticator is sent as an object inside the record and not as a text, so
                // its member can be read directly.
                EXPECT_EQ(record["eventValue02"]["authenticatorId"].asString(), "facebook");
            }
    }
    // The checks in the loop run only for records that were found; these flags keep an empty log
    // from passing.
    EXPECT_TRUE(purchaseSeen);
    EXPECT_TRUE(pidMapSeen);
    EXPECT_TRUE(Logged("Ignored an identity notification whose pidMapId is not a dictionary."));

    // An update without a map forgets it.
    center.post(TorvinTrackingCorvaneImpl::kPidInfoUpdateNotification);
    ASSERT_TRUE(Settle([&] { return impl->pidMap().isNull(); }));
}

// A 503 is a failure worth trying again: the sessions stay queued, survive the end of the core and
// go out after the next launch. The count of 1000 makes each try before the restart fail.
TEST_F(TorvinTrackingTest, FailedPostsAreKeptAndResentOnceAfterARestart)
{
    TavoServer::ScriptedFailure failure;
    failure.value = 503;
    failure.count = 1000;
    mServer.Server().ScriptFailure(kLogEventPath, failure);
    LaunchReady();
    TorvinTracking::getComponent()->setEnable(true);
    mCore->applicationLifecycle()->notifyApplicationBackground();
    ASSERT_TRUE(Settle([&] { return Count(kLogEventPath) >= 1 && Idle(); }));
    EXPECT_TRUE(OnWorker([&] { return Corvane()->implementation()->hasDataToPost(); }));
    EXPECT_TRUE(TrackedSessions().empty());
    // The failure has lengthened the wait before the next try beyond 1 second, the value that a
    // discarded post leaves unchanged.
    EXPECT_GT(OnWorker([&] { return Corvane()->implementation()->postRetryDelay(); }), 1.0);

    // The server has to accept posts again before the new core starts, or its first try would fail
    // like the others.
    mServer.Server().ClearScripts();
    TorvinBase::destroyCurrent();
    LaunchReady(false);
    ASSERT_TRUE(Settle([&] { return !Corvane()->implementation()->hasDataToPost() && Idle(); }));
    // The kept sessions went out once, marked as a repost; the new launch's own start waits
    // for a fresh consent-enabled session only because tracking stayed on.
    std::map<std::string, int> seen;
    // The first record's session number stands for the whole session. A session sent twice would
    // be counted twice here.
    for (const Json::Value& session : TrackedSessions()) {
        const std::string id = session["events"][0]["session"].asString();
        ++seen[id];
    }
    ASSERT_FALSE(seen.empty());
    for (const auto& [id, count] : seen)
        EXPECT_EQ(count, 1) << id;
    EXPECT_EQ(TrackedSessions().front()["events"][0]["repostCount"].asString(), "1");
    // The switch is stored as well: this core was never told to enable tracking.
    EXPECT_TRUE(TorvinTracking::getComponent()->enable());
}

TEST_F(TorvinTrackingTest, AnEventLoggedWhileAPostIsOnItsWayGoesOutWithTheNextTimer)
{
    // Posts each second, the first one held up three seconds by the server.
    std::filesystem::create_directories(mScratch.Path() + "/server/data");
    // The server's answer file has to be in place before the launch, which takes the posting
    // interval from it: telemetryFreq 1 becomes the interval of 1.0 checked below.
    std::ofstream(mScratch.Path() + "/server/data/director.json")
        << R"({"sellId": 12, "hwId": 5601, "clientId": "local-client", "clientSecret": "local-client-secret",
              "appUpgrade": 0, "telemetryFreq": 1, "disabledFeatures": []})";
    TavoServer::ScriptedFailure slow;
    slow.kind = TavoServer::ScriptedFailure::Kind::Delay;
    slow.value = 3000;
    mServer.Server().ScriptFailure(kLogEventPath, slow);
    LaunchReady();
    auto front = TorvinTracking::getComponent();
    front->setEnable(true);
    // The level-up must be logged while the first post is held, so the test waits for that post to
    // be under way.
    ASSERT_TRUE(Settle([&] { return Corvane()->implementation()->isRequestInProgress(); }));
    EXPECT_DOUBLE_EQ(OnWorker([&] { return Corvane()->implementation()->postInterval(); }), 1.0);
    front->logEvent("TORVINSTANDARD::LEVEL_UP", Parse(R"({"TORVINSTANDARD::KEY_USER_LEVEL": "2"})"));
    ASSERT_TRUE(Settle([&] { return Corvane()->implementation()->currentSession()->countOfEvents() > 0; }));
    // Checked again after the event has arrived: had the slow post ended by now, the event would
    // not have met a busy connection and the test would show nothing.
    ASSERT_TRUE(OnWorker([&] { return Corvane()->implementation()->isRequestInProgress(); }));
    // No further event comes; the level-up still reaches the server once the slow post is done.
    ASSERT_TRUE(Settle([&] { return Idle() && !Corvane()->implementation()->hasDataToPost(); }));
    const std::vector<std::string> types = EventTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), "70005"), types.end());
    // The held post cannot contain the level-up, so a second request is needed to carry it.
    EXPECT_GE(Count(kLogEventPath), 2u);
}

TEST_F(TorvinTrackingTest, TheTrackingWorkerEndsWithTheCoreEvenWithAPostOnItsWay)
{
    // The server holds the post until the test ends, so the core goes while the post is on its
    // way and its completion goes with the network, never counted back.
    struct Hold {
        // The promise is declared first because the future's initialiser uses it. The destructor
        // also runs when an assertion ends the test early, so the server's handler is let go
        // before the fixture takes the server down.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        ~Hold() { release.set_value(); }
    } hold;
    auto arrived = std::make_shared<std::atomic<bool>>(false);
    // The handler holds its own copies of the future and the flag, so it does not depend on this
    // function's locals while it waits on a server thread.
    mServer.Server().AddRoute(
        kLogEventPath, [released = hold.released, arrived](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
            arrived->store(true);
            released.wait();
            return TavoServer::ServerReply::Json("{}");
        });
    LaunchReady();
    TorvinTracking::getComponent()->setEnable(true);
    mCore->applicationLifecycle()->notifyApplicationBackground();
    ASSERT_TRUE(Settle([&] { return arrived->load() && Corvane()->implementation()->isRequestInProgress(); }));
    EXPECT_EQ(TorvinTrackingThreadManager::runningWorkers(), 1);
    // The reply is released only when the test returns, so destroying the core cannot wait for it.
    // The worker count must already be 0 when the call comes back.
    TorvinBase::destroyCurrent();
    EXPECT_EQ(TorvinTrackingThreadManager::runningWorkers(), 0);
}

// In contrast to a 503, a 415 means the server will not take this data, so the session is dropped
// after the refusal. The queue empties without a success and the retry delay stays at 1 second.
TEST_F(TorvinTrackingTest, ARejectedPostIsDiscarded)
{
    TavoServer::ScriptedFailure failure;
    failure.value = 415;
    failure.count = 1000;
    mServer.Server().ScriptFailure(kLogEventPath, failure);
    LaunchReady();
    TorvinTracking::getComponent()->setEnable(true);
    mCore->applicationLifecycle()->notifyApplicationBackground();
    ASSERT_TRUE(Settle([&] { return Count(kLogEventPath) >= 1 && Idle() && !Corvane()->implementation()->hasDataToPost(); }));
    EXPECT_DOUBLE_EQ(OnWorker([&] { return Corvane()->implementation()->postRetryDelay(); }), 1.0);
    EXPECT_TRUE(Logged("Received HTTP status 415. Discarding post."));
}

TEST_F(TorvinTrackingTest, EventsWaitingForTheSessionStartFollowIt)
{
    LaunchReady();
    auto front = std::dynamic_pointer_cast<TorvinTrackingWrangler>(TorvinTracking::getComponent());
    ASSERT_TRUE(front);
    Corvane()->setEnable(true);
    auto events = Events();
    ASSERT_TRUE(events);
    // The background ends the session, so the event after it has nowhere to go: it is logged as
    // ignored and not kept for later.
    mCore->applicationLifecycle()->notifyApplicationBackground();
    front->logEvent("TORVINSTANDARD::TUTORIAL_COMPLETE", Json::Value(Json::objectValue));
    EXPECT_TRUE(Logged("Ignoring event TORVINSTANDARD::TUTORIAL_COMPLETE because there is not an active session"));
    // Resuming makes a new start pending, and opening by a link decides its kind, 10010. The same
    // event that was refused above now waits for that start.
    events->resume();
    events->onApplicationOpenedByUrl("game://x", "");
    front->logEvent("TORVINSTANDARD::TUTORIAL_COMPLETE", Json::Value(Json::objectValue));
    ASSERT_TRUE(Settle([&] {
        const std::vector<std::string> types = EventTypes();
        return std::find(types.begin(), types.end(), "30034") != types.end() && Idle();
    }));
    const std::vector<std::string> types = EventTypes();
    // The waiting event has to come directly after the start it waited for, with no other record
    // between them.
    auto resume = std::find(types.begin(), types.end(), "10010");
    ASSERT_NE(resume, types.end());
    EXPECT_EQ(*(resume + 1), "30034");
}

// Tracking switched on while the launch's start event waits (the program launches the SDK and
// enables its tracking in one go): the launch's start opens the one session, and what was logged
// meanwhile follows it there; no second session starts before it and stays without its end.
TEST_F(TorvinTrackingTest, TrackingSwitchedOnAsTheLaunchStartsOpensOneSession)
{
    // A plain launch is used here and not LaunchReady, which would wait until the start event is
    // gone. The assertion on the pending type proves that tracking is switched on while it still
    // waits.
    Launch();
    auto front = TorvinTracking::getComponent();
    ASSERT_TRUE(front);
    ASSERT_TRUE(Events());
    ASSERT_EQ(Events()->pendingEventType(), std::optional<std::string>("TORVINSTANDARD::APPSTART_AFTERINSTALL"));
    front->setEnable(true);
    front->logEvent("TORVINSTANDARD::TUTORIAL_COMPLETE", Json::Value(Json::objectValue));
    ASSERT_TRUE(PumpUntilFinished());
    // The session's first post lands before the background sends its end.
    ASSERT_TRUE(Settle([&] {
        const std::vector<std::string> types = EventTypes();
        return std::find(types.begin(), types.end(), "30034") != types.end() && Idle();
    }));
    ASSERT_TRUE(BackgroundUntilTheSessionEndIsPosted());
    const std::vector<std::string> types = EventTypes();
    // Makes sure that the second entry exists before it is read: the start 10002 comes first and
    // the waiting event 30034 directly after it.
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(types.front(), "10002");
    EXPECT_EQ(types[1], "30034");
    // 10000 is the plain start that switching tracking on could have added; with exactly one end
    // record, it shows that no other session was opened.
    EXPECT_EQ(std::count(types.begin(), types.end(), "10000"), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), "20003"), 1);
    std::set<std::string> sessions;
    for (const Json::Value& session : TrackedSessions())
        for (const Json::Value& record : session["events"])
            sessions.insert(record["session"].asString());
    // The records may be spread over several posts, but they all have to carry the same session
    // number.
    EXPECT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(Logged("Pre-existing session start timestamp found"));
}

} // namespace QZ::Torvin
