// A round played in the program advances the quest: under Xvfb against the local game server,
// whose fresh weekly quest stands at 0, a round is played from the main menu; its statistics go
// into the user report, which the program sends when the round ends, the server counts the round
// towards the running quest's open page, and the quest board shows every task of that page one
// round further: the completed task counts up with its sound and plays its completed look on its
// info layer; a tap on the completed task nods and says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// Window points (the design's 640 x 960, y down): the board the main menu opens by itself for a
// player with the board unlocked, closed with its X, and the server's promotion, which waits for
// the board to close, closed too; a round from the main menu, home
// again, and the quest icon right of the game-mode chooser, which opens the board again.
std::string OneRoundThenTheBoard()
{
    return std::string("wait MainMenu\nwait VKQScene\nframes 300\ntap 600 50\n") + TavoProgramTest::kClosePromotion +
           "frames 60\n"
           "tap 320 660\n"                         // Play
           "wait BoostLoadOutView\ntap 470 885\n"  // the loadout's Play
           "wait GameUI\nwait GameEnd\nframes 120\n"
           "tap 450 840\n"  // Home
           "wait MainMenu\nidle\nframes 150\ntap 575 203\nwait VKQScene\n";
}

// The first of `count` texts "<path><i>.txt" after which the next shows `animation` playing on
// `node` further on; -1 when no two in a row do.
int FirstMovingPair(const std::string& path, int count, const std::string& node, const std::string& animation)
{
    const auto frame = [&](int i) {
        return TavoProgramTest::TimelineFrame(TavoProgramTest::ReadScreenTexts(path + std::to_string(i) + ".txt"), node,
                                              animation);
    };
    for (int i = 0; i + 1 < count; ++i)
        if (const int first = frame(i); first >= 0 && frame(i + 1) > first)
            return i;
    return -1;
}

// The grey head of the hammer the mascot holds up above itself, counted on one side of the
// mascot's middle (x 320) where it stands at the top of the page in view.
int MascotHammerPixels(const TavoProgramTest::Screenshot& board, bool right)
{
    return TavoProgramTest::CountPixels(board, right ? 321 : 260, 92, right ? 380 : 319, 130,
                                        [](uint32_t p) { return TavoProgramTest::NearColour(p, 0x808890, 12); });
}

class QuestRoundFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // The player accepted the usage-sharing question in an earlier run: the round's report goes
    // to the metrics.
    QuestRoundFlowTest() : ProgramFlowTest("questroundflow")
    {
        mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
        mProfileFlags.push_back("vkqUnlocked");
    }
    // The default quest with its first task's link `link`; the board the main menu opens by
    // itself, `beforeTap`, that task (its panel at (170, 305)) tapped once the page has unlocked,
    // then `then`, and the texts of what is shown `after` frames later.
    void TapTheFirstTaskLinkedTo(const std::string& link, const std::string& then, int after,
                                 const std::string& beforeTap = "")
    {
        Json::Value data;
        std::istringstream text(TavoServer::LocalGame::DefaultDataFile("quests.json"));
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &data, nullptr));
        data["quests"][0]["pages"][0]["tasks"][0]["deeplink"] = link;
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(At("server/data/quests.json")) << Json::writeString(Json::StreamWriterBuilder(), data);
        ASSERT_EQ(RunProgram("wait MainMenu\nwait VKQScene\nframes 300\ntexts " + At("board.txt") + "\n" + beforeTap +
                             "tap 170 305\n" + then + "frames " + std::to_string(after) + "\ntexts " + At("after.txt") +
                             "\n"),
                  "");
        ASSERT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("board.txt")), "TaskProgressText", "0/1"));
    }
};

// A task's tap leaves the board: the board and every popup close and the game's link registry runs
// the task's link when it knows it. A link to the store's coins opens the store on its coins.
TEST_F(QuestRoundFlowTest, ATasksLinkToTheStoresCoinsClosesTheBoardAndOpensTheStore)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TapTheFirstTaskLinkedTo("openstore=coins", "wait Store\n", 30);
    const std::string store = TavoProgramTest::FileText(At("after.txt"));
    EXPECT_NE(store.find("Pile of coins"), std::string::npos) << store.substr(0, 3000);
    EXPECT_FALSE(ShowsText(TavoProgramTest::ReadScreenTexts(At("after.txt")), "TaskProgressText", "0/1"));
}

// A link the registry does not know closes the board as any link does and runs nothing: the main
// menu is back, the board gone, and the link is named in the log.
TEST_F(QuestRoundFlowTest, ATasksLinkTheGameDoesNotKnowClosesTheBoardAndRunsNothing)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TapTheFirstTaskLinkedTo("nosuchlink=1", "", 90);
    const auto after = TavoProgramTest::ReadScreenTexts(At("after.txt"));
    EXPECT_FALSE(ShowsText(after, "TaskProgressText", "0/1")) << "the board stayed open";
    EXPECT_NE(LastLogLine("the task's link is not one the game can run: nosuchlink=1"), "");
}

// The board and every popup close at a task's tap, before its link runs. Here the game's own
// interstitial, which the main menu asked for before the board opened by itself: the server's
// ad service answers once the board is shown, and the ad's popup waits behind the board. The
// task's link runs nothing, so only the tap can close that popup: it does not come up once the
// board has gone.
TEST_F(QuestRoundFlowTest, ATasksTapClosesThePopupWaitingBehindTheBoardWithIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(At("server/data/mossel.json"))
        << R"({"placements": {}, "default": {"ads": [{"provider": "mossel", "id": "house-1", "payload": {)"
           R"("asset": "{server}/vtr/mobile/vokads/v1/creative?w=320&h=480&seed=3&format=png",)"
           R"( "action": "opensettings"}}]}})";
    // The quest comes once the menu has asked for its ad, and the ad once the board is shown
    // (each wait bounded, so that a run that never gets there still ends).
    const std::string placements = "/ads/3/vtrkrusp/";
    const TavoServer::RouteHandler ad = mLocal.Server().GetRoute(placements + "*/*/*");
    const TavoServer::RouteHandler quests = mLocal.Server().GetRoute("kruspV2/getQuests.php");
    ASSERT_TRUE(ad && quests);
    const fs::path board = At("board.txt");
    mLocal.Server().AddRoute(placements + "*/*/*",
                             [ad, board](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
                                 TavoProgramTest::WaitFor([&] { return fs::exists(board); }, 120.0);
                                 return ad(request, server);
                             });
    mLocal.Server().AddRoute("kruspV2/getQuests.php", [quests, placements](const TavoServer::ServerRequest& request,
                                                                           TavoServer::GameServer& server) {
        TavoProgramTest::WaitFor(
            [&] {
                const auto asked = server.GetRequests();
                return std::any_of(asked.begin(), asked.end(),
                                   [&](const auto& r) { return r.path.rfind(placements, 0) == 0; });
            },
            120.0);
        return quests(request, server);
    });
    TapTheFirstTaskLinkedTo("nosuchlink=1", "", 90, "idle\nframes 30\ntexts " + At("queued.txt") + "\n");
    const std::string queued = TavoProgramTest::FileText(At("queued.txt"));
    ASSERT_NE(queued.find("@popup VKQScene shown"), std::string::npos) << queued;
    ASSERT_NE(queued.find("@popup InterstitialPopup waiting"), std::string::npos) << queued;
    const std::string after = TavoProgramTest::FileText(At("after.txt"));
    EXPECT_EQ(after.find("@popup VKQScene"), std::string::npos) << after;
    EXPECT_EQ(after.find("@popup InterstitialPopup"), std::string::npos) << after;
}

// A task leads only to where it is played: a link the game could run but that buys, grants or
// leaves the game (here a purchase of the store's coins) closes the board as any link does and
// runs nothing; no purchase reaches the server.
TEST_F(QuestRoundFlowTest, ATasksLinkToAPurchaseClosesTheBoardAndBuysNothing)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TapTheFirstTaskLinkedTo("purchaseSKU=coins.small", "", 90);
    EXPECT_FALSE(ShowsText(TavoProgramTest::ReadScreenTexts(At("after.txt")), "TaskProgressText", "0/1"));
    EXPECT_NE(LastLogLine("the task's link is not one a task may run: purchaseSKU=coins.small"), "");
    EXPECT_EQ(mLocal.Server().GetRequests("iosUniversal/validateReciptV2.php").size(), 0u);
}

// Pictures and texts every 6 frames while the board replays the round: wherever the replay
// starts (the board may wait for the round's report), some two in a row fall into the task's
// completed look.
constexpr int kReplayShots = 40;

TEST_F(QuestRoundFlowTest, ARoundPlayedInTheProgramAdvancesTheQuestBoardsTasks)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    std::string replay;
    for (int i = 0; i < kReplayShots; ++i)
        replay += "shot " + At("replay" + std::to_string(i) + ".png") + "\ntexts " +
                  At("replay" + std::to_string(i) + ".txt") + "\nframes 6\n";
    const std::string failure = RunProgram(
        OneRoundThenTheBoard() + replay + "frames 30\ntexts " + At("after.txt") +
            "\ntap 170 305\nframes 5\ntexts " + At("tip.txt") + "\n",  // the completed first task
        "--sound-log '" + At("sound.txt") + "'");
    ASSERT_EQ(failure, "");

    // The completed task's info layer played its completed look, and the panel changed between
    // two pictures of it a few frames apart.
    const int shown = FirstMovingPair(At("replay"), kReplayShots, "Layer_VKQ_TaskInfo", "animation_completed");
    ASSERT_GE(shown, 0) << "no two pictures in a row show the completed look playing";
    TavoProgramTest::Screenshot one, two;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("replay" + std::to_string(shown) + ".png"), one));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("replay" + std::to_string(shown + 1) + ".png"), two));
    EXPECT_GT(TavoProgramTest::ChangedPixels(one, two, 40, 250, 300, 360), 20);
    // The counts went up with their sounds.
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    EXPECT_NE(sounds.find("Play_KruspQuest_QuestComplete"), std::string::npos) << sounds.substr(0, 2000);
    EXPECT_NE(sounds.find("Play_KruspQuest_QuestProgress"), std::string::npos) << sounds.substr(0, 2000);

    // The first page's three play tasks (1, 2 and 3 rounds) each count the one round; the next
    // page's tasks (3 to 5 rounds) are untouched.
    const auto after = TavoProgramTest::ReadScreenTexts(At("after.txt"));
    EXPECT_TRUE(ShowsText(after, "TaskProgressText", "1/1"));
    EXPECT_TRUE(ShowsText(after, "TaskProgressText", "1/2"));
    EXPECT_TRUE(ShowsText(after, "TaskProgressText", "0/3"));
    EXPECT_FALSE(ShowsText(after, "TaskProgressText", "0/2"));
    EXPECT_TRUE(ShowsText(after, "TaskProgressText", "0/4"));
    // A tap on the completed task nods on its unlocked page and says so.
    const auto tip = TavoProgramTest::ReadScreenTexts(At("tip.txt"));
    EXPECT_TRUE(ShowsText(tip, "Text_Tips", "Task Completed"));
    EXPECT_GE(TavoProgramTest::TimelineFrame(tip, "Task", "animation_Unlocked_CompletedOntap"), 0);

    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("round booked: completed"), std::string::npos) << "the round went into the user report";
    // The round's game-play report reached the server's metrics.
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server/metrics.log", {"GamePlay", "WasGameCompleted"});
    EXPECT_NE(metrics.find("GamePlay"), std::string::npos);
    EXPECT_NE(metrics.find("WasGameCompleted"), std::string::npos);
}

// The board the main menu opens by itself for the first time unlocks its open page: each of the
// page's task panels plays its unlock on itself, its lock going as the frames go.
TEST_F(QuestRoundFlowTest, TheFirstOpenedBoardUnlocksItsPagesTasks)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kShots = 40;
    std::string shots;
    for (int i = 0; i < kShots; ++i)
        shots += "texts " + At("open" + std::to_string(i) + ".txt") + "\nshot " +
                 At("open" + std::to_string(i) + ".png") + "\nframes 2\n";
    ASSERT_EQ(RunProgram("wait MainMenu\nwait VKQScene\n" + shots), "");
    // Two texts in a row with the unlock moving on, and the picture changed between them.
    const int shown = FirstMovingPair(At("open"), kShots, "Task", "animation_VKQunlock");
    ASSERT_GE(shown, 0) << "no two texts in a row show a task unlocking";
    TavoProgramTest::Screenshot one, two;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("open" + std::to_string(shown) + ".png"), one));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("open" + std::to_string(shown + 1) + ".png"), two));
    EXPECT_GT(TavoProgramTest::ChangedPixels(one, two, 0, 0, one.width, one.height), 20);
}

// The page's chest and its tasks show the pictures the server names for them: the board the main
// menu opens by itself fetches them into the caches folder's pictures and draws the chest's over
// the chest and each task's icon in its panel.
TEST_F(QuestRoundFlowTest, ThePagesChestAndTasksShowThePicturesTheServerNamesForThem)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string cached = CachedProductPicture("quest.chest.1");
    ASSERT_FALSE(cached.empty());
    // The first page's tasks lead to a tournament, the spin board and the chests.
    const char* const kIcons[] = {"tournament", "spins", "chest"};
    std::string icons;
    for (const char* icon : kIcons)
        icons += "waitfile " + CachedServerPicture(std::string(TavoServer::kQuestTaskIconPath) + icon + ".png") + "\n";
    ASSERT_EQ(RunProgram("wait MainMenu\nwait VKQScene\nwaitfile " + cached + "\n" + icons + "frames 20\nshot " +
                         At("board.png") + "\n"),
              "");
    // Each of the quest's three pages asks for its own chest's picture once.
    EXPECT_EQ(mLocal.Server().CountRequests(TavoServer::kProductPictureRoute), 3u);
    TavoProgramTest::Screenshot board;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("board.png"), board));
    // The mascot stands at the top of the page as a figure: its orange body with its pale belly
    // and its white eyes, not an orange plate filling its 70 by 90 points.
    const auto inMascot = [&board](uint32_t colour) {
        return TavoProgramTest::CountPixels(board, 280, 95, 360, 195, [colour](uint32_t p) {
            return TavoProgramTest::NearColour(p, colour, 10);
        });
    };
    EXPECT_GT(inMascot(0xF07828), 1500);
    EXPECT_LT(inMascot(0xF07828), 70 * 90 * 3 / 4);
    EXPECT_GT(inMascot(0xFAC88C), 300);
    EXPECT_GT(inMascot(0xFFFFFF), 30);
    // It faces the chest of its page, on the right: its hammer is held up on that side.
    EXPECT_GT(MascotHammerPixels(board, true), 60);
    EXPECT_EQ(MascotHammerPixels(board, false), 0);
    // The chest's box and, above it, its darker lid.
    EXPECT_GT(TavoProgramTest::CountNearColour(board, TavoServer::kQuestChestPictureColour), 800);
    EXPECT_GT(TavoProgramTest::CountNearColour(board, TavoServer::ChestLidColour(TavoServer::kQuestChestPictureColour)), 200);
    // Each task's icon: its feature's disc, drawn in one place of the task panels below the
    // mascot (the mascot's feet, blended into the page at their edges, come near the chest's
    // brown).
    for (const char* icon : kIcons) {
        const uint32_t colour = TavoServer::QuestTaskIconColour(icon);
        int count = 0, top = board.height, bottom = -1;
        for (int y = 230; y < board.height; ++y)
            for (int x = 0; x < board.width; ++x)
                if (TavoProgramTest::NearColour(board.At(x, y), colour, 12)) {
                    ++count;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(count, 600) << icon;
        EXPECT_LT(bottom - top, 70) << icon << ": one icon, not spread over the board";
    }
    EXPECT_EQ(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt").find("not found"), std::string::npos);
}

// The board opened by the main menu quiets the music to a quarter of the player's volume while it
// is up (the sound log's volume parameter: 0.75 of the default profile, so 18.75 %) and gives the
// player's volume back when it closes; the board's page shows its task panels.
TEST_F(QuestRoundFlowTest, TheBoardQuietsTheMusicWhileItIsUpAndGivesItBackWhenClosed)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The promotion surfaces once the board has closed.
    ASSERT_EQ(RunProgram("wait MainMenu\nwait VKQScene\nframes 120\ntexts " + At("board.txt") + "\ntap 600 50\n" +
                             TavoProgramTest::kClosePromotion + "frames 240\n",
                         "--sound-log '" + At("sound.txt") + "'"),
              "");
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("board.txt")), "TaskProgressText", "0/1"));
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    const std::size_t quiet = sounds.find("music_volume=18.75\n");
    ASSERT_NE(quiet, std::string::npos) << sounds.substr(0, 2000);
    EXPECT_NE(sounds.find("music_volume=75\n", quiet), std::string::npos) << sounds.substr(quiet, 2000);
}

// A quest whose first page holds three tasks of one round each: the round completes them, the board's
// replay reaches the page's chest and its popup claims the chest from the server, which grants
// what the popup shows; the chest then plays its claimed animation.
class QuestChestFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    QuestChestFlowTest() : ProgramFlowTest("questchestflow") { mProfileFlags = {"vkqUnlocked"}; }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        WriteOneRoundQuest();
    }
};

TEST_F(QuestChestFlowTest, ARoundCompletesTheTaskAndTheChestIsOpened)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The chest popup's chest at (320, 440); a tap outside it, on the popup's cover, closes it.
    const std::string failure = RunProgram(OneRoundThenTheBoard() +
                                           "wait ChestOpeningSequence\nframes 30\n"
                                           "tap 320 440\nframes 60\ntexts " +
                                           At("chest.txt") + "\ntap 320 900\nframes 120\ntexts " + At("after.txt") +
                                           "\nshot " + At("after.png") + "\n");
    ASSERT_EQ(failure, "");

    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("chest.txt")), "Amount", "100"));
    // The server granted the chest once and keeps it claimed; the board goes on to the next page.
    TavoProgramTest::WaitForRequests(mLocal.Server(), "kruspV2/claimQuestReward.php");
    EXPECT_EQ(mLocal.Server().CountRequests("kruspV2/claimQuestReward.php"), 1u);
    const auto after = TavoProgramTest::ReadScreenTexts(At("after.txt"));
    EXPECT_TRUE(ShowsText(after, "TaskProgressText", "0/3"));
    // The mascot walked onto the next page, mirrored with its chest on the left, and turned to it.
    TavoProgramTest::Screenshot board;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), board));
    EXPECT_GT(MascotHammerPixels(board, false), 60);
    EXPECT_EQ(MascotHammerPixels(board, true), 0);
    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("round booked: completed"), std::string::npos);
    // The popup's particle effects were there to play.
    const std::string output = Output();
    EXPECT_EQ(output.find("is not available"), std::string::npos)
        << output.substr(output.find("is not available") - std::min<size_t>(output.find("is not available"), 300), 400);
}

// Once the chest's popup has closed, the page's chest plays its claimed look on itself.
TEST_F(QuestChestFlowTest, TheClaimedChestPlaysItsClaimedLookOnceThePopupHasClosed)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kTexts = 40;
    std::string texts;
    for (int i = 0; i < kTexts; ++i)
        texts += "texts " + At("claimed" + std::to_string(i) + ".txt") + "\nframes 2\n";
    ASSERT_EQ(RunProgram(OneRoundThenTheBoard() +
                         "wait ChestOpeningSequence\nframes 30\n"
                         "tap 320 440\nframes 60\ntap 320 900\nwait VKQScene\n" +
                         texts),
              "");
    EXPECT_GE(FirstMovingPair(At("claimed"), kTexts, "Chest", "animation_Reward_ClaimedMid"), 0)
        << "no two texts in a row show the chest's claimed look playing";
}

// Once claimed with the board open, the chest tells what it gave: scrolled back to the claimed
// page (the board goes on to the next one), a tap on its chest, drawn in its claimed green at
// (500, 770), shows the tip "You've earned" above the chest's coins.
TEST_F(QuestChestFlowTest, TheChestClaimedWithTheBoardOpenTellsWhatItGave)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(OneRoundThenTheBoard() +
                         "wait ChestOpeningSequence\nframes 30\n"
                         "tap 320 440\nframes 60\ntap 320 900\nwait VKQScene\nframes 150\n"
                         "drag 200 300 200 850\nframes 60\ntap 500 770\nframes 10\ntexts " +
                         At("tip.txt") + "\n"),
              "");
    const auto tip = TavoProgramTest::ReadScreenTexts(At("tip.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(tip, "Text_Tips"), "You've earned")
        << TavoProgramTest::FileText(At("tip.txt"));
    EXPECT_TRUE(ShowsText(tip, "Amount", "100"));
    EXPECT_NE(
        TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt").find("the chest's tip shows: You've earned"),
        std::string::npos);
}

// The chest's coins go home: the closing tap sends the opened chest's coin item on a trail into
// the currency panel's coin icon above the board, and the popup closes only once every piece has
// landed there; the panel then shows the coins the server granted.
TEST_F(QuestChestFlowTest, TheClosingTapSendsTheChestsCoinsIntoTheCurrencyPanel)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram(
        OneRoundThenTheBoard() + "wait ChestOpeningSequence\nframes 30\n"
        "tap 320 440\nframes 60\ntap 320 900\nframes 2\ntexts " + At("leaving.txt") +
        "\nwait VKQScene\nframes 20\ntexts " + At("board.txt") + "\n",
        "--sound-log '" + At("sound.txt") + "'");
    ASSERT_EQ(failure, "");
    // Right after the tap the popup is still up, its tap text still asking for the close.
    EXPECT_TRUE(ShowsText(TavoProgramTest::ReadScreenTexts(At("leaving.txt")), "TapText", "Tap To Continue"));
    // The coins' flight began after the chest had opened, and its pieces reached the panel.
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    const std::size_t opened = sounds.find("chest_Tier01_opening");
    ASSERT_NE(opened, std::string::npos) << sounds.substr(0, 2000);
    EXPECT_NE(sounds.find("Play_postgame_cointrail", opened), std::string::npos) << sounds.substr(0, 2000);
    const std::string log = TavoProgramTest::WaitForTexts(mDir / "data/Caches/L1_VexLog.txt",
                                                          {"chest rewards reached the currency panel"});
    EXPECT_NE(log.find("chest rewards reached the currency panel: coins x7"), std::string::npos);
    // The server granted the chest's 100 coins once.
    TavoProgramTest::WaitForRequests(mLocal.Server(), "kruspV2/claimQuestReward.php");
    EXPECT_EQ(mLocal.Server().CountRequests("kruspV2/claimQuestReward.php"), 1u);
    EXPECT_FALSE(ShowsText(TavoProgramTest::ReadScreenTexts(At("board.txt")), "TapText", "Tap To Continue"));
}

// A toaster that rides on the chest claim's answer is not lost with the claim's quest progress
// (which the board takes from the claim itself): it slides in with its heading.
TEST_F(QuestChestFlowTest, AToasterOnTheChestClaimsAnswerSlidesInWithItsHeading)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const TavoServer::RouteHandler claim = mLocal.Server().GetRoute("kruspV2/claimQuestReward.php");
    ASSERT_TRUE(claim);
    mLocal.Server().AddRoute("kruspV2/claimQuestReward.php",
                             [claim](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
                                 TavoServer::ServerReply reply = claim(request, server);
                                 Json::Value body;
                                 if (TavoServer::ParseJson(reply.body, body) && body.isObject()) {
                                     Json::Value toaster;
                                     toaster["id"] = "chest-claimed";
                                     toaster["heading"] = "CHEST CLAIMED!";
                                     toaster["type"] = "miscellaneous";
                                     toaster["featureGroup"] = "VKQ";
                                     toaster["deepLink"] = "openvkq";
                                     body["toasters"].append(toaster);
                                     reply.body = TavoServer::WriteJson(body);
                                 }
                                 return reply;
                             });
    // The chest opened and its popup closed.
    const std::string failure = RunProgram(OneRoundThenTheBoard() +
                                           "wait ChestOpeningSequence\nframes 30\ntap 320 440\nframes 60\n"
                                           "tap 320 900\nwaitlog toaster shows: CHEST CLAIMED!\nframes 30\ntexts " +
                                           At("toaster.txt") + "\n");
    ASSERT_EQ(failure, "");
    EXPECT_EQ(
        TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("toaster.txt")), "Text_Header_CenterAligned"),
        "CHEST CLAIMED!");
    EXPECT_EQ(mLocal.Server().CountRequests("kruspV2/claimQuestReward.php"), 1u);
}

// The page's chest, tapped on the board the main menu opens by itself, shows what it holds: its
// tip pops up over it with its intro, the chest's 100 coins above the line that says what is left
// to do; a touch anywhere shrinks it away with its outro, at whose end it is hidden. Tapped
// again it shows again, and after five seconds it goes by itself.
class QuestChestTipFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    QuestChestTipFlowTest() : TimelineFlowTest("questchesttip") { mProfileFlags = {"vkqUnlocked"}; }
    // Three pictures and texts "<name>1" to "<name>3" a frame apart: the tip's intro and outro
    // take a few frames only.
    std::string CloseShots(const std::string& name)
    {
        std::string steps;
        for (int shot = 1; shot <= 3; ++shot)
            steps += std::string(shot > 1 ? "frames 1\n" : "") + "shot " + At(name + std::to_string(shot) + ".png") +
                     "\ntexts " + At(name + std::to_string(shot) + ".txt") + "\n";
        return steps;
    }
};

TEST_F(QuestChestTipFlowTest, TheChestsTipShowsItsRewardAndGoesAtATouchOrAfterFiveSeconds)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the first page's chest (its box 440 to 560 across, 720 to 820 down) and the
    // board's timer line in its header, which takes no tap of its own.
    const std::string tapChest = "tap 500 770\n";
    const std::string shows = "waitlog the chest's tip shows: Complete all the tasks in this area to earn\n";
    ASSERT_EQ(RunProgram("wait MainMenu\nwait VKQScene\nframes 200\n" + tapChest + shows + CloseShots("intro") +
                         "frames 20\ntexts " + At("shown.txt") +
                         "\ntap 320 75\nwaitlog the chest's tip goes at a touch\n" + CloseShots("outro") +
                         "waitlog the chest's tip is hidden\ntexts " + At("touched.txt") + "\n" + tapChest +
                         "frames 20\ntexts " + At("again.txt") + "\nwaitlog the chest's tip goes, its time up\n" +
                         "frames 30\ntexts " + At("timed.txt") + "\n"),
              "");
    // The tip over the chest: the box above it.
    const Box tip{390, 550, 610, 715};
    ExpectTimelineMoves("intro", "Layer_QuestRewardToolTip", "animation_Intro", tip);
    const auto shown = ReadScreenTexts(At("shown.txt"));
    EXPECT_TRUE(ShowsText(shown, "Text_Tips", "Complete all the tasks in this area to earn"));
    EXPECT_TRUE(ShowsText(shown, "Amount", "100")) << "the chest's coins";
    EXPECT_TRUE(ShowsText(shown, "@popup", "VKQScene shown"));
    ExpectTimelineMoves("outro", "Layer_QuestRewardToolTip", "animation_Outro", tip);
    // Hidden at the outro's end; shown again by the next tap, and gone by itself later.
    for (const char* name : {"touched.txt", "timed.txt"}) {
        const auto texts = ReadScreenTexts(At(name));
        EXPECT_EQ(TavoProgramTest::FirstText(texts, "Text_Tips"), "<none>") << name;
        EXPECT_TRUE(ShowsText(texts, "@popup", "VKQScene shown")) << name;
    }
    EXPECT_TRUE(
        ShowsText(ReadScreenTexts(At("again.txt")), "Text_Tips", "Complete all the tasks in this area to earn"));
    // The timed hide came five seconds after its showing, not at the first one's.
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const size_t first = log.find("the chest's tip shows");
    const size_t second = log.find("the chest's tip shows", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(log.find("the chest's tip shows", second + 1), std::string::npos) << "shown a third time";
    EXPECT_GT(log.find("the chest's tip goes, its time up"), second);
    EXPECT_EQ(log.find("the chest's tip goes, its time up"), log.rfind("the chest's tip goes, its time up"))
        << "the touched tip's hide still fired";
}

} // namespace

// Quests switched off by the server: the menu's quest icon stands dimmed, and a tap on it says why
// in the tooltip at the icon (top right of the menu), leaving no box to close over the menu.
class QuestSwitchedOffFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    QuestSwitchedOffFlowTest() : ProgramFlowTest("questoffflow") {}
};

TEST_F(QuestSwitchedOffFlowTest, ATapOnTheDimmedIconSaysWhyInATooltipAtTheIcon)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TavoProgramTest::SwitchQuestsOff(mDir / "server");
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\ntap 575 203\nframes 10\ntexts " +
                         At("tip.txt") + "\n"),
              "");
    const auto tip = TavoProgramTest::ReadScreenTexts(At("tip.txt"));
    EXPECT_TRUE(ShowsText(tip, "Text_Tips", "Krusp Quest will be back soon!"))
        << TavoProgramTest::FileText(At("tip.txt"));
    EXPECT_FALSE(ShowsText(tip, "@popup", "GenericPopup shown"));
    // The bubble stands at the icon (it has no tail: its place is what ties it to the icon).
    const TavoProgramTest::TooltipPlace place = TavoProgramTest::ReadTooltipPlace(At("tip.txt"));
    ASSERT_TRUE(place.shown) << TavoProgramTest::FileText(At("tip.txt"));
    EXPECT_EQ(place.control, "Btn_VKQ");
    EXPECT_LE(place.Gap(), 12.0f) << TavoProgramTest::FileText(At("tip.txt"));
}
