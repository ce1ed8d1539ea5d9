// The tutorial's last two classic boosts, against the local server's default data and tutorial
// flows: a new player who skipped the tutorial's first round and has played five rounds through their
// lessons finds the Detonator held back on the load-out, its opened card counting the rounds its
// lesson waits for. After the sixth round (and the quest board's, the store's free chest's and
// the item box's lessons on the menu) the
// load-out's intro leads into the Detonator's lesson, which points at its card: a tap shows its
// unlock, and the card opens as the player's own. After a restart the Multiplier is still held,
// counting on, until the seventh round, whose load-out walks through its unlock the same way; the
// Detonator's lesson does not come again. The player's kept tutorial flags say each is done; with
// the last of the new player's lessons the player counts as a returning one.
#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

using TavoProgramTest::kFreeChestLessonFlag;
using TavoProgramTest::kItemBoxLessonFlag;
using TavoProgramTest::kQuestLesson;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// Window points (640 x 960, y down): the load-out's cards, the Detonator the fourth of the first
// row, the Multiplier the first of the second.
constexpr const char* kTapDetonator = "tap 536 540\n";
constexpr const char* kTapMultiplier = "tap 104 705\n";
// A tap beside an opened card closes it.
constexpr const char* kCloseCard = "tap 320 60\nframes 60\n";
// The flags' positions of the lessons after the sixth round.
constexpr size_t kDetonatorFlag = 13;
constexpr size_t kMultiplierFlag = 15;

class BoostUnlockFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    BoostUnlockFlowTest() : ProgramFlowTest("boostunlock") {}

    // From the main menu into the load-out (the rare-gem offer's NO THANKS on the way), its intro
    // played.
    static std::string ToLoadOut()
    {
        return "wait MainMenu\nidle\nframes 30\ntap 320 660\nwait HarvestView\nframes 20\ntap 440 690\nwait "
               "BoostLoadOutView\nframes 90\n";
    }
    // The load-out's Play, a stroke, the round's clock played out, and HOME.
    static std::string RoundFromLoadOut()
    {
        return "tap 470 885\nwait GameUI\nframes 120\n" + std::string(TavoProgramTest::kStrokeToTheEnd);
    }
    TavoProgramTest::ScreenTexts Texts(const std::string& file) const { return ReadScreenTexts(At(file)); }
    std::string Flags()
    {
        std::string flags;
        TavoProgramTest::VisitPlayerProfile(
            mDir / "data", [&flags](Tavo::GameProfileSetting& profile) { flags = profile.mTutorialFlags; }, false);
        return flags;
    }
    std::string Log() const { return TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt"); }
};

TEST_F(BoostUnlockFlowTest, TheDetonatorAndThenTheMultiplierAreLockedUntilTheirRoundsAndUnlockedOnTheLoadOut)
{
    // A new player: SKIP on the welcome screen, the leaderboard's flow's NEXT, the promotion.
    const std::string skip = TavoProgramTest::kSkipToTheSecondTutorialRound +
                             "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" +
                             TavoProgramTest::kClosePromotion;
    ASSERT_EQ(Run({"", skip, "--seed 5", true, true}), "") << Log();
    // ... who has since played five rounds through every lesson of them (those of the sixth round
    // and later still to come).
    std::string done(23, '1');
    for (const size_t later : {kFreeChestLessonFlag, kItemBoxLessonFlag, kDetonatorFlag, kMultiplierFlag, size_t{22}})
        done[later] = '0';
    TavoProgramTest::WritePlayerProfile(mDir / "data", [&done](Tavo::GameProfileSetting& profile) {
        profile.mTutorialFlags = done;
        profile.mGamesPlayedInTutorial = 5;
    });

    // The sixth round's load-out: the Detonator's card opens locked, counting its rounds; the
    // round; the quest board's lesson on the menu (QUEST, the introduction's GET STARTED, the
    // board's X), the store's free chest's and the item box's that follow it; the next load-out's
    // Detonator lesson at the card, the card's unlock, the card opened.
    std::string first = ToLoadOut() + kTapDetonator + "frames 60\ntexts " + At("locked4.txt") + "\nshot " +
                        At("locked4.png") + "\n" + kCloseCard + RoundFromLoadOut() + kQuestLesson +
                        TavoProgramTest::kFreeChestLesson + TavoProgramTest::kItemBoxLesson + ToLoadOut() +
                        "frames 60\ntexts " + At("lesson4.txt") + "\nshot " + At("lesson4.png") + "\n" + kTapDetonator +
                        "frames 30\ntexts " + At("unlock4.txt") + "\nshot " + At("unlock4.png") + "\n" +
                        TavoProgramTest::kDismissBoostUnlock + "frames 30\ntexts " + At("opened4.txt") + "\nshot " +
                        At("opened4.png") + "\n";
    ASSERT_EQ(Run({"", first, "--seed 6", true, true}), "") << Log();
    const std::string firstLog = Log();

    const TavoProgramTest::ScreenTexts locked4 = Texts("locked4.txt");
    EXPECT_TRUE(ShowsText(locked4, "Text_UnlockConditions", "Play 6 games to unlock this boost"));
    EXPECT_TRUE(ShowsText(locked4, "Text_LoadingBar_Value", "5/6"));
    EXPECT_TRUE(ShowsText(Texts("lesson4.txt"), "Text_FTUEMessage", "A new boost: Detonator! Tap it to unlock it."))
        << firstLog.substr(firstLog.size() > 3000 ? firstLog.size() - 3000 : 0);
    EXPECT_TRUE(ShowsText(Texts("unlock4.txt"), "Text_BoostName", "Detonator")) << "the unlock's panel";
    EXPECT_EQ(TavoProgramTest::FirstText(Texts("unlock4.txt"), "Text_FTUEMessage"), "<none>");
    const TavoProgramTest::ScreenTexts opened4 = Texts("opened4.txt");
    EXPECT_TRUE(ShowsText(opened4, "Text_Boost_Name", "DETONATOR"));
    EXPECT_TRUE(ShowsText(opened4, "Text_Boost_Level", "LVL 1"));
    EXPECT_FALSE(ShowsText(opened4, "Text_UnlockConditions", "Play 6 games to unlock this boost"));
    EXPECT_NE(firstLog.find("flow Boost_4_Unlock completed"), std::string::npos);
    EXPECT_EQ(firstLog.find("flow Boost_5_Unlock starts"), std::string::npos);
    std::string afterFirst = done;
    for (const size_t now : {size_t{22}, kFreeChestLessonFlag, kItemBoxLessonFlag, kDetonatorFlag})
        afterFirst[now] = '1';
    EXPECT_EQ(Flags(), afterFirst);

    // A restart: the Multiplier's card opens locked, counting on; the seventh round; the next
    // load-out walks through the Multiplier's unlock. The Detonator's lesson does not come again.
    std::filesystem::remove(mDir / "data/Caches/L1_VexLog.txt");
    std::string second = ToLoadOut() + kTapMultiplier + "frames 60\ntexts " + At("locked5.txt") + "\n" + kCloseCard +
                         RoundFromLoadOut() + ToLoadOut() + "frames 60\ntexts " + At("lesson5.txt") + "\nshot " +
                         At("lesson5.png") + "\n" + kTapMultiplier + "frames 30\ntexts " + At("unlock5.txt") + "\n" +
                         TavoProgramTest::kDismissBoostUnlock + "frames 30\ntexts " + At("opened5.txt") + "\n";
    ASSERT_EQ(Run({"", second, "--seed 7", true, true}), "") << Log();
    const std::string secondLog = Log();
    const TavoProgramTest::ScreenTexts locked5 = Texts("locked5.txt");
    EXPECT_TRUE(ShowsText(locked5, "Text_UnlockConditions", "Play 7 games to unlock this boost"));
    EXPECT_TRUE(ShowsText(locked5, "Text_LoadingBar_Value", "6/7"));
    EXPECT_EQ(secondLog.find("flow Boost_4_Unlock starts"), std::string::npos);
    EXPECT_TRUE(ShowsText(Texts("lesson5.txt"), "Text_FTUEMessage", "A new boost: Multiplier! Tap it to unlock it."))
        << secondLog.substr(secondLog.size() > 3000 ? secondLog.size() - 3000 : 0);
    EXPECT_TRUE(ShowsText(Texts("unlock5.txt"), "Text_BoostName", "Multiplier"));
    const TavoProgramTest::ScreenTexts opened5 = Texts("opened5.txt");
    EXPECT_TRUE(ShowsText(opened5, "Text_Boost_Name", "MULTIPLIER"));
    EXPECT_TRUE(ShowsText(opened5, "Text_Boost_Level", "LVL 1"));
    // The last of the new player's lessons done, the player counts as a returning one from then
    // on, with the returning player's lessons marked done: those the returning player's flow file
    // lists (positions 0 to 2 and 5 to 13; the others have no flow to show).
    EXPECT_NE(secondLog.find("flow Boost_5_Unlock completed"), std::string::npos);
    bool newPlayer = true;
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [&newPlayer](Tavo::GameProfileSetting& profile) { newPlayer = profile.mNewTutorialUser; },
        false);
    EXPECT_FALSE(newPlayer);
    EXPECT_EQ(Flags(), "11100111111111");
}

}  // namespace
