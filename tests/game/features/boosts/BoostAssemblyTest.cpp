// The round's boosts built by the boost manager from their configurations and levels, and whole
// headless rounds played with two boosts taken from the player's loadout, replayed with the
// boosts and levels they were recorded with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoostTestSupport.h"
#include "TavoAppFramework/core/Buffer.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/ParameterNodes.h"
#include "tests/game/core/HeadlessRound.h"
#include "tests/game/core/actions/ActionTestSupport.h"

namespace {

using Tavo::BoostManager;
using Tavo::BoostV2InGame;

constexpr int kRoundTicks = 6000;
constexpr int kTickLimit = 30000;

float NumberParameter(const KruspCore::BoostV2& boost, const std::string& name)
{
    for (KruspCore::ParameterHolderNode* holder : boost.GetParameterNodes()) {
        if (holder->GetName() != name)
            continue;
        auto* value = dynamic_cast<KruspCore::NumberDataTypeNode*>(holder->Execute());
        return value != nullptr ? value->GetValue() : -1.0f;
    }
    return -1.0f;
}

class BoostAssemblyTest : public KruspTest::ProcessEngineTest {
protected:
    BoostAssemblyTest()
    {
        Tavo::BoostManagerServices services;
        services.player = &player;
        services.readShippedConfig = [this](Tavo::Buffer& out) {
            out.SetDataBytes(document.data(), document.size());
            return true;
        };
        services.engine = engine;
        boosts.SetServices(services);
        EXPECT_TRUE(boosts.LoadCachedConfig());
    }
    ~BoostAssemblyTest() override { boosts.ReleaseInGameBoosts(); }

    std::string document = BoostTest::ThreeBoostDocument();
    BoostTest::MemoryPlayer player;
    BoostManager boosts;
};

TEST_F(BoostAssemblyTest, ABoostGetsItsTextsNodesAndLevel)
{
    // An empty slot gives no boost and is recorded empty.
    EXPECT_EQ(boosts.CreateInGameBoost(1, "", -1), nullptr);
    EXPECT_EQ(boosts.GetInRoundSlot(1).boostId, "");
    EXPECT_EQ(boosts.GetInRoundSlot(1).level, -1);

    BoostV2InGame* extra = boosts.CreateInGameBoost(0, "ExtraTime", 3);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->GetName(), "ExtraTime");
    EXPECT_EQ(extra->GetDisplayName(), "Extra Time");
    EXPECT_EQ(extra->GetLevel(), 3);
    // Level 3 ran the second step's setter.
    EXPECT_FLOAT_EQ(NumberParameter(*extra, "time"), 700.0f);
    EXPECT_EQ(extra->GetParticleFeedback(), &*boosts.FindBoostConfig("ExtraTime")->particleFeedback);
    EXPECT_FLOAT_EQ(Tavo::GetBoostFeedbackTime(extra), 12.0f);
    EXPECT_EQ(extra->GetActions().size(), 1u);
    EXPECT_EQ(extra->GetActivationNodes().count("GameBegin"), 1u);
    EXPECT_EQ(boosts.GetInRoundSlot(0).level, 3);

    // A second request reuses the boost and applies no level.
    EXPECT_EQ(boosts.CreateInGameBoost(2, "ExtraTime", 1), extra);
    EXPECT_EQ(extra->GetLevel(), 3);
    EXPECT_EQ(boosts.FindInGameBoost("ExtraTime"), extra);
    EXPECT_EQ(boosts.FindInGameBoost("Detonator"), nullptr);

    // Level -1 takes the in-round slot's level; the first compute level of an event wins and one
    // without an event is left out.
    boosts.SetSlots({{"Scrambler", 2}});
    BoostV2InGame* scrambler = boosts.CreateInGameBoost(0, "Scrambler", -1);
    ASSERT_NE(scrambler, nullptr);
    EXPECT_EQ(scrambler->GetLevel(), 2);
    ASSERT_EQ(scrambler->GetComputeNodes().size(), 1u);
    EXPECT_EQ(scrambler->GetComputeNodes().at("TimeTick").size(), 1u);
    EXPECT_EQ(boosts.GetInRoundSlot(0).level, 2);
}

TEST_F(BoostAssemblyTest, ARenewedConfigurationLeavesTheCachedBoostsTheirRecords)
{
    BoostV2InGame* extra = boosts.CreateInGameBoost(0, "ExtraTime", 1);
    ASSERT_NE(extra, nullptr);
    document = R"({"configs": [{"Root": {"Id": {"String": {"value": "Other"}}}}]})";
    boosts.SetReloadFlag();
    ASSERT_TRUE(boosts.LoadCachedConfig());
    EXPECT_EQ(boosts.FindBoostConfig("ExtraTime"), nullptr);
    // The boost still reads the record it was built from.
    EXPECT_FLOAT_EQ(Tavo::GetBoostFeedbackTime(extra), 12.0f);
    boosts.ReleaseInGameBoosts();
    EXPECT_EQ(boosts.FindInGameBoost("ExtraTime"), nullptr);
}

struct RoundOutcome : KruspTest::RoundEnd {
    int duration = 0;
    int boostEntries = 0;
    uint32_t scrambles = 0;
    std::vector<std::pair<std::string, int32_t>> slots;
};

class BoostLoadoutRoundTest : public BoostAssemblyTest, public ::testing::WithParamInterface<int> {
protected:
    RoundOutcome Play(int seed, const std::vector<std::pair<std::string, int32_t>>* replay, const std::string& log)
    {
        engine->GetDefaultConfig()->gameDuration = kRoundTicks;
        if (replay != nullptr) {
            KruspTest::LoadReplay(*engine, log);
            engine->ResetBoardAndBoosts();
        }
        const std::vector<BoostV2InGame*> round = boosts.AssembleRoundBoosts(replay);
        EXPECT_EQ(round.size(), 2u);
        EXPECT_EQ(engine->GetBoostLogic()->GetBoosts().size(), 2u);
        // The slot views make a boost available in a drawn round.
        for (BoostV2InGame* boost : round) boost->SetAvailable(true);
        engine->NewGame(replay != nullptr ? 0 : seed, false, replay != nullptr, 0);
        KruspTest::RunHeadlessRound(*engine, replay == nullptr, kTickLimit);

        RoundOutcome outcome;
        KruspTest::RecordRoundEnd(*engine, outcome);
        outcome.duration = engine->GetTimerLogic()->GetDuration();
        for (const KruspCore::ReplayData* entry : engine->GetReplayLog()) {
            if (entry->GetCode() == KruspCore::KruspLogic::kCodeBoostCommand)
                ++outcome.boostEntries;
        }
        outcome.scrambles = boosts.FindInGameBoost("Scrambler")->GetActivationCount();
        outcome.slots = boosts.GetEquippedBoosts();
        if (replay == nullptr)
            outcome.replay = KruspCore::ReplayDocument::FromEngine(*engine).ToJson();
        engine->GetBoostLogic()->ClearBoosts();
        return outcome;
    }
};

TEST_P(BoostLoadoutRoundTest, TwoLoadoutBoostsRunTheirScriptsAndTheReplayMatches)
{
    player.levels = {{"ExtraTime", 2}, {"Scrambler", 1}};
    boosts.EquipBoostAtSlot("ExtraTime", 0);
    boosts.EquipBoostAtSlot("Scrambler", 2);
    const RoundOutcome live = Play(GetParam(), nullptr, "");
    ASSERT_TRUE(live.over);
    using Slots = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(live.slots, (Slots{{"ExtraTime", 2}, {"", -1}, {"Scrambler", 1}}));
    // Level 2 of the extra time grants its second value when the clock runs out.
    EXPECT_EQ(live.duration, kRoundTicks + 500);
    EXPECT_GE(live.scrambles, 2u);
    // Every firing is recorded: the extra time once, each scramble.
    EXPECT_EQ(live.boostEntries, 1 + static_cast<int>(live.scrambles));

    // The replay plays the recorded boosts at their recorded levels, whatever the player owns now.
    player.levels["ExtraTime"] = 3;
    boosts.UnequipAll();
    const RoundOutcome replayed = Play(0, &live.slots, live.replay);
    ASSERT_TRUE(replayed.over);
    EXPECT_EQ(replayed.slots, live.slots);
    EXPECT_EQ(replayed.duration, live.duration);
    EXPECT_EQ(replayed.scrambles, live.scrambles);
    EXPECT_EQ(replayed.score, live.score);
    EXPECT_EQ(replayed.matches, live.matches);
    EXPECT_EQ(replayed.colors, live.colors);
    EXPECT_EQ(replayed.kinds, live.kinds);
    EXPECT_EQ(replayed.ids, live.ids);
}

TEST_F(BoostAssemblyTest, ALiveRoundLeavesOutBoostsThePlayerDoesNotOwn)
{
    boosts.EquipBoostAtSlot("Scrambler", 0);  // not bought
    boosts.EquipBoostAtSlot("Unknown", 1);    // no configuration
    boosts.EquipBoostAtSlot("ExtraTime", 2);  // free
    const std::vector<BoostV2InGame*> round = boosts.AssembleRoundBoosts(nullptr);
    ASSERT_EQ(round.size(), 1u);
    EXPECT_EQ(round[0]->GetName(), "ExtraTime");
    using Slots = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(boosts.GetEquippedBoosts(), (Slots{{"", -1}, {"", -1}, {"ExtraTime", 1}}));
    engine->GetBoostLogic()->ClearBoosts();
}

INSTANTIATE_TEST_SUITE_P(Seeds, BoostLoadoutRoundTest, ::testing::Values(5, 1700000002));

} // namespace
