// The finisher decision values on a fixture round: every condition value the decisions may name,
// read after a seeded headless round with fixed player figures, and compared through the
// targeting operators as a decision element writes them.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/ConditionOperators.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherDecision.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

using DecisionValue = Tavo::Finisher::DecisionHelper::Value;

class FinisherDecisionValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeBoardEngine(600);
        Tavo::BoardRoundSetup setup;
        setup.seed = 777;
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, services.Services(), setup);
        for (int tick = 0; tick < 20000 && !board.HasHandedOver(); ++tick) {
            if (tick % 5 == 0) TouchFirstMove(board);
            if (board.IsTimeUp()) services.sound.EndEvents();
            board.UpdateStep();
        }
        ASSERT_TRUE(board.HasHandedOver());
        helper.SetEngine(engine.get());
        Tavo::Finisher::DecisionSources sources;
        sources.highScore = [this] { return high; };
        sources.boostUsed = [] { return true; };
        sources.tournamentActive = [] { return true; };
        sources.gamesPlayed = [] { return 42; };
        sources.lifetimeSpent = [] { return 12.5; };
        sources.balance = [](int32_t currency) { return currency == 0 ? int64_t{900} : int64_t{3}; };
        sources.serverParameter = [](const std::string& key) { return key == "finisherGate" ? "17abc" : "x"; };
        sources.nowSeconds = [] { return int64_t{1700000000}; };
        helper.SetSources(sources);
    }
    void TearDown() override { helper.SetEngine(nullptr); }

    DecisionValue Read(const std::string& name, const std::string& argument = "") {
        DecisionValue out;
        EXPECT_TRUE(helper.GetConditionValue(name, argument, out)) << name;
        return out;
    }

    RecordingServices services;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    Tavo::Finisher::DecisionHelper& helper = Tavo::Finisher::DecisionHelper::GetInstance();
    int64_t high = 0;
};

TEST_F(FinisherDecisionValuesTest, EveryValueTheDecisionsName) {
    const double score = static_cast<double>(engine->GetScoreKeeper()->GetTotal());
    ASSERT_GT(score, 0.0) << "the fixture round scores";
    high = static_cast<int64_t>(score) * 2;
    const struct {
        const char* name;
        const char* argument;
        DecisionValue expected;
    } table[] = {
        {"currentScore", "", score},
        {"scoreDelta", "", 50.0},
        {"highScore", "", score * 2},
        {"isGemUsed", "", false},
        {"isBoostUsed", "", true},
        {"isSpender", "", false},
        {"platform", "", std::string("Ios")},
        {"currentGem", "", std::string()},
        {"gameMode", "", std::string("KChamp")},
        {"currentMultiplier", "", static_cast<double>(helper.GetMultiplierUsed())},
        {"displayPercentage", "", static_cast<double>(Tavo::FinisherDecisionValues::SurfacingRoll(1700000000))},
        {"LifeTimeGamesPlayed", "", 42.0},
        {"DaysSinceInstall", "", 42.0},
        {"LifeTimeSpend", "", 12.5},
        {"coinBalance", "", 900.0},
        {"currency3Balance", "", 3.0},
        {"rareDuduMatchedDestroyed", "", 0.0},
        {"duduColorMatchedDestroyed", "red", static_cast<double>(Tavo::FinisherDecisionValues::ColorDuduDestroyed(*engine, "red"))},
        {"duduColorMatchedDestroyed", "nocolour", 0.0},
        {"ServerMosselParams", "finisherGate", 17.0},
        {"ServerMosselParams", "other", 0.0},
    };
    std::vector<std::string> covered;
    for (const auto& row : table) {
        EXPECT_EQ(Read(row.name, row.argument), row.expected) << row.name << " " << row.argument;
        covered.emplace_back(row.name);
    }
    for (const std::string& name : Tavo::Finisher::DecisionHelper::GetConditionNames()) {
        EXPECT_NE(std::find(covered.begin(), covered.end(), name), covered.end()) << name << " is in the table";
    }
    EXPECT_GT(std::get<double>(Read("duduColorMatchedDestroyed", "red")), 0.0) << "the round matched red dudu";
    high = 0;
    EXPECT_EQ(Read("scoreDelta"), DecisionValue(100.0)) << "no high score";
    DecisionValue unused;
    EXPECT_FALSE(helper.GetConditionValue("notAValue", "", unused));
}

TEST_F(FinisherDecisionValuesTest, DecisionElementsCompareThroughTheTargetingOperators) {
    Tavo::SetConditionValueTypeFactory([](const std::string& key) { return Tavo::Finisher::CreateDecisionValueType(key); });
    const auto evaluate = [](Tavo::RelationalOperator& op, const char* json) {
        Tavo::StructuredData element;
        std::string text(json);
        EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), element, nullptr)) << json;
        return op.Parse(element.Find("$")) && op.Evaluate();
    };
    Tavo::EqualTo equal;
    Tavo::LessThanOrEqual atMost;
    EXPECT_TRUE(evaluate(equal, R"({"key":"platform","value":"Ios"})"));
    EXPECT_TRUE(evaluate(equal, R"({"key":"isBoostUsed","value":true})"));
    EXPECT_TRUE(evaluate(equal, R"({"key":"ServerMosselParams","param":"finisherGate","value":17})"));
    EXPECT_TRUE(evaluate(atMost, R"({"key":"coinBalance","value":900})"));
    EXPECT_FALSE(evaluate(atMost, R"({"key":"coinBalance","value":899.5})"));
    EXPECT_FALSE(evaluate(equal, R"({"key":"platform","value":3})")) << "a constant of another kind parses to nothing";
    EXPECT_FALSE(evaluate(equal, R"({"key":"unknown","value":1})"));
    Tavo::SetConditionValueTypeFactory(nullptr);
}

TEST_F(FinisherDecisionValuesTest, DecisionTreesDecideOnTheValues) {
    const struct {
        const char* decision;
        bool offered;
    } table[] = {
        {R"({"operation":"==","key":"platform","value":"Ios"})", true},
        {R"({"operation":"AND","value":[{"operation":"==","key":"gameMode","value":"KChamp"},
            {"operation":">=","key":"LifeTimeGamesPlayed","value":42},{"operation":"<","key":"coinBalance","value":1000}]})", true},
        {R"({"operation":"AND","value":[{"operation":"==","key":"platform","value":"Ios"},
            {"operation":">","key":"LifeTimeGamesPlayed","value":42}]})", false},
        {R"({"value":[{"operation":"!=","key":"isBoostUsed","value":true},
            {"operation":"<=","key":"ServerMosselParams","param":"finisherGate","value":17}]})", true},  // OR by default
        {R"({"operation":"AND","value":[]})", true},
        {R"({})", false},  // an OR of nothing
        {R"({"operation":"XOR","value":[]})", false},
        {R"({"operation":"==","key":"platform","value":1})", false},
        {R"({"operation":"==","key":"nothing","value":1})", false},
        {"not json", false},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Tavo::Finisher::DecisionManager::Evaluate(row.decision), row.offered) << row.decision;
    }
    // As the configuration keeps a finisher's decision.
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"a","decision":{"operation":"AND","value":[
        {"operation":"==","key":"platform","value":"Ios"}]}}]}})", 0));
    EXPECT_TRUE(Tavo::Finisher::DecisionManager::Evaluate(config.GetDescriptors().front()->decisionJson))
        << config.GetDescriptors().front()->decisionJson;
    std::string deep = R"({"operation":"==","key":"platform","value":"Ios"})";
    for (int i = 0; i < 40; ++i) deep = R"({"operation":"AND","value":[)" + deep + "]}";
    EXPECT_FALSE(Tavo::Finisher::DecisionManager::Evaluate(deep)) << "too deep";
}

}  // namespace
}  // namespace IngameTest
