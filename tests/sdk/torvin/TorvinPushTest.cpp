#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <json/reader.h>

#include "TorvinLocalServer.h"
#include "sdk/torvin/push/PNDelegates.h"
#include "sdk/torvin/push/QZDPPushService.h"
#include "sdk/torvin/push/TorvinPushKVL.h"
#include "sdk/torvin/tracking/TorvinTracking.h"
#include "sdk/torvin/tracking/TorvinTrackingCorvaneImpl.h"
#include "sdk/torvin/tracking/TorvinTrackingThreadManager.h"

namespace QZ::Torvin {
namespace {

constexpr const char* kDevicesPath = "/ens/games/3400/devices";
constexpr const char* kEventsPath = "/ens/games/3400/events";
constexpr const char* kPushKey = "push-key-7";
constexpr const char* kPushSecret = "push-secret-9";

// What the game hears of the push service.
struct RecordingPushDelegate : QZDPPushConnectionDelegate {
    void receivedRegistrationData(const std::string&, long statusCode) override { statuses.push_back(statusCode); }
    void connectionError(const TorvinError& error) override { errors.push_back(error); }
    std::vector<long> statuses;
    std::vector<TorvinError> errors;
};

class TorvinPushTest : public TorvinLocalServerTest {
protected:
    // The server's push credentials, and the SDK's (none: not given).
    void LaunchWithPush(const char* key, const char* secret, QZDPPushTokenSource tokens = nullptr)
    {
        std::ofstream(mScratch.Path() + "/server/data/push.json")
            << R"({"apiKey": ")" << kPushKey << R"(", "apiSecret": ")" << kPushSecret << R"("})";
        Launch([&](TorvinCoreSettings& settings) {
            if (key)
                settings.push.apiKey = key;
            if (secret)
                settings.push.apiSecret = secret;
            settings.push.tokenSource = std::move(tokens);
        });
        ASSERT_TRUE(PumpUntilFinished());
        mPush = TorvinPushKVLImpl::getComponent();
        ASSERT_TRUE(mPush);
        ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] { return mPush->hasService(); }));
    }
    bool PumpUntilAnswered(std::size_t count = 1)
    {
        return TorvinTest::PumpUntil(mCore->mainRunLoop(),
                                     [&] { return mDelegate.statuses.size() + mDelegate.errors.size() >= count; });
    }
    Json::Value LastBody(const char* path)
    {
        Json::Value body;
        std::istringstream in(mServer.Server().GetRequests(path).back().body);
        Json::parseFromStream(Json::CharReaderBuilder(), in, &body, nullptr);
        return body;
    }

    std::shared_ptr<TorvinPushKVLImpl> mPush;
    RecordingPushDelegate mDelegate;
};

TEST_F(TorvinPushTest, RegistrationCarriesBasicAuthAndTheCorvaneDeviceId)
{
    LaunchWithPush(kPushKey, kPushSecret, [](auto answer) { answer(std::string("\x01\xab\xff", 3), std::nullopt); });
    mPush->startWithUserAlias("player-1", 1700000000, false, &mDelegate);
    ASSERT_TRUE(PumpUntilAnswered());
    EXPECT_EQ(mDelegate.statuses, std::vector<long>{200});
    EXPECT_TRUE(mPush->getRegistrationStatus());
    const TavoServer::ServerRequest request = mServer.Server().GetRequests(kDevicesPath).back();
    EXPECT_EQ(request.Header("authorization"), QZDPPushService::basicAuthorization(kPushKey, kPushSecret));
    EXPECT_EQ(request.Header("authorization"), "Basic cHVzaC1rZXktNzpwdXNoLXNlY3JldC05");
    const Json::Value body = LastBody(kDevicesPath);
    EXPECT_EQ(body["userAlias"], "player-1");
    EXPECT_EQ(body["registrationIdentifier"], "01abff");
    EXPECT_EQ(body["deviceIdentifier"].asString(), Environment()->getQZDeviceId().value_or("none"));
    EXPECT_EQ(body["dateOfBirth"], TorvinPushKVLImpl::birthMonth(1700000000));
    EXPECT_EQ(body["disabled"], "false");
    EXPECT_EQ(body["appId"], "12");
    EXPECT_EQ(body["appVersion"], "1.0");
    // The credentials never reach the log, whatever its level.
    EXPECT_FALSE(Logged(kPushSecret));
    EXPECT_FALSE(Logged("cHVzaC1rZXktNzpwdXNoLXNlY3JldC05"));
}

TEST_F(TorvinPushTest, WithoutATokenTheDeviceIsRegisteredAsFailedAndWrongCredentialsAreRefused)
{
    LaunchWithPush(kPushKey, "wrong-secret");
    mPush->startWithUserAlias("player-2", std::nullopt, true, &mDelegate);
    ASSERT_TRUE(PumpUntilAnswered());
    ASSERT_EQ(mDelegate.errors.size(), 1u);
    EXPECT_TRUE(mDelegate.errors[0].is(TorvinError::kHttpDomain, 401));
    EXPECT_NE(mDelegate.errors[0].reason().value_or("").find("unauthorized"), std::string::npos);
    EXPECT_FALSE(mPush->getRegistrationStatus());
    EXPECT_EQ(mPush->getDisableStatus(), "client_register_failure");
    const Json::Value body = LastBody(kDevicesPath);
    EXPECT_EQ(body["disabled"], "true");
    EXPECT_EQ(body["disabledReason"], "client_register_failure");
    EXPECT_FALSE(body.isMember("registrationIdentifier"));
    EXPECT_EQ(body["sandbox"], "true");
}

// The age check's birth-date update is outside text: only whole decimal seconds are taken; "-",
// a date with a dash inside or one out of range is dropped (it used to throw and end the program).
TEST_F(TorvinPushTest, OnlyAWholeBirthDateUpdateIsTaken)
{
    LaunchWithPush(kPushKey, kPushSecret);
    const struct {
        const char* dob;
        int64_t taken;  // what the registration carries as the birth date (0: the default)
    } cases[] = {
        {"-", 0}, {"--1", 0}, {"12-3", 0}, {"9999999999999999999", 0}, {"", 0}, {"1700000000", 1700000000}, {"-86400", -86400},
    };
    std::size_t answered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dob);
        // Each case starts from a taken 0 (1970).
        TorvinNotificationCenter::defaultCenter().post(TorvinPushKVLImpl::kBirthDateNotification, nullptr,
                                                       {{"dob", "0"}});
        TorvinNotificationCenter::defaultCenter().post(TorvinPushKVLImpl::kBirthDateNotification, nullptr, {{"dob", c.dob}});
        mPush->startDisabledWithUserAlias("p", std::nullopt, QZDPPushConfig::kGameServer, false, &mDelegate);
        ASSERT_TRUE(PumpUntilAnswered(++answered));
        EXPECT_EQ(LastBody(kDevicesPath)["dateOfBirth"], TorvinPushKVLImpl::birthMonth(c.taken));
    }
}

TEST_F(TorvinPushTest, WithoutCredentialsNoAuthorisationIsSent)
{
    // The server accepts anyone when it has no credentials of its own.
    Launch();
    ASSERT_TRUE(PumpUntilFinished());
    std::ofstream(mScratch.Path() + "/server/data/push.json") << R"({"apiKey": "", "apiSecret": ""})";
    mPush = TorvinPushKVLImpl::getComponent();
    ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] { return mPush->hasService(); }));
    mPush->startDisabledWithUserAlias("player-3", std::nullopt, QZDPPushConfig::kGameServer, false, &mDelegate);
    ASSERT_TRUE(PumpUntilAnswered());
    EXPECT_EQ(mDelegate.statuses, std::vector<long>{200});
    EXPECT_TRUE(mServer.Server().GetRequests(kDevicesPath).back().Header("authorization").empty());
    EXPECT_EQ(LastBody(kDevicesPath)["disabledReason"], "game_server");
}

TEST_F(TorvinPushTest, OnlyChangesOfTheOptOutReachTracking)
{
    LaunchWithPush(kPushKey, kPushSecret);
    std::vector<std::string> statuses;
    TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinPushKVLImpl::kTrackingLogEventNotification, nullptr,
                                                          [&](const TorvinNotification& n) { statuses.push_back(n.userInfo.at("status")); });
    mPush->startDisabledWithUserAlias("p", std::nullopt, QZDPPushConfig::kGameServer, false, &mDelegate);
    mPush->startDisabledWithUserAlias("p", std::nullopt, QZDPPushConfig::kOptOut, false, &mDelegate);
    mPush->startDisabledWithUserAlias("p", std::nullopt, QZDPPushConfig::kOptOut, false, &mDelegate);
    mPush->startWithUserAlias("p", std::nullopt, false, &mDelegate);
    EXPECT_EQ(statuses, (std::vector<std::string>{"declined", "accepted"}));
    ASSERT_TRUE(PumpUntilAnswered(4));
}

TEST_F(TorvinPushTest, ReceivedNotificationsAreTrackedByTheirFlag)
{
    LaunchWithPush(kPushKey, kPushSecret);
    const struct {
        const char* ensEvents;  // null: absent
        int state;
        bool sent;
    } cases[] = {
        {"1", TorvinPushKVLImpl::kActive, true},      {"1", TorvinPushKVLImpl::kBackground, false},
        {"2", TorvinPushKVLImpl::kBackground, true},  {"2", TorvinPushKVLImpl::kInactive, false},
        {"0", TorvinPushKVLImpl::kActive, false},     {"7", TorvinPushKVLImpl::kBackground, true},
        {"word", TorvinPushKVLImpl::kActive, true},   {nullptr, TorvinPushKVLImpl::kInactive, true},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        std::map<std::string, std::string> info{{"pushId", "p-1"}, {"pnType", "promo"}};
        if (c.ensEvents)
            info["ensEvents"] = c.ensEvents;
        mPush->trackPNReceivedByApplication(c.state, info);
        expected += c.sent ? 1 : 0;
        ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] { return mServer.Server().CountRequests(kEventsPath) == expected; }))
            << (c.ensEvents ? c.ensEvents : "none") << " state " << c.state;
    }
    const Json::Value body = LastBody(kEventsPath);
    EXPECT_EQ(body["name"], "NOTIFICATION_OPENED");
    EXPECT_EQ(body["parameters"]["pushId"], "p-1");
    EXPECT_EQ(mServer.Server().GetRequests(kEventsPath).back().Header("authorization"),
              QZDPPushService::basicAuthorization(kPushKey, kPushSecret));
    // A notification without push id and type sends nothing.
    mPush->trackPNReceivedByApplication(TorvinPushKVLImpl::kActive, {{"messageId", "m"}});
    mCore->mainRunLoop().runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(mServer.Server().CountRequests(kEventsPath), expected);
}

// An answered registration and a shown notification are reported to tracking, which sends them
// to the server with the rest of the session.
TEST_F(TorvinPushTest, AnsweredRegistrationsAndShownNotificationsReachTheTrackingServer)
{
    LaunchWithPush(kPushKey, kPushSecret);
    TorvinTracking::getComponent()->setEnable(true);
    // No token on this device: the registration says so, and is reported as disabled.
    mPush->startWithUserAlias("player-4", 1700000000, false, &mDelegate);
    ASSERT_TRUE(PumpUntilAnswered());
    EXPECT_EQ(mDelegate.statuses, std::vector<long>{200});
    mPush->trackPNReceivedByApplication(TorvinPushKVLImpl::kActive,
                                        {{"pushId", "p-7"}, {"pnType", "promo"}, {"messageId", "m-3"}});
    mCore->applicationLifecycle()->notifyApplicationBackground();
    auto proxy = std::dynamic_pointer_cast<TorvinTrackingThreadProxy>(
        TorvinBase::getComponent(TorvinTrackingCorvaneImpl::kComponentId));
    ASSERT_TRUE(proxy);
    std::vector<Json::Value> registered, shown;
    ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] {
        proxy->flush();
        registered.clear();
        shown.clear();
        std::ifstream in(mScratch.Path() + "/server/tracking.log");
        for (std::string line; std::getline(in, line);) {
            Json::Value session;
            std::istringstream text(line);
            if (!Json::parseFromStream(Json::CharReaderBuilder(), text, &session, nullptr))
                continue;
            for (const Json::Value& record : session["events"]) {
                if (record["eventType"].asString() == "20016")
                    registered.push_back(record);
                if (record["eventType"].asString() == "20009")
                    shown.push_back(record);
            }
        }
        return !registered.empty() && shown.size() >= 2;
    }));
    const std::string device = Environment()->getQZDeviceId().value_or("none");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0]["eventValue01"].asString(), TorvinPushKVLImpl::birthMonth(1700000000));
    EXPECT_EQ(registered[0]["eventValue02"].asString(), "true");
    EXPECT_EQ(registered[0]["eventValue03"].asString(), device);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]["eventValue01"].asString(), "m-3");
    EXPECT_EQ(shown[1]["eventValue01"].asString(), "p-7");
    EXPECT_EQ(shown[1]["eventValue02"].asString(), "promo");
    EXPECT_EQ(shown[1]["eventValue03"].asString(), device);
}

// The portable core's delegates hand status and text, or a null text for a body that is not UTF-8.
TEST(TorvinPushDelegateTest, ReportsBecomeCallbacksWithStatusAndText)
{
    std::vector<std::string> heard;
    auto record = [&heard](const char* name) {
        return [&heard, name](int status, const char* text) {
            heard.push_back(std::string(name) + " " + std::to_string(status) + " " + (text ? text : "(null)"));
        };
    };
    PNStdDelegate delegate;
    delegate.receivedRegistrationData("ignored", 200);  // no callback: nothing but the log line
    delegate.registerCallback = record("register");
    delegate.errorCallback = record("error");
    delegate.trackingCallback = record("tracking");
    delegate.receivedRegistrationData("{\"ok\":1}", 201);
    delegate.receivedRegistrationData(std::string("\xff\xfe", 2), 200);
    delegate.connectionError(TorvinError(nullptr, TorvinError::kHttpDomain, 404, std::string("gone")));
    delegate.receivedEventTrackingResponse("t", 204);
    delegate.trackingCallback = nullptr;
    delegate.receivedEventTrackingResponse("t", 204);
    EXPECT_EQ(heard, (std::vector<std::string>{"register 201 {\"ok\":1}", "register 200 (null)", "error 0 gone", "tracking 204 t"}));

    struct Receiver {
        std::vector<int> statuses;
        void OnInApp(int status, const char*) { statuses.push_back(status); }
    } receiver;
    PNFastDelegate fast;
    fast.receivedInAppNotificationResponse("[]", 200);
    fast.inAppCallback = Tavo::Delegate2<int, const char*>(&receiver, &Receiver::OnInApp);
    fast.receivedInAppNotificationResponse("[]", 200);
    EXPECT_EQ(receiver.statuses, std::vector<int>{200});
}

} // namespace
} // namespace QZ::Torvin
