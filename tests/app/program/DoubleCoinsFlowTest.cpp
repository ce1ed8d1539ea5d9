// The results' double-coins offer as a player takes it: the program under Xvfb, the consent
// questions answered, the stand-in mediation client holding a rewarded ad from the local game
// server, whose configuration allows a non-spender a double-coins ad a day. A round that earns
// coins ends on the results, whose x2 plays the ad and pays the round's coins a second time: the
// card's coins and the currency panel show the doubled amount, the offer goes, and the server
// holds the balance the device shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;
namespace tp = TavoProgramTest;

class DoubleCoinsFlowTest : public tp::ProgramFlowTest {
protected:
    DoubleCoinsFlowTest() : ProgramFlowTest("doublecoinsflow") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        WriteAdsThatPay();
        // One double-coins ad a day for a player who has spent nothing, for rounds of up to 10,000
        // coins.
        Json::Value config;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
        config["adFrequency"]["2xCoins"]["nonSpender"] = 1;
        config["adFrequency"]["2xCoins"]["rewardCapNonSpender"] = 10000;
        std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
    }
};

TEST_F(DoubleCoinsFlowTest, TheResultsX2PlaysTheAdAndPaysTheRoundsCoinsASecondTimeOnce)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    // The seed's board opens with a swap of the top row's second gem down that matches three reds;
    // the Ziror Ovor's coins are what the round earns. On the results the x2 (520, 340), then the
    // results once the ad has paid, and HOME.
    const std::string script = tp::kTermsAcceptedNoAge + tp::kClosePromotion +
                               "idle\ntap 320 660\nwait BoostLoadOutView\nframes 10\ntap 470 885\n"
                               "wait GameUI\nframes 120\nswipe 148 249 148 318\nframes 90\n"
                               "wait GameEnd\nframes 300\ntexts " +
                               At("offer.txt") + "\ntap 520 340\nframes 60\nwait GameEnd\nframes 240\ntexts " +
                               At("paid.txt") + "\ntap 450 840\nwait MainMenu\nidle\nframes 60\ntexts " +
                               At("menu.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--seed 7 --rare-gem zirorOvor --ask-consent --no-web-engine"), "");
    const tp::ScreenTexts offer = tp::ReadScreenTexts(At("offer.txt"));
    const int64_t earned = tp::AmountIn(tp::FirstText(offer, "Text_Currency"));
    const int64_t before = tp::AmountIn(tp::FirstText(offer, "Text_Coin"));
    ASSERT_GT(earned, 0) << tp::FileText(At("offer.txt"));
    EXPECT_EQ(tp::FirstText(offer, "Text_WatchAd"), "x2") << "the offer beside the round's coins";
    // Paid: the card's coins are twice the round's, the balance holds them a second time, and the
    // offer is gone.
    const tp::ScreenTexts paid = tp::ReadScreenTexts(At("paid.txt"));
    EXPECT_EQ(tp::AmountIn(tp::FirstText(paid, "Text_Currency")), 2 * earned) << tp::FileText(At("paid.txt"));
    EXPECT_EQ(tp::AmountIn(tp::FirstText(paid, "Text_Coin")), before + earned);
    EXPECT_EQ(tp::FirstText(paid, "Text_WatchAd"), "<none>") << "the offer stayed after it paid";
    EXPECT_EQ(tp::AmountIn(tp::FirstText(tp::ReadScreenTexts(At("menu.txt")), "Text_Coin")), before + earned);
    // The next start reports the doubled coins with the round's: the server holds the balance the
    // device showed, once, and the menu shows it again.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\ntexts " + At("next.txt") + "\n"), "");
    EXPECT_EQ(tp::AmountIn(tp::FirstText(tp::ReadScreenTexts(At("next.txt")), "Text_Coin")), before + earned);
    const Json::Value wallet = tp::WaitForPlayerRecord(
        mDir / "server", [&](const Json::Value& record) { return record["coins"].asInt64() == before + earned; });
    EXPECT_EQ(wallet["coins"].asInt64(), before + earned) << "the server's wallet is not the device's";
    // The day's one double-coins ad is used: the next round's results, with an ad ready as before
    // (the birth month asked again, not now), offer none.
    ASSERT_EQ(
        RunProgram("wait BirthMonthPopup\nframes 10\n" + std::string(tp::kTapNotNow) +
                       "wait MainMenu\nidle\nframes 30\ntap 320 660\nwait BoostLoadOutView\nframes 10\ntap 470 885\n"
                       "wait GameUI\nframes 120\nswipe 148 249 148 318\nframes 90\nwait GameEnd\nframes 300\ntexts " +
                       At("again.txt") + "\n",
                   "--seed 7 --rare-gem zirorOvor --ask-consent --no-web-engine"),
        "");
    const tp::ScreenTexts again = tp::ReadScreenTexts(At("again.txt"));
    EXPECT_GT(tp::AmountIn(tp::FirstText(again, "Text_Currency")), 0) << tp::FileText(At("again.txt"));
    EXPECT_EQ(tp::FirstText(again, "Text_WatchAd"), "<none>") << "a second double-coins ad the day allows no more of";
}

}  // namespace
