// The end of a bought premium board, as a player meets it: the program under Xvfb against the
// local game server. The board's end is told once, in a popup in front of the spin board, whether
// it ended before the board was opened or while the board stood open (the player left the game
// with the board up and came back after its end); its OK leaves the board in front, and the next
// start, which opens the board again, tells it no more.

#include <gtest/gtest.h>

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GenericPopupShots.h"
#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::PopupQueue;
using TavoProgramTest::ReadScreenTexts;

struct PremiumEnd {
    const char* name;
    // When the bought board ends, from the test's start (negative: before it). A scripted run's
    // clock goes by its frames, which run back to back for as long as the way to the board takes
    // (the longer, the more loaded the machine): a board still open lasts the day a bought one
    // lasts, and its end comes by the server's clock, moved past it once the board has shown.
    int secondsLeft;
};

void PrintTo(const PremiumEnd& row, std::ostream* out) { *out << row.name; }

// A player past the spin board's lessons who bought the premium board earlier.
class SpinBoardPremiumEndFlowTest : public TavoProgramTest::ProgramFlowTest,
                                    public ::testing::WithParamInterface<PremiumEnd> {
protected:
    SpinBoardPremiumEndFlowTest() : ProgramFlowTest("spinpremiumend")
    {
        mProfileFlags = {"dailyspinunlocked", "regularBoardFTUECompleted"};
    }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        fs::create_directories(mDir / "server" / "data");
        Json::Value player;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player));
        Json::Value& premium = player["spinBoard"]["progress"]["premium"];
        // On the server's clock, which the fixture may have put an hour behind the machine's.
        mEnd = TavoServer::ServerClockNow() + GetParam().secondsLeft;
        premium["boardId"] = "premium-deluxe";
        premium["boardResetTime"] = mEnd;
        premium["claimBits"] = 0;
        premium["upgradeBits"] = 0;
        premium["boardIteration"] = 1;
        std::ofstream(mDir / "server" / "data" / "player_defaults.json") << TavoServer::WriteJson(player);
    }
    Json::Int64 mEnd = 0;
};

// The popup's OK at (320, 570).
TEST_P(SpinBoardPremiumEndFlowTest, TheBoughtBoardsEndIsToldOnceInFrontOfTheBoard)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const TavoProgramTest::ServerClockOffset restored;
    // A board open while it runs: once its countdown has been read, the player leaves the game and
    // comes back past the board's end, and the return asks the server's time, which has moved on.
    const bool open = GetParam().secondsLeft > 0;
    std::string away;
    if (open) {
        const std::string route = "kruspV2/getCurrentServerTime.php";
        const TavoServer::RouteHandler served = mLocal.Server().GetRoute(route);
        ASSERT_TRUE(served) << route;
        mLocal.Server().AddRoute(
            route, [served, read = At("board.txt"), past = restored.previous + GetParam().secondsLeft + 60](
                       const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
                if (fs::exists(read))
                    TavoServer::SetServerClockOffset(past);
                return served(request, server);
            });
        away = "minimize\nrestore\n";
    }
    const std::string failure = RunProgram(
        TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 10\ntexts " +
        At("board.txt") + "\n" + away + "wait GenericPopup\nframes 20\ntexts " + At("told.txt") + "\nshot " +
        At("told.png") + "\ntap 320 570\nwait SpinBoard\nframes 30\ntexts " + At("after.txt") + "\n");
    ASSERT_EQ(failure, "");

    if (open) {
        // Opened while the bought board still ran: its countdown showed.
        EXPECT_EQ(FirstText(ReadScreenTexts(At("board.txt")), "Text_BoardResetMessage"), "EXPIRES IN ");
    }
    const auto told = ReadScreenTexts(At("told.txt"));
    EXPECT_EQ(PopupQueue(told), (std::vector<std::string>{"GenericPopup shown", "SpinBoard shown"}));
    TavoProgramTest::ExpectGenericPopup(
        told, "Access Expired",
        "Deluxe Spin access has ended. Upgrade again from the Deluxe Spin preview page anytime.", "OK");
    TavoProgramTest::ExpectGenericPopupPanelInFront(At("told.png"));
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(PopupQueue(after), std::vector<std::string>{"SpinBoard shown"});
    EXPECT_NE(FirstText(after, "Text_BoardResetMessage"), "EXPIRES IN ") << "the ended board still counts down";

    // The next start opens the board again and has nothing more to tell.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\ntapuntil SpinBoard 240 830\n"
                         "waitlog spin board: the premium board's end was told before\nframes 30\ntexts " +
                         At("again.txt") + "\n"),
              "");
    const auto again = ReadScreenTexts(At("again.txt"));
    EXPECT_EQ(PopupQueue(again), std::vector<std::string>{"SpinBoard shown"});
    EXPECT_EQ(again.count("Text_Notify_Header"), 0u) << FirstText(again, "Text_Notify_Header");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_EQ(log.find("spin board: the premium board's end is told"), std::string::npos) << "told again";
}

INSTANTIATE_TEST_SUITE_P(Ends, SpinBoardPremiumEndFlowTest,
                         ::testing::Values(PremiumEnd{"BeforeTheBoardOpens", -600}, PremiumEnd{"WhileItIsOpen", 86400}),
                         [](const ::testing::TestParamInfo<PremiumEnd>& info) { return std::string(info.param.name); });

}  // namespace
