/*
 * Checks how tutorial documents become flow and step settings, from small inline JSON up to the
 * shipped files. The path is the same throughout: text is parsed into a StructuredData, and
 * readers then take its root. The flow list supplies the names that select which step lists are
 * read, and persistent steps are added to the same map afterwards. Values of an unexpected kind
 * fall back to defaults instead of failing the document.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/features/ftue/flows/FtueFlags.h"
#include "game/features/ftue/flows/FtueFlowData.h"
#include "tools/assets/DefaultFtueFlows.h"

namespace {

// EXPECT is used because an ASSERT needs a function returning void. A parse failure is reported
// with its text and the test goes on with whatever data holds.
Tavo::StructuredData Parse(const std::string& text)
{
    Tavo::StructuredData data;
    EXPECT_TRUE(Tavo::ParseFtueDocument(text, data)) << text;
    return data;
}

TEST(FtueFlowData, KeysFollowTheirReadingRules)
{
    // The game count takes whole numbers and texts: " -12abc" skips the blank and stops at the
    // letters, giving -12, while "abc" and the real number 3.0 give 0. A whole number too large
    // for 32 bits is held at INT32_MAX. The blocking flag stays true when it is absent or an
    // array.
    struct Case {
        const char* json;
        int32_t minGames;
        bool isBlocking;
    } cases[] = {
        {R"({"minGamesRequired": "3"})", 3, true},
        {R"({"minGamesRequired": 3.0})", 0, true},
        {R"({"minGamesRequired": " -12abc"})", -12, true},
        {R"({"minGamesRequired": "abc", "isBlocking": "false"})", 0, false},
        {R"({"isBlocking": "0"})", 0, false},
        {R"({"isBlocking": "2"})", 0, true},
        {R"({"isBlocking": 0})", 0, false},
        {R"({"isBlocking": [true]})", 0, true},
        {R"({"minGamesRequired": 99999999999})", INT32_MAX, true},
    };
    for (const Case& c : cases) {
        Tavo::StructuredData data = Parse(c.json);
        const Tavo::FTUEFlowInfo info = Tavo::ReadFlowInfo(data.GetRoot());
        EXPECT_EQ(info.minGamesRequired, c.minGames) << c.json;
        EXPECT_EQ(info.isBlocking, c.isBlocking) << c.json;
        // None of the cases has these two keys, so both have to keep their defaults.
        EXPECT_EQ(info.forceCompleteAfterGames, -1);
        EXPECT_TRUE(info.allowCascadingFlowOnCompletion);
    }
}

TEST(FtueFlowData, StepConfigKeepsDefaultsForValuesOfTheWrongKind)
{
    // Each key has its own rule. posY needs a text and drops the fraction, so "120.5" gives 120
    // but the number 120.5 gives 0. Opacity and box type need exact upper-case names. Duration
    // takes a number or a numeric text, and "nan" leaves it at 1.
    struct Case {
        const char* json;
        float posY;
        float opacity;
        float duration;
        int32_t box;
    } cases[] = {
        {R"({})", 0.0f, 0.5f, 1.0f, Tavo::FTUE_BOX_NONE},
        {R"({"posY": 120.5, "targetOpacity": "dark"})", 0.0f, 0.5f, 1.0f, Tavo::FTUE_BOX_NONE},
        {R"({"posY": "120.5", "targetOpacity": "DARK", "boxType": "PLAY"})", 120.0f, 0.8f, 1.0f, Tavo::FTUE_BOX_PLAY},
        {R"({"targetOpacity": "VERY_LIGHT", "targetDuration": "0.25", "boxType": "REWARD"})", 0.0f, 0.02f, 0.25f,
         Tavo::FTUE_BOX_REWARD},
        {R"({"targetOpacity": 7, "targetDuration": "nan", "boxType": "play"})", 0.0f, 0.5f, 1.0f, Tavo::FTUE_BOX_NONE},
        {R"({"targetDuration": 2, "boxType": 2})", 0.0f, 0.5f, 2.0f, Tavo::FTUE_BOX_NONE},
    };
    for (const Case& c : cases) {
        Tavo::StructuredData data = Parse(c.json);
        const Tavo::FTUEStepConfigData config = Tavo::ReadStepConfig(data.GetRoot());
        EXPECT_FLOAT_EQ(config.posY, c.posY) << c.json;
        EXPECT_FLOAT_EQ(config.targetOpacity, c.opacity) << c.json;
        EXPECT_FLOAT_EQ(config.targetDuration, c.duration) << c.json;
        EXPECT_EQ(config.boxType, c.box) << c.json;
        EXPECT_TRUE(config.hasIntro);
    }
}

TEST(FtueFlowData, FlowListDropsDummiesAndUnknownTriggers)
{
    // Six entries leave two. "DUMM" stays because it falls short of the dropped prefix, while
    // "MainMenu" is refused as input although it is the name a trigger is translated to. The empty
    // name and the bare 7 go too.
    Tavo::StructuredData data = Parse(R"({"Flows": [
        {"name": "DUMMY_1", "triggerPoint": "MainMenuScreen"},
        {"name": "DUMM", "triggerPoint": "MainMenuScreen"},
        {"name": "A", "triggerPoint": "MainMenu"},
        {"name": "", "triggerPoint": "InGameScreen"},
        7,
        {"name": 12, "triggerPoint": "PostGameScreen"}]})");
    const auto flows = Tavo::ReadFlowList(data.GetRoot());
    ASSERT_EQ(flows.size(), 2u);
    EXPECT_EQ(flows[0]->name, "DUMM");
    EXPECT_EQ(flows[0]->triggerPoint, "MainMenu");
    // A numeric name is turned into text, not rejected.
    EXPECT_EQ(flows[1]->name, "12");
    EXPECT_EQ(flows[1]->triggerPoint, "GameEnd");
}

TEST(FtueFlowData, PersistentStepsFollowTheFilesOwn)
{
    Tavo::StructuredData file = Parse(R"({"Flows_Data": {"A": [{"message": "one"}], "B": [{"message": "x"}]}})");
    Tavo::StructuredData persistent =
        Parse(R"({"RareGem": "Ruby", "Persistent_Flows_Data": [{"name": "A", "flow": [{"message": "two"}]}, {"flow": 3}]})");
    std::unordered_map<std::string, Tavo::FtueStepConfigList> configs;
    // This call has to come first: the persistent reader appends to the list already in the map,
    // which puts "one" before "two".
    Tavo::ReadFlowsData(file.GetRoot(), {"A"}, configs);
    EXPECT_EQ(Tavo::ReadPersistentFlows(persistent.GetRoot(), configs), "Ruby");
    ASSERT_EQ(configs["A"].size(), 2u);
    EXPECT_EQ(configs["A"][0]->message, "one");
    EXPECT_EQ(configs["A"][1]->message, "two");
    // count is used because indexing the map would itself create an entry for "B".
    EXPECT_EQ(configs.count("B"), 0u);  // only the listed flows are read
}

TEST(FtueFlowData, ShippedFlowFilesLoad)
{
    const auto& files = Tavo::DefaultAssets::DefaultFtueFlowFiles();
    // The checks below index this list directly, so a wrong size has to stop the test here.
    ASSERT_EQ(files.size(), 3u);
    for (int32_t type : {Tavo::kFtueNewUser, Tavo::kFtueExistingUser}) {
        Tavo::StructuredData data = Parse(files[static_cast<size_t>(type)].second);
        const auto flows = Tavo::ReadFlowList(data.GetRoot());
        ASSERT_FALSE(flows.empty()) << files[static_cast<size_t>(type)].first;
        const auto positions = Tavo::BuildFlagIndexTable(type);
        std::vector<std::string> names;
        for (const auto& flow : flows) {
            // A listed flow needs a position in the flag table of its own user type, so a name
            // added to a file needs one there as well.
            EXPECT_EQ(positions.count(flow->name), 1u) << flow->name;
            names.push_back(flow->name);
        }
        std::unordered_map<std::string, Tavo::FtueStepConfigList> configs;
        Tavo::ReadFlowsData(data.GetRoot(), names, configs);
        // Indexing makes an empty list for a name without steps, so a missing entry fails in the
        // same way as an empty one.
        for (const std::string& name : names)
            EXPECT_FALSE(configs[name].empty()) << name;
    }
    Tavo::StructuredData persistent = Parse(files[2].second);
    // A fresh map keeps the steps of the two user files out of these counts.
    std::unordered_map<std::string, Tavo::FtueStepConfigList> configs;
    Tavo::ReadPersistentFlows(persistent.GetRoot(), configs);
    EXPECT_EQ(configs["Welcome"].size(), 1u);
    EXPECT_EQ(configs["SandboxGame"].size(), 7u);
    EXPECT_EQ(configs["BlazingSpeedGame"].size(), 3u);
}

TEST(FtueFlowData, DamagedDocumentsAreRefused)
{
    Tavo::StructuredData data;
    // The root has to be an object: an array and a plain text are refused just like empty and
    // cut-off input.
    for (const char* text : {"", "[1,2]", "{\"Flows\": [", "\"text\""})
        EXPECT_FALSE(Tavo::ParseFtueDocument(text, data)) << text;
    EXPECT_TRUE(Tavo::ReadFlowList(nullptr).empty());
}

} // namespace
