// The player-services push registration of the program: Linux has no push token, so once the
// player has accepted the consent questions (usage sharing included) the device is registered
// with the local server's push service as unable to receive notifications, and the answered
// registration reaches the server's tracking.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <json/json.h>

#include "ProgramFlowFixture.h"

namespace {

class PushRegistrationFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    PushRegistrationFlowTest() : ProgramFlowTest("tavo_pushflow") {}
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

    std::istringstream lines(ServerLog("push.log"));
    std::vector<Json::Value> devices;
    for (std::string line; std::getline(lines, line);) {
        Json::Value record;
        std::istringstream text(line);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &record, nullptr)) << line;
        if (record["kind"].asString() == "device")
            devices.push_back(record["body"]);
    }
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

}  // namespace
