// A spin earned by watching a rewarded video, as a player gets one: the program under Xvfb against
// the local game server. With the day's free spin used, the spin board's packs offer WATCH AD; the
// ad plays through the stand-in mediation client, the server grants the spin and its answer is
// lost on the way back. The next start sends the report again under the same transaction, and the
// server, which knows it, grants the spin once; the start after that has nothing left to send.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

constexpr const char* kTrackAd = "kruspV2/trackAd.php";

class AdSpinRewardFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    // Only SPIN is opened: its unlock alone (FeatureUnlockFlowTest plays it open).
    AdSpinRewardFlowTest() : TimelineFlowTest("tavo_adspin") { mProfileFlags = {"dailyspinunlocked"}; }
    void SetUp() override
    {
        TimelineFlowTest::SetUp();
        WriteAdsThatPay();
        WriteCoinsOnlySpinBoard();
    }
    // The transactions of the daily-spin ad reports the server received, in order.
    std::vector<std::string> AdSpinTransactions()
    {
        std::vector<std::string> ids;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(kTrackAd))
            if (request.Param("placement") == "DAILYSPIN")
                ids.push_back(request.Param("txn"));
        return ids;
    }
};

TEST_F(AdSpinRewardFlowTest, ASpinWhoseAnswerWasLostIsGrantedOnceByTheNextStart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The server grants every report; the first one leaves a mark, and no answer reaches the
    // client (the connection drops before the body).
    const std::string applied = At("applied");
    const TavoServer::RouteHandler track = TavoProgramTest::LoseAdReportAnswers(mLocal.Server(), "DAILYSPIN", applied);
    ASSERT_TRUE(track);
    // Window points: the design (640 x 960, y up) turned upside down. SPIN, the board's free spin,
    // CLAIM (tapped until the board is in front again: it takes a tap only once the server has
    // answered the claim); then the packs' WATCH AD, once the packs offer it.
    const std::string script = TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + "idle\n" +
                               TavoProgramTest::kFreeSpinClaimedToAdOffer + "texts " + At("packs.txt") +
                               "\ntap 320 690\nwaitfile " + applied + "\nframes 30\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "") << Output();
    ASSERT_EQ(FirstText(ReadScreenTexts(At("packs.txt")), "Text_WatchAD"), "WATCH AD");
    const std::vector<std::string> first = AdSpinTransactions();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].size(), 32u);
    const std::string player = mLocal.Server().GetRequests(kTrackAd).front().Param("secondary_id");
    EXPECT_EQ(mLocal.Game().GetPlayer(player)["spinBoard"].get("freeAdSpin", 0).asInt(), 1);

    // The next start, with the server answering again: the kept report goes once more, under its
    // transaction, and the server grants nothing twice.
    mLocal.Server().AddRoute(kTrackAd, track);
    ASSERT_EQ(
        Run({"", "waitlog spin board: the server answered a kept ad spin's report\nframes 30\n", "--no-web-engine"}),
        "")
        << Output();
    const std::vector<std::string> sent = AdSpinTransactions();
    ASSERT_EQ(sent.size(), 2u) << "the kept report was not sent again, or sent more than once";
    EXPECT_EQ(sent[1], sent[0]) << "a resend under another transaction";
    const Json::Value record = mLocal.Game().GetPlayer(player);
    EXPECT_EQ(record["spinBoard"].get("freeAdSpin", 0).asInt(), 1);
    EXPECT_EQ(record["spinBoard"]["adUsage"].get("count", "").asString(), "1");

    // Answered now: a third start sends nothing.
    ASSERT_EQ(Run({"", "wait MainMenu\nidle\nframes 60\n", "--no-web-engine"}), "") << Output();
    EXPECT_EQ(AdSpinTransactions().size(), 2u);
}

}  // namespace
