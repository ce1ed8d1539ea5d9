/*
 * Runs the SDK's start-up and its later updates against a local game server and checks what was
 * sent, kept, logged and announced. An update asks the director first, then settles the device id
 * and then the anonymous id; its end arrives as a notification whose contents gather in mFinished.
 * The tests pump the core's main run loop until that happens, then count the requests the server
 * recorded. Failures are produced by scripting the server or replacing its routes, and a missing
 * network by storing another value in mRoute. The last tests call the URL checks and the reply
 * parser directly, with no server or core.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TorvinLocalServer.h"
#include "TorvinTestSupport.h"
#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironmentUpdater.h"
#include "sdk/torvin/corvane/TorvinCorvaneIdManager.h"
#include "sdk/torvin/corvane/TorvinCorvaneNetwork.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "sdk/torvin/telemetry/TorvinOperationalTelemetryDispatch.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"
#include "tools/gameserver/LocalRoutes.h"

namespace QZ::Torvin {
namespace {

// The SDK's start-up against the local game server.
class TorvinCorvaneTest : public TorvinLocalServerTest {};

TEST_F(TorvinCorvaneTest, StartUpYieldsTheIdsAndKeepsThemEncrypted)
{
    Launch();
    ASSERT_TRUE(PumpUntilFinished());
    // Comparing the whole map also shows that a successful end carries no "error" entry.
    EXPECT_EQ(mFinished[0], (TorvinUserInfo{{"result", "1"}}));
    EXPECT_EQ(Count(kDirectorPath), 1u);
    EXPECT_EQ(Count(kDeviceIdPath), 1u);
    EXPECT_EQ(Count(kAnonymousPath), 1u);
    const std::optional<std::string> device = Environment()->getQZDeviceId();
    ASSERT_TRUE(device);
    // rfind with position 0 looks at the start of the text alone, so 0 means that the id begins
    // with "qzd-".
    EXPECT_EQ(device->rfind("qzd-", 0), 0u);
    const std::optional<std::string> id = Ids()->getCorvaneId();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->find_first_not_of("0123456789"), std::string::npos);
    // Nobody has logged in, so the id in use is the anonymous one.
    EXPECT_EQ(Ids()->getAnonymousCorvaneId(), id);
    EXPECT_EQ(Environment()->getSellId(), "12");
    EXPECT_EQ(Environment()->getKestromClientSecret(), "local-client-secret");

    // The director request carries the app's facts and the Corvane headers.
    const TavoServer::ServerRequest direction = mServer.Server().GetRequests(kDirectorPath).at(0);
    EXPECT_EQ(direction.Param("bundleId"), "com.example.torvintest");
    EXPECT_EQ(direction.Param("serverEnvironment"), "live");
    EXPECT_EQ(direction.Param("appVer"), "1.0");
    EXPECT_EQ(direction.Header("sdk-type"), "Torvin");
    EXPECT_EQ(direction.Header("qzm-session").size(), 32u);
    // Later requests name the device in their bodies, never in their addresses.
    for (const char* path : {kDeviceIdPath, kAnonymousPath}) {
        // at(0) throws when the server has seen no such request, which ends the test with a
        // failure instead of reading past the end.
        const TavoServer::ServerRequest request = mServer.Server().GetRequests(path).at(0);
        EXPECT_EQ(request.method, "POST") << path;
        EXPECT_FALSE(request.InQuery("vendorID") || request.InQuery("qzdeviceid")) << request.rawQuery;
    }
    EXPECT_EQ(mServer.Server().GetRequests(kAnonymousPath).at(0).BodyParam("qzdeviceid"), *device);
    EXPECT_FALSE(mServer.Server().GetRequests(kDeviceIdPath).at(0).BodyParam("vendorID").empty());

    // Neither the client secret nor the ids lie in the clear in the SDK's files.
    mCore->persistenceService()->synchronize();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mScratch.Path() + "/Caches/Torvin")) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The bytes are searched as they are, so a file that held the secret unencrypted would be
        // caught whatever its format.
        EXPECT_EQ(bytes.find("local-client-secret"), std::string::npos) << entry.path();
    }
    EXPECT_FALSE(Logged("local-client-secret"));

    // After a restart the fresh record and the ids come back without a request.
    Launch();
    // Gives an update that was queued at launch the chance to start, so that the unchanged
    // director count below means something.
    mCore->mainRunLoop().runPending();
    EXPECT_EQ(Ids()->getCorvaneId(), id);
    EXPECT_EQ(Environment()->getQZDeviceId(), device);
    EXPECT_EQ(Count(kDirectorPath), 1u);
    // A later update validates the device id it holds and keeps the anonymous id.
    Environment()->startCorvaneEnvironmentUpdate();
    // mFinished is not emptied by a new launch, so the count covers the whole test: the first
    // start-up's end and this one's.
    ASSERT_TRUE(PumpUntilFinished(2));
    EXPECT_EQ(mFinished[1], (TorvinUserInfo{{"result", "1"}}));
    // Holding a device id turns the step into a validation, so the request for a new id stays at
    // the one made on the first start-up.
    EXPECT_EQ(Count(kValidatePath), 1u);
    EXPECT_EQ(Count(kDeviceIdPath), 1u);
    EXPECT_EQ(Count(kAnonymousPath), 1u);
}

TEST_F(TorvinCorvaneTest, EachStepIsTriedFourTimesAtMost)
{
    // A step gets its first attempt and three retries. Three failures are therefore survived by
    // the fourth attempt, while four end the update. The director count stays at 1 when a later
    // step fails, because that step is repeated on its own and not the update from its beginning.
    const struct {
        const char* path;
        int failures;
        const char* result;
        std::size_t directorCalls;
    } cases[] = {
        {kDirectorPath, 3, "1", 4},
        {kDirectorPath, 4, "0", 4},
        {kDeviceIdPath, 4, "0", 1},
        {kAnonymousPath, 3, "1", 1},
        {kAnonymousPath, 4, "0", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " failing " + std::to_string(c.failures));
        // A fresh install each time.
        TorvinBase::destroyCurrent();
        std::filesystem::remove_all(mScratch.Path() + "/Caches");
        std::filesystem::remove_all(mScratch.Path() + "/Documents");
        mServer.Server().ClearRequests();
        mFinished.clear();
        // The server answers the next c.failures requests to this path with status 500 and after
        // that as usual.
        mServer.Server().ScriptFailure(c.path, {TavoServer::ScriptedFailure::Kind::Status, 500, c.failures});
        Launch();
        ASSERT_TRUE(PumpUntilFinished());
        EXPECT_EQ(mFinished[0]["result"], c.result);
        EXPECT_EQ(Count(kDirectorPath), c.directorCalls);
        // For 3 failures this is min(4, 4) and for 4 failures min(5, 4), so 4 requests in both
        // cases: the first number ends in a success, the second in giving up.
        EXPECT_EQ(Count(c.path), static_cast<std::size_t>(std::min(c.failures + 1, 4)));
        mServer.Server().ClearScripts();
    }
    // The lines are not cleared between the cases, so these two checks look at the whole loop's
    // output.
    EXPECT_TRUE(Logged("GetDirection, call failed. Making retry attempt number 3."));
    EXPECT_TRUE(Logged("GetQZDeviceId call failed"));
}

// A later update validates the device id it holds. The user service's two refusals of it (the id
// is to be dropped, or it fails validation) lead at once to a request for a new one and a
// successful update; any other refusal is retried like every step, then ends the update.
TEST_F(TorvinCorvaneTest, ARefusedDeviceIdIsReplacedAndOtherValidationFailuresAreRetried)
{
    // A normal start-up first, so that the updates in the loop have a device id to validate.
    Launch();
    ASSERT_TRUE(PumpUntilFinished());
    ASSERT_EQ(mFinished[0]["result"], "1");
    const std::optional<std::string> device = Environment()->getQZDeviceId();
    ASSERT_TRUE(device);
    // The columns are the server's result code, the line expected in the log, the number of
    // validations, the number of requests for a new id, and the update's result. The last row is
    // the ordinary refusal: one attempt and three retries make 4 validations, and no new id is
    // asked for.
    const struct {
        int code;
        const char* line;
        std::size_t validations;
        std::size_t newIds;
        const char* result;
    } cases[] = {
        {-20094,
         "ValidateQZDeviceID, Server signal received to delete cached QZ Device ID. Making request to get a new QZ "
         "Device ID.",
         1, 1, "1"},
        {-20093, "ValidateQZDeviceID, QZDeviceID validation failed. Making request to get a new QZ Device ID.", 1, 1,
         "1"},
        {-20001, "ValidateQZDeviceID, call failed. Making retry attempt number 3.", 4, 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Adding a route for a path that has one replaces it. The handler keeps its own copy of
        // the code, so it does not depend on the loop's variable.
        mServer.Server().AddRoute(kValidatePath,
                                  [code = c.code](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
                                      return TavoServer::ServerReply::Json(R"({"resultCode": )" + std::to_string(code) +
                                                                           R"(, "message": "refused"})");
                                  });
        // Requests, ends and lines are cleared for each case, so index 0 and the counts below
        // refer to this update alone.
        mServer.Server().ClearRequests();
        mFinished.clear();
        mLines.Clear();
        Environment()->startCorvaneEnvironmentUpdate();
        ASSERT_TRUE(PumpUntilFinished());
        EXPECT_EQ(mFinished[0]["result"], c.result);
        EXPECT_EQ(Count(kValidatePath), c.validations);
        EXPECT_EQ(Count(kDeviceIdPath), c.newIds);
        EXPECT_TRUE(Logged(c.line));
        // The service issues this device the same id again; a failed update keeps the one held.
        EXPECT_EQ(Environment()->getQZDeviceId(), device);
    }
    // mFinished still holds the end of the loop's last case, the one that failed.
    EXPECT_EQ(mFinished[0]["error"].rfind("TorvinError(2004)", 0), 0u) << mFinished[0]["error"];
}

TEST_F(TorvinCorvaneTest, AnUnavailableDirectorEndsAtOnceAndHoldsOffTheNextUpdate)
{
    // The refusal comes as a result code inside an ordinary reply, not as an HTTP failure. That is
    // the difference from the scripted 500s above, which are retried.
    mServer.Server().AddRoute(kDirectorPath, [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        return TavoServer::ServerReply::Json(R"({"resultCode": -70002, "message": "down for maintenance"})");
    });
    Launch();
    ASSERT_TRUE(PumpUntilFinished());
    EXPECT_EQ(mFinished[0]["result"], "0");
    EXPECT_EQ(mFinished[0]["error"].rfind("TorvinError(2001)", 0), 0u) << mFinished[0]["error"];
    // One request in total: this answer is final and uses none of the retries.
    EXPECT_EQ(Count(kDirectorPath), 1u);
    EXPECT_TRUE(Environment()->isInCorvaneEnvironmentUpdateRateLimitingPeriod());
    // The refusal is the return value. An empty optional would mean that the update was started.
    std::optional<TorvinError> refused = Environment()->checkAndInitiateCorvaneEnvironmentUpdate();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason(), "Corvane environment update rate limit in effect.");
    // A request that needs the director's data is refused with that error, nothing sent.
    bool failed = false;
    auto network = std::dynamic_pointer_cast<TorvinCorvaneNetworkImpl>(TorvinBase::getComponent(TorvinCorvaneGateway::kComponentId));
    // The callback is checked right after this call without pumping the run loop, so the refusal
    // must reach it before sendRequest() returns. That is also what makes capturing the local by
    // reference work.
    network->sendRequest(network->makeRequest("/anything", kTorvinGet), [&](const auto& done) {
        failed = done->response().error() && done->response().error()->code() == kTorvinErrorUpdateNotStarted;
    });
    EXPECT_TRUE(failed);
    // Resuming lifts the limit.
    mCore->onApplicationBackground();
    mCore->onApplicationForeground();
    EXPECT_FALSE(Environment()->isInCorvaneEnvironmentUpdateRateLimitingPeriod());
}

// A first install without a network waits for it; the update starts once the network works. An
// update that brings back the same values announces its end and the version check, not a change.
TEST_F(TorvinCorvaneTest, AnUpdateWaitsForTheNetworkAndOneThatChangesNothingAnnouncesNoChange)
{
    std::map<std::string, int> posted;
    // One handler per notification name. The name is captured by value because the loop variable
    // changes, the map by reference because the handlers share it.
    for (const char* name : {TorvinCorvaneEnvironmentImpl::kStartupRequestsStartedNotification,
                             TorvinCorvaneEnvironmentImpl::kDataChangedNotification,
                             TorvinCorvaneEnvironmentImpl::kAppVersionCheckFinishedNotification})
        TorvinNotificationCenter::defaultCenter().addObserver(
            this, name, nullptr, [&posted, name](const TorvinNotification&) { ++posted[name]; });
    // Stored before the launch, so the core finds no network from its first look on.
    mRoute->store(Tavo::IHttpDriver::NotReachable);
    Launch();
    // Waits until the network service has noticed the missing route. Checking earlier could show
    // an update that is merely late, not one that waits.
    ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(),
                                      [this] { return mCore->network()->getNetworkStatus() == kTorvinNetworkNone; }));
    // Runs what is already queued, so that the zeros below are not just a matter of timing.
    mCore->mainRunLoop().runPending();
    EXPECT_FALSE(Environment()->isUpdateInProgress());
    EXPECT_EQ(posted[TorvinCorvaneEnvironmentImpl::kStartupRequestsStartedNotification], 0);
    EXPECT_EQ(Count(kDirectorPath), 0u);

    // Nothing else is called here: the change of route alone has to start the waiting update.
    mRoute->store(Tavo::IHttpDriver::ReachableViaWiFi);
    ASSERT_TRUE(PumpUntilFinished());
    EXPECT_EQ(mFinished[0], (TorvinUserInfo{{"result", "1"}}));
    EXPECT_EQ(posted[TorvinCorvaneEnvironmentImpl::kStartupRequestsStartedNotification], 1);
    EXPECT_EQ(posted[TorvinCorvaneEnvironmentImpl::kDataChangedNotification], 1) << "the first record is all new";
    EXPECT_EQ(posted[TorvinCorvaneEnvironmentImpl::kAppVersionCheckFinishedNotification], 1);

    // The server's answers are the same as before, so this update ends successfully without new
    // data. The director is asked again all the same, as the count of 2 shows.
    Environment()->startCorvaneEnvironmentUpdate();
    ASSERT_TRUE(PumpUntilFinished(2));
    EXPECT_EQ(mFinished[1], (TorvinUserInfo{{"result", "1"}}));
    EXPECT_EQ(Count(kDirectorPath), 2u);
    EXPECT_EQ(posted[TorvinCorvaneEnvironmentImpl::kDataChangedNotification], 1) << "nothing changed";
    EXPECT_EQ(posted[TorvinCorvaneEnvironmentImpl::kAppVersionCheckFinishedNotification], 2);
}

// The network service verifies the services against the local server's ping route (a HEAD): the
// status is OK once it answered. When the ping goes unanswered the status becomes DEAD and a
// request fails with 1002 without being sent, rather than waiting out its time-out.
TEST_F(TorvinCorvaneTest, TheNetworkVerifiesTheServicesThroughTheLocalServersPing)
{
    std::string root = mServer.Server().GetRootUrl();
    root.pop_back();  // the paths begin with "/"
    // The function changes the settings before the core is made from them, which is the way to
    // reach options the fixture does not set itself.
    Launch([&root](TorvinCoreSettings& settings) {
        settings.network.primaryPingUrl = root + "/ping";
        settings.network.secondaryPingUrl = root + "/ping";
        // A short interval, so the waits below see the next ping soon.
        settings.network.pingIntervals = {std::chrono::milliseconds(50)};
    });
    TorvinNetworkImpl& network = *mCore->network();
    // Both conditions are needed: the status alone could be OK before a ping has been sent.
    ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] {
        return Count("/ping") >= 1 && network.getNetworkStatus() == kTorvinNetworkOk;
    }));
    EXPECT_EQ(mServer.Server().GetRequests("/ping").at(0).method, "HEAD");

    // A 503 is an answer in HTTP terms, but it counts as a failed ping here. Both ping addresses
    // lead to this route, so the second one cannot rescue the first.
    mServer.Server().AddRoute("/ping", [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        return TavoServer::ServerReply::Status(503);
    });
    // Asks for a new look at once; the status held until now is the OK from the first pings.
    network.forceRedetectNetworkStatus();
    ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] { return network.getNetworkStatus() == kTorvinNetworkDead; }));
    // Empty until the callback has run. Inside it, 0 stands for a reply without an error, so "not
    // called yet" and "no error" stay apart.
    std::optional<int> code;
    network.sendGetRequest(root + "/anything", [&code](const std::shared_ptr<TorvinNetworkConnection>& done) {
        const std::optional<TorvinError> error = done->response().error;
        code = error ? error->code() : 0;
    });
    ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&code] { return code.has_value(); }));
    EXPECT_EQ(code, std::optional<int>(kTorvinErrorNoNetwork));
    EXPECT_EQ(Count("/anything"), 0u) << "nothing was sent";
}

// A director reply that names a service over plain http off this machine, or on a host off its
// list, is not followed: the start-up goes on with the services it may use, and those two are
// dropped, so nothing is ever sent there.
TEST_F(TorvinCorvaneTest, ADirectorNamingPlainHttpOrAnOffListHostIsNotFollowed)
{
    // Takes the server's own handler before the route is replaced. The new one calls it and
    // changes its reply, so the rest of the director's data stays real.
    const TavoServer::RouteHandler original = mServer.Server().GetRoute(kDirectorPath);
    ASSERT_TRUE(original);
    mServer.Server().AddRoute(kDirectorPath, [original](const TavoServer::ServerRequest& request,
                                                        TavoServer::GameServer& server) {
        TavoServer::ServerReply reply = original(request, server);
        Json::Value body;
        std::istringstream text(reply.body);
        std::string errors;
        // A reply that cannot be parsed is passed on as it is; the test then fails at its checks
        // below and not inside the server.
        if (!Json::parseFromStream(Json::CharReaderBuilder(), text, &body, &errors))
            return reply;
        // Iterates by reference, so that the new values end up in the body that is written back.
        for (Json::Value& entry : body["serverData"]) {
            if (entry["key"] == "geoip.url")
                entry["value"] = "http://192.0.2.1:8080/";
            if (entry["key"] == "vorel.proxy")
                entry["value"] = "https://elsewhere.example/";
        }
        reply.body = Json::writeString(Json::StreamWriterBuilder(), body);
        return reply;
    });
    Launch();
    ASSERT_TRUE(PumpUntilFinished());
    EXPECT_EQ(mFinished[0], (TorvinUserInfo{{"result", "1"}}));
    // An address that is missing and one that is empty both pass, since either leaves nothing to
    // send to.
    EXPECT_FALSE(Environment()->getServerUrlWithKey("geoip.url").value_or("").size());
    EXPECT_FALSE(Environment()->getServerUrlWithKey("vorel.proxy").value_or("").size());
    // Plain http is kept for this service because it is on this machine, as the director itself
    // is.
    EXPECT_EQ(Environment()->getServerUrlWithKey("corvane.user").value_or("").rfind("http://127.0.0.1:", 0), 0u);
}

TEST_F(TorvinCorvaneTest, RequestsWaitForTheDirectorAndTheAgeComesFromTheGeoIpService)
{
    mRoute->store(Tavo::IHttpDriver::NotReachable);
    Launch();
    mCore->mainRunLoop().runPending();
    // Offline: the age refresh waits for the network, the update too.
    mCore->applicationEnvironment()->refreshAgeCompliance();
    std::vector<TorvinUserInfo> ages;
    TorvinNotificationCenter::defaultCenter().addObserver(
        this, TorvinApplicationEnvironment::kAgeComplianceRefreshedNotification, nullptr,
        [&](const TorvinNotification& n) { ages.push_back(n.userInfo); });
    EXPECT_EQ(Count(kDirectorPath), 0u);
    mRoute->store(Tavo::IHttpDriver::ReachableViaWiFi);
    // The age and the end of the update arrive separately, so the wait covers both and does not
    // rely on their order.
    ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] { return !ages.empty() && !mFinished.empty(); }));
    EXPECT_EQ(ages[0], (TorvinUserInfo{{"result", "1"}}));
    EXPECT_EQ(mCore->applicationEnvironment()->getAgeCompliance(), 13);
    // The geo-IP request went out after the director's reply, to the server it named.
    const std::vector<TavoServer::ServerRequest> all = mServer.Server().GetRequests();
    ASSERT_FALSE(all.empty());
    // The first and the last recorded request fix the order that matters: the director before the
    // age service, whose address comes from the director's reply. The order of those in between is
    // left open.
    EXPECT_EQ(all.front().path, kDirectorPath);
    EXPECT_EQ(all.back().path, "/rest/agerequirements/ip");
    EXPECT_EQ(all.back().Param("appVer"), "1.0");
    EXPECT_EQ(all.back().Header("sdk-version"), TorvinBase::kVersion);
}

TEST_F(TorvinCorvaneTest, OnlyTheAuthenticatorThatLoggedInLogsOut)
{
    Launch();
    ASSERT_TRUE(PumpUntilFinished());
    std::shared_ptr<TorvinCorvaneIdManagerImpl> ids = Ids();
    const std::optional<std::string> anonymous = ids->getAnonymousCorvaneId();
    std::vector<TorvinUserInfo> changes;
    TorvinNotificationCenter::defaultCenter().addObserver(
        this, TorvinCorvaneIdManagerImpl::kCorvaneIdChangedNotification, nullptr,
        [&](const TorvinNotification& n) { changes.push_back(n.userInfo); });
    // The steps build on each other and must stay in this order. Nobody is logged in for the first
    // three; the fourth logs in "1234" through "social", and the next two are refused because of
    // that login: one as a second login, one as a logout by another authenticator. The last step
    // logs out.
    const struct {
        std::function<std::optional<TorvinError>()> act;
        int code;  // 0: accepted
    } steps[] = {
        {[&] { return ids->logoutFromAuthenticator("social"); }, kTorvinIdAlreadyInState},
        {[&] { return ids->loginWithCorvaneId("12a4", "social"); }, kTorvinIdNotNumeric},
        {[&] { return ids->loginWithCorvaneId("1234", ""); }, kTorvinIdNoAuthenticator},
        {[&] { return ids->loginWithCorvaneId("1234", "social"); }, 0},
        {[&] { return ids->loginWithCorvaneId("5678", "apple"); }, kTorvinIdAlreadyInState},
        {[&] { return ids->logoutFromAuthenticator("apple"); }, kTorvinIdWrongAuthenticator},
        {[&] { return ids->logoutFromAuthenticator("social"); }, 0},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        std::optional<TorvinError> error = steps[i].act();
        EXPECT_EQ(error ? error->code() : 0, steps[i].code) << "step " << i;
        if (error)
            EXPECT_EQ(error->domain(), TorvinCorvaneIdManagerImpl::kErrorDomain);
        // Index 3 is the accepted login, the point where the id in use has to differ from the
        // anonymous one.
        if (i == 3)
            EXPECT_EQ(ids->getCorvaneId(), "1234");
    }
    // Logging out falls back to the anonymous id from before the login and does not fetch a new
    // one.
    EXPECT_EQ(ids->getCorvaneId(), anonymous);
    // Two accepted steps, two announcements: the five refused ones announce nothing.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (TorvinUserInfo{{"previousCorvaneId", *anonymous}, {"currentCorvaneId", "1234"}}));
    EXPECT_EQ(changes[1], (TorvinUserInfo{{"previousCorvaneId", "1234"}, {"currentCorvaneId", *anonymous}}));
}

// The id manager's lines say what it saved and loaded without the player's ids, also at the
// most detailed level and across a restart.
TEST_F(TorvinCorvaneTest, TheIdManagersLinesNameNoId)
{
    // Held by shared pointers that the sink copies, so the sink stays usable if a line arrives
    // after this function has returned. The mutex is there because lines may come from more than
    // one thread.
    auto lines = std::make_shared<std::vector<std::string>>();
    auto mutex = std::make_shared<std::mutex>();
    // Takes the place of the fixture's sink, so Logged() would not see the lines written from here
    // on.
    TorvinLogImpl::getComponent().setSystemSink([lines, mutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(*mutex);
        lines->push_back(line);
    });
    Launch();
    ASSERT_TRUE(PumpUntilFinished());
    const std::optional<std::string> anonymous = Ids()->getAnonymousCorvaneId();
    ASSERT_TRUE(anonymous && !anonymous->empty());
    // The second launch adds the lines about loading the ids to those about saving them.
    Launch();
    ASSERT_EQ(Ids()->getAnonymousCorvaneId(), anonymous);
    std::lock_guard<std::mutex> lock(*mutex);
    std::size_t idLines = 0;
    for (const std::string& line : *lines) {
        if (line.find("Corvane ID") == std::string::npos)
            continue;
        ++idLines;
        EXPECT_EQ(line.find(*anonymous), std::string::npos) << line;
    }
    // Guards against an empty pass: if the wording changed and no line matched the filter, the
    // loop above would have checked nothing.
    EXPECT_GE(idLines, 2u);
}

TEST_F(TorvinCorvaneTest, CorvaneExchangesReportHeadProgressAndTheirResultCode)
{
    Launch();
    ASSERT_TRUE(PumpUntilFinished());
    auto dispatch = TorvinOperationalTelemetryDispatchImpl::getComponent();
    ASSERT_TRUE(dispatch);
    dispatch->getEvents(TorvinOperationalTelemetryDispatchImpl::kNetworkType);  // the start-up's
    // Atomic because the callbacks run on the network thread while the test reads the counters on
    // its own.
    std::atomic<int> heads{0};
    std::atomic<int> progress{0};
    std::shared_ptr<TorvinCorvaneNetworkConnection> done;
    // This call has already sent the request when it returns the connection, so the callbacks set
    // below may come too late for the head.
    std::shared_ptr<TorvinCorvaneNetworkConnection> connection =
        TorvinCorvaneEnvironmentUpdater::sendObtainAndVerifyIds(mCore, [&](const auto& c) { done = c; });
    ASSERT_TRUE(connection);
    connection->setHeaderCallback([&](const auto& c) {
        EXPECT_EQ(c, connection);
        ++heads;
    });
    connection->setProgressCallback([&](const auto&) { ++progress; });
    ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] { return done != nullptr; }));
    ASSERT_FALSE(done->response().error()) << done->response().error()->description();
    // The anonymous id held is the one the user service issued for this device.
    EXPECT_EQ((*done->response().jsonData())["verified"], true);
    const TavoServer::ServerRequest sent = mServer.Server().GetRequests("/user/api/core/obtainAndVerifyIds").at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.Param("uid"), Ids()->getAnonymousCorvaneId().value());
    EXPECT_EQ(sent.Param("anonUsrTok"), "");
    // The id travels in the body: Param() finds it, and the address does not contain it.
    EXPECT_EQ(sent.rawQuery.find("uid="), std::string::npos);
    // Handlers set while the request is on its way are installed at once; they see its head
    // unless the reply came first.
    EXPECT_LE(heads.load(), 1);
    const std::vector<TorvinOperationalTelemetryEvent> events =
        dispatch->getEvents(TorvinOperationalTelemetryDispatchImpl::kNetworkType).value();
    const auto event = std::find_if(events.begin(), events.end(), [](const TorvinOperationalTelemetryEvent& e) {
        return e.eventDictionary.at("URL_PATH") == "/user/api/core/obtainAndVerifyIds";
    });
    ASSERT_NE(event, events.end());
    EXPECT_EQ(event->eventDictionary.at("CORVANE_RESULT_CODE"), "0");
    EXPECT_EQ(event->eventDictionary.at("HTTP_STATUS_CODE"), "200");
    // With no equals sign in the recorded query, no parameter appears there with its value.
    EXPECT_EQ(event->eventDictionary.at("URL_QUERY").find('='), std::string::npos);

    // Callbacks set before the send are installed with it and called on the network thread.
    heads = 0;
    progress = 0;
    done.reset();
    std::shared_ptr<TorvinCorvaneNetworkImpl> network = std::dynamic_pointer_cast<TorvinCorvaneNetworkImpl>(
        mCore->componentManager().getComponent(TorvinCorvaneGateway::kComponentId));
    std::shared_ptr<TorvinCorvaneRequest> request = network->makeRequest("/user/api/iphone/getAnonUid", kTorvinGet);
    // A request made by hand goes to the address set here, so the user service's address from the
    // director's reply is filled in.
    request->baseUrl = Environment()->getServerUrlWithKey("corvane.user").value();
    // Built directly and not through sendRequest(), which leaves room to set the callbacks before
    // send().
    auto second = std::make_shared<TorvinCorvaneNetworkConnection>(network.get(), request, [&](const auto& c) { done = c; });
    second->setHeaderCallback([&](const auto&) { ++heads; });
    second->setProgressCallback([&](const auto&) { ++progress; });
    second->send();
    ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] { return done != nullptr; }));
    EXPECT_EQ(heads.load(), 1);
    EXPECT_GE(progress.load(), 1);
    EXPECT_EQ((*done->response().jsonData())["resultCode"], -20002);  // no device id given
    const std::vector<TorvinOperationalTelemetryEvent> later =
        dispatch->getEvents(TorvinOperationalTelemetryDispatchImpl::kNetworkType).value();
    ASSERT_FALSE(later.empty());
    // A negative result code is recorded as text, sign included, just as the 0 of the successful
    // exchange was.
    EXPECT_EQ(later.back().eventDictionary.at("CORVANE_RESULT_CODE"), "-20002");
}

TEST(TorvinCorvaneUpdaterTest, OnlySecureOrLocalDirectorsAreAsked)
{
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://director.example.com", true}, {"http://127.0.0.1:8080", true}, {"http://localhost:9", true},
        {"http://director.example.com", false}, {"https://", false},          {"", false},
        {"file:///etc/passwd", false},          {"https://a b", false},
        {"http://127.0.0.1:@otherhost/", false}, {"http://127.0.0.1@otherhost:8080", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TorvinCorvaneEnvironmentUpdater::isAcceptableDirectorUrl(c.url), c.accepted) << c.url;
}

TEST(TorvinCorvaneUpdaterTest, ADirectorNamesOnlySecureServicesOnItsListedHosts)
{
    // Ports do not count in the comparison: "users.example" on the list also admits port 8443.
    // Hosts are compared whole, so "director.example.elsewhere.example" is refused although it
    // begins with the director's name.
    const struct {
        const char* url;
        bool kept;
    } cases[] = {
        {"https://director.example/user", true},     // the director's own host
        {"https://users.example:8443/api", true},    // a listed host
        {"http://director.example/user", false},     // plain http off this machine
        {"http://192.0.2.1:8080/", false},
        {"https://elsewhere.example/", false},       // off the list
        {"https://director.example.elsewhere.example/", false},
        {"http://127.0.0.1:@otherhost/", false},     // a user part hides the host
        {"https://users.example@elsewhere.example/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The arguments are the services by key, the director's own address, and the further hosts
        // it may name. A refused service is missing from the result, so its key is what the check
        // looks for.
        const std::map<std::string, std::string> kept = TorvinCorvaneEnvironmentUpdater::acceptableServiceUrls(
            {{"corvane.user", c.url}}, "https://director.example", {"users.example"});
        EXPECT_EQ(kept.count("corvane.user") == 1, c.kept) << c.url;
    }
    // On this machine (the local game server) the director's loopback host is its own.
    EXPECT_EQ(TorvinCorvaneEnvironmentUpdater::acceptableServiceUrls({{"corvane.user", "http://127.0.0.1:9/u"}},
                                                                     "http://127.0.0.1:9", {})
                  .size(),
              1u);
}

TEST(TorvinCorvaneResponseTest, RepliesAreObjectsAndNegativeResultCodesAreErrors)
{
    // A negative result code yields both the parsed object and an error, so a caller can still
    // read the rest of the reply. An array is valid JSON but not an object and is refused with
    // 1006, as are an empty body and one of very deeply nested arrays; these leave no object.
    const struct {
        const char* body;
        bool json;
        const char* error;  // the description's beginning, empty: none
    } cases[] = {
        {R"({"resultCode": 0, "deviceId": "d"})", true, ""},
        {R"({"resultCode": -20094, "message": "delete the cached id"})", true, "CorvaneServerError(-20094): delete the cached id"},
        {"[1, 2]", false, "TorvinError(1006): Unparseable corvane json response [1, 2]"},
        {"", false, "TorvinError(1006)"},
        {"{\"a\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         false, "TorvinError(1006)"},
    };
    for (const auto& c : cases) {
        // Both are made anew for each body, so a value from the case before cannot pass for this
        // one's result.
        std::optional<Json::Value> json;
        std::optional<TorvinError> error;
        TorvinCorvaneResponse::parseBody(c.body, json, error);
        EXPECT_EQ(json.has_value(), c.json) << c.body;
        // One comparison covers both kinds of row. With an expected beginning, rfind gives 0 when
        // the description starts with it. With an empty one the result has to be npos, which
        // happens only without an error, because the empty text would be found at 0 in whatever
        // description there was.
        EXPECT_EQ(error ? error->description().rfind(c.error, 0) : std::string::npos,
                  *c.error ? 0u : std::string::npos)
            << c.body << " -> " << (error ? error->description() : "none");
    }
}

} // namespace
} // namespace QZ::Torvin
