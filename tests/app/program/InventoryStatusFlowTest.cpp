// The item box's line about downloadable rare-gem content, as a player reads it: the program under
// Xvfb against the local game server, for a new player who has the item box. While the gems'
// files are on their way the line says the assets are downloading, with how much is done and
// dots that step; files the server cannot give leave it saying the download failed; once
// everything is in, the box's title stands there instead.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "ProgramFlowFixture.h"
#include "tools/gameserver/GameServer.h"

namespace InventoryStatusFlow {
namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

// Where the local server serves the gems' content files.
constexpr const char* kGemFiles = "/vtr/mobile_assets/iphone/*/game_assets/*/*/*";

class InventoryStatusFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    InventoryStatusFlowTest() : ProgramFlowTest("inventorystatus") { mProfileFlags = {"harvestAndInventoryUnlocked"}; }
    // Once `before` (the steps that wait for the gems' download to be where the test wants it:
    // another thread brings it, so no count of frames does), the menu's ITEM BOX at (90, 830), then
    // texts of the box a few frames apart.
    std::string OpenTheBox(const std::string& before, const std::string& name, int looks)
    {
        std::string steps =
            TavoProgramTest::kClosePromotion + before + "frames 60\ntap 90 830\nwait Inventory\nframes 30\n";
        for (int look = 1; look <= looks; ++look)
            steps += "texts " + At(name + std::to_string(look) + ".txt") + "\nframes 20\n";
        return steps;
    }
};

// The gems' files held until the box has been looked at three times: meanwhile the line tells the
// download with its share done and dots that step from look to look; once the files are in and
// installed the box's title replaces it.
TEST_F(InventoryStatusFlowTest, TheLineTellsTheDownloadUnderWayAndGivesWayToTheTitle)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const TavoServer::RouteHandler served = mLocal.Server().GetRoute(kGemFiles);
    ASSERT_TRUE(served);
    const fs::path looked = At("held3.txt"), asked = At("asked.txt");
    // Bounded, so that a program that never opens the box still ends. The first file asked for
    // leaves a mark the script waits for: the download is then under way.
    mLocal.Server().AddRoute(
        kGemFiles, [served, looked, asked](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
            std::ofstream(asked) << "asked\n";
            for (int i = 0; i < 1200 && !fs::exists(looked); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return served(request, server);
        });
    ASSERT_EQ(RunProgram(OpenTheBox("waitfile " + asked.string() + "\n", "held", 3) + WaitForStartContent() +
                         "idle\nframes 30\ntexts " + At("done.txt") + "\n"),
              "");
    const std::regex downloading(R"(Downloading Assets(\.{0,3}) +([0-9]+)% Complete)");
    std::set<std::string> dots;
    for (int look = 1; look <= 3; ++look) {
        const auto held = ReadScreenTexts(At("held" + std::to_string(look) + ".txt"));
        const std::string line = FirstText(held, "Text_Status");
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, parts, downloading)) << "look " << look << ": " << line;
        dots.insert(parts[1].str());
        EXPECT_EQ(held.count("Text_Your_RG"), 0u) << "look " << look;
    }
    EXPECT_GE(dots.size(), 2u) << "the dots stood still";
    const auto done = ReadScreenTexts(At("done.txt"));
    EXPECT_EQ(FirstText(done, "Text_Your_RG"), "YOUR RARE DUDU");
    EXPECT_EQ(done.count("Text_Status"), 0u) << FirstText(done, "Text_Status");
}

// The server fails every gem file: the line says the download failed, and goes on saying it.
TEST_F(InventoryStatusFlowTest, FilesTheServerCannotGiveLeaveTheLineSayingTheDownloadFailed)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path refused = At("refused.txt");
    mLocal.Server().AddRoute(kGemFiles, [refused](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        std::ofstream(refused) << "refused\n";
        TavoServer::ServerReply reply;
        reply.status = 500;
        return reply;
    });
    // The box is opened once a file has been refused and the content's transfers are over.
    ASSERT_EQ(RunProgram(OpenTheBox("waitfile " + refused.string() + "\nidle\n", "failed", 2) +
                         "idle\nframes 60\ntexts " + At("after.txt") + "\n"),
              "");
    for (const char* name : {"failed1.txt", "failed2.txt", "after.txt"}) {
        const auto texts = ReadScreenTexts(At(name));
        EXPECT_EQ(FirstText(texts, "Text_Status"), "Download Failed") << name;
        EXPECT_EQ(texts.count("Text_Your_RG"), 0u) << name;
    }
}

}  // namespace
}  // namespace InventoryStatusFlow
