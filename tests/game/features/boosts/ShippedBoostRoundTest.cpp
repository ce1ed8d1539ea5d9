// Whole rounds with boosts the program ships (Extra Time, Multiplier and Mystery), built by the
// boost manager from the shipped configuration at the round's level, played by the move-finder
// player and replayed from their saved logs in a fresh round. Seed 61 (level 2) used to part from
// its replay: a gem the Mystery had picked was turned into a flame gem in place by a match before
// the conversion landed, and the replay applied the later conversion when that match started.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/api/KruspLogic.h"
#include "game/features/boosts/BoostManager.h"
#include "tests/game/core/RoundScenarios.h"
#include "tools/assets/DefaultBoostConfig.h"

namespace {

const char* ShippedRoundBoostDocument() { return Tavo::DefaultAssets::DefaultBoostConfig().c_str(); }

// The shipped document's boosts from the third on, each at level 1, 2 or 3 by the seed; the
// player presses each in turn.
const KruspTest::RoundScenario kShippedBoostRound{
    "shippedBoosts2", KruspTest::RoundPower::kBoosts, "", nullptr, 0, ShippedRoundBoostDocument, -1, 2};

class ShippedBoostRoundTest : public ::testing::TestWithParam<int> {
protected:
    ShippedBoostRoundTest()
    {
        Tavo::BoostManagerServices services;
        services.readShippedConfig = [](Tavo::Buffer& out) {
            const std::string& document = Tavo::DefaultAssets::DefaultBoostConfig();
            out.SetDataBytes(document.data(), document.size());
            return true;
        };
        services.engine = &KruspCore::KruspLogic::GetInstance();
        boosts.SetServices(services);
        EXPECT_TRUE(boosts.LoadCachedConfig());
    }
    ~ShippedBoostRoundTest() override { boosts.ReleaseInGameBoosts(); }

    // The round's boosts anew from their configurations, as a round's assembly builds them.
    std::vector<KruspCore::BoostV2*> Build(int level)
    {
        boosts.ReleaseInGameBoosts();
        std::vector<KruspCore::BoostV2*> built;
        int slot = 0;
        for (const char* id : {"ExtraTime", "Multiplier", "Mystery"}) {
            Tavo::BoostV2InGame* boost = boosts.CreateInGameBoost(slot++, id, level);
            EXPECT_NE(boost, nullptr) << id;
            if (boost != nullptr)
                built.push_back(boost);
        }
        return built;
    }

    Tavo::BoostManager boosts;
};

TEST_P(ShippedBoostRoundTest, TheRoundEndsAndItsReplayRepeatsEveryTick)
{
    const int seed = GetParam();
    const KruspTest::RoundPair pair =
        KruspTest::PlayAndReplay(kShippedBoostRound, seed, KruspTest::kFullRoundTicks, 40000,
                                 [this](int level) { return Build(level); });
    EXPECT_EQ(boosts.FindInGameBoost("Mystery")->GetLevel(), 1 + seed % 3);
    EXPECT_TRUE(pair.live.over);
    EXPECT_EQ(KruspTest::DescribeRoundMismatch(pair), "");
    EXPECT_EQ(pair.replayed.score, pair.live.score);
    EXPECT_EQ(pair.replayed.board, pair.live.board);
}

// 61 and 752 parted from their replays; 752 plays level 3 and 480 level 1.
INSTANTIATE_TEST_SUITE_P(Seeds, ShippedBoostRoundTest, ::testing::Values(61, 752, 480));

} // namespace
