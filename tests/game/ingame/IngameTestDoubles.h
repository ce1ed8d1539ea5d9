/*
 * Stands in for the services a GameBoard calls and keeps what the board sends them, so that a test
 * can compare it afterwards. A test can build an engine with MakeBoardEngine, give the board the
 * pointers from RecordingServices::Services and read the public containers once it has played.
 * Values that flow the other way, such as `paused`, `popups`, `registry` or `activeRareGem`, are
 * plain fields that the test sets and the board reads through the const getters. TouchFirstMove
 * acts only through MouseDown, so a swap takes the same way in as a player's touch.
 */
#pragma once

// Recording doubles of the services the in-game board calls, and a helper that plays a round
// through the board's touch input.

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/matching/MoveData.h"
#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/core/support/ObjectPool.h"
#include "game/ingame/board/BoardServices.h"
#include "game/ingame/board/GameBoard.h"

namespace IngameTest {

// The one configured gem of a round.
class OneGemConfigs : public Tavo::IRareGemConfigSource {
public:
    explicit OneGemConfigs(std::unique_ptr<Tavo::RareGemConfig> config) : m_config(std::move(config)) {}
    // The returned pointer stays owned here, so it is valid only as long as this source lives. An
    // id other than the configured one, and every id when the source was built with a null config,
    // gives nullptr.
    const Tavo::RareGemConfig* GetRareGemConfig(const std::string& id) const override {
        return m_config && id == m_config->gemId ? m_config.get() : nullptr;
    }

private:
    std::unique_ptr<Tavo::RareGemConfig> m_config;
};

// Sound events in posting order; each posted event gets the next id (0 when `silent`).
class RecordingSound : public Tavo::ISoundEvents {
public:
    // The name is logged and a listener is kept even when `silent` makes the call return 0. Silent
    // calls leave lastId alone: one audible, two silent and one audible post return 1, 0, 0, 2.
    int32_t PostEvent(const std::string& name, Tavo::IInteractiveAudioCallbackListener* listener) override {
        log.push_back(name);
        if (listener != nullptr) listeners.push_back(listener);
        return silent ? 0 : ++lastId;
    }
    // The log line carries no value; that goes to `parameters`. Because `known` is updated too, a
    // later SetParameter with the same value adds nothing to the log.
    void SetParameterAndPostEvent(const std::string& parameter, float value, const std::string& name) override {
        log.push_back(name + "@" + parameter);
        parameters.emplace_back(parameter, value);
        known[parameter] = value;
    }
    // A parameter set on its own joins the log as "name=value" when its value changes, as the
    // program's recording driver logs it.
    void SetParameter(const std::string& parameter, float value) override
    {
        parameters.emplace_back(parameter, value);
        // Looked up before `known` is overwritten below, or a change could no longer be seen. A
        // first set counts as a change; setting 0.5 twice gives one log line "name=0.5" but two
        // entries in `parameters`.
        const auto before = known.find(parameter);
        if (before == known.end() || before->second != value) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
            log.push_back(parameter + "=" + text);
        }
        known[parameter] = value;
    }
    // Removes every entry of this listener, since one that posted several events is listed once
    // for each of them.
    void StopPlaying(Tavo::IInteractiveAudioCallbackListener* listener) override {
        std::erase(listeners, listener);
    }
    // Ends every event that waits with a listener.
    void EndEvents() {
        // Loops over a copy because OnEventEnded may post or stop events, which changes
        // `listeners` and would invalidate the iteration. Being called does not remove a listener;
        // StopPlaying does.
        auto waiting = listeners;
        for (auto* l : waiting) l->OnEventEnded();
    }
    std::vector<std::string> log;
    // Every parameter set, with or without an event, in order, and each one's last value.
    std::vector<std::pair<std::string, float>> parameters;
    std::map<std::string, float> known;
    std::vector<Tavo::IInteractiveAudioCallbackListener*> listeners;
    bool silent = false;
    int32_t lastId = 0;
};

class RecordingTracking : public Tavo::ITrackingSink {
public:
    void TrackCustomEvent(const Tavo::TrackingEvent& event) override { events.push_back(event); }
    void SetCrashReportValue(const std::string& key, const std::string& value) override {
        crashKeys.emplace_back(key, value);
    }
    bool HasMetricsManager() const override { return true; }
    std::string GetDeviceId() const override { return "device-1"; }
    std::string GetUserId() const override { return "user-1"; }
    std::string GetSessionId() const override { return "session-1"; }
    std::vector<int32_t> Types() const {
        std::vector<int32_t> types;
        for (const auto& e : events) types.push_back(e.type);
        return types;
    }
    std::vector<Tavo::TrackingEvent> events;
    std::vector<std::pair<std::string, std::string>> crashKeys;
};

class RecordingStates : public Tavo::IGameStateSwitch {
public:
    void SwitchToState(int32_t state) override { states.push_back(state); }
    bool IsAppPaused() const override { return paused; }
    int32_t GetOpenPopupCount() const override { return popups; }
    // Keeps just the title. The popup count is not raised, so a test that needs an open popup sets
    // `popups` itself.
    void ShowGenericPopup(const std::string& title, const std::string& message,
                          const std::pair<std::string, std::string>& positive,
                          const std::pair<std::string, std::string>& negative) override {
        (void)message;
        (void)positive;
        (void)negative;
        popupTitles.push_back(title);
    }
    std::vector<int32_t> states;
    std::vector<std::string> popupTitles;
    bool paused = false;
    int32_t popups = 0;
};

class RecordingPlayer : public Tavo::IPlayerRecord {
public:
    void StoreFinalScore(int64_t score) override { finalScore = score; }
    int64_t GetStoredFinalScore() const override { return finalScore; }
    void SubmitRound(bool completed) override { submissions.push_back(completed); }
    std::string GetActiveRareGem() const override { return activeRareGem; }
    int32_t ReadRegistryInt(const std::string& name, int32_t fallback) const override {
        const auto it = registry.find(name);
        return it != registry.end() ? it->second : fallback;
    }
    void WriteRegistryInt(const std::string& name, int32_t value) override { registry[name] = value; }
    bool HasSeenTip(const std::string& key) const override { return seenTips.count(key) > 0; }
    void MarkTipSeen(const std::string& key) override { seenTips.insert(key); }
    bool IsAutoHintOn() const override { return autoHints; }
    bool autoHints = true;
    std::map<std::string, int32_t> registry;
    std::set<std::string> seenTips;
    // Stays -1 until StoreFinalScore is called, which tells "nothing stored" from a stored score
    // of 0.
    int64_t finalScore = -1;
    std::string activeRareGem;
    std::vector<bool> submissions;
};

class RecordingCurrency : public Tavo::ICurrencyService {
public:
    void Earn(int32_t currency, const std::string& reason, int64_t amount) override {
        earned.push_back({currency, reason, amount});
    }
    struct Entry {
        int32_t currency;
        std::string reason;
        int64_t amount;
    };
    std::vector<Entry> earned;
};

// Messages of the board, each with the board tick at which it came.
class RecordingMessages : public QZ::Messaging::IHandler {
public:
    // Takes the address of the board pointer, so the recorder can subscribe before the board
    // exists. The pointer variable must stay alive as long as messages can arrive; those that come
    // while it is null are stored with tick -1.
    RecordingMessages(QZ::Messaging::Dispatcher& dispatcher, const Tavo::GameBoard* const* board) : mBoard(board) {
        for (int32_t id : {92, 93, 94, 95, 160}) dispatcher.Subscribe(this, id);
    }
    bool HandleMessage(int32_t messageId, void* payload) override {
        (void)payload;
        received.emplace_back(messageId, *mBoard != nullptr ? (*mBoard)->GetTickCount() : -1);
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> received;

private:
    const Tavo::GameBoard* const* mBoard;
};

// Every service, recording.
struct RecordingServices {
    RecordingSound sound;
    RecordingTracking tracking;
    RecordingStates states;
    RecordingPlayer player;
    RecordingCurrency currency;
    QZ::Messaging::Dispatcher dispatcher;
    // The returned struct points at members of this object, so the object must stay where it is
    // and outlive the board that uses them.
    Tavo::BoardServices Services() {
        Tavo::BoardServices s;
        s.sound = &sound;
        s.tracking = &tracking;
        s.states = &states;
        s.player = &player;
        s.currency = &currency;
        s.dispatcher = &dispatcher;
        return s;
    }
};

// An engine of its own for one test, with rounds of roundTicks.
inline std::unique_ptr<KruspCore::KruspLogic> MakeBoardEngine(int roundTicks) {
    // The helper is global, so it is shared by all engines in the process; it is in place before
    // this engine is constructed.
    KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    auto engine = std::make_unique<KruspCore::KruspLogic>(nullptr);
    engine->GetDefaultConfig()->gameDuration = roundTicks;
    return engine;
}

// Plays the first move the move finder lists by touching its gem and then its target cell, as a
// player would. Returns true when both touches were made.
inline bool TouchFirstMove(Tavo::GameBoard& board) {
    KruspCore::KruspLogic& engine = board.GetEngine();
    // Gives up without touching anything unless the engine can take a new swap now. Both early
    // returns come before FindMoves, so no moves have to be given back on them.
    if (!engine.IsRunning() || !engine.IsBoardReady() || engine.HasBlockingEvents() || !engine.GetPendingSwaps().empty())
        return false;
    if (!engine.GetBoard()->AreAllDuduIdle() || engine.GetTimerLogic()->GetRemaining() <= 0) return false;
    std::vector<KruspCore::MoveData*> moves;
    engine.GetBoard()->GetMoveFinder()->FindMoves(*engine.GetBoard(), moves);
    bool touched = false;
    if (!moves.empty()) {
        const KruspCore::MoveData* move = moves.front();
        const float cw = board.GetCellWidth();
        const float ch = board.GetCellHeight();
        // Aims at the middle of the cell, where truncating to int cannot move the touch into a
        // neighbour: column 2 with a cell width of 64 gives 2.5 * 64 = 160.
        board.MouseDown(static_cast<int>((move->gem->GetColumn() + 0.5f) * cw),
                        static_cast<int>((move->gem->GetRow() + 0.5f) * ch), 1);
        board.MouseDown(static_cast<int>((move->target.GetX() + 0.5f) * cw),
                        static_cast<int>((move->target.GetY() + 0.5f) * ch), 1);
        touched = true;
    }
    // Released only after the second touch, because `move` is one of these pooled objects and its
    // target is read for that touch. An empty list comes through here as well. A result of true
    // says that the touches were sent, not that the board accepted the swap.
    engine.GetMovePool()->ReleaseList(moves);
    return touched;
}

}  // namespace IngameTest
