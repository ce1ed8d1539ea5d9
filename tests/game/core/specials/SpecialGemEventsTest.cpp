/*
 * Drives the creation and explosion events of special gems by hand, one Update call per tick, with
 * no engine running around them. Each test loads the same board, takes an event from its pool, and
 * steps it to just before and just after an expected change. TestEventContext stands between the
 * events and the test: it supplies the config, board, grid and spawn draws, and keeps the queued
 * points and replay text for checking. Star explosions plan their work when acquired, while
 * creation and hypercube explosion events do theirs in Start, so board and config changes have to
 * come before that step.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/core/api/IEventContext.h"
#include "game/core/config/Config.h"
#include "game/core/gems/GemGrid.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriCreateEvent.h"
#include "game/core/specials/FlameGemCreateEvent.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "game/core/specials/HypercubeCreateEvent.h"
#include "game/core/specials/HypercubeExplodeEvent.h"
#include "game/core/specials/IHypercubeExplodeEventHandler.h"
#include "game/core/specials/IRareGemTokenBlaster.h"
#include "game/core/specials/StarGemCreateEvent.h"
#include "game/core/specials/StarGemExplodeEvent.h"
#include "tests/game/core/BoardFixtures.h"

namespace special_gem_events_test {

using namespace KruspCore;
using KruspTest::kNoMoveBoard;
using KruspTest::TestBoard;

// An event context over a test board: the grid is rebuilt from the dudu' positions, queued points
// and trace lines are collected, and the spawn stream follows a script (0 once it runs out).
class TestEventContext : public IEventContext {
public:
    explicit TestEventContext(TestBoard& board) : m_board(board) {}

    const Config& GetConfig() const override { return config; }
    Board* GetBoard() const override { return &m_board.board; }
    // The interface getter is const but hands out a grid that can be changed, hence the cast.
    GemGrid* GetGemGrid() const override { return const_cast<GemGrid*>(&grid); }
    void QueueScoreValue(int points) override { queued.push_back(points); }
    // Records the range asked for before answering, so tests can check both the order and the
    // bounds of the draws. A scripted value is returned as it is, without a check against lo and
    // hi. With the script empty the answer is lo cut to an int, so a draw over [5, 9) gives 5.
    bool DrawSpawnIntInRange(float lo, float hi, int& out) override {
        draws.push_back({lo, hi});
        out = static_cast<int>(lo);
        if (!spawn.empty()) {
            out = spawn.front();
            spawn.pop_front();
        }
        return true;
    }
    void LogReplay(const std::string& text) override { traces.push_back(text); }

    // Takes a snapshot of where the gems are now; it does not follow later moves or a new Load.
    // Adding 0.5 before the cast picks the nearest cell, so a gem at y 2.4 lands in row 2 and one
    // at 2.6 in row 3. Empty board cells stay empty in the grid because it is cleared first.
    void RebuildGrid() {
        grid.Clear();
        for (Gem* gem : m_board.board.GetCells()) {
            if (gem == nullptr) continue;
            grid.Set(static_cast<int>(gem->GetY() + 0.5f), static_cast<int>(gem->GetX() + 0.5f), gem);
        }
    }

    Config config;
    GemGrid grid{8, 8};
    std::vector<int> queued;
    std::deque<int> spawn;
    std::vector<std::pair<float, float>> draws;
    std::vector<std::string> traces;

private:
    TestBoard& m_board;
};

class SpecialGemEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The board has to be filled before the grid is built from it.
        t.Load(kNoMoveBoard);
        context.RebuildGrid();
    }
    // A match of the given cells, as the matcher makes it, with their match started.
    Match* MatchOf(std::initializer_list<std::pair<int, int>> cells) {
        std::vector<Gem*> dudu;
        for (auto [row, column] : cells) {
            Gem* gem = t.At(row, column);
            gem->SetMatchState(true);
            dudu.push_back(gem);
        }
        // The first cell supplies the colour of the whole match, and front() needs at least one
        // cell. The colours of the other cells are not compared with it.
        return t.matchPool.AcquireTyped(dudu, dudu.front()->GetColor());
    }

    TestBoard t;
    // Keeps a reference to t, so t must stay declared above it: members are built in declaration
    // order and destroyed in reverse.
    TestEventContext context{t};
};

TEST_F(SpecialGemEventsTest, CreateEventConsumesStartedDuduOverTheCreationTime) {
    HypercubeCreateEventPool pool(&context);
    Match* match = MatchOf({{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}});
    Gem* special = t.At(2, 2);
    t.At(2, 3)->Mark();  // taken by something else: left alone
    HypercubeCreateEvent* event = pool.AcquireTyped(special, match);
    EXPECT_TRUE(event->GetConsumedDudu().empty());  // not started yet
    event->Start();
    std::vector<Gem*> consumed = event->GetConsumedDudu();
    // The consumed list keeps the order of the match. Of the five cells, (2, 2) is missing because
    // it becomes the special gem and (2, 3) because it was marked before Start.
    EXPECT_EQ(consumed, (std::vector<Gem*>{t.At(2, 0), t.At(2, 1), t.At(2, 4)}));
    for (Gem* gem : consumed) EXPECT_FALSE(gem->HasMatchStarted());

    // With the default creation time of 30, 29 updates of 1.0 leave the event at 29/30. The
    // consumed gems shatter only in the update that completes it, not gradually.
    for (int tick = 0; tick < 29; ++tick) event->Update(1.0f);
    EXPECT_FALSE(event->IsFinished());
    EXPECT_NEAR(event->GetProgress(), 29.0f / 30.0f, 1e-6f);
    for (Gem* gem : consumed) EXPECT_FALSE(gem->IsShattered());
    event->Update(1.0f);
    EXPECT_TRUE(event->IsFinished());
    EXPECT_FLOAT_EQ(event->GetElapsed(), 30.0f);
    for (Gem* gem : consumed) EXPECT_TRUE(gem->IsShattered());
    EXPECT_FALSE(special->IsShattered());
    EXPECT_FALSE(event->IsBlastEvent());
}

TEST_F(SpecialGemEventsTest, CreationTimesComeFromTheRuleSetAndElapsedStopsAtThem) {
    context.config.starGemCreateTime = 10.0f;
    context.config.dazuzuzAzuriCreateTime = 5.0f;
    StarGemCreateEventPool stars(&context);
    DazuzuzAzuriCreateEventPool prisms(&context);
    // Both matches may be null: the event then has nothing to consume, but still runs for its
    // creation time once started here.
    StarGemCreateEvent* star = stars.AcquireTyped(t.At(0, 0), nullptr, nullptr, true);
    DazuzuzAzuriCreateEvent* prism = prisms.AcquireTyped(t.At(0, 1), nullptr);
    EXPECT_TRUE(star->GetFlag());
    star->Start();
    prism->Start();
    for (int tick = 0; tick < 4; ++tick) {
        star->Update(1.2f);
        prism->Update(1.2f);
    }
    EXPECT_FALSE(star->IsFinished());  // 4.8 of 10
    EXPECT_FALSE(prism->IsFinished());  // 4.8 of 5
    // Five steps of 1.2 add up to 6.0, past the limit of 5, yet the elapsed time reported is held
    // at exactly 5.
    prism->Update(1.2f);
    EXPECT_TRUE(prism->IsFinished());
    EXPECT_FLOAT_EQ(prism->GetElapsed(), 5.0f);
}

TEST_F(SpecialGemEventsTest, StarCreateTakesAGemSharedByBothMatchesOnce) {
    StarGemCreateEventPool pool(&context);
    Match* across = MatchOf({{4, 1}, {4, 2}, {4, 3}});
    Match* down = MatchOf({{3, 2}, {4, 2}, {5, 2}});
    Gem* star = t.At(4, 3);
    StarGemCreateEvent* event = pool.AcquireTyped(star, across, down, false);
    event->Start();
    // The across match is taken first and gives (4, 1) and (4, 2), its third cell being the star
    // itself. The down match then adds only (3, 2) and (5, 2), since its (4, 2) is already in the
    // list.
    EXPECT_EQ(event->GetConsumedDudu(), (std::vector<Gem*>{t.At(4, 1), t.At(4, 2), t.At(3, 2), t.At(5, 2)}));
}

TEST_F(SpecialGemEventsTest, FlameCreateWithoutAMatchCompletesOnItsFirstUpdate) {
    FlameGemCreateEventPool pool(&context);
    FlameGemCreateEvent* event = pool.AcquireTyped(t.At(1, 1), nullptr, true);
    event->Start();
    // Without a match, Start leaves the event unstarted, and a single update finishes it however
    // small the step: 0.5 is enough here, far below the creation time.
    EXPECT_FALSE(event->IsStarted());
    event->Update(0.5f);
    EXPECT_TRUE(event->IsFinished());
    EXPECT_TRUE(event->GetConsumedDudu().empty());
}

TEST_F(SpecialGemEventsTest, CreateEventIgnoresLockedDuduAndStartsOnce) {
    FlameGemCreateEventPool pool(&context);
    Match* match = MatchOf({{6, 4}, {6, 5}, {6, 6}, {6, 7}});
    t.At(6, 6)->SetLocked(true);
    FlameGemCreateEvent* event = pool.AcquireTyped(t.At(6, 5), match, false);
    event->Start();
    // A second Start must not add the same gems to the consumed list again.
    event->Start();
    EXPECT_EQ(event->GetConsumedDudu(), (std::vector<Gem*>{t.At(6, 4), t.At(6, 7)}));
}

TEST_F(SpecialGemEventsTest, FlameExplodeEventOnlyMarksTheMoment) {
    FlameGemExplodeEventPool pool(&context);
    FlameGemExplodeEvent* event = pool.AcquireTyped(t.At(3, 3));
    EXPECT_EQ(event->GetGem(), t.At(3, 3));
    EXPECT_FALSE(event->IsFinished());
    event->Update(1.0f);
    EXPECT_TRUE(event->IsFinished());
    // Finishing this event leaves the gem whole; any destruction has to come from elsewhere.
    EXPECT_FALSE(t.At(3, 3)->IsShattered());
}

class StarExplodeTest : public SpecialGemEventsTest {
protected:
    // Turns a board gem into a star and acquires its explosion. The id 99 and match number 12 are
    // chosen to be recognisable, because the event copies them onto the gems it destroys. Gems are
    // collected and ring ticks fixed during AcquireTyped, so a test that wants a gem left out must
    // change it before calling this.
    StarGemExplodeEvent* Explode(int row, int column) {
        star = t.At(row, column);
        star->SetKind(kGemStar, true);
        star->SetProtectTicks(0);
        star->SetId(99);
        star->SetMatchNumber(12);
        return pool.AcquireTyped(star);
    }
    // Runs the event until it finishes; returns the tick of every destruction by gem.
    std::vector<int> FireTicks(StarGemExplodeEvent* event) {
        // Reads the planned ticks from the ring records without advancing the event, so the list
        // is complete only before any ring has fired and been handed back.
        std::vector<int> ticks;
        for (StarGemDelayData* ring : event->GetRings()) ticks.push_back(ring->fireTick);
        return ticks;
    }

    // Declared before the event pool, which keeps its address, so that the ring records outlive
    // the events using them.
    StarGemDelayDataPool rings;
    StarGemExplodeEventPool pool{&context, &rings};
    Gem* star = nullptr;
};

TEST_F(StarExplodeTest, CornerStarHasSevenRingsAndAClosingRecord) {
    StarGemExplodeEvent* event = Explode(0, 0);
    // Ring r fires at 80 + 10 * (r - 1). From the corner the far edge is 7 cells away, so ring 7
    // fires at 140 and the closing record, which destroys the star, follows at 150.
    EXPECT_EQ(FireTicks(event), (std::vector<int>{80, 90, 100, 110, 120, 130, 140, 150}));
    const auto& recs = event->GetRings();
    for (size_t i = 0; i + 1 < recs.size(); ++i) {
        EXPECT_FALSE(recs[i]->last);
        EXPECT_EQ(recs[i]->dudu.size(), 2u) << i;  // right and down
    }
    EXPECT_TRUE(recs.back()->last);
    EXPECT_TRUE(recs.back()->dudu.empty());
    EXPECT_TRUE(t.At(0, 3)->IsMarked());  // collected at once
    // The collected dudu are lit from the start; the rest of the board and the star itself are not.
    EXPECT_TRUE(t.At(0, 3)->IsElectrified());
    EXPECT_TRUE(t.At(5, 0)->IsElectrified());
    EXPECT_FALSE(t.At(1, 1)->IsElectrified());
    EXPECT_FALSE(star->IsElectrified());
    EXPECT_TRUE(event->IsBlastEvent());
}

TEST_F(StarExplodeTest, MiddleStarRingsFollowTheFarthestEdge) {
    StarGemExplodeEvent* event = Explode(3, 3);
    // From (3, 3) the right and bottom edges are 4 cells away and the other two only 3. That makes
    // four rings, at 80 to 110, and the closing record at 120.
    EXPECT_EQ(FireTicks(event), (std::vector<int>{80, 90, 100, 110, 120}));
    EXPECT_EQ(event->GetRings()[3]->dudu.size(), 2u);  // only right and down reach distance 4
}

TEST_F(StarExplodeTest, RingsFireOnScheduleDestroyAndScoreThenTheStarGoes) {
    StarGemExplodeEvent* event = Explode(3, 3);
    // Counts every ring record made so far, all of them held by the event at this point. The free
    // count must return to this number at the end, or a record was lost.
    const size_t out = rings.GetCreatedCount();
    for (int tick = 1; tick < 80; ++tick) event->Update(1.0f);
    EXPECT_FALSE(t.At(3, 2)->IsHit());
    event->Update(1.0f);  // tick 80: ring 1
    for (auto [row, column] : {std::pair{3, 2}, {3, 4}, {2, 3}, {4, 3}}) {
        Gem* gem = t.At(row, column);
        EXPECT_TRUE(gem->HasHitStarted()) << row << "," << column;
        EXPECT_EQ(gem->GetPoints(), 250);
        EXPECT_EQ(gem->GetDestroyerId(), 99);
        EXPECT_EQ(gem->GetMatchNumber(), 12);
    }
    EXPECT_EQ(context.queued, (std::vector<int>(4, 250)));
    EXPECT_EQ(rings.GetFreeCount(), 1);  // the fired ring went back
    for (int tick = 81; tick < 120; ++tick) event->Update(1.0f);
    EXPECT_FALSE(event->IsFinished());
    event->Update(1.0f);  // tick 120: the star itself
    EXPECT_TRUE(event->IsFinished());
    EXPECT_TRUE(star->HasHitStarted());
    // Rings 1 to 3 hit four gems each, ring 4 only two, and the star scores last, which makes 15
    // entries.
    EXPECT_EQ(context.queued.size(), 4u + 4u + 4u + 2u + 1u);
    EXPECT_EQ(static_cast<size_t>(rings.GetFreeCount()), out);
}

TEST_F(StarExplodeTest, IneligibleDuduAreNotCollectedButTheirRingStillFires) {
    // Each neighbour is ruled out for a different reason: locked, a corner piece, a running timer,
    // already shattered. The first ring ends up empty but keeps its place in the schedule, so ring
    // 2 still fires at tick 90 instead of moving up.
    t.At(3, 2)->SetLocked(true);
    t.At(3, 4)->SetKind(kGemCornerLeft, true);
    t.At(2, 3)->StartTimer(5.0f);
    t.At(4, 3)->SetShattered(true);
    StarGemExplodeEvent* event = Explode(3, 3);
    EXPECT_TRUE(event->GetRings()[0]->dudu.empty());
    EXPECT_EQ(event->GetRings().size(), 5u);
    for (int tick = 1; tick <= 90; ++tick) event->Update(1.0f);
    EXPECT_TRUE(t.At(3, 1)->IsHit());  // ring 2 on time
}

TEST_F(StarExplodeTest, CollectedGemShatteredElsewhereIsStillHandedToDestroy) {
    StarGemExplodeEvent* event = Explode(0, 0);
    Gem* gem = t.At(0, 1);
    // Eligibility is settled when the gems are collected. Shattering one afterwards does not take
    // it out of its ring, so both gems of ring 1, right and down, still queue their points.
    gem->SetShattered(true);
    for (int tick = 1; tick <= 80; ++tick) event->Update(1.0f);
    EXPECT_EQ(gem->GetPoints(), 250);
    EXPECT_EQ(context.queued.size(), 2u);
}

TEST_F(StarExplodeTest, ResetHandsTheRemainingRingsBack) {
    StarGemExplodeEvent* event = Explode(0, 0);
    ASSERT_EQ(rings.GetCreatedCount(), 8u);
    event->Reset();
    // Seven rings plus the closing record come back, although none of them has fired.
    EXPECT_EQ(rings.GetFreeCount(), 8);
    EXPECT_TRUE(event->GetRings().empty());
}

TEST_F(StarExplodeTest, NonPositiveRingTimingStillFinishes) {
    // Has to be set before Explode, which fixes the ring ticks. With both values at zero all five
    // records are due at once, yet each update fires just one. The cap of 100 keeps a failure from
    // looping forever.
    context.config.starGemFirstRingTick = 0;
    context.config.starGemRingInterval = 0;
    StarGemExplodeEvent* event = Explode(3, 3);
    int updates = 0;
    while (!event->IsFinished() && updates < 100) {
        event->Update(1.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 5);  // one ring per tick
}

struct RecordingBlaster : IRareGemTokenBlaster {
    Gem* tokenGem = nullptr;
    std::vector<Gem*> blasted;
    bool IsTokenBlastGem(Gem* gem) override { return gem == tokenGem; }
    void TokenBlast(Gem* gem) override { blasted.push_back(gem); }
};

TEST_F(StarExplodeTest, TokenDuduAreLockedAndBlastAsTokens) {
    RecordingBlaster blaster;
    pool.SetTokenBlaster(&blaster);
    StarGemExplodeEvent* event = Explode(0, 0);
    // Named only after the gems were collected, which shows that the token question is asked when
    // a ring fires and not when it is built.
    blaster.tokenGem = t.At(0, 1);
    for (int tick = 1; tick <= 80; ++tick) event->Update(1.0f);
    EXPECT_EQ(blaster.blasted, (std::vector<Gem*>{t.At(0, 1)}));
    EXPECT_TRUE(t.At(0, 1)->IsLocked());
}

class HypercubeExplodeTest : public SpecialGemEventsTest {
protected:
    // Prepares a cube that has already been hit by a gem of the given colour, which decides the
    // targets. The hit state keeps the cube from being picked as a target of its own. Match number
    // 7 and move id 3 are passed on to the targets. The jumps are planned later, in Start, so
    // spawn values and listeners can still be added after this call.
    HypercubeExplodeEvent* Explode(int row, int column, int color) {
        cube = t.At(row, column);
        cube->SetKind(kGemHypercube, true);
        cube->SetProtectTicks(0);
        cube->SetDestroyerColor(color);
        cube->SetMatchNumber(7);
        cube->SetMoveId(3);
        cube->SetHitState(true);
        return pool.AcquireTyped(cube);
    }

    HypercubeExplodeJumpDataPool jumps;
    HypercubeExplodeEventPool pool{&context, &jumps};
    Gem* cube = nullptr;
};

struct RecordingListener : IHypercubeExplodeEventHandler {
    // Starts at -1, a value no real hop count has, so a missing OnExplodeStart call shows up.
    int totalHops = -1;
    std::vector<Gem*> destroyList;
    std::vector<std::pair<Gem*, Gem*>> jumps;
    int finished = 0;
    void OnExplodeStart(int hops, const std::vector<Gem*>& list) override {
        totalHops = hops;
        destroyList = list;
    }
    void OnExplodeFinished() override { ++finished; }
    void OnJump(Gem* from, Gem* to) override { jumps.emplace_back(from, to); }
};

TEST_F(HypercubeExplodeTest, AloneItOnlyRunsItsOwnJumpWithoutDrawing) {
    for (Gem* gem : t.board.GetCells()) {
        if (gem->GetColor() == 3) gem->SetColor(6);  // no yellow left to target
    }
    HypercubeExplodeEvent* event = Explode(0, 0, 3);
    event->Start();
    EXPECT_TRUE(context.draws.empty());
    ASSERT_EQ(event->GetJumps().size(), 1u);
    EXPECT_EQ(event->GetJumps()[0]->hops, 92);
    int updates = 0;
    while (!event->IsFinished() && updates < 500) {
        event->Update(1.0f);
        ++updates;
    }
    // A jump waits out its hops and acts on the update after them: 92 hops give update 93. The
    // cube's own jump destroys it at that moment, and its 250 points are the only ones queued.
    EXPECT_EQ(updates, 93);
    EXPECT_TRUE(cube->HasHitStarted());
    EXPECT_EQ(context.queued, (std::vector<int>{250}));
}

TEST_F(HypercubeExplodeTest, JumpsRunInReverseCellOrderWithDrawsInAFixedOrder) {
    // Blue targets of kNoMoveBoard (cell order), the cube at (0, 0) swapped with blue.
    HypercubeExplodeEvent* event = Explode(0, 0, 5);
    RecordingListener listener;
    event->AddHandler(&listener);
    std::vector<Gem*> blues;
    t.board.CollectDudu(5, blues);
    const int n = static_cast<int>(blues.size()) + 1;
    // First target: two extra hops (draws 4, 1, 0), then k; every other target: 0 then k.
    context.spawn = {4, 1, 0, 3};
    event->Start();

    // There are n - 1 targets, the cube being entry n - 1 of the list. The first uses four draws,
    // three for hops and one for k, and the other n - 2 use two each.
    ASSERT_EQ(context.draws.size(), 4u + 2u * static_cast<size_t>(n - 2));
    // The upper bound of a hop draw shrinks as targets increase: with n = 9 it would be 20 / 9 + 6
    // = 8.2, cut to 8.
    EXPECT_FLOAT_EQ(context.draws[0].second, static_cast<float>(static_cast<int>(20.0f / n + 6.0f)));
    EXPECT_FLOAT_EQ(context.draws[3].first, 1.0f);  // k is drawn in [i + 1, n)
    EXPECT_FLOAT_EQ(context.draws[3].second, static_cast<float>(n));
    EXPECT_EQ(context.traces[0], "\nREPLAY : HypercubeExplodeEvent::Init1()");
    EXPECT_EQ(context.traces[2], "\nREPLAY : HypercubeExplodeEvent::Init2()");

    const auto& jumpList = event->GetJumps();
    ASSERT_EQ(jumpList.size(), static_cast<size_t>(n));
    // The first target's jump is the last of the targets' jumps; it has 3 hops, so it comes from
    // targets[k] = blues[3].
    const HypercubeExplodeJumpData* first = jumpList[static_cast<size_t>(n - 2)];
    // Jumps are stored in reverse target order with the cube's own jump at the end, so target 0
    // sits at n - 2. Its 3 hops are the basic one plus one for each non-zero draw, 4 and 1, until
    // the 0 stopped the count.
    EXPECT_EQ(first->to, blues[0]);
    EXPECT_EQ(first->hops, 3);
    EXPECT_EQ(first->from, blues[3]);
    // The last target's jump starts first and comes from the cube itself.
    EXPECT_EQ(jumpList[0]->to, blues.back());
    // For the last target k is drawn from [n - 1, n), which leaves only the cube as its source.
    EXPECT_EQ(jumpList[0]->from, cube);
    EXPECT_EQ(jumpList[0]->destroyDelay, 67);
    EXPECT_EQ(jumpList.back()->to, cube);
    // Target 0 contributes 3 hops and the other n - 2 targets one each; the 92 hops of the cube's
    // own jump are not part of this total.
    EXPECT_EQ(listener.totalHops, 3 + (n - 2));
    EXPECT_EQ(listener.destroyList.back(), cube);
    EXPECT_EQ(listener.destroyList.front(), blues.back());
    EXPECT_EQ(blues[0]->GetMatchNumber(), 7);
    EXPECT_EQ(blues[0]->GetMoveId(), 3);
}

TEST_F(HypercubeExplodeTest, TargetsAreDestroyed67TicksAfterTheirJumpStarts) {
    HypercubeExplodeEvent* event = Explode(0, 0, 5);
    RecordingListener listener;
    event->AddHandler(&listener);
    event->Start();
    Gem* firstTarget = event->GetJumps()[0]->to;
    // Hops 1: waits one tick, starts on the second, destroyed 66 ticks later.
    event->Update(1.0f);
    EXPECT_TRUE(listener.jumps.empty());
    EXPECT_FALSE(firstTarget->IsElectrified());
    event->Update(1.0f);
    ASSERT_EQ(listener.jumps.size(), 1u);
    // The jump lights its target; a target not yet reached stays dark.
    EXPECT_TRUE(firstTarget->IsElectrified());
    ASSERT_GT(event->GetJumps().size(), 2u);
    EXPECT_FALSE(event->GetJumps()[1]->to->IsElectrified());
    // The destroy delay of 67 includes the update in which the jump starts. Starting on update 2,
    // the target is still untouched after update 67 and is hit on update 68.
    for (int tick = 0; tick < 65; ++tick) event->Update(1.0f);
    EXPECT_FALSE(firstTarget->IsHit());
    event->Update(1.0f);
    EXPECT_TRUE(firstTarget->HasHitStarted());
    EXPECT_EQ(firstTarget->GetDestroyerId(), cube->GetId());
    int updates = 0;
    while (!event->IsFinished() && updates < 2000) {
        event->Update(1.0f);
        ++updates;
    }
    EXPECT_TRUE(event->IsFinished());
    EXPECT_EQ(listener.finished, 1);
    EXPECT_TRUE(cube->HasHitStarted());
}

TEST_F(HypercubeExplodeTest, BusyDuduAreSkippedAndAnotherHypercubeIsSetOff) {
    std::vector<Gem*> blues;
    t.board.CollectDudu(5, blues);
    blues[0]->SetLocked(true);
    blues[1]->SetY(-2.0f);  // still above the board
    HypercubeExplodeEvent* event = Explode(0, 0, 5);
    event->Start();
    // The locked gem and the one above the board are left out, and the cube's own jump adds one.
    EXPECT_EQ(event->GetJumps().size(), blues.size() + 1 - 2);

    Gem* other = t.At(7, 7);
    other->SetKind(kGemHypercube, true);
    other->SetProtectTicks(0);
    // Called directly to check one target without waiting for a jump. A hypercube that is hit is
    // also asked to detonate, besides being destroyed itself.
    event->DestroyTarget(other);
    EXPECT_TRUE(other->IsDetonated());
    EXPECT_TRUE(other->IsDetonateRequested());
    EXPECT_TRUE(other->HasHitStarted());

    Gem* hit = t.At(5, 5);
    hit->SetHitState(true);
    const size_t queued = context.queued.size();
    event->DestroyTarget(hit);  // already hit: nothing
    EXPECT_EQ(context.queued.size(), queued);
}

TEST_F(HypercubeExplodeTest, ColourZeroTargetsEveryGemAndSkipsTheCubeItself) {
    // Colour 0 matches any gem: the other 63 cells of the full board are targets, and the cube's
    // own jump makes 64.
    HypercubeExplodeEvent* event = Explode(0, 0, 0);
    cube->SetColor(0);
    event->Start();
    // Every gem except the cube (already hit) gets a jump, plus the cube's own.
    EXPECT_EQ(event->GetJumps().size(), 64u);
}

TEST_F(HypercubeExplodeTest, ResetForgetsJumpsAndListeners) {
    HypercubeExplodeEvent* event = Explode(0, 0, 5);
    RecordingListener listener;
    event->AddHandler(&listener);
    event->Start();
    // Abandons the started explosion instead of completing it: the planned jumps and the gem
    // pointer are dropped, and the event does not count as finished.
    event->Reset();
    EXPECT_TRUE(event->GetJumps().empty());
    EXPECT_EQ(event->GetGem(), nullptr);
    EXPECT_FALSE(event->IsFinished());
}

}  // namespace special_gem_events_test
