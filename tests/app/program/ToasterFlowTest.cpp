#include <ctime>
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
        TavoProgramTest::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", std::time(nullptr));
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
    ASSERT_EQ(RunProgram(std::string(TavoProgramTest::kTermsAsked + "tap 210 570\nwait BirthMonthPopup\nframes 10\n"
                                                                    "tap 430 640\n") +
                             TavoProgramTest::kClosePromotion + kTapTheToaster + "frames 60\ntexts " + At("board.txt") +
                             "\nframes 300\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests("iosUniversal/updateUserV2.php"), 1u);
    const auto board = ReadScreenTexts(At("board.txt"));
    EXPECT_EQ(FirstText(board, "Text_Header_CenterAligned"), "YOUR QUEST AWAITS!") << "the toaster tapped";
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
    EXPECT_EQ(FirstText(ReadScreenTexts(At("menu.txt")), "Text_Header_CenterAligned"), "");
    EXPECT_EQ(ReadScreenTexts(At("after.txt")).count("TaskProgressText"), 0u) << "no board without the toaster";
}

} // namespace
