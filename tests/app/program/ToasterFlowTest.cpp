#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

// Window points (the design's 640 x 960, y down): the toaster's banner slides in under the top
// edge; its right end, between the currency panel and the store button, is nothing else's.
constexpr const char* kTapTheToaster = "tapuntil VKQScene 527 45\n";

class ToasterFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // A player who has met the quest board (toasters show only then) and saw it a moment ago, so
    // that the main menu does not open it by itself: only the toaster's tap does.
    ToasterFlowTest() : ProgramFlowTest("toasterflow") { mProfileFlags = {"vkqUnlocked"}; }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        TavoProgramTest::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());
    }
};

// The server's welcome toaster rides on the first user report: it slides in over the main menu
// with the server's heading and a tap on it follows its link to the quest board. The server gives
// it once: at the next start the same tap opens nothing.
TEST_F(ToasterFlowTest, AToasterFromTheServerShowsOnceAndATapFollowsItsLink)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The tracking posts each second; the run lasts for some posts.
    WriteDirectorPostingEachSecond();
    // Play the server has not heard of before each start: each start has a report to send, which
    // the toaster can ride on (a start without play sends none).
    TavoProgramTest::WriteUnreportedExperience(mDir / "data", 40);
    // The terms accepted (pressed twice in case they came late), no age given; the promotion over
    // the first main menu closed; then the toaster, tapped from the moment the menu is free, as it
    // may come with the menu.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + kTapTheToaster +
                             "frames 60\ntexts " + At("board.txt") + "\nframes 300\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/updateUserV2.php"), 1u);
    const auto board = ReadScreenTexts(At("board.txt"));
    // The tapped toaster left with the menu: the board it opened stands alone.
    EXPECT_EQ(FirstText(board, "Text_Header_CenterAligned"), "<none>") << "a toaster over the board";
    EXPECT_GT(board.count("TaskProgressText"), 0u) << "the quest board's tasks";
    // The toaster's result, tapped, went out with the game's tracking.
    const std::string tracked =
        TavoProgramTest::WaitForTexts(mDir / "server" / "tracking.log", {"\"4133\"", "YOUR QUEST AWAITS!"});
    EXPECT_NE(tracked.find("\"4133\""), std::string::npos) << tracked.substr(0, 2000);
    EXPECT_NE(tracked.find("\"YOUR QUEST AWAITS!\",\"eventValue04\":\"Yes\""), std::string::npos) << "tracked as tapped";

    TavoProgramTest::WriteUnreportedExperience(mDir / "data", 40);
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 300\ntexts " + At("menu.txt") + "\ntap 527 45\nframes 60\ntexts " +
                         At("after.txt") + "\n"),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/updateUserV2.php"), 2u);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu.txt")), "Text_Header_CenterAligned"), "<none>") << "an empty banner";
    EXPECT_EQ(ReadScreenTexts(At("after.txt")).count("TaskProgressText"), 0u) << "no board without the toaster";
}

// The window's pixels of the toaster's green backer in its band under the top edge (rows 0 to
// 140): the banner that slides in there.
int BannerGreen(const std::string& picture)
{
    return TavoProgramTest::CountPixels(picture, 0, 0, 640, 140, [](uint32_t c) {
        const int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF),
                  b = static_cast<int>(c & 0xFF);
        return g > r + 60 && g > b + 40;
    });
}

class QuestBoardToasterFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // A player who has met the quest board and has not seen it lately: the main menu opens it by
    // itself.
    QuestBoardToasterFlowTest() : ProgramFlowTest("questboardtoaster") { mProfileFlags = {"vkqUnlocked"}; }
};

// The quest toaster leads to the quest board: while the board is in front it waits (it would
// cover the board's X and lead where the player is), and once the board is closed it slides in
// over the main menu with its heading.
TEST_F(QuestBoardToasterFlowTest, TheBoardInFrontHoldsTheQuestToasterUntilItCloses)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A report to send at the start: the welcome toaster rides on its reply.
    TavoProgramTest::WriteUnreportedExperience(mDir / "data", 40);
    // Two pictures of the board once the toaster is in the queue, longer than a toaster takes to
    // come (a tick of a second and its intro) and stay; then the board's X, the promotion that
    // follows it closed, and the menu once the toaster shows.
    ASSERT_EQ(RunProgram("wait MainMenu\nwait VKQScene\nwaitlog toaster queued: YOUR QUEST AWAITS!\nframes 90\nshot " +
                         At("board1.png") + "\ntexts " + At("board1.txt") + "\nframes 90\nshot " + At("board2.png") +
                         "\ntexts " + At("board2.txt") + "\ntap 600 50\n" + TavoProgramTest::kClosePromotion +
                         "waitlog toaster shows: YOUR QUEST AWAITS!\nframes 30\nshot " + At("menu.png") + "\ntexts " +
                         At("menu.txt") + "\n"),
              "");
    for (const char* shot : {"board1", "board2"}) {
        SCOPED_TRACE(shot);
        const auto texts = ReadScreenTexts(At(std::string(shot) + ".txt"));
        EXPECT_TRUE(TavoProgramTest::ShowsText(texts, "@popup", "VKQScene shown"));
        EXPECT_EQ(FirstText(texts, "Text_Header_CenterAligned"), "<none>");
        EXPECT_LT(BannerGreen(At(std::string(shot) + ".png")), 100) << "the banner over the board";
    }
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_EQ(FirstText(menu, "Text_Header_CenterAligned"), "YOUR QUEST AWAITS!");
    EXPECT_EQ(FirstText(menu, "TaskProgressText"), "<none>") << "the board closed";
    EXPECT_GT(BannerGreen(At("menu.png")), 5000) << "the banner over the menu";
    // The server gave its toaster once, and keeps that.
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const size_t queued = log.find("toaster queued: YOUR QUEST AWAITS!");
    ASSERT_NE(queued, std::string::npos);
    EXPECT_EQ(log.find("toaster queued:", queued + 1), std::string::npos) << "queued twice";
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& p) { return p["toastersSent"].isMember("quest-welcome"); });
    EXPECT_TRUE(player["toastersSent"].isMember("quest-welcome"));
}

} // namespace
