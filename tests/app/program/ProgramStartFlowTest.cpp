// How the program starts. An option it does not know is refused with the list of its options
// (a mistyped `--frames` left a headless run that never ended); the options it knows, the
// framework's own command-line parameters among them, still run. And the player-services SDK,
// which writes every misuse as a "TVN_FATAL" line, is used only as it is meant to be: a run
// without the SDKs (one that counts frames or plays a script) touches none of it, and a
// consenting player's later start launches it before anything asks it for a component.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

class ProgramStartFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ProgramStartFlowTest() : ProgramFlowTest("tavo_programstart") {}

    struct Exit {
        int status = -1;
        std::string out;
        std::string err;
    };
    // The program started headless with these arguments alone (and its data folder).
    Exit RunWith(const std::string& arguments)
    {
        const std::string command = "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) + " '" +
                                    TavoProgramTest::kGameProgram + "' --headless --data-dir '" + At("data") + "' " +
                                    arguments + " >'" + At("stdout.txt") + "' 2>'" + At("stderr.txt") + "'";
        const int status = std::system(command.c_str());
        Exit exit;
        exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        exit.out = TavoProgramTest::FileText(At("stdout.txt"));
        exit.err = TavoProgramTest::FileText(At("stderr.txt"));
        return exit;
    }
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
    // Where in the support log of the last run each line stands (npos: not there).
    std::vector<std::size_t> SupportLogPlaces(const std::vector<std::string>& lines) const
    {
        std::ifstream in(mDir / "data/Caches/L1_VexLog.txt");
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::size_t> places;
        for (const std::string& line : lines)
            places.push_back(log.find(line));
        return places;
    }
    // The start's step of the partner SDKs, what it did, then the start-up loader's end after it.
    void ExpectTheLoaderEndedAfterTheSdkStep(const std::string& outcome) const
    {
        const std::vector<std::size_t> places = SupportLogPlaces(
            {"start-up step RevenueSdk", outcome, "start-up loading done, after the partner SDKs' start"});
        for (std::size_t place : places)
            ASSERT_NE(place, std::string::npos) << outcome;
        EXPECT_LT(places[0], places[1]);
        EXPECT_LT(places[1], places[2]);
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

TEST_F(ProgramStartFlowTest, AnUnknownOptionIsRefusedWithTheOptionsAndAKnownOneRuns)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    struct Case {
        const char* arguments;
        int status;
        const char* err;  // on standard error
        const char* out;  // on standard output
    };
    const Case cases[] = {
        {"--frame 60", 2, "unknown option --frame\nusage: tavo_game [--seed N]", ""},
        {"--frames 5 60", 2, "unknown option 60\nusage:", ""},
        {"--frames 5 -gameparam=a:1", 2, "unknown option -gameparam=a:1\nusage:", ""},
        {"--frames 5", 0, "", "tavo_game: 5 frames (headless)"},
        // The framework's own command line reads these.
        {"-betasite -gameparams=level:3,fast --frames 5", 0, "", "tavo_game: 5 frames (headless)"},
        {"--help", 0, "", "usage: tavo_game [--seed N]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Exit exit = RunWith(c.arguments);
        EXPECT_EQ(exit.status, c.status) << exit.err.substr(0, 2000);
        EXPECT_NE(exit.err.find(c.err), std::string::npos) << exit.err.substr(0, 2000);
        EXPECT_NE(exit.out.find(c.out), std::string::npos) << exit.out.substr(0, 2000);
        // Refused, the usage names every option; a run that counts frames goes without the SDKs.
        if (c.status == 2)
            for (const char* option : {"--frames N", "--input SCRIPT", "--ask-consent", "-gameparams=", "--help"})
                EXPECT_NE(exit.err.find(option), std::string::npos) << option;
        EXPECT_EQ(SdkLines(exit.out + exit.err, "TVN_"), std::vector<std::string>{});
    }
    EXPECT_EQ(SdkFiles(), std::vector<std::string>{});
}

TEST_F(ProgramStartFlowTest, AScriptedRunTouchesNoneOfThePlayerServicesSdk)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 60\n"), "");
    // Without the SDKs their start step has run all the same: the loader does not wait for them.
    ExpectTheLoaderEndedAfterTheSdkStep("the run goes without the partner SDKs");
    EXPECT_EQ(SdkLines(Output(), "TVN_"), std::vector<std::string>{});
    EXPECT_EQ(SdkFiles(), std::vector<std::string>{});
    for (const char* path : {"/director/", "/tracking/", "/user/api/"})
        EXPECT_EQ(mLocal.Server().CountRequests(path), 0u) << path;
}

TEST_F(ProgramStartFlowTest, AConsentingPlayersLaterStartLaunchesTheSdkBeforeUsingIt)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteDirectorPostingEachSecond();
    // The first start puts the questions (the game's own popups): Accept once it is up, the
    // birth month's Not now; then the promotion over the main menu.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + "frames 60\n",
                         "--ask-consent --no-web-engine"),
              "");
    ExpectTheLoaderEndedAfterTheSdkStep("the partner SDKs started");
    EXPECT_EQ(SdkLines(Output(), "TVN_FATAL"), std::vector<std::string>{});
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "/tracking/api/core/logEvent", 1))
        << "the answer launched the SDK";
    // The SDK found its services through the local server's director.
    EXPECT_GE(mLocal.Server().CountRequests("/director/api/iphone/getDirectionByBundle"), 1u);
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
