// Full-length rounds (6000 clock ticks) of the kinds whose replays used to part from the live
// round: boosts fired live (a detonation recorded with its boost's firing landed a tick late), the
// colour changer (its flame dudu were made a tick early on replay), gift tokens (a gem whose token
// was collected before it was matched stayed locked, and the round never ended), boosts fired at
// rest (a scramble fired on the tick the clock ran out was replayed after the last hurrah had
// looked at the board), the colour changer again (a gem set off by the last hurrah and blown up
// before its timer ran out held the board for ever). Each round must
// end by itself and its saved log, replayed in a fresh engine, must give the same board hash at
// every tick, the same score, ticks and final board. The soak program plays many more seeds.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/core/RoundScenarios.h"

namespace KruspTest {
namespace {

struct FullRoundCase {
    const char* scenario;
    int seed;
};

std::string FullRoundCaseName(const ::testing::TestParamInfo<FullRoundCase>& info) {
    const int seed = info.param.seed;
    return std::string(info.param.scenario) + "_" + (seed < 0 ? "minus" + std::to_string(-seed) : std::to_string(seed));
}

class RoundReplayTest : public ::testing::TestWithParam<FullRoundCase> {};

TEST_P(RoundReplayTest, TheRoundEndsAndItsReplayRepeatsEveryTick) {
    const RoundScenario* scenario = FindRoundScenario(GetParam().scenario);
    ASSERT_NE(scenario, nullptr);
    const RoundPair pair = PlayAndReplay(*scenario, GetParam().seed, kFullRoundTicks, 40000);
    EXPECT_TRUE(pair.live.over) << "the live round ends by itself";
    EXPECT_GE(pair.live.ticks, kFullRoundTicks);
    EXPECT_GT(pair.live.score, 0);
    EXPECT_EQ(DescribeRoundMismatch(pair), "");
    EXPECT_EQ(pair.replayed.score, pair.live.score);
    EXPECT_EQ(pair.replayed.ticks, pair.live.ticks);
    EXPECT_EQ(pair.replayed.board, pair.live.board);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundReplayTest,
                         ::testing::Values(FullRoundCase{"boosts", 1700000000}, FullRoundCase{"boosts", 2},
                                           FullRoundCase{"colourChanger", 22}, FullRoundCase{"giftTokens", -1},
                                           FullRoundCase{"giftTokens", 2}, FullRoundCase{"timeTokens", 5},
                                           FullRoundCase{"boostsAtRest", 99}, FullRoundCase{"colourChanger", 80}),
                         FullRoundCaseName);

}  // namespace
}  // namespace KruspTest
