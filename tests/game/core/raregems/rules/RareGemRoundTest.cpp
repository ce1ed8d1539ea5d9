// Whole rounds with a rare gem active, played without a screen by the move-finder player, with
// the screen's side of the rare gem played by test doubles; each round ends by itself and its
// saved log replays in a fresh engine to the same score and board.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/colorchange/ColorChangerEvent.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/HeadlessRound.h"
#include "tests/game/core/RoundScenarios.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::Gem;
using KruspCore::KruspLogic;
using KruspCore::RGLogic;

// Plays full rounds with token gems, a colour changer and the Zuvevadod, then replays each one
// from its saved log. A Scenario names the gem and may configure it; RareGemRound applies that to
// a fresh engine and attaches doubles for the finale and the token board. During Play the doubles
// are ticked along with the engine, and the counters of both sides end up in an Outcome. The live
// outcome is checked for the gem's power and then compared with the replayed one. A last test
// withholds the token collections and checks that the round can still end.
constexpr int kRoundTicks = 1500;
// Well above the 1500 ticks of the clock, which leaves room for added time, the Last Hurrah and
// the finale before a round counts as not ending.
constexpr int kTickLimit = 20000;

// A null configure means that the engine must already know the gem by its id, as with the
// Zuvevadod; the others are created on demand.
struct Scenario {
    const char* name;
    const char* gem;
    // Configures the gem the way the board side does from its record.
    std::function<void(RGLogic&)> configure;
};

struct Outcome : RoundEnd {
    int tokensAdded = 0;
    int tokensExploded = 0;
    int tokensCollected = 0;
    int collectedValue = 0;
    int colorChanges = 0;
    int flamesCreated = 0;
    int rareFlames = 0;
    int starsCreated = 0;
    int finales = 0;
    int clockTotal = 0;
};

// One round (live or replayed) with the doubles in place.
class RareGemRound {
public:
    // Order matters: a dynamic gem exists only after GetOrCreateDynamic, so the gem is configured
    // before FindRareGem looks it up to attach the finale listener. A null result would leave the
    // finale double without calls.
    RareGemRound(const Scenario& scenario) : names(scenario.gem) {
        engine = MakeRoundEngine(kRoundTicks);
        engine->GetRareDuduLogic()->SetNameProvider(&names);
        if (scenario.configure) {
            RGLogic* rg = engine->GetRareDuduLogic()->GetOrCreateDynamic(scenario.gem);
            scenario.configure(*rg);
        }
        if (RGLogic* rg = engine->GetRareDuduLogic()->FindRareGem(scenario.gem)) rg->AddFinaleListener(&finale);
        tokens = std::make_unique<TokenBoardDouble>(engine.get());
    }

    Outcome Play(bool live, int seed) {
        engine->NewGame(seed, false, !live, 0);
        // Collects event addresses rather than counting sightings. A colour change that blocks the
        // board for 20 ticks is seen 20 times but adds one entry.
        std::set<const void*> changes;
        RunHeadlessRound(*engine, live, kTickLimit, [&] {
            // The doubles move on before the blocking events are looked at, so an event they
            // finish in this tick is judged in its state after that.
            tokens->Tick();
            finale.Tick();
            for (KruspCore::IKruspEvent* event : engine->GetBlockingEvents()) {
                if (dynamic_cast<KruspCore::ColorChangerEvent*>(event) != nullptr) changes.insert(event);
            }
        });
        Outcome outcome;
        RecordRoundEnd(*engine, outcome);
        outcome.tokensAdded = tokens->added;
        outcome.tokensExploded = tokens->exploded;
        outcome.tokensCollected = engine->GetRareGemTokenLogic()->GetTokensCollected();
        outcome.collectedValue = engine->GetRareGemTokenLogic()->GetCollectedValue();
        outcome.colorChanges = static_cast<int>(changes.size());
        outcome.flamesCreated = engine->GetFlameGemLogic()->GetCreatedCount();
        outcome.rareFlames = engine->GetFlameGemLogic()->GetRareColorCount();
        outcome.starsCreated = engine->GetStarGemLogic()->GetCreatedCount();
        outcome.finales = finale.started;
        outcome.clockTotal = engine->GetTimerLogic()->GetTotalTime();
        // Taken from the engine once the round is over, so that the log is complete. A replayed
        // outcome leaves the text empty.
        if (live) outcome.replay = KruspCore::ReplayDocument::FromEngine(*engine).ToJson();
        return outcome;
    }

    // Members are destroyed in reverse order: the token double goes while its engine still exists,
    // and the engine goes before the finale listener and the name provider it points to.
    // Reordering them would break this.
    FixedRareGemName names;
    FinaleDouble finale{90};
    std::unique_ptr<KruspLogic> engine;
    std::unique_ptr<TokenBoardDouble> tokens;
};

// The temporary round lives until the full expression ends, and the Outcome is returned by value,
// so no pointer into the engine survives.
Outcome PlayLive(const Scenario& scenario, int seed) { return RareGemRound(scenario).Play(true, seed); }

Outcome PlayReplay(const Scenario& scenario, const std::string& text) {
    RareGemRound round(scenario);
    LoadReplay(*round.engine, text);
    return round.Play(false, 0);
}

// The configurations the soak program plays too.
void ConfigureColourChanger(RGLogic& rg) { FindRoundScenario("colourChanger")->configure(rg); }

// The first string does more than label a case: the test picks its checks by it. A new token
// scenario needs Tokens in its name, or it falls into the branch meant for the Zuvevadod.
const Scenario kScenarios[] = {
    {"CoinTokens", "coinGem", [](RGLogic& rg) { ConfigureSoakTokenGem(rg, RGLogic::kTokenCoin); }},
    {"TimeTokens", "timeGem", [](RGLogic& rg) { ConfigureSoakTokenGem(rg, RGLogic::kTokenTime); }},
    {"GiftTokens", "giftGem", [](RGLogic& rg) { ConfigureSoakTokenGem(rg, RGLogic::kTokenGift); }},
    {"ColourChanger", "painterGem", ConfigureColourChanger},
    {"Zuvevadod", "zuvevadod", nullptr},
};

// Points into kScenarios, which has static storage and so outlives all the cases.
struct RoundCase {
    const Scenario* scenario;
    int seed;
};

std::string CaseName(const ::testing::TestParamInfo<RoundCase>& info) {
    return std::string(info.param.scenario->name) + "_" + std::to_string(info.param.seed);
}

class RareGemRoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RareGemRoundTest, TheRoundShowsThePowerEndsAndReplaysToTheSameScoreAndBoard) {
    const Scenario& scenario = *GetParam().scenario;
    const Outcome live = PlayLive(scenario, GetParam().seed);
    ASSERT_TRUE(live.over) << "the round ends by itself";
    EXPECT_GT(live.score, 0);
    EXPECT_GE(live.ticks, kRoundTicks);

    const std::string name = scenario.name;
    // Matches CoinTokens, TimeTokens and GiftTokens, whose shared expectations come first; only
    // the clock check tells them apart.
    if (name.find("Tokens") != std::string::npos) {
        EXPECT_GE(live.tokensAdded, 3) << "the first token and drops after refills";
        EXPECT_GT(live.tokensCollected, 0);
        EXPECT_GT(live.collectedValue, 0);
        // Both numbers come from the board double, so a token that was announced but not released
        // shows up as a difference.
        EXPECT_EQ(live.tokensAdded, live.tokensExploded) << "every token is released by the end";
        EXPECT_EQ(live.finales, 1);
        if (name == "TimeTokens") {
            // Collected time is added to the total, which must then exceed 1500; coin and gift
            // rounds must stay at exactly 1500.
            EXPECT_GT(live.clockTotal, kRoundTicks) << "collected time tokens lengthen the round";
        } else {
            EXPECT_EQ(live.clockTotal, kRoundTicks);
        }
    } else if (name == "ColourChanger") {
        EXPECT_GT(live.flamesCreated, 0);
        EXPECT_GT(live.rareFlames, 0) << "red flame dudu of the gem went off";
        EXPECT_GT(live.colorChanges, 0);
        EXPECT_EQ(live.finales, 1);
    } else {
        EXPECT_GE(live.starsCreated, 3);
        // The double is attached here too if the gem is found, so 0 means that no finale was
        // announced.
        EXPECT_EQ(live.finales, 0) << "the Zuvevadod has no finale";
    }

    // The same scenario is applied again, because the replaying engine is a new one and needs the
    // gem configured before the log is played.
    const Outcome replayed = PlayReplay(scenario, live.replay);
    ASSERT_TRUE(replayed.over);
    EXPECT_EQ(replayed.score, live.score);
    EXPECT_EQ(replayed.ticks, live.ticks);
    EXPECT_EQ(replayed.matches, live.matches);
    EXPECT_EQ(replayed.colors, live.colors);
    EXPECT_EQ(replayed.kinds, live.kinds);
    EXPECT_EQ(replayed.tokensAdded, live.tokensAdded);
    EXPECT_EQ(replayed.tokensExploded, live.tokensExploded);
    EXPECT_EQ(replayed.collectedValue, live.collectedValue);
    EXPECT_EQ(replayed.colorChanges, live.colorChanges);
    EXPECT_EQ(replayed.rareFlames, live.rareFlames);
    EXPECT_EQ(replayed.starsCreated, live.starsCreated);
    EXPECT_EQ(replayed.clockTotal, live.clockTotal);
}

// Five scenarios with two seeds each give ten cases. The loop variable has to be a reference: the
// address of a copy would dangle once the loop moves on.
std::vector<RoundCase> Cases() {
    std::vector<RoundCase> cases;
    for (const Scenario& scenario : kScenarios) {
        for (int seed : {7, 424242}) cases.push_back({&scenario, seed});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Gems, RareGemRoundTest, ::testing::ValuesIn(Cases()), CaseName);

TEST(RareGemRoundHoldTest, TokensTheBoardNeverCollectsSettleSoTheRoundStillEnds) {
    const Scenario scenario{"GiftHeld", "giftGem", [](RGLogic& rg) { ConfigureSoakTokenGem(rg, RGLogic::kTokenGift); }};
    RareGemRound round(scenario);
    // Set between construction and Play, so that no collection of this round is finished by the
    // double.
    round.tokens->holdCollections = true;
    const Outcome live = round.Play(true, 7);
    EXPECT_TRUE(live.over);
    // Shows that tokens really were released; without that, the zero in flight below would prove
    // nothing.
    EXPECT_GT(live.tokensExploded, 0);
    EXPECT_EQ(round.engine->GetRareGemTokenLogic()->GetInFlight(), 0);
}

}  // namespace
}  // namespace KruspTest
