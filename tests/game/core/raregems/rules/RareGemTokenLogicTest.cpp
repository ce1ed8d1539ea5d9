// Rare-gem tokens: placement, drops (chance, cooldown, limits), release, collection and the gift
// conversion, and the settling of collections the board never finishes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemToken.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/replay/ReplayData.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::KruspRandom;
using KruspCore::RareGemToken;
using KruspCore::RareGemTokenLogic;
using KruspCore::RGLogic;

// Tests the token logic step by step, from placing and dropping tokens to releasing and collecting
// them. Begin configures a token gem, attaches a board double that hears of added and exploded
// tokens, and starts a round that places the first token. The tests then call the logic directly
// instead of playing. Random outcomes are pinned down by searching for a seed whose first draws
// have the wanted results and seeding the stream just before the call. The trace lines and the
// replay log show which draws were made and what was recorded.
constexpr const char* kChanceLine = "\nREPLAY : RareGemTokenLogic chance";

// A seed whose first draws on a fresh stream pass the test in order.
template <typename Test>
int FindSeed(Test test) {
    // Every seed is tried on a new stream, so the test sees the draws in the order the logic will
    // make them. The search ends at the first seed that passes, which means values stored by the
    // test belong to the returned seed. If none passes the result is -1.
    for (int seed = 1; seed < 200000; ++seed) {
        KruspRandom stream(nullptr);
        stream.Seed(seed);
        if (test(stream)) return seed;
    }
    return -1;
}

class TokenTest : public EngineTest {
protected:
    // Provider, gem settings and board double must be in place before StartRound, since that call
    // places the first token and announces it. With the defaults the gem has colour 3 and its
    // tokens are worth 10.
    void Begin(const std::string& type, int color = 3, int value = 10) {
        names = std::make_unique<FixedRareGemName>("tokenGem");
        engine->GetRareDuduLogic()->SetNameProvider(names.get());
        rg = ConfigureTokenGem(*engine, "tokenGem", type, color, value);
        board_double = std::make_unique<TokenBoardDouble>(engine.get());
        StartRound();
    }
    RareGemTokenLogic& tokens() { return *engine->GetRareGemTokenLogic(); }
    // The first plain gem without a token, from the bottom-right cell backwards.
    Gem* PlainGem(int skip = 0) {
        // The search runs from index 62 down to 0. Because of the short circuit, skip is lowered
        // only for gems that pass the first two tests: 0 returns the first match, 1 the second.
        // Null means there were too few.
        for (int i = 62; i >= 0; --i) {
            Gem* gem = engine->GetGemAtIndex(i);
            if (gem->GetKind() == KruspCore::kGemNormal && !tokens().GemHasToken(gem) && skip-- == 0) return gem;
        }
        return nullptr;
    }
    // Recolours the last spawn so that exactly the given cells have the colour.
    void OnlyTheseHaveColor(int color, const std::vector<int>& cells) {
        // The whole spawn first gets a filler colour that differs from the wanted one, 1 in
        // general and 2 when the wanted colour is 1. Only then are the listed cells coloured.
        for (Gem* gem : board().GetNewDudu()) gem->SetColor(color == 1 ? 2 : 1);
        for (int cell : cells) engine->GetGemAtIndex(cell)->SetColor(color);
    }

    std::unique_ptr<FixedRareGemName> names;
    std::unique_ptr<TokenBoardDouble> board_double;
    RGLogic* rg = nullptr;
};

// ---- Placement -------------------------------------------------------------------------------

TEST_F(TokenTest, TheFirstTokenGoesOnAPlainGemOffTheCornersAndMakesItAFlameGem) {
    Begin(RGLogic::kTokenCoin);
    ASSERT_EQ(tokens().GetTokens().size(), 1u);
    const RareGemToken* token = tokens().GetTokens().front();
    ASSERT_NE(token->gem, nullptr);
    EXPECT_FALSE(token->gem->IsBottomCorner());
    EXPECT_EQ(token->gem->GetKind(), KruspCore::kGemFlame);
    EXPECT_EQ(token->gem->GetProtectTicks(), 0) << "a direct change: no creation protection";
    EXPECT_EQ(token->index, 0);
    EXPECT_EQ(token->value, 10);
    EXPECT_TRUE(tokens().GemHasToken(token->gem));
    EXPECT_EQ(board_double->added, 1);
    EXPECT_EQ(tokens().CountTokensOnBoard(), 1);
    // The choice of gem is traced as a draw, which a replay has to repeat at the same point of the
    // stream.
    EXPECT_GT(logger.Count("\nREPLAY : GetRandomGem"), 0) << "drawn on the spawn stream";
}

TEST_F(TokenTest, AGiftTokenLeavesItsGemsKindAndAGemCarriesOneTokenAtMost) {
    Begin(RGLogic::kTokenGift);
    Gem* gem = tokens().GetTokens().front()->gem;
    EXPECT_EQ(gem->GetKind(), KruspCore::kGemNormal);
    EXPECT_TRUE(tokens().IsGiftTokenGem(gem));
    // A second placement on the same gem must change neither the list nor the number of
    // announcements.
    tokens().PlaceToken(gem);
    EXPECT_EQ(tokens().GetTokens().size(), 1u);
    EXPECT_EQ(board_double->added, 1);
}

TEST_F(TokenTest, NothingHappensWithoutAnActiveTokenGem) {
    names = std::make_unique<FixedRareGemName>("zuvevadod");
    engine->GetRareDuduLogic()->SetNameProvider(names.get());
    StartRound();
    EXPECT_TRUE(tokens().GetTokens().empty());
    // Even a direct request is refused, because the active gem is not a token gem.
    tokens().PlaceToken(At(3, 3));
    EXPECT_FALSE(tokens().GemHasToken(At(3, 3)));
    EXPECT_FALSE(tokens().CanDropToken());
}

TEST_F(TokenTest, StandaloneTokensAreAnnouncedButKeptOutOfTheLists) {
    Begin(RGLogic::kTokenCoin);
    // Only the address of this variable is used, as a stand-alone place to tie the token to.
    int anchor = 0;
    tokens().AddStandaloneToken(7, &anchor);
    // One announcement comes from the round's first token and one from the stand-alone token.
    EXPECT_EQ(board_double->added, 2);
    EXPECT_EQ(board_double->exploded, 1);
    EXPECT_EQ(tokens().GetTokens().size(), 1u);
    EXPECT_EQ(tokens().GetInFlight(), 0);
    // The 7 comes from the stand-alone token alone; the first token, worth 10, is still on the
    // board.
    EXPECT_EQ(tokens().GetCollectedValue(), 7) << "the coin board finished it at once";
}

// ---- Drops -----------------------------------------------------------------------------------

struct CandidateCase {
    int color;
    // True for the wildcard colour, where each plain new gem qualifies whatever its own colour.
    bool everyPlainGem;
};

TEST_F(TokenTest, CandidatesArePlainNewDuduOfTheGemsColourOrAllWithTheWildcard) {
    Begin(RGLogic::kTokenGift);
    for (const CandidateCase c : {CandidateCase{3, false}, CandidateCase{8, true}}) {
        rg->SetColor(static_cast<float>(c.color));
        // The list has to be rebuilt on each call. If the second pass added to the first, its size
        // would exceed the count made below.
        tokens().CollectDropCandidates();
        size_t expected = 0;
        // Counts by kind and colour alone and makes no exception for a gem that already carries a
        // token.
        for (Gem* gem : board().GetNewDudu()) {
            if (gem->GetKind() == KruspCore::kGemNormal && (c.everyPlainGem || gem->GetColor() == c.color)) ++expected;
        }
        EXPECT_EQ(tokens().GetCandidates().size(), expected) << c.color;
        if (!c.everyPlainGem) {
            for (Gem* gem : tokens().GetCandidates()) EXPECT_EQ(gem->GetColor(), c.color);
        }
    }
}

TEST_F(TokenTest, FailedChanceDrawsAreTracedAndLeaveTheCooldownForTheNextRefill) {
    Begin(RGLogic::kTokenGift);
    // Fixes the number of candidates at three, so that the number of chance draws is known in
    // advance.
    OnlyTheseHaveColor(3, {10, 20, 30});
    tokens().CollectDropCandidates();
    ASSERT_EQ(tokens().GetCandidates().size(), 3u);
    // The lambda has to make the same draws as the logic, in the same order and with the same
    // chance of 0.5; otherwise the seed found would not lead to three misses.
    const int seed = FindSeed([](KruspRandom& r) { return !r.Chance(0.5f) && !r.Chance(0.5f) && !r.Chance(0.5f); });
    ASSERT_GT(seed, 0);
    tokens().GetRandom()->Seed(seed);
    // Read beforehand, so the test can show that a refill without a drop does not restart the
    // waiting time.
    const int cooldown = tokens().GetCooldownLeft();
    logger.lines.clear();
    tokens().TryDropToken();
    EXPECT_EQ(logger.Count(kChanceLine), 3);
    // Three lines in all, each a chance line, prove that no candidate index was drawn after the
    // misses.
    EXPECT_EQ(logger.lines.size(), 3u) << "no index line";
    EXPECT_EQ(tokens().GetTokens().size(), 1u);
    EXPECT_EQ(tokens().GetCooldownLeft(), cooldown);
}

TEST_F(TokenTest, ASuccessfulChanceDrawPlacesOneTokenOnTheDrawnCandidateAndRecordsIt) {
    Begin(RGLogic::kTokenGift);
    OnlyTheseHaveColor(3, {10, 20, 30});
    tokens().CollectDropCandidates();
    int expectedIndex = -1;
    // Looks for a miss, then a hit, then notes the index drawn next. The logic stops rolling at
    // the first hit, so two chance lines are expected for three candidates. The index is a
    // separate draw: the token may land on a different candidate from the one whose roll
    // succeeded.
    const int seed = FindSeed([&](KruspRandom& r) {
        if (r.Chance(0.5f) || !r.Chance(0.5f)) return false;
        expectedIndex = r.NextIntInRange(0.0f, 3.0f);
        return true;
    });
    ASSERT_GT(seed, 0);
    engine->Resume();
    engine->StartGame();  // seeds the drop stream with the game seed
    // Has to follow StartGame, which would otherwise replace the chosen seed with that of the
    // game.
    tokens().GetRandom()->Seed(seed);
    logger.lines.clear();
    tokens().TryDropToken();
    EXPECT_EQ(logger.Count(kChanceLine), 2);
    EXPECT_EQ(logger.Count("\nREPLAY : RareGemTokenLogic index " + std::to_string(expectedIndex)), 1);
    ASSERT_EQ(tokens().GetTokens().size(), 2u);
    EXPECT_EQ(tokens().GetTokens().back()->gem, tokens().GetCandidates()[static_cast<size_t>(expectedIndex)]);
    // A drop starts the full waiting time again, in contrast to the failed rolls above.
    EXPECT_EQ(tokens().GetCooldownLeft(), tokens().GetCooldownReset());
    // The drop must be the latest entry in the log, and its second value names the gem that
    // received the token.
    const KruspCore::ReplayData* entry = engine->GetReplayLog().back();
    EXPECT_EQ(entry->GetCode(), KruspLogic::kCodeRareGemToken);
    EXPECT_EQ(entry->GetInt(1), tokens().GetTokens().back()->gem->GetId());
}

TEST_F(TokenTest, LimitsPerRoundAndOnTheBoard) {
    Begin(RGLogic::kTokenGift);
    rg->SetMaxPerGame(5);
    // The token from the start of the round plus these four reach the limit of five.
    for (int i = 0; i < 4; ++i) tokens().PlaceToken(PlainGem());
    ASSERT_EQ(tokens().GetTokens().size(), 5u);
    EXPECT_FALSE(tokens().CanDropToken());
    // Walks over a copy of the list, so the loop stays valid if a release changes the original.
    for (RareGemToken* token : std::vector<RareGemToken*>(tokens().GetTokens())) tokens().ReleaseToken(token);
    EXPECT_FALSE(tokens().CanDropToken()) << "released tokens still count for the round";

    // A limit of -1 means no limit per round. Of the seven tokens placed by then five are
    // released, so two are on the board and the screen limit of 2 is reached; releasing one more
    // makes room again.
    rg->SetMaxPerGame(-1);
    rg->SetMaxPerScreen(2);
    tokens().PlaceToken(PlainGem());
    tokens().PlaceToken(PlainGem());
    EXPECT_FALSE(tokens().CanDropToken());
    tokens().ReleaseToken(tokens().GetTokens().back());
    EXPECT_TRUE(tokens().CanDropToken());
}

TEST_F(TokenTest, CooldownComesFromTheGemInSecondsOrFromTheRuleSet) {
    // Set before the round begins. The gem brings no waiting time of its own here, so the 700
    // ticks of the rule set apply.
    engine->GetDefaultConfig()->rareGemTokenValue4 = 700;
    Begin(RGLogic::kTokenCoin);
    engine->Resume();
    engine->StartGame();
    EXPECT_EQ(tokens().GetCooldownReset(), 700);
    EXPECT_TRUE(tokens().IsRegistered());
    // The end of the game takes the logic off its registration and empties the token list.
    engine->NotifyGameFinished();
    EXPECT_FALSE(tokens().IsRegistered());
    EXPECT_TRUE(tokens().GetTokens().empty());

    // The gem's own value is in seconds and takes precedence: 10 seconds at 100 ticks each make
    // 1000, and one time change brings that down to 999.
    rg->SetCooldown(10);
    StartRound();
    engine->StartGame();
    EXPECT_EQ(tokens().GetCooldownReset(), 1000);
    EXPECT_EQ(tokens().GetCooldownLeft(), 1000);
    tokens().OnTimeChange(0);
    EXPECT_EQ(tokens().GetCooldownLeft(), 999);
    // While cooling down a refill tries nothing.
    tokens().DropAfterRefill();
    // The waiting time is tested before candidates are gathered, so the list stays empty and no
    // draw is used up.
    EXPECT_TRUE(tokens().GetCandidates().empty());
}

// ---- Release -----------------------------------------------------------------------------

TEST_F(TokenTest, ATokenIsReleasedWhenItsGemLeavesItsRestingState) {
    Begin(RGLogic::kTokenGift);
    engine->StartGame();
    RareGemToken* token = tokens().GetTokens().front();
    tokens().UpdateTokens();
    EXPECT_FALSE(token->released) << "a resting gem keeps its token";

    // A gem with a running timer has not gone off yet, so its token has to wait for the timer.
    token->gem->StartTimer(5.0f);
    tokens().UpdateTokens();
    EXPECT_FALSE(token->released) << "a timed detonation still counting down";

    // The timer is cleared as well as the state set; a timer still running would hold the token
    // back, as just shown.
    token->gem->SetTimer(0.0f);
    token->gem->SetDetonationState(true);
    tokens().UpdateTokens();
    EXPECT_TRUE(token->released);
    EXPECT_EQ(token->gem->GetPoints(), 10000);
    EXPECT_EQ(tokens().GetReleasedTokens().size(), 1u);
    EXPECT_EQ(board_double->exploded, 1);
    // Released but not yet collected: the token no longer counts on the board, yet it keeps the
    // logic busy until its collection is finished.
    EXPECT_EQ(tokens().GetInFlight(), 1);
    EXPECT_TRUE(tokens().IsBusy());
    EXPECT_EQ(tokens().CountTokensOnBoard(), 0);
}

TEST_F(TokenTest, ExplodeAllTokensReleasesEveryTokenOnTheNextUpdate) {
    Begin(RGLogic::kTokenCoin);
    engine->StartGame();
    for (int i = 0; i < 3; ++i) tokens().PlaceToken(PlainGem());
    ASSERT_EQ(tokens().GetTokens().size(), 4u);
    // For coin tokens the call only prepares the release: it returns the number of tokens
    // affected, and their gems stay in play until UpdateTokens releases them. With all four
    // released, a second call finds none.
    EXPECT_EQ(tokens().ExplodeAllTokens(-1), 4);
    EXPECT_TRUE(tokens().GetReleasedTokens().empty());
    for (const RareGemToken* token : tokens().GetTokens()) EXPECT_FALSE(token->gem->IsLocked());
    tokens().UpdateTokens();
    EXPECT_EQ(tokens().GetReleasedTokens().size(), 4u);
    EXPECT_EQ(tokens().ExplodeAllTokens(-1), 0);
}

TEST_F(TokenTest, ExplodeAllTokensSetsGiftDuduOffAtOnce) {
    Begin(RGLogic::kTokenGift);
    Gem* gem = tokens().GetTokens().front()->gem;
    // A gift gem is taken out of play within the call itself and receives the given move id. Its
    // token is released later, so a repeated call still counts it.
    EXPECT_EQ(tokens().ExplodeAllTokens(7), 1);
    EXPECT_TRUE(gem->IsLocked()) << "out of play";
    EXPECT_EQ(gem->GetMoveId(), 7);
    EXPECT_EQ(tokens().ExplodeAllTokens(7), 1) << "not released yet";
}

TEST_F(TokenTest, AMatchedGiftGemGoesOutOfPlayAndBlastsOnce) {
    Begin(RGLogic::kTokenGift);
    Gem* gem = tokens().GetTokens().front()->gem;
    // The match alone locks the gem, which the gift conversion later depends on. The destruction
    // that follows gives the 10000 points.
    tokens().OnGemMatched(gem);
    EXPECT_TRUE(gem->IsLocked());
    tokens().OnGemDestroyed(gem);
    EXPECT_EQ(gem->GetPoints(), 10000);
    // Other dudu are left alone.
    Gem* plain = PlainGem();
    // The gem has no token, so the notification must pass it by.
    tokens().OnGemShattered(plain);
    EXPECT_FALSE(plain->IsLocked());
}

// A coin or time token's gem taken off the board is marked destroyed and goes off as its own
// cause; the next update releases its token.
TEST_F(TokenTest, ADestroyedCoinOrTimeGemIsMarkedDestroyedAndGoesOffItself) {
    // Each pass begins a new round with new doubles, which is why the number of released tokens is
    // 1 both times and does not reach 2.
    for (const std::string type : {RGLogic::kTokenCoin, RGLogic::kTokenTime}) {
        Begin(type);
        Gem* gem = tokens().GetTokens().front()->gem;
        ASSERT_FALSE(gem->IsShattered()) << type;
        tokens().OnGemDestroyed(gem);
        EXPECT_EQ(gem->GetPoints(), 10000) << type;
        EXPECT_TRUE(gem->IsShattered()) << type;
        EXPECT_TRUE(gem->IsHit()) << type << ": goes off";
        EXPECT_FALSE(gem->IsLocked()) << type << ": stays in play";
        tokens().UpdateTokens();
        EXPECT_EQ(tokens().GetReleasedTokens().size(), 1u) << type;
    }
}

// ---- Collection --------------------------------------------------------------------------

TEST_F(TokenTest, ACoinCollectionAddsItsValueAndATimeCollectionAddsClockTime) {
    Begin(RGLogic::kTokenTime, 3, 4);
    engine->Resume();
    engine->StartGame();
    RareGemToken* token = tokens().GetTokens().front();
    tokens().ReleaseToken(token);
    ASSERT_EQ(tokens().GetInFlight(), 1);
    // The time bonus goes through the engine's queue, so the test compares the queue length before
    // and after instead of reading the clock.
    const size_t queued = engine->GetApplyQueueSize();
    tokens().TokenDidFinishCollectionAnimation(token);
    EXPECT_EQ(tokens().GetInFlight(), 0);
    EXPECT_EQ(tokens().GetCollectedValue(), 4);
    EXPECT_EQ(engine->GetApplyQueueSize(), queued + 1) << "the time is applied by the engine";
    const KruspCore::ReplayData* entry = engine->GetReplayLog().back();
    EXPECT_EQ(entry->GetCode(), KruspLogic::kCodeTimeBonus);
    // The token's value of 4 counts as seconds, recorded as 400 ticks.
    EXPECT_EQ(entry->GetInt(2), 400);

    // A second report of the same collection changes nothing.
    tokens().TokenDidFinishCollectionAnimation(token);
    EXPECT_EQ(tokens().GetInFlight(), 0);
    EXPECT_EQ(tokens().GetCollectedValue(), 4);
}

TEST_F(TokenTest, DuringTheLastHurrahOnlyGiftCollectionsCount) {
    Begin(RGLogic::kTokenTime, 3, 4);
    RareGemToken* token = tokens().GetTokens().front();
    tokens().ReleaseToken(token);
    // Started between release and collection: what counts is the moment the collection ends, not
    // the moment of release. The token still leaves the in-flight count, or the logic would stay
    // busy.
    engine->GetLastHurrahLogic()->Start();
    const size_t logged = engine->GetReplayLog().size();
    tokens().TokenDidFinishCollectionAnimation(token);
    EXPECT_EQ(tokens().GetInFlight(), 0);
    EXPECT_EQ(tokens().GetCollectedValue(), 0);
    EXPECT_EQ(engine->GetReplayLog().size(), logged) << "no time added";
}

// The gift conversion by the spawn-stream draw, and by the gem's kind before it.
struct GiftCase {
    // The result wanted from the draw over the range 0 to 6.
    int draw;
    // The kind to give the gem before the match; 0 leaves it as it was spawned.
    int kindBefore;
    int kindAfter;
};

class GiftConversionTest : public TokenTest, public ::testing::WithParamInterface<GiftCase> {};

TEST_P(GiftConversionTest, TheDrawAndTheGemsKindDecideTheSpecialGem) {
    const GiftCase c = GetParam();
    Begin(RGLogic::kTokenGift, 3, 6);
    RareGemToken* token = tokens().GetTokens().front();
    Gem* gem = token->gem;
    if (c.kindBefore != 0) gem->SetKind(c.kindBefore, true);
    // Takes the gem out of play. This is a condition for the conversion, and a gem that is still
    // in play keeps its kind.
    tokens().OnGemMatched(gem);
    ASSERT_TRUE(gem->IsLocked());
    tokens().ReleaseToken(token);
    const int seed = FindSeed([&](KruspRandom& r) { return r.NextIntInRange(0.0f, 6.0f) == c.draw; });
    // Seeded directly before the collection ends, so that the conversion makes the first draw of
    // the stream and gets the searched value.
    engine->GetSpawnRandom()->Seed(seed);
    logger.lines.clear();
    tokens().TokenDidFinishCollectionAnimation(token);
    EXPECT_EQ(logger.Count("\nREPLAY : RareGemTokenLogic::TokenDidFinishCollectionAnimation"), 1);
    EXPECT_EQ(gem->GetKind(), c.kindAfter);
    EXPECT_FALSE(tokens().GemHasToken(gem));
    EXPECT_FALSE(gem->IsLocked()) << "back in play";
    EXPECT_EQ(tokens().GetCollectedValue(), 6);
}

// Draws 0 to 2 give kind 2, draws 3 and 4 give kind 3, and draw 5 gives kind 4. In the last two
// cases the gem is special already: draw 1 would give kind 2, but the gem of kind 3 keeps its
// kind, as does the one of kind 5.
INSTANTIATE_TEST_SUITE_P(Draws, GiftConversionTest,
                         ::testing::Values(GiftCase{0, 0, 2}, GiftCase{1, 0, 2}, GiftCase{2, 0, 2},
                                           GiftCase{3, 0, 3}, GiftCase{4, 0, 3}, GiftCase{5, 0, 4},
                                           GiftCase{1, 3, 3}, GiftCase{0, 5, 5}));

TEST_F(TokenTest, AGiftGemStillInPlayIsNotConvertedButItsValueCounts) {
    Begin(RGLogic::kTokenGift, 3, 6);
    RareGemToken* token = tokens().GetTokens().front();
    // Released without a match beforehand, so the gem was not locked. The conversion and its draw
    // are skipped, which also leaves the spawn stream where it was.
    tokens().ReleaseToken(token);
    logger.lines.clear();
    tokens().TokenDidFinishCollectionAnimation(token);
    EXPECT_TRUE(logger.lines.empty()) << "no draw";
    EXPECT_EQ(token->gem->GetKind(), KruspCore::kGemNormal);
    EXPECT_EQ(tokens().GetCollectedValue(), 6);
}

TEST_F(TokenTest, CountersAddUpToTheTokensCollected) {
    Begin(RGLogic::kTokenCoin);
    // Two tokens counted in play and one in the Last Hurrah make three collected. The counters do
    // not touch the value sum, which stays at the 10 of the one placed token.
    tokens().CountToken();
    tokens().CountToken();
    tokens().CountTokenInLastHurrah();
    EXPECT_EQ(tokens().GetTokensCounted(), 2);
    EXPECT_EQ(tokens().GetTokensCountedInLastHurrah(), 1);
    EXPECT_EQ(tokens().GetTokensCollected(), 3);
    EXPECT_EQ(tokens().GetTokenValueSum(), 10);
}

// ---- Collections nobody finishes ---------------------------------------------------------

TEST_F(TokenTest, WithoutABoardSideACollectionFinishesAtOnce) {
    Begin(RGLogic::kTokenGift);
    // With the double gone nobody is left to report the end of the collection, so the release
    // itself has to finish it; otherwise the logic would stay busy.
    board_double.reset();
    RareGemToken* token = tokens().GetTokens().front();
    tokens().ReleaseToken(token);
    EXPECT_EQ(tokens().GetInFlight(), 0);
    EXPECT_FALSE(tokens().IsBusy());
}

TEST_F(TokenTest, CollectionsStillInFlightSettleOnceTheClockHasRunOut) {
    Begin(RGLogic::kTokenGift);
    engine->StartGame();
    board_double->holdCollections = true;
    RareGemToken* token = tokens().GetTokens().front();
    tokens().ReleaseToken(token);
    // Twice the settling time passes without effect, because time remains on the clock and the
    // board may still be showing the collection.
    for (int i = 0; i < 2 * RareGemTokenLogic::kSettleTicks; ++i) tokens().UpdateTokens();
    EXPECT_TRUE(tokens().IsBusy()) << "while the round runs the board may still show it";

    // A single update is enough once the clock is at zero, so the time already spent in flight
    // counts. Settling also credits the token's value of 10.
    engine->GetTimerLogic()->SetRemaining(0);
    tokens().UpdateTokens();
    EXPECT_FALSE(tokens().IsBusy()) << "long enough in flight: settled";
    EXPECT_EQ(tokens().GetCollectedValue(), 10);
}

}  // namespace
}  // namespace KruspTest
