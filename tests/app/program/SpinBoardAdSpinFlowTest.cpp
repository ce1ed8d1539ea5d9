// A spin earned by watching a rewarded video, and what the program says of it: the program under
// Xvfb against the local game server. With the day's free spin used, the spin packs offer an ad;
// the ad plays through the stand-in mediation client and the server is told of it. The server
// grants the spin, refuses it (the day's ads were counted to their cap meanwhile, on another
// device) or fails; the program says which in a popup in front of the board, and the server holds
// the spin only when it granted it.

#include <gtest/gtest.h>

#include <json/json.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GenericPopupShots.h"
#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

constexpr const char* kAdReportRoute = "kruspV2/trackAd.php";

struct AdSpinCase {
    const char* name;
    // The day's ads counted to their cap on the server just before the report arrives.
    bool cappedMeanwhile;
    // The first report's answer is a server failure.
    bool serverFails;
    const char* title;
    const char* message;
    bool retry;
    int adSpinsAfter;
};

void PrintTo(const AdSpinCase& row, std::ostream* out) { *out << row.name; }

constexpr const char* kEarned = "You have earned an extra spin by watching Ad.";

const std::vector<AdSpinCase>& AdSpinCases()
{
    static const std::vector<AdSpinCase> cases = {
        {"Granted", false, false, "EXTRA SPIN", kEarned, false, 1},
        {"CappedMeanwhile", true, false, "Error!",
         "Something went wrong while processing your reward. Please check your network connection and try again "
         "later.",
         false, 0},
        {"ServerFailed", false, true, "Error!",
         "Ad rewards only available when connected to the Internet.  Please check your network connection and try "
         "again.",
         true, 1},
    };
    return cases;
}

class SpinBoardAdSpinFlowTest : public TavoProgramTest::TimelineFlowTest,
                                public ::testing::WithParamInterface<AdSpinCase> {
protected:
    // Only SPIN is opened: its unlock alone (FeatureUnlockFlowTest plays it open).
    SpinBoardAdSpinFlowTest() : TimelineFlowTest("tavo_adspinresult") { mProfileFlags = {"dailyspinunlocked"}; }
    void SetUp() override
    {
        TimelineFlowTest::SetUp();
        WriteAdsThatPay();
        WriteCoinsOnlySpinBoard();
        const AdSpinCase row = GetParam();
        const TavoServer::RouteHandler track = mLocal.Server().GetRoute(kAdReportRoute);
        ASSERT_TRUE(track);
        TavoServer::LocalGame& game = mLocal.Game();
        mLocal.Server().AddRoute(
            kAdReportRoute, [track, &game, row, first = std::make_shared<std::atomic<bool>>(true)](
                                const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
                if (request.Param("placement") == "DAILYSPIN" && first->exchange(false)) {
                    if (row.cappedMeanwhile)
                        game.WithPlayer(TavoServer::LocalGame::PlayerIdOf(request), [&](Json::Value& p) {
                            Json::Value& usage = p["spinBoard"]["adUsage"];
                            usage["boardId"] = request.Param("boardId");
                            usage["count"] = "99";
                            usage["day"] = TavoServer::ServerClockNow() / 86400;
                        });
                    if (row.serverFails)
                        return TavoServer::ServerReply::Status(500);
                }
                return track(request, server);
            });
    }
};

TEST_P(SpinBoardAdSpinFlowTest, TheAdsRewardIsToldInFrontOfTheBoardAndHeldOnlyWhenGranted)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const AdSpinCase& row = GetParam();
    // Window points: SPIN, the board's free spin, CLAIM (tapped until the board is in front
    // again); the packs' WATCH AD at (320, 690) once they offer it; the popup's lone OK at
    // (320, 570), its RETRY at (210, 570).
    const std::string then = row.retry ? "tap 210 570\nwaitlog spin board: the server answered a kept ad spin's "
                                         "report\nwait GenericPopup\nframes 20\ntexts " +
                                             At("again.txt") + "\ntap 320 570\n"
                                       : "tap 320 570\n";
    const std::string script = TavoProgramTest::kTermsAsked +
                               "tap 210 570\n"                                     // Accept the terms
                               "wait BirthMonthPopup\nframes 10\ntap 430 640\n" +  // no age given
                               TavoProgramTest::kClosePromotion +
                               "idle\n" + TavoProgramTest::kFreeSpinClaimedToAdOffer + "texts " + At("packs.txt") +
                               "\ntap 320 690\nwait GenericPopup\nframes 20\ntexts " + At("popup.txt") + "\nshot " +
                               At("popup.png") + "\n" + then + "wait SpinBoard\nframes 30\ntexts " + At("after.txt") +
                               "\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "") << Output();
    EXPECT_EQ(FirstText(ReadScreenTexts(At("packs.txt")), "Text_WatchAD"), "WATCH AD");

    const auto popup = ReadScreenTexts(At("popup.txt"));
    const std::vector<std::string> queue = TavoProgramTest::PopupQueue(popup);
    ASSERT_FALSE(queue.empty());
    EXPECT_EQ(queue.front(), "GenericPopup shown");
    EXPECT_EQ(queue.back(), "SpinBoard shown");
    if (row.retry) {
        TavoProgramTest::ExpectGenericPopup(popup, row.title, row.message, "RETRY", "CLOSE");
        // RETRY told the server again, which granted the spin.
        TavoProgramTest::ExpectGenericPopup(ReadScreenTexts(At("again.txt")), "EXTRA SPIN", kEarned, "OK");
    } else {
        TavoProgramTest::ExpectGenericPopup(popup, row.title, row.message, "OK");
    }
    TavoProgramTest::ExpectGenericPopupPanelInFront(At("popup.png"));
    // The board offers the ad's spin only when the server holds it.
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(TavoProgramTest::PopupQueue(after), std::vector<std::string>{"SpinBoard shown"});
    EXPECT_EQ(ShowsText(after, "Text_FreeSpinAvailable", "FREE SPIN AVAILABLE!"), row.adSpinsAfter > 0);
    EXPECT_EQ(ShowsText(after, "btn_FreeSpinClaim_Text", "FREE SPIN"), row.adSpinsAfter > 0);

    // The server holds the spin only when it granted it, and once.
    const std::vector<TavoServer::ServerRequest> reports = mLocal.Server().GetRequests(kAdReportRoute);
    ASSERT_FALSE(reports.empty());
    const Json::Value record = mLocal.Game().GetPlayer(reports.front().Param("secondary_id"));
    EXPECT_EQ(record["spinBoard"].get("freeAdSpin", 0).asInt(), row.adSpinsAfter);
}

INSTANTIATE_TEST_SUITE_P(Answers, SpinBoardAdSpinFlowTest, ::testing::ValuesIn(AdSpinCases()),
                         [](const ::testing::TestParamInfo<AdSpinCase>& info) { return std::string(info.param.name); });

}  // namespace
