// How the program starts the player-services SDK, which writes every misuse as a "TVN_FATAL"
// line: a run without the SDKs (one that counts frames or plays a script) touches none of it, and
// a consenting player's later start launches it before anything asks it for a component.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

class ProgramStartFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ProgramStartFlowTest() : ProgramFlowTest("tavo_programstart") {}

    // What of the player-services SDK a run left in the data folder: its folders and its
    // keychain store.
    std::vector<std::string> SdkFiles() const
    {
        std::vector<std::string> found;
        for (const char* path : {"data/Documents/Torvin", "data/Caches/Torvin",
                                 "data/Application Support/Keychain/TorvinKeychain.prefs"})
            if (std::filesystem::exists(mDir / path))
                found.push_back(path);
        return found;
    }
    // The lines of the SDK's log in the run's output of this level ("TVN_FATAL", "TVN_").
    static std::vector<std::string> SdkLines(const std::string& output, const std::string& level)
    {
        std::vector<std::string> lines;
        std::istringstream text(output);
        for (std::string line; std::getline(text, line);)
            if (line.find(level) != std::string::npos || line.find("Keychain read failed") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(ProgramStartFlowTest, AScriptedRunTouchesNoneOfThePlayerServicesSdk)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n"), "");
    EXPECT_EQ(SdkLines(Output(), "TVN_"), std::vector<std::string>{});
    EXPECT_EQ(SdkFiles(), std::vector<std::string>{});
    for (const char* path : {"/director/", "/tracking/", "/user/api/"})
        EXPECT_EQ(mLocal.Server().CountRequests(path), 0u) << path;
}

TEST_F(ProgramStartFlowTest, AConsentingPlayersLaterStartLaunchesTheSdkBeforeUsingIt)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteDirectorPostingEachSecond();
    // The first start puts the questions (the game's own popups): Accept (pressed twice, in case
    // the question came late), the birth month's Not now.
    ASSERT_EQ(RunProgram(std::string("frames 400\n") + TavoProgramTest::kTapAccept + "frames 100\n" +
                             TavoProgramTest::kTapAccept + "wait BirthMonthPopup\nframes 10\n" +
                             TavoProgramTest::kTapNotNow + "wait MainMenu\nframes 60\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_EQ(SdkLines(Output(), "TVN_FATAL"), std::vector<std::string>{});
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "/tracking/api/core/logEvent", 1))
        << "the answer launched the SDK";
    // The later start asks the birth month alone; the kept answer launches the SDK, whose
    // tracking posts what the start logged.
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram(std::string("wait BirthMonthPopup\nframes 10\n") + TavoProgramTest::kTapNotNow +
                             "wait MainMenu\nframes 120\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_EQ(SdkLines(Output(), "TVN_FATAL"), std::vector<std::string>{});
    EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "/tracking/api/core/logEvent", 1));
}

}  // namespace
