// The finisher decision values on a fixture round: every condition value the decisions may name,
// read after a seeded headless round with fixed player figures.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/finisher/FinisherDecision.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

using DecisionValue = Tavo::Finisher::DecisionHelper::Value;

// The round is played anew for each test, and the decision helper is then pointed at the finished
// engine. The helper is a single shared instance, so what is set on it here outlasts the fixture
// unless it is taken back.
class FinisherDecisionValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = MakeBoardEngine(600);
        Tavo::BoardRoundSetup setup;
        setup.seed = 777;
        // The board lives only inside SetUp. The values are read later from the engine, which is a
        // member for that reason.
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, services.Services(), setup);
        // The tick limit turns a round that doesn't finish into a failure below instead of a hang.
        // That fatal failure in SetUp also makes gtest skip the test body.
        for (int tick = 0; tick < 20000 && !board.HasHandedOver(); ++tick) {
            if (tick % 5 == 0) TouchFirstMove(board);
            if (board.IsTimeUp()) services.sound.EndEvents();
            board.UpdateStep();
        }
        ASSERT_TRUE(board.HasHandedOver());
        helper.SetEngine(engine.get());
        Tavo::Finisher::DecisionSources sources;
        // The lambda reads `high` when it is called, so a test can change the high score between
        // two reads without setting the sources again.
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
    // The engine is destroyed with the fixture, and the shared helper would otherwise keep a
    // dangling pointer to it.
    void TearDown() override { helper.SetEngine(nullptr); }

    // An unknown name is reported but doesn't stop the test; the caller then gets a
    // default-constructed value.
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
    // A score of 0 would make the high score 0 as well, and scoreDelta would then give 100 instead
    // of the 50 in the table.
    ASSERT_GT(score, 0.0) << "the fixture round scores";
    high = static_cast<int64_t>(score) * 2;
    // Values are variants, so a row matches only if the type agrees too: whole numbers are written
    // as doubles, and texts as std::string because a bare literal could turn into a bool. The
    // server parameter "17abc" counts as 17 and "x" as 0.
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
    // The loop above shows that every row is a known name, and this one that every known name has
    // a row, so a new condition needs a row in the table.
    for (const std::string& name : Tavo::Finisher::DecisionHelper::GetConditionNames()) {
        EXPECT_NE(std::find(covered.begin(), covered.end(), name), covered.end()) << name << " is in the table";
    }
    // The table compares this value with the function that counts it, which would also agree at 0,
    // so a real count is asked for here.
    EXPECT_GT(std::get<double>(Read("duduColorMatchedDestroyed", "red")), 0.0) << "the round matched red dudu";
    high = 0;
    EXPECT_EQ(Read("scoreDelta"), DecisionValue(100.0)) << "no high score";
    DecisionValue unused;
    // Called directly, because Read expects the name to be known.
    EXPECT_FALSE(helper.GetConditionValue("notAValue", "", unused));
}

}  // namespace
}  // namespace IngameTest
