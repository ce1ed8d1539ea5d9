// A new player's main-menu features unlock by playing, against the local server's default data
// and its tutorial flows: the player skips the tutorial's first round on the welcome screen, finds
// ITEM BOX, SPIN, DAILY and EVENTS greyed under a padlock, each tooltip counting the rounds left
// to the round that opens it (and saying that the tutorial's rounds are not counted), and after
// every round the counts have come down by one until the feature opens in the round they named:
// three rounds later (the third through the load-out's boost-reward and rare-gem tutorials) the
// spin board's flow opens SPIN and the daily challenge's DAILY; the fourth round's boost lesson
// opens ITEM BOX; the fourth to sixth rounds go through the boost tutorials of the load-out and the
// round, the fifth opens the events and the tournaments (the game-mode chooser's LOCKED plate
// fading off CHAMPIONS), the sixth the quest board, the store's free chest and the item box's rare
// gems. After a restart every unlock is kept, DAILY shows the day's challenge on a day in the
// middle of the server's week, and EVENTS opens the week's events page the server's data offers.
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
    std::string Tip(const std::string& file) { return FirstText(ReadScreenTexts(At(file)), "Text_Tips"); }
};

// The main menu's locked features: each button's left edge and tap point, its name in the
// tooltips and the round after which it opens, which its tooltip's count must name.
struct LockedFeature {
    int x;
    const char* file;
    const char* name;
    int opensAfter;
};
constexpr LockedFeature kLockedFeatures[] = {{90, "itembox", "Item Box", 4},
                                             {240, "spin", "Duzav Uduz", 3},
                                             {400, "daily", "Daily Challenge", 3},
                                             {550, "events", "Events", 5}};

std::string LockText(const LockedFeature& feature, int played)
{
    const int left = feature.opensAfter - played;
    return "Play " + std::to_string(left) + (left == 1 ? " more round" : " more rounds") + " to unlock " +
           feature.name + ". Tutorial rounds do not count.";
}

TEST_F(FeatureUnlockFlowTest, ANewPlayersFeaturesUnlockAfterTheirRoundsAndStayUnlocked)
{
    // The server's day is a Wednesday (neither the week's first nor its last) at noon; the game
    // follows the server's clock.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const int64_t day = now / 86400, weekday = (day + 4) % 7;  // 1970-01-01 was a Thursday (4)
    const int64_t wednesday = (day + (3 - weekday + 7) % 7) * 86400 + 12 * 3600;
    const TavoProgramTest::ServerClockOffset clock(wednesday - now);

    // A new player: the welcome screen's SKIP, the leaderboard's flow, the four locked buttons;
    // after each round the buttons still locked (`<rounds played>-<button>.txt`), and a picture
    // of the menu (`<rounds played>.png`).
    const auto lockedAfter = [this](int played) {
        std::string steps = "shot " + At(std::to_string(played) + ".png") + "\n";
        for (const LockedFeature& feature : kLockedFeatures)
            if (played < feature.opensAfter)
                steps += "tap " + std::to_string(feature.x) + " " + std::to_string(kButtonsY) + "\nframes 30\ntexts " +
                         At(std::to_string(played) + "-" + feature.file + ".txt") + "\nwait MainMenu\nframes 150\n";
        return steps;
    };
    std::string first = TavoProgramTest::kSkipToTheSecondTutorialRound +
                        "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" + TavoProgramTest::kClosePromotion +
                        lockedAfter(0);
    first += LessonRound() + lockedAfter(1) + LessonRound() + lockedAfter(2) +
             LessonRound(TavoProgramTest::kRareGemLessonLoadout) + "texts " + At("spinflow.txt") + "\n" + kFlowOk +
             "texts " + At("dailyflow.txt") + "\n" + kFlowOk + lockedAfter(3);
    // The fourth round's boost lesson opens ITEM BOX: its inventory and its CLOSE.
    first += BoostLessonRound(4) + lockedAfter(4) + "tap 90 830\nwait Inventory\nframes 40\ntexts " +
             At("inventory.txt") + "\ntap 320 895\nwait MainMenu\nframes 30\n";
    // The fifth round's flows: the events' OK, then the tournaments' PLAY and their help's GET
    // STARTED; the sixth's: QUEST, which the flow points at, and its introduction's GET STARTED;
    // the board's X, then the store's free chest and the item box, which their lessons lead to.
    first += BoostLessonRound(5) + "texts " + At("eventsflow.txt") +
             "\ntap 320 546\nwaitlog game-mode chooser: the tournaments' unlock plays\n" + Moments("unlocking", 3) +
             "frames 200\ntexts " + At("tourflow.txt") + "\ntap 320 546\nframes 100\ntap 320 810\nframes 100\n" +
             BoostLessonRound(6) + "texts " + At("questflow.txt") +
             "\ntap 575 203\nwait VKQFTUE\nframes 60\ntap 320 700\nwait VKQScene\nframes 60\n" +
             "tapuntil MainMenu 600 50\n" + TavoProgramTest::kFreeChestLesson + TavoProgramTest::kItemBoxLesson;
    ASSERT_EQ(Run({"", first, "--seed 7", true, true}), "");

    // Every lock is told in words: the rounds left to the round that opens it, which come down by
    // one a round; the padlock shows while it is locked and goes in the round its count named.
    for (const LockedFeature& feature : kLockedFeatures)
        for (int played = 0; played <= 4; ++played) {
            const bool locked = played < feature.opensAfter;
            EXPECT_EQ(LockGold(At(std::to_string(played) + ".png"), feature.x - 65) > 20, locked)
                << feature.name << " after " << played;
            if (locked)
                EXPECT_EQ(Tip(std::to_string(played) + "-" + feature.file + ".txt"), LockText(feature, played))
                    << feature.name << " after " << played;
        }
    // The item box opened in the round its count named: its inventory came (the script waited
    // for it), with no lock explained.
    EXPECT_EQ(TavoProgramTest::FileText(At("inventory.txt")).find("to unlock"), std::string::npos);
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("spinflow.txt")), "Text_FTUEMessage",
                          "The spin board is open: a free spin every day!"));
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("dailyflow.txt")), "Text_FTUEMessage",
                          "A new challenge every day, with prizes for every star."));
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

    // After a restart the unlocks are kept: the item box, the spin board, the daily challenge and
    // the events open, the tournaments' tab reads CHAMPIONS, EVENTS has the name the server's
    // events give it. DAILY's page has the server's challenge of the day; SPIN opens the spin
    // board.
    std::string second = "wait MainMenu\nidle\nframes 60\nshot " + At("daily.png") + "\ntexts " + At("menu.txt") +
                         "\n" + "tap 400 830\nwait DailyChallenge\nframes 30\ntexts " + At("page.txt") +
                         "\ntap 80 850\nwait MainMenu\nframes 60\ntap 240 830\nwait SpinBoard\nframes 30\n";
    ASSERT_EQ(Run({"", second, "--seed 8", true, true}), "");
    for (const int x : {25, 175, 335, 485})
        EXPECT_EQ(LockGold(At("daily.png"), x), 0) << x;
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("menu.txt")), "Label", "Weekly Event"));
    // EVENTS, which the events' lesson pointed at, opens the server's events page over the game.
    ASSERT_EQ(
        Run({"",
             "wait MainMenu\nidle\nframes 60\ntap 550 830\nwait WebPage\nframes 60\nshot " + At("events.png") + "\n",
             "--seed 9", false, true}),
        "");
    EXPECT_EQ(mLocal.Server().CountRequests("/pages/events.html"), 1u);
    TavoProgramTest::Screenshot events;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("events.png"), events));
    EXPECT_TRUE(TavoProgramTest::NearColour(events.At(20, 20), 0x7a3e9d, 4)) << "the events page over the game";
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

