// Golden results of the rules: a table of seeded rounds (no rare gem, each rare gem, the token gems,
// the colour changer, boosts fired live) whose score, ticks, board digest (the final board and the
// board hash of every tick) and saved replay log must stay exactly what this build's rules give.
// Work on the engine's speed must leave every figure unchanged; a change of the rules that moves
// them must raise the logic version, since replays recorded by earlier builds would no longer
// replay. Rounds of 3000 clock ticks keep the test short; the soak program plays full lengths.
//
// Set KRUSP_GOLDEN_PRINT=1 to print the table of the current build in the form below.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/game/core/RoundScenarios.h"

namespace KruspTest {
namespace {

struct GoldenRound {
    const char* scenario;
    int seed;
    int64_t score;
    int ticks;
    uint64_t boardDigest;
    uint64_t replayHash;
};

constexpr int kGoldenRoundTicks = 3000;

// Recorded with logic version 12.
const GoldenRound kGoldenRounds[] = {
    {"plain", 1, 111300, 3581, 0x32120129e6146966ull, 0x4d61d42fab32e165ull},
    {"plain", 5489, 50850, 3609, 0x6758997dc182e9b9ull, 0x488cade43aad2928ull},
    {"plain", 1700000000, 64550, 3392, 0x65fd938017b390eeull, 0x6830b4a4c3ff1198ull},
    {"plain", -1, 96650, 3647, 0x0aa4f542f93e3bfcull, 0xdf4f57c9f59cb2cdull},
    {"vozevor", 11, 148550, 3884, 0x8aa41d9ece36c6beull, 0x1434064b981c9434ull},
    {"rodudezIziru", 11, 195350, 4130, 0x03a0a7723582b356ull, 0xa3b3b4dec9c074dbull},
    {"zirorOvor", 11, 112450, 3774, 0x2ce8bcbd41bff1a4ull, 0x7d45f43e86dc6a12ull},
    {"zirorOvor2", 11, 59500, 3374, 0x30b2b6cb00d38dd7ull, 0x17bbed46697505c3ull},
    {"zirorOvor3", 11, 53650, 3402, 0x2c9f7e8d832c662full, 0x55978ee9812ff73dull},
    {"zuvevadod", 7, 79500, 3546, 0x519901aef7dfc87eull, 0x51470cae4c516f2full},
    {"dazuzuzAzuri", 7, 105600, 3961, 0x11eee3627ea1d3fcull, 0xe1a92e8d32420e30ull},
    {"coinTokens", 7, 191600, 3641, 0x0925e507dfa168dcull, 0x7bb91649099dd0fcull},
    {"timeTokens", 7, 216600, 4393, 0xc4e3407504d32f47ull, 0x7e81e9ac978e7aa7ull},
    {"giftTokens", 7, 182250, 3936, 0xaf579eb9e6b2ae20ull, 0xf5d37b46319b65f5ull},
    {"colourChanger", 22, 513400, 6535, 0xc490c0678de275cdull, 0x75c9bdf35f0aa1a3ull},
    {"boosts", 0, 126000, 4134, 0x6d3625068de9a0b1ull, 0xea313652f9ffbdd5ull},
    {"boosts", 1700000000, 135450, 4050, 0x67e5a1782bf0c1c2ull, 0x9400eb5046879f60ull},
};

std::string GoldenCaseName(const ::testing::TestParamInfo<GoldenRound>& info) {
    const int seed = info.param.seed;
    return std::string(info.param.scenario) + "_" + (seed < 0 ? "minus" + std::to_string(-seed) : std::to_string(seed));
}

class GoldenRoundTest : public ::testing::TestWithParam<GoldenRound> {};

TEST_P(GoldenRoundTest, TheRoundGivesItsRecordedResults) {
    const GoldenRound& golden = GetParam();
    const RoundScenario* scenario = FindRoundScenario(golden.scenario);
    ASSERT_NE(scenario, nullptr);
    ScenarioRound round(*scenario, kGoldenRoundTicks);
    const RoundRecord record = round.Play(golden.seed, nullptr, 40000);
    RoundFnv replayHash;
    replayHash.AddText(record.replay);
    if (const char* print = std::getenv("KRUSP_GOLDEN_PRINT"); print != nullptr && std::string(print) == "1") {
        std::printf("    {\"%s\", %d, %" PRId64 ", %d, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},\n", golden.scenario,
                    golden.seed, record.score, record.ticks, record.Digest(), replayHash.Get());
    }
    ASSERT_TRUE(record.over);
    EXPECT_EQ(record.score, golden.score);
    EXPECT_EQ(record.ticks, golden.ticks);
    EXPECT_EQ(record.Digest(), golden.boardDigest) << "a board of some tick differs";
    EXPECT_EQ(replayHash.Get(), golden.replayHash) << "the saved replay log differs";
}

INSTANTIATE_TEST_SUITE_P(Table, GoldenRoundTest, ::testing::ValuesIn(kGoldenRounds), GoldenCaseName);

}  // namespace
}  // namespace KruspTest
