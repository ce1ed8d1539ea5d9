#pragma once

// What the in-game board needs of the subsystems above it (sound, tracking, the application's
// states, player data, currencies, tournaments, the daily challenge and the boost inventory).
// Each is a small interface whose default bodies describe "the service is absent": no sound
// manager, no tournament, no daily challenge, nothing equipped. The application hands the board
// its real services through BoardServices; tests hand it recording doubles.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "TavoAppFramework/core/Seam.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"

namespace QZ::Messaging {
class Dispatcher;
}

namespace KruspCore {
class ICharacterManager;
class RareDuduLogic;
}

namespace Tavo {

class IRareGemConfigSource;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
class BoardCheatServices;
#endif

// Told when a posted sound event has finished (the end-of-round music switch waits for it).
class IInteractiveAudioCallbackListener {
public:
    virtual ~IInteractiveAudioCallbackListener() = default;
    virtual void OnEventEnded() = 0;
    virtual void OnMusicSyncEntry() {}
    virtual void OnExit() {}
};

// Named sound events. PostEvent returns the playing id, 0 when nothing was posted (no sound
// driver, unknown event); a listener given with a non-zero id is told when the event ends.
class ISoundEvents {
public:
    virtual ~ISoundEvents() = default;
    virtual int32_t PostEvent(const std::string& name, IInteractiveAudioCallbackListener* listener = nullptr) {
        (void)name;
        (void)listener;
        return 0;
    }
    virtual void SetParameterAndPostEvent(const std::string& parameter, float value, const std::string& name) {
        (void)parameter;
        (void)value;
        (void)name;
    }
    // A sound parameter the playing events follow (the flame loop's intensity).
    virtual void SetParameter(const std::string& parameter, float value)
    {
        (void)parameter;
        (void)value;
    }
    // No further callbacks reach the listener (it is about to be deleted).
    virtual void StopPlaying(IInteractiveAudioCallbackListener* listener) { (void)listener; }
};

// One analytics event: its type and ten (key type, value) pairs; key type 0 has no value.
struct TrackingEvent {
    static constexpr int kKeyEmpty = 0;
    static constexpr int kKeyScore = 14;
    static constexpr int kKeyValue = 15;
    int32_t type = 0;
    std::array<std::pair<int32_t, std::optional<std::string>>, 10> keys{};
};

class ITrackingSink {
public:
    virtual ~ITrackingSink() = default;
    virtual void TrackCustomEvent(const TrackingEvent& event) { (void)event; }
    // Crash-report key of the current session.
    virtual void SetCrashReportValue(const std::string& key, const std::string& value) {
        (void)key;
        (void)value;
    }
    virtual bool HasMetricsManager() const { return false; }
    virtual std::string GetDeviceId() const { return {}; }
    virtual std::string GetUserId() const { return {}; }
    virtual std::string GetSessionId() const { return {}; }
};

// The application's state machine as far as the board switches it.
class IGameStateSwitch {
public:
    static constexpr int kMainMenuState = 6;
    static constexpr int kGameOverState = 10;
    static constexpr int kDailyChallengeState = 13;
    virtual ~IGameStateSwitch() = default;
    // The application driver's stored diagnostic value, sampled by the board every 1.1 s.
    virtual double GetDiagnosticValue() const { return 0.0; }
    virtual void SwitchToState(int32_t state) { (void)state; }
    // The pause menu or a tip popup is up: the round stands still.
    virtual bool IsAppPaused() const { return false; }
    // Number of open generic popups (a popup holds the end of the round).
    virtual int32_t GetOpenPopupCount() const { return 0; }
    // The replay's completion or error popup: title, message, positive and negative buttons (label
    // and id each); the answer comes back through GameBoard::OnReplayPopupButton.
    virtual void ShowGenericPopup(const std::string& title, const std::string& message,
                                  const std::pair<std::string, std::string>& positive,
                                  const std::pair<std::string, std::string>& negative) {
        (void)title;
        (void)message;
        (void)positive;
        (void)negative;
    }
    virtual void CloseReplay() {}
};

// The player's saved record and the round's bookkeeping in it.
class IPlayerRecord {
public:
    virtual ~IPlayerRecord() = default;
    virtual bool IsLoggedIn() const { return false; }
    virtual int64_t GetHighScore() const { return 0; }
    virtual void StoreFinalScore(int64_t score) { (void)score; }
    virtual int64_t GetStoredFinalScore() const { return 0; }
    virtual void StorePayouts(int64_t first, int64_t second) {
        (void)first;
        (void)second;
    }
    virtual int64_t GetStoredPayout(int index) const {
        (void)index;
        return 0;
    }
    virtual int64_t GetLocalBestScore() const { return 0; }
    virtual void SetLocalBestScore(int64_t score) { (void)score; }
    virtual double GetGamesPlayed() const { return 0; }
    virtual double GetLifetimeSpent() const { return 0; }
    virtual bool HasSeenTip(const std::string& key) const {
        (void)key;
        return true;
    }
    virtual void MarkTipSeen(const std::string& key) { (void)key; }
    // The player's choice in the settings whether the board may show a hint by itself; asked
    // every time the rules offer one, so a change in the pause menu counts at once.
    virtual bool IsAutoHintOn() const { return true; }
    // A whole number the application keeps across sessions under a name (its registry); the
    // fallback when none is kept.
    virtual int32_t ReadRegistryInt(const std::string& name, int32_t fallback) const {
        (void)name;
        return fallback;
    }
    virtual void WriteRegistryInt(const std::string& name, int32_t value) {
        (void)name;
        (void)value;
    }
    virtual void Save() {}
    // A finished round's contest bookkeeping (nothing outside a contest): the contest's
    // placeholder report gives way to the round's, and its leaderboard is read again.
    virtual void EndTournamentRound() {}
    // The player has played a daily challenge round to its end (kept with the profile settings).
    virtual void MarkDailyChallengePlayed() {}
    // The daily-challenge rounds begun since the last one that ran to its end start again at 0.
    virtual void ResetChallengeAttemptCounter() {}
    virtual void UpdateHighScoreLoadout() {}
    // The round is counted, its score reported and its statistics kept.
    virtual void SubmitRound(bool completed) { (void)completed; }
    virtual void SaveReplay() {}
    virtual std::string GetActiveRareGem() const { return {}; }
    // The rare-gem tracker's counter and the position (0 to 3) of its counter group in the
    // four-position counter text of the reports.
    virtual int32_t GetRareGemCounter() const { return 0; }
    virtual int32_t GetRareGemCounterGroup() const { return 0; }
};

class ICurrencyService {
public:
    virtual ~ICurrencyService() = default;
    virtual void Earn(int32_t currency, const std::string& reason, int64_t amount) {
        (void)currency;
        (void)reason;
        (void)amount;
    }
    virtual int64_t GetBalance(int32_t currency) const {
        (void)currency;
        return 0;
    }
};

class ITournamentService {
public:
    virtual ~ITournamentService() = default;
    virtual bool IsTournamentMode() const { return false; }
    virtual std::string GetTournamentId() const { return {}; }
    // The user's score in the running tournament; nullopt when the user has no progress there.
    virtual std::optional<int64_t> GetUserTournamentScore() const { return std::nullopt; }
    virtual bool ShowsFinisher() const { return false; }
    // The events page is open to the player (the reports' game mode is then "Events").
    virtual bool IsEventsPageAvailable() const { return false; }
    // The running tournament's objective type and colour name (empty type: none set).
    virtual std::pair<std::string, std::string> GetObjective() const { return {}; }
};

class IDailyChallengeService {
public:
    virtual ~IDailyChallengeService() = default;
    virtual bool IsRunning() const { return false; }
    virtual std::string GetChallengeId() const { return {}; }
    virtual int32_t GetAttempts() const { return 0; }
    virtual void RecordAttempt() {}
    virtual void RecordScore(int64_t score) { (void)score; }
    virtual int32_t GetStarsForScore(int64_t score) const {
        (void)score;
        return 0;
    }
    virtual void ClearCompleted() {}
    // The challenge's own boost of a slot (0 to 2) and its level; an empty name for none.
    virtual std::pair<std::string, int32_t> GetChallengeBoost(int slot) const {
        (void)slot;
        return {};
    }
};

class IBoostInventory {
public:
    virtual ~IBoostInventory() = default;
    // Empty when the slot (0 to 2) holds nothing.
    virtual std::string GetEquippedBoostName(int slot) const {
        (void)slot;
        return {};
    }
    virtual int32_t GetBoostLevel(const std::string& name) const {
        (void)name;
        return 0;
    }
};

// The board's view of the services; unset pointers fall back to the absent service.
struct BoardServices {
    ISoundEvents* sound = nullptr;
    ITrackingSink* tracking = nullptr;
    IGameStateSwitch* states = nullptr;
    IPlayerRecord* player = nullptr;
    ICurrencyService* currency = nullptr;
    ITournamentService* tournament = nullptr;
    IDailyChallengeService* dailyChallenge = nullptr;
    IBoostInventory* boosts = nullptr;
    QZ::Messaging::Dispatcher* dispatcher = nullptr;  // the process-wide one when null
    // The configured rare gems' records (no configured gem plays when null) and the gem character
    // their rules tell at the round's start and as the clock runs (none when null).
    const IRareGemConfigSource* rareGemConfigs = nullptr;
    KruspCore::ICharacterManager* characters = nullptr;
    // Called once as the board is built, before its first round: gives every downloaded rare gem
    // that has none its rules object in the engine's rare-gem set; a seam the program sets.
    Seam<void(KruspCore::RareDuduLogic&)> registerRareGemLogics{"BoardServices::registerRareGemLogics"};
    // The application's resource streams, which a rare gem's widget loads its art group through
    // (LoadStreamedGroup): ask for a group (its bundle data is queued and streams in over the next
    // frames); whether the group is loaded, every entry of it; and one step of its loading while
    // the caller waits, false when nothing is left to do for it (a group the resources do not
    // have, or one that failed).
    Seam<void(const std::string& group)> requestResourceGroup{"BoardServices::requestResourceGroup"};
    Seam<bool(const std::string& group)> isResourceGroupLoaded{"BoardServices::isResourceGroupLoaded", false};
    Seam<bool(const std::string& group)> stepResourceGroupLoad{"BoardServices::stepResourceGroupLoad", false};
    // The Ziror Ovor's level of the rare-gem catalogue's active group (coins per red gem, the
    // round's shards); the built-in level when unset.
    Seam<ZirorOvorLevel()> zirorOvorLevel{"BoardServices::zirorOvorLevel", DefaultZirorOvorLevel()};
    // Releases the art of the gem the player has equipped (the rare-gem tracker holds it); a
    // configured gem's widget calls it when it goes while its end-of-round show still exists.
    Seam<void()> unloadEquippedRareGemAssets{"BoardServices::unloadEquippedRareGemAssets"};
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // What the board's cheats reach beyond the board (absent services when null).
    BoardCheatServices* cheats = nullptr;
#endif

    // A copy whose every pointer is set (absent services replaced by do-nothing ones).
    BoardServices Completed() const;
};

}  // namespace Tavo
