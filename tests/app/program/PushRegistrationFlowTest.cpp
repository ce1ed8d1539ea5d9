// The player-services push registration of the program: Linux has no push token, so once the
// player has accepted the consent questions (usage sharing included) and given a birth month, the
// device is registered with the local server's push service as unable to receive notifications,
// with that month, and the answered registration reaches the server's tracking. A player who
// keeps the game from notifying is registered as opted out; one who gives no birth month is not
// registered at all.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"

namespace {

class PushRegistrationFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    PushRegistrationFlowTest() : ProgramFlowTest("tavo_pushflow") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // Under GDPR an adult is asked about personalised ads, as the consent scripts expect.
        TavoProgramTest::WriteConsentTagWithGdpr(mDir / "server");
    }
    // The consent questions of a first start answered: the terms accepted, an adult's birth month
    // (January, twenty years back) confirmed, personalised ads accepted; the promotion closed.
    static std::string AdultsFirstStart()
    {
        return TavoProgramTest::kTermsAsked + TavoProgramTest::kTapAccept + "wait BirthMonthPopup\nframes 10\n" +
               TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1) +
               TavoProgramTest::kTapConfirm + "wait GenericPopup\nframes 10\n" + TavoProgramTest::kTapAccept +
               TavoProgramTest::kClosePromotion;
    }
    // The birth month AdultsFirstStart gives, as the push service hears it.
    static std::string AdultsBirthMonth() { return std::to_string(TavoProgramTest::ThisYear() - 20) + "-01"; }

    // The records of one of the server's logs, one JSON object a line.
    std::vector<Json::Value> LogRecords(const std::string& name)
    {
        std::istringstream lines(ServerLog(name));
        std::vector<Json::Value> records;
        for (std::string line; std::getline(lines, line);) {
            Json::Value record;
            std::istringstream text(line);
            EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &record, nullptr)) << line;
            records.push_back(record);
        }
        return records;
    }
    // The device registrations the server kept, in order.
    std::vector<Json::Value> Devices()
    {
        std::vector<Json::Value> devices;
        for (const Json::Value& record : LogRecords("push.log"))
            if (record["kind"].asString() == "device")
                devices.push_back(record["body"]);
        return devices;
    }
    // The player ids ("uid") the sessions of the server's tracking name.
    std::set<std::string> TrackedPlayerIds()
    {
        std::set<std::string> ids;
        for (const Json::Value& session : LogRecords("tracking.log"))
            if (session["uid"].isString())
                ids.insert(session["uid"].asString());
        return ids;
    }
};

TEST_F(PushRegistrationFlowTest, TheDeviceIsRegisteredAsUnableToReceiveAndTheAnswerIsTracked)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string pushLog = (mDir / "server" / "push.log").string();
    // The consent questions answered with an adult's birth month, then wait for the registration
    // on the server and the program's own frames after it.
    const std::string script = AdultsFirstStart() + "waitfile " + pushLog + "\nframes 300\nidle\nframes 60\nidle\n";
    const std::string failure = RunProgram(script, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;

    const std::vector<Json::Value> devices = Devices();
    ASSERT_EQ(devices.size(), 1u) << "once a run";
    // The player goes by the player services' id, the one their tracking names too; a guest's
    // game id is the same default one on every device.
    const std::string alias = devices[0]["userAlias"].asString();
    EXPECT_NE(alias, "_DEFAULTUSER_");
    EXPECT_EQ(devices[0]["dateOfBirth"].asString(), AdultsBirthMonth());
    // The tests' build talks to the live environment: no sandbox.
    EXPECT_EQ(devices[0]["sandbox"].asString(), "false");
    EXPECT_EQ(devices[0]["disabled"].asString(), "true");
    EXPECT_EQ(devices[0]["disabledReason"].asString(), "client_register_failure");
    EXPECT_FALSE(devices[0].isMember("registrationIdentifier"));
    EXPECT_FALSE(devices[0]["deviceIdentifier"].asString().empty());

    // The answered registration was tracked with the device's disabled flag.
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"\"20016\""});
    EXPECT_NE(tracked.find("\"20016\""), std::string::npos) << tracked.substr(0, 2000);
    EXPECT_EQ(TrackedPlayerIds(), std::set<std::string>{alias});
}

// The settings' notifications switch (its box at (460, 505) of the window) turned off: the device
// is registered again at once, now as opted out, and so at the next start, without asking for a
// token; the player and the device are the same throughout.
TEST_F(PushRegistrationFlowTest, APlayerWhoSwitchesNotificationsOffIsRegisteredAsOptedOut)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string toSwitch = "tap 50 45\nwait SettingsMenu\nframes 20\ntap 460 505\nframes 30\n";
    const std::string first = AdultsFirstStart() + "waitlog push registrations answered: 1\n" + toSwitch +
                              "waitlog push registrations answered: 2\nidle\n";
    std::string failure = RunProgram(first, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    // The birth month given is kept: the next start asks nothing.
    failure =
        RunProgram("wait MainMenu\nwaitlog push registrations answered: 1\nidle\n", "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;

    const std::vector<Json::Value> devices = Devices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]["disabledReason"].asString(), "client_register_failure") << "notifications on at first";
    for (std::size_t i = 1; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i]["disabled"].asString(), "true") << i;
        EXPECT_EQ(devices[i]["disabledReason"].asString(), "opt_out") << i;
        EXPECT_FALSE(devices[i].isMember("registrationIdentifier")) << i;
        EXPECT_EQ(devices[i]["userAlias"], devices[0]["userAlias"]) << i;
        EXPECT_EQ(devices[i]["deviceIdentifier"], devices[0]["deviceIdentifier"]) << i;
        EXPECT_EQ(devices[i]["dateOfBirth"], devices[0]["dateOfBirth"]) << i;
    }
}

// A player who gives no birth month (Not now) is not registered: the program says the
// registration waits for it once everything else is there, and the server has no device.
TEST_F(PushRegistrationFlowTest, APlayerWithoutABirthMonthIsNotRegistered)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                               "waitlog push registration waits for the player's birth month\nframes 60\nidle\n";
    const std::string failure = RunProgram(script, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(Devices().size(), 0u) << ServerLog("push.log");
}

}  // namespace
