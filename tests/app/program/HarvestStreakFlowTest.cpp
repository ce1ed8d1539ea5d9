// The rare-gem offer before a round, as a player who keeps a gem meets it again, under Xvfb
// against the local game server: the round played with the gem puts the player on a streak, and
// the next offer of the same gem shows its discounted streak price beside the base price, says so,
// and fills the streak's bar; the round is charged the streak price.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {
namespace harvest_streak {

namespace fs = std::filesystem;
namespace tp = TavoProgramTest;

class HarvestStreakFlowTest : public tp::ProgramFlowTest {
protected:
    HarvestStreakFlowTest() : ProgramFlowTest("harveststreak") { mProfileFlags = tp::kRareGemOffersUnlocked; }
    // The server's rare-gem menu offers only this gem of its default list, with its streak prices.
    void OfferOnly(const std::string& id)
    {
        const fs::path config = mDir / "server" / "data" / "config.json";
        Json::Value value;
        ASSERT_TRUE(TavoServer::ParseJson(tp::FileText(config), value));
        Json::Value kept(Json::arrayValue);
        for (const Json::Value& gem : value["rare_gem_menu"][0]["rare_dudu"])
            if (gem["id"].asString() == id)
                kept.append(gem);
        ASSERT_EQ(kept.size(), 1u) << id;
        value["rare_gem_menu"][0]["rare_dudu"] = kept;
        std::ofstream(config) << TavoServer::WriteJson(value);
    }
    // From the main menu: PLAY, the offer (its texts and picture under `name`), ACTIVATE, the
    // loadout's PLAY, the round to its results (their texts too), HOME.
    std::string RoundWithTheOffer(const std::string& name) const
    {
        return "idle\nframes 20\ntap 320 660\nwait HarvestView\nframes 20\ntexts " + At(name + ".txt") + "\nshot " +
               At(name + ".png") +
               "\ntap 200 690\nwait BoostLoadOutView\nframes 20\ntap 470 885\nwait GameUI\nwait GameEnd\nframes 200\n"
               "texts " +
               At(name + "-results.txt") + "\ntap 450 840\nwait MainMenu\n";
    }
    // The text shown under `name` whose place is the node `place` ("" when none is).
    static std::string TextIn(const std::string& file, const std::string& name, const std::string& place)
    {
        std::istringstream lines(tp::FileText(file));
        std::string line, text;
        bool named = false;
        while (std::getline(lines, line)) {
            if (line.rfind(name + " ", 0) == 0) {
                text = line.substr(name.size() + 1);
                named = true;
            } else if (named && line.rfind("@place " + name + " ", 0) == 0) {
                if (line.find(" in " + place + " box ") != std::string::npos)
                    return text;
                named = false;
            }
        }
        return std::string();
    }
    // The box the first text shown under `name` needs (left, bottom, right, top; design points).
    static std::vector<int> TextBox(const std::string& file, const std::string& name)
    {
        std::istringstream lines(tp::FileText(file));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("@place " + name + " text ", 0) != 0)
                continue;
            std::istringstream words(line.substr(("@place " + name + " text ").size()));
            std::vector<int> box(4);
            if (words >> box[0] >> box[1] >> box[2] >> box[3])
                return box;
        }
        return {};
    }
    // How far from its left end the streak's bar is filled, in points (its pink on the window's
    // row through its middle).
    static int BarFilledTo(const std::string& shot)
    {
        tp::Screenshot picture;
        if (!tp::ReadScreenshot(shot, picture))
            return -1;
        int filled = 0;
        for (int x = 120; x < 520; ++x) {
            const uint32_t c = picture.At(x, 960 - 362);
            const int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF),
                      b = static_cast<int>(c & 0xFF);
            if (r > g + 60 && r > b)
                filled = x - 120 + 1;
        }
        return filled;
    }
};

// The Zuvevadod costs 300 coins, then 250 and 200 on a streak of rounds with it. A new player
// takes the offer at 300 and plays a round; the next PLAY offers the same gem at 250 beside its
// 300, says the player is on a streak (within the plate, wrapped), and fills a third of the
// streak's bar; the round that follows is charged the 250.
TEST_F(HarvestStreakFlowTest, TheGemPlayedLastIsOfferedAgainAtItsStreakPrice)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    OfferOnly("zuvevadod");
    ASSERT_EQ(RunProgram(tp::kClosePromotion + RoundWithTheOffer("first") + RoundWithTheOffer("second"), "--seed 5"),
              "");

    const std::string first = tp::FileText(At("first.txt")), second = tp::FileText(At("second.txt"));
    EXPECT_EQ(TextIn(At("first.txt"), "Text_Coin", "Panel_Current_Price"), "300") << first;
    EXPECT_EQ(TextIn(At("first.txt"), "Text_Coin", "Panel_Streak_Price"), "") << first;
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("first.txt")), "Text_GemInfo"),
              "Start the game with three potent Star Dudu!")
        << first;
    EXPECT_EQ(TextIn(At("second.txt"), "Text_Coin", "Panel_Base_Price"), "300") << second;
    EXPECT_EQ(TextIn(At("second.txt"), "Text_Coin", "Panel_Streak_Price"), "250") << second;
    EXPECT_EQ(TextIn(At("second.txt"), "Text_Coin", "Panel_Current_Price"), "") << second;
    const std::string streak = "You're on a streak! Continue using this Rare Gem at a special discounted price!";
    EXPECT_EQ(tp::FirstText(tp::ReadScreenTexts(At("second.txt")), "Text_GemInfo"), streak) << second;
    // The message stands within the popup's plate (x 40 to 600).
    const std::vector<int> box = TextBox(At("second.txt"), "Text_GemInfo");
    ASSERT_EQ(box.size(), 4u) << second;
    EXPECT_GE(box[0], 40) << second;
    EXPECT_LE(box[2], 600) << second;
    // The streak's bar (400 points wide from x 120, at y 360 of the design) is empty on the first
    // offer and filled a third of the way on the second: one round of a streak of three prices.
    EXPECT_EQ(BarFilledTo(At("first.png")), 0) << "the first offer's streak bar";
    EXPECT_NEAR(BarFilledTo(At("second.png")), 400 / 3, 8) << "the second offer's streak bar";
    // The wallet after each round: the price paid, plus what the round earned.
    const auto wallet = [this](const std::string& name) {
        const auto results = tp::ReadScreenTexts(At(name + "-results.txt"));
        return std::make_pair(tp::AmountIn(tp::FirstText(results, "Text_Coin")),
                              tp::AmountIn(tp::FirstText(results, "Text_Currency")));
    };
    const auto [afterFirst, earnedFirst] = wallet("first");
    const auto [afterSecond, earnedSecond] = wallet("second");
    ASSERT_GE(earnedFirst, 0);
    ASSERT_GE(earnedSecond, 0);
    EXPECT_EQ(afterFirst, 1000 - 300 + earnedFirst);
    EXPECT_EQ(afterSecond, afterFirst - 250 + earnedSecond);
}

}  // namespace harvest_streak
}  // namespace
