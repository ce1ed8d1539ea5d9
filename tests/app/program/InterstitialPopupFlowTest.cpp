// The in-house interstitial's picture as a player taps it: the local game server's ad service
// answers the main menu's placement with one of the game's own creatives, whose command opens the
// settings. A tap on the picture takes the popup away and runs that command: the settings come in
// front, and the metrics service hears that the ad's action was taken, not that it was closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class InterstitialPopupFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // The placement request carries the player's targeting only with the player's usage sharing.
    InterstitialPopupFlowTest() : ProgramFlowTest("interstitialpopupflow")
    {
        mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
    }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        std::ofstream(mDir / "server" / "data" / "mossel.json")
            << R"({"placements": {}, "default": {"ads": [{"provider": "mossel", "id": "house-1", "payload": {)"
               R"("asset": "{server}/vtr/mobile/vokads/v1/creative?w=320&h=480&seed=3&format=png",)"
               R"( "action": "opensettings"}}]}})";
        // The metrics service keeps the in-house ad's reports only where its throttles name it.
        Json::Value throttles;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("throttles.json"), throttles));
        throttles["Mossel"]["value"] = 1.0;
        std::ofstream(mDir / "server" / "data" / "throttles.json") << TavoServer::WriteJson(throttles);
        // The service answers only once the promotion over the first main menu has surfaced (its
        // history counts the showing), so that the run meets the promotion first and closes it.
        const std::string route = "/ads/3/vtrkrusp/*/*/*";
        TavoServer::RouteHandler served = mLocal.Server().GetRoute(route);
        ASSERT_TRUE(served);
        const fs::path history = mDir / "data" / "Documents" / "FeaturePromoSurfaceHistory.json";
        mLocal.Server().AddRoute(route, [served, history](const TavoServer::ServerRequest& request,
                                                          TavoServer::GameServer& server) {
            TavoProgramTest::WaitFor(
                [&] { return TavoProgramTest::FileText(history).find("\"showCount\":1") != std::string::npos; }, 120.0);
            return served(request, server);
        });
    }
    // The metrics service's in-house ad reports of `event` for the served creative.
    std::vector<Json::Value> Reports(const std::string& metrics, const std::string& event) const
    {
        return TavoProgramTest::LoggedEntries(metrics, "payloads", [&event](const Json::Value& report) {
            return report["MetricsType"].asString() == "Mossel" && report["EventType"].asString() == event &&
                   report["AdID"].asString() == "house-1";
        });
    }
};

TEST_F(InterstitialPopupFlowTest, ATapOnTheCreativesPictureClosesItAndRunsItsCommand)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The promotion closed by its X (the ad may come in front on the frame it closes); the
    // creative's picture tapped in its middle, where neither its close button nor the menu's
    // buttons lie.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + "wait FeaturePromoPopup\nframes 10\ntap 560 160\n" +
                             "wait InterstitialPopup\nframes 20\ntexts " + At("ad.txt") +
                             "\ntap 320 480\nwait SettingsMenu\nframes 30\ntexts " + At("settings.txt") + "\nidle\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("ad.txt")), "Text_Close"), "X");
    // The settings stand in front with the popup gone: the picture's tap ran the creative's command.
    const TavoProgramTest::ScreenTexts settings = TavoProgramTest::ReadScreenTexts(At("settings.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(settings, "Text_Game_Brightness", "BRIGHTNESS"))
        << TavoProgramTest::FileText(At("settings.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(settings, "@popup", "SettingsMenu shown"));
    EXPECT_FALSE(TavoProgramTest::ShowsText(settings, "@popup", "InterstitialPopup shown"))
        << "the creative is still up";
    EXPECT_FALSE(TavoProgramTest::ShowsText(settings, "@popup", "InterstitialPopup waiting"));
    // The metrics service heard the action taken, once, and no close.
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server" / "metrics.log", {"\"ActionTaken\""});
    EXPECT_EQ(Reports(metrics, "ActionTaken").size(), 1u) << metrics.substr(0, 2000);
    EXPECT_TRUE(Reports(metrics, "AdClosed").empty()) << metrics.substr(0, 2000);
}

}  // namespace
