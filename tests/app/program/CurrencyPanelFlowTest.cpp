// The top currency panel as a player meets it: the program under Xvfb against the local game
// server. Each currency's place in the panel is an animated currency icon showing the menu
// sheet's picture of its currency.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

class CurrencyPanelFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    CurrencyPanelFlowTest() : ProgramFlowTest("currencypanelflow") {}

    // The box the tooltip's text stands in, from the "@place Text_Tips" line of the texts a run
    // wrote (design points, y up: left, bottom, right, top); all zero without a tooltip.
    struct Box {
        double left = 0, bottom = 0, right = 0, top = 0;
    };
    Box TooltipBox(const std::string& name) const
    {
        std::ifstream in(At(name));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("@place Text_Tips ", 0) != 0)
                continue;
            const std::size_t at = line.find(" box ");
            if (at == std::string::npos)
                break;
            Box box;
            std::istringstream(line.substr(at + 5)) >> box.left >> box.bottom >> box.right >> box.top;
            return box;
        }
        return {};
    }
    // Whether the text under that node name is drawn: the texts step follows a text it placed on
    // screen with its "@place" line (a store page not turned to lists its texts without one).
    bool Placed(const std::string& name, const std::string& node, const std::string& text) const
    {
        std::ifstream in(At(name));
        for (std::string line; std::getline(in, line);)
            if (line == node + " " + text)
                return std::getline(in, line) && line.rfind("@place " + node + " ", 0) == 0;
        return false;
    }
};

TEST_F(CurrencyPanelFlowTest, TheCoinPlaceShowsTheSheetsCoinIcon)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 60\nshot " + At("menu.png") + "\ntexts " + At("menu.txt") + "\n"), "");
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("menu.txt")), "Text_Coin"), "1,000");
    // The coin's place: 32 pixels square with its top-left corner at (136, 24) of the window. The
    // sheet's coin is a gold disc there (the panel's own plate colour no longer stands in for it).
    const int gold = TavoProgramTest::CountPanelCoinPixels(At("menu.png"), false);
    EXPECT_GT(gold, 300) << "the coin icon in the panel";
    EXPECT_LT(gold, 32 * 32) << "a disc, not a filled square";
}

// Each currency's place in the panel tells, at a tap, what the currency is for, in a tooltip just
// below the place tapped: the coins and gold bars of the retracted panel, the diamonds and shards
// once the arrow has opened it. The diamonds' "+" opens the store on its chests.
TEST_F(CurrencyPanelFlowTest, EachCurrencysPlaceTellsWhatItIsForAndTheDiamondsPlusOpensTheChests)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points of the places: the retracted panel's row at y 40, the open panel's top row at
    // y 45; the arrow under the retracted panel at (320, 75).
    const struct {
        const char* name;
        int x, y;
        bool opened;  // the arrow opens the panel before this tap
        const char* tip;
    } kPlaces[] = {
        {"coins", 215, 40, false, "Coins are used to buy Rare Dudu."},
        {"goldbars", 400, 40, false, "Use Gold Bars to buy Chests and more"},
        {"diamonds", 215, 45, true, "Diamonds are used for special upgrades to Boosts."},
        {"shards", 400, 45, false, "Shards are used to upgrade Boosts."},
    };
    std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 30\n";
    for (const auto& place : kPlaces)
        script += std::string(place.opened ? "tap 320 75\nframes 30\n" : "") + "tap " + std::to_string(place.x) + " " +
                  std::to_string(place.y) + "\nframes 5\ntexts " + At(std::string(place.name) + ".txt") +
                  "\nframes 60\n";
    script += "tap 296 45\nwait Store\nidle\nframes 30\ntexts " + At("store.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--sound-log '" + At("sound.txt") + "'"), "");

    for (const auto& place : kPlaces) {
        const std::string file = std::string(place.name) + ".txt";
        EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At(file)), "Text_Tips"), place.tip)
            << place.name;
        // The tooltip stands across the place's x, below it (design y runs up from the window's foot).
        const Box box = TooltipBox(file);
        EXPECT_LE(box.left, place.x) << place.name;
        EXPECT_GE(box.right, place.x) << place.name;
        EXPECT_LT(box.top, 960 - place.y) << place.name;
        EXPECT_GT(box.top, 960 - place.y - 120) << place.name;
    }
    // Each tap on a place sounded the tap, and so did the "+".
    std::istringstream sounds(TavoProgramTest::FileText(At("sound.txt")));
    int taps = 0;
    for (std::string line; std::getline(sounds, line);)
        taps += line == "Play_generic_tap";
    EXPECT_GE(taps, 5);
    // The store shows its chests' page (its coins' page is not drawn).
    EXPECT_TRUE(Placed("store.txt", "ProductTitle", "Treasure chest"))
        << TavoProgramTest::FileText(At("store.txt")).substr(0, 3000);
    EXPECT_FALSE(Placed("store.txt", "ProductTitle", "Pile of coins"));
}

} // namespace
