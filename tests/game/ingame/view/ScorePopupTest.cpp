// Score numbers: their life, fade, size and rise; the board's reuse of a match's live number, the
// refusals (bad bonus cell, colourless multiplied award on a plain gem) and the hypercube lift.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MTRand.h"
#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/effects/ScoreEffect.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace ScorePopupTesting {
namespace {

// Owns one score number taken from the effect pool and gives it back when the test leaves its
// scope, even through a failed ASSERT. The start height and current height are set together
// because the rise limit is measured from startY; moving y alone would make the limit act from the
// wrong place.
struct PooledScore {
    explicit PooledScore(bool big) : effect(Tavo::NewEffect<Tavo::ScoreEffect>(nullptr, 1.0f)) {
        effect->SetColorType(3, big);
        effect->life = 100;
        effect->startY = effect->y = 500.0f;
    }
    ~PooledScore() { delete effect; }
    Tavo::ScoreEffect* effect;
};

TEST(ScorePopupTest, NumberFadesOverItsLastQuarterAndBigOnesRiseFaster) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        PooledScore s(big);
        Tavo::ScoreEffect& e = *s.effect;
        // The drift is read from the effect rather than assumed, and goes into the expected rise
        // below.
        const float drift = e.drift;
        // Of 100 ticks of life, 75 leave 25, the last point at which the number is fully opaque.
        // From there the fade is life / 25, so the next update gives 24 / 25.
        for (int i = 0; i < 75; ++i) e.Update();
        EXPECT_FLOAT_EQ(e.fade, 1.0f);
        EXPECT_FLOAT_EQ(e.sizeFactor, big ? 1.2f : 1.0f);
        const float perTick = Tavo::ScoreEffect::kRiseStep * (big ? 2.0f : 1.0f) + drift;
        EXPECT_NEAR(e.y, 500.0f + 75.0f * perTick, 0.01f);
        e.Update();
        EXPECT_FLOAT_EQ(e.fade, 24.0f / 25.0f);
        for (int i = 0; i < 24; ++i) e.Update();
        EXPECT_FLOAT_EQ(e.fade, 0.0f);
        // At life 0 the number is invisible but not yet dead; it takes update 101 to end it.
        EXPECT_FALSE(e.dead);
        e.Update();
        EXPECT_TRUE(e.dead);
    }
}

TEST(ScorePopupTest, RiseLimitHoldsTheNumberAndColoursFollowTheGem) {
    PooledScore s(false);
    s.effect->riseLimit = 10.0f;
    // Without drift the rise is the step alone, so y must stop at exactly 500 - 10 = 490. After 99
    // updates the number is held there but goes on fading, which shows that the limit stops the
    // movement and not the life.
    s.effect->drift = 0.0f;
    for (int i = 0; i < 99; ++i) s.effect->Update();
    EXPECT_FLOAT_EQ(s.effect->y, 490.0f);
    EXPECT_LT(s.effect->fade, 1.0f);
    struct Case {
        int colour;
        int rgb[3];
    };
    // Colour 7 is white in its own right, while 0 and 9 check that values without a gem colour
    // also give white.
    for (const Case& c : {Case{1, {255, 64, 64}}, Case{5, {64, 160, 255}}, Case{7, {255, 255, 255}},
                          Case{0, {255, 255, 255}}, Case{9, {255, 255, 255}}}) {
        s.effect->SetColorType(c.colour, false);
        EXPECT_EQ(s.effect->textColor[0], c.rgb[0]) << c.colour;
        EXPECT_EQ(s.effect->textColor[1], c.rgb[1]) << c.colour;
        EXPECT_EQ(s.effect->textColor[2], c.rgb[2]) << c.colour;
    }
    // The value does not fit in 32 bits, so it shows that the points stay 64-bit up to the text,
    // with the sign kept and no digit grouping.
    s.effect->SetPoints(-1234567890123LL);
    EXPECT_EQ(s.effect->text, L"-1234567890123");
}

// Runs a real board over a real engine. Members are destroyed in reverse order, so the board goes
// before the engine and services it was built on; keep it declared last. The constructor steps the
// board until the engine is ready, with 400 steps as a bound, so that the gems are in place before
// a test awards points.
class BoardPopups : public ::testing::Test {
protected:
    BoardPopups() : engine(IngameTest::MakeBoardEngine(3000)) {
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, 512, 512}, services.Services(),
                                                  Tavo::BoardRoundSetup{});
        for (int i = 0; i < 400 && !engine->IsBoardReady(); ++i) board->UpdateStep();
    }
    // Multiplied and ordinary numbers live in separate managers, so a test has to ask for the one
    // its award went to. The reference is to the live layer and shows later additions.
    const std::vector<Tavo::Effect*>& Popups(bool multiplied) {
        return board->GetScorePopups(multiplied).GetLayer(Tavo::Effect::kScore);
    }
    IngameTest::RecordingServices services;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    std::unique_ptr<Tavo::GameBoard> board;
};

TEST_F(BoardPopups, AMatchKeepsOneNumberThatShowsItsNewestPoints) {
    board->HandlePointsScored(7, false, 2, 150, false, false, 3.0f, 4.0f);
    ASSERT_EQ(Popups(false).size(), 1u);
    auto* first = static_cast<Tavo::ScoreEffect*>(Popups(false).front());
    EXPECT_FLOAT_EQ(first->x, 3.5f * 64.0f);
    EXPECT_FLOAT_EQ(first->riseLimit, 48.0f);
    // Uses up part of the life so that the 100 found after the second award proves a restart. That
    // award has the same match id, so it reuses the number: the text becomes 450, the newest
    // points, not 150 + 450 = 600.
    for (int i = 0; i < 40; ++i) first->Update();
    board->HandlePointsScored(7, false, 2, 450, false, false, 5.0f, 5.0f);
    ASSERT_EQ(Popups(false).size(), 1u);
    EXPECT_EQ(first->life, 100);
    EXPECT_EQ(first->text, L"450");
    EXPECT_FLOAT_EQ(first->x, 3.5f * 64.0f);  // it stays where it started

    board->HandlePointsScored(7, false, 2, 50, false, true, 1.0f, 1.0f);  // kept separate: a second number
    ASSERT_EQ(Popups(false).size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<Tavo::ScoreEffect*>(Popups(false).back())->scaleMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(static_cast<Tavo::ScoreEffect*>(Popups(false).back())->riseLimit, 0.0f);
}

TEST_F(BoardPopups, RefusedAwardsShowNothing) {
    const KruspCore::Gem* plain = engine->GetBoard()->GetGem(2, 2);
    ASSERT_NE(plain, nullptr);
    // The refusal depends on the gem under the award, so the test first makes sure that cell (2,
    // 2) holds a plain one. A multiplied award with colour 0 there creates no number at all.
    ASSERT_EQ(plain->GetKind(), KruspCore::kGemNormal);
    board->HandlePointsScored(3, true, 0, 500, false, false, 2.0f, 2.0f);
    EXPECT_TRUE(Popups(true).empty());

    testing::internal::CaptureStdout();
    // Column -1 is off the board. Unlike the refusal above, this one does add a number to the
    // layer, but it is already dead, and a trace line naming the match goes to stdout, hence the
    // capture.
    board->HandlePointsScored(4, false, 1, 500, true, false, -1.0f, 3.0f);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("**** HandlePointsScored: Bad Bonus Score  matchid = 4"), std::string::npos);
    ASSERT_EQ(Popups(false).size(), 1u);
    EXPECT_TRUE(Popups(false).front()->dead);
}

TEST_F(BoardPopups, NumberOverAHypercubeStartsHalfACellHigher) {
    // GetGem takes the row first, while the award below gives x first, so (5, 6) here and (6, 5)
    // there are the same cell. Its centre would be at 5.5 * 64 = 352; the hypercube lifts the
    // number by 32, to 320.
    KruspCore::Gem* gem = engine->GetBoard()->GetGem(5, 6);
    ASSERT_NE(gem, nullptr);
    gem->SetKind(KruspCore::kGemHypercube, true);
    board->HandlePointsScored(9, true, 0, 1000, true, false, 6.0f, 5.0f);
    ASSERT_EQ(Popups(true).size(), 1u);
    auto* score = static_cast<Tavo::ScoreEffect*>(Popups(true).front());
    EXPECT_FLOAT_EQ(score->y, 5.0f * 64.0f);
    EXPECT_TRUE(score->big);
}

}  // namespace
}  // namespace ScorePopupTesting
