// How the engine reaches the rare-gem powers: the coloured flame-gem drop, the result figure,
// token counts and releases, the rules context's answers and the finisher countdown.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/api/EngineRulesContext.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/finisher/FinisherIndicatorLogic.h"
#include "game/core/finisher/IFinisherIndicator.h"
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

using KruspCore::RGLogic;

// Drives a real engine through short rounds and checks what the rare-gem code leaves behind in it.
// A test activates a gem by id, sets its colour, drop percentage or token type, and then starts a
// round, because the drops and the first token are made while the round starts. Results are read
// from the replay log, the board, the token list and a rules context built on the same engine. The
// last test leaves the gems aside and steps the finisher countdown tick by tick with a counting
// indicator.
class RareGemEngineTest : public EngineTest {
protected:
    // The engine is handed a bare pointer to the name provider, so the fixture keeps the provider
    // in a member. The returned gem is the engine's own object, and later setter calls on it
    // affect the next round.
    RGLogic* Activate(const std::string& id) {
        names = std::make_unique<FixedRareGemName>(id);
        engine->GetRareDuduLogic()->SetNameProvider(names.get());
        return engine->GetRareDuduLogic()->GetOrCreateDynamic(id);
    }
    // Counts the replay entries that record a special gem whose fourth value is the flame kind.
    // The tests expect 0 after a later StartRound, so the count covers the current round and not
    // earlier ones.
    int FlameEntries() const {
        int count = 0;
        for (const KruspCore::ReplayData* entry : engine->GetReplayLog()) {
            if (entry->GetCode() == KruspLogic::kCodeSpecialGem && entry->GetInt(3) == KruspCore::kGemFlame) ++count;
        }
        return count;
    }
    std::unique_ptr<FixedRareGemName> names;
};

TEST_F(RareGemEngineTest, TheActiveGemDropsFlameDuduOfItsColourWhenTheRoundStarts) {
    RGLogic* rg = Activate("redGem");
    rg->SetColor(1.0f);
    rg->SetDropPercentStart(100.0f);
    StartRound();
    int red = 0;
    // The conditional binds more loosely than the two joined tests, so each gem adds 1 only when
    // it is colour 1 and also off the bottom corners.
    for (const Gem* gem : board().GetNewDudu()) red += gem->GetColor() == 1 && !gem->IsBottomCorner() ? 1 : 0;
    // Every red new gem off the corners, at 100 percent: once after the first fill and once more
    // when the gem starts, with one roll per new normal gem each time.
    EXPECT_EQ(FlameEntries(), 2 * red);
    // Two passes over the 64 new gems give 128 draws. Gems of other colours use up a roll too, so
    // the stream advances equally whatever colours were spawned.
    EXPECT_EQ(engine->GetBoardRandom()->GetDrawCount(), 128);

    // A negative percentage turns the start drop off, even though the gem is still active and
    // coloured.
    rg->SetDropPercentStart(-1.0f);
    StartRound();
    EXPECT_EQ(FlameEntries(), 0);

    rg->SetDropPercentStart(100.0f);
    rg->SetTokenType(RGLogic::kTokenCoin);  // a token gem drops no flame dudu
    StartRound();
    EXPECT_EQ(FlameEntries(), 0);
}

TEST_F(RareGemEngineTest, WithoutAnActiveGemNothingDrops) {
    // The gem is created and set up exactly as for a full drop, but no name provider names it, so
    // configuration alone must have no effect.
    RGLogic* rg = engine->GetRareDuduLogic()->GetOrCreateDynamic("redGem");
    rg->SetColor(1.0f);
    rg->SetDropPercentStart(100.0f);
    StartRound();
    EXPECT_EQ(FlameEntries(), 0);
    EXPECT_EQ(engine->GetRareDuduMatchedDestroyed(), 0);
}

TEST_F(RareGemEngineTest, TokensCountAmongTheSpecialsLeftAndAreReleasedByABoardWideDetonation) {
    RGLogic* rg = Activate("giftGem");
    rg->SetTokenType(RGLogic::kTokenGift);
    rg->SetColor(3.0f);
    StartRound();
    const int withToken = engine->CountBoardSpecials();
    // Releasing the single token must lower the specials count by exactly one, whatever other
    // specials the count includes.
    engine->GetRareGemTokenLogic()->ReleaseToken(engine->GetRareGemTokenLogic()->GetTokens().front());
    EXPECT_EQ(engine->CountBoardSpecials(), withToken - 1);

    StartRound();
    Tick();
    ASSERT_TRUE(engine->IsBoardReady());
    // Detonation needs a ready board, hence the tick and the assertion before it. The token is
    // still in the list afterwards, with its countdown set to 1.
    engine->DetonateSpecialDudu("boost", 10.0f);
    const KruspCore::RareGemToken* token = engine->GetRareGemTokenLogic()->GetTokens().front();
    EXPECT_EQ(token->countdown, 1);
    EXPECT_TRUE(token->gem->IsLocked()) << "a gift gem goes off at once";
}

TEST_F(RareGemEngineTest, TheResultFigureFollowsTheKindOfGem) {
    RGLogic* rg = Activate("coinGem");
    rg->SetTokenType(RGLogic::kTokenCoin);
    rg->SetColor(3.0f);
    StartRound();
    // One token counted in normal play and one in the Last Hurrah add up to the figure of 2.
    engine->GetRareGemTokenLogic()->CountToken();
    engine->GetRareGemTokenLogic()->CountTokenInLastHurrah();
    EXPECT_EQ(engine->GetRareDuduMatchedDestroyed(), 2);

    // Changing the name inside the installed provider switches the active gem, and the following
    // round then reports that gem's own figure.
    names->name = "zuvevadod";
    StartRound();
    EXPECT_EQ(engine->GetRareDuduMatchedDestroyed(), 0) << "no white star has gone off yet";
}

TEST_F(RareGemEngineTest, TheRulesContextAnswersForTheActiveGem) {
    // Made before any gem is active and used again after one is, so its answers have to be read
    // from the engine at each call.
    auto context = KruspCore::MakeEngineRulesContext(engine.get());
    StartRound();
    EXPECT_EQ(context->GetCurrentRareGemId(), "");
    EXPECT_EQ(context->GetActiveRareGemColor(), -1);

    RGLogic* rg = Activate("giftGem");
    rg->SetTokenType(RGLogic::kTokenGift);
    rg->SetColor(4.0f);
    StartRound();
    EXPECT_EQ(context->GetCurrentRareGemId(), "giftGem");
    EXPECT_EQ(context->GetActiveRareGemColor(), 4);
    Gem* carrier = engine->GetRareGemTokenLogic()->GetTokens().front()->gem;
    EXPECT_TRUE(context->HasRareGemToken(carrier));
    EXPECT_TRUE(context->RareGemTokenClaimsGem(carrier));
    // Picks a cell that is certain not to be the carrier: (0, 1) if the token sits on (0, 0),
    // otherwise (0, 0).
    Gem* other = carrier == At(0, 0) ? At(0, 1) : At(0, 0);
    EXPECT_FALSE(context->HasRareGemToken(other));

    // The type changes while the token is already placed. The token stays on its gem, but the
    // claim follows the gem's present type.
    rg->SetTokenType(RGLogic::kTokenCoin);
    EXPECT_TRUE(context->HasRareGemToken(carrier));
    EXPECT_FALSE(context->RareGemTokenClaimsGem(carrier)) << "only gift tokens claim their gem";
}

class CountingIndicator : public KruspCore::IFinisherIndicator {
public:
    void ShowIndicator() override { ++shown; }
    void HideIndicator() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

TEST_F(RareGemEngineTest, TheFinisherCountdownRunsWithTheEngineAndStopsAtANewGame) {
    StartRound();
    CountingIndicator indicator;
    KruspCore::FinisherIndicatorLogic* finisher = engine->GetFinisherIndicatorLogic();
    finisher->RegisterIndicator(&indicator);
    finisher->SetDuration(2.0f);
    finisher->Start();
    // With a duration of 2 the countdown is still running after three ticks and ends on the
    // fourth, which hides the indicator once.
    Tick(3);
    EXPECT_TRUE(finisher->IsRunning());
    Tick();
    EXPECT_FALSE(finisher->IsRunning());
    EXPECT_EQ(indicator.hidden, 1);

    // Started again so that the new round meets a running countdown. It must stop and return to
    // the full 2 without a second hide call.
    finisher->Start();
    StartRound();
    EXPECT_FALSE(finisher->IsRunning());
    EXPECT_FLOAT_EQ(finisher->GetRemaining(), 2.0f);
    EXPECT_EQ(indicator.hidden, 1) << "a new game stops it silently";
}

}  // namespace
}  // namespace KruspTest
