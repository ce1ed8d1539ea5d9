// The program against the local game server: its start-up logs in (the
// identity upgrade), fetches its configuration, syncs (the user report),
// opens the store (the product list) and, for a player who accepted the
// usage-sharing question, sends metrics (the throttles and a report batch); a
// second start is the same player.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "ProgramTestSupport.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

class ProgramServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(mDir);
        std::string error;
        ASSERT_TRUE(mLocal.Start(error)) << error;
    }
    void TearDown() override
    {
        mLocal.Stop();
        fs::remove_all(mDir);
    }

    void RunProgram()
    {
        ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY TAVO_LOOPBACK_SERVER_PORT=" +
                                    std::to_string(mServer.GetPort()) + " '" + TavoProgramTest::kGameProgram +
                                    "' --headless --frames 300 --data-dir '" + (mDir / "data").string() +
                                    "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Where a path first appears among the requests (-1: never).
    long FirstIndexOf(const std::string& path) const
    {
        const std::vector<TavoServer::ServerRequest> requests = mServer.GetRequests();
        const std::string full = TavoServer::GameServer::FullPath(path);
        for (size_t i = 0; i < requests.size(); ++i)
            if (requests[i].path == full)
                return static_cast<long>(i);
        return -1;
    }

    fs::path mDir = fs::temp_directory_path() / ("programserver_" + std::to_string(::getpid()));
    TavoServer::LocalGameServer mLocal{(mDir / "server").string()};
    TavoServer::GameServer& mServer = mLocal.Server();
};

TEST_F(ProgramServerTest, StartUpLogsInFetchesTheConfigurationSyncsOpensTheStoreAndSendsMetrics)
{
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", TavoProgramTest::kUsageSharingAccepted);
    // Play the server has not heard of: the start's sync has a report to send.
    TavoProgramTest::WriteUnreportedExperience(mDir / "data", 40);
    RunProgram();
    TavoProgramTest::WaitFor([this] {
        for (const char* path : {"iosUniversal/upgradeCorvane.php", "iosUniversal/getConfigV2.php",
                                 "iosUniversal/updateUserV2.php", "kruspV2/getProducts.php",
                                 "iosUniversal/vantrellekruspWelk.php", "/metrics/batch"})
            if (mServer.CountRequests(path) == 0) return false;
        return true;
    });
    const long login = FirstIndexOf("iosUniversal/upgradeCorvane.php");
    const long config = FirstIndexOf("iosUniversal/getConfigV2.php");
    const long sync = FirstIndexOf("iosUniversal/updateUserV2.php");
    ASSERT_GE(login, 0);
    // A new install's configuration goes beside the login, not after its answer: the two reach the
    // server in either order. The sync and the products wait for what they need.
    EXPECT_GE(config, 0);
    EXPECT_GT(sync, login);
    EXPECT_GT(FirstIndexOf("kruspV2/getProducts.php"), config);
    EXPECT_GE(FirstIndexOf("iosUniversal/vantrellekruspWelk.php"), 0);
    EXPECT_GE(FirstIndexOf("/metrics/batch"), 0);
    for (const auto& request : mServer.GetRequests())
        EXPECT_TRUE(mServer.CheckCommonParams(request)) << request.path;
    // Every request names the same player: the synthetic id of this install.
    const auto upgrade = mServer.GetRequests("iosUniversal/upgradeCorvane.php").front();
    const std::string player = upgrade.Param("secondary_id");
    EXPECT_EQ(player.size(), 32u);
    EXPECT_EQ(mServer.GetRequests("iosUniversal/getConfigV2.php").front().Param("secondary_id"), player);
    EXPECT_FALSE(upgrade.Param("device_id").empty());
    const fs::path playerFile = mDir / "server" / "players" / (player + ".json");
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] { return fs::exists(playerFile); })) << playerFile;
    // The shipped menus' score achievements became the medal table rounds award medals from.
    std::ifstream logFile(mDir / "data" / "Caches" / "L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("the medal table holds 19 medals"), std::string::npos);
}

TEST_F(ProgramServerTest, ASecondStartIsTheSamePlayer)
{
    RunProgram();
    RunProgram();
    TavoProgramTest::WaitForRequests(mServer, "iosUniversal/upgradeCorvane.php", 2);
    TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value&) { return true; });
    const auto upgrades = mServer.GetRequests("iosUniversal/upgradeCorvane.php");
    ASSERT_EQ(upgrades.size(), 2u);
    EXPECT_EQ(upgrades[0].Param("secondary_id"), upgrades[1].Param("secondary_id"));
    size_t players = 0;
    for (const auto& entry : fs::directory_iterator(mDir / "server" / "players"))
        players += entry.path().extension() == ".json";
    EXPECT_EQ(players, 1u);
}

} // namespace

namespace {

// Downloadable content in the program: the first start fetches the master digest, the digests
// list and the shared group's list, and downloads and checks the group's file into a work folder;
// it is installed (and the work folder goes) once the main menu shows, which a new player may
// reach only after the tutorial.
TEST_F(ProgramServerTest, TheFirstStartFetchesTheDigestListsAndDownloadsTheServersSharedContent)
{
    RunProgram();
    std::vector<std::string> paths;
    const auto count = [&paths](const std::string& end) {
        return std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
            return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
        });
    };
    TavoProgramTest::WaitFor([&] {
        paths.clear();
        for (const auto& request : mServer.GetRequests())
            if (request.path.find("/game_assets/") != std::string::npos)
                paths.push_back(request.path.substr(request.path.find("/game_assets/")));
        return count("/SHA1S_LIST") >= 1 && count("/global_ui/SHA1") >= 1 && count("/global_ui/GLOBAL_UI_2X.rsg.dat") >= 1;
    });
    // The master digest and the digests list go out together, beside the lists of the groups the
    // check already knows, before any group's file: the shared group's list among them, since the
    // build names where it serves that group.
    const auto firstOf = [&paths](const auto& matches) {
        return std::find_if(paths.begin(), paths.end(), matches) - paths.begin();
    };
    const auto endsWith = [](const std::string& path, const std::string& end) {
        return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
    };
    const auto master = firstOf([&](const std::string& path) {
        return std::count(path.begin(), path.end(), '/') == 3 && endsWith(path, "/SHA1");
    });
    const auto digests = firstOf([&](const std::string& path) { return endsWith(path, "/SHA1S_LIST"); });
    const auto sharedList = firstOf([&](const std::string& path) { return endsWith(path, "/global_ui/SHA1"); });
    const auto firstFile = firstOf([&](const std::string& path) { return endsWith(path, ".rsg.dat"); });
    ASSERT_LT(master, static_cast<std::ptrdiff_t>(paths.size())) << "no master digest";
    EXPECT_LT(master, firstFile);
    EXPECT_LT(digests, firstFile);
    EXPECT_LT(sharedList, firstFile);
    EXPECT_GE(count("/SHA1S_LIST"), 1);
    EXPECT_GE(count("/global_ui/SHA1"), 1);
    EXPECT_EQ(count("/global_ui/GLOBAL_UI_2X.rsg.dat"), 1);
    std::error_code error;
    bool downloaded =
        fs::exists(mDir / "data" / "Application Support" / "No_Backup" / "content" / "GLOBAL_UI_2X.rsg", error);
    for (auto it = fs::recursive_directory_iterator(mDir / "data" / "Caches" / "download", error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        downloaded = downloaded || it->path().filename() == "GLOBAL_UI_2X.rsg.dat";
    EXPECT_TRUE(downloaded);
}

} // namespace
