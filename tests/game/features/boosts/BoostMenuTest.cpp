// The boost menus' records: the display record of a boost filled from its configuration, the
// player's level, the art and the tutorial.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoostTestSupport.h"
#include "TavoAppFramework/core/Buffer.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostMenu.h"
#include "game/features/store/CurrencyManager.h"

namespace {

using Tavo::BoostMenuElement;

// Stands in for the tutorial with answers a test can set. The boost ids are ignored and the goal
// is fixed at 20 games; by default the flow is completed, so a test has to clear flowCompleted to
// see a tutorial lock.
class Tutorial : public Tavo::IBoostTutorial {
public:
    bool flowCompleted = true;
    bool rewardFlag = false;
    int32_t played = 0;
    bool IsFlowCompleted(const std::string&) const override { return flowCompleted; }
    bool HasBoostRewardFlag() const override { return rewardFlag; }
    bool IsBoostAnnounced(const std::string&) const override { return false; }
    int32_t GetGamesToUnlock(const std::string&) const override { return 20; }
    int32_t GetGamesPlayed() const override { return played; }
};

// Builds one configuration per case the tests need: a classic boost, one locked behind a skill
// goal with a cost of 0, one with ten upgrade steps and one with a primary time parameter.
std::string MenuDocument()
{
    std::string steps;
    for (int i = 1; i <= 10; ++i) {
        // Step i costs i * 1000, in currency2 for step 3 and in coins otherwise, so step 3 is 3000
        // currency2. The reward names an amount of 2500 but no currency.
        steps += std::string(i > 1 ? "," : "") + R"({"L": {"cost": {"Cost": {"type": {"S": {"value": ")" +
                 (i == 3 ? "currency2" : "coins") + R"("}}, "value": {"I": {"value": )" + std::to_string(i * 1000) +
                 "}}}}, \"reward\": {\"Array\": {\"value\": [{\"R\": {\"value\": {\"I\": {\"value\": 2500}}}}]}}}}";
    }
    return R"({"configs": [
      {"Root": {"Id": {"String": {"value": "Scrambler"}}, "Classic": {"Array": {"value": []}}}},
      {"Root": {"Id": {"String": {"value": "Detonator"}},
                "Unlock": {"skill": {"CounterCheck": {"value": {"I": {"value": 10}}}},
                           "cost": {"Cost": {"value": {"I": {"value": 0}}}}}}},
      {"Root": {"Id": {"String": {"value": "Multiplier"}},
                "Parameters": {"Array": {"value": [{"P": {"name": "extra", "value": 1}}]}},
                "Upgrade": {"Array": {"value": [)" + steps + R"(]}}}},
      {"Root": {"Id": {"String": {"value": "ExtraTime"}},
                "Parameters": {"Array": {"value": [{"P": {"name": "timeToAdd", "value": 500, "unit": {"S": {"value": "s"}},
                                                          "displayName": {"S": {"value": "Time"}}, "primary": {"B": {"value": true}}}}]}},
                "Upgrade": {"Array": {"value": [{"L": {"value": {"ActionSetValue": {"val1": {"LocalProperties": {"value": "timeToAdd"}},
                                                                                     "val2": {"N": {"value": 700}}}}}}]}}}}
    ]})";
}

// Loads the menu document into a real manager once per test. The player starts with no levels, so
// a boost without an unlock entry is at level 1 and one with an entry is locked.
class BoostMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tavo::BoostManagerServices services;
        services.player = &player;
        services.currency = &currency;
        services.readShippedConfig = [](Tavo::Buffer& out) {
            const std::string text = MenuDocument();
            out.SetDataBytes(text.data(), text.size());
            return true;
        };
        boosts.SetServices(services);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // four configurations being there.
        ASSERT_TRUE(boosts.LoadCachedConfig());
        ASSERT_EQ(boosts.GetConfigs().size(), 4u);
    }
    // Starts from a new record each time, so nothing of an earlier fill can show through. The
    // level is read during the fill: a change to player.levels needs another call.
    BoostMenuElement Fill(const std::string& id)
    {
        BoostMenuElement element;
        element.Fill(boosts.FindBoostConfig(id), boosts, art, &tutorial);
        return element;
    }

    BoostTest::MemoryPlayer player;
    Tavo::CurrencyManager currency;
    Tavo::BoostManager boosts;
    Tavo::BoostAssets art;
    Tutorial tutorial;
};

TEST_F(BoostMenuTest, AClassicBoostWaitsForItsTutorialGames)
{
    tutorial.flowCompleted = false;
    tutorial.played = 7;
    const BoostMenuElement element = Fill("Scrambler");
    EXPECT_TRUE(element.classic);
    EXPECT_TRUE(element.tutorialLocked);
    EXPECT_FALSE(element.locked);  // free: level 1
    EXPECT_TRUE(element.hasUnlockProgress);
    EXPECT_EQ(element.unlockDescription, "Play 20 games to unlock this boost");
    EXPECT_EQ(element.unlockProgressText, "7/20");
    // 7 of 20 games is 7 * 100 / 20 = 35. Here the progress counts tutorial games, not a skill
    // goal from the configuration.
    EXPECT_FLOAT_EQ(element.unlockProgress, 35.0f);
    EXPECT_FALSE(element.unlockComplete);
    EXPECT_EQ(element.iconPath, "Scrambler_Menu/Boost_Icon.png");
}

TEST_F(BoostMenuTest, ALockedBoostShowsItsUnlockAndNothingOfItsLevels)
{
    player.progress["Detonator"] = 4;
    const BoostMenuElement element = Fill("Detonator");
    EXPECT_TRUE(element.locked);
    EXPECT_TRUE(element.hasUnlockProgress);
    EXPECT_FLOAT_EQ(element.unlockProgress, 40.0f);
    EXPECT_EQ(element.unlockProgressText, "4 / 10");
    // A cost of 0 is no price.
    EXPECT_FALSE(element.hasUnlockCost);
    // Detonator has no upgrade list, so the maximum is the default of 11, not a count of steps
    // plus one.
    EXPECT_EQ(element.maxLevel, 11);
    EXPECT_EQ(element.levelText, "");
    EXPECT_EQ(element.upgradeCostText, "");
    // Empty because the boost is locked; an unlocked boost without a primary parameter gets a
    // percent sign.
    EXPECT_EQ(element.primaryUnit, "");
}

TEST_F(BoostMenuTest, LevelsCostsRewardsAndDiamondSteps)
{
    player.levels["Multiplier"] = 3;
    currency.SetBalance(2, 5000);
    const BoostMenuElement element = Fill("Multiplier");
    // Ten steps lead from level 1 to level 11.
    EXPECT_EQ(element.maxLevel, 11);
    EXPECT_EQ(element.levelText, "3/11");
    EXPECT_EQ(element.nextLevel, 4);
    // At level 3 the next step is the third, the one priced at 3000 currency2. The 5000 set at
    // index 2 cover it.
    EXPECT_TRUE(element.upgradeCostsDiamonds);
    EXPECT_EQ(element.upgradeCostText, "3,000");
    EXPECT_TRUE(element.upgradeAffordable);
    // Lists the level a currency2 step leads to, not the step's own number: step 3 leads to level
    // 4.
    EXPECT_EQ(element.diamondLevels, std::vector<int32_t>{4});
    // The reward in the document has no type, and coins is the default.
    EXPECT_EQ(element.upgradeRewardType, "coins");
    EXPECT_EQ(element.upgradeRewardText, "x2,500");
    // Without a primary parameter the unit is a percentage.
    EXPECT_EQ(element.primaryUnit, "%");

    // Level 11 is past the tenth step, so there is nothing left to pay for and the cost text is
    // empty.
    player.levels["Multiplier"] = 11;
    const BoostMenuElement maxed = Fill("Multiplier");
    EXPECT_TRUE(maxed.maxed);
    EXPECT_EQ(maxed.upgradeCostText, "");
}

TEST_F(BoostMenuTest, APrimaryTimeParameterIsShownInSeconds)
{
    BoostMenuElement first = Fill("ExtraTime");
    // The configured 500 is shown as 5, so the menu divides a time by 100. The step sets timeToAdd
    // to 700, which makes the next value 7.
    EXPECT_EQ(first.primaryValue, 5);
    EXPECT_EQ(first.nextPrimaryValue, 7);
    EXPECT_EQ(first.primaryUnit, "s");
    EXPECT_EQ(first.primaryLabel, "Time");
    player.levels["ExtraTime"] = 2;
    BoostMenuElement top = Fill("ExtraTime");
    EXPECT_TRUE(top.maxed);
    EXPECT_EQ(top.primaryValue, 7);
    // At the top level there is no next step, so the next value repeats the current one.
    EXPECT_EQ(top.nextPrimaryValue, 7);
    // A null configuration leaves a reset record.
    top.Fill(nullptr, boosts, art, &tutorial);
    EXPECT_EQ(top.id, "");
    EXPECT_EQ(top.maxLevel, 11);
}

} // namespace
