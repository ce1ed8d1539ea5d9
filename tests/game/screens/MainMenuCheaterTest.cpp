/*
 * Runs the cheat menu against recorded services instead of the real ones, in builds with the debug
 * tools on. A cheater lists its entries in the shared CheatManager, a test marks some as pressed
 * or filled in, and ApplyCheat turns them into service calls that land in a CheatWorld. The tests
 * then compare that world with what the entries should have caused. Listing has to come before
 * pressing, and pressing before applying, since the entries are the only link between the steps.
 */
#ifdef TAVO_DEBUG_TOOLS

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/debug/MainMenuCheater.h"

namespace main_menu_cheater_test {

// The services the cheats act on, recorded.
struct CheatWorld {
    // Each starts at a different amount, so a write to the wrong currency shows up in the checks.
    std::map<int, int64_t> balances{{0, 10}, {1, 20}, {2, 30}, {3, 40}};
    int32_t gamesPlayed = 3;
    bool happyHour = false;
    std::vector<std::string> actions;
    std::vector<std::string> servers;
    std::vector<std::string> offered;
    std::map<std::string, std::string> registry;
    std::string dynamicGem, blocked;
    // Only A and B are eligible for the dynamic gem: "plain" fails on the second value, "notOwned"
    // on the fourth and C on the fifth. The two ineligible gems with the higher numbers, 9 and 7,
    // would win if that filter were skipped.
    std::vector<Tavo::CheatRareGem> catalogue = {
        {"plain", false, 9, true, true}, {"A", true, 5, true, true}, {"notOwned", true, 7, false, true},
        {"B", true, 5, true, true},      {"C", true, 1, true, false}};

    // The callbacks capture this world by pointer, so it must stay in place and outlive the
    // cheater that gets them. The tests declare the world first, which destroys it last.
    Tavo::MainMenuCheatServices Services()
    {
        Tavo::MainMenuCheatServices s;
        s.balance = [this](int c) { return balances[c]; };
        s.setBalance = [this](int c, int64_t v) { balances[c] = v; };
        s.gamesPlayed = [this] { return gamesPlayed; };
        s.setGamesPlayed = [this](int32_t v) { gamesPlayed = v; };
        // One flag answers for whatever tag is asked, so the tag's name is not checked.
        s.isSaleTagActive = [this](const std::string&) { return happyHour; };
        s.setSaleTagActive = [this](const std::string&, bool on) { happyHour = on; };
        s.runAction = [this](const std::string& a) { actions.push_back(a); };
        s.actionAvailable = [](const std::string&) { return true; };
        s.setServer = [this](const std::string& b) { servers.push_back(b); };
        s.setNextOfferRareGem = [this](const std::string& id) { offered.push_back(id); };
        s.registryWriteString = [this](const std::string& k, const std::string& v) { registry[k] = v; };
        s.rareGemCatalogue = [this] { return catalogue; };
        s.dynamicGemId = [this] { return dynamicGem; };
        s.setDynamicGemId = [this](const std::string& id) { dynamicGem = id; };
        s.contentToBlock = [this] { return blocked; };
        s.setContentToBlock = [this](const std::string& id) { blocked = id; };
        s.environmentName = [] { return std::string("LIVE"); };
        return s;
    }
};

class MainMenuCheaterTest : public ::testing::Test {
protected:
    // The manager is a single shared instance, so each test gets a new one and leaves no entries
    // behind.
    void SetUp() override { Tavo::CheatManager::CreateInstance(); }
    void TearDown() override { Tavo::CheatManager::DestroyInstance(); }

    // Lists the cheats, presses the buttons, then applies.
    void Pass(Tavo::MainMenuCheater& cheater, const std::vector<std::string>& pressed, bool skip = false)
    {
        Tavo::CheatManager* cheats = Tavo::CheatManager::GetInstance();
        // Without this, entries of an earlier pass, with their pressed flags, would still be there
        // and act again.
        cheats->ClearEntries();
        cheater.AddCheats();
        for (Tavo::CheatEntry& entry : cheats->mEntries)
            for (const std::string& name : pressed)
                if (entry.name == name && entry.kind == Tavo::CheatKind::Button) entry.pressed = true;
        cheater.ApplyCheat(skip);
    }
};

TEST_F(MainMenuCheaterTest, ButtonGroupsTakeTheFirstPressedButton)
{
    // The first row presses "Send Logs" before "Clear Inventory", yet only the latter runs: the
    // cheater's own order decides, not the order in this list. "Happy Hour Off" switches the flag
    // from false to true, so it acts as a toggle. The server row shows that different groups act
    // in the same pass, one server and one gem.
    struct Case {
        std::vector<std::string> pressed;
        bool skip;
        std::vector<std::string> actions;
        std::vector<std::string> servers;
        std::vector<std::string> offered;
        bool happyHour;
    } cases[] = {
        {{"Happy Hour Off", "Send Logs", "ZUVEVADOD", "Clear Inventory"}, false, {"Clear Inventory"}, {}, {}, true},
        {{"Toggle FPS Visibility", "Force Refresh"}, false, {"Toggle FPS Visibility"}, {}, {}, false},
        {{"Crash me!", "Track the Fewest Metrics"}, false, {"Track the Fewest Metrics"}, {}, {}, false},
        {{"Set Server Beta Unsecured", "RODUDEZ IZIRU"},
         false,
         {},
         {"Set Server Beta Unsecured"},
         {"rodudezIziru"},
         false},
        // Cancelled: nothing is done, whatever was pressed.
        {{"Login", "ZIROR OVOR", "Happy Hour Off"}, true, {}, {}, {}, false},
        {{"DYNAMIC GEM BY WT"}, false, {}, {}, {"A"}, false},
    };
    for (const Case& c : cases) {
        CheatWorld world;
        Tavo::MainMenuCheater cheater(world.Services());
        Pass(cheater, c.pressed, c.skip);
        EXPECT_EQ(world.actions, c.actions) << c.pressed.front();
        EXPECT_EQ(world.servers, c.servers) << c.pressed.front();
        EXPECT_EQ(world.offered, c.offered) << c.pressed.front();
        EXPECT_EQ(world.happyHour, c.happyHour) << c.pressed.front();
        // ApplyCheat also writes fields back, so a press must leave these at their starting
        // values.
        EXPECT_EQ(world.balances[2], 30);
        EXPECT_EQ(world.gamesPlayed, 3);
    }
}

TEST_F(MainMenuCheaterTest, FieldsAndTheServerTextAreWrittenBackOnlyWhenApplied)
{
    for (const bool skip : {false, true}) {
        CheatWorld world;
        Tavo::MainMenuCheater cheater(world.Services());
        Tavo::CheatManager* cheats = Tavo::CheatManager::GetInstance();
        // The entries are added by hand rather than through AddCheats, which leaves out the other
        // balances on purpose.
        cheats->ClearEntries();
        // The fields as the player left them on the cheat screen.
        cheats->AddInt64Cheat("CoinBalance", 1500);
        cheats->AddIntCheat("Games Played", 9);
        cheats->AddTextCheat("Vexlin Server", "BETA");
        cheater.ApplyCheat(skip);
        EXPECT_EQ(world.balances[0], skip ? 10 : 1500) << skip;
        EXPECT_EQ(world.balances[1], 20) << "a missing entry keeps its balance";
        EXPECT_EQ(world.gamesPlayed, skip ? 3 : 9) << skip;
        EXPECT_EQ(world.registry.count("cheatServer"), skip ? 0u : 1u) << skip;
        // Looked up only after the count check, because operator[] on a map would insert the
        // missing key.
        if (!skip)
            EXPECT_EQ(world.registry["cheatServer"], "BETA");
    }
}

TEST_F(MainMenuCheaterTest, DynamicGemCycles)
{
    CheatWorld world;
    Tavo::MainMenuCheater cheater(world.Services());
    // With true the cycle wraps from B straight to A; with false it passes through the empty id,
    // giving A, B, empty. HeaviestDynamicGem finds A and B tied at 5 and keeps the one listed
    // first.
    EXPECT_EQ(cheater.NextDynamicGem("", true), "A");
    EXPECT_EQ(cheater.NextDynamicGem("A", true), "B");
    EXPECT_EQ(cheater.NextDynamicGem("B", true), "A");
    EXPECT_EQ(cheater.NextDynamicGem("", false), "A");
    EXPECT_EQ(cheater.NextDynamicGem("A", false), "B");
    EXPECT_EQ(cheater.NextDynamicGem("B", false), "");
    EXPECT_EQ(cheater.HeaviestDynamicGem(), "A");

    // Listing fills an empty dynamic gem; cycling relabels the play button.
    Pass(cheater, {"CYCLE DYNAMIC GEM"});
    // The empty id becomes A while listing, then the press moves it on to B.
    EXPECT_EQ(world.dynamicGem, "B");
    // Three presses make one full round of A, B and empty, so the blocked id ends empty.
    Pass(cheater, {"DRUG TO BLOCK"});
    Pass(cheater, {"DRUG TO BLOCK"});
    Pass(cheater, {"DRUG TO BLOCK"});
    EXPECT_EQ(world.blocked, "");
    Pass(cheater, {"PLAY DYNAMIC GEM"});
    EXPECT_EQ(world.offered, std::vector<std::string>{"B"});
}

} // namespace main_menu_cheater_test

#endif
