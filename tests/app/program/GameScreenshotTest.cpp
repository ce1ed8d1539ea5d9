#include <gtest/gtest.h>

#include "ProgramTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kScreenshotProgram = TavoProgramTest::kGameProgram;

using ScreenshotPicture = TavoProgramTest::Screenshot;

bool ReadScreenshotPicture(const std::string& path, ScreenshotPicture& out) { return TavoProgramTest::ReadScreenshot(path, out); }

using TavoProgramTest::CompareCells;
using TavoProgramTest::LoggedBoard;
using TavoProgramTest::ReadLoggedBoard;

class GameScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = std::filesystem::temp_directory_path() / ("gamescreenshot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }

    // Runs the program headless, with no server: Play on the main menu, then `frames` frames of the
    // round, whose last frame it reads.
    void Shoot(const std::string& options, int frames, ScreenshotPicture& picture)
    {
        ASSERT_TRUE(std::filesystem::exists(kScreenshotProgram)) << kScreenshotProgram;
        const std::string shot = (mDir / "shot.png").string();
        const std::string script = (mDir / "play.txt").string();
        // Play on the main menu, then Play on the loadout.
        std::ofstream(script) << "wait MainMenu\nidle\ntap 320 660\nwait BoostLoadOutView\ntap 470 885\nwait GameUI\nframes "
                              << frames << "\nshot " << shot << "\n";
        const std::string command = mNoServer.Setting() + "env -u DISPLAY -u WAYLAND_DISPLAY '" + kScreenshotProgram +
                                    "' --headless " + options + " --input '" + script + "' --data-dir '" +
                                    (mDir / "data").string() + "' >'" + (mDir / "out.txt").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(ReadScreenshotPicture(shot, picture));
    }

    // The support log of the last run.
    std::string SupportLog() const
    {
        std::ifstream in(mDir / "data/Caches/L1_VexLog.txt");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    std::filesystem::path mDir;
    TavoProgramTest::NoServer mNoServer;
};

TEST_F(GameScreenshotTest, TheRoundShowsGemsOfTheGemColoursAtCellCentres)
{
    ScreenshotPicture picture;
    // A scripted frame is 1/30 s of game time on any machine: 360 of them are twelve seconds,
    // long after the gems came to rest.
    Shoot("--seed 4242", 360, picture);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 960);
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.height; y += 4)
        for (int x = 0; x < picture.width; x += 4)
            colours.insert(picture.At(x, y));
    EXPECT_GE(colours.size(), 8u) << "the frame is nearly uniform";
    // A scripted run draws only the frames it looks at: the round's picture is whole although
    // the frame it was taken of is the first the run drew.
    std::ifstream outFile(mDir / "out.txt");
    const std::string out((std::istreambuf_iterator<char>(outFile)), {});
    EXPECT_NE(out.find(" frames (headless), 1 drawn"), std::string::npos) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);

    const std::string log = SupportLog();
    EXPECT_NE(log.find("opened "), std::string::npos) << "the build's bundle was not opened";
    // The boost slots' icon sheet is packed in the bundle, where the engine's loads find it.
    EXPECT_EQ(log.find("no boost icons"), std::string::npos) << log.substr(log.find("no boost icons"), 200);
    // The boost manager assembled the round's boosts from the shipped configuration's loadout.
    EXPECT_NE(log.find("round boosts: Scrambler, Detonator, ExtraTime"), std::string::npos);
    LoggedBoard board;
    ASSERT_TRUE(ReadLoggedBoard(log, board)) << "the board never came to rest";
    // The board lies inside the frame, square, and the round deals at least five colours.
    EXPECT_GE(board.x, 0);
    EXPECT_LE(board.x + board.width, picture.width);
    EXPECT_LE(board.y + board.height, picture.height);
    EXPECT_EQ(board.width, board.height);
    EXPECT_GE(std::set<char>(board.colours.begin(), board.colours.end()).size(), 5u);
    // Nobody plays: the frame shows the board as it came to rest. A few centres may lie under
    // an effect passing by, none shows a gem of another colour.
    int same = 0, other = 0;
    CompareCells(picture, board, same, other);
    EXPECT_GE(same, 56);
    EXPECT_EQ(other, 0);
}

TEST_F(GameScreenshotTest, ASeedOutsideItsRangeOrMissingIsRefused)
{
    ASSERT_TRUE(std::filesystem::exists(kScreenshotProgram));
    const std::string base = std::string("'") + kScreenshotProgram + "' --headless --frames 1 ";
    for (const char* bad : {"--seed", "--seed -1", "--seed 12x", "--seed 99999999999", "--bundle", "--rare-gem",
                            "--rare-gem ../x", "--rare-gem 'a b'"})
        EXPECT_NE(std::system((base + bad + " >/dev/null 2>&1").c_str()), 0) << bad;
}

// A bundle folder given on the command line must hold a bundle, and a rare gem must be one the
// run can play: anything else is named and refused with the usage's status before the game starts,
// where it used to start a game without pictures, or a plain round, without a word.
TEST_F(GameScreenshotTest, ABundleFolderWithoutABundleOrAnUnknownRareGemIsRefused)
{
    ASSERT_TRUE(std::filesystem::exists(kScreenshotProgram));
    std::filesystem::create_directories(mDir / "empty");
    const std::string empty = (mDir / "empty").string(), nowhere = (mDir / "nowhere").string();
    struct Case {
        std::string options;
        std::string said;
    };
    const Case cases[] = {
        {"--bundle '" + empty + "'",
         "--bundle needs a folder holding a resource bundle: \"" + empty + "\" has no main.rsb"},
        {"--bundle '" + nowhere + "'", "\"" + nowhere + "\" has no main.rsb"},
        {"--rare-gem nosuchgem", "--rare-gem: no rare gem \"nosuchgem\": the built-in ones are vozevor"},
        // The configured gems it names are those of the bundle the run opens.
        {"--rare-gem nosuchgem", "the bundle packs the configured aurimel, donavel, duzoria, horalin"},
        // A gem the server serves only as downloadable content is not in the bundle.
        {"--rare-gem vorelin", "no rare gem \"vorelin\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string out = (mDir / "out.txt").string();
        const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + kScreenshotProgram +
                                    "' --headless --frames 1 " + c.options + " --data-dir '" +
                                    (mDir / "data").string() + "' >'" + out + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string said = TavoProgramTest::FileText(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status << "\n" << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("usage: tavo_game"), std::string::npos) << said;
        // Refused before the game starts: no player folder was made.
        EXPECT_FALSE(std::filesystem::exists(mDir / "data")) << said;
    }
}

// A built-in gem and a configured one the bundle packs are taken: the run starts and ends well.
TEST_F(GameScreenshotTest, ABuiltInOrAPackedRareGemIsTaken)
{
    ASSERT_TRUE(std::filesystem::exists(kScreenshotProgram));
    for (const char* gem : {"vozevor", "zirorOvor3", "duzoria"}) {
        SCOPED_TRACE(gem);
        const std::string out = (mDir / "out.txt").string();
        const std::string command = mNoServer.Setting() + "env -u DISPLAY -u WAYLAND_DISPLAY '" + kScreenshotProgram +
                                    "' --headless --frames 1 --rare-gem " + gem + " --data-dir '" +
                                    (mDir / gem).string() + "' >'" + out + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << TavoProgramTest::FileText(out);
    }
}

// A folder whose bundle index is damaged is a bundle all the same: the round plays (without gem
// pictures), its board is dealt and comes to rest.
TEST_F(GameScreenshotTest, ADamagedBundleStillPlaysTheRound)
{
    std::filesystem::create_directories(mDir / "damaged");
    std::ofstream(mDir / "damaged" / "main.rsb") << "not a bundle";
    ScreenshotPicture picture;
    Shoot("--seed 5 --bundle '" + (mDir / "damaged").string() + "'", 360, picture);
    EXPECT_EQ(picture.width, 640);
    const std::string log = SupportLog();
    EXPECT_NE(log.find("no resources"), std::string::npos);
    LoggedBoard board;
    EXPECT_TRUE(ReadLoggedBoard(log, board)) << "the board never came to rest";
}

} // namespace
