/*
 * Checks the engine as its host sees it: construction, rule sets, a new game, the tick, the clock,
 * event lists and observers. NewGame seeds the random streams, logs seed and start time and fills
 * the board; Resume lets the clock run on, and each update then moves the round forward until it
 * is over. Several tests depend on timing within this path, so settings are changed before the
 * round starts and observers are registered only when their calls should begin to count.
 */
#include "game/core/api/KruspLogic.h"

#include <gtest/gtest.h>

#include <set>

#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/config/Config.h"
#include "game/core/config/DailyChallengeLogicConfig.h"
#include "game/core/events/GenericBlockingEvent.h"
#include "game/core/matching/MoveData.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::Config;

// Takes a copy of the board by cell index, with -1 for an empty cell, so two boards can be
// compared as plain vectors.
std::vector<int> Colors(KruspLogic& engine) {
    std::vector<int> colors;
    for (int i = 0; i < 64; ++i) {
        Gem* gem = engine.GetGemAtIndex(i);
        colors.push_back(gem != nullptr ? gem->GetColor() : -1);
    }
    return colors;
}

TEST_F(EngineTest, ConstructionGivesStreamsRuleSetAndSpeedFactor) {
    // Streams are numbered from 1 to 5; the ids on either side give null, as does column 8 below.
    for (int id = 1; id <= 5; ++id) EXPECT_NE(engine->GetRandom(id), nullptr) << id;
    EXPECT_EQ(engine->GetRandom(0), nullptr);
    EXPECT_EQ(engine->GetRandom(6), nullptr);
    EXPECT_EQ(engine->GetSpawnRandom(), engine->GetRandom(1));
    EXPECT_EQ(engine->GetBoardRandom(), engine->GetRandom(2));
    EXPECT_EQ(engine->GetConfig(), engine->GetDefaultConfig());
    EXPECT_FLOAT_EQ(engine->GetSpeedFactor(), 1.2f);
    EXPECT_TRUE(engine->IsMatchingEnabled());
    EXPECT_FALSE(engine->IsRunning());
    EXPECT_EQ(engine->GetScoreKeeper(), engine->GetMainScoreKeeper());
    for (int column = 0; column < 8; ++column) EXPECT_NE(engine->GetColumnData(column), nullptr);
    EXPECT_EQ(engine->GetColumnData(8), nullptr);
}

TEST_F(EngineTest, SpeedFactorNeverDropsBelowTheRuleSetFloor) {
    struct Case {
        float bonus;
        float base;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 1.2f, 1.2f},   // the default
        {0.0f, 0.5f, 1.2f},   // raised to minSpeedFactor
        {0.3f, 1.2f, 1.5f},   // base + bonus
        {0.3f, 0.8f, 1.2f},   // still below the floor
        {0.0f, 1.85f, 1.85f}, // blazing speed's factor
    };
    // The floor applies to the sum, not to the base alone: 0.8 + 0.3 = 1.1 is lifted to 1.2,
    // whereas lifting the base first would give 1.5.
    for (const Case& c : cases) {
        engine->SetFactorBonus(c.bonus);
        engine->SetFactor(c.base);
        EXPECT_FLOAT_EQ(engine->GetSpeedFactor(), c.expected) << c.base << " + " << c.bonus;
    }
    engine->SetFactorBonus(0.2f);
    engine->AddFactorBonus(-0.5f);
    // The bonus has a floor of its own: 0.2 - 0.5 would be -0.3 and becomes 0.
    EXPECT_FLOAT_EQ(engine->GetFactorBonus(), 0.0f);
}

TEST_F(EngineTest, SelectConfigPicksTheRuleSetAndScoreKeeper) {
    struct Case {
        int kind;
        Config* expected;
        bool daily;
    };
    // Kind 3 is unknown: it keeps the selection but clears the daily-challenge flag.
    const Case cases[] = {
        {1, engine->GetDailyChallengeConfig(), true},
        {3, engine->GetDailyChallengeConfig(), false},
        {2, engine->GetTournamentConfig(), false},
        {0, engine->GetDefaultConfig(), false},
    };
    // The order of the cases matters. Kind 3 comes right after 1, so the rule set it keeps is the
    // daily one, while the score keeper already goes back to the main one.
    for (const Case& c : cases) {
        engine->SelectConfig(c.kind);
        EXPECT_EQ(engine->GetConfig(), c.expected) << c.kind;
        EXPECT_EQ(engine->IsDailyChallengeConfig(), c.daily) << c.kind;
        EXPECT_EQ(engine->GetScoreKeeper(),
                  c.daily ? engine->GetChallengeScoreKeeper() : engine->GetMainScoreKeeper())
            << c.kind;
    }
}

TEST_F(EngineTest, NewGameLogsSeedAndStartTimeThenFillsAPlayableBoard) {
    engine->NewGame(987654, false, false, 250);

    const auto& log = engine->GetReplayLog();
    ASSERT_GE(log.size(), 2u);
    // The first field tells the entries apart, -1 for the seed and -8 for the start time, and the
    // second holds the value.
    EXPECT_EQ(log[0]->fields, (std::vector<std::string>{"-1", "987654", "0"}));
    EXPECT_EQ(log[1]->fields, (std::vector<std::string>{"-8", "250", "0"}));
    EXPECT_EQ(engine->GetGameSeed(), 987654);
    // The start time is added to the normal length of the round.
    EXPECT_EQ(Remaining(), 6000 + 250);

    // A set drops duplicates, so 64 entries at the end prove that no two gems share an id.
    std::set<int> ids;
    for (int i = 0; i < 64; ++i) {
        Gem* gem = engine->GetGemAtIndex(i);
        ASSERT_NE(gem, nullptr) << i;
        EXPECT_GE(gem->GetColor(), 1) << i;
        EXPECT_LE(gem->GetColor(), 7) << i;
        EXPECT_LT(gem->GetY(), -1.0f) << "new dudu start above the board";
        ids.insert(gem->GetId());
    }
    EXPECT_EQ(ids.size(), 64u);
    // No ready-made match, at least one move.
    EXPECT_TRUE(engine->IsBoardPlayable(false));
}

TEST_F(EngineTest, TheSameSeedLaysTheSameBoard) {
    engine->NewGame(42, false, false, 0);
    const std::vector<int> first = Colors(*engine);
    // The same engine is used again, so this passes only if NewGame puts the streams back to their
    // start; otherwise the second board would come from later draws.
    engine->NewGame(42, false, false, 0);
    EXPECT_EQ(Colors(*engine), first);
    engine->NewGame(43, false, false, 0);
    EXPECT_NE(Colors(*engine), first);
}

TEST_F(EngineTest, ABoardSeedColoursTheNewDuduAndDrawsNothing) {
    // One letter for each of the 64 cells, set before NewGame because the board is filled there.
    // An all-red board is full of lines, yet it is kept and not coloured again.
    engine->GetDefaultConfig()->boardSeed = std::string(64, 'R');
    engine->NewGame(42, false, false, 0);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(engine->GetGemAtIndex(i)->GetColor(), 1) << i;
    EXPECT_EQ(engine->GetSpawnRandom()->GetDrawCount(), 0);
}

TEST_F(EngineTest, NewGameResetsTheRoundState) {
    StartRound();
    engine->Resume();
    Tick(30);
    engine->SetMultiplier(3);
    // The delta reads as 0 while disabled, so it is switched on to have something for the new game
    // to reset.
    engine->SetScoreDeltaEnabled(true);
    engine->SetScoreDelta(10);
    // Both floors are moved away from their defaults, to show below which of them NewGame
    // restores.
    engine->GetTournamentConfig()->minSpeedFactor = 2.0f;
    engine->GetDefaultConfig()->minSpeedFactor = 3.0f;

    engine->NewGame(5, false, false, 0);
    EXPECT_EQ(engine->GetTickCount(), 0);
    EXPECT_EQ(engine->GetMatchCount(), 0);
    EXPECT_EQ(engine->GetMultiplier(), 0);
    EXPECT_EQ(engine->GetScoreDelta(), 0);
    EXPECT_FALSE(engine->IsRunning());
    EXPECT_TRUE(engine->GetMoves().empty());
    // Only the default rule set's floor is put back.
    EXPECT_FLOAT_EQ(engine->GetDefaultConfig()->minSpeedFactor, engine->GetDefaultConfig()->baseSpeedFactor);
    EXPECT_FLOAT_EQ(engine->GetTournamentConfig()->minSpeedFactor, 2.0f);
    EXPECT_EQ(engine->GetReplayLog().size(), 2u);
}

TEST_F(EngineTest, UpdateWhilePausedDoesNothingAtAll) {
    StartRound();
    RecordingObserver observer;
    observer.RegisterWith(*engine);
    engine->Pause();
    // Pause sends a notification of its own, which must not be taken for one from the ticks.
    observer.calls.clear();
    const int remaining = Remaining();
    Tick(5);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(engine->GetTickCount(), 0);
    EXPECT_EQ(Remaining(), remaining);
}

TEST_F(EngineTest, TickRunsItsNotificationsInOrder) {
    StartRound();
    RecordingObserver observer;
    observer.RegisterWith(*engine);
    // The round has not been resumed, and still the whole tick runs. That sets it apart from a
    // paused round, where an update does nothing.
    Tick();
    const std::vector<std::string> expected = {"update-started", "board-updated", "before-spawn", "after-spawn",
                                               "update-finished"};
    EXPECT_EQ(observer.calls, expected);
}

TEST_F(EngineTest, UpdateAfterTheGameIsOverOnlySaysItStarted) {
    // Shortened before the round starts, so that the clock runs out within a few ticks.
    engine->GetDefaultConfig()->gameDuration = 30;
    StartRound();
    engine->Resume();
    RecordingObserver watcher;
    engine->AddHandler(&watcher);
    // The clock runs out, the last hurrah waits out its start delay, finds
    // nothing to set off and finishes: the round is over.
    for (int i = 0; i < 1000 && !engine->IsGameOver(); ++i) Tick();
    ASSERT_TRUE(engine->IsGameOver());
    EXPECT_EQ(watcher.Count("finished"), 1);
    EXPECT_TRUE(engine->GetTimerLogic()->IsTimeUp());

    // A second observer, registered only now, hears nothing of the round's end, so its list holds
    // the calls of this one tick.
    RecordingObserver observer;
    observer.RegisterWith(*engine);
    const int ticks = engine->GetTickCount();
    Tick();
    EXPECT_EQ(observer.calls, std::vector<std::string>{"update-started"});
    EXPECT_EQ(engine->GetTickCount(), ticks);
}

TEST_F(EngineTest, BeforeTheHostStartsTheClockOnlyStepsOffItsFullLength) {
    StartRound(7, 40);
    // 6040 counts down to 5999 and then waits for Resume.
    Tick(100);
    // Only 41 of the 100 ticks move the clock, from 6040 to 5999; the others leave it there.
    EXPECT_EQ(Remaining(), 5999);
    engine->Resume();
    Tick(10);
    EXPECT_EQ(Remaining(), 5989);
    engine->Pause();
    // Calls the engine directly while it is paused: the clock stays at 5989.
    engine->Update();
    EXPECT_EQ(Remaining(), 5989);
}

TEST_F(EngineTest, ABlockingEventHoldsTheClockTheRefillAndRecordedActions) {
    StartRound();
    Lay(kQuietBoard);
    engine->Resume();
    Tick();
    const int remaining = Remaining();

    // A swap recorded before the effect starts waits for it.
    ASSERT_TRUE(engine->RequestSwap(At(0, 0), 0, 1));
    // This event stays open until Finish is called, so the test decides how long the board is
    // held.
    auto* hold = engine->GetGenericBlockingEventPool()->AcquireTyped();
    RecordingObserver observer;
    observer.RegisterWith(*engine);
    engine->AddBlockingEvent(hold);
    EXPECT_EQ(observer.Count("blocking"), 1);
    // A negative speed means the gem is rising; the hold should bring it to rest.
    At(3, 3)->SetFallSpeed(-0.5f);

    // New swaps are refused while the board is held.
    EXPECT_FALSE(engine->RequestSwap(At(5, 0), 5, 1));
    Tick(5);
    EXPECT_EQ(Remaining(), remaining);
    // Ticks go on being counted while the clock stands still: one before the hold and five during
    // it.
    EXPECT_EQ(engine->GetTickCount(), 6);
    EXPECT_FLOAT_EQ(At(3, 3)->GetFallSpeed(), 0.0f) << "pushed dudu stop rising";
    EXPECT_EQ(observer.Count("before-spawn"), 0) << "no refill while held";
    // The swap requested earlier stays queued, whereas the one asked for during the hold never got
    // in.
    EXPECT_EQ(engine->GetApplyQueueSize(), 1u);
    EXPECT_EQ(observer.Count("swap-started"), 0);

    hold->Finish();
    Tick();
    // The tick that retires the finished event already moves the clock again.
    EXPECT_EQ(Remaining(), remaining - 1);
    EXPECT_FALSE(engine->HasBlockingEvents());
    Tick();
    EXPECT_EQ(observer.Count("swap-started"), 1) << "applied once the board is free";
}

TEST_F(EngineTest, EventListsRetireOnlyAsAWhole) {
    StartRound();
    // The numbers say how many updates an event needs. Putting the slow one between two quick ones
    // shows that its place in the list matters.
    CountdownEvent quick(1);
    CountdownEvent slow(3);
    CountdownEvent behind(1);
    engine->AddEvent(&quick);
    engine->AddEvent(&slow);
    engine->AddEvent(&behind);

    Tick();
    EXPECT_EQ(quick.starts, 1);
    EXPECT_EQ(slow.starts, 1);
    // The slow event is unfinished: the one behind it is updated but not asked.
    EXPECT_EQ(behind.updates, 1);
    EXPECT_EQ(behind.asked, 0);
    EXPECT_FLOAT_EQ(quick.lastStep, engine->GetSpeedFactor());
    EXPECT_EQ(engine->GetLateEvents().size(), 3u);

    // Three ticks in all finish the slow event, and then the whole list empties at once. An event
    // must therefore cope with updates that come after it is done.
    Tick(2);
    // Finished events stay in the list and keep being updated until all are done.
    EXPECT_EQ(quick.updates, 3);
    EXPECT_TRUE(engine->GetLateEvents().empty());
    EXPECT_EQ(behind.asked, 1);
    EXPECT_EQ(quick.starts, 1) << "an event is started once";
}

TEST_F(EngineTest, EventsQueuedWhileStartingStartInTheSamePass) {
    StartRound();
    CountdownEvent second(1);
    CountdownEvent first(1);
    // The second event enters the list while the pass is under way. A walk bound to the length the
    // list had at the start would leave it unstarted.
    first.onStart = [&] { engine->AddEarlyEvent(&second); };
    engine->AddEarlyEvent(&first);
    engine->StartPendingEvents();
    EXPECT_EQ(first.starts, 1);
    EXPECT_EQ(second.starts, 1);
    EXPECT_EQ(engine->GetEarlyEvents().size(), 2u);
}

TEST_F(EngineTest, AnObserverRegisteredTwiceIsToldTwice) {
    StartRound();
    RecordingObserver observer;
    engine->AddHandler(&observer);
    engine->AddHandler(&observer);
    engine->Pause();
    EXPECT_EQ(observer.Count("paused"), 2);
    // Takes out one of the two registrations, so the next notification arrives once.
    engine->RemoveHandler(&observer);
    engine->Resume();
    EXPECT_EQ(observer.Count("resumed"), 1);
    engine->RemoveHandler(&observer);
    // By now nothing is registered, and removing the observer again has no effect.
    engine->RemoveHandler(&observer);
    engine->StartGame();
    EXPECT_EQ(observer.Count("started"), 0);
}

TEST_F(EngineTest, ObserversMayLeaveWhileToldTheGameStarted) {
    StartRound();
    struct Leaver : RecordingObserver {
        KruspLogic* engine = nullptr;
        void OnGameStarted() override {
            // Noted before leaving, so the count shows the call even though the observer is gone
            // from the list afterwards.
            RecordingObserver::OnGameStarted();
            engine->RemoveHandler(this);
        }
    };
    Leaver a;
    Leaver b;
    a.engine = b.engine = engine.get();
    engine->AddHandler(&a);
    engine->AddHandler(&b);
    // Although a leaves in the middle of the walk, b is still told. A refill treats its spawn
    // handlers differently and passes over the next one.
    engine->StartGame();
    EXPECT_EQ(a.Count("started"), 1);
    EXPECT_EQ(b.Count("started"), 1);
}

TEST_F(EngineTest, CellIndexAndGemAtIndexAgree) {
    StartRound();
    // Cells are numbered row by row, eight to a row, so 63 is 7 * 8 + 7. Indexes off either end
    // give null.
    Gem* corner = engine->GetGemAtIndex(63);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->GetRow(), 7);
    EXPECT_EQ(corner->GetColumn(), 7);
    EXPECT_EQ(engine->GetCellIndex(corner), 63);
    EXPECT_EQ(engine->GetCellIndex(engine->GetGemAtIndex(10)), 10);
    EXPECT_EQ(engine->GetGemAtIndex(-1), nullptr);
    EXPECT_EQ(engine->GetGemAtIndex(64), nullptr);
}

TEST_F(EngineTest, QuitEndsTheClockAndTellsTheObservers) {
    StartRound();
    RecordingObserver observer;
    observer.RegisterWith(*engine);
    engine->Resume();
    engine->QuitGame();
    EXPECT_FALSE(engine->GetTimerLogic()->IsRunning());
    EXPECT_EQ(observer.Count("quit"), 1);
}

TEST_F(EngineTest, ScoreDeltaCountsOnlyWhileEnabled) {
    // The value is kept while disabled and only reads as 0; enabling it brings back the 40 without
    // setting it again.
    engine->SetScoreDelta(40);
    EXPECT_EQ(engine->GetScoreDelta(), 0);
    engine->SetScoreDeltaEnabled(true);
    EXPECT_EQ(engine->GetScoreDelta(), 40);
    engine->AddScoreDeltaDuringGame(5);
    engine->SubtractScoreDeltaDuringGame(9);
    // This total is separate from the 40 above and stops at zero: 5 - 9 gives 0, not -4.
    EXPECT_EQ(engine->GetScoreDeltaDuringGame(), 0);
}

TEST_F(EngineTest, GetInstanceIsOneEngine) {
    KruspLogic& a = KruspLogic::GetInstance();
    KruspLogic& b = KruspLogic::GetInstance();
    EXPECT_EQ(&a, &b);
    EXPECT_NE(a.GetErrorLogger(), nullptr);
}

} // namespace
} // namespace KruspTest
