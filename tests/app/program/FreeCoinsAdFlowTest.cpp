// A rewarded ad for free coins as a player gets one: the program under Xvfb asks the consent
// questions (the game's own popups without the browser engine), the player accepts, and once the stand-in mediation client has a rewarded ad from
// the local game server the top bar offers free coins; the offer's popup plays the ad, shows its
// reward, and banks it into the coin account once. The store's free coins, already claimed today,
// are offered for a rewarded ad, which the server credits once. Once the day's free spin is used,
// the spin board's packs offer a spin for a rewarded ad. A free-coins video whose report's answer
// was lost is counted once by the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

using TavoProgramTest::TimelineFlowTest;

// A new player's start to the main menu: the terms accepted, no age given, the promotion closed.
const std::string kConsentedToTheMenu = TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion;

class FreeCoinsAdFlowTest : public TimelineFlowTest {
protected:
    // Only SPIN is opened: its unlock alone (FeatureUnlockFlowTest plays it open).
    FreeCoinsAdFlowTest() : TimelineFlowTest("tavo_freecoinsad") { mProfileFlags = {"dailyspinunlocked"}; }
    void SetUp() override
    {
        TimelineFlowTest::SetUp();
        WriteAdsThatPay();
        WriteCoinsOnlySpinBoard();
        // The store's free coins were claimed today: the store offers them for an ad.
        Json::Value products;
        std::istringstream text(TavoServer::LocalGame::DefaultDataFile("products.json"));
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &products, nullptr));
        for (Json::Value& product : products["products"])
            for (Json::Value& entry : product["groups"][0]["skus"])
                if (entry["sku"].asString() == "freecoins")
                    entry["lastClaimedTime"] = TavoServer::ServerClockNow();
        std::ofstream(mDir / "server" / "data" / "products.json") << Json::writeString(Json::StreamWriterBuilder(), products);
    }
    // The watch metrics (4127) of one rewarded-ad placement the server's tracking log holds, once it
    // holds one.
    std::vector<Json::Value> WatchMetrics(const std::string& placement)
    {
        const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {placement + "\""});
        return TavoProgramTest::TrackedEvents(tracked, [&placement](const Json::Value& event) {
            return event["eventType"].asString() == "4127" && event["eventValue01"].asString() == placement;
        });
    }
};

TEST_F(FreeCoinsAdFlowTest, TheTopBarsOfferPlaysARewardedAdAndBanksItsCoinsOnce)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the design (640 x 960, y up) turned upside down.
    const std::string script =
        kConsentedToTheMenu +
        "idle\n"
        "tapuntil OfferWallPopup 50 135\n"  // the top bar's FREE, once an ad is ready
        "frames 30\ntexts " +
        At("menu.txt") +
        "\ntap 200 630\n"  // WATCH, until the ad paid
        "waitlog free coins popup: the ad paid 250 coins\nframes 120\ntexts " +
        At("watched.txt") +
        "\ntap 440 630\n"  // BANK IT, until the report it sent was answered
        "wait MainMenu\nwaitlog Server coins Sync : s 1250 :\nframes 30\ntexts " +
        At("banked.txt") +
        // the coin "+", the free coins at the top, WATCH AD in their popup, the
        // success popup's OK, Close
        "\ntap 297 40\nwait Store\nframes 30\ntexts " + At("store.txt") + "\n" + Shots("store") +
        "\ntap 515 360\nwait StandaloneProductInfo\nframes 30\ntap 320 600\nwait GenericPopup\nframes 40\ntexts " +
        At("storead.txt") + "\ntap 320 570\nwait Store\nframes 10\ntap 320 895\nwait MainMenu\nframes 60\n" +
        // the board's free spin claimed: no spin is left, and the packs offer an ad for one
        TavoProgramTest::kFreeSpinClaimedToAdOffer + "texts " + At("packs.txt") + "\n";
    const std::string failure = RunProgram(script, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;

    // The offer showed once a rewarded ad was ready; the popup shows the ad's reward.
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu.txt")), "Text_FreeCoins"), "FREE");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("watched.txt")), "Txt_CoinsEarned"), "250");
    // The ad was shown through the stand-in, whose server counted one watched free-coins ad.
    TavoServer::GameServer& server = mLocal.Server();
    TavoProgramTest::WaitForRequests(server, "vokads/v1/ad");
    EXPECT_GE(server.CountRequests("vokads/v1/ad"), 1u);
    // The ads SDK's log names the network that served the ad shown.
    EXPECT_NE(TavoProgramTest::FileText(At("out.txt")).find("[vokads][mediation] advertisementShown by: "), std::string::npos);
    TavoProgramTest::WaitForRequests(server, "kruspV2/trackAd.php");
    EXPECT_EQ(server.CountRequests("kruspV2/trackAd.php"), 1u);
    TavoProgramTest::WaitForRequests(server, "iosUniversal/upgradeCorvane.php");
    const auto upgrades = server.GetRequests("iosUniversal/upgradeCorvane.php");
    ASSERT_FALSE(upgrades.empty());
    const std::string player = upgrades.front().Param("secondary_id");
    const Json::Value watched = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [](const Json::Value& record) {
        return record["adUsage"]["FREECOINS"]["count"].asInt64() >= 1;
    });
    EXPECT_EQ(watched["adUsage"]["FREECOINS"]["count"].asInt64(), 1);
    // Banked once: the coin account holds the 250 coins on top of the server's 1,000, also after
    // the report that the bank sent was answered with the server's wallet.
    EXPECT_EQ(FirstText(ReadScreenTexts(At("banked.txt")), "Text_Coin"), "1,250");
    TavoProgramTest::WaitForRequests(server, "iosUniversal/updateUserV2.php");
    EXPECT_GE(server.CountRequests("iosUniversal/updateUserV2.php"), 1u);
    // The store's free coins, claimed today, are offered for an ad; the ad plays through the
    // stand-in and the server credits its coins once.
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("store.txt")), "ProductTitle", "Open coins"));
    // Their price button plays its watch-ad look, the coin packs' buttons their default look: each
    // sweeps its shine across the button as the frames go.
    ExpectTimelineMoves("store", "BuyButtonPanel", "animation_WatchAD", {425, 330, 605, 390});
    ExpectTimelineMoves("store", "BuyButtonPanel", "animation_PurchaseDefault", {425, 485, 605, 545});
    const auto storeAd = ReadScreenTexts(At("storead.txt"));
    EXPECT_EQ(FirstText(storeAd, "Text_Notify_Header"), "Success!");
    EXPECT_EQ(FirstText(storeAd, "Text_Coin"), "1,500");
    // One wallet: at the end of the run the server holds what the device shows, the server's 1,000
    // with the banked 250, the store's 250 and what the board's free spin won (a cell's coins, or
    // nothing).
    const int64_t shown = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("packs.txt")), "Text_Coin"));
    EXPECT_GE(shown, 1500);
    const Json::Value wallet = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [shown](const Json::Value& record) {
        return record["freeAds"]["freecoins"]["count"].asInt64() >= 1 && record["coins"].asInt64() == shown;
    });
    EXPECT_EQ(wallet["freeAds"]["freecoins"]["count"].asInt64(), 1);
    EXPECT_EQ(wallet["coins"].asInt64(), shown);
    // With the day's spins used, the spin packs offer a spin for a rewarded ad: the server's ad
    // limits allow it and the stand-in has the ad ready.
    EXPECT_EQ(FirstText(ReadScreenTexts(At("packs.txt")), "Text_WatchAD"), "WATCH AD");
    // The ads' events went out through the game's tracking once the player accepted: the ad
    // funnel, the ad actions of the free-coins ad and the ad app key, which the ads report before
    // the player-services id has come.
    const std::string tracked = TavoProgramTest::WaitForTexts(
        mDir / "server" / "tracking.log",
        {"\"4200\"", "\"4201\"", "Button Clicked", "Video Started", "\"3648\"", "\"4100\"", "Incoins"});
    EXPECT_NE(tracked.find("\"4200\""), std::string::npos) << tracked.substr(0, 2000);
    EXPECT_NE(tracked.find("\"4201\""), std::string::npos) << tracked.substr(0, 2000);
    EXPECT_NE(tracked.find("Button Clicked"), std::string::npos) << tracked.substr(0, 2000);
    EXPECT_NE(tracked.find("Video Started"), std::string::npos) << tracked.substr(0, 2000);
    // The coins banked and credited went out as currency inflows.
    EXPECT_NE(tracked.find("\"3648\""), std::string::npos) << tracked.substr(0, 2000);
    EXPECT_NE(tracked.find("\"4100\""), std::string::npos) << tracked.substr(0, 2000);
    EXPECT_NE(tracked.find("Incoins"), std::string::npos) << tracked.substr(0, 2000);
    // The watched free-coins ad's watch metric carries the offer's reach: the screens that brought
    // the top bar with its offer before the ad (the main menu, shown once).
    const std::vector<Json::Value> freeCoins = WatchMetrics("FREE_COIN");
    ASSERT_FALSE(freeCoins.empty()) << tracked.substr(0, 3000);
    EXPECT_EQ(freeCoins[0]["eventValue06"].asString(), "1") << TavoServer::WriteJson(freeCoins[0]);
}

// Each results screen is one showing of the double-coins offer: a player whose day allows no
// double-coins ad sees the results of a round, and the offer's watch metric, which goes out as the
// results find the allowance used up, counts that one showing.
TEST_F(FreeCoinsAdFlowTest, TheResultsCountTheirShowingOfTheDoubleCoinsOffer)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = kConsentedToTheMenu +
                               "idle\ntap 320 660\nwait BoostLoadOutView\nframes 10\ntap 470 885\n"  // PLAY, Play
                               "wait GameUI\nframes 90\nwait GameEnd\nframes 120\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "") << Output();
    const std::vector<Json::Value> metrics = WatchMetrics("DOUBLE_COINS");
    ASSERT_EQ(metrics.size(), 1u);
    EXPECT_EQ(metrics[0]["eventValue06"].asString(), "1") << TavoServer::WriteJson(metrics[0]);
}

// The store's ad-funded products report their watched ads against the player's store visits: the
// third visit's ad sends the free-store watch metric with the three visits (the catalogue that
// was still loading at a visit does not count it twice), not the product's own ads watched.
TEST_F(FreeCoinsAdFlowTest, TheStoresAdWatchMetricCountsTheStoreVisits)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string visit = "tap 297 40\nwait Store\nframes 30\ntap 320 895\nwait MainMenu\nframes 20\n";
    // Once an ad is ready (the top bar's FREE opens its popup, CANCEL closes it), two visits of the
    // store through the coin "+", then a third whose free coins are watched for an ad.
    const std::string script = kConsentedToTheMenu +
                               "idle\ntapuntil OfferWallPopup 50 135\nframes 30\ntap 320 680\nframes 30\n"
                               "wait MainMenu\nframes 20\n" +
                               visit + visit +
                               "tap 297 40\nwait Store\nframes 30\ntap 515 360\n"      // the free coins
                               "wait StandaloneProductInfo\nframes 30\ntap 320 600\n"  // WATCH AD
                               "wait GenericPopup\nframes 40\ntap 320 570\nwait Store\nframes 30\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "") << Output();
    const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"FREE_STORE"});
    const std::vector<Json::Value> metrics = TavoProgramTest::TrackedEvents(tracked, [](const Json::Value& event) {
        return event["eventType"].asString() == "4127" && event["eventValue01"].asString() == "FREE_STORE";
    });
    ASSERT_EQ(metrics.size(), 1u) << tracked.substr(0, 3000);
    EXPECT_EQ(metrics[0]["eventValue02"].asString(), "3") << TavoServer::WriteJson(metrics[0]);
    // The day's free-store allowance of the server's data is the metric's limit.
    EXPECT_NE(metrics[0]["eventValue03"].asString(), "NA") << TavoServer::WriteJson(metrics[0]);
}

// A free-coins video whose report the server counted but whose answer was lost on the way back:
// the report is kept with its transaction, the next start sends it again under the same one, and
// the server, which knows it, counts the video once; the start after that has nothing to send.
TEST_F(FreeCoinsAdFlowTest, AVideoWhoseReportsAnswerWasLostIsCountedOnceByTheNextStart)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr const char* kTrackAd = "kruspV2/trackAd.php";
    const auto transactions = [this] {
        std::vector<std::string> ids;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(kTrackAd))
            if (request.Param("placement") == "FREECOINS")
                ids.push_back(request.Param("txn"));
        return ids;
    };
    // The server counts every report; the first one leaves a mark, and no answer reaches the
    // client (the connection drops before the body).
    const std::string applied = At("applied");
    const TavoServer::RouteHandler track = TavoProgramTest::LoseAdReportAnswers(mLocal.Server(), "FREECOINS", applied);
    ASSERT_TRUE(track);
    // The top bar's FREE once an ad is ready, WATCH until the ad paid.
    const std::string script = kConsentedToTheMenu +
                               "idle\ntapuntil OfferWallPopup 50 135\nframes 30\ntap 200 630\n"
                               "waitlog free coins popup: the ad paid 250 coins\nwaitfile " +
                               applied + "\nframes 30\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "") << Output();
    const std::vector<std::string> first = transactions();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].size(), 32u);
    const std::string player = mLocal.Server().GetRequests(kTrackAd).front().Param("secondary_id");
    EXPECT_EQ(mLocal.Game().GetPlayer(player)["adUsage"]["FREECOINS"]["count"].asInt64(), 1);

    // The next start, with the server answering again: the kept report goes once more, under its
    // transaction, and the server counts nothing twice.
    mLocal.Server().AddRoute(kTrackAd, track);
    ASSERT_EQ(Run({"", "waitlog free coins: the server answered a kept ad's report\nframes 30\n", "--no-web-engine"}),
              "")
        << Output();
    const std::vector<std::string> sent = transactions();
    ASSERT_EQ(sent.size(), 2u) << "the kept report was not sent again, or sent more than once";
    EXPECT_EQ(sent[1], sent[0]) << "a resend under another transaction";
    EXPECT_EQ(mLocal.Game().GetPlayer(player)["adUsage"]["FREECOINS"]["count"].asInt64(), 1);

    // Answered now: a third start sends nothing.
    ASSERT_EQ(Run({"", "wait MainMenu\nidle\nframes 60\n", "--no-web-engine"}), "") << Output();
    EXPECT_EQ(transactions().size(), 2u);
}

// The top bar's free coins with the local server's own data: its mediation's free-coins placement
// pays the 4,000 coins the offer is for. WATCH shows them, BANK IT puts them on the coin account,
// the user report takes them to the server once, and the next start shows the server's wallet.
class FreeCoinsDefaultFlowTest : public TimelineFlowTest {
protected:
    FreeCoinsDefaultFlowTest() : TimelineFlowTest("tavo_freecoinsdefault") {}
};

TEST_F(FreeCoinsDefaultFlowTest, TheOfferPaysItsFourThousandCoinsOnScreenAndOnTheServer)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = kConsentedToTheMenu +
                               "idle\ntapuntil OfferWallPopup 50 135\n"  // the top bar's FREE
                               "frames 30\n" +
                               Shots("offer") +
                               "tap 200 630\n"  // WATCH, until the ad paid
                               "waitlog free coins popup: the ad paid 4000 coins\nframes 120\ntexts " +
                               At("watched.txt") + "\n" + Shots("reward") + "tap 320 440\nframes 4\ntexts " +
                               At("revealed.txt") +  // the box
                               "\ntap 440 630\n"     // BANK IT, until the report it sent was answered
                               "wait MainMenu\nwaitlog Server coins Sync : s 5000 :\nframes 30\ntexts " +
                               At("banked.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("watched.txt")), "Txt_CoinsEarned"), "4,000");
    // The popup's looks run on it in turn: the offer turns its rays behind the box, the reward
    // ready to be tapped beats the box, and the tap on the box reveals it.
    for (const auto& [shots, animation] : {std::pair{"offer", "animation_Offer"}, {"reward", "animation_RewardTap"}}) {
        SCOPED_TRACE(shots);
        ExpectTimelineMoves(shots, "OfferWallPopup", animation, {320 - 110, 440 - 110, 320 + 110, 440 + 110});
    }
    EXPECT_GE(TavoProgramTest::TimelineFrame(ReadScreenTexts(At("revealed.txt")), "OfferWallPopup",
                                             "animation_RewardReveal"), 0);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("banked.txt")), "Text_Coin"), "5,000");

    // The server holds them once: its 1,000 and the 4,000, with one watched free-coins ad.
    TavoServer::GameServer& server = mLocal.Server();
    TavoProgramTest::WaitForRequests(server, "iosUniversal/upgradeCorvane.php");
    const auto upgrades = server.GetRequests("iosUniversal/upgradeCorvane.php");
    ASSERT_FALSE(upgrades.empty());
    const std::string player = upgrades.front().Param("secondary_id");
    const Json::Value record = TavoProgramTest::WaitForPlayer(
        mLocal.Game(), player, [](const Json::Value& r) { return r["coins"].asInt64() == 5000; });
    EXPECT_EQ(record["coins"].asInt64(), 5000);
    EXPECT_EQ(record["adUsage"]["FREECOINS"]["count"].asInt64(), 1);

    // The next start shows the server's wallet: the coins were not paid twice nor lost.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\ntexts " + At("again.txt") + "\n"), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("again.txt")), "Text_Coin"), "5,000");
    EXPECT_EQ(mLocal.Game().GetPlayer(player)["coins"].asInt64(), 5000);
}

// The free-coins ad with each outcome the stand-in mediation client can give: paid (its own 250
// coins), watched to its end without a reward, and one that fails to display. Only the paid ad
// pays, once; the others end with the player told, the popup closes, and nothing is paid then or
// at the next start (a run without the SDKs, whose main menu settles any pending ad reward).
class FreeCoinsAdOutcomeFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    FreeCoinsAdOutcomeFlowTest() : ProgramFlowTest("tavo_freecoinsadoutcome") {}
    void WriteAdShow(const std::string& show)
    {
        std::filesystem::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "ads.json")
            << R"({"adUnits": {}, "default": {"fill": true, "network": "STANDIN_NETWORK", "revenue": 0.01, "show": )"
            << show << "}}";
    }
};

TEST_F(FreeCoinsAdOutcomeFlowTest, OnlyAnAdThatPaysCreditsItsOwnRewardOnceAndTheOthersCloseUnpaid)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    struct Case {
        const char* name;
        const char* show;
        const char* told;  // the popup's title after WATCH; null: the ad paid
        int64_t coins;
    } const cases[] = {
        {"paid", R"({"result": "complete", "reward": {"amount": 250, "label": "coins"}})", nullptr, 1250},
        {"noreward", R"({"result": "complete"})", "No Reward", 1000},
        {"showfailed", R"({"result": "showFailed"})", "Oops! Out of Ads", 1000},
    };
    const std::string consent = kConsentedToTheMenu + "idle\ntapuntil OfferWallPopup 50 135\n"  // the top bar's FREE
                                                      "frames 30\ntap 200 630\n";               // WATCH
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAdShow(c.show);
        const std::string folder = c.name;
        const std::string after =
            c.told == nullptr ? "waitlog free coins popup: the ad paid 250 coins\nframes 120\ntexts " +
                                    At(folder + "/watched.txt") + "\ntap 440 630\n"  // BANK IT
                              : "wait GenericPopup\nframes 20\ntexts " + At(folder + "/told.txt") +
                                    "\ntap 320 570\nwait OfferWallPopup\nframes 10\ntap 320 680\n";  // OK, then CANCEL
        std::string failure = Run({folder, consent + after + "wait MainMenu\nframes 120\ntexts " +
                                               At(folder + "/menu1.txt") + "\n", "--ask-consent --no-web-engine"});
        ASSERT_TRUE(failure.empty()) << failure;
        if (c.told == nullptr)
            EXPECT_EQ(FirstText(ReadScreenTexts(At(folder + "/watched.txt")), "Txt_CoinsEarned"), "250");
        else
            EXPECT_EQ(FirstText(ReadScreenTexts(At(folder + "/told.txt")), "Text_Notify_Header"), c.told);
        EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At(folder + "/menu1.txt")), "Text_Coin")),
                  c.coins);

        // The next start settles whatever ad reward is pending: nothing is left to pay.
        failure = Run({folder, "wait MainMenu\nframes 240\ntexts " + At(folder + "/menu2.txt") + "\n"});
        ASSERT_TRUE(failure.empty()) << failure;
        const std::string menu2 = TavoProgramTest::FileText(At(folder + "/menu2.txt"));
        EXPECT_EQ(menu2.find("earned coins by watching"), std::string::npos) << menu2;
        // Nothing more is paid: the unpaid ads leave the server's 1,000, the paid one its 1,000 with
        // its own 250, once, on the menu after the restart and on the server.
        const int64_t restarted = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At(folder + "/menu2.txt")), "Text_Coin"));
        EXPECT_EQ(restarted, c.coins);
        TavoServer::GameServer& server = mLocal.Server();
        TavoProgramTest::WaitForRequests(server, "iosUniversal/upgradeCorvane.php");
        const auto upgrades = server.GetRequests("iosUniversal/upgradeCorvane.php");
        ASSERT_FALSE(upgrades.empty());
        const std::string player = upgrades.back().Param("secondary_id");
        const int64_t coins = c.coins;
        const Json::Value record = TavoProgramTest::WaitForPlayer(
            mLocal.Game(), player, [coins](const Json::Value& r) { return r["coins"].asInt64() == coins; });
        EXPECT_EQ(record["coins"].asInt64(), c.coins);
    }
}

// A rewarded ad with a length shows its picture over the game, drawn by the browser engine from
// the ad server's creative, until its length has passed; only then does it pay, and the popup
// banks its coins, which the next start still shows. (The length, six seconds of real time from
// the picture's showing, outlasts the few frames before the shot on a loaded machine.)
TEST_F(FreeCoinsAdFlowTest, ARewardedAdsPictureIsShownForItsLengthBeforeItPays)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    std::ofstream(mDir / "server" / "data" / "ads.json")
        << R"({"adUnits": {}, "default": {"fill": true, "network": "STANDIN_NETWORK", "revenue": 0.01,)"
           R"( "show": {"result": "complete", "lengthMs": 6000, "reward": {"amount": 250, "label": "coins"}}}})";
    // The consent page of the local server over the start-up: Accept on its terms, Not now on its
    // birth month.
    const std::string script = TavoProgramTest::kConsentPageAcceptedNoAge + TavoProgramTest::kClosePromotion +
                               "idle\ntapuntil OfferWallPopup 50 135\n"  // the top bar's FREE
                               "frames 30\ntap 200 630\n"                // WATCH
                               "wait WebPage\nframes 20\nshot " +
                               At("ad.png") +
                               "\nwait OfferWallPopup\n"
                               "waitlog free coins popup: the ad paid 250 coins\nframes 60\ntexts " +
                               At("watched.txt") +
                               "\ntap 440 630\n"  // BANK IT, until the report it sent was answered
                               "wait MainMenu\nwaitlog Server coins Sync : s 1250 :\nframes 30\ntexts " +
                               At("banked.txt") + "\n";
    const std::string failure = RunProgram(script, "--ask-consent");
    ASSERT_TRUE(failure.empty()) << failure;

    // The creative of seed 0: its first checker cell at the top left, the next one dark.
    TavoProgramTest::Screenshot ad;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("ad.png"), ad));
    ASSERT_EQ(ad.width, 640);
    EXPECT_TRUE(TavoProgramTest::NearColour(ad.At(4, 4), 0x142d50, 10)) << std::hex << ad.At(4, 4);
    EXPECT_TRUE(TavoProgramTest::NearColour(ad.At(90, 4), 0x090909, 10)) << std::hex << ad.At(90, 4);
    // After it the popup shows the reward and banks it.
    EXPECT_EQ(FirstText(ReadScreenTexts(At("watched.txt")), "Txt_CoinsEarned"), "250");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("banked.txt")), "Text_Coin"), "1,250");

    // The next start keeps the banked coins.
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 120\ntexts " + At("again.txt") + "\n"), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("again.txt")), "Text_Coin"), "1,250");
}

}  // namespace
