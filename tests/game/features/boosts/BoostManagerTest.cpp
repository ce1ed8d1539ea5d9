// The boost manager: where its configuration comes from, levels and costs, the player's loadout
// and the in-round slots.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "BoostTestSupport.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/boosts/BoostServices.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/features/store/CurrencyManager.h"
#include "game/net/requests/ConfigCacheFile.h"

namespace {

using BoostTest::MemoryPlayer;
using Tavo::BoostManager;

// Turns a JSON literal into the structured data the managers take. It returns a value, so it can
// only use EXPECT: a text that does not parse is reported as a failure and the caller goes on with
// whatever the reader left in data.
Tavo::StructuredData Parse(std::string text)
{
    Tavo::StructuredData data;
    EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), data, nullptr));
    return data;
}

// Runs a real BoostManager on in-memory player data, a folder of its own and callbacks that read
// the fixture's fields. A test steers the manager by changing those fields between calls; the
// services need not be set again.
class BoostManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's cache. A reused process id can still meet a leftover folder, so it is removed
        // before it is created.
        folder = std::filesystem::temp_directory_path() /
                 ("tavo-boost-manager-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Tavo::BoostManagerServices services;
        services.player = &player;
        services.currency = &currency;
        services.popups = &popups;
        services.documentsFolder = folder.string();
        // Counts each read, which lets a test tell a load from the shipped copy from a load from
        // the cache. An empty text answers false, as if there were no shipped copy.
        services.readShippedConfig = [this](Tavo::Buffer& out) {
            ++shippedReads;
            out.SetDataBytes(shipped.data(), shipped.size());
            return !shipped.empty();
        };
        // These lambdas capture this and read the field when they are called, so an assignment in
        // the middle of a test counts from the next call on.
        services.isInRound = [this] { return inRound; };
        services.rareGemCoinPrice = [this] { return rareGemPrice; };
        services.tournamentId = [this] { return tournament; };
        boosts.SetServices(services);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The text has to be set before the load, because the manager fetches it through the callback;
    // until then shipped is empty and the callback answers false.
    void LoadThree()
    {
        shipped = BoostTest::ThreeBoostDocument();
        ASSERT_TRUE(boosts.LoadCachedConfig());
        ASSERT_EQ(boosts.GetConfigs().size(), 3u);
    }

    std::filesystem::path folder;
    MemoryPlayer player;
    Tavo::CurrencyManager currency;
    BoostTest::RecordingPopups popups;
    // Declared after the player, the currency manager and the popups, so it is destroyed before
    // the objects its services point to.
    BoostManager boosts;
    std::string shipped;
    int shippedReads = 0;
    bool inRound = false;
    int64_t rareGemPrice = 0;
    std::string tournament;
};

TEST_F(BoostManagerTest, TheShippedCopyServesUntilAReplyIsCached)
{
    shipped = BoostTest::ThreeBoostDocument();
    // During a round nothing loads, even with the reload flag set.
    inRound = true;
    EXPECT_FALSE(boosts.LoadCachedConfig());
    EXPECT_TRUE(boosts.GetConfigs().empty());
    inRound = false;
    ASSERT_TRUE(boosts.LoadCachedConfig());
    // One read in all: the refused call during the round never got as far as the shipped copy.
    EXPECT_EQ(shippedReads, 1);
    EXPECT_NE(boosts.FindBoostConfig("Scrambler"), nullptr);
    // Without a new reply nothing is read again.
    EXPECT_FALSE(boosts.LoadCachedConfig());

    // A cached reply replaces the shipped copy.
    ASSERT_TRUE(boosts.SaveCachedConfig(Parse(R"({"configs": [{"Root": {"Id": {"String": {"value": "Gemerator"}}}}]})")));
    // Saving a reply only writes it and raises the flag; the configurations in memory change with
    // the next load.
    EXPECT_TRUE(boosts.GetReloadFlag());
    ASSERT_TRUE(boosts.LoadCachedConfig());
    // The count stays at 1, so this load came from the cache file.
    EXPECT_EQ(shippedReads, 1);
    // The reply takes the place of the whole set: one boost is left of the three, not four after a
    // merge.
    ASSERT_EQ(boosts.GetConfigs().size(), 1u);
    EXPECT_NE(boosts.FindBoostConfig("Gemerator"), nullptr);
}

TEST_F(BoostManagerTest, ADamagedCacheFallsBackToTheShippedCopy)
{
    shipped = BoostTest::ThreeBoostDocument();
    const Tavo::ConfigCacheFile cache(folder.string(), Tavo::ConfigCacheFile::kBoostConfig);
    // No reply has been saved in this test, so the cache file's folder may not exist yet, and
    // fopen creates no folders.
    std::filesystem::create_directories(std::filesystem::path(cache.Path()).parent_path());
    // Two kinds of damage: bytes that are not the cache's format, and a file of length zero.
    for (const char* bytes : {"not the binary form", ""}) {
        SCOPED_TRACE(bytes);
        FILE* file = std::fopen(cache.Path().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(bytes, file);
        std::fclose(file);
        // The flag is needed on the second pass: the load of the first pass used it up, and a load
        // with nothing new returns false.
        boosts.SetReloadFlag();
        ASSERT_TRUE(boosts.LoadCachedConfig());
        EXPECT_EQ(boosts.GetConfigs().size(), 3u);
    }
    // A cached reply without configurations is no usable reply either.
    ASSERT_TRUE(boosts.SaveCachedConfig(Parse(R"({"result": "success"})")));
    // No SetReloadFlag here, since saving raises the flag itself. The save accepts a document
    // without configurations; whether it is usable is decided by this load.
    ASSERT_TRUE(boosts.LoadCachedConfig());
    EXPECT_EQ(boosts.GetConfigs().size(), 3u);
}

TEST_F(BoostManagerTest, LevelsAndCosts)
{
    LoadThree();
    // A free boost is level 1 for every player; a bought one has no level before it is bought.
    EXPECT_EQ(boosts.GetBoostLevel("ExtraTime", 0), 1);
    EXPECT_TRUE(boosts.IsBoostOwned("ExtraTime"));
    EXPECT_EQ(boosts.GetBoostLevel("Scrambler", 0), 0);
    EXPECT_FALSE(boosts.IsBoostOwned("Scrambler"));
    // A level of -1 asks for the cost from the owned level. With no level there is no next step,
    // and the answer is a cost with an empty currency, not an error.
    EXPECT_EQ(boosts.GetUpgradeCost("Scrambler", -1).currency, "");
    EXPECT_FALSE(boosts.CanUpgrade("Scrambler"));
    EXPECT_EQ(boosts.GetBoostLevel("Scrambler", 2), -1);
    // The second argument chooses where the level comes from: 0 is the owned level, 1 the in-round
    // slots. No slots are loaded here, so the answer is -1, which differs from the 0 of a boost
    // that is not bought.
    EXPECT_EQ(boosts.GetBoostLevel("Scrambler", 1), -1);

    struct Case {
        int32_t owned;
        bool canUpgrade;
        const char* currency;
        int32_t amount;
    };
    // Detonator: three steps, so levels 1 to 4.
    EXPECT_EQ(boosts.GetMaxLevel("Detonator"), 4);
    // Owned level n pays for step n: level 1 pays 100 for the first step, level 3 pays 300 for the
    // third, and level 4 is past the last step and has no cost.
    for (const Case& c : {Case{1, true, "coins", 100}, Case{3, true, "coins", 300}, Case{4, false, "", 0}}) {
        SCOPED_TRACE(c.owned);
        player.levels["Detonator"] = c.owned;
        EXPECT_EQ(boosts.CanUpgrade("Detonator"), c.canUpgrade);
        EXPECT_EQ(boosts.GetUpgradeCost("Detonator", -1).currency, c.currency);
        EXPECT_EQ(boosts.GetUpgradeCost("Detonator", -1).amount, c.amount);
    }
    // The result is a pointer that can be null, so it is checked with ASSERT before the next line
    // reads through it.
    ASSERT_NE(boosts.GetUpgradeRewards("ExtraTime", 1), nullptr);
    EXPECT_EQ(boosts.GetUpgradeRewards("ExtraTime", 1)->at(0).amount, 5);
    // A level without a reward list answers null, so callers have to test the pointer first.
    EXPECT_EQ(boosts.GetUpgradeRewards("ExtraTime", 3), nullptr);

    // The next step's currency, from the level the server gave the player: Scrambler's one step
    // costs currency2, Detonator's steps coins; ExtraTime, free, is owned by nobody's level map.
    struct PaidCase {
        const char* id;
        int32_t owned;
        int32_t currencyType;
        bool paid;
    };
    // The currency types are the indexes the currency manager uses for balances, 0 for coins and 2
    // for currency2. The false rows cover the wrong currency, a boost not bought (0), one past its
    // only step (Scrambler at 2) and one without configuration.
    const PaidCase paid[] = {
        {"Scrambler", 1, 2, true},  {"Scrambler", 1, 0, false}, {"Scrambler", 0, 2, false},
        {"Scrambler", 2, 2, false}, {"Detonator", 1, 0, true},  {"Detonator", 1, 2, false},
        {"ExtraTime", 0, 0, false}, {"Unknown", 2, 2, false},
    };
    for (const PaidCase& c : paid) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.owned) + " " + std::to_string(c.currencyType));
        player.levels[c.id] = c.owned;
        EXPECT_EQ(boosts.IsNextUpgradePaidIn(c.id, c.currencyType), c.paid);
    }
    // The loop wrote a level for each id it tried, so Scrambler still stands at 2 and ExtraTime
    // has an entry of 0. Both go, and Detonator returns to 4, before the next checks.
    player.levels.erase("Scrambler");
    player.levels.erase("ExtraTime");
    player.levels["Detonator"] = 4;

    // Without configuration: the owned level alone, 11 levels, no upgrade, no unlock cost.
    player.levels["Unknown"] = 2;
    EXPECT_EQ(boosts.GetBoostLevel("Unknown", 0), 2);
    EXPECT_EQ(boosts.GetMaxLevel("Unknown"), 11);
    EXPECT_FALSE(boosts.CanUpgrade("Unknown"));
    EXPECT_EQ(boosts.GetUnlockCost("Unknown"), nullptr);
    EXPECT_EQ(boosts.GetUnlockProgressText("Unknown"), "");

    // Unlock progress of the skill goal.
    player.progress["Detonator"] = 3;
    // 3 of 10 games is 3 * 100 / 10 = 30: the percentage runs from 0 to 100, not from 0 to 1.
    EXPECT_FLOAT_EQ(boosts.GetUnlockProgressPercent("Detonator"), 30.0f);
    EXPECT_EQ(boosts.GetUnlockProgressText("Detonator"), "3 / 10");
    EXPECT_EQ(boosts.GetUnlockDescription("Detonator"), "Play 10 games");
}

TEST_F(BoostManagerTest, CoinCostsIncludeTheActiveRareGem)
{
    LoadThree();
    currency.SetBalance(0, 1000);
    currency.SetBalance(2, 1000);
    rareGemPrice = 200;
    // The gem's 200 coins are set aside first: 1000 - 200 leaves 800, less than 900. The same 900
    // in currency2 passes, because the gem is priced in coins alone.
    EXPECT_FALSE(boosts.CanAfford({"coins", 900}));
    EXPECT_TRUE(boosts.CanAfford({"currency2", 900}));
    rareGemPrice = 0;
    EXPECT_TRUE(boosts.CanAfford({"coins", 900}));
    // An empty currency with amount 0 is what GetUpgradeCost returns when there is no step, and it
    // counts as affordable. A currency without a known balance does not, whatever the amount.
    EXPECT_TRUE(boosts.CanAfford({"", 0}));
    EXPECT_FALSE(boosts.CanAfford({"gems", 1}));
    // Not affordable: the popup names the currency and the source, and no request is sent.
    rareGemPrice = 200;
    boosts.UnlockBoost("Scrambler");
    EXPECT_EQ(popups.shown, std::vector<std::string>{"OutofCurrency coins BOOST_UNLOCK"});
    // This fixture sets no request service, so the pending state is what shows that the unlock
    // stopped at the price check.
    EXPECT_FALSE(boosts.GetUnlockManager().IsRequestPending());
}

TEST_F(BoostManagerTest, TheLoadoutChangesThroughEquipAndIsAnnounced)
{
    LoadThree();
    BoostTest::MessageLog log;
    player.levels["Detonator"] = 2;
    tournament = "tour-7";
    boosts.EquipBoostAtSlot("Detonator", 1);
    // Equipping also stores the current tournament id as the loadout's game mode. Without a
    // tournament the next equip stores an empty one.
    EXPECT_EQ(player.gameMode, "tour-7");
    tournament.clear();
    boosts.EquipBoostAtSlot("Detonator", 2);
    EXPECT_EQ(player.gameMode, "");
    boosts.EquipBoostAtSlot("ExtraTime", 5);  // no such slot
    // Each message carries the slot, the boost and its owned level. There are two for three calls,
    // as the equip at slot 5 changed nothing. Detonator now sits in slots 1 and 2: equipping does
    // not take it out of its earlier slot.
    EXPECT_EQ(log.messages, (std::vector<std::string>{"114 1 Detonator 2", "114 2 Detonator 2"}));
    EXPECT_EQ(boosts.FindFirstEmptySlot(false), 0);
    // Returns the slot it emptied, the lowest one holding the boost; the copy in slot 2 stays.
    EXPECT_EQ(boosts.UnequipBoost("Detonator"), 1);
    EXPECT_EQ(boosts.GetEquippedBoostName(2, false), "Detonator");
    // Not found is 3, one past the last slot, while FindFirstEmptySlot reports a full loadout as
    // -1. Callers must not mix up the two.
    EXPECT_EQ(boosts.FindSlotOfBoost("Scrambler", false), 3);
    EXPECT_EQ(boosts.UnequipBoost("Scrambler"), 3);
    boosts.EquipBoostAtSlot("ExtraTime", 0);
    boosts.EquipBoostAtSlot("Scrambler", 1);
    EXPECT_EQ(boosts.FindFirstEmptySlot(false), -1);
    EXPECT_TRUE(boosts.IsBoostEquipped("Scrambler"));

    // The in-round slots follow the loadout with the owned levels.
    boosts.LoadSlotsFromPlayer();
    using Slots = std::vector<std::pair<std::string, int32_t>>;
    // Scrambler is equipped without being owned and therefore enters the round at level 0;
    // ExtraTime is free and enters at 1.
    EXPECT_EQ(boosts.GetEquippedBoosts(), (Slots{{"ExtraTime", 1}, {"Scrambler", 0}, {"Detonator", 2}}));
    EXPECT_EQ(boosts.GetBoostLevel("Detonator", 1), 2);
    boosts.SetSlots({{"Detonator", 3}, {"ExtraTime", 2}});
    // SetSlots takes the levels it is given, not the owned ones: Detonator is 3 here although the
    // player owns 2. A slot left out becomes an empty name with level -1.
    EXPECT_EQ(boosts.GetEquippedBoosts(), (Slots{{"Detonator", 3}, {"ExtraTime", 2}, {"", -1}}));
    // Clears the loadout and the in-round slots together, which the two checks below test
    // separately.
    boosts.UnequipAll();
    EXPECT_FALSE(boosts.HasEquippedBoost(false));
    EXPECT_FALSE(boosts.HasEquippedBoostInRound());
}

TEST_F(BoostManagerTest, ErrorPopupsByCode)
{
    struct Case {
        int32_t code;
        const char* text;
    };
    // Codes 4 and 10 have texts of their own; 6 and 42 end in the same general one.
    const Case cases[] = {
        {4, "MAX LEVEL | Boost has already reached max level!"},
        {10, "NO NETWORK CONNECTION | Please connect to a network in order to access this feature."},
        {6, "WHOOPS! | We're currently unable to upgrade your Boost. Please try again later."},
        {42, "WHOOPS! | We're currently unable to upgrade your Boost. Please try again later."},
    };
    for (const Case& c : cases) {
        popups.shown.clear();
        boosts.ShowBoostErrorPopup(c.code);
        EXPECT_EQ(popups.shown, std::vector<std::string>{c.text}) << c.code;
    }
}

} // namespace


namespace {

TEST(PlayerDataBoostsTest, RepliesReachTheLevelsProgressAndInventory)
{
    Tavo::PlayerDataCache data(nullptr);
    Tavo::InventorySyncManager inventory(data);
    // Made without a profile, so the loadout set at the end of this test lives in the object
    // alone.
    Tavo::PlayerDataBoosts player(data, &inventory);
    player.ApplyBoostReply(Parse(R"({"boostsV2": {"ExtraTime": 3}, "user_boostsV2_progress": {"Detonator": 4},
                                     "inventory": {"uberGemGrants": {"gemA": 2}}})"));
    EXPECT_EQ(player.GetOwnedLevel("ExtraTime"), 3);
    EXPECT_EQ(player.GetOwnedLevel("Detonator"), 0);
    EXPECT_EQ(player.GetProgress("Detonator"), 4);
    // The inventory part of the reply passes through the sync manager into the shared player data,
    // so it is checked there and not on the player.
    EXPECT_EQ(data.mInventory.mGrants["gemA"], 2);
    // Progress alone is merged; the levels stay.
    player.ApplyBoostReply(Parse(R"({"user_boostsV2_progress": {"Scrambler": 1}})"));
    EXPECT_EQ(player.GetOwnedLevel("ExtraTime"), 3);
    EXPECT_EQ(player.GetProgress("Scrambler"), 1);
    EXPECT_EQ(player.GetProgress("Detonator"), 4);

    player.SetLoadoutSlot(1, "Detonator");
    // A slot outside the loadout is ignored on writing and reads back as an empty name.
    player.SetLoadoutSlot(7, "Nowhere");
    EXPECT_EQ(player.GetLoadoutSlot(1), "Detonator");
    EXPECT_EQ(player.GetLoadoutSlot(7), "");
}

// With the player's profile, the loadout, the game mode it was chosen for and its first filling
// are the profile's, which the player data saves: a player made again over that profile (the
// next start) has them.
TEST(PlayerDataBoostsTest, TheLoadoutIsKeptInTheProfile)
{
    Tavo::PlayerDataCache data(nullptr);
    Tavo::InventorySyncManager inventory(data);
    Tavo::GameProfileSetting profile;
    {
        // The inner scope destroys this player before the checks, so what they find must have been
        // written to the profile.
        Tavo::PlayerDataBoosts player(data, &inventory, &profile);
        EXPECT_FALSE(player.IsLoadoutSeeded());
        player.MarkLoadoutSeeded();
        player.SetLoadoutSlot(0, "Scrambler");
        player.SetLoadoutSlot(2, "Detonator");
        // Index 3 is the first one past the three slots; the write must leave the profile's array
        // as it was.
        player.SetLoadoutSlot(3, "Nowhere");
        player.SetLoadoutGameMode("tour-1");
    }
    EXPECT_EQ(profile.mCurrentBoosts, (std::array<std::string, 3>{"Scrambler", "", "Detonator"}));
    EXPECT_EQ(profile.mCurrentBoostsGameModeId, "tour-1");
    EXPECT_TRUE(profile.mBoostLoadoutSeeded);
    const Tavo::PlayerDataBoosts again(data, &inventory, &profile);
    EXPECT_TRUE(again.IsLoadoutSeeded());
    EXPECT_EQ(again.GetLoadoutSlot(2), "Detonator");
    EXPECT_EQ(again.GetLoadoutGameMode(), "tour-1");
    // Without a profile the loadout is the player's own, in memory.
    Tavo::PlayerDataBoosts memory(data, &inventory);
    memory.MarkLoadoutSeeded();
    memory.SetLoadoutSlot(1, "Mystery");
    EXPECT_TRUE(memory.IsLoadoutSeeded());
    EXPECT_EQ(memory.GetLoadoutSlot(1), "Mystery");
    // The player without a profile wrote to slot 1 too, and the profile's slot 1 is still empty.
    EXPECT_EQ(profile.mCurrentBoosts[1], "");
}

} // namespace
