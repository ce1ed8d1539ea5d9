// The quest board's mascot as a player meets it: the program under Xvfb against the local game
// server, for a player the board is unlocked for, on a quest of one page. The board names the quest
// and counts down to its end; a tap on the mascot greets with its sound and a line of the page's
// encouragement over it; tapped on and on it hints, line by line, at a secret, and the tap the
// quest asks for finds the secret treasure, which the server grants once: its chest opens on the
// board.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "tools/gameserver/LocalGame.h"

namespace QuestMascotFlow {
namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

// Window points (640 x 960, y down): the mascot at the top of the page in view.
constexpr const char* kTapTheMascot = "tap 320 143\nframes 8\n";
// The most taps a treasure asks for (the program draws 15 to 24 once a run).
constexpr int kMostTaps = 24;

class QuestMascotFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    QuestMascotFlowTest() : ProgramFlowTest("questmascot") { mProfileFlags = {"vkqUnlocked"}; }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // The default quest cut to its first page, whose tasks no round has begun and whose chest
        // is not ready; it ends three days, four hours and a half from now by the server's clock.
        const Json::Int64 now = TavoServer::ServerClockNow();
        Json::Value quests;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("quests.json"), quests));
        Json::Value& quest = quests["quests"][0];
        quest["description"] = "The treasure's page.";
        quest["pages"].resize(1);
        quest["endOffset"] = now - TavoServer::WeekStart(now) + 3 * 86400 + 4 * 3600 + 1800;
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "quests.json") << TavoServer::WriteJson(quests);
    }
    std::string Tap(int n) const { return At("tap" + std::to_string(n) + ".txt"); }
};

TEST_F(QuestMascotFlowTest, TheMascotTalksAtATapAndTheTapsItAsksForFindTheTreasureOnce)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The board the main menu opens by itself; the mascot tapped until the treasure is surely found;
    // the treasure's chest opened with a tap and closed with one beside it.
    std::string script = "wait MainMenu\nwait VKQScene\nframes 90\ntexts " + At("board.txt") + "\n";
    for (int tap = 1; tap <= kMostTaps; ++tap)
        script += std::string(kTapTheMascot) + "texts " + Tap(tap) + "\n";
    script += "wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 60\ntap 320 900\nwait VKQScene\nidle\nframes "
              "30\ntexts " +
              At("after.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--sound-log '" + At("sound.txt") + "'"), "");

    // The board names its quest and the time left of it.
    const auto board = ReadScreenTexts(At("board.txt"));
    EXPECT_EQ(FirstText(board, "HeaderText"), "The treasure's page.");
    EXPECT_EQ(FirstText(board, "TimerText"), "Ends in 3d 4h");
    EXPECT_EQ(FirstText(board, "Text_Tips"), "<none>");

    // The first tap greets, with the greeting's sound, and says a line of the quest's last page
    // at work.
    const std::set<std::string> encouragements = {
        "Complete all tasks and help me get to our treasure", "Did you know you can tap on a task? Try it!",
        "Tap on the Chest and see what's inside!", "Keep going, you are making great progress!",
        "Wow, we are having so much FUN!"};
    const std::string first = FirstText(ReadScreenTexts(Tap(1)), "Text_Tips");
    EXPECT_EQ(encouragements.count(first), 1u) << first;
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    EXPECT_NE(sounds.find("Play_KruspQuest_Idle_A"), std::string::npos) << sounds.substr(0, 2000);
    // Taps 11 to 14 hint at the secret, a line each.
    const char* const hints[] = {"I was wondering......", "....what would happen if.....", "...you kept tapping....",
                                 "....and it lead us to a secret treasure?!"};
    for (int tap = 11; tap <= 14; ++tap)
        EXPECT_EQ(FirstText(ReadScreenTexts(Tap(tap)), "Text_Tips"), hints[tap - 11]) << "tap " << tap;
    // One of taps 15 to 24 finds it; the board holds its line up against the next tap.
    const std::string discovery = "Here\xE2\x80\x99s a once-in-a-lifetime secret reward, my friend!";
    int found = 0;
    for (int tap = 1; tap <= kMostTaps && found == 0; ++tap)
        if (FirstText(ReadScreenTexts(Tap(tap)), "Text_Tips") == discovery)
            found = tap;
    EXPECT_GE(found, 15) << "no tap found the treasure, or too early a tap";
    if (found > 0 && found < kMostTaps)
        EXPECT_EQ(FirstText(ReadScreenTexts(Tap(found + 1)), "Text_Tips"), discovery);

    // The server granted the treasure once, and keeps it claimed.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& p) { return p.get("easterEggClaimed", false).asBool(); });
    EXPECT_TRUE(player.get("easterEggClaimed", false).asBool());
    const auto claims = mLocal.Server().GetRequests("kruspV2/purchaseCurrency.php");
    EXPECT_EQ(std::count_if(claims.begin(), claims.end(),
                            [](const auto& request) { return request.Param("requestType") == "easterEggClaim"; }),
              1);
    // The treasure's chest paid its 100 coins, on the server and in the panel over the board.
    const int64_t before = TavoProgramTest::AmountIn(FirstText(board, "Text_Coin"));
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("after.txt")), "Text_Coin")), before + 100);
    EXPECT_EQ(player.get("coins", 0).asInt64(), before + 100);
}

}  // namespace
}  // namespace QuestMascotFlow
