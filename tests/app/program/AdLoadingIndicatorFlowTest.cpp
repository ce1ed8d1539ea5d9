// The ads SDK's loading indicator as the program shows it: the launch's event tag asks the
// central services' marketing action for a rewarded ad, which the local game server's ad
// takes long to load. While it loads the program draws the indicator over the game; its Close
// goes to the ads SDK, which drops the waiting show and takes the indicator down.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

// The indicator page's colours (the program's own).
constexpr uint32_t kIndicatorBackground = 0x14243a;
constexpr uint32_t kIndicatorClose = 0xb83a3a;

using TavoProgramTest::FirstRowOf;

class AdLoadingIndicatorFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    AdLoadingIndicatorFlowTest() : ProgramFlowTest("tavo_adloadingindicator") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // The launch's tag runs the marketing action of a rewarded ad for its placement.
        Json::Value tags;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tags.json"), tags));
        Json::Value action;
        action["a"] = "rewardedInterstitial";
        action["data"]["placement"] = "message_reward";
        tags["EVENT_launch"]["set"]["action.reward"] = action;
        tags["SDK_CONFIG_VOKCENTRALSERVICES"]["set"]["csdk"]["vokCentralServices"]["actions"]["handleTimeout"] = 60;
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "tags.json") << TavoServer::WriteJson(tags);
        // Every ad takes a minute to load.
        std::ofstream(mDir / "server" / "data" / "ads.json")
            << R"({"adUnits": {}, "default": {"fill": true, "network": "STANDIN_NETWORK", "delayMs": 60000,)"
               R"( "show": {"result": "complete"}}})";
    }
};

TEST_F(AdLoadingIndicatorFlowTest, TheIndicatorShowsWhileTheMessagesAdLoadsAndItsCloseTakesItDown)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string arguments = "--ask-consent";
    // The first launch: the player accepts the terms and gives no age; the services' tags are
    // asked for from then on. (Its launch action may already cover the promotion with the
    // indicator, so the run waits for no screen after the answer.)
    ASSERT_EQ(RunProgram(TavoProgramTest::kConsentPageAcceptedNoAge + "idle\nframes 300\n", arguments), "");

    // The next launch: the launch's action asks for the rewarded ad and the indicator covers the
    // game while it loads.
    const std::string noAge = TavoProgramTest::kConsentPageNoAge;
    ASSERT_EQ(
        RunProgram(noAge + "waitlog the ad's loading indicator shows\nframes 60\nshot " + At("loading.png") + "\n",
                   arguments),
        "");
    TavoProgramTest::Screenshot loading;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("loading.png"), loading));
    EXPECT_TRUE(TavoProgramTest::NearColour(loading.At(20, 20), kIndicatorBackground, 4))
        << "the indicator over the game";
    const int close = FirstRowOf(loading, kIndicatorClose);
    ASSERT_GT(close, 0) << "the indicator's Close button";

    // Its Close: the SDK takes the indicator down (the program's close only tells the SDK).
    ASSERT_EQ(RunProgram(
                  noAge + "waitlog the ad's loading indicator shows\nframes 60\ntap 320 " + std::to_string(close + 20) +
                      "\nwaitlog the ad's loading indicator is taken down\nframes 60\nshot " + At("closed.png") + "\n",
                  arguments),
              "");
    EXPECT_NE(LastLogLine("the player closed the ad's loading indicator"), "");
    TavoProgramTest::Screenshot closed;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("closed.png"), closed));
    EXPECT_EQ(FirstRowOf(closed, kIndicatorClose), -1) << "the indicator is gone";
    EXPECT_FALSE(TavoProgramTest::NearColour(closed.At(20, 20), kIndicatorBackground, 4));
}

}  // namespace
