// The ads' configuration tag of the local server can move the rewarded ads to the other mediation
// service (MAX) with its own ad unit. The tag fetched in a first start (the player's answers given)
// holds from the next: the program's ads SDK then serves the top bar's free coins through its MAX
// rewarded manager on the stand-in mediation client, which asks the server for that ad unit, and
// the ad pays the reward its network gives (MAX rewards come with the ad, not from the server's
// placements as ironSource's do).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class MaxRewardedAdFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    MaxRewardedAdFlowTest() : ProgramFlowTest("tavo_maxrewardedad") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        TavoProgramTest::WriteConsentTagWithGdpr(mDir / "server");
        Json::Value tags;
        std::ifstream text(mDir / "server" / "data" / "tags.json");
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &tags, nullptr));
        Json::Value& ads = tags["SDK_CONFIG_VOKADS"]["set"]["csdk"]["vokAds"];
        ads["components"]["rewardedInterstitial"] = "max";
        ads["appLovin"]["sdkKey"] = "local-max-key";
        ads["max"]["rewardedInterstitialPlacementMapping"]["*"] = kMaxAdUnit;
        std::filesystem::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "tags.json") << Json::writeString(Json::StreamWriterBuilder(), tags);
        // The ad server fills the MAX unit from a network of its own, with a reward of 300 coins.
        Json::Value served;
        std::istringstream adsText(TavoServer::LocalGame::DefaultDataFile("ads.json"));
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), adsText, &served, nullptr));
        Json::Value unit = served["default"];
        unit["network"] = "STANDIN_MAX_NETWORK";
        unit["show"]["reward"]["amount"] = 300;
        served["adUnits"][kMaxAdUnit] = unit;
        std::ofstream(mDir / "server" / "data" / "ads.json") << Json::writeString(Json::StreamWriterBuilder(), served);
    }
    static constexpr const char* kMaxAdUnit = "MaxRewardedCoins";
};

TEST_F(MaxRewardedAdFlowTest, TheTagsMaxRewardedAdServesTheFreeCoinsThroughItsOwnAdUnitAndReward)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The first start: the terms accepted, an adult's birth month, personalised ads accepted; it
    // runs until the server's ads configuration is kept.
    const std::string kept = (mDir / "data" / "Caches" / "vok" / "tags" / "SDK_CONFIG_VOKADS").string();
    std::string first =
        TavoProgramTest::kTermsAsked + TavoProgramTest::kTapAccept + "wait BirthMonthPopup\nframes 10\n";
    first += TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1);
    first += std::string(TavoProgramTest::kTapConfirm) + "wait GenericPopup\nframes 10\n" +
             TavoProgramTest::kTapAccept + TavoProgramTest::kClosePromotion + "waitfile " + kept + "\nframes 30\n";
    ASSERT_EQ(RunProgram(first, "--ask-consent --no-web-engine"), "");
    mLocal.Server().ClearRequests();
    // The next start asks nothing: the top bar's free coins, once an ad is ready.
    const std::string script = "wait MainMenu\nidle\ntapuntil OfferWallPopup 50 135\n"  // the top bar's FREE
                               "frames 30\n"
                               "tap 200 630\n"  // WATCH, until the ad paid
                               "waitlog free coins popup: the ad paid\nframes 120\ntexts " +
                               At("watched.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("watched.txt")), "Txt_CoinsEarned"), "300");
    // Every rewarded ad the program asked the server for was the MAX ad unit's: the ironSource
    // client's rewarded unit was never loaded.
    TavoServer::GameServer& server = mLocal.Server();
    bool maxUnit = false;
    for (const TavoServer::ServerRequest& request : server.GetRequests("vokads/v1/ad")) {
        EXPECT_NE(request.Param("adUnit"), "DefaultRewardedVideo") << request.rawQuery;
        maxUnit = maxUnit || request.Param("adUnit") == kMaxAdUnit;
    }
    EXPECT_TRUE(maxUnit) << "no request for the MAX ad unit";
    // The ads SDK's show tracker names the MAX mediation as what showed it.
    EXPECT_NE(Output().find("[vokads][mediation] advertisementShown by: max"), std::string::npos)
        << ::testing::PrintToString(LinesWith(Output(), "advertisementShown"));
}

}  // namespace
