// Coin tokens: where they land, when they are collected and what they pay, and the coin phase
// that closes the last hurrah.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/tokens/CoinToken.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/core/tokens/ICoinTokenLogicHandler.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::CoinToken;
using KruspCore::CoinTokenLogic;

// Records each callback as it arrives, so a test can check who was reported, in what order and how
// often. Tokens are kept as bare pointers and compared by identity.
class CoinHandler : public KruspCore::ICoinTokenLogicHandler {
public:
    void OnCoinPlaced(CoinToken* token) override { placed.push_back(token); }
    void OnCoinCollected(CoinToken* token) override { collected.push_back(token); }
    void OnBonusCoinsAdded(int count) override { bonus.push_back(count); }
    std::vector<CoinToken*> placed;
    std::vector<CoinToken*> collected;
    std::vector<int> bonus;
};

class CoinTokenLogicTest : public EngineTest {
protected:
    // The handler joins only after the first tick, so its lists start without anything the opening
    // of the round may have reported. `coins` is borrowed from the engine and must not be used
    // once the engine is gone.
    void SetUp() override {
        StartRound(2024);
        Lay(kQuietBoard);
        engine->Resume();
        Tick();
        coins = engine->GetCoinTokenLogic();
        coins->AddHandler(&handler);
    }

    // Returns the newest token, so the cell's gem must not carry a coin yet: PlaceCoin adds
    // nothing for such a gem, and back() would then hand out some earlier token.
    CoinToken* CoinOn(int row, int column) {
        coins->PlaceCoin(At(row, column));
        return coins->GetTokens().back();
    }

    // Refills the cells of the top row's listed columns.
    std::vector<Gem*> Refill(const std::vector<int>& columns) {
        // The cells are marked first because the refill replaces what is shattered. The gems
        // returned are the ones the board lists as new, and callers index them in the order of
        // `columns`.
        for (int column : columns) At(0, column)->SetShattered(true);
        engine->RefillBoard(true, false);
        return board().GetNewDudu();
    }

    // Calls of the coin phase until the coins report done; -1 when they never do.
    int CallsUntilDone(int limit = 2000) {
        // Counting starts at 1, so the result is the number of calls made and can be compared
        // exactly with multiples of 25. The limit turns a phase that never ends into a failed
        // check instead of a hang.
        for (int call = 1; call <= limit; ++call) {
            coins->CollectCoinsTick();
            if (coins->IsCoinsDone()) return call;
        }
        return -1;
    }

    CoinTokenLogic* coins = nullptr;
    CoinHandler handler;
};

TEST_F(CoinTokenLogicTest, ACoinSitsOnItsGemOnce) {
    Gem* gem = At(2, 2);
    CoinToken* token = CoinOn(2, 2);
    // The second placing on the same gem must change nothing: one token in the list and one
    // OnCoinPlaced call.
    coins->PlaceCoin(gem);
    ASSERT_EQ(coins->GetTokens().size(), 1u);
    EXPECT_EQ(token->gem, gem);
    EXPECT_EQ(token->index, 0);
    EXPECT_EQ(token->value, 100);
    // -1 is the timer of a coin with no collection scheduled; detonating the specials changes it
    // to 1.
    EXPECT_EQ(token->timer, -1);
    EXPECT_EQ(gem->GetTags().at(CoinTokenLogic::kCoinTag), token);
    EXPECT_EQ(handler.placed, (std::vector<CoinToken*>{token}));
    EXPECT_EQ(coins->CountUncollected(), 1);
    EXPECT_EQ(engine->CountBoardSpecials(), 1) << "an uncollected coin counts as a special";
}

// Each case gets its own row, so a coin collected by an earlier case cannot affect the next. The
// update before the change is the control: it shows that the change, not the update alone,
// collects the coin.
TEST_F(CoinTokenLogicTest, ACoinIsCollectedWhenItsGemIsMatchedHitChangedOrGone) {
    struct Case {
        const char* what;
        void (*apply)(Gem*);
    };
    const Case cases[] = {
        {"matched", [](Gem* g) { g->SetMatched(1); }},
        {"hit", [](Gem* g) { g->SetHitState(true); }},
        {"changed kind", [](Gem* g) { g->SetKind(2, true); }},
        {"flagged", [](Gem* g) { g->SetAuxFlag2(true); }},
        {"gone without a match", [](Gem* g) { g->SetShattered(true); }},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoinToken* token = CoinOn(row, 1);
        coins->OnBoardUpdated();
        EXPECT_FALSE(token->collected) << "an untouched gem keeps its coin";
        c.apply(At(row, 1));
        coins->OnBoardUpdated();
        EXPECT_TRUE(token->collected);
        // The points set on collection are separate from the coin's value of 100: points go to the
        // score, while the value is what GetCollectedValue adds up.
        EXPECT_EQ(token->points, 1250);
        EXPECT_EQ(handler.collected.back(), token);
        ++row;
    }
}

// Collecting only stores the points on the token; AwardCoins moves them to the score keeper and
// sets them to 0. That zero is what makes the second call add nothing, so the gain stays 1250.
TEST_F(CoinTokenLogicTest, ACollectedCoinPaysItsPointsOnceThroughTheScoreKeeper) {
    CoinToken* token = CoinOn(4, 4);
    At(4, 4)->SetMatched(2);
    coins->OnBoardUpdated();
    const int64_t before = engine->GetScoreKeeper()->GetTotal();
    coins->AwardCoins();
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal() - before, 1250);
    EXPECT_EQ(token->points, 0);
    coins->AwardCoins();
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal() - before, 1250);
}

TEST_F(CoinTokenLogicTest, DetonatingEverySpecialCollectsEveryCoinOnTheNextUpdate) {
    CoinToken* a = CoinOn(1, 1);
    CoinToken* b = CoinOn(6, 6);
    // The detonation itself collects nothing. It moves both timers from -1 to 1, and the following
    // OnBoardUpdated finishes the job.
    engine->DetonateSpecialDudu("boost", 10.0f);
    EXPECT_EQ(a->timer, 1);
    EXPECT_EQ(b->timer, 1);
    coins->OnBoardUpdated();
    EXPECT_TRUE(a->collected);
    EXPECT_TRUE(b->collected);
    // With both coins already in, there is nothing left to schedule, hence 0.
    EXPECT_EQ(coins->CollectAllSoon(), 0);
}

TEST_F(CoinTokenLogicTest, CoinsLandOnlyOnNewYellowDuduAndOnlyAfterTheWait) {
    std::vector<Gem*> fresh = Refill({0, 1, 2, 3});
    // Colour and kind are set by hand so the outcome does not hang on what the refill dealt. All
    // four gems get colour 3, then the second is ruled out by its kind, leaving three candidates.
    for (Gem* gem : fresh) gem->SetColor(3);
    fresh[1]->SetKind(2, true);

    coins->OnAfterLiveSpawn();  // the wait has not run out
    EXPECT_TRUE(coins->GetCandidates().empty());

    // Opens the wait. With the rate at 0 all three candidates are tried, giving three chance
    // lines, and since a miss does not restart the countdown the next spawn may try again.
    coins->SetSpawnCountdown(0);
    engine->GetDefaultConfig()->coinDropRate = 0.0f;  // every chance misses
    logger.lines.clear();
    coins->OnAfterLiveSpawn();
    EXPECT_EQ(coins->GetCandidates(), (std::vector<Gem*>{fresh[0], fresh[2], fresh[3]}));
    EXPECT_EQ(logger.Count("\nREPLAY : SpawnCoin chance"), 3);
    EXPECT_TRUE(coins->GetTokens().empty());
    EXPECT_LE(coins->GetSpawnCountdown(), 0);

    engine->GetDefaultConfig()->coinDropRate = 1.0f;  // the first chance hits
    logger.lines.clear();
    const size_t logBefore = engine->GetReplayLog().size();
    // Same candidates, but now the first chance hits and ends the trying: one chance line instead
    // of three, then one index line for the gem picked. The hit restarts the wait at 1000 and adds
    // one replay entry carrying that gem's id.
    coins->OnAfterLiveSpawn();
    ASSERT_EQ(coins->GetTokens().size(), 1u);
    EXPECT_EQ(logger.Count("\nREPLAY : SpawnCoin chance"), 1);
    int indexLines = 0;
    // rfind with position 0 matches only at the start of the line, and the comparison adds 0 or 1.
    for (const std::string& line : logger.lines) indexLines += line.rfind("\nREPLAY : SpawnCoin index ", 0) == 0;
    EXPECT_EQ(indexLines, 1);
    EXPECT_EQ(coins->GetSpawnCountdown(), 1000);
    ASSERT_EQ(engine->GetReplayLog().size(), logBefore + 1);
    EXPECT_EQ(engine->GetReplayLog().back()->GetCode(), KruspLogic::kCodeCoinToken);
    EXPECT_EQ(engine->GetReplayLog().back()->GetInt(1), coins->GetTokens()[0]->gem->GetId());
}

TEST_F(CoinTokenLogicTest, NoCoinsDuringTheLastHurrahOrWhenSwitchedOff) {
    std::vector<Gem*> fresh = Refill({5});
    fresh[0]->SetColor(3);
    // An open wait and a certain hit leave the switch, and later the last hurrah, as the only
    // things that can hold a coin back.
    coins->SetSpawnCountdown(0);
    engine->GetDefaultConfig()->coinDropRate = 1.0f;
    coins->SetCoinsEnabled(false);
    coins->OnAfterLiveSpawn();
    EXPECT_TRUE(coins->GetTokens().empty());
    // Switched on again before the last hurrah starts; otherwise the second check would pass
    // because of the switch.
    coins->SetCoinsEnabled(true);
    engine->GetLastHurrahLogic()->Start();
    coins->OnAfterLiveSpawn();
    EXPECT_TRUE(coins->GetTokens().empty());
}

TEST_F(CoinTokenLogicTest, TheClockRunsTheWaitDown) {
    const int before = coins->GetSpawnCountdown();
    Tick(3);
    EXPECT_EQ(coins->GetSpawnCountdown(), before - 3);
}

TEST_F(CoinTokenLogicTest, TheCoinPhaseCollectsBoardCoinsOnePerStepWithoutPoints) {
    CoinToken* late = CoinOn(6, 2);
    CoinToken* early = CoinOn(1, 5);
    // Calls 1 to 24 only count down. The coin at row 1 was placed second but goes first, and the
    // one at row 6 waits for call 50.
    for (int call = 1; call < 25; ++call) coins->CollectCoinsTick();
    EXPECT_FALSE(early->collected);
    coins->CollectCoinsTick();  // the 25th call is the first step
    EXPECT_TRUE(early->collected) << "cell order, not placing order";
    EXPECT_FALSE(late->collected);
    // The coin phase leaves the points at 0, unlike a collection through OnBoardUpdated, which
    // gives 1250.
    EXPECT_EQ(early->points, 0);
    for (int call = 0; call < 25; ++call) coins->CollectCoinsTick();
    EXPECT_TRUE(late->collected);
    EXPECT_FALSE(coins->IsAllCollected());
}

// A multiplier of 4 is three levels above 1, so steps 1, 2 and 3 each turn one level into a coin.
// Four more steps end the phase: 3 + 4 = 7 steps, or 175 calls, within the loop's limit of 250.
// The three coins count as collected, 3 * 100 = 300.
TEST_F(CoinTokenLogicTest, MultiplierLevelsBecomeBonusCoinsStepByStep) {
    ASSERT_TRUE(engine->GetMultiplierGemLogic()->SetMultiplier(4));
    // Needed for the stepwise bonus coins: without this score the same multiplier yields none.
    engine->GetScoreKeeper()->AddScore(5000, nullptr);
    int step = 0;
    std::vector<int> bonusAtStep;
    for (int call = 1; call <= 25 * 10 && !coins->IsCoinsDone(); ++call) {
        const size_t before = coins->GetTokens().size();
        coins->CollectCoinsTick();
        if (call % 25 == 0) {
            ++step;
            if (coins->GetTokens().size() > before) bonusAtStep.push_back(step);
        } else {
            EXPECT_EQ(coins->GetTokens().size(), before) << "only every 25th call is a step";
        }
    }
    EXPECT_EQ(bonusAtStep, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(step, 7) << "done on the fourth step after the last bonus coin";
    EXPECT_TRUE(coins->IsCoinsDone());
    EXPECT_EQ(coins->GetMultiplierLevel(), 1);
    EXPECT_EQ(coins->GetCollectedValue(false), 300u);
    // Coins added step by step do not go through OnBonusCoinsAdded; a skip does report them there.
    EXPECT_TRUE(handler.bonus.empty());
}

TEST_F(CoinTokenLogicTest, ASkipPaysEveryBonusCoinAtOnce) {
    ASSERT_TRUE(engine->GetMultiplierGemLogic()->SetMultiplier(4));
    // Stops one call short of the first step, so the skip is handled by the very next call. That
    // step turns all three levels into coins, reports them in a single callback and clears the
    // request. No score is added here, yet the coins are paid.
    for (int call = 0; call < 24; ++call) coins->CollectCoinsTick();
    coins->RequestSkip();
    coins->CollectCoinsTick();
    EXPECT_EQ(coins->GetTokens().size(), 3u);
    EXPECT_EQ(handler.bonus, (std::vector<int>{3}));
    EXPECT_EQ(coins->GetMultiplierLevel(), 1);
    EXPECT_FALSE(coins->IsSkipRequested());
    EXPECT_EQ(CallsUntilDone(), 25 * 4);
}

TEST_F(CoinTokenLogicTest, BelowTheScoreThresholdLevelsGiveNoBonusCoins) {
    ASSERT_TRUE(engine->GetMultiplierGemLogic()->SetMultiplier(4));
    // With no coins to give, only the four closing steps remain, 100 calls.
    EXPECT_EQ(CallsUntilDone(), 25 * 4);
    EXPECT_TRUE(coins->GetTokens().empty());
}

TEST_F(CoinTokenLogicTest, ACoinWhoseGemLeftTheBoardDoesNotHoldTheEndOfTheRound) {
    CoinToken* token = CoinOn(7, 7);
    // The gem leaves without the token timers seeing it go.
    At(7, 7)->SetShattered(true);
    engine->RefillBoard(true, false);
    ASSERT_FALSE(token->collected);
    // The cell now holds another gem, so the token can no longer be found through the board. The
    // phase must still close it, with no points.
    ASSERT_NE(At(7, 7), token->gem);
    EXPECT_GT(CallsUntilDone(), 0);
    EXPECT_TRUE(token->collected);
    EXPECT_EQ(token->points, 0);
}

TEST_F(CoinTokenLogicTest, CollectedValues) {
    for (int column : {1, 3, 5}) {
        CoinOn(2, column);
        At(2, column)->SetMatched(1);
    }
    coins->OnBoardUpdated();
    EXPECT_EQ(coins->GetCollectedValue(false), 300u);
    // Only the address matters: the token keeps it as given, to tell where the coin came from.
    int source = 0;
    // Off-board coins live in their own list and count only when asked for: 300 without them, 300
    // + 50 = 350 with them. They are still reported through OnCoinCollected.
    coins->AddOffBoardCoinFrom(50, &source);
    EXPECT_EQ(coins->GetCollectedValue(false), 300u);
    EXPECT_EQ(coins->GetCollectedValue(true), 350u);
    EXPECT_EQ(coins->GetOffBoardTokens().back()->source, &source);
    EXPECT_TRUE(coins->GetOffBoardTokens().back()->offBoard);
    EXPECT_EQ(handler.collected.back(), coins->GetOffBoardTokens().back());
}

// The coin, the skip request and the multiplier are moved off their starting values first, so the
// checks show that Reset restores them.
TEST_F(CoinTokenLogicTest, ResetClearsTheRound) {
    CoinOn(1, 1);
    coins->RequestSkip();
    ASSERT_TRUE(engine->GetMultiplierGemLogic()->SetMultiplier(3));
    coins->Reset();
    EXPECT_TRUE(coins->GetTokens().empty());
    EXPECT_EQ(coins->GetMultiplierLevel(), 1);
    EXPECT_EQ(coins->GetSpawnCountdown(), 1000);
    EXPECT_EQ(coins->GetCollectionCountdown(), 25);
    EXPECT_EQ(coins->GetFinalCountdown(), 3);
    EXPECT_FALSE(coins->IsSkipRequested());
    EXPECT_FALSE(coins->IsCoinsDone());
}

}  // namespace
}  // namespace KruspTest
