/*
 * Checks a seeded generator with 31-bit output against known Mersenne Twister values, against
 * std::mt19937 and against its own text form. The text holds the seed, the reload count and the
 * index within the current block. Tests of that text compare a restored generator with one that
 * really made the same number of draws. The last test covers the process-wide generator, whose
 * state carries over between calls until it is seeded again.
 */
#include "TavoAppFramework/core/MTRand.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using Tavo::MTRand;

namespace {

// Reaches a state by drawing for real, which gives the restore tests a result that does not depend
// on the text form.
MTRand SeededAfterDraws(std::uint32_t seed, int draws) {
    MTRand generator;
    generator.SetSeed(seed);
    for (int i = 0; i < draws; ++i)
        generator.Generate();
    return generator;
}

}  // namespace

TEST(MTRandTest, ReferenceOutputsWithBit31Cleared) {
    MTRand generator;
    generator.SetSeed(5489);
    EXPECT_EQ(generator.Generate(), 3499211612u & 0x7fffffffu);
    for (int i = 2; i < 10000; ++i)
        generator.Generate();
    // One draw above and 9998 in the loop make this the 10000th, for which the C++ standard gives
    // 4123659995 with seed 5489. Next must therefore continue the same sequence as Generate.
    EXPECT_EQ(generator.Next(), 4123659995u & 0x7fffffffu);
}

TEST(MTRandTest, MatchesTheStandardEngineForOtherSeeds) {
    for (std::uint32_t seed : {1u, 4357u, 0xDEADBEEFu}) {
        MTRand generator;
        generator.SetSeed(seed);
        std::mt19937 reference(seed);
        // A block holds 624 values, so 1500 draws reach into the third block and cover the refills
        // as well as the first fill.
        for (int i = 0; i < 1500; ++i) {
            const std::uint32_t value = generator.Generate();
            ASSERT_EQ(value, reference() & 0x7fffffffu) << "seed " << seed << " draw " << i;
            ASSERT_LE(value, 0x7fffffffu);
        }
    }
}

TEST(MTRandTest, SeedZeroAndTheDefaultAreSeed4357) {
    MTRand fresh;
    MTRand zero;
    zero.SetSeed(0);
    MTRand explicitSeed;
    explicitSeed.SetSeed(4357);
    // GetSeed reports the seed in effect, 4357, and not the 0 that was passed in.
    EXPECT_EQ(zero.GetSeed(), 4357u);
    for (int i = 0; i < 700; ++i) {
        const std::uint32_t expected = explicitSeed.Generate();
        ASSERT_EQ(fresh.Generate(), expected) << i;
        ASSERT_EQ(zero.Generate(), expected) << i;
    }
}

TEST(MTRandTest, ReloadCountAndIndexTrackTheDraws) {
    const MTRand generator = SeededAfterDraws(1, 700);
    // 700 draws use up one block of 624 and take 76 from the next: two reloads, index 76.
    EXPECT_EQ(generator.GetReloadCount(), 2u);
    EXPECT_EQ(generator.GetIndex(), 76);
    EXPECT_EQ(generator.GetStateString(), "1 2 76");
    MTRand reseeded = generator;
    reseeded.SetSeed(9);
    EXPECT_EQ(reseeded.GetReloadCount(), 0u);
    // Index 624 marks a used-up block, so the first draw after seeding has to reload.
    EXPECT_EQ(reseeded.GetIndex(), 624);
}

TEST(MTRandTest, StateStringRestoresTheGenerator) {
    MTRand restored;
    EXPECT_TRUE(restored.SetStateFromString("4357 0 624"));
    EXPECT_TRUE(restored == MTRand());

    EXPECT_TRUE(restored.SetStateFromString("1 2 5"));
    // Two reloads and index 5 stand for 624 + 5 = 629 draws.
    MTRand expected = SeededAfterDraws(1, 629);
    EXPECT_TRUE(restored == expected);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(restored.Generate(), expected.Generate());

    // Round trip through the text after an arbitrary number of draws.
    MTRand original = SeededAfterDraws(0xCAFEF00D, 2000);
    MTRand copy;
    ASSERT_TRUE(copy.SetState(original.GetStateString()));
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(copy.Generate(), original.Generate());

    // A large unsigned seed survives the text form.
    MTRand highSeed;
    EXPECT_TRUE(highSeed.SetStateFromString("4294967295 0 624"));
    EXPECT_EQ(highSeed.GetSeed(), 4294967295u);
    EXPECT_TRUE(highSeed.SetStateFromString("0 1 3"));
    EXPECT_TRUE(highSeed == SeededAfterDraws(4357, 3));
}

TEST(MTRandTest, MalformedOrUnboundedStateTextsResetToTheDefaultSeed) {
    const std::string texts[] = {
        "12", "12 3", "12 3 ", "",            // wrong shape
        "12 -1 5", "12 3 625", "12 3 -1",     // no generator is ever in these states
        "12 16385 5",                          // too many reloads to replay
        "12 99999999999999999999 5",          // saturates, still refused
    };
    for (const std::string& text : texts) {
        // The generator starts far from the default state, so equality with a fresh one shows that
        // a refused text resets it instead of leaving it as it was.
        MTRand generator = SeededAfterDraws(77, 1000);
        EXPECT_FALSE(generator.SetStateFromString(text)) << '"' << text << '"';
        EXPECT_TRUE(generator == MTRand()) << '"' << text << '"';
    }
    MTRand atLimit;
    // The limit itself is still accepted; only counts above it are refused.
    EXPECT_TRUE(atLimit.SetStateFromString("3 " + std::to_string(MTRand::kMaxRestoreReloads) + " 0"));
    EXPECT_EQ(atLimit.GetReloadCount(), static_cast<std::uint32_t>(MTRand::kMaxRestoreReloads));
}

TEST(MTRandTest, GlobalGeneratorAndStandardEngine) {
    Tavo::SeedRand(5489);
    EXPECT_EQ(Tavo::Rand(), 3499211612u & 0x7fffffffu);
    EXPECT_EQ(Tavo::GetGlobalRand().GetSeed(), 5489u);
    Tavo::SeedRand(0);
    EXPECT_TRUE(Tavo::GetGlobalRand() == MTRand());
    EXPECT_EQ(&Tavo::GetStdRandomEngine(), &Tavo::GetStdRandomEngine());
}
