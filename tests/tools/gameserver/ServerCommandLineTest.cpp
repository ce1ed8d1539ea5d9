// The server program's command line: --help says what every option does and ends well, and an
// option it does not take, or one without its value, is named and refused with the usage's
// status, before anything is served.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct ServerRun {
    int status = -1;  // the exit status, -1 where the program did not exit
    std::string output;
};

ServerRun RunServer(const std::string& arguments)
{
    const fs::path out = fs::temp_directory_path() / ("gameserver_cli_" + std::to_string(::getpid()) + ".txt");
    const std::string command =
        std::string("'") + TAVO_GAMESERVER_PROGRAM + "' " + arguments + " >'" + out.string() + "' 2>&1 </dev/null";
    const int raw = std::system(command.c_str());
    ServerRun run;
    if (WIFEXITED(raw))
        run.status = WEXITSTATUS(raw);
    std::ifstream in(out);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(out);
    return run;
}

TEST(ServerCommandLineTest, TheHelpDescribesEveryOptionAndEndsWell)
{
    ASSERT_TRUE(fs::exists(TAVO_GAMESERVER_PROGRAM)) << TAVO_GAMESERVER_PROGRAM;
    const ServerRun run = RunServer("--help");
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* line : {"usage: tavo_gameserver --folder DIR [--port N] [--port-file FILE]",
                             "  --folder DIR      the server's folder", "  --port N          the port to listen on",
                             "  --port-file FILE  also write the port to FILE", "  --help            print this help",
                             "SIGINT or SIGTERM"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

TEST(ServerCommandLineTest, AnOptionItDoesNotTakeOrLackingItsValueIsNamedAndRefused)
{
    ASSERT_TRUE(fs::exists(TAVO_GAMESERVER_PROGRAM)) << TAVO_GAMESERVER_PROGRAM;
    const fs::path folder = fs::temp_directory_path() / ("gameserver_cli_folder_" + std::to_string(::getpid()));
    struct Case {
        std::string arguments;
        const char* said;
    };
    const Case cases[] = {
        {"--bogus", "tavo_gameserver: unknown option --bogus"},
        {"--folder '" + folder.string() + "' --bogus", "tavo_gameserver: unknown option --bogus"},
        {"--folder '" + folder.string() + "' -p 80", "tavo_gameserver: unknown option -p"},
        {"--folder", "tavo_gameserver: --folder needs DIR"},
        {"--folder '" + folder.string() + "' --port", "tavo_gameserver: --port needs N"},
        {"--folder '" + folder.string() + "' --port-file", "tavo_gameserver: --port-file needs FILE"},
        {"--folder '" + folder.string() + "' --port 65536", "tavo_gameserver: --port needs a number from 0 to 65535"},
        {"--folder '" + folder.string() + "' --port ''", "tavo_gameserver: --port needs a number from 0 to 65535"},
        {"--port 0", "tavo_gameserver: --folder is needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ServerRun run = RunServer(c.arguments);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("usage: tavo_gameserver"), std::string::npos) << run.output;
        // Refused before it serves: nothing was written in its folder.
        EXPECT_FALSE(fs::exists(folder)) << run.output;
    }
}

}  // namespace
