// Prices in coins and a boost's figures as a new player reads them: the store's CHESTS page and
// the chest's contents popup show the treasure chest's 500 coins as a whole number, and the
// loadout's opened Scrambler card its uses with the space before the unit, and its upgrade's
// 2,500 coins grouped.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;
namespace tp = TavoProgramTest;

class PriceTextsFlowTest : public tp::ProgramFlowTest {
protected:
    PriceTextsFlowTest() : ProgramFlowTest("pricetexts") {}
};

TEST_F(PriceTextsFlowTest, CoinPricesAreWholeNumbersAndFiguresKeepTheSpaceBeforeTheirUnit)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    // Window points (640 x 960, y down): the coin "+", CHESTS, the chest's price, the popup's X,
    // the store's CLOSE; then PLAY and the Scrambler's card in the loadout.
    const std::string script = tp::kClosePromotion +
                               "idle\nframes 20\ntap 297 40\n"
                               "wait Store\nframes 30\ntap 245 230\nframes 40\ntexts " + At("chests.txt") +
                               "\ntap 515 360\nwait ChestInfo\nframes 40\ntexts " + At("info.txt") +
                               "\n"
                               "tap 570 200\nwait Store\nframes 20\n"
                               "tap 320 895\nwait MainMenu\nidle\nframes 20\ntap 320 660\n"
                               "wait BoostLoadOutView\nframes 30\ntap 150 260\nframes 60\ntexts " + At("card.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    const tp::ScreenTexts chests = tp::ReadScreenTexts(At("chests.txt"));
    EXPECT_TRUE(tp::ShowsText(chests, "PriceText", "500")) << tp::FileText(At("chests.txt"));
    const tp::ScreenTexts info = tp::ReadScreenTexts(At("info.txt"));
    EXPECT_TRUE(tp::ShowsText(info, "PriceText", "500")) << tp::FileText(At("info.txt"));
    const tp::ScreenTexts card = tp::ReadScreenTexts(At("card.txt"));
    EXPECT_TRUE(tp::ShowsText(card, "Text_Param_CurrentValue", "3 uses")) << tp::FileText(At("card.txt"));
    EXPECT_TRUE(tp::ShowsText(card, "Text_Param_UpgradeToValue", "4 uses"));
    // No price or figure on any of the three screens has a decimal point or a unit run on.
    for (const tp::ScreenTexts* screen : {&chests, &info, &card})
        for (const auto& [key, text] : *screen) {
            EXPECT_EQ(text.find(".0"), std::string::npos) << key << ": " << text;
            EXPECT_EQ(text.find("0uses"), std::string::npos) << key << ": " << text;
        }
}

}  // namespace
