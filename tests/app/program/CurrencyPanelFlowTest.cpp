// The top currency panel as a player meets it: the program under Xvfb against the local game
// server. Each currency's place in the panel is an animated currency icon showing the menu
// sheet's picture of its currency.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

class CurrencyPanelFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    CurrencyPanelFlowTest() : ProgramFlowTest("currencypanelflow") {}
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

} // namespace
