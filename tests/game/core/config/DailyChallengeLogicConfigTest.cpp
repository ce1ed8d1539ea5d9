// The daily challenge's rule set: what each field holds before anyone sets it, and the clock,
// status and star operations over them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "game/core/config/DailyChallengeLogicConfig.h"

namespace {

TEST(DailyChallengeLogicConfigTest, EveryFieldStartsAtItsNotSetDefault)
{
    const KruspCore::DailyChallengeLogicConfig config;
    EXPECT_EQ(config.title, "TITLE NOT SET");
    EXPECT_EQ(config.id, "ID NOT SET");
    EXPECT_EQ(config.body, "BODY NOT SET\nABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(config.cost, 10000);
    EXPECT_EQ(config.timeLimitMs, 0);
    EXPECT_EQ(config.elapsedMs, 0);
    EXPECT_EQ(config.status, 0);
    EXPECT_TRUE(config.starThresholds.empty());
    // Without a time limit the time is up from the start; no status is set.
    EXPECT_TRUE(config.IsTimeUp());
    EXPECT_FALSE(config.IsStatusSet());
    // An empty threshold list gives no stars even for the largest score.
    EXPECT_EQ(config.CountReachedThresholds(std::numeric_limits<int64_t>::max()), 0);
}

// Remaining time is limit minus elapsed, held within the 32-bit range. It may go negative, while
// the seconds stop at 0.
TEST(DailyChallengeLogicConfigTest, TheClockCountsDownInWholeSecondsAndNeverWraps)
{
    struct Row {
        int32_t limit, elapsed;
        int32_t remainingMs;
        uint32_t remainingSeconds;
        bool up;
    };
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t min = std::numeric_limits<int32_t>::min();
    // Seconds are cut, not rounded: 60000 - 59001 leaves 999 ms, which reads as 0 seconds though
    // the time is not up. It is up only once the remaining milliseconds reach 0 or less. The last
    // two rows overflow 32 bits when subtracted, so the result must stop at the nearer limit.
    const Row rows[] = {
        {60000, 0, 60000, 60, false},   {60000, 59001, 999, 0, false}, {60000, 59999, 1, 0, false},
        {60000, 60000, 0, 0, true},     {60000, 61000, -1000, 0, true}, {1500, 0, 1500, 1, false},
        {max, min, max, static_cast<uint32_t>(max / 1000), false},     {min, max, min, 0, true},
    };
    for (const Row& row : rows) {
        KruspCore::DailyChallengeLogicConfig config;
        config.timeLimitMs = row.limit;
        config.elapsedMs = row.elapsed;
        EXPECT_EQ(config.GetRemainingMs(), row.remainingMs) << row.limit << " " << row.elapsed;
        EXPECT_EQ(config.GetRemainingSeconds(), row.remainingSeconds) << row.limit << " " << row.elapsed;
        EXPECT_EQ(config.IsTimeUp(), row.up) << row.limit << " " << row.elapsed;
    }
    KruspCore::DailyChallengeLogicConfig config;
    // Two added seconds leave 500 ms, shown as 0 seconds but still running; the third brings the
    // clock to -500 and the time is up.
    config.timeLimitMs = 2500;
    config.AddElapsedSecond();
    config.AddElapsedSecond();
    EXPECT_EQ(config.elapsedMs, 2000);
    EXPECT_EQ(config.GetRemainingSeconds(), 0u);
    EXPECT_FALSE(config.IsTimeUp());
    config.AddElapsedSecond();
    EXPECT_TRUE(config.IsTimeUp());
    // Elapsed time stays at the maximum. Wrapping to a negative value would make a finished
    // challenge look as if it had time left.
    config.elapsedMs = max;
    config.AddElapsedSecond();
    EXPECT_EQ(config.elapsedMs, max);
}

TEST(DailyChallengeLogicConfigTest, StatusAndStarsAreReadFromTheirFields)
{
    KruspCore::DailyChallengeLogicConfig config;
    // Any of the non-zero values tried, -1 included, counts as set, but only 1 counts as one.
    for (const auto& [status, set, one] : std::vector<std::tuple<int32_t, bool, bool>>{{0, false, false}, {1, true, true},
                                                                                       {2, true, false}, {-1, true, false}}) {
        config.status = status;
        EXPECT_EQ(config.IsStatusSet(), set) << status;
        EXPECT_EQ(config.IsStatusOne(), one) << status;
    }
    // A threshold is reached when the score equals it, and equal thresholds count separately: 5000
    // reaches 1000 and both 5000s, so the count goes from 1 straight to 3. The score of 1LL << 40
    // has 32 zero low bits, so a comparison cut to 32 bits would see 0 and give no stars.
    config.starThresholds = {1000, 5000, 5000, 20000};
    for (const auto& [score, stars] : std::vector<std::pair<int64_t, int64_t>>{
             {-1, 0}, {999, 0}, {1000, 1}, {4999, 1}, {5000, 3}, {19999, 3}, {20000, 4}, {1LL << 40, 4}})
        EXPECT_EQ(config.CountReachedThresholds(score), stars) << score;
}

}  // namespace
