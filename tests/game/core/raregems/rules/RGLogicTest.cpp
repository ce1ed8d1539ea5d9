// The rare-gem rules base: drop chance, token rewards, blast patterns, the weighted
// tokens-per-round pick, flame bonuses and the hold on the end of the round.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/finisher/ICharacterManager.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/core/specials/FlameGemLogic.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::RGLogic;
using KruspCore::RGMaxTokenInfo;

// ---- Drop chance and rewards ----------------------------------------------------------------

struct DropCase {
    float score;
    float percent;
};

TEST(RGLogicDropPercentTest, DefaultsFallFromFiftyToTwentyFivePercent) {
    const RGLogic rg;
    // The chance stays at 50 up to a score of 100000, falls in a straight line and stays at 25
    // from 800000 on. At 275000 a quarter of the range has passed, so a quarter of the 25 points
    // is gone: 43.75.
    const DropCase cases[] = {{0.0f, 50.0f},      {100000.0f, 50.0f}, {450000.0f, 37.5f},
                              {800000.0f, 25.0f}, {2.0e6f, 25.0f},    {275000.0f, 43.75f}};
    for (const DropCase& c : cases) EXPECT_FLOAT_EQ(rg.GetDropPercent(c.score), c.percent) << c.score;
}

TEST(RGLogicDropPercentTest, EmptyOrReversedRangesAnswerTheEndValueAboveTheStartScore) {
    RGLogic rg;
    rg.SetDropScoreStart(500);
    // Start and end are equal, so there is no width to interpolate over; the answer jumps from the
    // start percentage to the end percentage at that score.
    rg.SetDropScoreEnd(500);
    EXPECT_FLOAT_EQ(rg.GetDropPercent(400.0f), 50.0f);
    EXPECT_FLOAT_EQ(rg.GetDropPercent(600.0f), 25.0f);

    rg.SetDropScoreStart(800000);
    rg.SetDropScoreEnd(100000);
    // 450000 lies past the end score but still below the start score. The start is what decides
    // here, so the answer is the start percentage.
    EXPECT_FLOAT_EQ(rg.GetDropPercent(450000.0f), 50.0f);
    EXPECT_FLOAT_EQ(rg.GetDropPercent(900000.0f), 25.0f);
}

TEST(RGLogicDropPercentTest, ResultIsClampedToAPercentage) {
    RGLogic rg;
    rg.SetDropScoreStart(0);
    rg.SetDropScoreEnd(1000);
    rg.SetDropPercentStart(50.0f);
    rg.SetDropPercentEnd(250.0f);
    // Halfway between 50 and 250 is 150, which is cut to 100. With an end of -250 the halfway
    // value is -100, which is raised to 0.
    EXPECT_FLOAT_EQ(rg.GetDropPercent(500.0f), 100.0f);
    rg.SetDropPercentEnd(-250.0f);
    EXPECT_FLOAT_EQ(rg.GetDropPercent(500.0f), 0.0f);
}

TEST(RGLogicRewardTest, CoinsAndShardsPerCollectedToken) {
    struct Case {
        int value, shards, fixedShards, count, coins, shardsOut;
    };
    // Coins are value times count. Shards are too, unless a fixed amount is set, which then
    // replaces the product: five tokens at 3 shards give 15, but 20 with a fixed amount of 20.
    const Case cases[] = {{10, 3, 0, 5, 50, 15}, {10, 3, 20, 5, 50, 20}, {0, 0, 0, 7, 0, 0}, {25, 2, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        RGLogic rg;
        rg.SetTokenValue(c.value);
        rg.SetTokenShardsValue(c.shards);
        rg.SetTokenFixedShardsValue(c.fixedShards);
        EXPECT_EQ(rg.GetTokenCoins(c.count), c.coins);
        EXPECT_EQ(rg.GetTokenShards(c.count), c.shardsOut);
    }
}

TEST(RGLogicQueriesTest, TokenTypeDecidesBetweenFlameDropAndTokens) {
    RGLogic rg;
    EXPECT_FALSE(rg.DropsSpecialDudu());
    // The colour is cut to a whole number, not rounded, so 3.9 becomes 3. Having a colour is also
    // what turns on the special drop for a gem without a token type.
    rg.SetColor(3.9f);
    EXPECT_FLOAT_EQ(rg.GetColor(), 3.0f);
    EXPECT_TRUE(rg.DropsSpecialDudu());
    rg.SetTokenType(RGLogic::kTokenCoin);
    EXPECT_TRUE(rg.HasTokenType());
    EXPECT_FALSE(rg.DropsSpecialDudu());

    EXPECT_FALSE(rg.HasMaxPerGame());
    EXPECT_FALSE(rg.HasMaxPerScreen());
    EXPECT_FALSE(rg.HasCooldown());
    // A limit of 0 still counts as a limit, which keeps it apart from one that was never set.
    rg.SetMaxPerGame(0);
    rg.SetMaxPerScreen(2);
    rg.SetCooldown(10);
    EXPECT_TRUE(rg.HasMaxPerGame());
    EXPECT_TRUE(rg.HasMaxPerScreen());
    EXPECT_TRUE(rg.HasCooldown());
}

// ---- Comma lists and pattern parsing --------------------------------------------------------

TEST(RGLogicPatternTest, SplitCommaListKeepsEmptyPieces) {
    const RGLogic rg;
    // The result has one piece more than the text has commas, so even an empty text gives one
    // empty piece. Nothing is dropped at the start, in the middle or at the end.
    EXPECT_EQ(rg.SplitCommaList("a,b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(rg.SplitCommaList("a,"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(rg.SplitCommaList(""), (std::vector<std::string>{""}));
    EXPECT_EQ(rg.SplitCommaList(",,x"), (std::vector<std::string>{"", "", "x"}));
}

using Offsets = std::vector<std::pair<int, int>>;

// Turns the points into plain pairs that can be compared and listed inline. X holds the row offset
// and Y the column offset, the reverse of the usual reading, as the single-row pattern further
// down shows with (0, -1) and (0, 1).
Offsets ToOffsets(const std::vector<KruspCore::Point2D>& cells) {
    Offsets out;
    for (const auto& p : cells) out.emplace_back(static_cast<int>(p.GetX()), static_cast<int>(p.GetY()));
    return out;
}

TEST(RGLogicPatternTest, ParsesAddAndRemoveOffsetsAroundTheCentre) {
    RGLogic rg;
    // An 'x' adds a cell, a '-' removes one and the 'c' marks the gem the offsets are counted
    // from. The first character is one row above and one column left of it, hence (-1, -1).
    // Offsets are listed row by row.
    rg.LoadFlamePattern("x-x,-c-,x-x");
    EXPECT_EQ(ToOffsets(rg.GetFlameAddCells()), (Offsets{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}));
    EXPECT_EQ(ToOffsets(rg.GetFlameRemoveCells()), (Offsets{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}));

    rg.LoadColorChangePattern("xcx");
    EXPECT_EQ(ToOffsets(rg.GetColorChangeAddCells()), (Offsets{{0, -1}, {0, 1}}));
    EXPECT_TRUE(rg.GetColorChangeRemoveCells().empty());
    // Loading one kind leaves the other alone.
    EXPECT_EQ(rg.GetFlameAddCells().size(), 4u);
}

TEST(RGLogicPatternTest, InvalidPatternsLeaveNoCellsOfTheirKind) {
    const char* const invalid[] = {
        "",           // no row
        ",xcx",       // first row empty
        "xx,xcx",     // a row up to the centre differs in width
        "xxx,x-x",    // no centre
    };
    for (const char* text : invalid) {
        RGLogic rg;
        // A valid pattern is loaded first, so the checks prove that a bad text clears the earlier
        // cells and does not just fail to add new ones.
        rg.LoadFlamePattern("x-x,-c-,x-x");
        rg.LoadFlamePattern(text);
        EXPECT_TRUE(rg.GetFlameAddCells().empty()) << text;
        EXPECT_TRUE(rg.GetFlameRemoveCells().empty()) << text;
    }
}

TEST(RGLogicPatternTest, RowsAfterTheCentreMayBeShorterAndOtherCharactersEndARow) {
    RGLogic rg;
    // The last 'c' of the centre row counts; rows after it may be short; 'o' ends its row; the
    // characters beyond the first row's width are ignored.
    rg.LoadFlamePattern("xcc,x,-oxx,xxxx");
    // The centre is column 2 of row 0, so the 'x' in column 0 gives (0, -2) and the single 'x' of
    // the next row gives (1, -2). The third row stops at 'o' before its two 'x' characters. The
    // last row counts only its first three, at column offsets -2, -1 and 0.
    EXPECT_EQ(ToOffsets(rg.GetFlameAddCells()), (Offsets{{0, -2}, {1, -2}, {3, -2}, {3, -1}, {3, 0}}));
    EXPECT_EQ(ToOffsets(rg.GetFlameRemoveCells()), (Offsets{{2, -2}}));
    // Unknown kinds change nothing.
    rg.LoadEffectPattern("Sparkle", "c");
    EXPECT_EQ(rg.GetFlameAddCells().size(), 5u);
}

// ---- Patterns applied to the board -----------------------------------------------------------

class RGLogicBoardTest : public EngineTest {
protected:
    // No name provider is set, so this gem is not the active one of the round. That does not
    // matter here, because the tests call the pattern methods directly and need the round only for
    // a filled board.
    void SetUp() override {
        StartRound();
        rg = engine->GetRareDuduLogic()->GetOrCreateDynamic("testGem");
    }
    // The 3 x 3 block round (row, column), in cell order.
    std::vector<Gem*> Block(int row, int column) {
        std::vector<Gem*> dudu;
        for (int r = row - 1; r <= row + 1; ++r) {
            for (int c = column - 1; c <= column + 1; ++c) {
                if (Gem* gem = At(r, c)) dudu.push_back(gem);
            }
        }
        return dudu;
    }
    RGLogic* rg = nullptr;
};

// The starting list stands for a plain 3 x 3 blast. Removals keep the order of the remaining gems
// and additions go to the end, so the comparisons check order as well as content.
TEST_F(RGLogicBoardTest, FlamePatternOnlyAddsOutsideAndOnlyRemovesInsideTheInnerBlock) {
    rg->LoadFlamePattern("x-x,-c-,x-x");
    std::vector<Gem*> dudu = Block(3, 3);
    rg->ApplyFlamePattern(At(3, 3), dudu);
    // Diagonals were in the blast already and are not added again; the orthogonal four go.
    EXPECT_EQ(dudu, (std::vector<Gem*>{At(2, 2), At(2, 4), At(3, 3), At(4, 2), At(4, 4)}));

    // The centre is in the third row and third column, so the 'x' is at offset (-2, 0) and adds
    // the gem at (1, 3). That cell is outside the 3 x 3 block, so it can be added.
    rg->LoadFlamePattern("--x--,-----,--c--");
    dudu = Block(3, 3);
    rg->ApplyFlamePattern(At(3, 3), dudu);
    // The '-' cells inside the block (the row above and both sides) go; those outside do nothing.
    EXPECT_EQ(dudu, (std::vector<Gem*>{At(3, 3), At(4, 2), At(4, 3), At(4, 4), At(1, 3)}));
}

TEST_F(RGLogicBoardTest, ColorChangePatternHasNoBlockLimitAndSkipsCellsOffTheBoard) {
    rg->LoadColorChangePattern("xcx");
    std::vector<Gem*> dudu;
    // The left neighbour would be in column -1, so only the right one is added. Both cells touch
    // the centre, where the flame pattern would add nothing.
    rg->ApplyColorChangePattern(At(4, 0), dudu);
    EXPECT_EQ(dudu, (std::vector<Gem*>{At(4, 1)}));
    dudu.clear();
    rg->ApplyColorChangePattern(At(4, 3), dudu);
    EXPECT_EQ(dudu, (std::vector<Gem*>{At(4, 2), At(4, 4)}));
}

TEST_F(RGLogicBoardTest, RemovingACellTakesOutOnlyItsFirstEntry) {
    std::vector<Gem*> dudu{At(0, 1), At(0, 0), At(0, 1)};
    // The offset (0, 1) from (0, 0) points at the gem listed twice. Only the entry at the front
    // goes, and the later one keeps its place.
    rg->RemoveGemAtOffset(At(0, 0), dudu, 0, 1);
    EXPECT_EQ(dudu, (std::vector<Gem*>{At(0, 0), At(0, 1)}));
    rg->RemoveGemAtOffset(At(0, 0), dudu, -1, 0);  // off the board: nothing
    EXPECT_EQ(dudu.size(), 2u);
}

// ---- Weighted tokens per round --------------------------------------------------------------

// A seed whose first whole number drawn in [0, n) is wanted.
int SeedForFirstDraw(int n, int wanted) {
    for (int seed = 1; seed < 100000; ++seed) {
        KruspCore::KruspRandom stream(nullptr);
        stream.Seed(seed);
        if (stream.NextIntInRange(0.0f, static_cast<float>(n)) == wanted) return seed;
    }
    return -1;
}

class RGLogicStartTest : public EngineTest {
protected:
    // The round is left to each test, because the token limits, weights and board patterns have to
    // be in place before the start. The fixture owns the name provider, since the rare-gem logic
    // gets only a raw pointer to it.
    void SetUp() override {
        names = std::make_unique<FixedRareGemName>("tokenGem");
        engine->GetRareDuduLogic()->SetNameProvider(names.get());
        rg = ConfigureTokenGem(*engine, "tokenGem", RGLogic::kTokenCoin, 3, 10);
    }
    std::unique_ptr<FixedRareGemName> names;
    RGLogic* rg = nullptr;
};

TEST_F(RGLogicStartTest, WeightedPickStopsAtTheFirstEntryThatBringsTheDrawToZero) {
    rg->SetTokenMaxInfos({{10, 1}, {20, 3}});
    // Weights 1 and 3: the draws 0 and 1 both stop at the first entry.
    const int expected[] = {10, 10, 20, 20};
    for (int draw = 0; draw < 4; ++draw) {
        StartRound();
        const int seed = SeedForFirstDraw(4, draw);
        ASSERT_GE(seed, 0);
        // Seeding comes after the round has started, because the start may use the stream itself.
        // The direct call to OnStartGame below then makes the first draw from the new seed.
        engine->GetSpawnRandom()->Seed(seed);
        // Clears what the round start logged, so the front line must come from the direct call.
        logger.lines.clear();
        rg->OnStartGame();
        EXPECT_EQ(rg->GetMaxPerGame(), expected[draw]) << "draw " << draw;
        ASSERT_FALSE(logger.lines.empty());
        EXPECT_EQ(logger.lines.front(), "\nREPLAY : RGLogic::OnStartGame()");
    }
}

TEST_F(RGLogicStartTest, NoDrawWithoutWeightsButTheFirstTokenIsPlaced) {
    rg->SetMaxPerGame(-1);
    // The only entry has weight 0, so there is nothing to draw from. The limit must stay at the -1
    // set above instead of becoming 10.
    rg->SetTokenMaxInfos({{10, 0}});
    StartRound();
    EXPECT_EQ(logger.Count("\nREPLAY : RGLogic::OnStartGame()"), 0);
    EXPECT_EQ(rg->GetMaxPerGame(), -1);
    EXPECT_EQ(engine->GetRareGemTokenLogic()->GetTokens().size(), 1u);
    EXPECT_TRUE(rg->IsStarted());
}

TEST_F(RGLogicStartTest, BoardPatternIsDrawnOnTheSpawnStreamAndLaidAtStart) {
    rg->SetTokenType("");
    rg->SetColor(0.0f);
    // Each pattern has 64 letters, one per cell, row by row from the top. The second is 'W' for
    // the upper four rows and 'B' for the lower four, so its first and last cells differ.
    rg->AddBoardPatterns({std::string(64, 'R'), std::string(32, 'W') + std::string(32, 'B')});
    StartRound();
    EXPECT_EQ(logger.Count("\nREPLAY : getRandomBoard"), 1);
    const int index = rg->GetBoardPatternIndex();
    ASSERT_TRUE(index == 0 || index == 1);
    // The pattern is drawn at random, so the expected colours follow from the index: 'R' is colour
    // 1, 'W' is 7 and 'B' is 5. The current pattern is then compared as the eight colours of the
    // top row.
    const int top = index == 0 ? 1 : 7;
    const int bottom = index == 0 ? 1 : 5;
    EXPECT_EQ(At(0, 0)->GetColor(), top);
    EXPECT_EQ(At(7, 7)->GetColor(), bottom);
    EXPECT_EQ(rg->GetCurrentBoardPattern(), std::vector<int>(8, top));
    rg->ClearBoardPatterns();
    EXPECT_FALSE(rg->HasBoardPatterns());
}

// ---- Flame bonus and blast shaping -----------------------------------------------------------

class RGLogicFlameTest : public EngineTest {
protected:
    void SetUp() override {
        names = std::make_unique<FixedRareGemName>("redGem");
        engine->GetRareDuduLogic()->SetNameProvider(names.get());
        rg = engine->GetRareDuduLogic()->GetOrCreateDynamic("redGem");
        rg->SetColor(1.0f);
        // With a chance of 0 at both ends the gem drops nothing by chance, whatever the score, so
        // the blasts and scores in these tests come only from the calls made here.
        rg->SetDropPercentStart(0.0f);
        rg->SetDropPercentEnd(0.0f);
        // Has the same colour as the active gem but is not named by the provider, so a difference
        // in behaviour can come only from being active.
        other = engine->GetRareDuduLogic()->GetOrCreateDynamic("otherRedGem");
        other->SetColor(1.0f);
        StartRound();
    }
    // A normal gem of that colour at least two rows below the top.
    Gem* GemOfColor(int color) {
        for (Gem* gem : board().GetCellArray()) {
            // The row limit keeps the cell two rows up on the board, which the pattern "x,-,c"
            // needs. The result is null if no gem fits, so callers have to check it.
            if (gem->GetColor() == color && gem->GetKind() == KruspCore::kGemNormal && gem->GetRow() >= 2) return gem;
        }
        return nullptr;
    }
    std::unique_ptr<FixedRareGemName> names;
    RGLogic* rg = nullptr;
    RGLogic* other = nullptr;
};

TEST_F(RGLogicFlameTest, OnlyTheActiveGemScoresItsBonusForFlameDuduOfItsColour) {
    Gem* red = GemOfColor(1);
    Gem* blue = GemOfColor(5);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    auto* pool = engine->GetFlameGemLogic()->GetExplodeEventPool();
    const int64_t before = engine->GetScoreKeeper()->GetTotal();

    // The events are taken from the pool and handed over directly. No gem really explodes, so the
    // total can change only through the bonus.
    other->OnFlameGemExploded(pool->AcquireTyped(red));
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), before) << "not the active gem";
    rg->OnFlameGemExploded(pool->AcquireTyped(blue));
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), before) << "not its colour";
    rg->OnFlameGemExploded(pool->AcquireTyped(red));
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), before + rg->GetBonusPoints());
}

TEST_F(RGLogicFlameTest, BlastIsShapedForItsColourOrForTokenDudu) {
    // The 'x' is at offset (-2, 0) and adds a gem. The '-' at (-1, 0) would remove one, but the
    // list holds only the blasting gem, so it has no effect.
    rg->LoadFlamePattern("x,-,c");
    Gem* red = GemOfColor(1);
    ASSERT_NE(red, nullptr);
    std::vector<Gem*> dudu{red};
    rg->OnFlameGemBlast(red, dudu);
    EXPECT_EQ(dudu, (std::vector<Gem*>{red, At(red->GetRow() - 2, red->GetColumn())}))
        << "its colour: the pattern adds the gem two rows up";

    Gem* blue = GemOfColor(5);
    dudu = {blue};
    rg->OnFlameGemBlast(blue, dudu);
    EXPECT_EQ(dudu.size(), 1u);

    // A token gem: the pattern follows the token, whatever the colour.
    rg->SetTokenType(RGLogic::kTokenCoin);
    // The tag has no value behind it: having the key is enough to mark the gem as carrying a
    // token.
    blue->GetTags2()[KruspCore::RareGemTokenLogic::kTokenKey] = nullptr;
    rg->OnFlameGemBlast(blue, dudu);
    EXPECT_EQ(dudu, (std::vector<Gem*>{blue, At(blue->GetRow() - 2, blue->GetColumn())}));
    // With a token type set, the colour no longer counts, so the red gem that was shaped before
    // now keeps its plain blast.
    dudu = {red};
    rg->OnFlameGemBlast(red, dudu);
    EXPECT_EQ(dudu.size(), 1u);
}

// ---- Finale --------------------------------------------------------------------------------

TEST_F(RGLogicFlameTest, AStartedGemHoldsTheLastHurrahUntilItsFinaleEnds) {
    FinaleDouble finale(3);
    rg->AddFinaleListener(&finale);
    EXPECT_TRUE(rg->IsStarted());
    // The hold begins with the round, not with the finale: a started gem blocks the end even
    // before the board has settled.
    EXPECT_FALSE(rg->CanFinishLastHurrah());
    rg->OnLastHurrahSettled();
    EXPECT_EQ(finale.started, 1);
    EXPECT_TRUE(rg->IsFinaleMarked());
    rg->OnLastHurrahSettled();
    EXPECT_EQ(finale.started, 1) << "the finale starts once";
    // This finale is over after three ticks. Its end clears the started state, and that lets the
    // round finish.
    for (int i = 0; i < 3; ++i) finale.Tick();
    EXPECT_TRUE(rg->CanFinishLastHurrah());
    EXPECT_FALSE(rg->IsStarted());
    // The other gem never started: it never holds.
    EXPECT_TRUE(other->CanFinishLastHurrah());
}

TEST_F(RGLogicFlameTest, AFinaleNobodyEndsStopsHoldingAfterTheWaitLimit) {
    rg->OnLastHurrahSettled();
    // With no listener, nothing reports an end, so calls are counted instead. The one above and
    // those of this loop add up to the limit and still hold; the next one lets go. For a limit of
    // 3, calls 1 to 3 hold and call 4 releases.
    for (int i = 1; i < RGLogic::kFinaleWaitLimit; ++i) {
        rg->OnLastHurrahSettled();
        ASSERT_FALSE(rg->CanFinishLastHurrah()) << i;
    }
    rg->OnLastHurrahSettled();
    EXPECT_TRUE(rg->CanFinishLastHurrah());
}

TEST_F(RGLogicFlameTest, InADailyChallengeTheFinaleEndsAtOnce) {
    FinaleDouble finale;
    rg->AddFinaleListener(&finale);
    engine->SelectConfig(1);
    rg->OnLastHurrahSettled();
    // The first configuration is chosen again before the checks. The release must therefore have
    // been settled by the call above and not depend on which configuration is selected now.
    engine->SelectConfig(0);
    EXPECT_EQ(finale.started, 0);
    EXPECT_TRUE(rg->CanFinishLastHurrah());
}

// A character with a number of finisher plays left.
class PlayingCharacter : public KruspCore::ICharacterManager {
public:
    bool CanPlayCharacter() override { return plays > 0; }
    // Uses up a play without checking that one is left. A caller that skipped CanPlayCharacter
    // would show up as a second start in the counter.
    bool StartCharacterFinisher() override {
        --plays;
        ++started;
        return true;
    }
    void PrepareForGame() override {}
    void ClearPlaysLeft() override { plays = 0; }
    int32_t GetMeterPercent() override { return 0; }
    int plays = 0;
    int started = 0;
};

TEST_F(RGLogicFlameTest, ClockStepsStartTheFinisherOnceACharacterIsSetAndPassTheGemByWithout) {
    KruspCore::TimerLogic& clock = *engine->GetTimerLogic();
    ASSERT_GT(clock.GetRemaining(), 3);
    clock.Update();
    // The first step without a character makes the gem stop listening, and setting a character
    // below has to turn that on again.
    EXPECT_FALSE(rg->HearsTimeChange()) << "nothing to do on a step without a character";

    PlayingCharacter character;
    character.plays = 1;
    rg->SetCharacterManager(&character);
    EXPECT_TRUE(rg->HearsTimeChange());
    clock.Update();
    EXPECT_EQ(character.started, 1);
    clock.Update();
    EXPECT_EQ(character.started, 1) << "no play left";
    EXPECT_TRUE(rg->HearsTimeChange()) << "a character may get plays again";

    rg->SetCharacterManager(nullptr);
    clock.Update();
    // Taking the character away ends the listening by the next step, as at the beginning, and no
    // finisher is started on that step.
    EXPECT_FALSE(rg->HearsTimeChange());
    EXPECT_EQ(character.started, 1);
}

}  // namespace
}  // namespace KruspTest
