#include <gtest/gtest.h>

#include "ProgramTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kGameProgram = TavoProgramTest::kGameProgram;

using GameScreenshot = TavoProgramTest::Screenshot;

bool ReadGameScreenshot(const std::string& path, GameScreenshot& out) { return TavoProgramTest::ReadScreenshot(path, out); }

class GameProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = std::filesystem::temp_directory_path() / ("gameprogram_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }

    // Runs the program, with no server, until the main menu is up (the start loads on a thread of its
    // own, so a fixed count of frames may still be before it on a loaded machine) and checks the
    // frame drawn then; what it printed stays in mOutput.
    void RunAndCheck(const std::string& prefix, const std::string& extra)
    {
        ASSERT_TRUE(std::filesystem::exists(kGameProgram)) << kGameProgram;
        const std::string shot = (mDir / "shot.png").string();
        const std::string script = (mDir / "script.txt").string();
        std::ofstream(script) << "wait MainMenu\nshot " << shot << "\n";
        const std::string output = (mDir / "output.txt").string();
        const std::string command = mNoServer.Setting() + prefix + "'" + kGameProgram + "' --input '" + script +
                                    "' --data-dir '" + (mDir / "data").string() + "'" + extra + " >'" + output +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream printed(output);
        mOutput.assign(std::istreambuf_iterator<char>(printed), std::istreambuf_iterator<char>());
        ASSERT_EQ(status, 0) << command << "\n" << mOutput;
        GameScreenshot picture;
        ASSERT_TRUE(ReadGameScreenshot(shot, picture));
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 960);
        std::set<uint32_t> colours;
        std::size_t black = 0;
        for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
            const uint32_t c = picture.rgba[i] << 16 | picture.rgba[i + 1] << 8 | picture.rgba[i + 2];
            colours.insert(c);
            black += c == 0;
        }
        EXPECT_GE(colours.size(), 3u) << "the frame is blank";
        EXPECT_LT(black, picture.rgba.size() / 8) << "the frame is mostly black";
        // The run leaves its settings and support log behind.
        EXPECT_TRUE(std::filesystem::exists(mDir / "data/Application Support/Preferences/com.vexlin.vantrellekrusp.prefs"));
        EXPECT_TRUE(std::filesystem::exists(mDir / "data/Caches/L1_VexLog.txt"));
    }

    std::filesystem::path mDir;
    std::string mOutput;
    TavoProgramTest::NoServer mNoServer;
};

// With a display the program plays its sound on the audio device (here SDL's dummy device).
TEST_F(GameProgramTest, AWindowUnderXvfbShowsAFrameThatIsNotBlank)
{
    RunAndCheck("SDL_AUDIODRIVER=dummy " + TavoProgramTest::kOnVirtualDisplay, "");
    EXPECT_EQ(mOutput.find("no audio device"), std::string::npos) << mOutput;
}

TEST_F(GameProgramTest, WithoutADisplayItRunsHeadless)
{
    RunAndCheck("env -u DISPLAY -u WAYLAND_DISPLAY ", "");
}

// A run of counted frames writes its last frame, whatever the start has reached by then.
TEST_F(GameProgramTest, ACountedRunWritesItsLastFrameAsAPicture)
{
    ASSERT_TRUE(std::filesystem::exists(kGameProgram));
    const std::string shot = (mDir / "frames.png").string();
    const std::string command = mNoServer.Setting() + "'" + kGameProgram + "' --headless --frames 2 --screenshot '" +
                                shot + "' --data-dir '" + (mDir / "data").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    GameScreenshot picture;
    ASSERT_TRUE(ReadGameScreenshot(shot, picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 960);
}

TEST_F(GameProgramTest, BadOptionsAreRefused)
{
    ASSERT_TRUE(std::filesystem::exists(kGameProgram));
    const std::string base = std::string("'") + kGameProgram + "' --headless ";
    EXPECT_NE(std::system((base + "--frames 0 >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system((base + "--frames 12x >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system((base + "--screenshot a.png >/dev/null 2>&1").c_str()), 0);
}

// "-version" shows the version text (a box over the window; headless, on standard output) and ends
// the program with status 0 before the game starts: the game's name, its bundle version, and the
// build number and date the build stamped into the program (and recorded beside it).
TEST_F(GameProgramTest, VersionShowsTheStampedBuildAndEndsWithStatusZero)
{
    std::ifstream record(std::string(kGameProgram) + ".build-info");
    std::string number, date;
    ASSERT_TRUE(std::getline(record, number) && std::getline(record, date)) << "no record of the build's stamp";
    const std::string output = (mDir / "version.txt").string();
    const std::string errors = (mDir / "errors.txt").string();
    const std::string command = std::string("'") + kGameProgram + "' --headless -version --data-dir '" +
                                (mDir / "data").string() + "' >'" + output + "' 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << TavoProgramTest::FileText(errors);
    EXPECT_EQ(TavoProgramTest::FileText(output),
              "Product: Vantrelle Krusp\nVersion: 1\nBuild Num: " + std::to_string(std::stoi(number)) +
                  "\nBuild Date: " + date + "\n");
    // Nothing of a run: no notice of one drawing headless until stopped.
    EXPECT_EQ(TavoProgramTest::FileText(errors).find("running headless"), std::string::npos);
    // The program carries what was stamped, in place of the unstamped marker.
    if (std::stoi(number) != 0) {
        // Read whole in one call: the sanitized program is some 200 MB, which a character at a time
        // took most of a minute.
        std::ifstream in(kGameProgram, std::ios::binary);
        std::string bytes(std::filesystem::file_size(kGameProgram), '\0');
        ASSERT_TRUE(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
        EXPECT_EQ(bytes.find("@@TAVO-BUILD-INFO-MARKER@@"), std::string::npos);
        std::string stamped = std::string(8 - number.size(), '0') + number + date;
        EXPECT_NE(bytes.find(stamped + std::string(80 - stamped.size(), '\0')), std::string::npos) << stamped;
    }
}

#if !(defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS)
// The player's program carries neither the cheat screens nor the server switch: none of their
// screen names, entries or registry values is in it (the developers' build has them all).
TEST(GameProgramBuildTest, ThePlayersProgramCarriesNoCheatsNorServerSwitch)
{
    std::ifstream in(kGameProgram, std::ios::binary);
    ASSERT_TRUE(in) << kGameProgram;
    std::string bytes(std::filesystem::file_size(kGameProgram), '\0');
    ASSERT_TRUE(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
    ASSERT_FALSE(bytes.empty());
    for (const char* trace :
         {"CSServerSelect", "CLServerSelectElement", "KruspCheatEditWidget", "MainMenuCheater", "cheatServer",
          "Unlock All Features", "Set Server Local", "Live UnSecured", "CheatScreen", "cheat screen open",
          "DRUGs Download Dump", "RG Schedule Dump", "Downloaded DRUGs content:", "Rare gem schedule:"})
        EXPECT_EQ(bytes.find(trace), std::string::npos) << trace;
}
#endif

} // namespace
