// The spin board's clocks and spin counts as a player reads them: the program under Xvfb against
// the local game server. Under the board the popup names how long the board has left, in white
// while more than an hour is left and in red in its last hour; with the day's free spin spent it
// counts down to the next one, says how many spins are left and offers the paid claim instead of
// the free one. Its "?", like the store's on its spin packs, opens the board's how-to-play popup,
// which only its X closes.

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "GenericPopupShots.h"
#include "ProgramFlowFixture.h"
#include "tools/gameserver/LocalGame.h"

namespace SpinBoardClocks {
namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::PopupQueue;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// The window box (x0, y0, x1, y1; y down) of the first text of `node` that a "texts" file places
// ("@place <node> text l b r t ...", design points with y up on the 640 x 960 window).
struct WindowBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool found = false;
};

WindowBox PlaceOf(const std::string& textsFile, const std::string& node)
{
    WindowBox box;
    std::istringstream lines(TavoProgramTest::FileText(textsFile));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tag, name, text;
        float l = 0, b = 0, r = 0, t = 0;
        if (!(words >> tag >> name >> text >> l >> b >> r >> t) || tag != "@place" || name != node)
            continue;
        box = {static_cast<int>(l), 960 - static_cast<int>(t), static_cast<int>(r), 960 - static_cast<int>(b), true};
        break;
    }
    return box;
}

// The pixels of a text's box near one colour (its letters' cores, clear of their edges' blend).
int LetterPixels(const std::string& shot, const WindowBox& box, uint32_t colour)
{
    TavoProgramTest::Screenshot picture;
    if (!TavoProgramTest::ReadScreenshot(shot, picture))
        return -1;
    return TavoProgramTest::CountPixels(picture, box.x0, box.y0, box.x1, box.y1,
                                        [colour](uint32_t p) { return TavoProgramTest::NearColour(p, colour, 40); });
}

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLastHourRed = 0xFF3000;

// A countdown's whole minutes ("23h 59m", "1d", "39m 12s"); -1 for another text.
int CountdownMinutes(const std::string& text)
{
    int a = 0, b = 0, read = 0;
    const int length = static_cast<int>(text.size());
    if (std::sscanf(text.c_str(), "%dh %dm%n", &a, &b, &read) == 2 && read == length)
        return a * 60 + b;
    read = 0;
    if (std::sscanf(text.c_str(), "%dm %ds%n", &a, &b, &read) == 2 && read == length)
        return a;
    read = 0;
    if (std::sscanf(text.c_str(), "%dd%n", &a, &read) == 1 && read == length)
        return a * 24 * 60;
    return -1;
}

// What the board offers under it, with the day's free spin waiting or spent: each text, or none
// ("") where the other state shows its own.
void ExpectTheClaimOffered(const TavoProgramTest::ScreenTexts& shown, bool freeSpin)
{
    const struct {
        const char* node;
        const char* free;
        const char* spent;
    } kTexts[] = {{"Text_FreeSpinAvailable", "FREE SPIN AVAILABLE!", ""},
                  {"Text_FreeSpinMessage", "USE YOUR FREE SPIN", ""},
                  {"btn_FreeSpinClaim_Text", "FREE SPIN", ""},
                  {"Text_SpinsLeftMessage", "", "YOU HAVE 0 SPINS LEFT"},
                  {"Text_NextFreeSpin", "", "NEXT FREE SPIN IN"},
                  {"btn_Claim_Text", "", "SPIN"}};
    for (const auto& text : kTexts) {
        const std::string expected = freeSpin ? text.free : text.spent;
        if (expected.empty())
            EXPECT_EQ(shown.count(text.node), 0u) << text.node << ": " << FirstText(shown, text.node);
        else
            EXPECT_EQ(FirstText(shown, text.node), expected) << text.node;
    }
}

// Window points (640 x 960, y down): the menu's SPIN, the board's FREE SPIN, the reward popup's
// close, the board's "?".
constexpr const char* kOpenBoard = "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\n";
constexpr const char* kSpendTheFreeSpin =
    "tap 320 760\nwait SpinBoardReward\nframes 90\ntapuntil SpinBoard 320 580\nframes 30\n";

// A player past the board's lesson, with the day's free spin waiting.
class SpinBoardTimersFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SpinBoardTimersFlowTest() : ProgramFlowTest("spinboardtimers")
    {
        mProfileFlags = {"dailyspinunlocked", "regularBoardFTUECompleted"};
    }
    // The default catalogue, its regular board (of 250-coin cells) ending `seconds` from now by the server's clock (a
    // board's window counts from the start of the server's week).
    void ServeRegularBoardEndingIn(Json::Int64 seconds)
    {
        Json::Value catalogue;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("spinboards.json"), catalogue));
        const Json::Int64 now = TavoServer::ServerClockNow();
        for (Json::Value& board : catalogue["boards"])
            if (board["spinBoardId"].asString() == "regular-weekly") {
                board["endOffset"] = now - TavoServer::WeekStart(now) + seconds;
                // Every cell pays coins: no claim adds a spin to the count the board shows.
                ASSERT_TRUE(
                    TavoServer::ParseJson(R"([{"type": "coins", "value": 250, "weight": 10}])", board["cells"]));
            }
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "spinboards.json") << TavoServer::WriteJson(catalogue);
    }
    // The player bought the default premium board earlier; it ends `seconds` from now.
    void HoldPremiumBoardEndingIn(Json::Int64 seconds)
    {
        fs::create_directories(mDir / "server" / "data");
        Json::Value player;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player));
        Json::Value& premium = player["spinBoard"]["progress"]["premium"];
        premium["boardId"] = "premium-deluxe";
        premium["boardResetTime"] = TavoServer::ServerClockNow() + seconds;
        premium["claimBits"] = 0;
        premium["upgradeBits"] = 0;
        premium["boardIteration"] = 1;
        std::ofstream(mDir / "server" / "data" / "player_defaults.json") << TavoServer::WriteJson(player);
    }
};

// Two days, five hours and a half away the regular board's end reads in days and hours, in white;
// the last hour of a bought premium board reads in minutes and seconds, in red. Meanwhile the
// free spin is offered: its message and FREE SPIN, no count of spins, no countdown to the next.
TEST_F(SpinBoardTimersFlowTest, TheBoardsEndReadsInWhiteAndInItsLastHourInRed)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const struct {
        const char* name;
        bool premium;
        const char* message;
    } kBoards[] = {{"regular", false, "BOARD RESETS IN "}, {"premium", true, "EXPIRES IN "}};
    ServeRegularBoardEndingIn(2 * 86400 + 5 * 3600 + 30 * 60);
    for (const auto& board : kBoards) {
        SCOPED_TRACE(board.name);
        if (board.premium)
            HoldPremiumBoardEndingIn(40 * 60);
        const std::string texts = At(std::string(board.name) + ".txt"), shot = At(std::string(board.name) + ".png");
        ASSERT_EQ(
            RunProgram(TavoProgramTest::kClosePromotion + kOpenBoard + "texts " + texts + "\nshot " + shot + "\n"), "");
        const auto shown = ReadScreenTexts(texts);
        EXPECT_EQ(PopupQueue(shown), std::vector<std::string>{"SpinBoard shown"});
        EXPECT_EQ(FirstText(shown, "Text_BoardResetMessage"), board.message);
        const std::string left = FirstText(shown, "Text_BoardResetTimer");
        const WindowBox place = PlaceOf(texts, "Text_BoardResetTimer");
        ASSERT_TRUE(place.found) << TavoProgramTest::FileText(texts);
        if (board.premium) {
            const int minutes = CountdownMinutes(left);
            EXPECT_GE(minutes, 30) << left;
            EXPECT_LT(minutes, 40) << left << ": not minutes and seconds";
            EXPECT_NE(left.find('s'), std::string::npos) << left;
            EXPECT_GT(LetterPixels(shot, place, kLastHourRed), 20) << left;
            EXPECT_LT(LetterPixels(shot, place, kWhite), 10) << left;
        } else {
            EXPECT_EQ(left, "2d 5h");
            EXPECT_GT(LetterPixels(shot, place, kWhite), 20) << left;
            EXPECT_EQ(LetterPixels(shot, place, kLastHourRed), 0) << left;
        }
        ExpectTheClaimOffered(shown, true);
        EXPECT_EQ(shown.count("Text_NextFreeSpin_Timer"), 0u);
        // The next case is a new player again.
        fs::remove_all(mDir / "data");
        TavoProgramTest::WritePlayerProfileFlags(mDir / "data", mProfileFlags);
    }
}

// The free spin spent, the board says no spin is left, counts down the day to the next free one
// (a minute of the program's clock later, a minute less) and offers the paid claim.
TEST_F(SpinBoardTimersFlowTest, TheSpentFreeSpinLeavesNoSpinAndACountdownToTheNext)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ServeRegularBoardEndingIn(2 * 86400 + 5 * 3600 + 30 * 60);
    // The program's clock goes by its frames and may fall behind the server's while the way to the
    // claim takes longer than its frames say: five minutes of frames first, so that the countdown
    // reads below its whole day, in hours and minutes.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kOpenBoard + kSpendTheFreeSpin + "frames 9000\ntexts " +
                         At("spent.txt") + "\nframes 1800\ntexts " + At("later.txt") + "\n"),
              "");
    const auto spent = ReadScreenTexts(At("spent.txt"));
    EXPECT_EQ(PopupQueue(spent), std::vector<std::string>{"SpinBoard shown"});
    ExpectTheClaimOffered(spent, false);
    const int next = CountdownMinutes(FirstText(spent, "Text_NextFreeSpin_Timer"));
    EXPECT_GE(next, 23 * 60 + 40) << FirstText(spent, "Text_NextFreeSpin_Timer");
    EXPECT_LT(next, 24 * 60) << FirstText(spent, "Text_NextFreeSpin_Timer");
    const auto later = ReadScreenTexts(At("later.txt"));
    EXPECT_EQ(CountdownMinutes(FirstText(later, "Text_NextFreeSpin_Timer")), next - 1)
        << FirstText(later, "Text_NextFreeSpin_Timer");
    EXPECT_EQ(FirstText(later, "Text_BoardResetTimer"), "2d 5h");
    // The server holds the spent spin's day.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& p) { return p["spinBoard"].get("nextFree", 0).asInt64() > 0; });
    EXPECT_GT(player["spinBoard"].get("nextFree", 0).asInt64(), TavoServer::ServerClockNow() + 23 * 3600);
}

// The board's how-to-play, from the board's "?" and from the "?" of the store's spin packs: its
// page over the screen that opened it, which a tap beside its panel leaves up and its X closes.
TEST_F(SpinBoardTimersFlowTest, TheHowToPlayOpensFromTheBoardAndTheStoreAndOnlyItsXClosesIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const struct {
        const char* name;
        const char* open;
        const char* under;
    } kOpeners[] = {{"board", "idle\nframes 30\ntap 240 830\nwait SpinBoard\nframes 60\ntap 40 40\n", "SpinBoard"},
                    // The coin "+", the store's SPINS, its "?".
                    {"store",
                     "idle\nframes 20\ntap 297 40\nwait Store\nframes 40\ntap 545 230\nframes 40\ntap 570 895\n",
                     "Store"}};
    for (const auto& opener : kOpeners) {
        SCOPED_TRACE(opener.name);
        const std::string name = opener.name;
        // The page's X at (490, 350); beside its panel, over the dimmed screen under it, (320, 700).
        ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + opener.open +
                             "wait SpinBoardHowToPlay\nframes 30\ntexts " + At(name + "-help.txt") +
                             "\ntap 320 700\nframes 30\ntexts " + At(name + "-beside.txt") + "\ntap 490 350\nwait " +
                             opener.under + "\nframes 30\ntexts " + At(name + "-closed.txt") + "\n"),
                  "");
        const auto help = ReadScreenTexts(At(name + "-help.txt"));
        const std::vector<std::string> popups = PopupQueue(help);
        ASSERT_FALSE(popups.empty());
        EXPECT_EQ(popups.front(), "SpinBoardHowToPlay shown");
        EXPECT_TRUE(ShowsText(help, "Text_InfoTitle", "HOW TO PLAY"));
        const auto beside = ReadScreenTexts(At(name + "-beside.txt"));
        EXPECT_EQ(PopupQueue(beside), popups) << "a tap beside the panel changed the popups";
        const auto closed = ReadScreenTexts(At(name + "-closed.txt"));
        EXPECT_FALSE(ShowsText(closed, "Text_InfoTitle", "HOW TO PLAY"));
        EXPECT_FALSE(ShowsText(closed, "@popup", "SpinBoardHowToPlay shown"));
        EXPECT_EQ(PopupQueue(closed), std::vector<std::string>(popups.begin() + 1, popups.end()));
        fs::remove_all(mDir / "data");
        TavoProgramTest::WritePlayerProfileFlags(mDir / "data", mProfileFlags);
    }
}

}  // namespace
}  // namespace SpinBoardClocks
