// The dazuzuz azuri's rules: making one, the three gem stages that set it off, its counters, and
// the Dazuzuz Azuri rare gem's drops, end-of-round blast and bonus phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriCreateEvent.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriExplodeEvent.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriRGLogic.h"
#include "game/core/raregems/dazuzuzazuri/IDazuzuzAzuriLogicHandler.h"
#include "game/core/raregems/dazuzuzazuri/IDazuzuzAzuriRGLogicHandler.h"
#include "game/core/raregems/rules/IRareGemLogicHandler.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::DazuzuzAzuriLogic;
using KruspCore::DazuzuzAzuriRGLogic;
using KruspCore::Gem;

// Covers the prism's life from creation to explosion and then the rare gem that drops prisms and
// pays a bonus after the round. The prism logic reports creations and explosions to its handlers,
// and an explosion also re-arms the rare gem for another drop. The rare gem moves from running to
// last hurrah, bonus and done, and the round's end is held back until it is done. Tests call these
// stages directly where exact step counts matter and go through engine ticks where the wiring
// matters. A gem name must be in place before the round starts, or be followed by a new selection.
class PrismWatcher : public KruspCore::IDazuzuzAzuriLogicHandler {
public:
    void OnDazuzuzAzuriCreated(KruspCore::DazuzuzAzuriCreateEvent* event) override { created.push_back(event); }
    void OnDazuzuzAzuriExploded(KruspCore::DazuzuzAzuriExplodeEvent* event) override { exploded.push_back(event); }
    std::vector<KruspCore::DazuzuzAzuriCreateEvent*> created;
    std::vector<KruspCore::DazuzuzAzuriExplodeEvent*> exploded;
};

class DazuzuzAzuriLogicTest : public EngineTest {
protected:
    void SetUp() override {
        StartRound(321);
        Lay(kQuietBoard);
        prisms = engine->GetDazuzuzAzuriLogic();
        // The watcher joins after the board is laid, so its lists hold only what the test itself
        // causes.
        prisms->AddHandler(&watcher);
    }
    DazuzuzAzuriLogic* prisms = nullptr;
    PrismWatcher watcher;
};

TEST_F(DazuzuzAzuriLogicTest, CreatingAPrismMakesAWildcardOfKindFiveAndAFormingEvent) {
    Gem* gem = At(3, 3);
    prisms->CreatePrism(gem, nullptr, true);
    EXPECT_EQ(gem->GetKind(), KruspCore::kGemDazuzuzAzuri);
    EXPECT_EQ(gem->GetColor(), 8);
    EXPECT_EQ(prisms->GetCreatedCount(), 1);
    ASSERT_EQ(watcher.created.size(), 1u);
    EXPECT_EQ(watcher.created[0]->GetGem(), gem);
    // The forming event goes on the late list, which runs alongside play, unlike the blocking list
    // that holds the board.
    const auto& late = engine->GetLateEvents();
    EXPECT_NE(std::find(late.begin(), late.end(), watcher.created[0]), late.end());
    // It forms over the rule set's creation time without blocking the board.
    EXPECT_FALSE(engine->HasBlockingEvents());
    prisms->CreatePrism(nullptr, nullptr, true);
    EXPECT_EQ(prisms->GetCreatedCount(), 1) << "a null gem changes nothing";
    EXPECT_EQ(watcher.created.size(), 1u);
    // After removal the handler hears nothing more: the next creation leaves its list at one
    // entry.
    prisms->RemoveHandler(&watcher);
    prisms->RemoveHandler(&watcher);  // absent now: nothing
    prisms->CreatePrism(At(4, 4), nullptr, true);
    EXPECT_EQ(watcher.created.size(), 1u);
}

TEST_F(DazuzuzAzuriLogicTest, AMatchedPrismGoesOffThroughTheEngineTick) {
    // Row 0 reads R G B Y P R G B; a wildcard between R G B lines them up with either side.
    Gem* prism = At(0, 3);
    prisms->CreatePrism(prism, nullptr, true);
    // Protection is cleared so that the match can set the prism off straight away.
    prism->SetProtectTicks(0);
    // Make the three left of it red: R R R * -> a match through the prism.
    At(0, 1)->SetColor(1);
    At(0, 2)->SetColor(1);
    engine->Resume();
    // A few ticks are allowed for the match to be found. The loop stops at the first explosion,
    // and the assertion after it catches the case where none came.
    for (int i = 0; i < 5 && watcher.exploded.empty(); ++i) Tick();
    ASSERT_EQ(watcher.exploded.size(), 1u);
    EXPECT_EQ(watcher.exploded[0]->GetGem(), prism);
    EXPECT_EQ(prisms->GetExplodedCount(), 1);
    EXPECT_TRUE(prism->IsDetonated());
    const auto& late = engine->GetLateEvents();
    EXPECT_NE(std::find(late.begin(), late.end(), watcher.exploded[0]), late.end())
        << "the blast runs alongside play";
    // Going off scores nothing by itself; the points come when the blast's records fire.
    EXPECT_EQ(prism->GetPoints(), 0);
    // Its own record fires 72 ticks on; it is then destroyed (hit after going off).
    for (int i = 0; i < 80 && !prism->IsShattered(); ++i) Tick();
    EXPECT_TRUE(prism->IsShattered());
}

TEST_F(DazuzuzAzuriLogicTest, TheGemStagesActOnlyOnDazuzuzAzuris) {
    Gem* plain = At(2, 2);
    // All three stages are tried on an ordinary gem first and must leave it and the counter alone.
    prisms->OnGemMatched(plain);
    prisms->OnGemShattered(plain);
    prisms->OnGemDestroyed(plain);
    EXPECT_FALSE(plain->IsDetonated());
    EXPECT_EQ(prisms->GetExplodedCount(), 0);

    Gem* prism = At(5, 5);
    prisms->CreatePrism(prism, nullptr, true);
    prism->SetProtectTicks(0);
    // The same call has two outcomes: the first sets the prism off without destroying it, and the
    // second, finding it already going off, destroys it.
    prisms->OnGemShattered(prism);
    EXPECT_TRUE(prism->HasDetonationStarted()) << "a hit prism starts going off";
    EXPECT_FALSE(prism->IsShattered());
    prisms->OnGemShattered(prism);
    EXPECT_TRUE(prism->IsShattered()) << "one already going off is destroyed";
}

TEST_F(DazuzuzAzuriLogicTest, ExplodedIdsAreKeptForMovesAboveZero) {
    const struct {
        // Ids 0 and -1 raise the explosion count but are not remembered. 3 comes before 1 to show
        // that ids may arrive out of order.
        int moveId;
        bool recorded;
    } cases[] = {{0, false}, {-1, false}, {3, true}, {1, true}};
    int count = 0;
    for (const auto& c : cases) {
        // Each case takes a gem from the next row, so none is exploded twice.
        Gem* gem = At(1 + count, 1);
        gem->SetMoveId(c.moveId);
        prisms->ExplodePrism(gem);
        ++count;
        EXPECT_EQ(prisms->GetExplodedCount(), count);
        if (c.moveId >= 0) {
            EXPECT_EQ(prisms->IsPrismExploded(c.moveId), c.recorded) << c.moveId;
        }
    }
    // 2 lies between the recorded 1 and 3, so this shows that ids are kept one by one and not as a
    // highest value. The next two lines ask for an id far beyond those recorded and for a negative
    // one.
    EXPECT_FALSE(prisms->IsPrismExploded(2));
    EXPECT_FALSE(prisms->IsPrismExploded(1000));
    EXPECT_FALSE(prisms->IsPrismExploded(-1));

    KruspCore::Match match;
    match.Init({At(0, 0), At(0, 1), At(0, 2)}, 4);
    prisms->RecordMatchColor(&match);
    // Clears the counters and the recorded ids, but keeps the colour of the last match, set to 4
    // just above.
    prisms->Reset();
    EXPECT_EQ(prisms->GetExplodedCount(), 0);
    EXPECT_EQ(prisms->GetCreatedCount(), 0);
    EXPECT_FALSE(prisms->IsPrismExploded(3));
    EXPECT_EQ(prisms->GetLastMatchColor(), 4) << "the last match colour outlives the round";
}

// ---- The rare gem ----------------------------------------------------------------------------

class NameProvider : public KruspCore::IRareGemLogicHandler {
public:
    explicit NameProvider(std::string name) : name(std::move(name)) {}
    std::string GetActiveRareGemName() override { return name; }
    // Public so that tests can change the name. A change shows at the next round start or
    // selection.
    std::string name;
};

// Writes each callback into one list of strings, so tests can check order and count together. An
// award of 5000 points with multiplier 1 becomes "award:5000x1".
class PhoenixWidget : public KruspCore::IDazuzuzAzuriRGLogicHandler {
public:
    void OnPhoenixHurrahExplode(KruspCore::DazuzuzAzuriHurrahExplodeEvent* event) override {
        calls.push_back("hurrah");
        hurrah = event;
    }
    void OnPhoenixLastHurrahStart() override { calls.push_back("last-hurrah"); }
    void OnPhoenixBonusStart() override { calls.push_back("bonus-start"); }
    void OnPhoenixBonusEnd() override { calls.push_back("bonus-end"); }
    bool IsPhoenixBonusDone() override { return done; }
    void OnPhoenixBonusAward(int points, int multiplier) override {
        calls.push_back("award:" + std::to_string(points) + "x" + std::to_string(multiplier));
    }
    std::vector<std::string> calls;
    KruspCore::DazuzuzAzuriHurrahExplodeEvent* hurrah = nullptr;
    // The bonus phase polls this flag through IsPhoenixBonusDone; a test sets it to play a
    // finished animation.
    bool done = false;
};

class DazuzuzAzuriRGLogicTest : public EngineTest {
protected:
    void SetUp() override {
        rare = engine->GetRareDuduLogic();
        rare->SetNameProvider(&provider);
        // The engine already owns this rare gem, so the tests work on that instance and not on one
        // of their own. The cast gives null for any other type, which the next line catches.
        gem = dynamic_cast<DazuzuzAzuriRGLogic*>(rare->FindRareGem("dazuzuzAzuri"));
        ASSERT_NE(gem, nullptr);
    }
    // The provider is a member of this fixture and is destroyed before the base's engine, so the
    // engine must let go of it first.
    void TearDown() override { rare->SetNameProvider(nullptr); }

    int CountPrisms() {
        int n = 0;
        for (int i = 0; i < 64; ++i) n += engine->GetGemAtIndex(i)->GetKind() == KruspCore::kGemDazuzuzAzuri ? 1 : 0;
        return n;
    }

    NameProvider provider{"dazuzuzAzuri"};
    KruspCore::RareDuduLogic* rare = nullptr;
    DazuzuzAzuriRGLogic* gem = nullptr;
};

TEST_F(DazuzuzAzuriRGLogicTest, TheFirstFillOfAPrismRoundDropsOnePrismAwayFromTheEdges) {
    StartRound(808);
    EXPECT_EQ(rare->GetActive(), gem);
    EXPECT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kRunning);
    // StartRound fills the board, and that first fill already drops the prism and disarms the gem.
    EXPECT_EQ(gem->GetSpawnedCount(), 1);
    EXPECT_FALSE(gem->IsArmed());
    ASSERT_EQ(CountPrisms(), 1);
    for (int i = 0; i < 64; ++i) {
        const Gem* g = engine->GetGemAtIndex(i);
        if (g->GetKind() != KruspCore::kGemDazuzuzAzuri) continue;
        // A drop keeps off both side columns and the bottom row; the top row is allowed.
        EXPECT_NE(g->GetColumn(), 0);
        EXPECT_NE(g->GetColumn(), 7);
        EXPECT_NE(g->GetRow(), 7);
    }
    // Disarmed: another refill drops nothing.
    At(2, 2)->SetShattered(true);
    engine->RefillBoard(true, false);
    EXPECT_EQ(gem->GetSpawnedCount(), 1);

    // Without the gem equipped nothing is dropped.
    provider.name = "";
    StartRound(808);
    EXPECT_EQ(rare->GetActive(), nullptr);
    EXPECT_EQ(gem->GetSpawnedCount(), 0);
    EXPECT_EQ(CountPrisms(), 0);
}

TEST_F(DazuzuzAzuriRGLogicTest, OnlyTheRoundsRareGemIsToldAfterARefill) {
    provider.name = "";
    StartRound(808);
    EXPECT_FALSE(gem->HearsSpawn());
    // Made the round's rare gem in the round, it is told again and drops on the next refill.
    provider.name = "dazuzuzAzuri";
    // Selecting again reads the provider's new name in the middle of a round, without starting
    // another.
    rare->SelectActiveRareGem();
    EXPECT_TRUE(gem->HearsSpawn());
    ASSERT_TRUE(gem->ShouldSpawnPrism());
    // Opens six cells in columns 1 to 6, so the refill brings new gems where a drop is permitted.
    for (int column = 1; column < 7; ++column) At(3, column)->SetShattered(true);
    engine->RefillBoard(true, false);
    EXPECT_EQ(gem->GetSpawnedCount(), 1);
    EXPECT_EQ(CountPrisms(), 1);
    provider.name = "zuvevadod";
    rare->SelectActiveRareGem();
    EXPECT_FALSE(gem->HearsSpawn());
}

TEST_F(DazuzuzAzuriRGLogicTest, CandidatesArePlainDuduOffTheSideColumnsAndBottomRowShuffledOnStreamOne) {
    StartRound(809);
    std::vector<Gem*> fresh;
    for (int i = 0; i < 64; ++i) {
        fresh.push_back(engine->GetGemAtIndex(i));
        fresh.back()->SetKind(KruspCore::kGemNormal, true);  // the round's first prism too
    }
    At(3, 3)->SetKind(KruspCore::kGemFlame, true);
    std::vector<Gem*> out;
    KruspCore::KruspRandom* spawn = engine->GetSpawnRandom();
    // The draw count shows how much of the random stream is used. An extra or missing draw would
    // shift every later value on that stream.
    const int before = spawn->GetDrawCount();
    // Seven rows by six columns make 42 cells, and the flame gem leaves 41. The shuffle then takes
    // 2 * 41 * 2 = 164 draws.
    gem->CollectSpawnCandidates(fresh, out);
    // Rows 0 to 6, columns 1 to 6, without the flame gem: 41 candidates, 82 swaps of two draws.
    EXPECT_EQ(out.size(), 41u);
    EXPECT_EQ(spawn->GetDrawCount() - before, 4 * 41);
    for (const Gem* g : out) {
        EXPECT_EQ(g->GetKind(), KruspCore::kGemNormal);
        EXPECT_TRUE(g->GetColumn() != 0 && g->GetColumn() != 7 && g->GetRow() != 7);
    }
    const std::vector<Gem*> edges{At(0, 0), At(7, 3), At(4, 7), At(3, 3)};
    // Each gem listed fails for its own reason: column 0, row 7, column 7, and the flame kind. The
    // earlier 41 entries must also be gone from the output.
    gem->CollectSpawnCandidates(edges, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(spawn->GetDrawCount() - before, 4 * 41) << "no candidate, no draw";
}

TEST_F(DazuzuzAzuriRGLogicTest, ACandidateThatWouldJoinTheFirstListedMatchIsPassedOver) {
    StartRound(810);
    Lay(kQuietBoard);
    // Row 2 reads G B Y P R P B Y: a wildcard at column 4 lines up P * P.
    At(2, 5)->SetColor(ColorOfLetter('P'));
    Gem* joins = At(2, 4);
    Gem* free = At(5, 5);
    // Each candidate is tried as a wildcard in list order. The first one is refused because it
    // would join the match, and the free one is taken wherever it stands in the list.
    EXPECT_EQ(gem->PickSpawnGem({joins, free}), free);
    EXPECT_EQ(gem->PickSpawnGem({free, joins}), free);
    // When each candidate would join the match there is no drop, and the caller gets null.
    EXPECT_EQ(gem->PickSpawnGem({joins}), nullptr);
    // Only the first listed set is asked: with a column match listed before the row, the same
    // candidate is taken.
    At(1, 0)->SetColor(ColorOfLetter('R'));
    // Together with the red gem at the top of column 0 this makes a column of three that does not
    // contain the candidate.
    At(2, 0)->SetColor(ColorOfLetter('R'));
    EXPECT_EQ(gem->PickSpawnGem({joins}), joins);
    // The sets of every test went back to their pool.
    const int free0 = engine->GetMatchSetPool()->GetFreeCount();
    gem->PickSpawnGem({joins, free});
    // A match set kept back by a trial would make this count fall with each pick.
    EXPECT_EQ(engine->GetMatchSetPool()->GetFreeCount(), free0);
}

TEST_F(DazuzuzAzuriRGLogicTest, AnExplosionReArmsWithAPauseDrawnOnTheSpawnStream) {
    StartRound(811);
    ASSERT_FALSE(gem->IsArmed());
    // A second generator with the game's seed is advanced by as many draws as the spawn stream has
    // made. Its next float is then the one the explosion will use.
    KruspCore::KruspRandom reference(nullptr);
    reference.Seed(engine->GetGameSeed());
    // Read before the explosion, which takes one more draw itself.
    const int drawn = engine->GetSpawnRandom()->GetDrawCount();
    for (int i = 0; i < drawn; ++i) reference.NextFloat();
    const float r = reference.NextFloat();

    engine->GetDazuzuzAzuriLogic()->ExplodePrism(At(1, 1));
    EXPECT_TRUE(gem->IsArmed());
    const int elapsed = engine->GetTimerLogic()->GetElapsed();
    // The pause is 400 plus up to 400 more: a draw of 0.25 would give elapsed + 500. The sum is
    // formed in floats and cut to a whole number, so the test repeats the same steps to get the
    // same rounding.
    EXPECT_EQ(gem->GetNextSpawnTime(), static_cast<int>(static_cast<float>(elapsed) + 400.0f + r * 400.0f));
    EXPECT_GE(gem->GetNextSpawnTime(), elapsed + 400);
    EXPECT_LT(gem->GetNextSpawnTime(), elapsed + 800);
    EXPECT_FALSE(gem->ShouldSpawnPrism()) << "the pause has not passed";

    // The last hurrah does not wait for the pause.
    engine->Resume();
    gem->OnLastHurrahStarted();
    EXPECT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kLastHurrah);
    EXPECT_TRUE(gem->ShouldSpawnPrism());
}

TEST_F(DazuzuzAzuriRGLogicTest, NoMoreThanTheRuleSetsLimitIsDroppedInARound) {
    // Allows three drops a round. The two zeros below take away the pause, so a re-armed gem may
    // drop on the very next refill.
    engine->GetDefaultConfig()->dazuzuzAzuriChargeThreshold = 3;
    engine->GetDefaultConfig()->dazuzuzAzuriValue1 = 0;
    engine->GetDefaultConfig()->dazuzuzAzuriValue2 = 0;
    StartRound(812);
    // The first fill has used one of the three drops, so two of these six passes still add a prism
    // and the others add none.
    for (int round = 0; round < 6; ++round) {
        engine->GetDazuzuzAzuriLogic()->ExplodePrism(At(0, 0));  // re-arms, no pause
        At(2, 3)->SetShattered(true);
        At(1, 4)->SetShattered(true);
        engine->RefillBoard(true, false);
        Settle();
    }
    EXPECT_EQ(gem->GetSpawnedCount(), 3);
    // The last explosion has armed the gem again, so it is the limit that stops the drop and not
    // the armed state.
    EXPECT_TRUE(gem->IsArmed());
    EXPECT_FALSE(gem->ShouldSpawnPrism());
}

TEST_F(DazuzuzAzuriRGLogicTest, AnyExplodingPrismReArmsTheGemEvenWhenItIsNotEquipped) {
    provider.name = "";
    StartRound(813);
    // Telling the gem directly about new gems drops nothing while it is not the round's rare gem,
    // and it stays armed as it was from the start.
    gem->OnDuduSpawned();
    EXPECT_EQ(gem->GetSpawnedCount(), 0);
    EXPECT_TRUE(gem->IsArmed());
    // Disarm it by hand through a drop while equipped, then explode a prism made by another rule.
    provider.name = "dazuzuzAzuri";
    StartRound(813);
    ASSERT_FALSE(gem->IsArmed());
    provider.name = "zuvevadod";
    // Another rare gem takes over in the same round, so the explosion below reaches this one while
    // it is not active.
    rare->SelectActiveRareGem();
    engine->GetDazuzuzAzuriLogic()->ExplodePrism(At(4, 4));
    EXPECT_TRUE(gem->IsArmed());
}

class DazuzuzAzuriBonusTest : public DazuzuzAzuriRGLogicTest {
protected:
    // Walks through the stages in their required order, last hurrah and then settled, and notes
    // the score only after that, so that tests measure the bonus alone. A failed assertion in here
    // leaves this helper but not the test that called it.
    void EnterBonus() {
        StartRound(900);
        engine->Resume();
        gem->AddHandler(&widget);
        gem->OnLastHurrahStarted();
        ASSERT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kLastHurrah);
        gem->OnLastHurrahSettled();
        ASSERT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kBonus);
        scoreBefore = engine->GetScoreKeeper()->GetTotal();
    }
    void Step(int n = 1) {
        // Each call counts as one step of the bonus phase. Calling it directly avoids engine
        // ticks, whose other work could change the score.
        for (int i = 0; i < n; ++i) gem->OnTimePhaseEnd();
    }
    PhoenixWidget widget;
    int64_t scoreBefore = 0;
};

TEST_F(DazuzuzAzuriBonusTest, TheLastHurrahStartsTheHurrahBlastAndHoldsTheEndUntilTheBonusIsOver) {
    StartRound(901);
    engine->Resume();
    gem->AddHandler(&widget);
    EXPECT_TRUE(gem->CanFinishLastHurrah() == false) << "running: the end waits";
    gem->OnLastHurrahStarted();
    // The widget hears that the last hurrah has begun before it is handed the blast event.
    EXPECT_EQ(widget.calls, (std::vector<std::string>{"last-hurrah", "hurrah"}));
    ASSERT_NE(widget.hurrah, nullptr);
    const auto& late = engine->GetLateEvents();
    EXPECT_NE(std::find(late.begin(), late.end(), widget.hurrah), late.end());
    EXPECT_TRUE(engine->GetLastHurrahLogic()->IsRunning());
    // The stage has already been entered, so a repeated call must not start a second blast or
    // notify again.
    gem->OnLastHurrahStarted();  // only once
    EXPECT_EQ(widget.calls.size(), 2u);
    EXPECT_FALSE(gem->CanFinishLastHurrah());
    // Settling opens the bonus with a 200-step countdown, and the round still may not end.
    gem->OnLastHurrahSettled();
    EXPECT_EQ(gem->GetBonusCountdown(), 200);
    EXPECT_EQ(widget.calls.back(), "bonus-start");
    EXPECT_FALSE(gem->CanFinishLastHurrah());
}

TEST_F(DazuzuzAzuriBonusTest, TheBonusIsAnnouncedOnStep200AndCredited349StepsLater) {
    EnterBonus();
    // One step short of the countdown, so nothing may have been announced.
    Step(199);
    EXPECT_EQ(std::count(widget.calls.begin(), widget.calls.end(), "award:5000x1"), 0);
    Step();
    EXPECT_EQ(widget.calls.back(), "award:5000x1");
    EXPECT_EQ(gem->GetAwardCountdown(), 349);
    // 348 of the 349 waiting steps pass without a change to the score. The next one, step 549 of
    // the phase, credits the points.
    Step(348);
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), scoreBefore);
    Step();
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), scoreBefore + 5000);
    EXPECT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kBonus) << "the widget has not finished";
    // The flag is read on the following step, which ends the phase because the points are already
    // in.
    widget.done = true;
    Step();
    EXPECT_EQ(widget.calls.back(), "bonus-end");
    EXPECT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kDone);
    EXPECT_TRUE(gem->CanFinishLastHurrah());
    // Longer than the 349-step wait, so a second credit would show up here.
    Step(400);
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), scoreBefore + 5000) << "credited once";
}

TEST_F(DazuzuzAzuriBonusTest, AWidgetDoneBeforeTheCreditingEndsThePhaseWithoutThePoints) {
    EnterBonus();
    // The award was announced at step 200 and 50 of its 349 waiting steps have passed. Finishing
    // now ends the phase with 299 to go, and the points are dropped.
    Step(250);
    widget.done = true;
    Step();
    EXPECT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kDone);
    Step(400);
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), scoreBefore);
}

TEST_F(DazuzuzAzuriBonusTest, WithoutAWidgetTheBonusEndsOnItsFirstStep) {
    StartRound(902);
    engine->Resume();
    gem->OnLastHurrahStarted();
    gem->OnLastHurrahSettled();
    const int64_t before = engine->GetScoreKeeper()->GetTotal();
    // With no handler there is nothing to wait for, so the first step closes the phase long before
    // the announcement at 200, and no points are given.
    gem->OnTimePhaseEnd();
    EXPECT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kDone);
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), before);
}

TEST_F(DazuzuzAzuriBonusTest, AWidgetThatNeverFinishesStillLetsTheRoundEnd) {
    EnterBonus();
    // The points arrive at step 549, and the grace steps then run out while the widget stays
    // unfinished. This stops one step before the limit, and the next step forces the end.
    Step(200 + 350 + DazuzuzAzuriRGLogic::kBonusGraceSteps - 1);
    EXPECT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kBonus);
    Step();
    EXPECT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kDone);
    EXPECT_EQ(engine->GetScoreKeeper()->GetTotal(), scoreBefore + 5000);
}

TEST_F(DazuzuzAzuriBonusTest, ADailyChallengeSkipsTheBonus) {
    engine->SelectConfig(1);
    StartRound(903);
    engine->Resume();
    gem->AddHandler(&widget);
    gem->OnLastHurrahStarted();
    // Under this configuration settling leads straight from the last hurrah to done, so the widget
    // is not told of a bonus.
    gem->OnLastHurrahSettled();
    EXPECT_EQ(gem->GetState(), DazuzuzAzuriRGLogic::kDone);
    EXPECT_EQ(std::count(widget.calls.begin(), widget.calls.end(), "bonus-start"), 0);
    // Puts the default configuration back before the fixture is torn down.
    engine->SelectConfig(0);
}

}  // namespace
}  // namespace KruspTest
