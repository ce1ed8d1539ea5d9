// SPIN when the spin board cannot open, as a player meets it: the program under Xvfb against the
// local game server. The server's catalogue has no board to play, or cannot be had at all; the
// program says which in a popup in front of the main menu, whose OK leaves the main menu there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

struct NoBoardCase {
    const char* name;
    // The catalogue's answer fails on the server's side (else it lists no board).
    bool catalogueFails;
    const char* title;
    const char* message;
};

void PrintTo(const NoBoardCase& row, std::ostream* out) { *out << row.name; }

class SpinBoardUnavailableFlowTest : public TavoProgramTest::ProgramFlowTest,
                                     public ::testing::WithParamInterface<NoBoardCase> {
protected:
    SpinBoardUnavailableFlowTest() : ProgramFlowTest("spinunavailable")
    {
        mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"dailyspinunlocked"});
    }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        if (GetParam().catalogueFails) {
            mLocal.Server().AddRoute("kruspV2/getSpinBoards.php",
                                     [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
                                         return TavoServer::ServerReply::Status(500);
                                     });
        } else {
            fs::create_directories(mDir / "server" / "data");
            std::ofstream(mDir / "server" / "data" / "spinboards.json")
                << R"({"tileHighlightMSec": 300, "boards": []})";
        }
    }
};

// SPIN at (240, 830); the popup's OK at (320, 570).
TEST_P(SpinBoardUnavailableFlowTest, SpinWithoutABoardSaysWhyInFrontOfTheMainMenu)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const NoBoardCase& row = GetParam();
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 240 830\nwait GenericPopup\nframes 20\ntexts " + At("popup.txt") +
                         "\nshot " + At("popup.png") + "\ntap 320 570\nwait MainMenu\nframes 30\ntexts " +
                         At("after.txt") + "\n"),
              "");
    const auto popup = ReadScreenTexts(At("popup.txt"));
    const auto [from, to] = popup.equal_range("@popup");
    std::vector<std::string> queue;
    for (auto it = from; it != to; ++it)
        queue.push_back(it->second);
    EXPECT_EQ(queue, std::vector<std::string>{"GenericPopup shown"});
    EXPECT_TRUE(ShowsText(popup, "Text_Notify_Header", row.title)) << FirstText(popup, "Text_Notify_Header");
    EXPECT_TRUE(ShowsText(popup, "Text_Notify_Desc", row.message)) << FirstText(popup, "Text_Notify_Desc");
    EXPECT_TRUE(ShowsText(popup, "Text_YES_Button", "OK"));
    EXPECT_EQ(popup.count("Text_No_Button"), 0u) << "a second button";
    EXPECT_EQ(popup.count("Text_Message"), 0u) << "the loader stayed";
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("popup.png"), shot));
    int panel = 0;
    for (int y = 330; y < 630; ++y)
        for (int x = 70; x < 570; ++x)
            panel += shot.At(x, y) == 0x285AAAu;
    EXPECT_GT(panel, 60000) << "the popup's panel is covered";
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(after.count("@popup"), 0u) << "a popup over the main menu";
    EXPECT_TRUE(ShowsText(after, "Label", "SPIN"));
}

INSTANTIATE_TEST_SUITE_P(
    NoBoard, SpinBoardUnavailableFlowTest,
    ::testing::Values(NoBoardCase{"NoBoardListed", false, "Oops!",
                                  "Duzav Uduz is currently unavailable. Please check back later."},
                      NoBoardCase{"CatalogueFailed", true, "Uh Oh!",
                                  "We couldn't access the Duzav Uduz. Please check your network connection and try "
                                  "again."}),
    [](const ::testing::TestParamInfo<NoBoardCase>& info) { return std::string(info.param.name); });

}  // namespace
