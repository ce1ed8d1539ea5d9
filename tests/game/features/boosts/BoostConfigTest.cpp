// The boost configuration document: a fixture read into records (typed wrappers, anonymous tags,
// empty elements and defaults), and downloaded documents that break a bound losing only the
// boost concerned.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/boosts/BoostConfig.h"

namespace boost_config_test {

using namespace Tavo::boostV2;

// Turns JSON text into a node tree, has ParseConfigs fill a map from boost id to record, and
// compares the records field by field. ParseConfigs returns the number of boosts it left out and
// reports the reasons through a line callback, so the tests check the map, the count and the log
// together. The fixture tests read one shared data file and reach records through Config; the
// remaining tests build small documents inline, mostly to break a single bound at a time.
Tavo::StructuredData ParseText(std::string text)
{
    Tavo::StructuredData data;
    EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), data, nullptr)) << text;
    return data;
}

// A file that cannot be opened raises no error here: the stream copies nothing and the returned
// text is empty.
std::string FixtureText()
{
    std::ifstream file(std::string(TAVO_TEST_DATA_DIR) + "/boost_config.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// GoogleTest builds a new object of this class for each test, so the file is read and parsed again
// every time and no test sees another's changes.
class BoostConfigFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = ParseText(FixtureText());
        skipped = ParseConfigs(configs, document, [this](const std::string& line) { log.push_back(line); });
    }
    // Looks up with find, because operator[] would insert an empty entry for an unknown id. An
    // unknown id fails the test but does not stop it: the caller goes on with a default record.
    const BoostConfig& Config(const std::string& id)
    {
        // Static because the function returns a reference, which has to stay valid after the call.
        static const BoostConfig none;
        auto found = configs.find(id);
        EXPECT_NE(found, configs.end()) << id;
        return found != configs.end() ? *found->second : none;
    }

    // Declared before the map, so the parsed tree is destroyed after the records made from it.
    Tavo::StructuredData document;
    ConfigMap configs;
    std::vector<std::string> log;
    int skipped = 0;
};

TEST_F(BoostConfigFixture, EveryRootBecomesARecordUnderItsId)
{
    EXPECT_EQ(skipped, 0);
    EXPECT_TRUE(log.empty());
    std::vector<std::string> ids;
    // The expected ids stand in character order, digits before capitals, and not in document
    // order.
    for (const auto& entry : configs) ids.push_back(entry.first);
    // The integer id is written in decimal; the element without "Root" is dropped.
    EXPECT_EQ(ids, (std::vector<std::string>{"42", "Detonator", "Scrambler"}));
    EXPECT_EQ(Config("Scrambler").checksum.size(), 32u);
    // Two boosts with different content must not share a checksum, which would happen if it were
    // taken over the whole document.
    EXPECT_NE(Config("Scrambler").checksum, Config("Detonator").checksum);
}

TEST_F(BoostConfigFixture, NamedTagsGiveTextsNumbersAndCosts)
{
    const BoostConfig& c = Config("Scrambler");
    EXPECT_EQ(c.name, "Scrambler");
    EXPECT_EQ(c.description, "Shuffles the board when pressed.");
    EXPECT_FLOAT_EQ(c.order, 2.5f);
    EXPECT_EQ(c.inGameFeedback, "Scrambled!");
    EXPECT_TRUE(c.classic);
    // An ASSERT, since the lines below dereference both cost and skill and must not run when
    // either is unset.
    ASSERT_TRUE(c.unlock && c.unlock->cost && c.unlock->skill);
    EXPECT_EQ(c.unlock->cost->currency, "coins");
    EXPECT_EQ(c.unlock->cost->amount, 5000);
    EXPECT_EQ(c.unlock->skill->tag, "gamesPlayed");
    EXPECT_EQ(c.unlock->skill->target, 20);
    EXPECT_EQ(c.unlock->skill->info, "Short info");
    EXPECT_EQ(c.unlock->skill->description, "Play 20 games");
}

TEST_F(BoostConfigFixture, AnonymousTagsAndEmptyElementsReadAsTheTablesSay)
{
    const BoostConfig& c = Config("Scrambler");
    // Parameters: the element without members is skipped.
    ASSERT_EQ(c.parameters.size(), 3u);
    EXPECT_EQ(c.parameters[0].name, "usageCount");
    EXPECT_EQ(c.parameters[0].unit, "uses");
    EXPECT_EQ(c.parameters[0].displayName, "Uses");
    EXPECT_TRUE(c.parameters[0].primary);
    ASSERT_NE(c.parameters[0].value, nullptr);
    // A parameter keeps its value as a node with its own type: this one is read as an integer, the
    // third one as text.
    EXPECT_EQ(c.parameters[0].value->GetInt64Value(), 1);
    EXPECT_FALSE(c.parameters[1].primary);
    EXPECT_STREQ(c.parameters[2].value->GetStringValue(), "text");

    // Upgrade: the empty element is skipped, so two steps and levels 1 to 3.
    ASSERT_EQ(c.upgradeLevels.size(), 2u);
    // A step leads from one level to the next, so index 0 is the upgrade from level 1 to 2 and
    // index 1 the one from 2 to 3. A skipped empty element therefore does not use up a level.
    const UpgradeLevel& first = c.upgradeLevels[0];
    EXPECT_EQ(first.cost.currency, "currency2");
    EXPECT_EQ(first.cost.amount, 30);
    // The value list is optional and holds a vector, so its presence is checked before its size.
    ASSERT_TRUE(first.values);
    ASSERT_EQ(first.values->size(), 2u);
    EXPECT_EQ((*first.values)[0].name, "usageCount");
    EXPECT_EQ((*first.values)[0].value, 2);
    // The setter script is kept as a node beside the name and number read from it.
    EXPECT_NE((*first.values)[0].node, nullptr);
    // A pair element without members reads as ("paramName", 0).
    EXPECT_EQ((*first.values)[1].name, "paramName");
    EXPECT_EQ((*first.values)[1].value, 0);
    ASSERT_EQ(first.rewards.size(), 2u);
    EXPECT_EQ(first.rewards[0].type, "currency3");
    EXPECT_EQ(first.rewards[0].name, "shards");
    EXPECT_EQ(first.rewards[0].amount, 15);
    EXPECT_EQ(first.rewards[1].type, "coins");
    EXPECT_EQ(first.rewards[1].amount, 10000);
    // A value list written as one pair; a missing cost reads as the default.
    const UpgradeLevel& second = c.upgradeLevels[1];
    EXPECT_EQ(second.cost.currency, "currency3");
    EXPECT_EQ(second.cost.amount, 0);
    ASSERT_TRUE(second.values);
    ASSERT_EQ(second.values->size(), 1u);
    EXPECT_EQ((*second.values)[0].value, 3);
    EXPECT_EQ(second.GetUserData(), nullptr);

    // Activation: every element yields a level.
    struct Level {
        const char* event;
        bool values;
    };
    // Empty elements stay in this list, unlike in the upgrade list, so an index here matches the
    // position in the document. "NoEvent" and the empty text are distinct results and must not be
    // merged.
    const Level expected[] = {{"Click", true}, {"NoEvent", false}, {"NoEvent", false}, {"", false}, {"", false}};
    // Checked first because the loop indexes the records by the length of the expected table.
    ASSERT_EQ(c.activationLevels.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.activationLevels[i].event, expected[i].event);
        EXPECT_EQ(c.activationLevels[i].values.has_value(), expected[i].values);
    }
    // Unset, which differs from a list that is present but empty.
    EXPECT_FALSE(c.computeLevels);

    // Actions: every element yields a script; "pos" is not an input.
    ASSERT_TRUE(c.actions);
    ASSERT_EQ(c.actions->size(), 3u);
    EXPECT_EQ((*c.actions)[0].action, "ActionScrambleDudu");
    EXPECT_TRUE((*c.actions)[0].inputs.empty());
    EXPECT_EQ((*c.actions)[1].inputs, (std::vector<std::string>{"val1", "val2"}));
    // An element without an action name still takes its place in the list, with an empty name.
    EXPECT_EQ((*c.actions)[2].action, "");
}

TEST_F(BoostConfigFixture, DefaultsFillMissingAndEmptyWrappers)
{
    const BoostConfig& numbered = Config("42");
    ASSERT_TRUE(numbered.unlock && numbered.unlock->skill);
    // Cost and skill are independent: a boost may have an unlock condition and no price.
    EXPECT_FALSE(numbered.unlock->cost);
    EXPECT_EQ(numbered.unlock->skill->tag, "boostsAtLevelCount");
    EXPECT_EQ(numbered.unlock->skill->target, 5);
    EXPECT_EQ(numbered.unlock->skill->info, "Short info");
    // The description is not built from the tag or target: it speaks of 100 games while the target
    // is 5.
    EXPECT_EQ(numbered.unlock->skill->description, "Play 100 games to unlock this boost");
    ASSERT_TRUE(numbered.computeLevels);
    ASSERT_EQ(numbered.computeLevels->size(), 2u);
    EXPECT_NE(numbered.computeNode, nullptr);
    EXPECT_TRUE((*numbered.computeLevels)[0].values->empty());
    // Absent parameters and upgrades give empty vectors, while absent actions give an unset
    // optional; only the latter needs a presence check before use.
    EXPECT_TRUE(numbered.parameters.empty());
    EXPECT_TRUE(numbered.upgradeLevels.empty());
    EXPECT_FALSE(numbered.classic);
    EXPECT_FALSE(numbered.actions);

    const BoostConfig& detonator = Config("Detonator");
    ASSERT_TRUE(detonator.unlock && detonator.unlock->skill);
    // The skill record exists here but is blank, with target 0 where boost 42 has 5, so a present
    // skill does not imply a usable tag.
    EXPECT_EQ(detonator.unlock->skill->tag, "");
    EXPECT_EQ(detonator.unlock->skill->target, 0);
}

TEST_F(BoostConfigFixture, ParticleFeedbackColoursNeedBothMembers)
{
    // Text and numbers are compared separately because they can disagree: "1,2,3" is kept as
    // written, yet its colour is all zeros, as four numbers are needed.
    struct Case {
        const char* id;
        const char* start;
        const char* end;
        std::array<float, 4> startColour;
        std::array<float, 4> endColour;
    };
    const Case cases[] = {
        // Three numbers give all zeros.
        {"Scrambler", "255,128,0,255", "1,2,3", {255, 128, 0, 255}, {0, 0, 0, 0}},
        // Either colour without members makes both zero texts.
        {"42", "0,0,0,0", "0,0,0,0", {0, 0, 0, 0}, {0, 0, 0, 0}},
        // A missing colour leaves both unset.
        {"Detonator", "", "", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const BoostConfig& config = Config(c.id);
        // The feedback record must exist even for a boost whose colours are unset. A failure here
        // ends the whole test, not just this case.
        ASSERT_TRUE(config.particleFeedback);
        EXPECT_EQ(config.particleFeedback->startColorText, c.start);
        EXPECT_EQ(config.particleFeedback->endColorText, c.end);
        EXPECT_EQ(config.particleFeedback->startColor, c.startColour);
        EXPECT_EQ(config.particleFeedback->endColor, c.endColour);
    }
    EXPECT_FLOAT_EQ(Config("Scrambler").particleFeedback->time, 20.0f);
    EXPECT_TRUE(Config("Scrambler").particleFeedback->showLine);
}

TEST(BoostConfigValues, TextAndNumberValuesByNodeType)
{
    const Tavo::StructuredData data =
        ParseText(R"({"s": {"value": "12.5"}, "i": {"value": -7}, "d": {"value": 2.25}, "b": {"value": true},
                      "n": {}})");
    // Points into the tree owned by data, which is why the parsed document is kept in a named
    // variable.
    const Node* root = data.GetRoot();
    struct Case {
        const char* key;
        const char* text;
        float number;
    };
    // A string holding digits and an integer read both ways. A floating-point value reads only as
    // a number, its text being empty, and a boolean gives the same empty text and 0 as a missing
    // value.
    const Case cases[] = {{"s", "12.5", 12.5f}, {"i", "-7", -7.0f}, {"d", "", 2.25f}, {"b", "", 0.0f}, {"n", "", 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ReadStringValue(root->FindMember(c.key)), c.text);
        EXPECT_FLOAT_EQ(ReadNumberValue(root->FindMember(c.key)), c.number);
    }
}

TEST(BoostConfigDocument, SameIdTwiceKeepsTheLaterAndNoConfigsGivesNothing)
{
    ConfigMap configs;
    const Tavo::StructuredData twice = ParseText(
        R"({"configs": [{"Root": {"Id": {"String": {"value": "A"}}, "Name": {"String": {"value": "first"}}}},
                        {"Root": {"Id": {"String": {"value": "A"}}, "Name": {"String": {"value": "second"}}}}]})");
    // The replaced record is not counted as skipped: two elements, one entry, result 0.
    EXPECT_EQ(ParseConfigs(configs, twice), 0);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs["A"]->name, "second");
    // The map still holds "A" from the call above, so ending empty shows that parsing clears old
    // records even when the document has no list.
    EXPECT_EQ(ParseConfigs(configs, ParseText(R"({"other": []})")), 0);
    EXPECT_TRUE(configs.empty());
}

// A downloaded document is outside input: the boost that breaks a bound is left out with a log
// line, the boost after it still loads.
TEST(BoostConfigDocument, ABoostBeyondABoundIsSkippedAndTheOthersLoad)
{
    // Wraps a plain number in 40 ActionAdd calls, each the val1 of the next, to pass the nesting
    // limit.
    const std::string deep = [] {
        std::string script = "{\"N\": {\"value\": 1}}";
        for (int i = 0; i < 40; ++i) script = "{\"ActionAdd\": {\"val1\": " + script + "}}";
        return script;
    }();
    std::string levels;
    // The loop runs up to and including the limit, which makes one level too many; a comma goes
    // before each element but the first.
    for (size_t i = 0; i <= ConfigLimits::kMaxUpgradeLevels; ++i) levels += std::string(i ? "," : "") + "{\"L\": {}}";
    struct Case {
        const char* name;
        std::string root;
        // A fragment looked for inside the log line, so the rest of the wording may change without
        // breaking the test.
        const char* reason;
    };
    // Each root breaks one bound and is otherwise acceptable, so the reason found can only come
    // from that bound. The number 4294967296 is 2 to the power 32: cut to 32 bits it would
    // silently become 0, which is why it has to be refused instead of narrowed.
    const Case cases[] = {
        {"unsafe id", R"("Id": {"String": {"value": "../x"}})", "not a plain name"},
        {"empty id", R"("Name": {"String": {"value": "x"}})", "not a plain name"},
        {"unknown action", R"("Id": {"String": {"value": "Bad"}}, "Actions": {"Array": {"value": [{"ActionRmRf": {}}]}})",
         "unknown action"},
        {"negative cost",
         R"("Id": {"String": {"value": "Bad"}}, "Unlock": {"cost": {"Cost": {"value": {"I": {"value": -5}}}}})",
         "out of range"},
        {"huge reward",
         R"("Id": {"String": {"value": "Bad"}}, "Upgrade": {"Array": {"value": [{"L": {"reward": {"Array": {"value": [
              {"R": {"value": {"I": {"value": 99999999999}}}}]}}}}]}})",
         "out of range"},
        {"too many levels", R"("Id": {"String": {"value": "Bad"}}, "Upgrade": {"Array": {"value": [)" + levels + "]}}",
         "Upgrade"},
        {"deep script", R"("Id": {"String": {"value": "Bad"}}, "Actions": {"Array": {"value": [)" + deep + "]}}",
         "nested deeper"},
        {"val2 beyond 32 bits",
         R"("Id": {"String": {"value": "Bad"}}, "Activation": {"Array": {"value": [{"A": {"event": {"S": {"value": "Click"}},
              "value": {"ActionSetValue": {"val1": {"S": {"value": "x"}}, "val2": {"I": {"value": 4294967296}}}}}}]}})",
         "val2"},
        {"long name", R"("Id": {"String": {"value": "Bad"}}, "Name": {"String": {"value": ")" + std::string(2000, 'n') + "\"}}",
         "text longer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The broken boost comes first on purpose: a parser that stopped at the first error would
        // never reach "Good".
        const Tavo::StructuredData document = ParseText(R"({"configs": [{"Root": {)" + c.root +
                                                        R"(}}, {"Root": {"Id": {"String": {"value": "Good"}}}}]})");
        ConfigMap configs;
        std::vector<std::string> log;
        EXPECT_EQ(ParseConfigs(configs, document, [&](const std::string& line) { log.push_back(line); }), 1);
        ASSERT_EQ(configs.size(), 1u);
        EXPECT_EQ(configs.begin()->first, "Good");
        ASSERT_EQ(log.size(), 1u);
        // The log names the boost by its position, counted from 0, which works even when the id
        // itself is what was refused.
        EXPECT_NE(log[0].find("boost 0 skipped"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(c.reason), std::string::npos) << log[0];
    }
}

TEST(BoostConfigDocument, AtMostTheLimitOfBoostsIsRead)
{
    std::string list;
    // Two boosts more than the limit, each with its own id ("B0", "B1" and so on), since repeated
    // ids would replace each other and hide the cut.
    for (size_t i = 0; i < ConfigLimits::kMaxConfigs + 2; ++i)
        list += std::string(i ? "," : "") + R"({"Root": {"Id": {"String": {"value": "B)" + std::to_string(i) + "\"}}}}";
    ConfigMap configs;
    // Boosts beyond the limit count as skipped, hence 2; the callback drops the log lines because
    // only the numbers matter here.
    EXPECT_EQ(ParseConfigs(configs, ParseText("{\"configs\": [" + list + "]}"), [](const std::string&) {}), 2);
    EXPECT_EQ(configs.size(), ConfigLimits::kMaxConfigs);
}

} // namespace boost_config_test
