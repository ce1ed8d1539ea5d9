/*
 * Checks that a round's replay log, saved and loaded into a second engine, makes the same things
 * happen on the same ticks, and that recording, deferring, refusing and stalling of entries keep
 * their rules. Most tests that replay play a live round or write a log by hand, pass it through
 * JSON text and load it before the replaying round begins. Observers then note what the engine
 * reports, and ClockWatcher adds the clock to it. The remaining tests drive one live engine and
 * look at its log and queues right after a call or a tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/core/board/MoveFinder.h"
#include "game/core/config/Config.h"
#include "game/core/matching/MoveData.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/replay/ReplayDocument.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::ReplayDocument;

// Notes the clock at every swap start and replay marker.
class ClockWatcher : public RecordingObserver {
public:
    // Holds the engine by pointer rather than reference so that Watch can point it at another one
    // later. The engine is not owned.
    explicit ClockWatcher(KruspLogic& engine) : engine_(&engine) {}
    // Needed when the observed engine is made after the watcher, as Replay does; without it the
    // notes would carry the clock of the engine given at construction.
    void Watch(KruspLogic& engine) { engine_ = &engine; }
    // Calls the base version first, so what the base class records is kept beside the clock
    // values.
    void OnSwapStarted(KruspCore::SwapData* swap) override {
        RecordingObserver::OnSwapStarted(swap);
        swapStarts.push_back({engine_->GetTickCount(), engine_->GetTimerLogic()->GetRemaining()});
    }
    void OnReplayMarker() override {
        RecordingObserver::OnReplayMarker();
        markers.push_back(engine_->GetTimerLogic()->GetRemaining());
    }
    // The defaulted comparison lets two whole lists of starts be compared at once, live against
    // replayed, in both tick and remaining time.
    struct Start {
        int tick;
        int remaining;
        bool operator==(const Start&) const = default;
    };
    std::vector<Start> swapStarts;
    std::vector<int> markers;

private:
    KruspLogic* engine_;
};

// Adds the round start and log helpers to EngineTest, whose engine serves as the live side; a
// replaying engine is a second object with its own board and its own gems.
class ReplayLogTest : public EngineTest {
protected:
    // The host's way into a round: new game, resume, start.
    static void Begin(KruspLogic& e, int seed, bool replaying) {
        // When replaying, the log must be loaded before this call, and the seed passed here gives
        // way to the recorded one.
        e.NewGame(seed, false, replaying, 0);
        e.Resume();
        e.StartGame();
    }

    // Ticks until the board has landed and every gem is idle.
    static void TickUntilIdle(KruspLogic& e) {
        // The limit of 500 ticks ends the loop on a board that does not settle. The check after it
        // then fails, but a fatal failure in a helper leaves only the helper, and the calling test
        // goes on.
        for (int i = 0; i < 500 && !(e.IsBoardReady() && e.GetBoard()->AreAllDuduIdle()); ++i) e.Update();
        ASSERT_TRUE(e.GetBoard()->AreAllDuduIdle());
    }

    // The first possible move of the board: the gem and its neighbour's cell.
    static std::pair<Gem*, std::pair<int, int>> FirstMove(KruspLogic& e, int skip = 0) {
        std::vector<KruspCore::MoveData*> moves;
        e.GetBoard()->GetMoveFinder()->FindMoves(*e.GetBoard(), moves);
        std::pair<Gem*, std::pair<int, int>> result{nullptr, {0, 0}};
        if (static_cast<int>(moves.size()) > skip) {
            KruspCore::MoveData* m = moves[static_cast<size_t>(skip)];
            result = {m->gem, {static_cast<int>(m->target.GetY()), static_cast<int>(m->target.GetX())}};
        }
        // The moves belong to the engine's pool, so what is needed has been copied out before they
        // are handed back.
        e.GetMovePool()->ReleaseList(moves);
        return result;
    }

    // Loads the live engine's saved log into a second engine and starts its replay.
    std::unique_ptr<KruspLogic> Replay(const std::string& text, RecordingObserver* observer = nullptr) {
        auto replay = std::make_unique<KruspLogic>(&logger);
        ReplayDocument document;
        std::string error;
        EXPECT_TRUE(ReplayDocument::Parse(text, document, error)) << error;
        EXPECT_TRUE(document.LoadInto(*replay, error)) << error;
        // The observer is registered before the round begins, since an offer recorded in the log
        // can be shown during the start itself.
        if (observer != nullptr) observer->RegisterWith(*replay);
        // A plain RecordingObserver gives null here and is left as it is.
        if (auto* watcher = dynamic_cast<ClockWatcher*>(observer)) watcher->Watch(*replay);
        Begin(*replay, 1, true);
        return replay;
    }

    static std::string Saved(KruspLogic& e) { return ReplayDocument::FromEngine(e).ToJson(); }

    // Builds one JSON array of strings: {"3", "40"} gives ["3","40"]. The size is 1 only before
    // the first field, which is how the comma is left out there. Nothing is escaped, so fields
    // must not contain quotes or backslashes.
    static std::string Entry(std::initializer_list<std::string> fields) {
        std::string out = "[";
        for (const auto& f : fields) out += (out.size() > 1 ? ",\"" : "\"") + f + "\"";
        return out + "]";
    }
    // Joins finished entries into a document text, with a version that LoadInto has to accept.
    static std::string Log(const std::vector<std::string>& entries) {
        std::string out = R"({"logic_version":12,"score":0,"replay_moves":[)";
        for (size_t i = 0; i < entries.size(); ++i) out += (i > 0 ? "," : "") + entries[i];
        return out + "]}";
    }
};

TEST_F(ReplayLogTest, AnEntryIsStampedWithTheMomentAndAppliedAtTheSameTickInReplay) {
    ClockWatcher live(*engine);
    live.RegisterWith(*engine);
    Begin(*engine, 777, false);
    TickUntilIdle(*engine);
    const auto move = FirstMove(*engine);
    ASSERT_NE(move.first, nullptr);
    const int remaining = Remaining();
    ASSERT_TRUE(engine->RequestSwap(move.first, move.second.first, move.second.second));
    // The entry is written by the request itself, and no tick lies between the two, so stamp and
    // current moment must be equal.
    EXPECT_EQ(engine->GetReplayLog().back()->GetInt(1), engine->GetReplayMoment());
    engine->Update();
    ASSERT_EQ(live.swapStarts.size(), 1u);
    // The swap starts in the next tick while the clock still shows what it showed at the request.
    EXPECT_EQ(live.swapStarts[0].remaining, remaining);

    auto replay = std::make_unique<KruspLogic>(&logger);
    ClockWatcher replayed(*replay);
    {
        // The document is destroyed before the replay starts, so the loaded log must stand on its
        // own.
        ReplayDocument document;
        std::string error;
        ASSERT_TRUE(ReplayDocument::Parse(Saved(*engine), document, error)) << error;
        ASSERT_TRUE(document.LoadInto(*replay, error)) << error;
    }
    replayed.RegisterWith(*replay);
    Begin(*replay, 1, true);
    EXPECT_EQ(replay->GetGameSeed(), 777) << "the recorded seed, not NewGame's";
    // The five extra ticks let a swap that starts late, or a second one, show up in the comparison
    // instead of being cut off.
    for (int i = 0; i < live.swapStarts[0].tick + 5; ++i) replay->Update();
    EXPECT_EQ(replayed.swapStarts, live.swapStarts);
}

TEST_F(ReplayLogTest, TwoSwapsOfOneTickApplyTogetherLiveAndInReplay) {
    ClockWatcher live(*engine);
    live.RegisterWith(*engine);
    Begin(*engine, 31337, false);
    TickUntilIdle(*engine);
    // Two swaps on different dudu.
    const auto first = FirstMove(*engine);
    ASSERT_NE(first.first, nullptr);
    std::pair<Gem*, std::pair<int, int>> second{nullptr, {0, 0}};
    // Looks through the later moves for one whose gem and target are both different from the first
    // move's two gems, so that the swaps have no gem in common. It stops when the board has no
    // further move.
    for (int skip = 1; skip < 40 && second.first == nullptr; ++skip) {
        auto candidate = FirstMove(*engine, skip);
        if (candidate.first == nullptr) break;
        Gem* target = engine->GetBoard()->GetGem(candidate.second.first, candidate.second.second);
        Gem* firstTarget = engine->GetBoard()->GetGem(first.second.first, first.second.second);
        if (candidate.first != first.first && candidate.first != firstTarget && target != first.first &&
            target != firstTarget) {
            second = candidate;
        }
    }
    ASSERT_NE(second.first, nullptr);
    // Both requests are made without an update between them, so they belong to the same tick.
    ASSERT_TRUE(engine->RequestSwap(first.first, first.second.first, first.second.second));
    ASSERT_TRUE(engine->RequestSwap(second.first, second.second.first, second.second.second));
    engine->Update();
    ASSERT_EQ(live.swapStarts.size(), 2u);
    EXPECT_EQ(live.swapStarts[0].tick, live.swapStarts[1].tick);

    auto replay = std::make_unique<KruspLogic>(&logger);
    ClockWatcher replayed(*replay);
    {
        ReplayDocument document;
        std::string error;
        ASSERT_TRUE(ReplayDocument::Parse(Saved(*engine), document, error)) << error;
        ASSERT_TRUE(document.LoadInto(*replay, error)) << error;
    }
    replayed.RegisterWith(*replay);
    Begin(*replay, 1, true);
    for (int i = 0; i < live.swapStarts[0].tick + 5; ++i) replay->Update();
    EXPECT_EQ(replayed.swapStarts, live.swapStarts) << "both on the tick they started live";
}

// A replayed swap highlights its two dudu, the moved one and its partner, for as long as they swap;
// a live round highlights nothing.
TEST_F(ReplayLogTest, AReplayedSwapHighlightsItsTwoDuduWhileTheySwap) {
    // Collects the gems that carry one of the two highlights: the moved gem's by default, the
    // partner's when the flag is true. Empty cells are passed over.
    const auto highlighted = [](KruspLogic& e, bool partner) {
        std::vector<Gem*> out;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                Gem* gem = e.GetBoard()->GetGem(row, column);
                if (gem != nullptr && (partner ? gem->IsReplayPartnerHighlighted() : gem->IsReplayHighlighted()))
                    out.push_back(gem);
            }
        }
        return out;
    };
    Begin(*engine, 4711, false);
    TickUntilIdle(*engine);
    const auto move = FirstMove(*engine);
    ASSERT_NE(move.first, nullptr);
    // The replay has gem objects of its own, so the two engines can be compared by id only. The
    // partner's id is read before the swap, while it still stands in the target cell.
    const int movedId = move.first->GetId();
    const int partnerId = engine->GetBoard()->GetGem(move.second.first, move.second.second)->GetId();
    ASSERT_TRUE(engine->RequestSwap(move.first, move.second.first, move.second.second));
    int liveTicks = 0;
    // Tick 0 is let through because the requested swap does not start before the first update, and
    // IsSwapping would end the loop at once.
    for (; liveTicks < 200 && (liveTicks == 0 || move.first->IsSwapping()); ++liveTicks) {
        engine->Update();
        EXPECT_TRUE(highlighted(*engine, false).empty());
        EXPECT_TRUE(highlighted(*engine, true).empty());
    }

    auto replay = Replay(Saved(*engine));
    int swappingTicks = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        replay->Update();
        const std::vector<Gem*> moved = highlighted(*replay, false);
        const std::vector<Gem*> partner = highlighted(*replay, true);
        // An empty list means two things: before the first highlighted tick the swap has not
        // begun, after it the swap is over.
        if (moved.empty() && swappingTicks > 0) ended = true;
        if (moved.empty()) continue;
        ASSERT_EQ(moved.size(), 1u);
        ASSERT_EQ(partner.size(), 1u);
        EXPECT_EQ(moved[0]->GetId(), movedId);
        EXPECT_EQ(partner[0]->GetId(), partnerId);
        EXPECT_TRUE(moved[0]->IsSwapping());
        EXPECT_TRUE(partner[0]->IsSwapping());
        ++swappingTicks;
    }
    EXPECT_TRUE(ended) << "the highlight ends with the swap";
    // Without a least length, a highlight that flashed for a single tick would pass too.
    EXPECT_GT(swappingTicks, 5);
    EXPECT_TRUE(highlighted(*replay, true).empty());
}

// Tournament replays come from the server: an entry the replay cannot make happen marks it damaged
// rather than letting the rest of it play as another round. The entries are changed after the
// document's checks, as a log that passes them can still name gems the board never has.
TEST_F(ReplayLogTest, AnEntryTheReplayCannotApplyMarksItDamaged) {
    Begin(*engine, 777, false);
    TickUntilIdle(*engine);
    const auto move = FirstMove(*engine);
    ASSERT_NE(move.first, nullptr);
    ASSERT_TRUE(engine->RequestSwap(move.first, move.second.first, move.second.second));
    for (int i = 0; i < 10; ++i) engine->Update();
    // The replay runs for as many ticks as the live round did, so it passes the tick on which the
    // swap was applied.
    const int ticks = engine->GetTickCount();
    const std::string saved = Saved(*engine);

    using Fields = std::vector<std::string>;
    struct Case {
        const char* what;
        // Changes the swap's fields, or adds entries behind it.
        std::function<void(Fields& swap, std::vector<Fields>& added)> change;
        bool damaged;
    };
    // In a swap entry field 1 is the stamp and fields 2 and 3 are gem ids. The sound case is the
    // control: it shows that the other results come from the change and not from the replay
    // itself. The last case adds a colour entry at the swap's stamp that names move 500.
    const Case cases[] = {
        {"sound", [](Fields&, std::vector<Fields>&) {}, false},
        {"first gem missing", [](Fields& swap, std::vector<Fields>&) { swap[2] = "999999"; }, true},
        {"second gem missing", [](Fields& swap, std::vector<Fields>&) { swap[3] = "999999"; }, true},
        {"one gem twice", [](Fields& swap, std::vector<Fields>&) { swap[3] = swap[2]; }, true},
        {"colour for a move never made",
         [](Fields& swap, std::vector<Fields>& added) { added.push_back({"1", swap[1], swap[2], "3", "500", "0"}); },
         true},
    };
    for (const Case& c : cases) {
        auto replay = Replay(saved);
        auto& log = replay->GetReplayLog();
        // The swap is found by its code because other entries, such as the seed, stand before it.
        auto swap = std::find_if(log.begin(), log.end(),
                                 [](const KruspCore::ReplayData* e) { return e->GetCode() == KruspLogic::kCodeSwap; });
        ASSERT_NE(swap, log.end());
        std::vector<Fields> added;
        // The change is made after the round has begun but before the first update, so the swap
        // has not been taken up yet.
        c.change((*swap)->fields, added);
        // A position is kept rather than an iterator, since inserting can make iterators invalid;
        // it moves on by one for each entry, which keeps the added entries in order.
        size_t at = static_cast<size_t>(swap - log.begin()) + 1;
        for (const Fields& fields : added) {
            KruspCore::ReplayData* entry = replay->GetReplayDataPool()->AcquireTyped();
            for (const std::string& field : fields) entry->Append(field);
            log.insert(log.begin() + static_cast<std::ptrdiff_t>(at++), entry);
        }
        for (int i = 0; i < ticks; ++i) replay->Update();
        EXPECT_EQ(replay->IsReplayDamaged(), c.damaged) << c.what;
    }
}

TEST_F(ReplayLogTest, ModesDecideWhetherAnEntryIsAppliedLoggedOrBoth) {
    StartRound();
    engine->Resume();
    struct Case {
        int mode;
        bool applied;
        bool logged;
    };
    const Case cases[] = {
        {KruspLogic::kModeLogAndApply, true, true},
        {KruspLogic::kModeApplyOnly, true, false},
        {KruspLogic::kModeLogOnly, false, true},
        {0, false, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        // Each case takes a gem from another row, so one case's colour does not reach into the
        // next.
        Gem* gem = At(row++, 0);
        const int before = gem->GetColor();
        // The new colour must differ from the old one, or an applied change could not be told from
        // an ignored one: 7 becomes 6, anything else becomes 7.
        const int color = before == 7 ? 6 : 7;
        const size_t logged = engine->GetReplayLog().size();
        engine->RecordGemColorChanged(gem, color, -1, c.mode);
        Tick();
        EXPECT_EQ(gem->GetColor(), c.applied ? color : before) << c.mode;
        EXPECT_EQ(engine->GetReplayLog().size(), logged + (c.logged ? 1 : 0)) << c.mode;
    }
    // The last case logs nothing, so the newest entry is the one from the log-only case.
    const KruspCore::ReplayData* entry = engine->GetReplayLog().back();
    EXPECT_EQ(entry->GetCode(), KruspLogic::kCodeGemColor);
    EXPECT_EQ(entry->GetFieldCount(), 6u) << "code, time, gem, colour, move, score";
}

TEST_F(ReplayLogTest, NothingTimedIsRecordedWhilePausedUnlessRecordingAlways) {
    StartRound();
    engine->Resume();
    Tick(3);
    engine->Pause();
    engine->RecordReplayMarker(KruspLogic::kModeLogOnly);
    engine->RecordTimeBonus(100, KruspLogic::kModeLogAndApply);
    // The two entries are those a new round starts with; neither call made during the pause added
    // one.
    EXPECT_EQ(engine->GetReplayLog().size(), 2u);
    EXPECT_EQ(engine->GetApplyQueueSize(), 0u);

    // The second argument makes the new round record always, so the marker set during the pause is
    // now logged as a third entry.
    engine->NewGame(5, true, false, 0);
    engine->Resume();
    Tick(3);
    engine->Pause();
    engine->RecordReplayMarker(KruspLogic::kModeLogOnly);
    EXPECT_EQ(engine->GetReplayLog().size(), 3u);
}

// The round is set up but not resumed. Standing still before the start is thus different from a
// pause later on: the marker is logged after the two opening entries.
TEST_F(ReplayLogTest, BeforeTheClockStartsEntriesAreRecordedWithoutRunning) {
    StartRound();
    ASSERT_FALSE(engine->IsRunning());
    engine->RecordReplayMarker(KruspLogic::kModeLogOnly);
    EXPECT_EQ(engine->GetReplayLog().size(), 3u);
}

TEST_F(ReplayLogTest, RecordingOperationsDoNothingWhileReplaying) {
    // The smallest log used here, the two opening entries, so that any added entry shows in the
    // count.
    auto replay = Replay(Log({Entry({"-1", "9", "0"}), Entry({"-8", "0", "0"})}));
    Gem* gem = replay->GetGemAtIndex(0);
    EXPECT_FALSE(replay->RequestSwap(gem, 0, 1));
    replay->RecordGemColorChanged(gem, 3, -1, KruspLogic::kModeLogAndApply);
    replay->RecordSpecialGemCreated(gem, 2, -1, KruspLogic::kModeLogAndApply);
    replay->RecordReplayMarker(KruspLogic::kModeLogOnly);
    replay->RecordTimeBonus(10, KruspLogic::kModeLogAndApply);
    replay->RequestBoost("b", 1.0f);
    replay->RequestBoostCommand("b", "Click");
    replay->RecordBoostEvent("b", 1, 2, 3, 4, 5);
    replay->PlaceCoinToken(gem);
    // Log and queue are both checked, because a call could leave the log alone and still queue its
    // effect.
    EXPECT_EQ(replay->GetReplayLog().size(), 2u);
    EXPECT_EQ(replay->GetApplyQueueSize(), 0u);
}

TEST_F(ReplayLogTest, ABoostValueIsWrittenWithSixDecimalsAndDetonatesWithItsWholePart) {
    StartRound();
    engine->Resume();
    Tick();
    Gem* special = At(2, 2);
    special->SetKind(2, true);
    special->SetProtectTicks(0);
    engine->RequestBoost("Detonator", 35.0f);
    // The entry can be read before the next tick: the request logs it at once, while the timer it
    // sets is looked at after the tick.
    const KruspCore::ReplayData* entry = engine->GetReplayLog().back();
    EXPECT_EQ(entry->GetField(2), "Detonator");
    EXPECT_EQ(entry->GetField(3), "35.000000");
    Tick();
    EXPECT_TRUE(special->IsTimerRunning());
    EXPECT_FLOAT_EQ(special->GetTimer(), 35.0f);
    // The destroyer kind equals the kind 2 the gem was given above.
    EXPECT_EQ(special->GetDestroyerKind(), 2);
}

TEST_F(ReplayLogTest, ALiveGemEntryForABusyGemIsDeferredAndDroppedAtTheEnd) {
    StartRound();
    engine->Resume();
    Gem* busy = At(3, 3);
    // A running timer is what makes this gem busy.
    busy->StartTimer(50.0f);
    Gem* untouched = At(4, 4);
    const size_t logged = engine->GetReplayLog().size();
    engine->RecordSpecialGemCreated(busy, 2, -1, KruspLogic::kModeLogAndApply);
    // Recorded after the busy gem's entry and applied in the same tick, so a deferred entry does
    // not hold up entries for other gems.
    engine->RecordGemColorChanged(untouched, 6, -1, KruspLogic::kModeLogAndApply);
    Tick();
    EXPECT_EQ(engine->GetDeferredCount(), 1u);
    EXPECT_EQ(untouched->GetColor(), 6);
    EXPECT_EQ(engine->GetReplayLog().size(), logged + 2);

    // The deferred entry had no effect on the live round, so it leaves the log as well; the log
    // goes from two added entries to one, and the colour entry stays.
    engine->OnLastHurrahFinished();
    ASSERT_EQ(engine->GetReplayLog().size(), logged + 1);
    EXPECT_EQ(engine->GetReplayLog().back()->GetCode(), KruspLogic::kCodeGemColor);
    EXPECT_EQ(engine->GetDeferredCount(), 0u);
}

TEST_F(ReplayLogTest, AGemEntryNamingAMoveThatDoesNotExistIsRefused) {
    StartRound();
    engine->Resume();
    Gem* gem = At(1, 1);
    const int before = gem->GetColor();
    // No move has been added, so index 99 names none; -1, as used elsewhere, stands for no move
    // and is accepted.
    engine->RecordGemColorChanged(gem, before == 7 ? 6 : 7, 99, KruspLogic::kModeLogAndApply);
    Tick();
    EXPECT_EQ(gem->GetColor(), before);
    EXPECT_EQ(logger.Count("\nREPLAY : gem entry names a move that does not exist"), 1);
    // The refused entry is taken out of the queue and reported once, not tried again on later
    // ticks.
    EXPECT_EQ(engine->GetGemEventQueueSize(), 0u);
}

TEST_F(ReplayLogTest, AGemEntryWithAnExistingMoveTakesThatMovesId) {
    StartRound();
    engine->Resume();
    KruspCore::MoveData* move = engine->GetMovePool()->AcquireTyped();
    // The first move added is reached by index 0, which the entry below names.
    engine->AddMove(move);
    Gem* gem = At(2, 5);
    engine->RecordGemColorChanged(gem, 4, 0, KruspLogic::kModeLogAndApply);
    // Works off the queue directly, so the gem is checked without the rest of a tick having run.
    engine->ApplyQueuedReplayEntries();
    EXPECT_EQ(gem->GetColor(), 4);
    EXPECT_EQ(gem->GetMoveId(), 0);
}

// The marker stands behind the answer in the log and is used as the probe: it appears only if the
// replay has gone past the answer.
TEST_F(ReplayLogTest, ARecordedAnswerPausesTheReplayUntilTheHostAnswers) {
    const std::string text = Log({Entry({"-1", "5", "0"}), Entry({"-8", "0", "0"}),
                                  Entry({"-4", "Finisher", "1", "0"}), Entry({"3", "40", "0"})});
    {
        ClockWatcher waiting(*engine);
        auto replay = Replay(text, &waiting);
        // The offer has been shown once before any update, during the start of the round.
        EXPECT_EQ(waiting.Count("rozazi:Finisher:1"), 1);
        EXPECT_TRUE(replay->IsReplayPaused());
        // Twenty ticks would pass the marker's moment 40, so its absence comes from the wait and
        // not from too short a run.
        for (int i = 0; i < 20; ++i) replay->Update();
        EXPECT_TRUE(waiting.markers.empty()) << "the replay waits for the answer";
        EXPECT_TRUE(replay->IsAnyDelegateBusy());
    }
    ClockWatcher answered(*engine);
    auto replay = Replay(text, &answered);
    // A log that recorded no moment with the answer gives it as soon as the offer shows.
    EXPECT_TRUE(replay->IsReplayAnswerDue());
    replay->Update();
    replay->RecordRozazi("Finisher", true);
    EXPECT_FALSE(replay->IsReplayPaused());
    for (int i = 0; i < 20; ++i) replay->Update();
    // Recorded at moment 40 (in the fifth tick): taken up in that tick once the host answered.
    EXPECT_EQ(answered.markers.size(), 1u);
    EXPECT_FALSE(replay->IsAnyDelegateBusy());
}

// The offer holds the board until it is answered, so the replay gives the recorded answer at the
// moment the player gave it: not due before, due on the same tick.
TEST_F(ReplayLogTest, ARecordedAnswerIsDueInTheReplayAtTheMomentItWasGiven)
{
    Begin(*engine, 777, false);
    // Lets the clock move on first, so that the answer's moment is not simply the start of the
    // round.
    for (int i = 0; i < 30; ++i)
        engine->Update();
    EXPECT_TRUE(engine->IsReplayAnswerDue()) << "a live round answers when it likes";
    engine->RecordRozazi("Finisher", false);
    const int moment = engine->GetReplayMoment();
    const int tick = engine->GetTickCount();
    ASSERT_EQ(engine->GetReplayLog().back()->GetCode(), KruspLogic::kCodeRozazi);
    EXPECT_EQ(engine->GetReplayLog().back()->GetInt(3), moment);

    RecordingObserver host;
    auto replay = Replay(Saved(*engine), &host);
    EXPECT_EQ(host.Count("rozazi:Finisher:0"), 1);
    // The offer is open from the start, yet updating still moves the tick count and the moment
    // forward. The second condition ends the loop if the moment is not reached within five ticks
    // of the live one.
    while (replay->GetReplayMoment() < moment && replay->GetTickCount() < tick + 5) {
        EXPECT_FALSE(replay->IsReplayAnswerDue()) << "tick " << replay->GetTickCount();
        replay->Update();
    }
    EXPECT_EQ(replay->GetTickCount(), tick);
    EXPECT_EQ(replay->GetReplayMoment(), moment);
    EXPECT_TRUE(replay->IsReplayAnswerDue());
    replay->RecordRozazi("Finisher", false);
    EXPECT_FALSE(replay->IsReplayPaused());
}

// Nobody is registered who could show the offer or answer it, so waiting for an answer would hold
// the replay for good.
TEST_F(ReplayLogTest, WithoutAReplayHandlerARecordedAnswerDoesNotHoldTheReplay) {
    const std::string text = Log({Entry({"-1", "5", "0"}), Entry({"-8", "0", "0"}),
                                  Entry({"-4", "Finisher", "0", "0"}), Entry({"3", "5990", "0"})});
    auto replay = Replay(text);
    EXPECT_FALSE(replay->IsReplayPaused());
    for (int i = 0; i < 20; ++i) replay->Update();
    EXPECT_FALSE(replay->IsAnyDelegateBusy());
}

// The first entry names gem 500, which does not exist, and the second names gem 7, which does.
// Both carry stamp 5, and gem 7 must keep its colour because entries are taken in order.
TEST_F(ReplayLogTest, AGemThatNeverAppearsStallsItsQueueAndTellsTheHost) {
    const std::string text =
        Log({Entry({"-1", "5", "0"}), Entry({"-8", "0", "0"}), Entry({"1", "5", "500", "3", "-1", "0"}),
             Entry({"1", "5", "7", "3", "-1", "0"})});
    RecordingObserver observer;
    auto replay = Replay(text, &observer);
    const int colorBefore = replay->GetBoard()->GetGemById(7)->GetColor();
    // The entries are due almost at once, so ten ticks are just short of the delay that is
    // reported as a stall; twenty more go well beyond it.
    for (int i = 0; i < 10; ++i) replay->Update();
    EXPECT_EQ(observer.Count("stalled"), 0) << "not yet 10 ticks late";
    for (int i = 0; i < 20; ++i) replay->Update();
    EXPECT_GT(observer.Count("stalled"), 0);
    EXPECT_EQ(replay->GetGemEventQueueSize(), 2u) << "the entry behind waits too";
    EXPECT_EQ(replay->GetBoard()->GetGemById(7)->GetColor(), colorBefore);
}

TEST_F(ReplayLogTest, AnEntryThatCanNeverBecomeDueDoesNotHoldTheEndOfTheRound) {
    // Stamped far beyond any moment the round can reach.
    const std::string text =
        Log({Entry({"-1", "5", "0"}), Entry({"-8", "0", "0"}), Entry({"3", "2000000000", "0"})});
    auto replay = std::make_unique<KruspLogic>(&logger);
    // Shortens the round so that its end is reached quickly. It must be set before the round
    // begins, which is why the replay is put together here rather than by Replay, which starts it
    // at once.
    replay->GetDefaultConfig()->gameDuration = 40;
    ReplayDocument document;
    std::string error;
    ASSERT_TRUE(ReplayDocument::Parse(text, document, error)) << error;
    ASSERT_TRUE(document.LoadInto(*replay, error)) << error;
    ClockWatcher observer(*replay);
    observer.RegisterWith(*replay);
    Begin(*replay, 1, true);
    for (int i = 0; i < 30; ++i) replay->Update();
    EXPECT_FALSE(replay->IsReplayDamaged()) << "not while the clock runs";
    // The limit makes a round held open by the entry fail the next check instead of running on.
    for (int i = 0; i < 2000 && !replay->IsGameOver(); ++i) replay->Update();
    EXPECT_TRUE(replay->IsGameOver());
    EXPECT_TRUE(replay->IsReplayDamaged());
    EXPECT_TRUE(observer.markers.empty());
    // The entry is skipped and reported once, and the replay counts as damaged although the round
    // ends normally.
    EXPECT_EQ(logger.Count("\nREPLAY : skipped entries that can no longer become due"), 1);
}

TEST_F(ReplayLogTest, AGemsMatchStartTakesOnlyAnEntryRecordedByThenInReplay) {
    // A gem a match turns into a special dudu in place lives on, and a boost may convert it later:
    // the later entry must wait for its own moment, not be applied when the gem's match starts.
    auto replay = Replay(Log({Entry({"-1", "5", "0"}), Entry({"-8", "0", "0"})}));
    Gem* gem = replay->GetBoard()->GetGem(0, 0);
    ASSERT_NE(gem, nullptr);
    // Two colours no neighbour in its row or column has: neither entry makes a match.
    std::vector<int> free;
    for (int color = 1; color <= 7 && free.size() < 2; ++color) {
        bool beside = color == gem->GetColor();
        // For the corner gem, a line of three can only run right or down, so these four cells are
        // all that matter. With the gem's own colour they rule out at most five of the seven, and
        // two are left in every case.
        for (const auto& [row, column] : {std::pair{0, 1}, {0, 2}, {1, 0}, {2, 0}}) {
            beside = beside || replay->GetBoard()->GetGem(row, column)->GetColor() == color;
        }
        if (!beside) free.push_back(color);
    }
    ASSERT_EQ(free.size(), 2u);
    const int now = replay->GetReplayMoment();
    // Fifty ticks after the first entry, far enough that both cannot be due together.
    const int later = now + 50 * KruspLogic::kMomentsPerTick;
    // Both entries are for the same gem and differ only in stamp and colour, and they are pushed
    // in rising order of their stamps.
    for (const auto& [stamp, color] : {std::pair{now, free[0]}, {later, free[1]}}) {
        KruspCore::ReplayData* entry = replay->GetReplayDataPool()->AcquireTyped();
        for (const std::string& field : {std::string("1"), std::to_string(stamp), std::to_string(gem->GetId()),
                                         std::to_string(color), std::string("-1"), std::string("0")}) {
            entry->Append(field);
        }
        replay->GetReplayLog().push_back(entry);
    }
    // The entries were added after the log was loaded, so the index of gem entries has to be built
    // again for them to be found.
    replay->IndexReplayGemEntries();

    // Called directly, as for a gem whose match starts now, without waiting for the normal queue.
    EXPECT_TRUE(replay->ApplyReplayGemEntry(gem)) << "recorded at this moment, not yet due";
    EXPECT_EQ(gem->GetColor(), free[0]);
    EXPECT_FALSE(replay->ApplyReplayGemEntry(gem)) << "the later entry is another life's";
    EXPECT_EQ(gem->GetColor(), free[0]);
    // Runs one tick's worth of moments past the later stamp; the limit of 200 leaves ample room
    // for the fifty ticks needed.
    for (int i = 0; i < 200 && replay->GetReplayMoment() <= later + KruspLogic::kMomentsPerTick; ++i) replay->Update();
    EXPECT_EQ(gem->GetColor(), free[1]) << "applied once its moment came";
    EXPECT_FALSE(replay->IsReplayDamaged());
}

TEST_F(ReplayLogTest, MovesStayActiveUntilTheBoardIsIdle) {
    StartRound();
    engine->Resume();
    KruspCore::MoveData* move = engine->GetMovePool()->AcquireTyped();
    engine->AddMove(move);
    // One falling gem is enough to make the board not idle, which keeps the move active through
    // the next call.
    At(3, 3)->SetFalling(true);
    engine->ApplyQueuedReplayEntries();
    EXPECT_TRUE(move->active);
    At(3, 3)->SetFalling(false);
    engine->ApplyQueuedReplayEntries();
    EXPECT_FALSE(move->active);
    // Makes the board busy again after the move has ended, to show that the change goes one way
    // only.
    At(3, 3)->SetFalling(true);
    engine->ApplyQueuedReplayEntries();
    EXPECT_FALSE(move->active) << "a move never becomes active again";
}

} // namespace
} // namespace KruspTest
