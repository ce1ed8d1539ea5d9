// A new player's first start of the program, headless and driven by an input script: the welcome
// screen, the sandbox round on the tutorial board (its four scripted moves, the hint, a free move),
// the blazing-speed round, the main menu's first flow; then a second start in the same data folder,
// against the local game server, goes straight to the main menu, where the item box, the spin board
// and the daily challenge are still locked; once their flows have completed, the spin
// board's first visit starts the regular board's tutorial on the server's tutorial board, whose
// claims lead on to the premium board's tutorial.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "tools/assets/DefaultAssets.h"
#include "ProgramTestSupport.h"
#include "TimelineShots.h"

namespace {

class TutorialFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = std::filesystem::temp_directory_path() / ("tutorialflow_" + std::to_string(::getpid()));
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }

    // Runs the program on the script with the tutorial on; "" when the script ran to its end.
    // `serverPort` 0: offline (the program has no server to reach, TavoProgramTest::NoServer).
    std::string Run(const std::string& script, const std::string& flags, int serverPort = 0)
    {
        std::ofstream(mDir / "flow.txt") << script;
        const std::string server =
            serverPort ? "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(serverPort) + " " : mNoServer.Setting();
        const std::string command = "env -u TAVO_SKIP_TUTORIAL " + server + "'" + TavoProgramTest::kGameProgram +
                                    "' --seed 3 " + flags + " --input '" + (mDir / "flow.txt").string() + "' --data-dir '" +
                                    (mDir / "data").string() + "' >'" + (mDir / "out.txt").string() + "' 2>&1";
        if (std::system(command.c_str()) == 0) return std::string();
        std::ifstream out(mDir / "out.txt");
        const std::string output((std::istreambuf_iterator<char>(out)), {});
        // What the flows logged last says where a lesson stood when the run gave up.
        const std::string log = SupportLog();
        return output.substr(output.size() > 2000 ? output.size() - 2000 : 0) + "the support log's end:\n" +
               log.substr(log.size() > 2500 ? log.size() - 2500 : 0);
    }
    std::string SupportLog() const
    {
        std::ifstream in(mDir / "data" / "Caches" / "L1_VexLog.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Script steps that write three looks "<name>0" to "<name>2" (texts and picture), each
    // `apart` frames after the one before.
    std::string Looks(const std::string& name, int apart) const
    {
        std::string steps;
        for (int shot = 0; shot < 3; ++shot)
            steps += "frames " + std::to_string(apart) + "\ntexts " + Look(name, shot, ".txt") + "\nshot " +
                     Look(name, shot, ".png") + "\n";
        return steps;
    }
    std::string Look(const std::string& name, int shot, const char* kind) const
    {
        return (mDir / (name + std::to_string(shot) + kind)).string();
    }
    // The looped animation plays on the node in each look and has moved on between the first two,
    // and the window box [x0, x1) x [y0, y1) changed between two looks at different frames.
    void ExpectLoopMoves(const std::string& name, const std::string& node, const std::string& animation, int x0, int y0,
                         int x1, int y1)
    {
        int frames[3];
        TavoProgramTest::Screenshot pictures[3];
        for (int shot = 0; shot < 3; ++shot) {
            frames[shot] = TavoProgramTest::TimelineFrame(TavoProgramTest::ReadScreenTexts(Look(name, shot, ".txt")),
                                                          node, animation);
            EXPECT_GE(frames[shot], 0) << node << " plays no " << animation << " in look " << shot;
            ASSERT_TRUE(TavoProgramTest::ReadScreenshot(Look(name, shot, ".png"), pictures[shot]));
        }
        EXPECT_NE(frames[0], frames[1]);
        int changed = 0;
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                if (frames[a] != frames[b])
                    changed =
                        std::max(changed, TavoProgramTest::ChangedPixels(pictures[a], pictures[b], x0, y0, x1, y1));
        EXPECT_GT(changed, 20) << animation << " stood still at frames " << frames[0] << ", " << frames[1] << ", "
                               << frames[2];
    }
    std::filesystem::path mDir;
    TavoProgramTest::NoServer mNoServer;
};

// The welcome screen's PLAY TUTORIAL and the first round's four scripted moves (window points, y
// down): steps 0 and 1, then steps 2 and 3.
const std::string kFirstRoundScriptedSteps =
    "wait TutorialView\nframes 30\ntap 320 480\nwait GameUI\nframes 150\n"
    "tap 421 248\ntap 353 248\nframes 150\ntap 79 248\ntap 79 316\nframes 150\n"
    "tap 353 658\ntap 353 590\nframes 150\ntap 353 590\ntap 353 521\nframes 150\n";

// Window points (y down). The board's cells are 68.4 points apart, the centre of row 0 column 0
// at (79, 248); the message box's button stands at (320, 355) for the round's steps.
TEST_F(TutorialFlowTest, NewPlayerPlaysBothTutorialRoundsAndASecondStartSkipsThem)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The steps as a table, one line a step and its comment (kept from the formatter).
    // clang-format off
    const std::string script =
        "wait TutorialView\nframes 30\n"
        "tap 320 480\n"                                     // PLAY TUTORIAL
        "wait GameUI\nframes 150\n"
        "key escape\nframes 30\n"                          // the back key waits while the flow runs
        "tap 421 248\ntap 353 248\nframes 150\n"           // step 0: row 0, column 5 to the left
        "tap 79 248\ntap 79 316\nframes 150\n"             // step 1: row 0, column 0 down
        "tap 353 658\ntap 353 590\nframes 150\n"           // step 2: row 6, column 4 up
        "tap 353 590\ntap 353 521\nframes 150\n"           // step 3: row 5, column 4 up
        "tap 320 355\nframes 60\n"                         // the hint step's NEXT
        "tap 421 385\ntap 421 453\nframes 150\n"           // a free move: row 2, column 5 down
        "tap 320 355\n"                                     // PLAY: the clock runs
        "wait GameEnd\nframes 150\n"
        "tapuntil GameUI 190 840\n"                         // the highlighted play-again, once it takes a tap
        "frames 150\n"
        "texts " + (mDir / "clock1.txt").string() + "\nframes 240\ntexts " + (mDir / "clock2.txt").string() + "\n"
        "shot " + (mDir / "meter1.png").string() + "\n"
        "tap 320 355\nframes 600\nshot " + (mDir / "meter2.png").string() + "\n"   // the speed meter steps
        "tap 320 355\nframes 600\n"
        "tap 320 355\n"
        "wait GameEnd\nframes 150\n"
        "tapuntil MainMenu 450 840\n"                       // the highlighted home, once it takes a tap
        "frames 60\n"
        "tap 320 642\nframes 30\n";                        // the leaderboard flow's NEXT
    // clang-format on
    ASSERT_EQ(Run(script, "--headless"), "");
    // The second round's clock holds while its first message box shows: four seconds apart, the
    // same time left.
    const std::string clock = TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts((mDir / "clock1.txt").string()), "Text_GameTime");
    EXPECT_NE(clock, "<none>");
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts((mDir / "clock2.txt").string()), "Text_GameTime"), clock);
    // The speed meter the messages name stands above the board (its back 220 by 24 points at
    // (320, 80), dark red with a lighter rim): drawn under the dark overlay behind the first message,
    // and brought above it, bright, by the next one, which points at it.
    const auto meter = [&](const char* shot, auto test) {
        return TavoProgramTest::CountPixels((mDir / shot).string(), 210, 68, 430, 92, test);
    };
    const auto reddish = [](uint32_t c) {
        return (c >> 16 & 0xFF) > (c >> 8 & 0xFF) + 6 && (c >> 16 & 0xFF) > (c & 0xFF) + 4;
    };
    const auto brightRim = [](uint32_t c) { return (c >> 16 & 0xFF) > 130 && (c >> 16 & 0xFF) > (c >> 8 & 0xFF) + 40; };
    EXPECT_GT(meter("meter1.png", reddish), 4000);
    EXPECT_EQ(meter("meter1.png", brightRim), 0);
    EXPECT_GT(meter("meter2.png", brightRim), 800);
    const std::string log = SupportLog();
    const auto at = [&](const std::string& line) { return log.find(line); };
    ASSERT_NE(at("flow Welcome starts at TutorialView"), std::string::npos) << log;
    EXPECT_LT(at("flow Welcome starts"), at("flow SandboxGame starts at GameUI"));
    EXPECT_LT(at("flow SandboxGame starts"), at("flow SandboxGame completed"));
    EXPECT_LT(at("flow SandboxGame completed"), at("flow BlazingSpeedGame starts at GameUI"));
    EXPECT_LT(at("flow BlazingSpeedGame starts"), at("flow BlazingSpeedGame completed"));
    // The first main-menu flow sets its position of the flags (1, "LeaderboardUnlocked"); a first
    // start counts as an update, which a new player is not shown (0, "WhatsNew_MessageCenter").
    EXPECT_NE(at("flow LeaderboardUnlocked completed; flags \"11" + std::string(21, '0') + "\""), std::string::npos)
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);

    // The tutorial's progress is the player's profile, saved with the player data.
    std::string playerData;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir / "data"))
        if (entry.path().filename().string().rfind("CDsd_", 0) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            playerData += std::string((std::istreambuf_iterator<char>(in)), {});
        }
    EXPECT_NE(playerData.find("ftueflags"), std::string::npos);
    EXPECT_NE(playerData.find("11" + std::string(21, '0')), std::string::npos);

    // "SeenTutorial" is kept: the next starts go to the main menu. The profile record comes back
    // with the player's data: the flags as they were, no finished flow again. Once the daily
    // spin's flow has unlocked it, the spin board (SPIN in the menu) shows its tutorial on the
    // server's tutorial board, with its spins granted.
    std::filesystem::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    TavoServer::LocalGameServer local((mDir / "server").string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    // The first start with the server shows its promotion over the main menu, closed. The
    // player's tutorial has not reached the flows of ITEM BOX, SPIN and DAILY yet (the two
    // tutorial rounds count for none of them): each says how many rounds unlock it, the item box
    // in the round of its lesson after the third, and that the tutorial's rounds did not count;
    // the main menu stays in front.
    std::string locked = TavoProgramTest::kClosePromotion + "frames 60\n";
    for (const auto& [x, file] : {std::pair{90, "itembox.txt"}, {240, "spin.txt"}, {400, "daily.txt"}})
        locked += "tap " + std::to_string(x) + " 830\nframes 30\ntexts " + (mDir / file).string() +
                  "\nwait MainMenu\nframes 150\n";
    ASSERT_EQ(Run(locked, "--headless", local.Server().GetPort()), "");
    const struct {
        const char* file;
        const char* lock;
    } locks[] = {{"itembox.txt", "Play 4 more rounds to unlock Item Box. Tutorial rounds do not count."},
                 {"spin.txt", "Play 3 more rounds to unlock Duzav Uduz. Tutorial rounds do not count."},
                 {"daily.txt", "Play 3 more rounds to unlock Daily Challenge. Tutorial rounds do not count."}};
    for (const auto& lock : locks) {
        const TavoProgramTest::ScreenTexts shown = TavoProgramTest::ReadScreenTexts((mDir / lock.file).string());
        EXPECT_TRUE(TavoProgramTest::ShowsText(shown, "Text_Tips", lock.lock)) << lock.file;
    }
    // The flows of the loadout's first boost, the daily spin and the daily challenge complete:
    // their positions of the flags and their unlocks, which the next start keeps.
    TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
        ASSERT_EQ(profile.mTutorialFlags.size(), 23u);
        profile.mTutorialFlags[3] = '1';
        profile.mTutorialFlags[14] = '1';
        profile.mTutorialFlags[16] = '1';
        profile.SetFlag("harvestAndInventoryUnlocked", true);
        profile.SetFlag("dailyspinunlocked", true);
        profile.SetFlag("dailychallengeunlocked", true);
    });
    std::filesystem::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    // On the board: the gift's OK, then CLAIM through the tutorial's copy of it; each claim's
    // reward popup is closed (320, 580) and its tile's effect fills the frenzy meter. The popup
    // opens at the tap and shows its reward, and takes its close, once the claim's reply is in:
    // the script waits for the reply, not a count of frames.
    const std::string claim = "tap 320 760\nwait SpinBoardReward\nidle\nframes 90\ntap 320 580\nframes 240\n";
    // ITEM BOX and DAILY now open their screens (the item box's Close, the page's back button).
    ASSERT_EQ(Run("wait MainMenu\nframes 60\ntap 90 830\nwait Inventory\nframes 40\ntexts " +
                      (mDir / "itembox-open.txt").string() + "\ntap 320 895\nwait MainMenu\nframes 30\n"
                      "tap 400 830\nwait DailyChallenge\nframes 30\ntexts " + (mDir / "daily-open.txt").string() +
                      "\ntap 80 850\nwait MainMenu\nframes 30\ntap 240 830\nwait SpinBoard\nframes 120\ntexts " +
                      (mDir / "gift.txt").string() + "\ntap 320 355\nframes 150\n" + claim + "texts " +
                      (mDir / "again.txt").string() + "\nframes 60\n" + claim + claim + "idle\nframes 60\n",
                  "--headless", local.Server().GetPort()),
              "");
    // The server's record of the tutorial board, read before the server stops.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& record) {
        return record["spinBoard"]["progress"]["regular"].get("boardId", "").asString() == "tutorial";
    });
    local.Stop();
    const std::string second = SupportLog();
    EXPECT_EQ(second.find("flow Welcome starts"), std::string::npos);
    EXPECT_NE(second.find("views loaded; flags \"1101" + std::string(10, '0') + "101" + std::string(6, '0') + "\""),
              std::string::npos)
        << second;
    EXPECT_EQ(second.find("flow LeaderboardUnlocked starts"), std::string::npos);
    EXPECT_NE(second.find("flow Regular_SpinBoard starts at SpinBoard"), std::string::npos)
        << second.substr(second.size() > 3000 ? second.size() - 3000 : 0);
    // The gift's step, then past the first claim and the frenzy meter's step the second claim's;
    // the regular board's tutorial runs to its end and hands on to the premium board's.
    const auto texts = [&](const char* file) {
        std::ifstream in(mDir / file);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    // The item box and the daily challenge's page came (the script waited for each), with no lock
    // explained.
    for (const char* opened : {"itembox-open.txt", "daily-open.txt"})
        EXPECT_EQ(texts(opened).find("Continue playing to unlock"), std::string::npos) << opened << texts(opened);
    EXPECT_NE(texts("gift.txt").find("free spins to start with!"), std::string::npos) << texts("gift.txt");
    EXPECT_NE(texts("again.txt").find("Spin again!"), std::string::npos) << texts("again.txt");
    EXPECT_NE(second.find("flow Regular_SpinBoard completed"), std::string::npos)
        << second.substr(second.size() > 3000 ? second.size() - 3000 : 0);
    EXPECT_NE(second.find("flow Premium_SpinBoard starts at SpinBoard"), std::string::npos);
    EXPECT_TRUE(player.isObject()) << "the server started the tutorial board";
}

// The free move after the hint lesson: the clock stays stopped until the player makes a match,
// so the step shows one, with the hand where the scripted steps put theirs and a message saying
// that any match goes on. The move it shows goes on to the last message, whose PLAY starts the
// clock, and the round runs to its end.
TEST_F(TutorialFlowTest, TheHintStepShowsAMoveAndTheRoundGoesOnOnceItIsMade)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string at = mDir.string() + "/";
    const std::string script = kFirstRoundScriptedSteps + "texts " + at + "hint.txt\nshot " + at +
                               "hint.png\n"
                               "tap 50 900\nframes 60\n"  // the hint button the lesson points at (NEXT does as much)
                               "texts " +
                               at + "free.txt\nshot " + at + "free.png\nframes 300\ntexts " + at +
                               "waited.txt\n"
                               "tap 147 590\ntap 147 453\nframes 60\ntexts " +
                               at +
                               "elsewhere.txt\n"  // not a neighbour: nothing
                               "tap 147 521\nframes 150\ntexts " +
                               at +
                               "play.txt\n"  // the neighbour above: the move shown
                               "tap 320 355\nframes 200\ntexts " +
                               at + "running.txt\nwait GameEnd\nframes 30\n";
    ASSERT_EQ(Run(script, "--headless"), "");
    using TavoProgramTest::FirstText;
    using TavoProgramTest::ReadScreenTexts;
    const std::string log = SupportLog();
    // The move shown is a real one, low on the board, the same for every new player: the orange
    // of row 5, column 1 one cell up lines up three oranges in row 4.
    EXPECT_NE(log.find("the free move shown: row 5, column 1 up"), std::string::npos) << log.substr(0, 3000);
    // The hint lesson names the hint button, leaves it alone out of its dark veil (the button's
    // own green, where the edge of the board beside it is dark) and points the yellow arrow down
    // at it from above (under it, at the window's bottom edge, the arrow would run out of the
    // window); the button itself goes on to the free move.
    EXPECT_EQ(FirstText(ReadScreenTexts(at + "hint.txt"), "Text_FTUEMessage"), "Stuck? The hint button shows you a move.");
    TavoProgramTest::Screenshot lesson;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(at + "hint.png", lesson));
    EXPECT_TRUE(TavoProgramTest::NearColour(lesson.At(30, 880), 0x466E46)) << std::hex << lesson.At(30, 880);
    EXPECT_TRUE(TavoProgramTest::NearColour(lesson.At(10, 880), 0x06070E)) << std::hex << lesson.At(10, 880);
    EXPECT_TRUE(TavoProgramTest::NearColour(lesson.At(50, 840), 0xF0C83C)) << std::hex << lesson.At(50, 840);
    EXPECT_FALSE(TavoProgramTest::NearColour(lesson.At(50, 950), 0xF0C83C)) << std::hex << lesson.At(50, 950);
    const auto free = ReadScreenTexts(at + "free.txt");
    EXPECT_EQ(FirstText(free, "Text_FTUEMessage"), "Your move! Any match goes on: the hand shows you one.");
    // The hand, in its own pale colour, stands at that gem's top right corner (cell centres 68.4
    // points apart from (79, 248)) and nowhere else. It is drawn as a hand: its brown outline
    // runs round it, and the pale fills well under its 60 by 60 points' square.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(at + "free.png", picture));
    const auto hand = [](uint32_t c) { return TavoProgramTest::NearColour(c, Tavo::DefaultAssets::kTipHandColour, 6); };
    const auto outline = [](uint32_t c) {
        return TavoProgramTest::NearColour(c, Tavo::DefaultAssets::kTipHandOutlineColour, 12);
    };
    const int atGem = TavoProgramTest::CountPixels(picture, 120, 500, 230, 610, hand);
    EXPECT_GT(atGem, 1000);
    EXPECT_LT(atGem, 60 * 60 * 3 / 4);
    EXPECT_GT(TavoProgramTest::CountPixels(picture, 120, 500, 230, 610, outline), 150);
    EXPECT_GT(atGem, TavoProgramTest::CountPixels(picture, 0, 0, picture.width, picture.height, hand) * 3 / 4);
    // Waiting changes nothing: the clock stays stopped and the message stays up.
    EXPECT_EQ(FirstText(ReadScreenTexts(at + "waited.txt"), "Text_GameTime"), "0:30");
    EXPECT_EQ(FirstText(ReadScreenTexts(at + "waited.txt"), "Text_FTUEMessage"), FirstText(free, "Text_FTUEMessage"));
    EXPECT_EQ(FirstText(ReadScreenTexts(at + "elsewhere.txt"), "Text_FTUEMessage"), FirstText(free, "Text_FTUEMessage"));
    // The match went on: the last message, then its PLAY started the clock.
    const auto play = ReadScreenTexts(at + "play.txt");
    EXPECT_EQ(FirstText(play, "Text_FTUEMessage"), "Beat the clock: score all you can before time runs out!");
    EXPECT_EQ(FirstText(play, "Text_GameTime"), "0:30");
    EXPECT_NE(FirstText(ReadScreenTexts(at + "running.txt"), "Text_GameTime"), "0:30");
}

// The first round's scripted moves dim the board around the cells each move lines up, so the
// player sees where to play: step 0 leaves row 0's columns 2 to 5 in light, step 1 column 0's rows
// 0 to 3. The fixed board puts a gem of one colour in and out of each window (cell centres 68.4
// points apart from (79, 248)); the one outside shows at well under half the other's brightness.
TEST_F(TutorialFlowTest, EachScriptedMoveDimsTheBoardAroundItsCells)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string at = mDir.string() + "/";
    ASSERT_EQ(Run("wait TutorialView\nframes 30\ntap 320 480\nwait GameUI\nframes 150\nshot " + at +
                      "step0.png\ntap 421 248\ntap 353 248\nframes 150\nshot " + at + "step1.png\n",
                  "--headless"),
              "");
    const struct {
        const char* shot;
        int inX, inY;    // a gem the move's window leaves in light
        int outX, outY;  // a gem of its colour outside it
    } cases[] = {
        {"step0.png", 284, 248, 284, 453},  // greens: row 0, column 3; row 3, column 3
        {"step1.png", 79, 385, 147, 385},   // reds: row 2, columns 0 and 1 (step 0's refill is further right)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(at + c.shot, picture));
        // The brightest channel summed over a patch in the middle of the cell's gem.
        const auto light = [&picture](int x, int y) {
            long sum = 0;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx) {
                    const uint32_t p = picture.At(x + dx, y + dy);
                    sum += std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
                }
            return sum;
        };
        EXPECT_LT(light(c.outX, c.outY) * 2, light(c.inX, c.inY))
            << std::hex << picture.At(c.outX, c.outY) << " " << picture.At(c.inX, c.inY);
    }
}

// The first scripted move's tip arrow: once the board is dimmed around the move, the yellow arrow
// stands in the cell right of the gem to move (row 0, column 5; the next cell's centre at (489,
// 248)), bobbing along the row, and points left at the gem: its tip, on the gem's side, is
// narrower than its base. It is yellow nowhere else.
TEST_F(TutorialFlowTest, TheFirstMovesTipArrowPointsAtItsGemFromTheNextCell)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string at = mDir.string() + "/";
    ASSERT_EQ(Run("wait TutorialView\nframes 30\ntap 320 480\nwait GameUI\nframes 150\nshot " + at + "step0.png\n",
                  "--headless"),
              "");
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(at + "step0.png", picture));
    const auto yellow = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0xFFE040, 24); };
    constexpr int kX0 = 440, kY0 = 200, kX1 = 545, kY1 = 300;
    const int inCell = TavoProgramTest::CountPixels(picture, kX0, kY0, kX1, kY1, yellow);
    EXPECT_GT(inCell, 300);
    EXPECT_GT(inCell, TavoProgramTest::CountPixels(picture, 0, 0, picture.width, picture.height, yellow) * 9 / 10);
    int left = kX1, right = kX0;
    for (int y = kY0; y < kY1; ++y)
        for (int x = kX0; x < kX1; ++x)
            if (yellow(picture.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right);
    const int third = (right - left + 1) / 3;
    EXPECT_LT(TavoProgramTest::CountPixels(picture, left, kY0, left + third, kY1, yellow) * 2,
              TavoProgramTest::CountPixels(picture, right + 1 - third, kY0, right + 1, kY1, yellow))
        << "the arrow's tip is not on the gem's side";
}

// A message box comes in and then its button sweeps its sheen, over and over: the hint lesson's
// NEXT (the box's button at (320, 355)) shows the sheen's timeline moving on and its stripe
// moving across the button.
TEST_F(TutorialFlowTest, TheMessageBoxsButtonSweepsItsSheen)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(Run(kFirstRoundScriptedSteps + Looks("sheen", 6), "--headless"), "");
    EXPECT_EQ(
        TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(Look("sheen", 0, ".txt")), "Text_FTUEMessage"),
        "Stuck? The hint button shows you a move.");
    // The stripe crosses the message box's button.
    ExpectLoopMoves("sheen", "LayerSheen", "animation_Sheen", 240, 330, 400, 380);
}

// While the welcome screen waits for the new player's choice its PLAY TUTORIAL breathes: the
// screen's looped timeline moves on between looks, and the button's edges move with it.
TEST_F(TutorialFlowTest, TheWelcomeScreensPlayButtonBreathesWhileItWaits)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(Run("wait TutorialView\nframes 30\n" + Looks("welcome", 8), "--headless"), "");
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(Look("welcome", 0, ".txt")), "LABEL"),
              "PLAY TUTORIAL");
    // The button, 360 by 90 points in the middle of the window, and a margin its growth reaches.
    ExpectLoopMoves("welcome", "TutorialView", "animation_Tutorial_Start", 110, 420, 530, 540);
}

// The tutorial's first round cannot be left or started again: its pause menu's MAIN MENU and
// RESTART do nothing, the menu stays up, and RESUME goes back to the round, which runs to its end;
// its play-again goes on to the second round.
TEST_F(TutorialFlowTest, TheFirstRoundsPauseMenuLeadsOnlyBackToTheRound)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string at = mDir.string() + "/";
    const std::string script =
        kFirstRoundScriptedSteps +
        "tap 320 355\nframes 60\ntap 421 385\ntap 421 453\nframes 150\n"  // the hint's NEXT, a free move
        "tap 320 355\nframes 100\n"                                       // PLAY: the clock runs
        "tap 590 120\nwait PauseMenu\nframes 10\n"
        "tap 320 685\nframes 60\ntap 150 595\nframes 60\ntexts " +
        at +
        "paused.txt\n"  // MAIN MENU, RESTART
        "tap 320 490\nframes 30\ntexts " +
        at +
        "resumed.txt\nwait GameEnd\nframes 150\n"
        "tap 190 840\nwait GameUI\nframes 150\n";  // the highlighted play-again: the next round
    ASSERT_EQ(Run(script, "--headless"), "");
    using TavoProgramTest::FirstText;
    using TavoProgramTest::ReadScreenTexts;
    EXPECT_EQ(FirstText(ReadScreenTexts(at + "paused.txt"), "Text_Paused"), "PAUSED");
    const auto resumed = ReadScreenTexts(at + "resumed.txt");
    EXPECT_EQ(FirstText(resumed, "Text_Paused"), "<none>");
    EXPECT_NE(FirstText(resumed, "Text_GameTime"), "<none>");
    const std::string log = SupportLog();
    const size_t started = log.find("flow SandboxGame starts");
    ASSERT_NE(started, std::string::npos) << log.substr(0, 3000);
    EXPECT_EQ(log.find("flow SandboxGame starts", started + 1), std::string::npos) << "the round was not started again";
    EXPECT_LT(log.find("flow SandboxGame completed"), log.find("flow BlazingSpeedGame starts at GameUI"))
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

// SKIP on the welcome screen skips the first, scripted round only: the second tutorial round, the
// blazing-speed lesson, is played, its results lead to the main menu, and the next start goes
// straight to the main menu.
TEST_F(TutorialFlowTest, SkipLeavesOutTheFirstTutorialRoundAndPlaysTheSecondThenTheNextStartKeepsTheMenu)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(Run(TavoProgramTest::kSkipToTheSecondTutorialRound + "wait MainMenu\nframes 60\ntexts " +
                      (mDir / "menu.txt").string() + "\n",
                  "--headless"),
              "");
    const std::string log = SupportLog();
    EXPECT_NE(log.find("flow Welcome completed"), std::string::npos) << log;
    EXPECT_EQ(log.find("flow SandboxGame starts"), std::string::npos) << log;
    EXPECT_LT(log.find("flow Welcome completed"), log.find("flow BlazingSpeedGame starts at GameUI")) << log;
    EXPECT_LT(log.find("flow BlazingSpeedGame starts"), log.find("flow BlazingSpeedGame completed")) << log;
    EXPECT_NE(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts((mDir / "menu.txt").string()), "Text_Play"),
              "<none>");

    std::filesystem::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    ASSERT_EQ(Run("wait MainMenu\nframes 60\n", "--headless"), "");
    const std::string second = SupportLog();
    EXPECT_EQ(second.find("flow Welcome starts"), std::string::npos) << second;
    EXPECT_EQ(second.find("flow SandboxGame starts"), std::string::npos) << second;
    EXPECT_EQ(second.find("flow BlazingSpeedGame starts"), std::string::npos) << second;
}


// The quest board's introduction shows once: a player whose tutorial has reached the quest flow
// sees its message at the quest icon, with no button of its own (a NEXT there let the message go
// while the flow waited on, so it came back at every start); a tap beside the icon leaves it, the
// icon opens the introduction, and its GET STARTED completes the flow and opens the board. The
// next start shows the message no more.
TEST_F(TutorialFlowTest, TheQuestBoardsMessageShowsOnceAndNotAgainAfterARestart)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(Run(TavoProgramTest::kSkipToTheSecondTutorialRound + "wait MainMenu\nframes 30\n", "--headless"), "");
    // Every flow but the quest board's (the last position of the flags) has completed, and six
    // rounds have been played.
    TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
        profile.mTutorialFlags = std::string(22, '1') + "0";
        profile.mGamesPlayedInTutorial = 6;
        profile.mQuestBoardUnlocked = false;
    });
    TavoServer::LocalGameServer local((mDir / "server").string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    std::filesystem::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    // The introduction's GET STARTED stands at (320, 700).
    ASSERT_EQ(Run("wait MainMenu\nidle\nframes 240\ntexts " + (mDir / "first.txt").string() +
                      "\ntap 320 480\nframes 30\ntexts " + (mDir / "still.txt").string() +
                      "\ntap 575 203\nframes 60\ntexts " + (mDir / "intro.txt").string() +
                      "\ntap 320 700\nwait VKQScene\nframes 60\n",
                  "--headless", local.Server().GetPort()),
              "");
    const std::string first = SupportLog();
    const auto texts = [&](const char* file) { return TavoProgramTest::ReadScreenTexts((mDir / file).string()); };
    const std::string message = "The quest board is open: tap QUEST to finish tasks and win chests.";
    EXPECT_TRUE(TavoProgramTest::ShowsText(texts("first.txt"), "Text_FTUEMessage", message))
        << first.substr(first.size() > 3000 ? first.size() - 3000 : 0);
    EXPECT_EQ(TavoProgramTest::FirstText(texts("first.txt"), "Text_Button_Next"), "<none>");
    EXPECT_TRUE(TavoProgramTest::ShowsText(texts("still.txt"), "Text_FTUEMessage", message));
    EXPECT_TRUE(TavoProgramTest::ShowsText(texts("intro.txt"), "Text_GetStarted", "GET STARTED"));
    EXPECT_NE(first.find("flow VKQ_Unlocked completed"), std::string::npos)
        << first.substr(first.size() > 3000 ? first.size() - 3000 : 0);

    // The quest flow held the main menu, and then the board stood over it, to that run's end: the
    // promotion surfaces over this start's main menu, closed.
    std::filesystem::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    ASSERT_EQ(Run(TavoProgramTest::kClosePromotion + "frames 240\ntexts " + (mDir / "second.txt").string() + "\n", "--headless",
                  local.Server().GetPort()),
              "");
    local.Stop();
    EXPECT_EQ(TavoProgramTest::FirstText(texts("second.txt"), "Text_FTUEMessage"), "<none>");
    EXPECT_EQ(SupportLog().find("flow VKQ_Unlocked starts"), std::string::npos);
}

} // namespace
