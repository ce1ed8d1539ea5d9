/*
 * Checks the seeded random streams on three levels: the raw Mersenne Twister generator, the
 * KruspRandom helpers built on a generator, and the manager that holds five numbered streams. The
 * generator is compared with a fixed table of reference values, run once per seed row. The helpers
 * are fed scripted draws, so that rounding and edge draws can be produced at will. The manager
 * tests then reuse first values from the same table to show that seeding and resetting reach each
 * stream.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "game/core/random/KruspRNGManager.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/random/MersenneTwister.h"
#include "game/core/support/IErrorLogger.h"

namespace KruspCore {
namespace {

// Reference values: MT19937 seeded by a single word, top output bit cleared, times 2^-31 in
// single precision.
struct SeedCase {
    int seed;
    float first[5];
    float draw624;  // the 624th draw, the last before the second regeneration
    float draw625;
    float draw700;
};

// The rows for 0 and 4357 are equal on purpose, because a seed of 0 is replaced by 4357. The row
// for -1 covers a negative seed, whose bits fill the whole seed word.
const SeedCase kSeedCases[] = {
    {0, {0.9994835257530212f, 0.3258197605609894f, 0.5652356147766113f, 0.8944021463394165f,
         0.4633130729198456f},
     0.7409558892250061f, 0.4824604392051697f, 0.9186727404594421f},
    {4357, {0.9994835257530212f, 0.3258197605609894f, 0.5652356147766113f, 0.8944021463394165f,
            0.4633130729198456f},
     0.7409558892250061f, 0.4824604392051697f, 0.9186727404594421f},
    {5489, {0.6294474005699158f, 0.2709540128707886f, 0.8115838766098022f, 0.6700171828269958f,
            0.2539736330509186f},
     0.87211012840271f, 0.945949137210846f, 0.1087605431675911f},
    {-1, {0.1952640563249588f, 0.223213329911232f, 0.824765682220459f, 0.12538674473762512f,
          0.5780705809593201f},
     0.47827330231666565f, 0.7977563142776489f, 0.6127626299858093f},
    {123456789, {0.06566604971885681f, 0.9812982678413391f, 0.06827320903539658f,
                 0.026308994740247726f, 0.019106071442365646f},
     0.5349252223968506f, 0.5740213990211487f, 0.7059182524681091f},
};

class MersenneTwisterSeedTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(MersenneTwisterSeedTest, ProducesTheReferenceSequence) {
    const SeedCase& c = GetParam();
    MersenneTwister mt;
    mt.Seed(c.seed);
    // Compared exactly, not within a tolerance: one differing bit in the integer output or its
    // conversion to float must fail.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mt.NextFloat(), c.first[i]) << "draw " << i;
    // Five draws are done and these 618 make 623, so the next draw is the 624th and the one after
    // it needs a fresh state block.
    for (int i = 5; i < 623; ++i) mt.NextFloat();
    EXPECT_EQ(mt.NextFloat(), c.draw624);
    EXPECT_EQ(mt.NextFloat(), c.draw625);
    // 74 more draws after the 625th make 699, which leaves the 700th for the last check.
    for (int i = 625; i < 699; ++i) mt.NextFloat();
    EXPECT_EQ(mt.NextFloat(), c.draw700);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MersenneTwisterSeedTest, ::testing::ValuesIn(kSeedCases));

TEST(MersenneTwisterTest, SeedZeroIsStoredAs4357AndResetRestarts) {
    MersenneTwister mt;
    mt.Seed(0);
    EXPECT_EQ(mt.GetSeed(), 4357);
    const float a = mt.NextFloat();
    const float b = mt.NextFloat();
    // With the two draws above this makes 1002, past the 624-word block, so Reset has to rebuild
    // the state from the seed; moving the read position back would not be enough.
    for (int i = 0; i < 1000; ++i) mt.NextFloat();
    mt.Reset();
    EXPECT_EQ(mt.NextFloat(), a);
    EXPECT_EQ(mt.NextFloat(), b);
}

TEST(MersenneTwisterTest, UnseededGeneratorBehavesAsSeededWithZero) {
    MersenneTwister fresh;
    EXPECT_EQ(fresh.NextFloat(), 0.9994835257530212f);
    EXPECT_EQ(fresh.NextFloat(), 0.3258197605609894f);
}

TEST(MersenneTwisterTest, ValuesStayInsideTheUnitInterval) {
    MersenneTwister mt;
    mt.Seed(77);
    for (int i = 0; i < 20000; ++i) {
        const float v = mt.NextFloat();
        ASSERT_GE(v, 0.0f);
        // The upper bound is inclusive because of float rounding: a 31-bit output of 2^31 - 64 or
        // more rounds to 2^31 in single precision and so gives exactly 1.0.
        ASSERT_LE(v, 1.0f);
    }
}

// Hands out scripted values, so a test can make the one draw of exactly 1.0 appear.
class ScriptedGenerator : public PseudoRandomNumberGenerator {
public:
    explicit ScriptedGenerator(std::deque<float> values) : m_values(std::move(values)) {}
    void Seed(int) override {}
    // The script must hold a value for each draw made, since front() on an empty deque is
    // undefined.
    float NextFloat() override {
        const float v = m_values.front();
        m_values.pop_front();
        return v;
    }
    void Reset() override {}

private:
    std::deque<float> m_values;
};

class CountingLogger : public IErrorLogger {
public:
    void LogError(const std::string&) override { ++lines; }
    int lines = 0;
};

// The returned object takes over the generator. Without a logger its draws are not counted.
KruspRandom Scripted(std::deque<float> values, IErrorLogger* logger = nullptr) {
    return KruspRandom(std::make_unique<ScriptedGenerator>(std::move(values)), logger);
}

TEST(KruspRandomTest, RangeHelpersDrawOnceEach) {
    // One value per call: 10 + 0.5 * 10 = 15, 0.25 * 64 = 16, 0.999 * 64 = 63.936 floored to 63,
    // and 0.75 < 0.8. A helper that drew twice would shift the values of the calls after it.
    KruspRandom r = Scripted({0.5f, 0.25f, 0.999f, 0.75f});
    EXPECT_FLOAT_EQ(r.NextFloatInRange(10.0f, 20.0f), 15.0f);
    EXPECT_EQ(r.NextIntInRange(0.0f, 64.0f), 16);
    EXPECT_EQ(r.NextIntInRange(0.0f, 64.0f), 63);
    EXPECT_TRUE(r.Chance(0.8f));
}

TEST(KruspRandomTest, NextIntInRangeFloorsTowardMinusInfinity) {
    KruspRandom r = Scripted({0.1f, 0.9f});
    EXPECT_EQ(r.NextIntInRange(-5.0f, 5.0f), -4);  // -4.0 exactly, rounded once
    EXPECT_EQ(r.NextIntInRange(-5.0f, 0.0f), -1);  // -0.5 -> -1, not 0
}

TEST(KruspRandomTest, ExactOneStaysInsideTheRange) {
    // The draw of 1.0 would give hi; every index taken from it stays below the count.
    struct Case {
        float lo, hi;
        int expected;
    } cases[] = {{0, 64, 63}, {0, 7, 6}, {0, 1, 0}, {3, 10, 9}, {-4, -1, -2}};
    // The expected value is the largest integer below hi, also for negative ranges: -4..-1 gives
    // -2.
    for (const Case& c : cases) {
        KruspRandom r = Scripted({1.0f});
        EXPECT_EQ(r.NextIntInRange(c.lo, c.hi), c.expected) << c.lo << ".." << c.hi;
    }
    // An empty range gives its single value.
    KruspRandom empty = Scripted({1.0f});
    EXPECT_EQ(empty.NextIntInRange(0.0f, 0.0f), 0);
}

TEST(KruspRandomTest, LargestDrawBelowOneKeepsItsValue) {
    // The largest value below 1.0 must not be clamped: it already lies below hi.
    const float justBelowOne = 1.0f - 1.0f / 16777216.0f;
    // For hi = 3 the product is about 2.9999998, which floors to 2. A clamp that caught this draw
    // as well could lower the result wrongly.
    for (float hi : {2.0f, 3.0f, 7.0f, 64.0f, 100.0f}) {
        KruspRandom r = Scripted({justBelowOne});
        EXPECT_EQ(r.NextIntInRange(0.0f, hi), static_cast<int>(hi) - 1) << hi;
    }
}

TEST(KruspRandomTest, ChanceIsStrict) {
    KruspRandom r = Scripted({0.0f, 0.0f, 1.0f, 0.5f, 0.5f});
    EXPECT_FALSE(r.Chance(0.0f));
    EXPECT_TRUE(r.Chance(1.0f));
    EXPECT_FALSE(r.Chance(1.0f));  // only the draw of exactly 1.0 fails p = 1
    EXPECT_FALSE(r.Chance(0.5f));
    // Each comparison with NaN is false, so a NaN probability never succeeds.
    EXPECT_FALSE(r.Chance(std::numeric_limits<float>::quiet_NaN()));
}

TEST(KruspRandomTest, DrawsAreCountedOnlyWithALogger) {
    CountingLogger logger;
    KruspRandom counted(&logger);
    KruspRandom silent(nullptr);
    counted.Seed(9);
    silent.Seed(9);
    counted.NextFloat();
    counted.NextIntInRange(0, 5);
    counted.Chance(0.5f);
    counted.NextFloatInRange(1, 2);
    silent.NextFloat();
    silent.Chance(0.5f);
    EXPECT_EQ(counted.GetDrawCount(), 4);
    EXPECT_EQ(silent.GetDrawCount(), 0);
    EXPECT_EQ(logger.lines, 0);  // counting writes nothing

    counted.Seed(10);  // Seed keeps the count
    EXPECT_EQ(counted.GetDrawCount(), 4);
    counted.Reset();
    EXPECT_EQ(counted.GetDrawCount(), 0);
}

TEST(KruspRandomTest, ResetReplaysFromTheFirstValue) {
    KruspRandom r(nullptr);
    r.Seed(5489);
    std::vector<float> first;
    // 700 draws cross a regeneration, so the replay covers the second state block too.
    for (int i = 0; i < 700; ++i) first.push_back(r.NextFloat());
    r.Reset();
    for (int i = 0; i < 700; ++i) ASSERT_EQ(r.NextFloat(), first[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(first[0], 0.6294474005699158f);
}

TEST(KruspRNGManagerTest, CreatesFiveNumberedStreams) {
    KruspRNGManager m(nullptr);
    EXPECT_EQ(m.GetStream(1), nullptr);
    m.CreateStreams();
    for (int id = 1; id <= 5; ++id) EXPECT_NE(m.GetStream(id), nullptr) << id;
    EXPECT_EQ(m.GetStream(0), nullptr);
    EXPECT_EQ(m.GetStream(6), nullptr);
    EXPECT_NE(m.GetStream(1), m.GetStream(2));
}

TEST(KruspRNGManagerTest, SeedAllGivesEveryStreamTheSameSequence) {
    CountingLogger logger;
    KruspRNGManager m(&logger);
    m.CreateStreams();
    // Leaves stream 3 one draw ahead with a count of 1, so SeedAll must both restart it and clear
    // its count, which Seed alone would keep.
    m.GetStream(3)->NextFloat();  // drawn ahead before the game starts
    m.SeedAll(5489);
    for (int id = 1; id <= 5; ++id) {
        EXPECT_EQ(m.GetStream(id)->GetDrawCount(), 0);
        EXPECT_EQ(m.GetStream(id)->NextFloat(), 0.6294474005699158f) << id;
    }
    // Streams are independent: drawing from one does not move another.
    m.GetStream(1)->NextFloat();
    m.GetStream(1)->NextFloat();
    // Stream 1 is three draws in, yet stream 2 still gives the second value for seed 5489.
    EXPECT_EQ(m.GetStream(2)->NextFloat(), 0.2709540128707886f);
    EXPECT_EQ(m.GetStream(1)->GetDrawCount(), 3);
}

TEST(KruspRNGManagerTest, ResetAllRestartsEveryStream) {
    KruspRNGManager m(nullptr);
    m.CreateStreams();
    m.SeedAll(0);
    for (int id = 1; id <= 5; ++id) {
        // Stream id is moved on by id draws, so each stream stands at a different position before
        // the reset.
        for (int k = 0; k < id; ++k) m.GetStream(id)->NextFloat();
    }
    m.ResetAll();
    for (int id = 1; id <= 5; ++id) EXPECT_EQ(m.GetStream(id)->NextFloat(), 0.9994835257530212f);
}

}  // namespace
}  // namespace KruspCore
