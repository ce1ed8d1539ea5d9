// Whole rounds with the rare-gem dash, configured the way the server sends a boost and built by
// the boost manager, with a colour rare gem equipped: each press turns normal dudu into the gem's
// special once the board has settled, and the saved log replays to the same round. The dash used
// to convert nothing: its conversions were made without the gem's colour and nobody applied them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/replay/ReplayData.h"
#include "game/features/boosts/BoostManager.h"
#include "tests/game/core/RoundScenarios.h"

namespace {

class DashBoostRoundTest : public ::testing::TestWithParam<int> {
protected:
    DashBoostRoundTest()
    {
        Tavo::BoostManagerServices services;
        services.readShippedConfig = [](Tavo::Buffer& out) {
            const std::string document = KruspTest::SoakDashBoostConfiguration();
            out.SetDataBytes(document.data(), document.size());
            return true;
        };
        services.engine = &KruspCore::KruspLogic::GetInstance();
        boosts.SetServices(services);
        EXPECT_TRUE(boosts.LoadCachedConfig());
    }
    ~DashBoostRoundTest() override { boosts.ReleaseInGameBoosts(); }

    std::vector<KruspCore::BoostV2*> Build(int level)
    {
        boosts.ReleaseInGameBoosts();
        std::vector<KruspCore::BoostV2*> built;
        int slot = 0;
        for (const char* id : {"RGDash", "ExtraTime", "Detonate"}) {
            Tavo::BoostV2InGame* boost = boosts.CreateInGameBoost(slot++, id, level);
            EXPECT_NE(boost, nullptr) << id;
            if (boost != nullptr)
                built.push_back(boost);
        }
        return built;
    }

    // Replay entries that made a special gem as part of a pressed boost's move (the gem's own
    // drops, rare as they are, belong to no move).
    static int PressedSpecialGemEntries(KruspCore::KruspLogic& engine)
    {
        int count = 0;
        for (const KruspCore::ReplayData* entry : engine.GetReplayLog()) {
            const size_t fields = entry->GetFieldCount();
            // The move index comes before the entry's closing stamp.
            if (entry->GetCode() == KruspCore::KruspLogic::kCodeSpecialGem && fields >= 2 &&
                entry->GetInt(fields - 2) != -1)
                ++count;
        }
        return count;
    }

    Tavo::BoostManager boosts;
};

TEST_P(DashBoostRoundTest, EachPressTurnsDuduIntoTheGemsSpecialAndTheReplayRepeatsIt)
{
    const int seed = GetParam();
    const KruspTest::RoundScenario* scenario = KruspTest::FindRoundScenario("boostsDash");
    ASSERT_NE(scenario, nullptr);
    const auto factory = [this](int level) { return Build(level); };
    KruspTest::RoundPair pair;
    int conversions = 0;
    uint32_t presses = 0;
    {
        KruspTest::ScenarioRound round(*scenario, KruspTest::kFullRoundTicks);
        round.SetBoostFactory(factory);
        pair.live = round.Play(seed, nullptr, 40000);
        conversions = PressedSpecialGemEntries(round.Engine());
        presses = boosts.FindInGameBoost("RGDash")->GetActivationCount();
    }
    {
        KruspTest::ScenarioRound round(*scenario, KruspTest::kFullRoundTicks);
        round.SetBoostFactory(factory);
        pair.replayed = round.Play(0, &pair.live.replay, 40000);
    }
    ASSERT_GT(presses, 0u);
    // Three dudu a press, fewer only when a gem was matched before its conversion landed.
    EXPECT_GT(conversions, 0);
    EXPECT_LE(conversions, static_cast<int>(3 * presses));
    EXPECT_TRUE(pair.live.over);
    EXPECT_EQ(KruspTest::DescribeRoundMismatch(pair), "");
    EXPECT_EQ(pair.replayed.score, pair.live.score);
    EXPECT_EQ(pair.replayed.board, pair.live.board);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DashBoostRoundTest, ::testing::Values(3, 41));

}  // namespace
