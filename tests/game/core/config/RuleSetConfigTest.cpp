/*
 * Feeds hand-filled rule sets to ApplyRuleSetToConfig and checks what arrives in the engine's
 * tournament configuration. Applying a rule set both writes that record and makes it the selected
 * one, while the default record keeps its values. A null rule set changes neither the record nor
 * the selection.
 */
#include "game/core/config/RuleSetConfig.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"

namespace {

using KruspCore::Config;
using KruspCore::KruspLogic;

// The colour and seed getters return references to the members, so a test can edit the fields
// between two calls and the next call sees the new values.
struct FixedRuleSet : Tavo::ITourRulesetValues {
    int seconds = 60;
    std::vector<int> colors;
    std::string seed;
    bool eternal = false;
    bool fastDrop = false;

    int GetGameDurationSeconds() const override { return seconds; }
    const std::vector<int>& GetColorIndices() const override { return colors; }
    const std::string& GetBoardSeed() const override { return seed; }
    bool IsEternalBlazingSpeed() const override { return eternal; }
    bool IsFastGemDrop() const override { return fastDrop; }
};

TEST(RuleSetConfig, WritesTheTournamentConfigurationAndSelectsIt)
{
    KruspLogic engine(nullptr);
    FixedRuleSet ruleSet;
    ruleSet.seconds = 90;
    ruleSet.colors = {4, 0, 2, 6};
    ruleSet.seed = std::string(64, 'R');
    Tavo::ApplyRuleSetToConfig(&ruleSet, engine);

    // This reference is kept across the second call below, so it also checks that the engine
    // updates the same record in place.
    const Config& config = *engine.GetTournamentConfig();
    // Compares addresses: the selected configuration must be the tournament record itself, not an
    // equal copy.
    EXPECT_EQ(engine.GetConfig(), engine.GetTournamentConfig());
    // 90 seconds at 100 ticks each.
    EXPECT_EQ(config.gameDuration, 9000);
    EXPECT_EQ(config.colors, ruleSet.colors);
    EXPECT_EQ(config.boardSeed, ruleSet.seed);
    // The default configuration is left as it was.
    EXPECT_EQ(engine.GetDefaultConfig()->gameDuration, 6000);
    EXPECT_EQ(engine.GetDefaultConfig()->colors.size(), 7u);

    // A second rule set replaces the colour list rather than adding to it.
    ruleSet.colors = {1, 3, 5, 6};
    // An empty seed must overwrite the 64 characters of the first rule set, or the next round
    // would keep the old board seed.
    ruleSet.seed.clear();
    Tavo::ApplyRuleSetToConfig(&ruleSet, engine);
    EXPECT_EQ(config.colors, ruleSet.colors);
    EXPECT_TRUE(config.boardSeed.empty());
}

TEST(RuleSetConfig, SpeedSwitches)
{
    struct Case {
        bool eternal;
        bool fastDrop;
        float floor;
    };
    const Case cases[] = {
        {false, false, 1.2f},
        {true, false, 1.2f + 0.65f},
        {false, true, 2.4f},
        {true, true, 2.4f},  // fast drop wins; eternal blazing speed stays on
    };
    // A new engine for each case keeps the floor and switches of one case out of the next.
    for (const Case& c : cases) {
        KruspLogic engine(nullptr);
        engine.GetTournamentConfig()->minSpeedFactor = 5.0f;  // a floor left by an earlier rule set
        FixedRuleSet ruleSet;
        ruleSet.eternal = c.eternal;
        ruleSet.fastDrop = c.fastDrop;
        Tavo::ApplyRuleSetToConfig(&ruleSet, engine);
        const Config& config = *engine.GetTournamentConfig();
        // On failure the two switches print as digits: 10 means eternal blazing speed without fast
        // drop.
        EXPECT_FLOAT_EQ(config.minSpeedFactor, c.floor) << c.eternal << c.fastDrop;
        EXPECT_EQ(config.eternalBlazingSpeed, c.eternal);
    }
}

TEST(RuleSetConfig, NoRuleSetChangesNothing)
{
    KruspLogic engine(nullptr);
    const Config* selected = engine.GetConfig();
    Tavo::ApplyRuleSetToConfig(nullptr, engine);
    // Address comparison again: the selection itself must not move.
    EXPECT_EQ(engine.GetConfig(), selected);
    EXPECT_EQ(engine.GetTournamentConfig()->gameDuration, 6000);

    // Selecting the tournament configuration before any rule set runs with the defaults.
    engine.SelectConfig(2);
    EXPECT_EQ(engine.GetConfig()->gameDuration, 6000);
    EXPECT_EQ(engine.GetConfig()->colors, engine.GetDefaultConfig()->colors);
}

TEST(RuleSetConfig, RoundLengthIsHeldWithinRange)
{
    KruspLogic engine(nullptr);
    FixedRuleSet ruleSet;
    // The largest int times 100 does not fit an int, so the tick count must stop at the maximum
    // instead of overflowing into a negative or undefined round length.
    ruleSet.seconds = std::numeric_limits<int>::max();
    Tavo::ApplyRuleSetToConfig(&ruleSet, engine);
    EXPECT_EQ(engine.GetTournamentConfig()->gameDuration, std::numeric_limits<int>::max());
}

}  // namespace
