// A new player's main-menu features unlock by playing, against the local server's default data
// and its tutorial flows: the player skips the tutorial's rounds on the welcome screen, finds
// ITEM BOX, SPIN, DAILY and EVENTS greyed under a padlock, each tooltip counting the rounds that
// unlock it; three rounds later (the third through the load-out's boost-reward and rare-gem
// tutorials) the spin board's flow opens SPIN and the daily challenge's DAILY; the fourth to sixth
// rounds go through the boost tutorials of the load-out and the round, the fifth opens the events
// and the tournaments (the game-mode chooser's LOCKED plate fading off CHAMPIONS), the sixth the
// quest board, the store's free chest and the item box's rare gems. After a restart every unlock
// is kept, and DAILY shows the day's challenge on a day in the middle of the server's week.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "tools/gameserver/LocalGame.h"

namespace {

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// Window points (640 x 960, y down): the feature buttons' row. The rounds and their lessons are
// the fixture's (a new player is offered no rare gem before the third round's lesson).
constexpr int kButtonsY = 830;
using TavoProgramTest::BoostLessonRound;
using TavoProgramTest::kFlowOk;
using TavoProgramTest::LessonRound;

// A padlock's gold in a button's top right corner (the button's left edge `x`).
int LockGold(const std::string& shot, int x)
{
    return TavoProgramTest::CountPixels(shot, x + 100, 785, x + 128, 825, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 160 && (c & 0xFF) < 110;
    });
}

class FeatureUnlockFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    FeatureUnlockFlowTest() : TimelineFlowTest("featureunlock") {}
    // The buttons' taps, each tooltip's texts written to `<prefix><name>.txt`.
    std::string Tooltips(const std::string& prefix, std::initializer_list<std::pair<int, const char*>> buttons)
    {
        std::string steps;
        for (const auto& [x, name] : buttons)
            steps += "tap " + std::to_string(x) + " " + std::to_string(kButtonsY) + "\nframes 30\ntexts " +
                     At(prefix + name + ".txt") + "\nwait MainMenu\nframes 150\n";
        return steps;
    }
    std::string Tip(const std::string& file) { return FirstText(ReadScreenTexts(At(file)), "Text_Tips"); }
};

TEST_F(FeatureUnlockFlowTest, ANewPlayersFeaturesUnlockAfterTheirRoundsAndStayUnlocked)
{
    // The server's day is a Wednesday (neither the week's first nor its last) at noon; the game
    // follows the server's clock.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const int64_t day = now / 86400, weekday = (day + 4) % 7;  // 1970-01-01 was a Thursday (4)
    const int64_t wednesday = (day + (3 - weekday + 7) % 7) * 86400 + 12 * 3600;
    struct ServerClock {
        explicit ServerClock(int64_t offset) { TavoServer::SetServerClockOffset(offset); }
        ~ServerClock() { TavoServer::SetServerClockOffset(0); }
    } clock(wednesday - now);

    // A new player: the welcome screen's SKIP, the leaderboard's flow, the four locked buttons.
    std::string first = "wait TutorialView\nframes 30\ntap 320 620\nwait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" +
                        TavoProgramTest::kClosePromotion + "shot " + At("locked.png") + "\n" +
                        Tooltips("locked-", {{90, "itembox"}, {240, "spin"}, {400, "daily"}, {550, "events"}});
    first += LessonRound() + LessonRound() + Tooltips("two-", {{400, "daily"}}) + LessonRound(TavoProgramTest::kRareGemLessonLoadout) + "texts " + At("spinflow.txt") +
             "\n" + kFlowOk + "texts " + At("dailyflow.txt") + "\n" + kFlowOk + "shot " + At("spin.png") + "\n" +
             Tooltips("three-", {{550, "events"}, {90, "itembox"}});
    // The fifth round's flows: the events' OK, then the tournaments' PLAY and their help's GET
    // STARTED; the sixth's: QUEST, which the flow points at, and its introduction's GET STARTED;
    // the board's X, then the store's free chest and the item box, which their lessons lead to.
    first += BoostLessonRound(4) + BoostLessonRound(5) + "texts " + At("eventsflow.txt") +
             "\ntap 320 546\nwaitlog game-mode chooser: the tournaments' unlock plays\n" + Moments("unlocking", 3) +
             "frames 200\ntexts " + At("tourflow.txt") + "\ntap 320 546\nframes 100\ntap 320 810\nframes 100\n" +
             BoostLessonRound(6) + "texts " + At("questflow.txt") +
             "\ntap 575 203\nwait VKQFTUE\nframes 60\ntap 320 700\nwait VKQScene\nframes 60\n" +
             "tapuntil MainMenu 600 50\n" + TavoProgramTest::kFreeChestLesson + TavoProgramTest::kItemBoxLesson;
    ASSERT_EQ(Run({"", first, "--seed 7", true, true}), "");

    // Every lock is told in words, counting the rounds its tutorial flow waits for.
    EXPECT_EQ(Tip("locked-itembox.txt"), "Play 3 more rounds to unlock Item Box");
    EXPECT_EQ(Tip("locked-spin.txt"), "Play 3 more rounds to unlock Duzav Uduz");
    EXPECT_EQ(Tip("locked-daily.txt"), "Play 3 more rounds to unlock Daily Challenge");
    EXPECT_EQ(Tip("locked-events.txt"), "Play 5 more rounds to unlock Events");
    EXPECT_EQ(Tip("two-daily.txt"), "Play 1 more round to unlock Daily Challenge");
    // The padlocks show on the locked buttons; the spin board's flow took the third round and
    // opened SPIN, whose padlock went; EVENTS waits for two more rounds.
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("spinflow.txt")), "Text_FTUEMessage",
                          "The spin board is open: a free spin every day!"));
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("dailyflow.txt")), "Text_FTUEMessage",
                          "A new challenge every day, with prizes for every star."));
    for (const int x : {25, 175, 335, 485}) EXPECT_GT(LockGold(At("locked.png"), x), 20) << x;
    EXPECT_EQ(LockGold(At("spin.png"), 175), 0);
    EXPECT_EQ(LockGold(At("spin.png"), 335), 0);
    EXPECT_GT(LockGold(At("spin.png"), 485), 20);
    EXPECT_EQ(Tip("three-events.txt"), "Play 2 more rounds to unlock Events");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("tutorial rounds played: 3"), std::string::npos);
    // Each tutorial flow the six rounds start runs to its end: the boosts' (which point at the
    // load-out's cards and the round's slots) and the features' of the main menu.
    for (const char* flow : {"Daily_Spin_Unlocked", "Daily_Challenge_Unlocked", "Boost_1_Equip", "Boost_2_Unlock",
                             "Boost_2_Equip", "Boost_3_Unlock", "Boost_3_Equip", "Events_Unlocked",
                             "Tournaments_Unlocked", "VKQ_Unlocked", "Free_Mystery_Chest", "RG_Inventory"})
        EXPECT_NE(log.find("flow " + std::string(flow) + " completed"), std::string::npos)
            << flow << "\n" << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.find("tutorial rounds played: 6"), std::string::npos);
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("eventsflow.txt")), "Text_FTUEMessage",
                          "Events are open: tap EVENTS for this week's prizes."));
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("tourflow.txt")), "Text_FTUEMessage", "Play a tournament to win prizes."));
    // The tournaments' flow began with the chooser's unlock: the LOCKED plate over CHAMPIONS fades
    // as the look plays.
    ExpectTimelineMoves("unlocking", "Node_PlayMode", "animation_Unlocking", Box{250, 175, 460, 245});
    // At the CHAMPIONS place: first the plate half gone, its grey blended into the champions'
    // gold beneath, then only the gold.
    const auto grey = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0x5A5A6E, 8); };
    const auto gold = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0xEBBE3C, 24); };
    const auto between = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0xA28C55, 40); };
    const struct {
        const char* moment;
        bool locked;
        int greys, golds, blends;  // at most, at least, at least (an "at least" of 0 is not looked at)
    } kFading[] = {{"unlocking1", true, 1000, 0, 4000}, {"unlocking2", false, 0, 4000, 0}};
    for (const auto& fading : kFading) {
        const std::string picture = At(std::string(fading.moment) + ".png");
        EXPECT_EQ(ShowsText(ReadScreenTexts(At(std::string(fading.moment) + ".txt")), "Text_TourMode_Locked", "LOCKED"),
                  fading.locked)
            << fading.moment;
        EXPECT_LE(TavoProgramTest::CountPixels(picture, 260, 185, 450, 235, grey), fading.greys) << fading.moment;
        if (fading.golds > 0)
            EXPECT_GE(TavoProgramTest::CountPixels(picture, 260, 185, 450, 235, gold), fading.golds) << fading.moment;
        if (fading.blends > 0)
            EXPECT_GE(TavoProgramTest::CountPixels(picture, 260, 185, 450, 235, between), fading.blends)
                << fading.moment;
    }
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("questflow.txt")), "Text_FTUEMessage",
                          "The quest board is open: tap QUEST to finish tasks and win chests."));

    // After a restart the unlocks are kept: the item box, the spin board and the daily challenge
    // open, the tournaments' tab reads CHAMPIONS; EVENTS, unlocked while the default data runs no
    // event, says one is coming. DAILY's page has the server's challenge of the day; SPIN opens
    // the spin board.
    std::string second = "wait MainMenu\nidle\nframes 60\nshot " + At("daily.png") + "\ntexts " + At("menu.txt") + "\n" +
                         Tooltips("restart-", {{550, "events"}}) + "tap 400 830\nwait DailyChallenge\nframes 30\ntexts " + At("page.txt") +
                         "\ntap 80 850\nwait MainMenu\nframes 60\ntap 240 830\nwait SpinBoard\nframes 30\n";
    ASSERT_EQ(Run({"", second, "--seed 8", true, true}), "");
    EXPECT_EQ(Tip("restart-events.txt"), "New Events Coming Soon");
    for (const int x : {25, 175, 335}) EXPECT_EQ(LockGold(At("daily.png"), x), 0) << x;
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("menu.txt")), "Text_TourMode", "CHAMPIONS"));
    EXPECT_FALSE(ShowsText(ReadScreenTexts(At("menu.txt")), "Text_TourMode_Locked", "LOCKED"));
    EXPECT_EQ(FirstText(ReadScreenTexts(At("page.txt")), ".DC_Body.Clever_Title"), "FIVE COLOURS");
}

// A day the server names no challenge for (its data's only challenge begins tomorrow): DAILY says
// so rather than nothing, and the main menu stays.
TEST_F(FeatureUnlockFlowTest, DailyOnADayWithoutAChallengeSaysSo)
{
    Json::Value data;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("dailychallenge.json"), data));
    data["challenges"][0]["startOffset"] = 86400;
    data["challenges"][0]["endOffset"] = 2 * 86400 - 1;
    std::ofstream(At("server/data/dailychallenge.json")) << TavoServer::WriteJson(data);
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"dailychallengeunlocked"});
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\ntap 400 830\nwait GenericPopup\nframes 20\ntexts " +
                         At("popup.txt") + "\ntap 320 570\nwait MainMenu\n"),
              "");
    const TavoProgramTest::ScreenTexts popup = ReadScreenTexts(At("popup.txt"));
    EXPECT_EQ(FirstText(popup, "Text_Notify_Header"), "NO CHALLENGE TODAY");
    EXPECT_EQ(FirstText(popup, "Text_Notify_Desc"), "There is no Daily Challenge right now. Come back later for a new one!");
}

} // namespace

