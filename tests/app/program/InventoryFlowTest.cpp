// The item box as the program shows it, under Xvfb against the local game server: its REFRESH
// asks the server for a new client configuration, and the card of a gem the server defines shows
// the gem's picture downloaded from the assets address.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFlowFixture.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"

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

// The server grants every player its served gem, which the game ships no card picture for: its
// card shows the picture the assets address serves for the gem, fetched once; the next start
// draws it from the device's cache without asking again.
TEST_F(InventoryFlowTest, AServerGemsCardShowsItsPictureFetchedOnceAndThenFromTheCache)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string gem = Tavo::DefaultAssets::kServedRareGem;
    const std::filesystem::path defaults = mDir / "server" / "data" / "player_defaults.json";
    Json::Value player;
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(defaults), player));
    player["uberGemGrants"][gem] = 1;
    std::ofstream(defaults) << TavoServer::WriteJson(player);
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"harvestAndInventoryUnlocked"});
    const auto pictureRequests = [this, &gem] {
        const auto requests = mLocal.Server().GetRequests();
        return std::count_if(requests.begin(), requests.end(), [&gem](const TavoServer::ServerRequest& request) {
            return request.path.find("/inventory/" + gem + "_2x.png") != std::string::npos;
        });
    };
    const auto servedPixels = [this](const std::string& shot) {
        TavoProgramTest::Screenshot picture;
        if (!TavoProgramTest::ReadScreenshot(At(shot), picture))
            return -1;
        return TavoProgramTest::CountNearColour(picture, TavoServer::kServedGemPictureColour);
    };
    const std::string toInventory = "frames 60\ntap 90 830\nwait Inventory\nidle\nframes 30\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + toInventory + "shot " + At("first.png") + "\n"), "");
    EXPECT_EQ(pictureRequests(), 1);
    ASSERT_EQ(RunProgram("wait MainMenu\n" + toInventory + "shot " + At("second.png") + "\n"), "");
    EXPECT_EQ(pictureRequests(), 1) << "the second start read its cache";
    // The served disc on the card's 100-pixel icon, in both runs.
    EXPECT_GT(servedPixels("first.png"), 3000);
    EXPECT_GT(servedPixels("second.png"), 3000);
}

} // namespace
