// The item box as the program shows it, under Xvfb against the local game server: its REFRESH
// asks the server for a new client configuration, and the card of a gem the server defines shows
// the gem's picture downloaded from the assets address, fetched again when its cached copy is lost
// or damaged. A gem whose content arrives while the item box is open becomes usable there.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

class InventoryFlowTest : public TavoProgramTest::TimelineFlowTest {
protected:
    InventoryFlowTest() : TimelineFlowTest("inventoryflow") {}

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

// Each time the item box opens from the main menu its list fades in: the screen plays its opening
// once on every show, and the list's pixels change as it comes.
TEST_F(InventoryFlowTest, TheItemBoxFadesItsListInEachTimeItOpens)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"harvestAndInventoryUnlocked"});
    const std::string open = "tap 90 830\nwait Inventory\n";
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 30\n" + open + Shots("first", 2) +
                               "idle\nframes 30\ntap 320 895\nwait MainMenu\nframes 30\n" + open + Shots("again", 2);
    const std::string failure = RunProgram(script);
    ASSERT_TRUE(failure.empty()) << failure;
    // The list: its title row and the featured cards below it.
    for (const char* shots : {"first", "again"}) {
        SCOPED_TRACE(shots);
        ExpectTimelineMoves(shots, "Inventory", "animation_Open", {20, 100, 620, 500});
    }
}

// The server grants every player its served gem, which the game ships no card picture for: its
// card shows the picture the assets address serves for the gem once it has been fetched, and a
// start that finds it on the device draws it from there without asking again.
// A new player's item box holds no gem: it says so in a line where the cards would be, drawn in
// white letters on the box's backdrop, not a blank box.
TEST_F(InventoryFlowTest, AnItemBoxWithoutAGemSaysSo)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"harvestAndInventoryUnlocked"});
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 60\ntap 90 830\nwait Inventory\n" +
                         WaitForStartContent() + "idle\nframes 30\ntexts " + At("empty.txt") + "\nshot " +
                         At("empty.png") + "\n"),
              "");
    const auto texts = TavoProgramTest::ReadScreenTexts(At("empty.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(texts, "Text_Empty"),
              "No rare dudu yet. Win them in rounds, chests and the daily challenge!")
        << TavoProgramTest::FileText(At("empty.txt"));
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("empty.png"), shot));
    // The line's letters, in the middle of the list (window y 340 to 460).
    const int letters = TavoProgramTest::CountPixels(shot, 60, 340, 580, 460, [](uint32_t p) {
        return TavoProgramTest::NearColour(p, 0xFFFFFF, 40);
    });
    EXPECT_GT(letters, 400);
}

TEST_F(InventoryFlowTest, AServerGemsCardShowsItsPictureFetchedAndThenFromTheCache)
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
        std::vector<std::string> paths;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            if (request.path.find("/inventory/" + gem + "_2x.png") != std::string::npos)
                paths.push_back(request.path);
        return paths;
    };
    const auto servedPixels = [this](const std::string& shot) {
        TavoProgramTest::Screenshot picture;
        if (!TavoProgramTest::ReadScreenshot(At(shot), picture))
            return -1;
        // A granted gem's card glows: its icon's opacity runs down to 200 and back up to full
        // while the box is shown, so the served colour is blended over the card's plate by a
        // share that depends on when the shot falls. A pixel counts when it is that blend at some
        // opacity of the glow (worked out from its red, the channel the two differ in most).
        constexpr uint32_t kCardPlate = 0x5A50AA;
        constexpr double kLeastGlow = 200.0 / 255.0;
        const auto channel = [](uint32_t colour, int shift) { return static_cast<double>(colour >> shift & 0xFF); };
        return TavoProgramTest::CountPixels(picture, 0, 0, picture.width, picture.height, [&](uint32_t p) {
            const uint32_t served = TavoServer::kServedGemPictureColour;
            const double share =
                std::clamp((channel(p, 16) - channel(kCardPlate, 16)) / (channel(served, 16) - channel(kCardPlate, 16)),
                           kLeastGlow, 1.0);
            uint32_t blend = 0;
            for (int shift : {16, 8, 0})
                blend |= static_cast<uint32_t>(
                             std::lround(share * channel(served, shift) + (1.0 - share) * channel(kCardPlate, shift)))
                         << shift;
            return TavoProgramTest::NearColour(p, blend, 12);
        });
    };
    // A new player's item box asks for the gem's picture.
    const std::string toInventory = "frames 60\ntap 90 830\nwait Inventory\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + toInventory + "idle\nframes 30\n"), "");
    // (The start may ask again once the server has named its client version, which the address
    // follows.)
    const std::vector<std::string> asked = pictureRequests();
    ASSERT_FALSE(asked.empty());
    // Where the device keeps it; taken away, the next start fetches it again, and the card shows it
    // once it is there.
    Tavo::LinuxUserFolders folders("vantrelle-krusp", At("data"));
    ASSERT_TRUE(folders.Init());
    const std::string url = "http://127.0.0.1:" + std::to_string(mLocal.Server().GetPort()) + asked.back();
    const std::string cached =
        (std::filesystem::path(folders.GetCachesFolder()) / "pics" / (Tavo::SHA1HexOfString(url) + ".tga")).string();
    std::filesystem::remove(cached);  // (a fetch the quit cut short left none)
    // Each later start opens the item box once the start's requests are answered (the pictures'
    // address follows the client version the server names).
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\n" + toInventory + "waitfile " + cached + "\nidle\nframes 30\nshot " +
                         At("fetched.png") + "\n"),
              "");
    const size_t fetched = pictureRequests().size();
    EXPECT_GT(fetched, asked.size());
    // The start after that draws it from the cache without asking.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\n" + toInventory + "idle\nframes 30\nshot " + At("cached.png") +
                         "\ntexts " + At("cached.txt") + "\n"),
              "");
    // A box that holds a gem lists it, without the empty box's line.
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("cached.txt")), "Text_Empty"), "<none>");
    EXPECT_EQ(pictureRequests().size(), fetched) << "the last start read its cache";
    // The served disc on the card's 100-pixel icon, both times.
    EXPECT_GT(servedPixels("fetched.png"), 3000);
    EXPECT_GT(servedPixels("cached.png"), 3000);

    // A cached picture found damaged (a link that leads nowhere, a folder in its place, unreadable)
    // is fetched again and kept in its place, and the card shows it.
    const bool unprivileged = TavoProgramTest::CanStartWithoutReadingRights();
    for (const TavoProgramTest::FileDamage& damage : TavoProgramTest::FileDamages(true)) {
        SCOPED_TRACE(damage.name);
        if (std::string(damage.name) == "removed" || (damage.unreadable && !unprivileged))
            continue;
        damage.apply(cached);
        const size_t before = pictureRequests().size();
        const std::string shot = "damaged-" + std::to_string(before) + ".png";
        ProgramRun run{"", "wait MainMenu\nidle\n" + toInventory + "idle\nframes 30\nshot " + At(shot) + "\n"};
        if (damage.unreadable)
            run.launcher = TavoProgramTest::kWithoutReadingRights;
        ASSERT_EQ(Run(run), "");
        EXPECT_GT(pictureRequests().size(), before);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(cached)));
        EXPECT_GT(servedPixels(shot), 3000);
    }
}

// The served gem granted to a new player, whose content files the server holds until the item box
// is open: its card waits there as not yet downloaded, the files arrive and are installed while the
// box stays open, and the same card then offers the gem (USE NOW) without the box being closed and
// opened again. So whether the box is opened over the main menu or over the loadout, in front of
// which nothing else installs.
TEST_F(InventoryFlowTest, AGemWhoseContentArrivesWhileTheItemBoxIsOpenBecomesUsableThere)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string gem = Tavo::DefaultAssets::kServedRareGem;
    const std::filesystem::path defaults = mDir / "server" / "data" / "player_defaults.json";
    Json::Value player;
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(defaults), player));
    player["uberGemGrants"][gem] = 1;
    std::ofstream(defaults) << TavoServer::WriteJson(player);
    const std::string route = "/vtr/mobile_assets/iphone/*/game_assets/*/*/*";
    const TavoServer::RouteHandler served = mLocal.Server().GetRoute(route);
    ASSERT_TRUE(served);
    const struct {
        const char* name;
        const char* toInventory;
    } kOpenings[] = {{"menu", "frames 60\ntap 90 830\n"},                                  // the menu's item box
                     {"loadout", "frames 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\ntap 60 80\n"}};  // RARE GEM +
    for (const auto& opening : kOpenings) {
        SCOPED_TRACE(opening.name);
        std::filesystem::remove_all(mDir / "data");
        TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"harvestAndInventoryUnlocked"});
        // The gems' files ("dudu/<gem>/<file>") wait until the box is open: the script's first
        // texts there is the sign (bounded, so that a program that never opens it still ends).
        const std::filesystem::path open = At(std::string(opening.name) + "-before.txt");
        mLocal.Server().AddRoute(route, [served, open](const TavoServer::ServerRequest& request,
                                                       TavoServer::GameServer& server) {
            for (int i = 0; i < 1200 && !std::filesystem::exists(open); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return served(request, server);
        });
        // Each group's file in place, and the installs done with what follows them.
        std::string installed;
        for (const std::string& group : ServedGemGroups())
            installed += "waitfile " + ScriptContentFolder() + group + ".rsg\n";
        const std::string after = At(std::string(opening.name) + "-after.txt");
        const std::string script = TavoProgramTest::kClosePromotion + opening.toInventory + "wait Inventory\nframes 30\ntexts " +
                                   open.string() + "\n" + installed + "idle\nframes 30\ntexts " + after + "\n";
        ASSERT_EQ(RunProgram(script), "") << Output();
        const std::string before = TavoProgramTest::FileText(open);
        const std::string now = TavoProgramTest::FileText(after);
        EXPECT_NE(before.find("animation_GemUnavailable"), std::string::npos) << before;
        EXPECT_EQ(before.find("USE NOW"), std::string::npos) << before;
        EXPECT_NE(now.find("animation_GemGrant"), std::string::npos) << now;
        EXPECT_NE(now.find("USE NOW"), std::string::npos) << now;
    }
}

} // namespace
