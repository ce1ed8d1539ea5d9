/*
 * Checks the targeting language: JSON conditions are parsed by DecisionManager into a tree of
 * logical nodes and comparisons, which is then evaluated against values fetched through a
 * TargetingValueSource. The fixture installs a source that reads its own game struct, so changing
 * a field changes what the next evaluation sees. That source and the debug trace sink are set
 * through free functions and outlast a single call, so they are reset once the objects their
 * lambdas refer to are about to go. A last test covers ThrottleProvider, which works on a plain
 * map of switches and needs none of this setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/liveops/targeting/DecisionManager.h"
#include "game/features/liveops/targeting/TargetingData.h"
#include "game/features/liveops/targeting/TargetingValues.h"
#include "game/features/liveops/targeting/ThrottleProvider.h"

namespace {

// The live game as the conditions see it; reads are counted to show short-circuiting.
struct TargetingFixture {
    int64_t score = 5000;
    // With the score at 5000 this makes "scoreDelta" 50, the score as a percentage of the high
    // score.
    int64_t high = 10000;
    int64_t coins = 250;
    int64_t shards = 3;
    bool dailyChallenge = false;
    bool tournament = true;
    double now = 1700000000.5;
    // Keyed by colour number. The condition naming "red" reads key 1 and gets 11, while "ANY"
    // gives 0 and is not the sum of the entries.
    std::map<int, int64_t> destroyed = {{1, 11}, {5, 4}};
    std::map<std::string, std::string> serverParams = {{"level", "12"}};
    int scoreReads = 0;
};

class TargetingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The conditions have to be registered before a test parses one, since operators and value
        // names are looked up by name.
        Tavo::RegisterTargetingConditions();
        Tavo::TargetingValueSource source;
        // The comma operator counts the read and then returns the score, so scoreReads shows how
        // often an evaluation really fetched it.
        source.currentScore = [this] { return ++game.scoreReads, game.score; };
        source.highScore = [this] { return game.high; };
        // Type 0 is the coins and type 3 the shards; other types hold 0. "currency3Balance"
        // therefore reads 3.
        source.currencyBalance = [this](int type) { return type == 0 ? game.coins : type == 3 ? game.shards : 0; };
        source.isDailyChallengeGame = [this] { return game.dailyChallenge; };
        source.isTournamentActive = [this] { return game.tournament; };
        source.now = [this] { return game.now; };
        source.destroyedOfColour = [this](int colour) { return game.destroyed[colour]; };
        // A key the server did not send yields an empty string, which the condition compares as 0.
        source.serverParameter = [this](const std::string& key) { return game.serverParams[key]; };
        source.daysSinceInstall = [] { return int64_t{9}; };
        source.lifetimeGamesPlayed = [] { return int64_t{40}; };
        Tavo::SetTargetingValueSource(source);
    }
    // The installed lambdas capture this fixture, which is destroyed after the test, so the source
    // must not keep them.
    void TearDown() override { Tavo::SetTargetingValueSource({}); }

    Tavo::StructuredData Read(const std::string& json)
    {
        Tavo::StructuredData tree;
        std::vector<char> text(json.begin(), json.end());
        EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr)) << json;
        return tree;
    }

    // -1 when the condition is refused, else its answer.
    int Decide(const std::string& json)
    {
        // Evaluate runs even when parsing was refused, to prove that a refused condition answers
        // false and does not decide on the part already read.
        Tavo::StructuredData tree = Read(json);
        Tavo::DecisionManager manager;
        const bool parsed = tree.GetRoot() != nullptr && manager.Parse(*tree.GetRoot());
        const bool answer = manager.Evaluate();
        if (!parsed) {
            EXPECT_FALSE(answer) << json;
            return -1;
        }
        return answer ? 1 : 0;
    }

    TargetingFixture game;
};

// The value is pasted in as raw JSON, so text needs quotes of its own: 5000 gives a number,
// R"("Ios")" a string. The extra part has to begin with a comma, as it follows the value directly.
std::string Node(const std::string& op, const std::string& key, const std::string& value,
                 const std::string& extra = "")
{
    return R"({"operation":")" + op + R"(","key":")" + key + R"(","value":)" + value + extra + "}";
}

TEST_F(TargetingTest, ConditionTreesEvaluateOnTheLiveValues)
{
    const std::string scoreHigh = Node(">", "currentScore", "9000");   // false
    const std::string coinsOk = Node(">=", "coinBalance", "250");      // true
    struct Case {
        std::string json;
        int expected;
    };
    // An AND stays true until a child fails and an OR false until one holds, so empty lists give 1
    // and 0, and a value that is no list counts as an empty one. In the first row 5000 > 9000
    // fails but 250 >= 250 holds, so the default OR gives 1. The rows with -1 are refused at
    // parsing: an unknown value or operator, or a comparison without an operator, refuses the
    // whole tree even when the sibling before it is valid.
    const std::vector<Case> cases = {
        {R"({"value":[)" + scoreHigh + "," + coinsOk + "]}", 1},  // no operation: "OR"
        {R"({"operation":"AND","value":[)" + scoreHigh + "," + coinsOk + "]}", 0},
        {R"({"operation":"AND","value":[]})", 1},
        {R"({"operation":"OR","value":[]})", 0},
        {R"({"operation":"AND","value":"x"})", 1},
        {R"({"operation":"AND","value":[{"operation":"OR","value":[)" + coinsOk + "]}," + coinsOk + "]}", 1},
        {Node("==", "currentScore", "5000"), 1},
        {Node("==", "currentScore", R"("5000")"), 1},
        {Node(">=", "currentScore", "5000.0"), 1},  // a fractional constant reads 0
        {Node("<", "currentScore", "5000"), 0},
        {Node("<=", "currentScore", "5000"), 1},
        {Node("!=", "currentScore", "5000"), 0},
        {Node("==", "thresholdScore", "5000"), 1},  // alias of the current score
        {Node("==", "isSpender", "false"), 1},
        {Node("==", "platform", R"("Ios")"), 1},
        {Node("==", "platform", R"("ios")"), 0},
        {Node("==", "gameMode", R"("KChamp")"), 1},
        {Node("<", "gameMode", R"("dc")"), 1},  // upper-case letters sort first
        {Node(">", "isGemUsed", "false"), 0},
        {Node("!=", "isGemUsed", R"("1")"), 1},
        {Node("==", "scoreDelta", "50"), 1},
        {Node("==", "currency3Balance", "3"), 1},
        {Node("==", "DaysSinceInstall", "9"), 1},  // days, not the games played
        {Node("==", "LifeTimeGamesPlayed", "40"), 1},
        {Node("==", "duduColorMatchedDestroyed", "11", R"(,"gemColor":"red")"), 1},
        {Node("==", "duduColorMatchedDestroyed", "0", R"(,"gemColor":"ANY")"), 1},
        {Node("==", "ServerMosselParams", "12", R"(,"mosselKey":"level")"), 1},
        {Node("==", "ServerMosselParams", "0", R"(,"mosselKey":"unsent")"), 1},
        {Node(">", "nosuchvalue", "1"), -1},
        {Node("~", "currentScore", "1"), -1},
        {R"({"operation":5,"value":[]})", -1},  // looks up the operator "5"
        {R"({"operation":"AND","value":[)" + coinsOk + R"(,{"operation":"XOR"}]})", -1},
        {R"({"operation":"AND","value":[)" + coinsOk + R"(,{"key":"coinBalance","value":1}]})", -1},
        {R"([1,2])", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decide(c.json), c.expected) << c.json;
}

TEST_F(TargetingTest, LogicalNodesStopAtTheFirstDecidingChild)
{
    // This node would raise scoreReads if evaluated, so a count of 0 proves it was skipped.
    const std::string scoreRead = Node(">", "currentScore", "1");
    EXPECT_EQ(Decide(R"({"operation":"AND","value":[)" + Node("<", "coinBalance", "0") + "," + scoreRead + "]}"), 0);
    EXPECT_EQ(Decide(R"({"operation":"OR","value":[)" + Node(">", "coinBalance", "0") + "," + scoreRead + "]}"), 1);
    EXPECT_EQ(game.scoreReads, 0);
    // ">=" that fails the order reads the value a second time for equality.
    EXPECT_EQ(Decide(Node(">=", "currentScore", "5000")), 1);
    EXPECT_EQ(game.scoreReads, 2);
}

TEST_F(TargetingTest, EveryEvaluationReadsTheValuesAfresh)
{
    // Parsed once and evaluated twice: the tree keeps the value's name, not the 250 it stood for
    // at parsing, so 99 coins turn the answer to false.
    Tavo::StructuredData tree = Read(Node(">", "coinBalance", "100"));
    Tavo::DecisionManager manager;
    ASSERT_TRUE(manager.Parse(*tree.GetRoot()));
    EXPECT_TRUE(manager.Evaluate());
    game.coins = 99;
    EXPECT_FALSE(manager.Evaluate());
    // A manager that has parsed nothing answers false.
    EXPECT_FALSE(Tavo::DecisionManager().Evaluate());
}

TEST_F(TargetingTest, DataTypesCompareByTheirOwnRules)
{
    using Tavo::NumberDataType;
    using Tavo::StringDataType;
    using Tavo::BooleanDataType;
    // Equality drops the fraction, so 100.7 equals 100, while the order compares the full floats,
    // so 100.5 is both equal to and greater than 100.
    EXPECT_TRUE(NumberDataType(100.7f).Equals(NumberDataType(100)));
    EXPECT_FALSE(NumberDataType(100.0f).GreaterThan(NumberDataType(100)));
    EXPECT_TRUE(NumberDataType(100.5f).GreaterThan(NumberDataType(100)));
    // Truncation goes toward zero, so -0.5 becomes 0; rounding down would give -1.
    EXPECT_TRUE(NumberDataType(-0.5f).Equals(NumberDataType(0)));
    EXPECT_TRUE(NumberDataType(3e38f).Equals(NumberDataType(4e9f)));  // both past the whole-number range
    EXPECT_TRUE(StringDataType("dc").LessThan(StringDataType("standard")));
    // Characters are compared by code, and "K" (75) comes before "d" (100). A text that is the
    // beginning of another sorts before it.
    EXPECT_TRUE(StringDataType("KChamp").LessThan(StringDataType("dc")));
    EXPECT_TRUE(StringDataType("dc").LessThan(StringDataType("dcx")));
    // Booleans have no order: true is not greater than false.
    EXPECT_FALSE(BooleanDataType(true).GreaterThan(BooleanDataType(false)));
    EXPECT_FALSE(BooleanDataType(true).Equals(BooleanDataType(false)));
    // Another type never compares.
    EXPECT_FALSE(NumberDataType(1).Equals(BooleanDataType(true)));
    EXPECT_FALSE(StringDataType("1").Equals(NumberDataType(1)));

    NumberDataType sum(2);
    sum.Add(NumberDataType(3));
    EXPECT_TRUE(sum.Equals(NumberDataType(5)));
    // Add appends, giving "abc", and Assign leaves a string as it was. The boolean below does take
    // the assigned value.
    StringDataType text("ab");
    text.Add(StringDataType("c"));
    text.Assign(StringDataType("zz"));
    EXPECT_EQ(text.GetValue(), "abc");
    BooleanDataType flag(false);
    flag.Assign(BooleanDataType(true));
    EXPECT_TRUE(flag.GetValue());
    EXPECT_EQ(sum.GetType() + text.GetType() + flag.GetType(), 0 + 1 + 2);
}

TEST_F(TargetingTest, TheSurfacingRollRepeatsWithinOneSecond)
{
    // The cast below is unchecked, so it relies on this name giving a number value.
    auto roll = Tavo::CreateValueTypeByName("displayPercentage");
    ASSERT_NE(roll, nullptr);
    const float first = static_cast<const Tavo::NumberDataType&>(*roll->GetCurrentValue()).GetValue();
    // The clock goes from .5 to .9 of the same whole second, so the roll has to repeat. A step of
    // 0.5 would already reach the next second.
    game.now += 0.4;
    const float second = static_cast<const Tavo::NumberDataType&>(*roll->GetCurrentValue()).GetValue();
    EXPECT_EQ(first, second);
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 100.0f);
}

TEST_F(TargetingTest, AnOverlyDeepConditionIsRefused)
{
    std::string json = Node(">", "coinBalance", "0");
    // 200 ANDs over one comparison make 201 levels, far past the 32 that are read.
    for (int i = 0; i < 200; ++i)
        json = R"({"operation":"AND","value":[)" + json + "]}";
    EXPECT_EQ(Decide(json), -1);
}

// The limit's edge: a condition 32 levels deep (31 ANDs over a comparison) is read, 33 are refused;
// an operator the language does not know refuses the condition and says which one it was.
TEST_F(TargetingTest, ThirtyTwoLevelsAreReadThirtyThreeRefusedAndAnUnknownOperatorIsNamed)
{
    // levels counts the comparison itself, so the loop starts at 1 and adds one AND less:
    // nested(32) has 31 of them.
    const auto nested = [](int levels) {
        std::string json = Node(">", "coinBalance", "0");
        for (int i = 1; i < levels; ++i)
            json = R"({"operation":"AND","value":[)" + json + "]}";
        return json;
    };
    // Above 0, so the innermost comparison holds and an accepted condition answers 1, clearly
    // apart from the -1 of a refused one.
    game.coins = 10;
    EXPECT_EQ(Decide(nested(32)), 1);
    EXPECT_EQ(Decide(nested(33)), -1);

    std::vector<std::string> traced;
    // The sink holds a reference to the local vector and has to be taken away again before the
    // vector goes out of scope.
    Tavo::SetDebugTraceSink([&traced](const std::string& line) { traced.push_back(line); });
    // The unknown operator sits in a child, so this also shows the refusal reaching the root.
    const int unknown = Decide(R"({"operation":"AND","value":[{"operation":"NOPE","value":1}]})");
    Tavo::SetDebugTraceSink(nullptr);
    EXPECT_EQ(unknown, -1);
    EXPECT_NE(std::find(traced.begin(), traced.end(), "Error: The operator NOPE was not found!"), traced.end())
        << (traced.empty() ? std::string("nothing traced") : traced.front());
}

// A condition kept as text, as a finisher descriptor keeps its ".decision": read and decided with
// the same values and aliases, numbers compared as 32-bit floats, and a value name the language
// does not know named in the trace.
TEST_F(TargetingTest, AConditionKeptAsTextDecidesWithTheSameValuesAndAliases)
{
    // EvaluateText parses and decides in one call, so text that is not JSON comes back as false
    // and cannot be told from a condition that does not hold. Members the language does not use,
    // such as "extra", are ignored.
    const struct {
        std::string json;
        bool decided;
    } table[] = {
        {Node(">=", "thresholdScore", "5000"), true},
        {Node(">", "thresholdScore", "5000"), false},
        {R"({"operation":"AND","value":[)" + Node("==", "platform", R"("Ios")") + "," +
             Node("<", "thresholdScore", "6000") + "]}",
         true},
        {Node("==", "multiplierThreshold", "0"), true},
        {Node("==", "platform", R"("Ios")", R"(,"extra":[1,2])"), true},
        {"not json", false},
        {"", false},
    };
    for (const auto& row : table)
        EXPECT_EQ(Tavo::DecisionManager::EvaluateText(row.json), row.decided) << row.json;

    // 2^24 + 1 has no 32-bit float of its own: it compares as 2^24.
    game.score = 16777217;
    EXPECT_TRUE(Tavo::DecisionManager::EvaluateText(Node("==", "thresholdScore", "16777216")));
    EXPECT_FALSE(Tavo::DecisionManager::EvaluateText(Node(">", "thresholdScore", "16777216")));
    // Equality truncates toward zero, the order does not: 99.99 % of the high score is "== 99"
    // and "> 99".
    game.score = 9999;
    game.high = 10000;
    EXPECT_TRUE(Tavo::DecisionManager::EvaluateText(Node("==", "scoreDelta", "99")));
    EXPECT_TRUE(Tavo::DecisionManager::EvaluateText(Node(">", "scoreDelta", "99")));

    std::vector<std::string> traced;
    Tavo::SetDebugTraceSink([&traced](const std::string& line) { traced.push_back(line); });
    // The words are swapped against the valid alias "thresholdScore". The trace calls it an
    // operator although it is a value name, so the message alone does not tell which of the two
    // was unknown.
    const bool unknown = Tavo::DecisionManager::EvaluateText(Node(">=", "scoreThreshold", "1"));
    Tavo::SetDebugTraceSink(nullptr);
    EXPECT_FALSE(unknown);
    EXPECT_NE(std::find(traced.begin(), traced.end(), "Error: The operator scoreThreshold was not found!"),
              traced.end());
}

TEST(ThrottleProviderTest, UnknownNamesAreOffAndRecorded)
{
    std::map<std::string, bool> switches = {{"enableQuests", true}, {"dailyChallenge", false}};
    // The provider works on the caller's map, not on a copy: the entries it adds are visible in
    // switches afterwards.
    Tavo::ThrottleProvider throttles(&switches);
    EXPECT_TRUE(throttles.IsEnabled("enableQuests"));
    // Names are case-sensitive, so this is an unknown switch. Asking for it answers false and
    // enters it in the map as off.
    EXPECT_FALSE(throttles.IsEnabled("EnableQuests"));
    EXPECT_FALSE(throttles.IsEnabled("dailyChallenge"));
    ASSERT_EQ(switches.count("EnableQuests"), 1u);
    EXPECT_FALSE(switches["EnableQuests"]);
    // Without a map there is nothing to look up or record, and the answer is off.
    EXPECT_FALSE(Tavo::ThrottleProvider(static_cast<std::map<std::string, bool>*>(nullptr)).IsEnabled("x"));
}

}  // namespace
