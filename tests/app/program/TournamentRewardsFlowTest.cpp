// A contest's rewards as a player reads them on its information screen: the program under Xvfb
// against the local game server. A tier that pays more than one currency lists each as a small
// reward item, the currency's icon beside its amount: amounts below 100,000 in full with their
// thousands grouped, larger ones shortened.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "tools/gameserver/LocalGame.h"

namespace TournamentRewardsFlow {
namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// The window box (y down) of the sized node a text of `text` stands in, from a "texts" file's
// "@place <node> text l b r t own l b r t in <place> box l b r t" (design points, y up).
struct Box {
    std::string place;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool found = false;
};

Box PlaceOfItemShowing(const std::string& textsFile, const std::string& node, const std::string& text)
{
    std::istringstream lines(TavoProgramTest::FileText(textsFile));
    bool next = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == node + " " + text) {
            next = true;
            continue;
        }
        if (!next || line.rfind("@place " + node + " ", 0) != 0)
            continue;
        std::istringstream words(line.substr(line.find(" in ") + 4));
        std::string place, box;
        float l = 0, b = 0, r = 0, t = 0;
        if (words >> place >> box >> l >> b >> r >> t)
            return {
                place, static_cast<int>(l), 960 - static_cast<int>(t), static_cast<int>(r), 960 - static_cast<int>(b),
                true};
        next = false;
    }
    return {};
}

class TournamentRewardsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    TournamentRewardsFlowTest() : ProgramFlowTest("tourrewards")
    {
        // Only the lobby and its rounds: those unlocks alone (FeatureUnlockFlowTest plays them open).
        mProfileFlags = TavoProgramTest::kTournamentRoundsUnlocked;
        mPlayerName = "Velinor";
    }
};

TEST_F(TournamentRewardsFlowTest, ATierOfTwoCurrenciesListsEachWithItsIconAndAmount)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Every tier of the default contests pays 150,000 coins and 1,500 gold bars.
    Json::Value tournaments, reward;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), tournaments));
    ASSERT_TRUE(TavoServer::ParseJson(R"({"sku": "chest-gold", "type": "chest", "rewards": {"guaranteed": [
        {"type": "coins", "amount": 150000}, {"type": "currency1", "amount": 1500}]}})",
                                      reward));
    for (Json::Value& tour : tournaments["tournaments"])
        for (Json::Value& tier : tour["rewardTiers"])
            tier["reward"] = reward;
    fs::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "tournaments.json") << TavoServer::WriteJson(tournaments);
    // CHAMPIONS, then the lobby's first card (VIP Marathon) until its information opens.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "frames 240\ntap 355 210\nframes 60\nidle\nframes 30\ntapuntil TourInfoAndLB 320 355\n"
                         "frames 40\nidle\nframes 30\ntexts " +
                         At("info.txt") + "\nshot " + At("info.png") + "\n"),
              "");
    const auto info = ReadScreenTexts(At("info.txt"));
    EXPECT_TRUE(ShowsText(info, "Text_Tier_Title", "1st-3rd")) << TavoProgramTest::FileText(At("info.txt"));
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("info.png"), picture));
    for (const char* amount : {"150K", "1,500"}) {
        SCOPED_TRACE(amount);
        EXPECT_TRUE(ShowsText(info, "Text_Currency", amount));
        const Box item = PlaceOfItemShowing(At("info.txt"), "Text_Currency", amount);
        ASSERT_TRUE(item.found) << "no small reward item shows it";
        EXPECT_EQ(item.place, "CurrencyRewardSmall");
        // The currency's icon left of the amount: its warm gold or orange on the tier's grey back.
        const int icon = TavoProgramTest::CountPixels(picture, item.x0, item.y0, item.x0 + 20, item.y1, [](uint32_t p) {
            return (p >> 16 & 0xFF) > 180 && (p & 0xFF) < 110;
        });
        EXPECT_GT(icon, 10);
    }
}

}  // namespace
}  // namespace TournamentRewardsFlow
