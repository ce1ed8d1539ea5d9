/*
 * Tests the bridges that carry errors, life cycle events, log lines, notifications, object handles
 * and login calls between the native classes and the portable ones. Most tests put a small
 * recording class or lambda at the far end, send something through the bridge and compare what
 * arrived, including how long passed objects stay alive. The log, the notification centre, the
 * core and the loaded configuration are shared by the whole process, so the tests that touch them
 * put them back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"
#include "sdk/torvin/core/ApplicationLifeCycleBridge.h"
#include "sdk/torvin/core/AuthenticationConductorBridges.h"
#include "sdk/torvin/core/BridgeConversions.h"
#include "sdk/torvin/core/NativeObjectRef.h"
#include "sdk/torvin/core/TorvinCppApplicationConfiguration.h"
#include "sdk/torvin/core/NotificationListenerBridge.h"
#include "sdk/torvin/core/TorvinCppPlatform.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/base/TorvinRunLoop.h"
#include "sdk/torvin/core/TorvinCppError.h"
#include "sdk/torvin/base/TorvinBaseCore.h"

namespace QZ::Torvin::Base {
namespace {

TEST(TorvinBridgeTest, ErrorsCrossTheLayersWhole)
{
    // Builds a two-level error: an HTTP 503 as the cause of a 1006. The printed text nests the
    // same way, with the inner error's own cause shown as null, and the JSON form keeps the cause
    // as an object with its own code.
    const TorvinError cause(nullptr, TorvinError::kHttpDomain, 503, std::string("busy"));
    const TorvinCppError error(TorvinError::errorWithErrorCause(cause, 1006, std::string("bad reply")));
    const TorvinCppError copy = error;
    EXPECT_EQ(copy.nativeError(), error.nativeError());  // copies share the native error
    EXPECT_EQ(error.getCode(), 1006);
    EXPECT_EQ(error.getReason(), "bad reply");
    std::ostringstream text;
    text << error;
    EXPECT_EQ(text.str(), "TorvinError(1006): bad reply Cause:(HttpError(503): busy Cause: null)");
    const Json::Value json = BridgeConversions::convert(*error.nativeError());
    EXPECT_EQ(json["domain"], "TorvinError");
    EXPECT_EQ(json["cause"]["code"], 503);
    EXPECT_EQ(json["reason"], "bad reply");
    EXPECT_FALSE(TorvinCppError().isError());
    EXPECT_EQ(TorvinCppError(1005, "100%s done").getReason(), "100%s done");  // never a format

    // Flattening to a string map leaves text bare and writes other values as JSON, so 7 becomes
    // "7" and the nested object becomes its compact text. A value that is not an object has no
    // keys and gives an empty map.
    Json::Value mixed(Json::objectValue);
    mixed["s"] = "text";
    mixed["n"] = 7;
    mixed["o"]["k"] = true;
    EXPECT_EQ(BridgeConversions::convertJson(mixed), (TorvinUserInfo{{"s", "text"}, {"n", "7"}, {"o", "{\"k\":true}"}}));
    EXPECT_TRUE(BridgeConversions::convertJson(Json::Value(3)).empty());

    // The inputs cover each remainder of a division by three. One byte left over gives two
    // characters and two equals signs, two bytes give three and one, and a full group gives four
    // with no padding; foob is a full group followed by one byte.
    const struct {
        const char* in;
        const char* out;
    } base64[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
    for (const auto& b : base64)
        EXPECT_EQ(base64Encode(reinterpret_cast<const uint8_t*>(b.in), std::strlen(b.in)), b.out);
}

// Notes the order of the calls in one list and keeps the map of the latest launch or push. The
// takes flag is the answer given when a URL is offered, so a test can decide which observer claims
// it.
struct Recorder : ApplicationLifeCycleObserver {
    std::vector<std::string> heard;
    std::map<std::string, std::string> last;
    bool takes = false;
    void onApplicationLaunch(const std::map<std::string, std::string>& options) override
    {
        heard.push_back("launch");
        last = options;
    }
    void onApplicationBackground() override { heard.push_back("background"); }
    void onPushNotificationReceived(const std::map<std::string, std::string>& push) override
    {
        heard.push_back("push");
        last = push;
    }
    bool handleApplicationOpenedByUrl(const std::string&) override
    {
        heard.push_back("asked");
        return takes;
    }
};

TEST(TorvinBridgeTest, TheLifeCycleReachesPortableObservers)
{
    // The life cycle and both recorders are locals handed over by address, while the bridge is
    // obtained from getInstance and not owned here. That is why the test ends by removing the
    // observers and unregistering the bridge.
    TorvinApplicationLifeCycleImpl lifeCycle(nullptr);
    ApplicationLifeCycleBridge& bridge = ApplicationLifeCycleBridge::getInstance(&lifeCycle);
    Recorder first;
    Recorder second;
    bridge.addObserver(&first);
    bridge.addObserver(&first);  // once only
    bridge.addObserver(&second);
    // The launch options under the life cycle's own keys, as the shell host and the tracking's
    // session events use them.
    lifeCycle.notifyApplicationLaunch({{kTorvinLaunchRemoteNotificationKey, R"({"pushId": "p-9"})"}});
    // A push launch is marked with mode pn. The pushId is copied, and a pnType that the payload
    // lacks is still present as an empty string.
    EXPECT_EQ(first.last, (std::map<std::string, std::string>{{"mode", "pn"}, {"pushId", "p-9"}, {"pnType", ""}}));
    // When the options hold both a URL and a push, the URL wins and nothing of the push is passed
    // on.
    EXPECT_EQ(ApplicationLifeCycleBridge::launchOptionsMap(
                  {{kTorvinLaunchUrlKey, "game://x"}, {kTorvinLaunchRemoteNotificationKey, R"({"pushId": "p"})"}}),
              (std::map<std::string, std::string>{{"mode", "url"}}));
    // Without a pushId the other push fields are dropped as well, and only the mode remains.
    EXPECT_EQ(
        ApplicationLifeCycleBridge::launchOptionsMap({{kTorvinLaunchRemoteNotificationKey, R"({"pnType": "x"})"}}),
        (std::map<std::string, std::string>{{"mode", "pn"}}));
    EXPECT_TRUE(ApplicationLifeCycleBridge::launchOptionsMap({}).empty());
    // Only a push that resumed the application is handed on.
    lifeCycle.notifyPushNotificationReceived(true, {{"pushId", "a"}});
    // The list still has its single launch, which shows two things: adding the first observer
    // twice did not make it hear twice, and a push flagged true was not forwarded.
    EXPECT_EQ(first.heard, (std::vector<std::string>{"launch"}));
    lifeCycle.notifyPushNotificationReceived(false, {{"pushId", "a"}, {"empty", ""}});
    // On the way through, the entry with an empty value is left out and the resume marker is
    // added.
    EXPECT_EQ(first.last, (std::map<std::string, std::string>{{"pushId", "a"}, {"app.resume.pn", "TRUE"}}));
    // The first observer that takes a URL ends the asking.
    first.takes = true;
    // Observers are asked in the order they were added. The first one takes the URL, so the call
    // reports true and the second is never asked.
    EXPECT_TRUE(lifeCycle.notifyApplicationOpenedByUrl("game://x", "shell"));
    EXPECT_EQ(std::count(second.heard.begin(), second.heard.end(), "asked"), 0);
    bridge.removeObserver(&first);
    bridge.removeObserver(&second);
    lifeCycle.unregisterApplicationLifecycleObserver(&bridge);
}

TEST(TorvinBridgeTest, PlatformServicesLogAndPostForThePortableCore)
{
    std::vector<std::string> lines;
    TorvinLogImpl::getComponent().resetForTesting();
    TorvinLogImpl::getComponent().setSystemSink([&](const std::string& line) { lines.push_back(line); });
    TorvinLogSettings settings;
    settings.hasLevel = true;
    settings.level = kTorvinLogInfo;
    settings.messageLengthLimit = 0;
    TorvinLogImpl::getComponent().connectToCore(settings, 1);
    // A message below the level writes nothing, and the call returns the level in force, here
    // info, instead of the debug level it was given.
    EXPECT_EQ(Log::writeWithFormat(kTorvinLogDebug, "T", "%s", "below"), kTorvinLogInfo);
    EXPECT_TRUE(lines.empty());
    Log::writeWithFormat(kTorvinLogWarn, "T", "%d apples", 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("3 apples"), std::string::npos);
    // A text longer than the formatter's limit is cut, not refused: of 20000 characters exactly
    // 16383 arrive. The pair of searches pins this down, since a run of 16383 is found and one of
    // 16384 is not.
    const std::string longText(20000, 'x');
    Log::writeWithFormat(kTorvinLogWarn, "T", "%s", longText.c_str());
    EXPECT_NE(lines.back().find(std::string(16383, 'x')), std::string::npos);
    EXPECT_EQ(lines.back().find(std::string(16384, 'x')), std::string::npos);
    TorvinLogImpl::getComponent().resetForTesting();

    std::vector<TorvinNotification> posted;
    // Only its address matters: it identifies the observer when adding and again when removing.
    // The removal comes before the list that the lambda writes to goes out of scope.
    int token = 0;
    TorvinNotificationCenter::defaultCenter().addObserver(&token, "portable.test", nullptr,
                                                          [&](const TorvinNotification& n) { posted.push_back(n); });
    Json::Value info(Json::objectValue);
    info["dob"] = 86400;
    Platform::postNotification("portable.test", info);
    // A null value in place of the user info is still posted and arrives as an empty map.
    Platform::postNotification("portable.test", Json::Value());
    TorvinNotificationCenter::defaultCenter().removeObserver(&token);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].userInfo, (TorvinUserInfo{{"dob", "86400"}}));
    EXPECT_TRUE(posted[1].userInfo.empty());
    // A portable listener hears the native notification with its user info as JSON.
    std::vector<Json::Value> heard;
    // The returned pointer keeps the subscription alive. Three notifications are posted below, but
    // the pointer is reset before the third, so only two are heard.
    std::shared_ptr<NotificationListenerBridge> listener = NotificationListenerBridge::listen(
        "portable.test", [&](const std::string& name, const Json::Value& user, const NotificationListener& handle) {
            EXPECT_EQ(name, "portable.test");
            EXPECT_EQ(handle.bridge()->name(), "portable.test");
            heard.push_back(user);
        });
    // A listener without a callback stays subscribed through all three posts, which must simply
    // pass it by.
    std::shared_ptr<NotificationListenerBridge> silent = NotificationListenerBridge::listen("portable.test", nullptr);
    TorvinNotificationCenter::defaultCenter().post("portable.test", nullptr, {{"result", "1"}});
    TorvinNotificationCenter::defaultCenter().post("portable.test");
    listener.reset();
    TorvinNotificationCenter::defaultCenter().post("portable.test");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0]["result"], "1");
    // A notification posted without user info reaches the callback as an empty object and not as
    // null, so the callback can look up keys in either case.
    EXPECT_TRUE(heard[1].isObject() && heard[1].empty());
    // An empty id gives no store. Asking made the process's core from its settings where no
    // earlier test had; it goes with this test, so that a later one makes a core of its own.
    EXPECT_FALSE(Platform::getPersistence("", 1));
    TorvinBase::destroyCurrent();
}

// Adds one to the caller's counter when destroyed. The counter is held by plain pointer, so it
// must outlive every object that refers to it.
struct TrackedObject : TorvinObject {
    explicit TrackedObject(int* released) : released(released) {}
    ~TrackedObject() override { ++*released; }
    int* released;
};

TEST(TorvinBridgeTest, ANativeHandleReleasesItsObjectWithTheLastCopy)
{
    int released = 0;
    {
        NativeObjectRef first(std::make_shared<TrackedObject>(&released));
        EXPECT_EQ(first.useCount(), 1);
        {
            NativeObjectRef copy = first;
            NativeObjectRef assigned;
            assigned = copy;
            // The original, the copy and the assigned handle share one object, hence 3. When the
            // inner block ends the count falls back without releasing the object; only the end of
            // the outer block does that.
            EXPECT_EQ(first.useCount(), 3);
            EXPECT_TRUE(assigned.get<TrackedObject>());
        }
        EXPECT_EQ(released, 0);  // earlier copies release nothing
        EXPECT_FALSE(first.get<TorvinError>());  // another type: none
    }
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(NativeObjectRef());
    EXPECT_FALSE(NativeObjectRef().get());
}

// Implements all three conductor interfaces at once, so one list shows the calls of every bridge
// in order. An override serves each base that declares the same signature. The keep flag applies
// to login arguments only; those of a pending migration are always kept.
struct RecordingConductor : TorvinGenericAuthenticationConductor, TorvinAuthenticationDrivenMigrationConductor,
                            TorvinPlainAuthenticationConductor {
    void handleLogin() override { calls.push_back("plain login"); }
    void handleLogout() override { calls.push_back("logout"); }
    void handleLogin(NativeObjectRef argument) override
    {
        calls.push_back("login");
        if (keep)
            kept.push_back(argument);
    }
    void handleLogout(NativeObjectRef argument) override { calls.push_back(argument ? "logout with" : "logout without"); }
    void handlePendingMigration(NativeObjectRef argument) override
    {
        calls.push_back("migration");
        kept.push_back(argument);
    }
    std::vector<std::string> calls;
    std::vector<NativeObjectRef> kept;
    bool keep = false;
};

TEST(TorvinBridgeTest, ConductorBridgesForwardAndKeepArgumentsOnlyWhenCopied)
{
    // Declared before the bridges that hold its address, so it is destroyed after them.
    RecordingConductor conductor;
    TorvinGenericAuthenticationConductorBridge generic(&conductor);
    TorvinAuthenticationDrivenMigrationConductorBridge migration(&conductor);
    TorvinPlainAuthenticationConductorBridge plain(&conductor);
    int released = 0;
    generic.handleLogin(std::make_shared<TrackedObject>(&released));
    EXPECT_EQ(released, 1);  // not copied: released when the call returns
    conductor.keep = true;
    migration.handleLogin(std::make_shared<TrackedObject>(&released));
    migration.handlePendingMigration(std::make_shared<TrackedObject>(&released));
    EXPECT_EQ(released, 1);  // copied: alive until the last copy goes
    generic.handleLogout(nullptr);
    migration.handleLogout();
    plain.handleLogin();
    plain.handleLogout();
    EXPECT_EQ(conductor.calls, (std::vector<std::string>{"login", "login", "migration", "logout without", "logout",
                                                         "plain login", "logout"}));
    // Two objects were kept, one from the login and one from the migration. Dropping them raises
    // the count from 1 to 3.
    conductor.kept.clear();
    EXPECT_EQ(released, 3);
    // A bridge without a conductor ignores the call but still lets go of its argument, so the
    // count reaches 4.
    TorvinGenericAuthenticationConductorBridge(nullptr).handleLogin(std::make_shared<TrackedObject>(&released));
    EXPECT_EQ(released, 4);
}

TEST(TorvinBridgeTest, AppConfigurationSwitchesReadAsBooleansAndMissingOnesKeepTheDefault)
{
    using Config = TorvinCppApplicationConfiguration;
    // The information is held statically and read by key, so it stays loaded after this scope
    // unless it is cleared, as the test does near its end.
    ASSERT_TRUE(Config::loadInformation(
        R"({"flag": false, "one": 1, "zero": 0.0, "yes": "YES", "no": "no", "digits": " -007", "list": [true], "none": null})"));
    const struct {
        const char* key;
        bool found;
        bool value;
    } cases[] = {{"flag", true, false}, {"one", true, true},    {"zero", true, false},  {"yes", true, true},
                 {"no", true, false},   {"digits", true, true}, {"list", false, true}, {"none", false, true},
                 {"missing", false, true}};
    for (const auto& c : cases) {
        // Starts as true, so a false result must have been written by the lookup. For a list, a
        // null or a missing key the lookup reports not found and the true stays, which is how a
        // caller's default survives.
        bool value = true;
        EXPECT_EQ(Config::getConfigValue(c.key, value), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    // A file that is not a JSON object is refused and the information held stays.
    EXPECT_FALSE(Config::loadInformation("[1]"));
    // Text that breaks off is refused like a wrong type. The lookup of flag below still finds
    // false, so none of the three failed loads replaced what was held.
    EXPECT_FALSE(Config::loadInformation("{\"flag\": "));
    EXPECT_FALSE(Config::loadInformationFile("/nonexistent/info.json"));
    bool value = true;
    EXPECT_TRUE(Config::getConfigValue("flag", value));
    EXPECT_FALSE(value);
    Config::clearInformation();
    EXPECT_FALSE(Config::getConfigValue("flag", value));
    // Leading blanks, a sign and zeros are skipped before the deciding character. Nothing is left
    // of +000, so it is false, whereas -007 in the table above leaves a 7 and is true, as is a t
    // after a tab.
    EXPECT_FALSE(Config::textAsBool("  +000"));
    EXPECT_TRUE(Config::textAsBool("\tt"));
}

} // namespace
} // namespace QZ::Torvin::Base
