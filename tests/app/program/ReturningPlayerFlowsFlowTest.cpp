// The short lessons a returning player meets, against the local server's default data and
// tutorial flows: a player whom an earlier version counted as returning, with every returning
// lesson done but the one a case names. The load-out's lesson of the classic boosts empties the
// slots, shows the boosts, and pays 3,000 shards into the currency panel once, which the server
// holds from the next start on.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;
namespace tp = TavoProgramTest;

class ReturningPlayerFlowsFlowTest : public tp::ProgramFlowTest {
protected:
    ReturningPlayerFlowsFlowTest() : ProgramFlowTest("returningflows") {}
    std::string Log() const { return tp::FileText(mDir / "data/Caches/L1_VexLog.txt"); }
    static std::string Tail(const std::string& log) { return log.substr(log.size() > 3000 ? log.size() - 3000 : 0); }
    // The kept flag of the lesson at `lesson`, '-' when the flags are shorter.
    char LessonFlag(size_t lesson)
    {
        std::string flags;
        tp::VisitPlayerProfile(
            mDir / "data", [&flags](Tavo::GameProfileSetting& profile) { flags = profile.mTutorialFlags; }, false);
        return lesson < flags.size() ? flags[lesson] : '-';
    }
    // A new player skips the tutorial; an earlier version has since counted the player as
    // returning, with every returning lesson done but the one at `lesson` of the flags.
    void BecomeReturningWithout(size_t lesson)
    {
        const std::string skip = tp::kSkipToTheSecondTutorialRound +
                                 "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" + tp::kClosePromotion;
        ASSERT_EQ(Run({"", skip, "--seed 5", true, true}), "") << Tail(Log());
        tp::WritePlayerProfile(mDir / "data", [lesson](Tavo::GameProfileSetting& profile) {
            profile.mNewTutorialUser = false;
            profile.mTutorialFlags = std::string(14, '1');
            profile.mTutorialFlags[lesson] = '0';
            profile.mGamesPlayedInTutorial = 7;
        });
        tp::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());
        fs::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    }
};

TEST_F(ReturningPlayerFlowsFlowTest, TheClassicBoostsLessonShowsTheBoostsAndPaysItsShardsOnce)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(BecomeReturningWithout(5));
    // PLAY into the load-out, where the lesson's two messages come one after the other, each
    // taken by its box's button (320, 439).
    const auto step = [this](int step, const std::string& file) {
        return "waitlog flow AllClassicBoostsUnlocked_Existing shows step " + std::to_string(step) +
               "\nframes 40\ntexts " + At(file) + "\n";
    };
    const std::string lesson = "wait MainMenu\nidle\nframes 30\ntexts " + At("menu.txt") +
                               "\ntap 320 660\nwait BoostLoadOutView\n" + step(1, "step1.txt") + "tap 320 439\n" +
                               step(2, "step2.txt") + "tap 320 439\n" +
                               "waitlog flow AllClassicBoostsUnlocked_Existing completed\nframes 90\n"
                               "key escape\nwait MainMenu\nidle\nframes 60\ntexts " +
                               At("paid.txt") + "\n";
    ASSERT_EQ(Run({"", lesson, "--seed 6", true, true}), "") << Tail(Log());
    // The panel's last place holds the shards: the server's 10 of a new player.
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("menu.txt")), "Text_LightSeeds"), "10");
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("step1.txt")), "Text_FTUEMessage"),
              "Every classic boost is yours to use.");
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("step2.txt")), "Text_FTUEMessage"),
              "Here are some shards to upgrade them.");
    // Back on the main menu, the lesson's shards stand in the currency panel; the lesson is done.
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("paid.txt")), "Text_LightSeeds"), "3,010")
        << tp::FileText(At("paid.txt"));
    EXPECT_EQ(LessonFlag(5), '1');

    // The next start: the shards are the server's too, held once, and the lesson does not come
    // again.
    fs::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    // PLAY meets the rare-gem offer first now (its NO THANKS at (440, 690)).
    ASSERT_EQ(
        Run({"",
             "wait MainMenu\nidle\nframes 30\ntexts " + At("again.txt") +
                 "\ntap 320 660\nwait HarvestView\nframes 20\ntap 440 690\nwait BoostLoadOutView\nidle\nframes 120\n",
             "--seed 6", true, true}),
        "")
        << Tail(Log());
    EXPECT_EQ(Log().find("flow AllClassicBoostsUnlocked_Existing starts"), std::string::npos) << Tail(Log());
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("again.txt")), "Text_LightSeeds"), "3,010");
    const Json::Value wallet = tp::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& record) { return record["currency3"].asInt64() == 3010; });
    EXPECT_EQ(wallet["currency3"].asInt64(), 3010) << "the lesson's shards are not the server's once";
}

// The main menu's quick-play lesson points its arrow at PLAY; the tap on PLAY ends it and opens
// what PLAY opens, and the next start shows it no more.
TEST_F(ReturningPlayerFlowsFlowTest, TheQuickPlayLessonPointsAtPlayAndEndsWithItsTap)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(BecomeReturningWithout(1));
    const std::string lesson =
        "wait MainMenu\nwaitlog flow QuickPlay_Existing shows step 1\nframes 40\ntexts " + At("step1.txt") +
        "\ntap 320 660\nwaitlog flow QuickPlay_Existing completed\nframes 30\ntexts " + At("after.txt") + "\n";
    ASSERT_EQ(Run({"", lesson, "--seed 6", true, true}), "") << Tail(Log());
    const std::string pointed = tp::FileText(At("step1.txt"));
    EXPECT_NE(pointed.find("@pointer Arrow box"), std::string::npos) << pointed;
    EXPECT_NE(pointed.find(" at Btn_Play box "), std::string::npos) << pointed;
    const tp::ScreenTexts after = tp::ReadScreenTexts(At("after.txt"));
    EXPECT_TRUE(tp::ShowsText(after, "@popup", "HarvestView shown") ||
                tp::ShowsText(after, "Text_RGInvite", "RARE GEM +"))
        << "PLAY opened neither the rare-gem offer nor the load-out:\n"
        << tp::FileText(At("after.txt"));
    EXPECT_EQ(LessonFlag(1), '1');
    fs::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    ASSERT_EQ(Run({"", "wait MainMenu\nidle\nframes 120\n", "--seed 6", true, true}), "") << Tail(Log());
    EXPECT_EQ(Log().find("flow QuickPlay_Existing starts"), std::string::npos) << Tail(Log());
}

// The main menu's lesson of its bottom buttons lights each button over the scrim in turn, its
// message in the box above, and NEXT (320, 535) takes each; SPIN then opens the board, and the
// next start shows it no more.
TEST_F(ReturningPlayerFlowsFlowTest, TheLandingButtonsLessonLightsEachBottomButtonInTurn)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(BecomeReturningWithout(7));
    std::string lesson = "wait MainMenu\n";
    for (int step = 1; step <= 4; ++step)
        lesson += "waitlog flow LandingPageButtons_Existing shows step " + std::to_string(step) +
                  "\nframes 40\ntexts " + At("step" + std::to_string(step) + ".txt") + "\ntap 320 535\n";
    // After the lesson, SPIN (240, 830) opens the spin board.
    lesson += "waitlog flow LandingPageButtons_Existing completed\nframes 30\ntap 240 830\nwait SpinBoard\n";
    ASSERT_EQ(Run({"", lesson, "--seed 6", true, true}), "") << Tail(Log());
    const struct {
        const char* button;
        const char* message;
    } steps[] = {{"Btn_Inventory", "Your rare gems and boosts wait in the inventory."},
                 {"Btn_DC", "A new challenge every day."},
                 {"Btn_DS", "Spin the board for prizes."},
                 {"Btn_Events", "Events bring special rounds."}};
    for (int step = 1; step <= 4; ++step) {
        const std::string shown = tp::FileText(At("step" + std::to_string(step) + ".txt"));
        const size_t scrim = shown.find("@scrim ");
        ASSERT_NE(scrim, std::string::npos) << shown;
        // What the scrim leaves lit is the step's button alone.
        EXPECT_EQ(shown.find(std::string("@cover ") + steps[step - 1].button + "_Plate box ", scrim),
                  shown.find("@cover ", scrim))
            << shown;
        EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("step" + std::to_string(step) + ".txt")), "Text_FTUEMessage"),
                  steps[step - 1].message);
    }
    EXPECT_EQ(LessonFlag(7), '1');
    fs::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    ASSERT_EQ(Run({"", "wait MainMenu\nidle\nframes 120\n", "--seed 6", true, true}), "") << Tail(Log());
    EXPECT_EQ(Log().find("flow LandingPageButtons_Existing starts"), std::string::npos) << Tail(Log());
}

// The spin board's lesson points its arrow at the menu's spin panel with its message; the tap on
// the panel opens the board and ends the lesson, and the next start shows it no more.
TEST_F(ReturningPlayerFlowsFlowTest, TheSpinBoardLessonPointsAtTheSpinPanelAndEndsWithItsTap)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(BecomeReturningWithout(10));
    const std::string lesson = "wait MainMenu\nwaitlog flow SpinBoard_Existing shows step 1\nframes 40\ntexts " +
                               At("step1.txt") + "\ntap 240 830\nwaitlog flow SpinBoard_Existing completed\n" +
                               "wait SpinBoard\nframes 30\ntexts " + At("after.txt") + "\n";
    ASSERT_EQ(Run({"", lesson, "--seed 6", true, true}), "") << Tail(Log());
    const std::string pointed = tp::FileText(At("step1.txt"));
    EXPECT_NE(pointed.find("@pointer Arrow box"), std::string::npos) << pointed;
    EXPECT_NE(pointed.find(" at Panel_DailySpin box "), std::string::npos) << pointed;
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("step1.txt")), "Text_FTUEMessage"),
              "The spin board is open: spin for prizes.");
    EXPECT_TRUE(tp::ShowsText(tp::ReadScreenTexts(At("after.txt")), "@popup", "SpinBoard shown"))
        << tp::FileText(At("after.txt"));
    EXPECT_EQ(LessonFlag(10), '1');
    fs::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    ASSERT_EQ(Run({"", "wait MainMenu\nidle\nframes 120\n", "--seed 6", true, true}), "") << Tail(Log());
    EXPECT_EQ(Log().find("flow SpinBoard_Existing starts"), std::string::npos) << Tail(Log());
}

}  // namespace
