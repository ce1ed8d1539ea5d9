// The item box as the program shows it, under Xvfb against the local game server: its REFRESH
// asks the server for a new client configuration.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"
#include "tools/gameserver/GameServer.h"

namespace {

class InventoryFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    InventoryFlowTest() : ProgramFlowTest("inventoryflow") {}

    long ConfigRequests()
    {
        const auto requests = mLocal.Server().GetRequests();
        return std::count_if(requests.begin(), requests.end(), [](const TavoServer::ServerRequest& request) {
            return request.path.find("getConfigV2.php") != std::string::npos;
        });
    }
    // A new player who has the item box opens it from the main menu, taps REFRESH or not, and
    // closes it once the replies are in.
    long ConfigRequestsOfARun(bool refresh)
    {
        std::filesystem::remove_all(mDir / "data");
        TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"harvestAndInventoryUnlocked"});
        mLocal.Server().ClearRequests();
        // REFRESH does nothing while the new player's content is still downloading or installing
        // or a check or configuration request is on its way: it is tapped as soon as all is quiet,
        // and the run goes on until the program said it took the tap and handled its reply.
        std::string script = TavoProgramTest::kClosePromotion + "frames 60\ntap 90 830\nwait Inventory\nframes 30\n" +
                             WaitForStartContent() + "idle\n";
        if (refresh)
            script += "tap 540 140\nwaitlog item box refresh: the client configuration is fetched again\n"
                      "waitlog INDEPENDENT_FETCH_CONFIG - Removed Busy Dialog\n";
        script += "idle\nframes 30\ntap 320 895\nwait MainMenu\nframes 30\n";
        EXPECT_EQ(RunProgram(script), "");
        return ConfigRequests();
    }
};

TEST_F(InventoryFlowTest, RefreshFetchesTheClientConfigurationAgain)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const long without = ConfigRequestsOfARun(false);
    const long once = ConfigRequestsOfARun(true);
    EXPECT_EQ(once, without + 1) << "REFRESH reached the server";
}

} // namespace
