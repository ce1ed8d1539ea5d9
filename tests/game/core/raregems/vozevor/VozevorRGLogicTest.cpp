// The Voz'e Vor's end-of-round lasers: when they fire, which rows and halves they target, when
// their hits land, what a hit does, the scaled multiplier, and the laser that finds no target.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/vozevor/VozevorRGLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/EquippedRareGemTest.h"
#include "tests/game/core/raregems/RareGemPowerDoubles.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::VozevorRGLogic;

// Drives the laser power from outside: a test calls OnLastHurrahSettled on the gem, advances time
// with Step, and reads the outcome from the handler double, the board's gems and the engine's move
// list. The state goes from armed to firing to done, and falls back to idle when the game is
// reset, quit or finished. Steps are counted from the settled call, so a shot, its hit and the
// finish each have an exact step number. Equip arms the gem afresh, which lets one test run
// several cases.
class VozevorTest : public EquippedRareGemTest<VozevorRGLogic, VozevorShowDouble> {
protected:
    // Gives write access to the engine's own configuration. Values written before an Equip are
    // still in force after it.
    KruspCore::Config& config() { return *engine->GetConfig(); }

    // A reference, so assigning a new VozevorShowDouble to it overwrites boardSide in place and
    // the gem goes on reporting to the same object.
    VozevorShowDouble& show = boardSide;
};

// The whole default run: the first shot at step 250, then one every 20 steps up to step 510, and
// the finish 20 steps after that, at 530.
TEST_F(VozevorTest, FourteenLasersWalkDownTheBoardAlternatingHalvesOnTheDefaultTimeline) {
    ASSERT_EQ(gem->GetState(), VozevorRGLogic::kArmed);
    gem->OnLastHurrahSettled();
    ASSERT_EQ(gem->GetState(), VozevorRGLogic::kFiring);
    EXPECT_EQ(show.intros, 1);
    EXPECT_TRUE(engine->GetLastHurrahLogic()->IsRunning()) << "the power starts the last hurrah";

    // The table equals k * 8 / 14 rounded down: shot 6 gives 48 / 14 = 3 and shot 7 gives 56 / 14
    // = 4. Rows 3 and 7 therefore get one laser and the other rows two.
    const int rows[14] = {0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7};
    std::map<size_t, int> shotAt;  // shot index -> step
    for (int step = 1; step <= 530; ++step) {
        // Asked before the step is taken, so even ahead of step 530 the power must still hold the
        // last hurrah back.
        EXPECT_FALSE(gem->CanFinishLastHurrah()) << step;
        const size_t before = show.shots.size();
        Step();
        // Stores one shot per step. If two came in the same step, the second index would be
        // missing here and read as 0 in the timeline check below.
        if (show.shots.size() > before) shotAt[before] = step;
        // Each hit lands ten steps after its shot, in the step's first part.
        for (const auto& [index, fired] : shotAt) {
            const LaserShot& shot = show.shots[index];
            const int kind = At(shot.row, shot.column)->GetKind();
            // Shot 0, fired at step 250, must leave its gem normal through step 259 and a flame
            // gem from step 260 on. No two shots share a row half, so one hit can't disturb
            // another's target.
            const int expected = step < fired + 10 ? KruspCore::kGemNormal : KruspCore::kGemFlame;
            EXPECT_EQ(kind, expected) << "shot " << index << " step " << step;
        }
        EXPECT_EQ(show.finished, step == 530 ? 1 : 0) << step;
    }
    ASSERT_EQ(show.shots.size(), 14u);
    for (size_t k = 0; k < 14; ++k) {
        EXPECT_EQ(shotAt[k], 250 + 20 * static_cast<int>(k)) << k;
        EXPECT_EQ(show.shots[k].row, rows[k]) << k;
        const bool left = k % 2 == 0;  // 14 left (even): the left half first
        EXPECT_EQ(show.shots[k].column < 4, left) << k;
        EXPECT_EQ(show.shots[k].hitDelay, 10);
        EXPECT_EQ(show.shots[k].countdown, 20);
    }
    EXPECT_EQ(gem->GetState(), VozevorRGLogic::kDone);
    EXPECT_TRUE(gem->CanFinishLastHurrah());
    EXPECT_EQ(gem->GetMissedShots(), 0);
}

TEST_F(VozevorTest, TheMultiplierIsScaledAtTheStartAndItsMaximumFollows) {
    struct Case {
        int multiplier;
        float factor;
        int expected;
    };
    // The product loses its fraction: 3 x 2.5 = 7.5 gives 7. A factor below one lowers the
    // multiplier, as 4 x 0.5 = 2 shows.
    const Case cases[] = {{5, 3.0f, 15}, {3, 2.5f, 7}, {1, 3.0f, 3}, {4, 0.5f, 2}};
    for (const Case& c : cases) {
        // Needed for each case, because a gem that is already firing ignores another settled
        // board.
        Equip("vozevor");
        config().vozevorValue1 = c.factor;
        KruspCore::MultiplierGemLogic* multiplier = engine->GetMultiplierGemLogic();
        ASSERT_TRUE(multiplier->SetMultiplier(c.multiplier));
        gem->OnLastHurrahSettled();
        EXPECT_EQ(multiplier->GetMultiplier(), c.expected) << c.multiplier << " x " << c.factor;
        // Only a lower bound, since the maximum may already lie above a product that came out
        // smaller.
        EXPECT_GE(multiplier->GetMaxMultiplier(), c.expected);
    }
}

TEST_F(VozevorTest, OnlyTheFirstSettledBoardAfterTheStartStartsThePower) {
    // Undoes the arming done by the fixture; OnStartGame below arms the gem again.
    gem->ResetForNewGame();
    gem->OnLastHurrahSettled();
    EXPECT_EQ(gem->GetState(), VozevorRGLogic::kIdle) << "not started: nothing";
    EXPECT_EQ(show.intros, 0);
    EXPECT_TRUE(gem->CanFinishLastHurrah());

    gem->OnStartGame();
    gem->OnLastHurrahSettled();
    // Counted after the first settled board, which records a move of its own.
    const int movesAfterStart = static_cast<int>(engine->GetMoves().size());
    gem->OnLastHurrahSettled();
    EXPECT_EQ(show.intros, 1) << "a second settled board while firing";
    EXPECT_EQ(static_cast<int>(engine->GetMoves().size()), movesAfterStart);
    Step(530);
    ASSERT_EQ(gem->GetState(), VozevorRGLogic::kDone);
    gem->OnLastHurrahSettled();
    EXPECT_EQ(gem->GetState(), VozevorRGLogic::kDone);
    EXPECT_EQ(show.intros, 1);
}

TEST_F(VozevorTest, TheStartRecordsTheTopLeftGemAsAMoveWithoutChangingIt) {
    KruspCore::Gem* corner = At(0, 0);
    const int kind = corner->GetKind();
    const size_t before = engine->GetMoves().size();
    gem->OnLastHurrahSettled();
    ASSERT_EQ(engine->GetMoves().size(), before + 1);
    EXPECT_EQ(engine->GetMoves().back()->gem, corner);
    EXPECT_EQ(engine->GetMoves().back()->position.GetX(), 0.0f);
    EXPECT_EQ(engine->GetMoves().back()->position.GetY(), 0.0f);
    EXPECT_EQ(corner->GetKind(), kind);

    // An empty top-left cell records nothing.
    Equip("vozevor");
    // The cell list is edited as a copy and handed back whole; index 0 is row 0, column 0.
    std::vector<KruspCore::Gem*> cells = board().GetCells();
    cells[0] = nullptr;
    board().SetCells(cells);
    const size_t again = engine->GetMoves().size();
    gem->OnLastHurrahSettled();
    EXPECT_EQ(engine->GetMoves().size(), again);
    // The missing gem costs only the move record; the power starts all the same.
    EXPECT_EQ(gem->GetState(), VozevorRGLogic::kFiring);
}

TEST_F(VozevorTest, AHitMakesAFlameGemThatGoesOffOnItsNextStep) {
    KruspCore::Gem* target = At(3, 3);
    const int color = target->GetColor();
    const size_t before = engine->GetMoves().size();
    // Called directly with a row and a column, without starting the power, so the hit is seen
    // apart from the shot timeline.
    gem->HitCell(3, 3);
    EXPECT_EQ(target->GetKind(), KruspCore::kGemFlame);
    EXPECT_EQ(target->GetProtectTicks(), 0);
    EXPECT_TRUE(target->IsTimerRunning());
    // With one tick on the running timer and no protection, a single Update is enough to detonate
    // the gem.
    EXPECT_FLOAT_EQ(target->GetTimer(), 1.0f);
    ASSERT_EQ(engine->GetMoves().size(), before + 1);
    EXPECT_EQ(engine->GetMoves().back()->gem, target);
    // The gem carries the id of the move just recorded, which ties what it destroys to that move.
    EXPECT_EQ(target->GetMoveId(), engine->GetMoves().back()->moveId);
    EXPECT_EQ(target->GetDestroyerColor(), color);
    EXPECT_EQ(target->GetDestroyerKind(), KruspCore::kGemFlame);
    target->Update();
    EXPECT_TRUE(target->IsDetonated());

    // Empty cells and cells off the board are skipped.
    std::vector<KruspCore::Gem*> cells = board().GetCells();
    cells[KruspCore::Board::CellIndex(2, 2)] = nullptr;
    board().SetCells(cells);
    const size_t moves = engine->GetMoves().size();
    gem->HitCell(2, 2);
    // -1 and 8 are the first values outside the board's 0 to 7, one tried as a row and one as a
    // column.
    gem->HitCell(-1, 3);
    gem->HitCell(3, 8);
    EXPECT_EQ(engine->GetMoves().size(), moves);
}

TEST_F(VozevorTest, ALaserWithoutAnOrdinaryGemInItsRowHalfIsSpentWithoutDrawing) {
    // Turns the left half of row 0 into star gems, which leaves the first laser no normal gem to
    // aim at.
    for (int column = 0; column < 4; ++column) At(0, column)->SetKind(KruspCore::kGemStar, true);
    gem->OnLastHurrahSettled();
    Step(249);
    // Taken one step before the first laser is due, so earlier draws don't count.
    const int draws = logger.Count("\nREPLAY : GetRandomGem");
    Step();  // step 250: row 0, left half, all special
    EXPECT_TRUE(show.shots.empty());
    EXPECT_EQ(gem->GetMissedShots(), 1);
    EXPECT_EQ(gem->GetShotsLeft(), 13);
    // A miss sets the same 20-step wait as a shot, which keeps the later lasers on schedule.
    EXPECT_EQ(gem->GetCountdown(), 20);
    EXPECT_EQ(logger.Count("\nREPLAY : GetRandomGem"), draws) << "no draw for a row half without a target";

    Step(20);  // step 270: row 0, right half
    ASSERT_EQ(show.shots.size(), 1u);
    EXPECT_EQ(show.shots[0].row, 0);
    EXPECT_GE(show.shots[0].column, 4);
    // A laser that does find a target draws, which also proves that the counted log text is the
    // right one.
    EXPECT_GT(logger.Count("\nREPLAY : GetRandomGem"), draws);

    // 250 + 20 + 260 = 530, the same finishing step as a run without a miss.
    Step(260);
    EXPECT_EQ(gem->GetState(), VozevorRGLogic::kDone) << "the power still ends on time";
    EXPECT_EQ(show.finished, 1);
    EXPECT_EQ(show.shots.size(), 13u);
}

TEST_F(VozevorTest, TuningIsReadFromTheRuleSetAtTheMomentOfUse) {
    config().vozevorValue2 = 4;    // lasers
    config().vozevorValue3 = 20;   // base interval
    config().vozevorValue4 = 2.5f; // growth per laser fired
    config().vozevorValue5 = 3;    // hit delay
    config().vozevorValue6 = 7;    // first shot
    Equip("vozevor");
    gem->OnLastHurrahSettled();
    Step(7);
    ASSERT_EQ(show.shots.size(), 1u);
    // More than enough: with waits of 22, 25, 27 and 30 the shots fall on steps 7, 29, 54 and 81,
    // and the power ends at 111.
    Step(200);
    ASSERT_EQ(show.shots.size(), 4u);
    const int rows[4] = {0, 2, 4, 6};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(show.shots[k].row, rows[k]);
        EXPECT_EQ(show.shots[k].hitDelay, 3);
        // The growth counts the laser just fired, and the fraction is dropped: the first wait is
        // 20 + 2.5 = 22.5, so 22.
        EXPECT_EQ(show.shots[k].countdown, static_cast<int>(20.0f + static_cast<float>(k + 1) * 2.5f)) << k;
    }
    EXPECT_EQ(gem->GetState(), VozevorRGLogic::kDone);
}

TEST_F(VozevorTest, PowersWithoutLasersOrWithoutAWaitStillFinish) {
    struct Case {
        int lasers;
        int firstShot;
        int finishStep;
    };
    // Without lasers the power ends when the first wait runs out. A wait of zero or less acts on
    // step 1, so two lasers after -3 fire at steps 1 and 21 and finish at 41.
    const Case cases[] = {{0, 250, 250}, {0, 0, 1}, {0, -5, 1}, {1, 1, 21}, {2, -3, 41}};
    for (const Case& c : cases) {
        config().vozevorValue2 = c.lasers;
        config().vozevorValue6 = c.firstShot;
        config().vozevorValue3 = 20;
        config().vozevorValue5 = 10;
        Equip("vozevor");
        // Clears the counts left by the previous case.
        show = VozevorShowDouble();
        gem->OnLastHurrahSettled();
        int step = 0;
        // The cap turns a power that never finishes into a failed step count rather than a hang.
        while (gem->GetState() == VozevorRGLogic::kFiring && step < 10000) {
            Step();
            ++step;
        }
        EXPECT_EQ(step, c.finishStep) << c.lasers << " lasers, first after " << c.firstShot;
        EXPECT_EQ(show.finished, 1);
        EXPECT_EQ(static_cast<int>(show.shots.size()), c.lasers);
    }
}

TEST_F(VozevorTest, StoppingTheClockDropsPendingHitsAndReleasesTheLastHurrah) {
    for (int path = 0; path < 2; ++path) {
        Equip("vozevor");
        gem->OnLastHurrahSettled();
        // Stops between the shot at step 250 and its hit at 260, so exactly one hit is pending.
        Step(255);
        ASSERT_EQ(gem->GetPendingHits().size(), 1u);
        ASSERT_FALSE(gem->CanFinishLastHurrah());
        if (path == 0) {
            engine->QuitGame();
        } else {
            engine->NotifyGameFinished();
        }
        EXPECT_TRUE(gem->GetPendingHits().empty()) << path;
        EXPECT_EQ(gem->GetState(), VozevorRGLogic::kIdle);
        EXPECT_TRUE(gem->CanFinishLastHurrah());
    }
}

TEST_F(VozevorTest, AVozevorThatWasNotEquippedStaysIdle) {
    // Another gem is equipped while the test still holds the Vozevor logic, which must ignore the
    // settled board.
    Equip("zuvevadod");
    EXPECT_EQ(gem->GetState(), VozevorRGLogic::kIdle);
    gem->OnLastHurrahSettled();
    // Runs past step 250, where an armed gem would have fired.
    Step(300);
    EXPECT_EQ(gem->GetState(), VozevorRGLogic::kIdle);
    EXPECT_EQ(show.intros, 0);
    EXPECT_TRUE(gem->CanFinishLastHurrah());
}

TEST_F(VozevorTest, HandlersAreToldInOrderAndARemovedOneNoLonger) {
    VozevorShowDouble second;
    gem->AddHandler(&second);
    gem->RemoveHandler(&second);
    gem->RemoveHandler(&second);  // absent: nothing
    // Added again after the removals; the single intro counted below shows that it is registered
    // once.
    gem->AddHandler(&second);
    gem->OnLastHurrahSettled();
    Step(250);
    EXPECT_EQ(show.intros, 1);
    EXPECT_EQ(second.intros, 1);
    EXPECT_EQ(second.shots, show.shots);
    // The gem was given the address of a local object, so it must be removed before that object
    // goes out of scope. Taken out at step 250, it misses the shot at 270.
    gem->RemoveHandler(&second);
    Step(20);
    EXPECT_EQ(show.shots.size(), 2u);
    EXPECT_EQ(second.shots.size(), 1u);
}

}  // namespace
}  // namespace KruspTest
