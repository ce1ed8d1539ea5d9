// The program's boosts: the shipped configuration's boosts put into the first loadout by their
// order, assembled by the boost manager, handed to the rules engine and fired by a click while
// they have uses left; a replay plays the boosts of the round it replays.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/BoostServices.h"
#include "app/program/round/ProgramBoosts.h"
#include "tools/assets/DefaultAssets.h"

namespace {

class RefusalLog : public KruspCore::IBoostV2Handler {
public:
    void OnBoostActivationRefused(const std::string& id) override { refused.push_back(id); }
    std::vector<std::string> refused;
};

class LoadoutOnly : public Tavo::IBoostPlayer {
public:
    int32_t GetOwnedLevel(const std::string&) const override { return 0; }
    int32_t GetProgress(const std::string&) const override { return -1; }
    void ApplyBoostReply(const Tavo::StructuredData&) override {}
    std::string GetLoadoutSlot(int32_t slot) const override { return loadout[static_cast<size_t>(slot)]; }
    void SetLoadoutSlot(int32_t slot, const std::string& id) override { loadout[static_cast<size_t>(slot)] = id; }
    void SetLoadoutGameMode(const std::string&) override {}
    std::string GetLoadoutGameMode() const override { return std::string(); }
    std::array<std::string, 3> loadout;
};

class ProgramBoostsTest : public ::testing::Test {
protected:
    ProgramBoostsTest()
    {
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        engine = std::make_unique<KruspCore::KruspLogic>(nullptr);
        engine->NewGame(4242, false, false, 0);
        engine->Resume();
        engine->StartGame();
        Tavo::BoostManagerServices services;
        services.player = &player;
        services.engine = engine.get();
        services.readShippedConfig = [](Tavo::Buffer& out) {
            const std::string& text = Tavo::DefaultAssets::DefaultBoostConfig();
            out.SetDataBytes(text.data(), text.size());
            return true;
        };
        manager.SetServices(services);
    }

    LoadoutOnly player;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    Tavo::BoostManager manager;
};

// A new player's loadout starts with the first three configured boosts; each shipped boost, equipped
// from the loadout, fires from its slot as often as it has uses, the Multiplier once its charge
// has filled over the round clock's ticks (ten seconds of them).
TEST_F(ProgramBoostsTest, EachShippedBoostFiresFromTheLoadoutAsOftenAsItHasUses)
{
    struct Case {
        const char* id;
        uint32_t uses;
        int chargeTicks = 0;
    };
    const std::vector<std::vector<Case>> loadouts = {{{"Scrambler", 3}, {"Detonator", 1}, {"ExtraTime", 1}},
                                                     {{"Multiplier", 1, 1000}, {"Mystery", 2}}};
    for (const std::vector<Case>& loadout : loadouts) {
        {
            Tavo::ProgramBoosts boosts(*engine, manager);
            EXPECT_EQ(boosts.GetError(), "");
            if (&loadout == &loadouts.front()) {
                EXPECT_EQ(player.loadout, (std::array<std::string, 3>{"Scrambler", "Detonator", "ExtraTime"}));
            } else {
                manager.UnequipAll();
                for (size_t slot = 0; slot < loadout.size(); ++slot)
                    manager.EquipBoostAtSlot(loadout[slot].id, static_cast<int32_t>(slot));
            }
            boosts.Equip(false);
            ASSERT_EQ(boosts.GetBoosts().size(), loadout.size());
            ASSERT_EQ(engine->GetBoostLogic()->GetBoosts().size(), loadout.size());
            for (const Case& c : loadout) {
                SCOPED_TRACE(c.id);
                KruspCore::BoostV2* boost = engine->GetBoostLogic()->FindBoost(c.id);
                ASSERT_NE(boost, nullptr);
                EXPECT_TRUE(boost->HasTrigger(KruspCore::kTriggerClick));
                boost->OnClicked(c.id);  // its slot has not made it available yet
                EXPECT_EQ(boost->GetActivationCount(), 0u);
                boost->SetAvailable(true);
                for (int tick = 0; tick < c.chargeTicks; ++tick)
                    boost->OnTimeChange(0);
                RefusalLog log;
                boost->AddFeedbackListener(&log);
                boost->OnClicked("another boost");  // a click meant for another slot
                EXPECT_EQ(boost->GetClickCount(), 1u);
                for (uint32_t i = 0; i < c.uses + 2; ++i) boost->OnClicked(c.id);
                EXPECT_EQ(boost->GetClickCount(), c.uses + 3);
                EXPECT_EQ(boost->GetActivationCount(), c.uses);
                EXPECT_EQ(log.refused, std::vector<std::string>(2, c.id));
                boost->RemoveFeedbackListener(&log);
            }
        }
        // Released with their owner, the boosts are no longer the engine's.
        EXPECT_TRUE(engine->GetBoostLogic()->GetBoosts().empty());
    }
}

// The resource side of the boosts' art: which packages the pack holds, and what was loaded.
class PackageLog : public Tavo::IBoostArtResources {
public:
    std::string GetArtResolution() const override { return "2x"; }
    bool IsGroupFilePresent(const std::string& group) const override { return group != "COCOS_DETONATOR_GAME_2X"; }
    void LoadGroup(const std::string& group) override { groups.push_back(group); }
    void UnloadGroup(const std::string&) override {}
    void AddSpriteSheet(const std::string& plist) override { sheets.push_back(plist); }
    void RemoveSpriteSheet(const std::string&) override {}
    std::vector<std::string> groups, sheets;
};

// The round loads the game package of each boost its slots hold, where the pack has it, so the
// slots draw the boosts' own looks.
TEST_F(ProgramBoostsTest, TheRoundLoadsTheGamePackageOfEachEquippedBoost)
{
    struct Case {
        std::vector<std::string> loadout;
        std::vector<std::string> groups, sheets;
    };
    const Case cases[] = {
        {{"Scrambler", "Detonator", "ExtraTime"},
         {"COCOS_SCRAMBLER_GAME_2X", "COCOS_EXTRATIME_GAME_2X"},
         {"Scrambler_Game/2x.plist", "ExtraTime_Game/2x.plist"}},
        {{"Multiplier", "", "Mystery"},
         {"COCOS_MULTIPLIER_GAME_2X", "COCOS_MYSTERY_GAME_2X"},
         {"Multiplier_Game/2x.plist", "Mystery_Game/2x.plist"}},
    };
    for (const Case& c : cases) {
        PackageLog log;
        Tavo::BoostAssets::GetInstance().SetResources(&log);
        {
            Tavo::ProgramBoosts boosts(*engine, manager);
            manager.UnequipAll();
            for (size_t slot = 0; slot < c.loadout.size(); ++slot)
                manager.EquipBoostAtSlot(c.loadout[slot], static_cast<int32_t>(slot));
            boosts.Equip(false);
        }
        Tavo::BoostAssets::GetInstance().SetResources(nullptr);
        EXPECT_EQ(log.groups, c.groups);
        EXPECT_EQ(log.sheets, c.sheets);
    }
}

// The first loadout is filled once: a loadout the player emptied stays empty, and its round plays
// no boost.
TEST_F(ProgramBoostsTest, ALoadoutThePlayerEmptiedStaysEmpty)
{
    {
        Tavo::ProgramBoosts first(*engine, manager);
        EXPECT_TRUE(manager.HasEquippedBoost(false));
    }
    manager.UnequipAll();
    Tavo::ProgramBoosts next(*engine, manager);
    EXPECT_EQ(player.loadout, (std::array<std::string, 3>{"", "", ""}));
    next.Equip(false);
    EXPECT_TRUE(next.GetBoosts().empty());
    EXPECT_TRUE(engine->GetBoostLogic()->GetBoosts().empty());
}

TEST_F(ProgramBoostsTest, AReplayPlaysTheBoostsOfTheRoundItReplays)
{
    {
        Tavo::ProgramBoosts live(*engine, manager);
        live.Equip(false);
    }
    // The player changed the loadout since.
    manager.EquipBoostAtSlot("", 0);
    Tavo::ProgramBoosts replay(*engine, manager);
    replay.Equip(true);
    ASSERT_EQ(replay.GetBoosts().size(), 3u);
    EXPECT_NE(engine->GetBoostLogic()->FindBoost("Scrambler"), nullptr);
    // A fresh boost: the uses of the round before do not carry over.
    EXPECT_EQ(engine->GetBoostLogic()->FindBoost("Scrambler")->GetActivationCount(), 0u);
}

TEST_F(ProgramBoostsTest, WithoutAConfigurationTheRoundHasNoBoostsAndSaysWhy)
{
    Tavo::BoostManagerServices services = manager.GetServices();
    services.readShippedConfig = [](Tavo::Buffer&) { return false; };
    manager.SetServices(services);
    Tavo::ProgramBoosts boosts(*engine, manager);
    EXPECT_EQ(boosts.GetError(), "no boost configuration");
    boosts.Equip(false);
    EXPECT_TRUE(boosts.GetBoosts().empty());
}

// The round plays each boost at the level the player data holds: a level the server's boost reply
// gave, the first level of a free boost.
TEST_F(ProgramBoostsTest, EachBoostPlaysAtThePlayerDatasLevel)
{
    Tavo::PlayerDataCache data(nullptr);
    Tavo::InventorySyncManager inventory(data);
    Tavo::PlayerDataBoosts owned(data, &inventory);
    Tavo::StructuredData reply;
    std::string text = R"({"boostsV2": {"Scrambler": 3, "Detonator": 2}})";
    ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), reply, nullptr));
    owned.ApplyBoostReply(reply);
    Tavo::BoostManagerServices services = manager.GetServices();
    services.player = &owned;
    manager.SetServices(services);

    Tavo::ProgramBoosts boosts(*engine, manager);
    EXPECT_EQ(boosts.GetError(), "");
    boosts.Equip(false);
    ASSERT_EQ(boosts.GetBoosts().size(), 3u);
    const struct {
        const char* id;
        int32_t level;
    } cases[] = {{"Scrambler", 3}, {"Detonator", 2}, {"ExtraTime", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(manager.GetBoostLevel(c.id, Tavo::BoostManager::kLevelModeInRound), c.level);
    }
}

// Without the application's boost player there are no levels to play: the round has no boosts and
// says why, and the manager is left as it was.
TEST_F(ProgramBoostsTest, WithoutTheApplicationsBoostPlayerTheRoundHasNoBoostsAndSaysWhy)
{
    Tavo::BoostManager bare;
    Tavo::ProgramBoosts boosts(*engine, bare);
    EXPECT_EQ(boosts.GetError(), "no boost player");
    boosts.Equip(false);
    EXPECT_TRUE(boosts.GetBoosts().empty());
    EXPECT_TRUE(engine->GetBoostLogic()->GetBoosts().empty());
    EXPECT_EQ(bare.GetServices().player, nullptr);
}

} // namespace

TEST(ProgramBoostsShipped, EveryShippedBoostReadsWholeAndHasItsIcons)
{
    Tavo::StructuredData document;
    std::string text = Tavo::DefaultAssets::DefaultBoostConfig();
    ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), document, nullptr));
    Tavo::boostV2::ConfigMap configs;
    EXPECT_EQ(Tavo::boostV2::ParseConfigs(configs, document), 0);
    ASSERT_EQ(configs.size(), 5u);
    const std::vector<std::string>& icons = Tavo::DefaultAssets::BoostIconNames();
    for (const auto& [id, config] : configs) {
        EXPECT_NE(std::find(icons.begin(), icons.end(), id), icons.end()) << id;
        EXPECT_TRUE(config->actions && !config->actions->empty()) << id;
    }
}
