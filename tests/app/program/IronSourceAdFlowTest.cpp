// The program's ads on the ironSource placement managers, which the local server's ads
// configuration picks for rewarded ads and interstitials: their client asks the ad server for its
// placements and shows each ad by placement name, through the stand-in mediation client and its
// presenter. A rewarded free-coins ad plays and pays; the server caps that placement at one show,
// so the top bar's offer is gone after it, also at the next start; the shown ad's ad-quality
// record reaches the server with the player's id only from a player who consented to
// personalised ads (an adult's age given). The mediation
// interstitial the in-house service names is shown by its placement name, its picture over the
// main menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;
using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class IronSourceAdFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    IronSourceAdFlowTest() : ProgramFlowTest("tavo_ironsourcead") {}

    // The ironSource client's record on the server, once `done` holds of it (the last read else).
    Json::Value WaitForState(const std::function<bool(const Json::Value&)>& done)
    {
        Json::Value state;
        TavoProgramTest::WaitFor([&] {
            std::ifstream in(mDir / "server" / "data" / "ironsource_state.json");
            Json::Value read;
            if (in && Json::parseFromStream(Json::CharReaderBuilder(), in, &read, nullptr))
                state = read;
            return done(state);
        });
        return state;
    }
};

TEST_F(IronSourceAdFlowTest, ARewardedPlacementPaysUntilItsCapAndItsImpressionReachesAdQualityOnlyWithConsent)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Under GDPR the consent questions ask about personalised ads, after an adult's age.
    TavoProgramTest::WriteConsentTagWithGdpr(mDir / "server");
    // Only the listed placements are known to the client; the free coins' one may show once.
    std::ofstream(mDir / "server" / "data" / "ads.json")
        << R"({"adUnits": {}, "default": {"fill": true, "network": "STANDIN_NETWORK", "revenue": 0.02,)"
           R"( "show": {"result": "complete", "reward": {"amount": 250, "label": "coins"}}},)"
           R"( "placements": {"free_coins": {"cap": 1}, "DefaultInterstitial": {}}})";
    // The picker's wheels, its confirm, Accept and Not now as window points (the design's
    // 640 x 960 turned upside down). The terms are accepted once their question is up.
    std::string adult = "wait BirthMonthPopup\nframes 10\n" +
                        TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1);
    adult += "tap 210 640\nwait GenericPopup\nframes 10\ntap 210 570\n";  // twenty years back; Accept
    struct Case {
        const char* name;
        std::string age;
        bool consented;
    } const cases[] = {
        {"adult", adult, true},
        {"noage", "wait BirthMonthPopup\nframes 10\ntap 430 640\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(mDir / "server" / "data" / "ironsource_state.json");
        const std::string folder = c.name;
        // The consenting player also answered yes to usage sharing in an earlier run.
        if (c.consented)
            TavoProgramTest::WritePlayerProfileFlags(mDir / folder / "data", TavoProgramTest::kUsageSharingAccepted);
        const std::string script = TavoProgramTest::kTermsAsked + "tap 210 570\n" + c.age +
                                   TavoProgramTest::kClosePromotion +
                                   "idle\n"
                                   "tapuntil OfferWallPopup 50 135\n"  // the top bar's FREE, once an ad is ready
                                   "frames 30\ntexts " +
                                   At(folder + "/menu.txt") +
                                   "\ntap 200 630\n"  // WATCH, until the ad paid
                                   "waitlog free coins popup: the ad paid 250 coins\nframes 120\ntexts " +
                                   At(folder + "/watched.txt") +
                                   "\ntap 440 630\n"  // BANK IT
                                   "wait MainMenu\nframes 240\ntexts " +
                                   At(folder + "/capped.txt") + "\n";
        ASSERT_EQ(Run({folder, script, "--ask-consent --no-web-engine"}), "");

        EXPECT_EQ(FirstText(ReadScreenTexts(At(folder + "/menu.txt")), "Text_FreeCoins"), "FREE");
        EXPECT_EQ(FirstText(ReadScreenTexts(At(folder + "/watched.txt")), "Txt_CoinsEarned"), "250");
        // The client asked for its placements and reported the show under the placement's name.
        EXPECT_GE(mLocal.Server().CountRequests("vokads/v1/placements"), 1u);
        const bool consented = c.consented;
        const Json::Value state = WaitForState([consented](const Json::Value& s) {
            return s["shown"]["free_coins"].asInt64() >= 1 && (!consented || s["adQuality"].size() >= 1);
        });
        EXPECT_EQ(state["shown"]["free_coins"].asInt64(), 1);
        // After its one show the placement is capped: no free-coins offer on the menu.
        EXPECT_EQ(FirstText(ReadScreenTexts(At(folder + "/capped.txt")), "Text_FreeCoins"), "<none>");
        // Only the player who consented has an ad-quality record, naming the player and the placement.
        std::string named;
        for (const TavoServer::ServerRequest& ad : mLocal.Server().GetRequests("vokads/v1/ad"))
            named += "[" + ad.BodyParam("userId") + "]";
        ASSERT_EQ(state["adQuality"].size(), c.consented ? 1u : 0u) << Json::writeString(Json::StreamWriterBuilder(), state) << named;
        if (c.consented) {
            const Json::Value& record = state["adQuality"][0];
            EXPECT_EQ(record["placement"].asString(), "free_coins");
            EXPECT_DOUBLE_EQ(record["revenue"].asDouble(), 0.02);
            EXPECT_FALSE(record["userId"].asString().empty());
            EXPECT_EQ(record["mediationNetwork"].asInt(), 6);
            EXPECT_EQ(record["adType"].asInt(), 4);
        }

        // The next start: the server still counts the one show, so the offer stays away.
        ASSERT_EQ(Run({folder, "wait MainMenu\nframes 360\ntexts " + At(folder + "/restarted.txt") + "\n", ""}), "");
        EXPECT_EQ(FirstText(ReadScreenTexts(At(folder + "/restarted.txt")), "Text_FreeCoins"), "<none>");
        EXPECT_EQ(WaitForState([](const Json::Value&) { return true; })["shown"]["free_coins"].asInt64(), 1);
    }
}

// The ads SDK's own frequency cap, from the frequency rules the services' tags send: the ad server
// would show the free coins' placement any number of times, the rules cap it at one counted ad. The
// count is kept on the device, so the next start keeps the offer away too.
TEST_F(IronSourceAdFlowTest, TheTagsFrequencyRulesCapAPlacementTheAdServerWouldShowAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Json::Value tags;
    std::istringstream text(TavoServer::LocalGame::DefaultDataFile("tags.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &tags, nullptr));
    tags["SDK_CONFIG_VOKADS_RULES"]["set"]["frequency"]["rewardedInterstitial"]["free_coins"]["cap"] = 1;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "tags.json") << Json::writeString(Json::StreamWriterBuilder(), tags);
    std::ofstream(mDir / "server" / "data" / "ads.json")
        << R"({"adUnits": {}, "default": {"fill": true, "network": "STANDIN_NETWORK", "revenue": 0.02,)"
           R"( "show": {"result": "complete", "reward": {"amount": 250, "label": "coins"}}},)"
           R"( "placements": {"free_coins": {}, "DefaultInterstitial": {}}})";
    const std::string script = TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                               "idle\n"
                               "tapuntil OfferWallPopup 50 135\n"  // the top bar's FREE, once an ad is ready
                               "frames 30\ntap 200 630\n"          // WATCH, until the ad paid
                               "waitlog free coins popup: the ad paid 250 coins\nframes 120\ntexts " +
                               At("watched.txt") +
                               "\ntap 440 630\n"  // BANK IT
                               "wait MainMenu\nframes 240\ntexts " +
                               At("capped.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("watched.txt")), "Txt_CoinsEarned"), "250");
    const Json::Value state =
        WaitForState([](const Json::Value& s) { return s["shown"]["free_coins"].asInt64() >= 1; });
    EXPECT_EQ(state["shown"]["free_coins"].asInt64(), 1);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("capped.txt")), "Text_FreeCoins"), "<none>");

    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 360\ntexts " + At("restarted.txt") + "\n"), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("restarted.txt")), "Text_FreeCoins"), "<none>");
    EXPECT_EQ(WaitForState([](const Json::Value&) { return true; })["shown"]["free_coins"].asInt64(), 1);
}

TEST_F(IronSourceAdFlowTest, TheMediationInterstitialIsShownByItsPlacementName)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", mProfileFlags);
    fs::create_directories(mDir / "server" / "data");
    // The in-house service names the mediation interstitial for every placement.
    std::ofstream(mDir / "server" / "data" / "mossel.json")
        << R"({"placements": {}, "default": {"ads": [{"provider": "google_dfp", "id": "dfp-1",)"
           R"( "payload": {"ad_unit_id": "any-unit"}}]}})";
    // Its picture is up for six seconds of real time from the moment it is on screen.
    std::ofstream(mDir / "server" / "data" / "ads.json")
        << R"({"adUnits": {"DefaultInterstitial": {"fill": true, "picture": {"seed": 0},)"
           R"( "show": {"result": "complete", "lengthMs": 6000}}}, "default": {"fill": false}})";
    // The interstitial goes first over the main menu: the promotion surfaces once it has closed.
    ASSERT_EQ(RunProgram(TavoProgramTest::kConsentPageAcceptedNoAge + "wait MainMenu\nwait WebPage\nframes 20\nshot " +
                             At("ad.png") + "\n" + TavoProgramTest::kClosePromotion + "frames 60\ntexts " +
                             At("closed.txt") + "\n",
                         "--ask-consent"),
              "");
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("ad.png"), picture));
    EXPECT_FALSE(TavoProgramTest::NearColour(picture.At(4, 4), picture.At(90, 4), 40))
        << std::hex << picture.At(4, 4) << " " << picture.At(90, 4);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("closed.txt")), "Text_Play"), "PLAY");
    // The client loaded the default interstitial and showed it under the game's placement name.
    const Json::Value state =
        WaitForState([](const Json::Value& s) { return s["shown"]["DefaultInterstitial"].asInt64() >= 1; });
    EXPECT_EQ(state["shown"]["DefaultInterstitial"].asInt64(), 1);
    std::size_t loads = 0;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
        loads += request.path.find("vokads/v1/ad") != std::string::npos && request.Param("adUnit") == "DefaultInterstitial";
    EXPECT_GE(loads, 1u);
}

} // namespace
