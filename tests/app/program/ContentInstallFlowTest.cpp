// Downloaded content is kept across a restart: the first start downloads the local game server's
// shared group and installs it once the main menu shows, writing the client version the content
// belongs to beside it; the next start opens the installed content before the bundle and fetches
// only the digest lists again, never the group's file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class ContentInstallFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ContentInstallFlowTest() : ProgramFlowTest("contentinstallflow") {}

    // The content server's paths the program asked for since the last clear, below "game_assets".
    std::vector<std::string> ContentPaths()
    {
        std::vector<std::string> paths;
        for (const auto& request : mLocal.Server().GetRequests())
            if (request.path.find("/game_assets/") != std::string::npos)
                paths.push_back(request.path.substr(request.path.find("/game_assets/")));
        return paths;
    }
    static long Count(const std::vector<std::string>& paths, const std::string& end)
    {
        return std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
            return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
        });
    }
    fs::path ContentFolder() const { return mDir / "data" / "Application Support" / "No_Backup" / "content"; }
    std::string SupportLogs() const
    {
        std::string text;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(mDir / "data", error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            for (const char* name : Tavo::ConnectionLog::kFileNames)
                if (it->path().filename() == name)
                    text += TavoProgramTest::FileText(it->path());
        return text;
    }
};

TEST_F(ContentInstallFlowTest, ARestartFindsTheInstalledGroupWithoutFetchingItAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 600\n"), "");
    std::vector<std::string> first;
    TavoProgramTest::WaitFor([&] {
        first = ContentPaths();
        return Count(first, "/global_ui/GLOBAL_UI_2X.rsg.dat") >= 1;
    });
    EXPECT_EQ(Count(first, "/global_ui/GLOBAL_UI_2X.rsg.dat"), 1);
    ASSERT_TRUE(fs::exists(ContentFolder() / "GLOBAL_UI_2X.rsg"));
    // The version the content was installed for.
    const std::string version = TavoProgramTest::FileText(ContentFolder() / "zzversion");
    EXPECT_GT(std::atol(version.c_str()), 0) << version;
    EXPECT_EQ(SupportLogs().find("installed content opens before the bundle"), std::string::npos);

    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 600\n"), "");
    // The check ran again and found everything installed.
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] { return Count(ContentPaths(), "/SHA1") >= 1; }));
    const std::vector<std::string> second = ContentPaths();
    EXPECT_EQ(Count(second, ".rsg.dat"), 0);
    EXPECT_TRUE(fs::exists(ContentFolder() / "GLOBAL_UI_2X.rsg"));
    EXPECT_NE(SupportLogs().find("installed content opens before the bundle"), std::string::npos);
}

// An install the process did not live to finish leaves its journal: the next start rolls it back
// before the resources open, so the content folder holds what it held before the install.
TEST_F(ContentInstallFlowTest, AnInterruptedInstallIsRolledBackBeforeTheResourcesOpen)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 600\n"), "");
    ASSERT_TRUE(fs::exists(ContentFolder() / "GLOBAL_UI_2X.rsg"));
    const std::string installed = TavoProgramTest::FileText(ContentFolder() / "GLOBAL_UI_2X.rsg");
    // A second install of the group died after it had moved its copy in place of the first one.
    fs::create_directories(ContentFolder() / ".previous");
    fs::rename(ContentFolder() / "GLOBAL_UI_2X.rsg", ContentFolder() / ".previous" / "GLOBAL_UI_2X.rsg");
    std::ofstream(ContentFolder() / "GLOBAL_UI_2X.rsg", std::ios::binary) << "half a group";
    std::ofstream(ContentFolder() / ".install_journal") << "1\tGLOBAL_UI_2X.rsg\r\n";

    ASSERT_EQ(RunProgram("wait MainMenu\nframes 120\n"), "");
    EXPECT_FALSE(fs::exists(ContentFolder() / ".install_journal"));
    EXPECT_EQ(TavoProgramTest::FileText(ContentFolder() / "GLOBAL_UI_2X.rsg"), installed);
    const std::string logs = SupportLogs();
    const size_t rolledBack = logs.find("an interrupted content install was rolled back");
    ASSERT_NE(rolledBack, std::string::npos);
    // The resources opened after it, from the installed content.
    EXPECT_NE(logs.find("installed content opens before the bundle", rolledBack), std::string::npos);
}

} // namespace
