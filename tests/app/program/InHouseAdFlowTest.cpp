// The in-house interstitial as a player meets it: the program against the local game server,
// whose ad service answers the main menu's placement with one of the game's own creatives (a
// picture the server draws and a command). The creative's popup shows its picture over the main
// menu; its close button takes it away, runs nothing, and the menu is back in front. Each kind the
// service serves (the game's own creative, and the mediation interstitial it names "google_dfp")
// pauses the music while it is up and brings it back once it is closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class InHouseAdFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    InHouseAdFlowTest() : ProgramFlowTest("inhouseadflow")
    {
        // The ad service's placement request carries the player's targeting: only with the
        // player's usage sharing.
        mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
    }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // Every placement fills with the game's creative: the server's picture and a command.
        std::ofstream(mDir / "server" / "data" / "mossel.json")
            << R"({"placements": {}, "default": {"ads": [{"provider": "mossel", "id": "house-1", "payload": {)"
               R"("asset": "{server}/vtr/mobile/vokads/v1/creative?w=320&h=480&seed=3&format=png",)"
               R"( "action": "opensettings"}}]}})";
    }
    // The ad service answers a placement only once the run's script has closed the promotion
    // (CloseThePromotion writes its mark): both stand over a new player's first main menu,
    // whichever is ready first, and an ad the browser engine shows (a mediation interstitial)
    // would come over the promotion and take the tap meant for its X. The mark is made anew for
    // each run.
    void PlacementsAfterThePromotion()
    {
        const fs::path closed = PromotionClosedMark();
        fs::remove(closed);
        const std::string route = "/ads/3/vtrkrusp/*/*/*";
        if (!mPlacement)
            mPlacement = mLocal.Server().GetRoute(route);
        ASSERT_TRUE(mPlacement);
        mLocal.Server().AddRoute(route, [served = mPlacement, closed](const TavoServer::ServerRequest& request,
                                                                      TavoServer::GameServer& server) {
            // Bounded, so that a run whose script never closes the promotion (it never surfaced, or a
            // tap missed its X) still ends.
            TavoProgramTest::WaitFor([&] { return fs::exists(closed); }, 120.0);
            return served(request, server);
        });
    }
    // The promotion closed by its X, the main menu in front again, and the mark the ad service
    // waits for (PlacementsAfterThePromotion) written: the screen's texts.
    std::string CloseThePromotion() const
    {
        return "wait FeaturePromoPopup\nframes 10\ntap 560 160\nwait MainMenu\ntexts " +
               PromotionClosedMark().string() + "\n";
    }
    fs::path PromotionClosedMark() const { return mDir / "promotion-closed.txt"; }
    // The metrics service keeps the in-house ad's reports only where its throttles name it.
    void KeepInHouseAdReports()
    {
        Json::Value throttles;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("throttles.json"), throttles));
        throttles["Mossel"]["value"] = 1.0;
        std::ofstream(mDir / "server" / "data" / "throttles.json") << TavoServer::WriteJson(throttles);
    }
    TavoServer::RouteHandler mPlacement;
};

TEST_F(InHouseAdFlowTest, TheServersCreativeIsShownOverTheMainMenuAndClosed)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The popup's close button at (560, 160) in the window.
    ASSERT_NO_FATAL_FAILURE(PlacementsAfterThePromotion());
    ASSERT_EQ(RunProgram(CloseThePromotion() + "wait InterstitialPopup\nframes 20\ntexts " + At("ad.txt") + "\nshot " +
                         At("ad.png") + "\ntap 560 160\nframes 40\ntexts " + At("closed.txt") + "\n"),
              "");
    std::size_t placements = 0;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
        if (request.path.rfind("/ads/3/vtrkrusp/", 0) != 0)
            continue;
        ++placements;
        // Its targeting holds the player's most recent score: a new player's, 0.
        Json::Value body;
        ASSERT_TRUE(TavoServer::ParseJson(request.body, body)) << request.body;
        EXPECT_EQ(body["game_variables"]["MostRecentGameScore"].asString(), "0") << request.body.substr(0, 400);
    }
    EXPECT_GE(placements, 1u);
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("ad.txt")), "Text_Close"), "X");
    // The creative's picture is on screen: two neighbouring squares of the server's checker, one
    // light and one dark, where the menu behind has neither.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("ad.png"), picture));
    EXPECT_FALSE(TavoProgramTest::NearColour(picture.At(100, 180), picture.At(150, 180), 40))
        << std::hex << picture.At(100, 180) << " " << picture.At(150, 180);
    // Closed: the popup is gone, its command did not run, and the main menu is in front.
    const auto closed = TavoProgramTest::ReadScreenTexts(At("closed.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(closed, "Text_Close"), "<none>");
    EXPECT_EQ(TavoProgramTest::FirstText(closed, "Text_Play"), "PLAY");
}

// A tap on the creative's picture takes the popup away and runs its command: the settings come in
// front, and the metrics service hears that the ad's action was taken, not that it was closed.
TEST_F(InHouseAdFlowTest, ATapOnTheCreativesPictureClosesItAndRunsItsCommand)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(PlacementsAfterThePromotion());
    ASSERT_NO_FATAL_FAILURE(KeepInHouseAdReports());
    // The picture tapped in its middle, where neither its close button nor the menu's buttons lie.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + CloseThePromotion() +
                             "wait InterstitialPopup\nframes 20\n" +
                             "tap 320 480\nwait SettingsMenu\nframes 30\ntexts " + At("settings.txt") + "\nidle\n",
                         "--ask-consent --no-web-engine"),
              "");
    const TavoProgramTest::ScreenTexts settings = TavoProgramTest::ReadScreenTexts(At("settings.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(settings, "Text_Game_Brightness", "BRIGHTNESS"))
        << TavoProgramTest::FileText(At("settings.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(settings, "@popup", "SettingsMenu shown"));
    EXPECT_FALSE(TavoProgramTest::ShowsText(settings, "@popup", "InterstitialPopup shown"))
        << "the creative is still up";
    EXPECT_FALSE(TavoProgramTest::ShowsText(settings, "@popup", "InterstitialPopup waiting"));
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server" / "metrics.log", {"\"ActionTaken\""});
    const auto reports = [&metrics](const std::string& event) {
        return TavoProgramTest::LoggedEntries(metrics, "payloads", [&event](const Json::Value& report) {
            return report["MetricsType"].asString() == "Mossel" && report["EventType"].asString() == event &&
                   report["AdID"].asString() == "house-1";
        });
    };
    EXPECT_EQ(reports("ActionTaken").size(), 1u) << metrics.substr(0, 2000);
    EXPECT_TRUE(reports("AdClosed").empty()) << metrics.substr(0, 2000);
}

// A server parameter that a condition asks for and the server never sent reads as empty and is
// kept so: the next placement carries it, empty, in its targeting. The condition is a promotion's,
// over the first main menu (it holds, so the promotion surfaces); the placement is the results'
// of the round played after it.
TEST_F(InHouseAdFlowTest, AServerParameterAConditionAskedForGoesEmptyWithTheNextPlacement)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
    // Without a picture it is ready at once; its condition compares the never-sent parameter with 0.
    Json::Value targeted;
    ASSERT_TRUE(TavoServer::ParseJson(
        R"({"id": "promo-asking", "priority": 5, "surfaceCount": 1, "featurePromoImgUrl": "",
            "featurePromoDeepLink": "opensettings",
            "decision": {"operation": "==", "key": "ServerMosselParams", "mosselKey": "neverSentKey", "value": 0}})",
        targeted));
    config["featurePromo"].append(targeted);
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
    ASSERT_NO_FATAL_FAILURE(PlacementsAfterThePromotion());
    // The results' placement leaves its targeting for the script to wait for.
    const std::string route = "/ads/3/vtrkrusp/*/*/*";
    const TavoServer::RouteHandler placement = mLocal.Server().GetRoute(route);
    ASSERT_TRUE(placement);
    const std::string mark = At("results-placement.json");
    mLocal.Server().AddRoute(
        route, [placement, mark](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
            const std::string ending = "/GameOver";
            if (request.path.size() > ending.size() &&
                request.path.compare(request.path.size() - ending.size(), ending.size(), ending) == 0 &&
                !fs::exists(mark)) {
                std::ofstream(mark + ".tmp") << request.body;
                fs::rename(mark + ".tmp", mark);
            }
            return placement(request, server);
        });
    ASSERT_EQ(RunProgram(CloseThePromotion() +
                         "wait InterstitialPopup\nframes 20\ntap 560 160\nwait MainMenu\nframes 30\n" +
                         "tap 320 660\nwait BoostLoadOutView\nframes 30\ntap 470 885\nwait GameUI\nwait GameEnd\n" +
                         "waitfile " + mark + "\n"),
              "");
    const std::string history = TavoProgramTest::FileText(At("data/Documents/FeaturePromoSurfaceHistory.json"));
    EXPECT_NE(history.find("\"promoId\":\"promo-asking\",\"showCount\":1"), std::string::npos) << history;
    Json::Value body;
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(mark), body)) << TavoProgramTest::FileText(mark);
    const Json::Value& variables = body["game_variables"];
    ASSERT_TRUE(variables.isMember("neverSentKey")) << TavoServer::WriteJson(variables);
    EXPECT_EQ(variables["neverSentKey"].asString(), "");
}

// The creative's events (3724) go out through the game's tracking once the player accepted, with
// what they say of the player: the build, the wallet and the ids.
TEST_F(InHouseAdFlowTest, TheCreativesEventsCarryTheBuildTheWalletAndTheIds)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(PlacementsAfterThePromotion());
    ASSERT_NO_FATAL_FAILURE(KeepInHouseAdReports());
    // The terms accepted, no age given, the promotion closed; the creative closed by its X.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + CloseThePromotion() +
                             "wait InterstitialPopup\nframes 20\ntap 560 160\nframes 40\nidle\n",
                         "--ask-consent --no-web-engine"),
              "");
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"\"3724\""});
    const std::vector<Json::Value> events = TavoProgramTest::TrackedEvents(
        tracked, [](const Json::Value& node) { return node["eventType"].asString() == "3724"; });
    ASSERT_FALSE(events.empty()) << tracked.substr(0, 2000);
    for (const Json::Value& event : events) {
        // The build number, the four balances (a new player's coins among them), the device id.
        EXPECT_NE(event["eventValue04"].asString(), "0") << TavoServer::WriteJson(event);
        EXPECT_NE(event["eventValue07"].asString(), "0,0,0,0") << TavoServer::WriteJson(event);
        EXPECT_FALSE(event["eventValue08"].asString().empty()) << TavoServer::WriteJson(event);
    }
    // The metrics service's in-house ad report of the close names the environment, the session,
    // the player and the creative shown.
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server" / "metrics.log", {"\"AdClosed\""});
    const std::vector<Json::Value> reports =
        TavoProgramTest::LoggedEntries(metrics, "payloads", [](const Json::Value& report) {
            return report["MetricsType"].asString() == "Mossel" && report["EventType"].asString() == "AdClosed";
        });
    ASSERT_EQ(reports.size(), 1u) << metrics.substr(0, 2000);
    EXPECT_EQ(reports[0]["AdID"].asString(), "house-1") << TavoServer::WriteJson(reports[0]);
    EXPECT_FALSE(reports[0]["Environment"].asString().empty()) << TavoServer::WriteJson(reports[0]);
    EXPECT_FALSE(reports[0]["SessionID"].asString().empty()) << TavoServer::WriteJson(reports[0]);
    EXPECT_FALSE(reports[0]["SNSUserID"].asString().empty()) << TavoServer::WriteJson(reports[0]);
}

// The main menu's placement request carries the targeting of every provider, later ones over
// earlier ones: the device's own values, the server's targeted values (under the SDKs' consent
// value, which comes after them) and the server's overrides (over the device's values).
TEST_F(InHouseAdFlowTest, ThePlacementCarriesEachProvidersTargetingLaterOnesWinning)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
    config["targetedMosselParam"]["targetedKey"] = "targeted";
    config["targetedMosselParam"]["showTargetAds"] = "targeted";
    config["mosselParameters"]["enableDevAds"] = "overridden";
    std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
    ASSERT_NO_FATAL_FAILURE(PlacementsAfterThePromotion());
    ASSERT_EQ(RunProgram(CloseThePromotion() + "wait InterstitialPopup\nframes 20\ntap 560 160\nframes 40\n"), "");
    std::vector<Json::Value> placements;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
        Json::Value body;
        if (request.path.rfind("/ads/3/vtrkrusp/", 0) == 0 && TavoServer::ParseJson(request.body, body))
            placements.push_back(body["game_variables"]);
    }
    ASSERT_FALSE(placements.empty());
    for (const Json::Value& targeting : placements) {
        SCOPED_TRACE(TavoServer::WriteJson(targeting).substr(0, 600));
        EXPECT_FALSE(targeting["uuid"].asString().empty()) << "the device";
        EXPECT_FALSE(targeting["VtrKruspUserID"].asString().empty()) << "the player";
        // A new player has watched no video ad, and with no SDK started none is ready.
        EXPECT_EQ(targeting["HoursSinceLastVideoAd"].asString(), "-1");
        EXPECT_EQ(targeting["SupersonicVideoAd"].asString(), "0");
        EXPECT_EQ(targeting["targetedKey"].asString(), "targeted");
        EXPECT_EQ(targeting["showTargetAds"].asString(), "0") << "the consent's value after the server's";
        EXPECT_EQ(targeting["enableDevAds"].asString(), "overridden") << "the override after the device's";
    }
}

// The creative's ad funnel (4200) names the placement until the service has answered; its answer
// and its load go out under the id of the creative the service served ("house-1").
TEST_F(InHouseAdFlowTest, TheFunnelsAnswerAndLoadCarryTheServedCreativesId)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(PlacementsAfterThePromotion());
    // The terms accepted, no age given, the promotion closed; the creative closed by its X.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + CloseThePromotion() +
                             "wait InterstitialPopup\nframes 20\ntap 560 160\nframes 40\nidle\n",
                         "--ask-consent --no-web-engine"),
              "");
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"Ad Loaded"});
    const auto steps = [&tracked](const std::string& step) {
        return TavoProgramTest::TrackedEvents(tracked, [&step](const Json::Value& event) {
            return event["eventType"].asString() == "4200" && event["eventValue03"].asString() == step &&
                   event["eventValue04"].asString() == "Interstitial" && event["eventValue07"].asString() == "SUCCESS";
        });
    };
    const std::vector<Json::Value> sent = steps("Ad Request Sent");
    ASSERT_FALSE(sent.empty()) << tracked.substr(0, 2000);
    EXPECT_EQ(sent.front()["eventValue05"].asString(), sent.front()["eventValue02"].asString())
        << TavoServer::WriteJson(sent.front());
    for (const char* step : {"Ad Request Response Received", "Ad Loaded"}) {
        const std::vector<Json::Value> events = steps(step);
        ASSERT_FALSE(events.empty()) << step << ": " << tracked.substr(0, 2000);
        for (const Json::Value& event : events)
            EXPECT_EQ(event["eventValue05"].asString(), "house-1") << TavoServer::WriteJson(event);
    }
}

// Each served kind over the main menu, with the sound recorded: the game's creative (closed by its
// close button) and the mediation interstitial (the stand-in client's ad from the local server,
// its picture shown by the browser engine for its length, then closed by itself). The music is
// paused while it is up and woken after it, and the menu is back in front.
TEST_F(InHouseAdFlowTest, EachServedKindIsShownClosedAndTheMusicComesBackAfterIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The mediation interstitial needs the ads SDK, which runs once the consent page is answered
    // (the terms accepted, the age not given).
    const std::string withSdk = TavoProgramTest::kConsentPageAcceptedNoAge + CloseThePromotion();
    struct Case {
        const char* kind;
        const char* reply;     // the ad-serving service's answer to every placement
        std::string prelude;   // before the main menu's ad
        const char* arguments;
        const char* adView;    // the view in front while the ad is up
        const char* closeStep; // what ends the ad
        int lightX, lightY, darkX, darkY;  // a light and a dark square of the creative's checker
    };
    const Case cases[] = {
        {"mossel",
         R"({"ads": [{"provider": "mossel", "id": "house-1", "payload": {)"
         R"("asset": "{server}/vtr/mobile/vokads/v1/creative?w=320&h=480&seed=3&format=png",)"
         R"( "action": "opensettings"}}]})",
         CloseThePromotion(), "", "InterstitialPopup", "tap 560 160\n", 100, 180, 150, 180},
        {"google_dfp", R"({"ads": [{"provider": "google_dfp", "id": "dfp-1", "payload": {"ad_unit_id": "any-unit"}}]})",
         withSdk, "--ask-consent ", "WebPage", "", 4, 4, 90, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string folder = c.kind;
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "mossel.json")
            << R"({"placements": {}, "default": )" << c.reply << "}";
        // The mediation interstitial the stand-in client loads: the creative of seed 0, up for
        // six seconds of real time from the moment it is on screen (longer than the few frames
        // before the shot on a loaded machine).
        std::ofstream(mDir / "server" / "data" / "ads.json")
            << R"({"adUnits": {"DefaultInterstitial": {"fill": true, "picture": {"seed": 0},)"
               R"( "show": {"result": "complete", "lengthMs": 6000}}}, "default": {"fill": false}})";
        mLocal.Server().ClearRequests();
        fs::create_directories(mDir / folder);
        fs::remove_all(mDir / folder / "data");
        fs::copy(mDir / "data", mDir / folder / "data", fs::copy_options::recursive);
        ASSERT_NO_FATAL_FAILURE(PlacementsAfterThePromotion());
        ProgramRun run;
        run.folder = folder;
        run.script = c.prelude + "wait " + std::string(c.adView) + "\nframes 20\nshot " + At(folder + "/ad.png") +
                     "\n" + c.closeStep + "wait MainMenu\nframes 60\ntexts " + At(folder + "/closed.txt") + "\n";
        run.arguments = std::string(c.arguments) + "--sound-log '" + At(folder + "/sound.txt") + "'";
        ASSERT_EQ(Run(run), "");

        std::size_t placements = 0, interstitials = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
            placements += request.path.rfind("/ads/3/vtrkrusp/", 0) == 0 ? 1 : 0;
            interstitials += request.path.find("vokads/v1/ad") != std::string::npos &&
                                     request.Param("adUnit") == "DefaultInterstitial"
                                 ? 1
                                 : 0;
        }
        EXPECT_GE(placements, 1u);
        EXPECT_EQ(interstitials > 0, std::string(c.kind) == "google_dfp") << interstitials;
        // The creative was on screen: a light and a dark square of the server's checker.
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(folder + "/ad.png"), picture));
        EXPECT_FALSE(TavoProgramTest::NearColour(picture.At(c.lightX, c.lightY), picture.At(c.darkX, c.darkY), 40))
            << std::hex << picture.At(c.lightX, c.lightY) << " " << picture.At(c.darkX, c.darkY);
        EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At(folder + "/closed.txt")), "Text_Play"),
                  "PLAY");
        // The music was paused for the ad after the menu's tune started, and woken after it.
        std::vector<std::string> sound;
        std::istringstream text(TavoProgramTest::FileText(mDir / folder / "sound.txt"));
        for (std::string line; std::getline(text, line);)
            sound.push_back(line);
        const auto tune = std::find(sound.begin(), sound.end(), "play_music_switch_container");
        ASSERT_NE(tune, sound.end());
        const auto paused = std::find(tune, sound.end(), "suspend");
        ASSERT_NE(paused, sound.end()) << "the music is paused for the ad";
        EXPECT_NE(std::find(paused, sound.end(), "wake_up"), sound.end()) << "and woken after it";
    }
}

// The daily challenge's page asks for its own placement once it is up: after the main menu's ad
// is closed, the page opened from DAILY shows the server's creative over itself, and its close
// leaves the page in front.
TEST_F(InHouseAdFlowTest, TheDailyChallengePageShowsItsOwnPlacementsCreative)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Only DAILY is opened: its unlock alone, which a new player earns in three rounds (FeatureUnlockFlowTest plays them).
    mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"dailychallengeunlocked"});
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", mProfileFlags);
    // DAILY at (400, 830) in the menu.
    ASSERT_NO_FATAL_FAILURE(PlacementsAfterThePromotion());
    ASSERT_EQ(RunProgram(CloseThePromotion() +
                         "wait InterstitialPopup\nframes 20\ntap 560 160\nwait MainMenu\nframes 40\ntap 400 830\n"
                         "wait DailyChallenge\nwait InterstitialPopup\nframes 20\nshot " +
                         At("ad.png") + "\ntap 560 160\nframes 40\nshot " + At("closed.png") + "\ntexts " +
                         At("closed.txt") + "\n"),
              "");
    std::size_t pagePlacements = 0;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
        pagePlacements += request.path.rfind("/ads/3/vtrkrusp/", 0) == 0 &&
                                  request.path.substr(request.path.rfind('/') + 1) == "DailyChallenge"
                              ? 1
                              : 0;
    EXPECT_EQ(pagePlacements, 1u);
    // The creative's checker over the page while it is up; the page's plain backdrop there once closed.
    TavoProgramTest::Screenshot ad, closed;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("ad.png"), ad));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("closed.png"), closed));
    EXPECT_FALSE(TavoProgramTest::NearColour(ad.At(100, 180), ad.At(150, 180), 40)) << std::hex << ad.At(100, 180) << " " << ad.At(150, 180);
    EXPECT_TRUE(TavoProgramTest::NearColour(closed.At(100, 180), closed.At(150, 180)))
        << std::hex << closed.At(100, 180) << " " << closed.At(150, 180);
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("closed.txt")), ".DC_Body.Clever_Title"),
              "FIVE COLOURS");
}

} // namespace
