// A returning player's first load-out, against the local server's default data and tutorial
// flows: a player whom an earlier version counted as returning, without the rare gem's and first
// boost's lesson, finds the item box locked; the load-out's lesson grants the tutorial's rare gem,
// which the inventory it opens offers, hands out the Scrambler through its opened card, and in
// the round points at the Scrambler's console slot with the clock stopped. Done, the lesson
// unlocks the item box, and the Scrambler is the player's own: it stays in the load-out across a
// restart and plays in the next round, and the lesson does not come again.
#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace returning_player_lesson {

using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

constexpr const char* kLesson = "flow Boost1AndRGEquipAndUse_Existing";
// Its place in a returning player's lesson flags.
constexpr size_t kLessonFlagAt = 2;

class ReturningPlayerLessonFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ReturningPlayerLessonFlowTest() : ProgramFlowTest("returninglesson") {}

    TavoProgramTest::ScreenTexts Texts(const std::string& file) const { return ReadScreenTexts(At(file)); }
    std::string Log() const { return TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt"); }
    static std::string Tail(const std::string& log) { return log.substr(log.size() > 3000 ? log.size() - 3000 : 0); }
    Tavo::GameProfileSetting Profile()
    {
        Tavo::GameProfileSetting kept;
        TavoProgramTest::VisitPlayerProfile(
            mDir / "data", [&kept](Tavo::GameProfileSetting& profile) { kept = profile; }, false);
        return kept;
    }
    // A step of the lesson shown, its message box in and its texts written to `file`.
    std::string Step(int step, const std::string& file) const
    {
        return "waitlog " + std::string(kLesson) + " shows step " + std::to_string(step) + "\nframes 40\ntexts " +
               At(file) + "\n";
    }
    // From the main menu into the load-out; with `offer`, the rare-gem offer's NO THANKS on the
    // way (the lesson's load-out, whose lesson grants a gem, comes without the offer).
    static std::string ToLoadOut(bool offer)
    {
        return std::string("wait MainMenu\nidle\nframes 30\ntap 320 660\n") +
               (offer ? "wait HarvestView\nframes 20\ntap 440 690\n" : "") + "wait BoostLoadOutView\n";
    }
};

TEST_F(ReturningPlayerLessonFlowTest, TheFirstLoadOutGrantsTheRareGemHandsOutTheScramblerAndUnlocksTheItemBox)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A new player: SKIP on the welcome screen, the leaderboard's flow's NEXT, the promotion.
    const std::string skip = TavoProgramTest::kSkipToTheSecondTutorialRound +
                             "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" +
                             TavoProgramTest::kClosePromotion;
    ASSERT_EQ(Run({"", skip, "--seed 5", true, true}), "") << Tail(Log());
    // ... whom an earlier version has since counted as returning, with every returning lesson of
    // its flow file done but the one it did not have, and whose load-out this version has not yet
    // filled (the tutorial round's start passed it by while the tutorial held every boost).
    TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
        profile.mNewTutorialUser = false;
        profile.mBoostLoadoutSeeded = false;
        profile.mTutorialFlags = "11000111111111";
        profile.mGamesPlayedInTutorial = 7;
    });
    // The quest board, which the menu opens by itself once a day, was seen today.
    TavoProgramTest::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());

    // The menu's locked item box; the load-out's lesson: the rare gem's slot, the granted gem in
    // the inventory, the Scrambler's card (its unlock, then its opened card), its USE, PLAY, and
    // the round's console slot.
    const std::string lesson = "wait MainMenu\nidle\nframes 30\ntap 90 830\nframes 60\ntexts " + At("locked.txt") +
                               "\n" + ToLoadOut(false) + Step(1, "step1.txt") + "tap 60 80\nwait Inventory\n" +
                               Step(2, "step2.txt") + "tap 125 192\n" + Step(3, "step3.txt") + "tap 104 570\n" +
                               TavoProgramTest::kDismissBoostUnlock + Step(5, "step5.txt") + "tap 210 540\n" +
                               Step(6, "step6.txt") + "tap 470 885\nwait GameUI\n" + Step(7, "step7.txt") +
                               "tap 240 855\nwaitlog " + kLesson + " completed\n" + TavoProgramTest::kStrokeToTheEnd +
                               "tap 90 830\nwait Inventory\nframes 30\ntexts " + At("itembox.txt") + "\n";
    ASSERT_EQ(Run({"", lesson, "--seed 6", true, true}), "") << Tail(Log());
    const std::string log = Log();
    EXPECT_NE(log.find(std::string(kLesson) + " starts at BoostLoadOutView"), std::string::npos) << Tail(log);
    EXPECT_EQ(TavoProgramTest::FirstText(Texts("locked.txt"), "Text_Your_RG"), "<none>") << "the item box is locked";
    const struct {
        const char* file;
        const char* message;
    } steps[] = {
        {"step1.txt", "Rare gems are here! Tap here to pick one."},
        {"step2.txt", "Here is a free rare gem: tap it to take it into your next round."},
        {"step3.txt", "Boosts help you score more: tap the Scrambler."},
        {"step7.txt", "Tap your boost to use it!"},
    };
    for (const auto& step : steps)
        EXPECT_TRUE(ShowsText(Texts(step.file), "Text_FTUEMessage", step.message)) << step.file;
    EXPECT_EQ(TavoProgramTest::FirstText(Texts("step5.txt"), "Text_FTUEMessage"), "<none>");
    // The first load-out had filled every slot; the lesson made room in the first for the
    // Scrambler and left the other two as they were.
    EXPECT_NE(log.find("round boosts: Scrambler, ExtraTime, Multiplier"), std::string::npos) << Tail(log);
    EXPECT_NE(TavoProgramTest::FirstText(Texts("itembox.txt"), "Text_Your_RG"), "<none>") << "the item box opens";
    Tavo::GameProfileSetting profile = Profile();
    ASSERT_GT(profile.mTutorialFlags.size(), kLessonFlagAt);
    EXPECT_EQ(profile.mTutorialFlags[kLessonFlagAt], '1');
    EXPECT_TRUE(profile.GetFlag("harvestAndInventoryUnlocked"));

    // A restart: the Scrambler is still in the load-out and plays in the round; no lesson.
    std::filesystem::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    ASSERT_EQ(
        Run({"",
             ToLoadOut(true) + "frames 90\ntap 470 885\nwait GameUI\nframes 120\n" + TavoProgramTest::kStrokeToTheEnd,
             "--seed 7", true, true}),
        "")
        << Tail(Log());
    const std::string again = Log();
    EXPECT_EQ(again.find(std::string(kLesson) + " starts"), std::string::npos) << Tail(again);
    EXPECT_NE(again.find("round boosts: Scrambler"), std::string::npos) << Tail(again);
    EXPECT_EQ(Profile().mTutorialFlags.substr(kLessonFlagAt, 1), "1") << "still done after the restart";
}

}  // namespace returning_player_lesson
