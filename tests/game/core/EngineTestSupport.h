/*
 * Most tests here derive from the fixture, start a round, lay a pattern where they need one and
 * then tick the engine by hand, so time moves only when a test says so. The observer implements
 * six engine interfaces at once and writes them all into one list, which makes the order of calls
 * across interfaces testable. The logger and the countdown event record in the same passive way.
 * The engine holds raw pointers to the logger and to registered observers, so these must live as
 * long as it may call them.
 */
#pragma once

// Helpers for the engine tests: an engine with the host's deletion helper and a
// logger that keeps the trace lines, observers that record what they are told,
// and boards laid from 64-letter patterns (row 0 first; R O Y G B P W are the
// seven colours).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/api/IKruspLogicDelegate.h"
#include "game/core/api/IKruspLogicEventHandler.h"
#include "game/core/api/IKruspLogicHandler.h"
#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/api/IKruspLogicUpdateHandler.h"
#include "game/core/api/IKruspReplayHandler.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/events/IKruspEvent.h"
#include "game/core/gems/Gem.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/IErrorLogger.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "tests/game/core/LetterBoards.h"

namespace KruspTest {

using KruspCore::Gem;
using KruspCore::KruspLogic;

// Keeps each logged text as its own entry, in order, so a test can check both the wording and the
// sequence.
class RecordingLogger : public KruspCore::IErrorLogger {
public:
    void LogError(const std::string& text) override { lines.push_back(text); }
    // Counts entries equal to the whole text; a line that merely contains it adds nothing.
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines) n += line == text ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

// Writes down every notification, in order, as a short word.
class RecordingObserver : public KruspCore::IKruspLogicHandler,
                          public KruspCore::IKruspLogicUpdateHandler,
                          public KruspCore::IKruspLogicSpawnHandler,
                          public KruspCore::IKruspLogicEventHandler,
                          public KruspCore::IKruspLogicDelegate,
                          public KruspCore::IKruspReplayHandler {
public:
    void OnGameStarted() override { calls.push_back("started"); }
    void OnGameFinished() override { calls.push_back("finished"); }
    void OnGameQuit() override { calls.push_back("quit"); }
    void OnGamePaused() override { calls.push_back("paused"); }
    void OnGameResumed() override { calls.push_back("resumed"); }
    // The pointer arguments of the notifications are dropped unread, so a test may pass null to
    // these methods.
    void OnPointsScored(KruspCore::ScoreValue*) override { calls.push_back("points"); }
    void OnBlockingEventAdded() override { calls.push_back("blocking"); }
    void OnUpdateStarted() override { calls.push_back("update-started"); }
    void OnBoardUpdated() override { calls.push_back("board-updated"); }
    void OnUpdateFinished() override { calls.push_back("update-finished"); }
    void OnBeforeSpawn() override { calls.push_back("before-spawn"); }
    void OnAfterSpawn() override { calls.push_back("after-spawn"); }
    void OnAfterLiveSpawn() override { calls.push_back("after-live-spawn"); }
    void OnSwapStarted(KruspCore::SwapData*) override { calls.push_back("swap-started"); }
    void OnBadMove(KruspCore::SwapData*) override { calls.push_back("bad-move"); }
    void OnSwapCompleted(KruspCore::SwapData*) override { calls.push_back("swap-completed"); }
    void OnSwapsResolved(KruspCore::SwapData*) override { calls.push_back("swaps-resolved"); }
    void OnSwapCancelled(KruspCore::SwapData*) override { calls.push_back("swap-cancelled"); }
    void OnSpecialGemTriggered(Gem*) override { calls.push_back("special"); }
    // Answers from the flag and leaves no entry in calls, so polling by the engine does not
    // disturb the recorded order.
    bool IsBusy() override { return busy; }
    void OnReplayRozazi(const std::string& name, bool accepted) override {
        // A name "a" that was accepted is recorded as "rozazi:a:1", a refused one as "rozazi:a:0".
        calls.push_back("rozazi:" + name + (accepted ? ":1" : ":0"));
    }
    void OnReplayMarker() override { calls.push_back("marker"); }
    void OnReplayStalled() override { calls.push_back("stalled"); }

    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }
    // Hands the same object to the engine under six roles. Nothing here takes it out again, so the
    // observer must outlive the last notification the engine sends.
    void RegisterWith(KruspLogic& engine) {
        engine.AddHandler(this);
        engine.AddUpdateHandler(this);
        engine.AddSpawnHandler(this);
        engine.AddEventHandler(this);
        engine.AddDelegate(this);
        engine.SetReplayHandler(this);
    }

    std::vector<std::string> calls;
    bool busy = false;
};

// An event that finishes after a set number of updates.
class CountdownEvent : public KruspCore::IKruspEvent {
public:
    // With 2 the event is finished after its second Update, and with 0 it is finished before the
    // first. A negative count is never lowered and so never reaches the finished state.
    explicit CountdownEvent(int updates) : left(updates) {}
    // Leaves the countdown and the counters alone, so the numbers a test reads cover the whole
    // life of the event.
    void Reset() override {}
    void Start() override {
        // Counted before the callback runs, so the callback already sees this start included.
        ++starts;
        if (onStart) onStart();
    }
    void Update(float step) override {
        lastStep = step;
        ++updates;
        if (left > 0) --left;
    }
    bool IsFinished() const override {
        // The counter is mutable because the query is const; it lets a test see how often the
        // event was polled.
        ++asked;
        return left == 0;
    }

    int left;
    int starts = 0;
    int updates = 0;
    mutable int asked = 0;
    float lastStep = 0.0f;
    std::function<void()> onStart;
};

// An engine of its own for one test, with the host's deletion helper.
class EngineTest : public ::testing::Test {
protected:
    // Member initialisers run before this body, so the engine already exists when the helper is
    // installed. The manager is global, and the helper stays in place after the test.
    EngineTest() { KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance()); }

    KruspCore::Board& board() { return *engine->GetBoard(); }
    Gem* At(int row, int column) { return engine->GetBoard()->GetGem(row, column); }
    int Remaining() { return engine->GetTimerLogic()->GetRemaining(); }

    // A new live round whose dudu have already fallen into place.
    void StartRound(int seed = 1234, int startTime = 0) {
        // The third argument is false for a live round. Neither Resume nor StartGame is called
        // here; a test that wants them calls them itself.
        engine->NewGame(seed, false, false, startTime);
        Settle();
    }

    // Puts every gem at rest in its cell, the way the fall ends.
    void Settle() {
        for (Gem* gem : engine->GetBoard()->GetCellArray()) {
            if (gem == nullptr) continue;
            // Y follows the row and X the column: a gem in row 3, column 5 is put at x 5, y 3.
            // Speed and falling flag are cleared too, since the position alone would leave the gem
            // marked as falling.
            gem->SetY(static_cast<float>(gem->GetRow()));
            gem->SetX(static_cast<float>(gem->GetColumn()));
            gem->SetFallSpeed(0.0f);
            gem->SetFalling(false);
        }
    }

    // Recolours the board from a 64-letter pattern.
    void Lay(const std::string& pattern) {
        // A failed ASSERT leaves only this function; the calling test goes on unless it checks
        // HasFatalFailure.
        ASSERT_EQ(pattern.size(), 64u);
        for (int i = 0; i < 64; ++i) {
            Gem* gem = engine->GetGemAtIndex(i);
            // Needs a full board, so a round must have been started. An empty cell ends the loop
            // here, with the earlier cells already recoloured.
            ASSERT_NE(gem, nullptr);
            // Only the colour is set; kind and id stay as they were. Letter 10 of the pattern
            // belongs to row 1, column 2.
            gem->SetColor(ColorOfLetter(pattern[static_cast<size_t>(i)]));
        }
        Settle();
    }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Update();
    }

    // Declared before the engine on purpose of lifetime: members are built in this order and
    // destroyed in reverse, so the logger pointer stays valid until the engine is gone.
    RecordingLogger logger;
    std::unique_ptr<KruspLogic> engine = std::make_unique<KruspLogic>(&logger);
};

} // namespace KruspTest
