// A damaged data folder never stops a start. Two starts play a new player's data folder to the
// main menu with the content a new player is given installed; then, for each file it holds,
// a copy of that folder gets a folder in the file's place and one start on it must reach the main
// menu. The program's own files of fixed name are files again (or free to be saved) after it.
// Beside that: a second copy on the same data folder is refused while the first runs, and a
// killed first copy does not block the next start; a port setting that is no port is refused.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

// The data folder's parts: a case for each, so that the three run side by side.
const char* const kParts[] = {"Documents", "Caches", "Application Support"};

// Files the played folder may not hold (written only mid-install or after a round) that the start
// must still get past with a folder in their place.
const std::map<std::string, std::vector<std::string>> kNotPlayedFiles = {
    {"Documents", {"last_game_replay.json"}},
    {"Application Support", {"No_Backup/content/.install_journal"}},
};

// The program's own files of fixed name whose folder is moved aside as the program starts.
const std::set<std::string> kClearedAtStart = {"Documents/FeaturePromoSurfaceHistory.json",
                                               "Documents/last_game_replay.json",
                                               "Caches/download/SHA1",
                                               "Caches/L1_VexLog.txt",
                                               "Caches/notifications.json",
                                               "Application Support/standin-store.txt",
                                               "Application Support/No_Backup/content/zzversion",
                                               "Application Support/No_Backup/content/.install_journal"};

class DamagedDataFolderFlowTest : public TavoProgramTest::ProgramFlowTest,
                                  public ::testing::WithParamInterface<const char*> {
protected:
    DamagedDataFolderFlowTest() : ProgramFlowTest("damagedfolder") {}

    // The files under the data folder's part, relative to the data folder. The installed content
    // groups are one case: each is read on its own and checked against its digest by the same
    // reader, so a folder in the place of each at once damages each as much as one alone would,
    // for one start instead of one each.
    std::vector<std::vector<std::string>> Cases(const fs::path& data, const std::string& part) const
    {
        std::vector<std::vector<std::string>> cases;
        std::vector<std::string> groups;
        for (const auto& entry : fs::recursive_directory_iterator(data / part)) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = fs::relative(entry.path(), data).string();
            if (entry.path().extension() == ".rsg")
                groups.push_back(name);
            else
                cases.push_back({name});
        }
        if (!groups.empty())
            cases.push_back(groups);
        if (const auto more = kNotPlayedFiles.find(part); more != kNotPlayedFiles.end())
            for (const std::string& file : more->second)
                if (!fs::exists(data / part / file))
                    cases.push_back({part + "/" + file});
        return cases;
    }
};

TEST_P(DamagedDataFolderFlowTest, EveryStartWithAFolderInAFilesPlaceReachesTheMainMenu)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string part = GetParam();
    // The first start installs the content; the second reads every save whole, as every start
    // does before a damage can strike, so each has its last good copy beside it.
    ASSERT_EQ(Run({std::string(), TavoProgramTest::kClosePromotion + "waitfile " + ScriptContentFolder() + "zzversion\nframes 30\n",
                   std::string(), true}),
              "");
    ASSERT_EQ(Run({std::string(), "wait MainMenu\nframes 30\n", std::string(), true}), "");
    const fs::path played = mDir / "data";
    const auto cases = Cases(played, part);
    // Each part of a played folder holds several files (the support log, the saves, the content).
    std::string listed;
    for (const std::vector<std::string>& files : cases) listed += files.front() + " ";
    ASSERT_GE(cases.size(), 3u) << part << ": " << listed;
    for (const std::vector<std::string>& files : cases) {
        SCOPED_TRACE(files.front() + (files.size() > 1 ? " and " + std::to_string(files.size() - 1) + " more" : ""));
        const fs::path data = mDir / "case" / "data";
        fs::remove_all(data);
        fs::create_directories(data.parent_path());
        fs::copy(played, data, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        for (const std::string& file : files) {
            fs::remove(data / file);
            fs::create_directories(data / file / "inner");
        }
        EXPECT_EQ(Run({"case", "wait MainMenu\n", std::string(), true}), "");
        for (const std::string& file : files)
            if (kClearedAtStart.count(file) != 0)
                EXPECT_FALSE(fs::is_directory(data / file)) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(DataFolderParts, DamagedDataFolderFlowTest, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

class DataFolderLockFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    DataFolderLockFlowTest() : ProgramFlowTest("datafolderlock") {}

    // Starts the program on the script in `folder` without waiting for it; its process id.
    pid_t Start(const std::string& folder, const std::string& script)
    {
        const fs::path dir = mDir / folder;
        fs::create_directories(dir);
        std::ofstream(dir / "flow.txt") << script;
        const std::string command = "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) +
                                    " exec '" + TavoProgramTest::kGameProgram + "' --headless --input '" +
                                    (dir / "flow.txt").string() + "' --data-dir '" + (mDir / "data").string() +
                                    "' >'" + (dir / "out.txt").string() + "' 2>&1";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }
};

TEST_F(DataFolderLockFlowTest, ASecondCopyIsRefusedWhileTheFirstRunsAndAKilledFirstBlocksNothing)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The first copy stays at the main menu until it is killed (its script waits for a file
    // nobody writes).
    const pid_t first = Start("first", TavoProgramTest::kClosePromotion + "texts " + At("menu.txt") + "\nwaitfile " + At("never") + "\n");
    ASSERT_GT(first, 0);
    const bool atMenu = TavoProgramTest::WaitFor([&] { return fs::exists(At("menu.txt")); }, 120.0);
    // The second copy runs on the first's data folder (the scratch folder's own).
    const ProgramRun onTheFirstsFolder{std::string(), "wait MainMenu\n", std::string(), true};
    const std::string refused = atMenu ? Run(onTheFirstsFolder) : std::string();
    ::kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(atMenu) << Output("first");
    EXPECT_NE(refused, "");
    EXPECT_NE(Output().find("tavo_game: another copy of the game is running on this data folder"), std::string::npos)
        << Output();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The killed copy's lock went with it: the next start on the folder reaches the main menu.
    EXPECT_EQ(Run(onTheFirstsFolder), "");
}

// A port setting that is no port, an empty one too, is refused with a message and the usage's
// status, where it would otherwise send the game to the live servers.
TEST(ProgramPortSettingTest, APortThatIsNoPortIsRefused)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path dir = fs::temp_directory_path() / ("badport_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* port : {"", "abc", "0", "65536", "80x"}) {
        SCOPED_TRACE(port);
        const std::string command = std::string("TAVO_LOOPBACK_SERVER_PORT=") + port + " '" +
                                    TavoProgramTest::kGameProgram + "' --headless --frames 1 --data-dir '" +
                                    (dir / "data").string() + "' >'" + (dir / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_NE(TavoProgramTest::FileText(dir / "out.txt").find("TAVO_LOOPBACK_SERVER_PORT must be a port number"),
                  std::string::npos)
            << TavoProgramTest::FileText(dir / "out.txt");
    }
    fs::remove_all(dir);
}

} // namespace
