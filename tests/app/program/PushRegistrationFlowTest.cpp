// The player-services push registration of the program: Linux has no push token, so once the
// player has accepted the consent questions (usage sharing included) the device is registered
// with the local server's push service as unable to receive notifications, and the answered
// registration reaches the server's tracking. A player who keeps the game from notifying is
// registered as opted out.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"

namespace {

class PushRegistrationFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    PushRegistrationFlowTest() : ProgramFlowTest("tavo_pushflow") {}

    // The device registrations the server kept, in order.
    std::vector<Json::Value> Devices()
    {
        std::istringstream lines(ServerLog("push.log"));
        std::vector<Json::Value> devices;
        for (std::string line; std::getline(lines, line);) {
            Json::Value record;
            std::istringstream text(line);
            EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &record, nullptr)) << line;
            if (record["kind"].asString() == "device")
                devices.push_back(record["body"]);
        }
        return devices;
    }
};

TEST_F(PushRegistrationFlowTest, TheDeviceIsRegisteredAsUnableToReceiveAndTheAnswerIsTracked)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string pushLog = (mDir / "server" / "push.log").string();
    // Accept the terms and the ads question, give no age (Not now), close the promotion over the
    // main menu, then wait for the registration on the server and the program's own frames after it.
    const std::string script = TavoProgramTest::kTermsAsked +
                               "tap 210 570\n"
                               "wait BirthMonthPopup\nframes 10\ntap 430 640\n" +
                               TavoProgramTest::kClosePromotion + "waitfile " + pushLog +
                               "\nframes 300\nidle\nframes 60\nidle\n";
    const std::string failure = RunProgram(script, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;

    const std::vector<Json::Value> devices = Devices();
    ASSERT_EQ(devices.size(), 1u) << "once a run";
    EXPECT_FALSE(devices[0]["userAlias"].asString().empty());
    EXPECT_EQ(devices[0]["disabled"].asString(), "true");
    EXPECT_EQ(devices[0]["disabledReason"].asString(), "client_register_failure");
    EXPECT_FALSE(devices[0].isMember("registrationIdentifier"));
    EXPECT_FALSE(devices[0]["deviceIdentifier"].asString().empty());

    // The answered registration was tracked with the device's disabled flag.
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"\"20016\""});
    EXPECT_NE(tracked.find("\"20016\""), std::string::npos) << tracked.substr(0, 2000);
}

// The settings' notifications switch (its box at (460, 505) of the window) turned off: the device
// is registered again at once, now as opted out, and so at the next start, without asking for a
// token; the player and the device are the same throughout.
TEST_F(PushRegistrationFlowTest, APlayerWhoSwitchesNotificationsOffIsRegisteredAsOptedOut)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string toSwitch = "tap 50 45\nwait SettingsMenu\nframes 20\ntap 460 505\nframes 30\n";
    const std::string first = TavoProgramTest::kTermsAsked +
                              "tap 210 570\n"
                              "wait BirthMonthPopup\nframes 10\ntap 430 640\n" +
                              TavoProgramTest::kClosePromotion + "waitlog push registrations answered: 1\n" + toSwitch +
                              "waitlog push registrations answered: 2\nidle\n";
    std::string failure = RunProgram(first, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    // The birth month, never given, is asked again.
    failure = RunProgram("wait BirthMonthPopup\nframes 10\ntap 430 640\nwait MainMenu\n"
                         "waitlog push registrations answered: 1\nidle\n",
                         "--ask-consent --no-web-engine");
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
    }
}

}  // namespace
