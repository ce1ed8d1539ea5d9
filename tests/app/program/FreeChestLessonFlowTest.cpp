// The store's free chest, against the local server's default data and tutorial flows: a new player
// who skipped the tutorial's first round and has played five rounds through their lessons finds no
// lesson and no free chest in the store yet. After the sixth round the quest board's lesson comes
// first; the board the player opens from its introduction comes up with no lesson under it, and
// once it is closed the chest's lesson starts on the main menu, its STORE uncovered by any
// toaster: it leads through the store's CHESTS to the free chest, whose claim the server grants
// (300 coins and a rare gem), and the item box's lesson then points at the gem's new home. After
// a restart neither lesson comes again and the store lists no free chest any more.
#include <chrono>
#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

using TavoProgramTest::FirstText;
using TavoProgramTest::kFreeChestLessonFlag;
using TavoProgramTest::kItemBoxLessonFlag;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// Window points (640 x 960, y down): the top bar's STORE; the store's CHESTS and its CLOSE.
constexpr const char* kTapStore = "tap 590 45\n";
constexpr const char* kTapChests = "tap 245 230\n";
constexpr const char* kCloseStore = "tap 320 895\n";

// The STORE button's gold in the top bar's right corner.
int StoreGold(const std::string& shot)
{
    return TavoProgramTest::CountPixels(shot, 550, 20, 600, 75, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 160 && (c & 0xFF) < 110;
    });
}

class FreeChestLessonFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    FreeChestLessonFlowTest() : ProgramFlowTest("freechestlesson") {}

    TavoProgramTest::ScreenTexts Texts(const std::string& file) const { return ReadScreenTexts(At(file)); }
    std::string Log() const { return TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt"); }
    std::string Flags()
    {
        std::string flags;
        TavoProgramTest::VisitPlayerProfile(
            mDir / "data", [&flags](Tavo::GameProfileSetting& profile) { flags = profile.mTutorialFlags; }, false);
        return flags;
    }
    // From the main menu: STORE, CHESTS, the tab's texts written to `file`, CLOSE, the menu again.
    std::string ChestsTab(const std::string& file) const
    {
        return std::string(kTapStore) + "wait Store\nframes 30\n" + kTapChests + "frames 40\ntexts " + At(file) + "\n" +
               kCloseStore + "wait MainMenu\nidle\nframes 60\n";
    }
    // A step of the chest's lesson shown: its picture and texts.
    std::string LessonStep(int step, const std::string& name) const
    {
        return "waitlog flow Free_Mystery_Chest shows step " + std::to_string(step) + "\nframes 20\nshot " +
               At(name + ".png") + "\ntexts " + At(name + ".txt") + "\n";
    }
};

TEST_F(FreeChestLessonFlowTest, ANewPlayerMeetsItOnTheMenuAfterTheSixthRoundClaimsTheChestOnceAndNotAgain)
{
    // A new player: SKIP on the welcome screen, the leaderboard's flow's NEXT, the promotion.
    const std::string skip = TavoProgramTest::kSkipToTheSecondTutorialRound +
                             "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" +
                             TavoProgramTest::kClosePromotion;
    ASSERT_EQ(Run({"", skip, "--seed 5", true, true}), "") << Log();
    // ... who has since played five rounds through every lesson of them (the sixth round's and
    // later still to come).
    std::string done(23, '1');
    for (const size_t later : {kFreeChestLessonFlag, kItemBoxLessonFlag, size_t{13}, size_t{15}, size_t{22}})
        done[later] = '0';
    TavoProgramTest::WritePlayerProfile(mDir / "data", [&done](Tavo::GameProfileSetting& profile) {
        profile.mTutorialFlags = done;
        profile.mGamesPlayedInTutorial = 5;
    });

    // Before the sixth round the store is visited and left: no lesson. The sixth round; the quest
    // board's lesson (QUEST, the introduction's GET STARTED), the board, its X; then the chest's
    // lesson step by step: STORE, CHESTS, the free chest's OPEN, the chest popup's OPEN; the chest
    // opened and its sequence closed; the item box's lesson, ITEM BOX and the inventory's CLOSE.
    std::string first =
        "wait MainMenu\nidle\nframes 30\n" + ChestsTab("five.txt") +
        "tap 320 660\nwait HarvestView\nframes 20\ntap 440 690\nwait BoostLoadOutView\nframes 90\n"
        "tap 470 885\nwait GameUI\nframes 120\n" +
        TavoProgramTest::kStrokeToTheEnd +
        "waitlog flow VKQ_Unlocked shows step 1\nframes 20\ntap 575 203\nwait VKQFTUE\nframes 60\ntap 320 700\n"
        "wait VKQScene\nframes 60\ntexts " +
        At("board.txt") + "\ntapuntil MainMenu 600 50\n" + LessonStep(1, "store") + kTapStore + LessonStep(2, "tab") +
        kTapChests + LessonStep(3, "row") + "tap 515 345\n" + LessonStep(4, "popup") +
        "tap 320 755\nwait ChestOpeningSequence\nframes 30\ntap 320 440\ntapuntil MainMenu 320 900\n"
        "waitlog flow RG_Inventory shows step 1\nframes 20\ntexts " +
        At("itembox.txt") + "\ntap 90 830\nwait Inventory\nframes 30\ntexts " + At("inventory.txt") +
        "\ntapuntil MainMenu 320 895\nidle\nframes 30\ntexts " + At("menu.txt") + "\n";
    ASSERT_EQ(Run({"", first, "--seed 6", true, true}), "") << Log();
    const std::string firstLog = Log();
    const auto tail = [](const std::string& log) { return log.substr(log.size() > 3000 ? log.size() - 3000 : 0); };

    // Five rounds: the chest tab had the treasure chest alone, and no lesson had started.
    EXPECT_TRUE(ShowsText(Texts("five.txt"), "ProductTitle", "Treasure chest"));
    EXPECT_FALSE(ShowsText(Texts("five.txt"), "ProductTitle", "Mystery chest"));
    const size_t roundEnd = firstLog.find("tutorial rounds played: 6");
    ASSERT_NE(roundEnd, std::string::npos) << tail(firstLog);
    EXPECT_GT(firstLog.find("flow Free_Mystery_Chest starts at MainMenu"), roundEnd);
    // The quest board came up with no lesson over or under it.
    EXPECT_EQ(FirstText(Texts("board.txt"), "Text_FTUEMessage"), "<none>");
    EXPECT_LT(firstLog.find("flow VKQ_Unlocked completed"), firstLog.find("flow Free_Mystery_Chest starts"));
    // The lesson on the menu: its message and the STORE it points at, which no toaster covers.
    EXPECT_TRUE(ShowsText(Texts("store.txt"), "Text_FTUEMessage", "A free chest waits in the store!"));
    EXPECT_EQ(FirstText(Texts("store.txt"), "Text_Header_CenterAligned"), "<none>") << "no toaster over the lesson";
    EXPECT_GT(StoreGold(At("store.png")), 1500);
    // In the store it points at CHESTS, then at the free chest in front of the tab's rows, then at
    // the chest popup's OPEN; the chest costs nothing.
    EXPECT_TRUE(ShowsText(Texts("tab.txt"), "Text_FTUEMessage", "Open the chest tab and claim it."));
    const TavoProgramTest::ScreenTexts row = Texts("row.txt");
    EXPECT_TRUE(ShowsText(row, "ProductTitle", "Mystery chest"));
    EXPECT_TRUE(ShowsText(row, "ProductTitle", "Treasure chest"));
    EXPECT_TRUE(ShowsText(Texts("popup.txt"), "ProductTitle", "Mystery chest"));
    // The item box's lesson, and the rare gem the chest gave in the inventory it opens.
    EXPECT_TRUE(ShowsText(Texts("itembox.txt"), "Text_FTUEMessage", "The chest's rare gems wait in your inventory."));
    EXPECT_TRUE(ShowsText(Texts("inventory.txt"), "Text_UseCount", "1"));
    EXPECT_NE(firstLog.find("flow Free_Mystery_Chest completed"), std::string::npos) << tail(firstLog);
    EXPECT_NE(firstLog.find("flow RG_Inventory completed"), std::string::npos) << tail(firstLog);
    EXPECT_EQ(FirstText(Texts("menu.txt"), "Text_FTUEMessage"), "<none>");
    EXPECT_EQ(FirstText(Texts("menu.txt"), "Text_Coin"), "1,300");

    // The server granted the chest once, on the one claim the program sent for it.
    TavoProgramTest::WaitForRequests(mLocal.Server(), "iosUniversal/upgradeCorvane.php");
    const std::string player =
        mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php").front().Param("secondary_id");
    const auto claims = [this] {
        size_t count = 0;
        for (const auto& request : mLocal.Server().GetRequests("kruspV2/purchaseCurrency.php"))
            count += request.Param("requestType") == "claim" && request.Param("sku").ends_with("freemystery") ? 1 : 0;
        return count;
    };
    EXPECT_EQ(claims(), 1u);
    const Json::Value record = TavoProgramTest::WaitForPlayer(mLocal.Game(), player, [](const Json::Value& p) {
        return p["uberGemGrants"].get("zuvevadod", 0).asInt64() >= 1;
    });
    EXPECT_EQ(record.get("coins", 0).asInt64(), 1300);
    EXPECT_EQ(record["uberGemGrants"].get("zuvevadod", 0).asInt64(), 1);
    EXPECT_TRUE(record["freeClaims"].isMember("freemystery"));
    std::string afterFirst = done;
    afterFirst[kFreeChestLessonFlag] = afterFirst[kItemBoxLessonFlag] = afterFirst[22] = '1';
    EXPECT_EQ(Flags(), afterFirst);

    // A restart: the menu, the store's chests visited and left; neither lesson comes, the chest
    // tab lists the treasure chest alone, and nothing more is claimed.
    std::filesystem::remove(mDir / "data/Caches/L1_VexLog.txt");
    const std::string second =
        "wait MainMenu\nidle\nframes 60\n" + ChestsTab("again.txt") + "texts " + At("menu2.txt") + "\n";
    ASSERT_EQ(Run({"", second, "--seed 7", true, true}), "") << Log();
    const std::string secondLog = Log();
    EXPECT_EQ(secondLog.find("flow Free_Mystery_Chest starts"), std::string::npos) << tail(secondLog);
    EXPECT_EQ(secondLog.find("flow RG_Inventory starts"), std::string::npos) << tail(secondLog);
    EXPECT_TRUE(ShowsText(Texts("again.txt"), "ProductTitle", "Treasure chest"));
    EXPECT_FALSE(ShowsText(Texts("again.txt"), "ProductTitle", "Mystery chest"));
    EXPECT_EQ(FirstText(Texts("menu2.txt"), "Text_FTUEMessage"), "<none>");
    EXPECT_EQ(claims(), 1u);
    EXPECT_EQ(mLocal.Game().GetPlayer(player).get("coins", 0).asInt64(), 1300);
    EXPECT_EQ(Flags(), afterFirst);
}

// The store's catalogue may come after the main menu is shown (a slow reply): the menu's visit
// then passes the chest's lesson over, since the chest is not in the store yet. The lesson must
// start on the menu as soon as the catalogue is there, not wait for the player's next return to it.
TEST_F(FreeChestLessonFlowTest, ACatalogueThatComesAfterTheMenuStartsTheLessonOnTheMenuShown)
{
    const std::string skip = TavoProgramTest::kSkipToTheSecondTutorialRound +
                             "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" +
                             TavoProgramTest::kClosePromotion;
    ASSERT_EQ(Run({"", skip, "--seed 5", true, true}), "") << Log();
    // Six rounds played and every lesson before the chest's seen, the quest board's among them.
    std::string done(23, '1');
    for (const size_t later : {kFreeChestLessonFlag, kItemBoxLessonFlag, size_t{13}, size_t{15}})
        done[later] = '0';
    TavoProgramTest::WritePlayerProfile(mDir / "data", [&done](Tavo::GameProfileSetting& profile) {
        profile.mTutorialFlags = done;
        profile.mGamesPlayedInTutorial = 6;
    });
    // The quest board was seen today: it does not open by itself over the menu.
    TavoProgramTest::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());

    // The server answers the next catalogue request ten seconds late, well within the client's
    // patience: the menu is up long before it.
    std::filesystem::remove(mDir / "data/Caches/L1_VexLog.txt");
    mLocal.Server().ScriptFailure("kruspV2/getProducts.php", {TavoServer::ScriptedFailure::Kind::Delay, 10000});
    const std::string script = "wait MainMenu\nframes 30\ntexts " + At("early.txt") + "\n" + LessonStep(1, "store") +
                               kTapStore + LessonStep(2, "tab");
    ASSERT_EQ(Run({"", script, "--seed 6", true, true}), "") << Log();
    const std::string log = Log();

    // The menu stood without the lesson while the catalogue was on its way ...
    const TavoProgramTest::ScreenTexts early = Texts("early.txt");
    EXPECT_FALSE(early.empty());
    EXPECT_EQ(FirstText(early, "Text_FTUEMessage"), "<none>");
    // (the reply the program waited for was the late one).
    bool lateReply = false;
    for (const TavoServer::ServedSpan& span : mLocal.Server().GetServedSpans())
        lateReply = lateReply || (span.path.ends_with("kruspV2/getProducts.php") &&
                                  span.answered - span.arrived >= std::chrono::milliseconds(10000));
    EXPECT_TRUE(lateReply);
    // ... and the lesson started on that menu once it came: its message over the STORE, which
    // leads on to the chest tab.
    EXPECT_NE(log.find("flow Free_Mystery_Chest starts at MainMenu"), std::string::npos);
    EXPECT_TRUE(ShowsText(Texts("store.txt"), "Text_FTUEMessage", "A free chest waits in the store!"));
    EXPECT_GT(StoreGold(At("store.png")), 1500);
    EXPECT_TRUE(ShowsText(Texts("tab.txt"), "Text_FTUEMessage", "Open the chest tab and claim it."));
}

}  // namespace
