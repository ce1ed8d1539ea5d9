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
#include <fstream>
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
    const std::string script = TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + "idle\n" +
                               TavoProgramTest::kFreeSpinClaimedToAdOffer + "texts " + At("packs.txt") +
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

// On a desktop set to Germany the packs' WATCH AD first asks whether to watch the video, in the
// generic popup's German consent style: its own two buttons carry "Ja" and "Nein" (the ordinary
// pair stays hidden), and its "Ja" plays the ad, which the server is told of.
class SpinBoardGermanAdFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    SpinBoardGermanAdFlowTest() : TimelineFlowTest("tavo_germanad") { mProfileFlags = {"dailyspinunlocked"}; }
    void SetUp() override
    {
        TimelineFlowTest::SetUp();
        WriteAdsThatPay();
        WriteCoinsOnlySpinBoard();
    }
    // The button a placed text of the dump stands in ("@place <node> text ... in <button> box ...").
    static std::vector<std::string> ButtonsHolding(const fs::path& texts, const std::string& node)
    {
        std::vector<std::string> buttons;
        std::ifstream in(texts);
        const std::string prefix = "@place " + node + " text ";
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find(" in ");
            if (line.rfind(prefix, 0) == 0 && at != std::string::npos)
                buttons.push_back(line.substr(at + 4, line.find(' ', at + 4) - at - 4));
        }
        return buttons;
    }
};

TEST_F(SpinBoardGermanAdFlowTest, TheWatchAdQuestionComesInTheGermanConsentStyleAndItsJaPlaysTheAd)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The packs' WATCH AD at (320, 690); the consent style's "Ja" at (210, 570).
    const std::string script = TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + "idle\n" +
                               TavoProgramTest::kFreeSpinClaimedToAdOffer +
                               "tap 320 690\nwait GenericPopup\nframes 20\n" + "texts " + At("asked.txt") +
                               "\ntap 210 570\nframes 30\nidle\n";
    ProgramRun german{std::string(), script, "--ask-consent --no-web-engine"};
    german.launcher = "env LC_ALL=de_DE.UTF-8";
    ASSERT_EQ(Run(german), "") << Output();
    const auto asked = ReadScreenTexts(At("asked.txt"));
    EXPECT_EQ(FirstText(asked, "Text_Notify_Header"), "Info") << TavoProgramTest::FileText(At("asked.txt"));
    EXPECT_EQ(FirstText(asked, "Text_Notify_Desc"), "Video ansehen, um eine Belohnung zu verdienen?");
    EXPECT_EQ(ButtonsHolding(At("asked.txt"), "Text_YES_Button"), std::vector<std::string>{"Btn_Yes_GDPR"})
        << TavoProgramTest::FileText(At("asked.txt"));
    EXPECT_EQ(ButtonsHolding(At("asked.txt"), "Text_NO_Button"), std::vector<std::string>{"Btn_No_GDPR"});
    EXPECT_TRUE(ButtonsHolding(At("asked.txt"), "Text_No_Button").empty()) << "the ordinary pair is shown";
    EXPECT_TRUE(ShowsText(asked, "Text_YES_Button", "Ja"));
    EXPECT_TRUE(ShowsText(asked, "Text_NO_Button", "Nein"));
    // "Ja" played the ad: the server was told of it.
    EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kAdReportRoute));
}

// What the player services' tracking tells of the board, once the player has accepted the terms:
// its opening from the main menu (4110) with the board and the free spin waiting; the free
// spin's claim (4124) with the board, the cell the server claimed, its reward and weight, the
// spin it was paid with and the board's end; and the spin a watched ad earned (3648), whose
// empty slots go out as empty slots, and which the metrics service hears as a coin report.
class SpinBoardTrackingFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    SpinBoardTrackingFlowTest() : TimelineFlowTest("tavo_spintracking") { mProfileFlags = {"dailyspinunlocked"}; }
    void SetUp() override
    {
        TimelineFlowTest::SetUp();
        WriteAdsThatPay();
        WriteCoinsOnlySpinBoard();
    }
    // The events of one type whose first value is `first` (any, when empty) the server's tracking
    // log holds once it holds `marker`.
    std::vector<Json::Value> Tracked(const std::string& type, const std::string& first, const std::string& marker)
    {
        const std::string tracked = TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {marker});
        return TavoProgramTest::TrackedEvents(tracked, [&type, &first](const Json::Value& event) {
            return event["eventType"].asString() == type &&
                   (first.empty() || event["eventValue01"].asString() == first);
        });
    }
};

TEST_F(SpinBoardTrackingFlowTest, TheOpeningTheClaimAndTheAdsSpinAreTrackedWithTheirValues)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The free spin claimed, then the packs' WATCH AD at (320, 690) and the popup's OK.
    const std::string script = TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + "idle\n" +
                               TavoProgramTest::kFreeSpinClaimedToAdOffer +
                               "tap 320 690\nwait GenericPopup\nframes 20\ntap 320 570\nwait SpinBoard\nidle\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "") << Output();
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& record) {
        return record["spinBoard"]["progress"]["regular"].get("claimBits", 0).asInt64() != 0;
    });
    ASSERT_TRUE(player.isObject()) << "no cell claimed on the server";
    const Json::Value& regular = player["spinBoard"]["progress"]["regular"];
    const int64_t bits = regular["claimBits"].asInt64();
    int cell = 0;
    while (cell < 25 && (bits >> cell & 1) == 0)
        ++cell;
    ASSERT_EQ(bits, int64_t{1} << cell) << "one cell claimed";

    const std::vector<Json::Value> opened = Tracked("4110", "SpinBoard_Open", "SpinBoard_Open");
    ASSERT_FALSE(opened.empty());
    const Json::Value& open = opened.front();
    EXPECT_EQ(open["eventValue01"].asString(), "SpinBoard_Open") << TavoServer::WriteJson(open);
    EXPECT_EQ(open["eventValue02"].asString(), "MainMenu");
    EXPECT_EQ(open["eventValue03"].asString(), "regular|regular-weekly");
    EXPECT_EQ(open["eventValue04"].asString(), "0|1") << "no bought spin, the free spin waiting";

    const std::vector<Json::Value> claims = Tracked("4124", "regular-weekly|regular", "regular-weekly|regular");
    ASSERT_EQ(claims.size(), 1u);
    const Json::Value& claim = claims.front();
    EXPECT_EQ(claim["eventValue01"].asString(), "regular-weekly|regular") << TavoServer::WriteJson(claim);
    EXPECT_EQ(claim["eventValue02"].asString(), std::to_string(cell + 1));
    EXPECT_EQ(claim["eventValue03"].asString(), "normal");
    EXPECT_EQ(claim["eventValue04"].asString(), "coins|250");
    EXPECT_EQ(claim["eventValue05"].asString(), "10|1") << "the cell's weight, one cell claimed";
    EXPECT_EQ(claim["eventValue06"].asString(), "FreeSpin|0");
    const std::string ends = claim["eventValue07"].asString();
    EXPECT_EQ(ends.substr(0, ends.find('|')), std::to_string(regular["boardResetTime"].asInt64())) << ends;

    std::vector<Json::Value> inflows = Tracked("3648", "Inflow", "\"Spins\"");
    std::erase_if(inflows, [](const Json::Value& event) { return event["eventValue03"].asString() != "Spins"; });
    ASSERT_EQ(inflows.size(), 1u) << "the ad's spin";
    const Json::Value& inflow = inflows.front();
    EXPECT_EQ(inflow["eventValue01"].asString(), "Inflow") << TavoServer::WriteJson(inflow);
    EXPECT_EQ(inflow["eventValue02"].asString(), "QZ2");
    EXPECT_EQ(inflow["eventValue03"].asString(), "Spins");
    EXPECT_EQ(inflow["eventValue04"].asString(), "1");
    // Its fifth slot is an empty slot (key type 0), as in the currencies' own inflows, not an
    // empty text; its tenth is not there.
    EXPECT_EQ(inflow.get("eventKeyType05", "0").asString(), "0");
    EXPECT_FALSE(inflow.isMember("eventValue10"));
    EXPECT_FALSE(inflow["eventValue08"].asString().empty()) << "the device";

    // The same spin goes to the metrics service as a coin report (through the one metrics wrapper
    // of the process): the server's environment, the device, "QZ2" "Spins", one, the coin balance.
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server" / "metrics.log", {"\"Spins\""});
    const std::vector<Json::Value> reports =
        TavoProgramTest::LoggedEntries(metrics, "payloads", [](const Json::Value& report) {
            return report["MetricsType"].asString() == "GameCurrencyCoins" && report["Subtype"].asString() == "Spins";
        });
    ASSERT_EQ(reports.size(), 1u) << metrics.substr(0, 2000);
    const Json::Value& report = reports.front();
    EXPECT_EQ(report["Source"].asString(), "QZ2") << TavoServer::WriteJson(report);
    EXPECT_EQ(report["Amount"].asInt64(), 1);
    EXPECT_GT(report["CurrentBalance"].asInt64(), 0);
    EXPECT_FALSE(report["Environment"].asString().empty());
    EXPECT_FALSE(report["DeviceID"].asString().empty());
}

}  // namespace
