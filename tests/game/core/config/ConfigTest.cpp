/*
 * Pins the values a newly built Config holds and the speed fields that ApplyRuleSetSpeedOptions
 * writes over them. Each test builds its own record, so the tests can run in any order. The
 * lengths checked here are in clock ticks, and the last test ties them to seconds through
 * kTicksPerSecond.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "game/core/config/Config.h"
#include "game/core/config/ConfigKeys.h"

namespace KruspCore {
namespace {

TEST(ConfigTest, FreshRecordHoldsTheRoundDefaults) {
    Config c;
    EXPECT_EQ(c.logicVersion, 12);
    EXPECT_EQ(c.gameDuration, 6000);
    EXPECT_EQ(c.blazingSpeedLength, 800);
    EXPECT_EQ(c.swapDuration, 24);
    EXPECT_EQ(c.swapBackDuration, 36);
    EXPECT_EQ(c.lastHurrahStartDelay, 175);
    EXPECT_EQ(c.lastHurrahInterval, 25);
    EXPECT_EQ(c.autoHintDelay, 500);
    EXPECT_EQ(c.scoreKeeperValue, 250);
    EXPECT_EQ(c.speedBonusLimit, 2147483647);
    EXPECT_FLOAT_EQ(c.baseSpeedFactor, 1.2f);
    EXPECT_FLOAT_EQ(c.minSpeedFactor, 1.2f);
    EXPECT_FLOAT_EQ(c.blazingSpeedSpeedBonus, 0.65f);
    EXPECT_FLOAT_EQ(c.speedBonusValue2, 137.5f);
    EXPECT_FALSE(c.eternalBlazingSpeed);
    EXPECT_TRUE(c.boardSeed.empty());
    // EXPECT_FLOAT_EQ accepts values a few representable steps apart, so the bits are compared as
    // well: a gravity off by its last bit would pass the next line but fail here.
    EXPECT_EQ(std::bit_cast<uint32_t>(c.gravity), 0x3B451EB8u);
    EXPECT_FLOAT_EQ(c.gravity, 0.0030078124f);
}

TEST(ConfigTest, ColoursInPlayAreAllSevenInNameOrder) {
    // blue, green, orange, purple, red, white, yellow
    Config c;
    // The comparison depends on order: the same seven numbers sorted would fail.
    EXPECT_EQ(c.colors, (std::vector<int>{5, 4, 2, 6, 1, 7, 3}));
    // Colour numbers run from 1 to 7 and index this list directly, so it needs eight entries.
    EXPECT_EQ(c.colorMultipliers, std::vector<float>(8, 1.0f));
}

TEST(ConfigTest, ScoringAndComplimentTables) {
    Config c;
    // The index is the number of gems matched: three give 250, eight give 8500, and fewer than
    // three give nothing.
    EXPECT_EQ(c.kruspScoreKeeperMatchPoints,
              (std::vector<int>{0, 0, 0, 250, 500, 2500, 4500, 6500, 8500}));
    EXPECT_EQ(c.complimentThresholds, (std::vector<int>{3, 6, 12, 20, 30, 45}));
    // A four-gem red match under the defaults: 500 x 1.0 before any bonus.
    EXPECT_EQ(static_cast<int>(c.colorMultipliers[1] * c.kruspScoreKeeperMatchPoints[4]), 500);
}

TEST(ConfigTest, CopyKeepsListsAndTextIndependent) {
    Config a;
    a.boardSeed = "RGB";
    a.colors = {1, 2, 3};
    Config b = a;
    a.colors.push_back(4);
    a.boardSeed += "Y";
    EXPECT_EQ(b.colors, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.boardSeed, "RGB");
}

struct SpeedOptionsCase {
    bool eternal;
    bool fastDrop;
    float floor;
};

class RuleSetSpeedOptionsTest : public ::testing::TestWithParam<SpeedOptionsCase> {};

TEST_P(RuleSetSpeedOptionsTest, SetsTheSpeedFloor) {
    const SpeedOptionsCase& p = GetParam();
    Config c;
    c.minSpeedFactor = 5.0f;  // left over from an earlier rule set
    // The floor is assigned, not raised: with both options off the leftover 5.0 must drop to 1.2.
    ApplyRuleSetSpeedOptions(c, p.eternal, p.fastDrop);
    EXPECT_FLOAT_EQ(c.minSpeedFactor, p.floor);
    EXPECT_EQ(c.eternalBlazingSpeed, p.eternal);
}

// 1.85 is the default 1.2 plus the blazing speed bonus of 0.65. With fast drop on, the floor is
// 2.4 whatever the other option says.
INSTANTIATE_TEST_SUITE_P(Cases, RuleSetSpeedOptionsTest,
                         ::testing::Values(SpeedOptionsCase{false, false, 1.2f},
                                           SpeedOptionsCase{true, false, 1.85f},
                                           SpeedOptionsCase{false, true, 2.4f},
                                           SpeedOptionsCase{true, true, 2.4f}));

TEST(ConfigKeysTest, KeysAreTheConfigurationSpellings) {
    EXPECT_STREQ(ConfigKeys::kGameDurationSeconds, "gameDurationSeconds");
    EXPECT_STREQ(ConfigKeys::kBlazingSpeedLengthSeconds, "blazingSpeedLengthSeconds");
    EXPECT_STREQ(ConfigKeys::kKruspScoreKeeperMatchPoints, "kruspScoreKeeperMatchPoints");
    EXPECT_STREQ(ConfigKeys::kLogicVersion, "logic_version");
    Config c;
    // At 100 ticks a second, 6000 ticks make 60 seconds and 800 make 8.
    EXPECT_EQ(c.gameDuration / ConfigKeys::kTicksPerSecond, 60);
    EXPECT_EQ(c.blazingSpeedLength / ConfigKeys::kTicksPerSecond, 8);
}

}  // namespace
}  // namespace KruspCore
