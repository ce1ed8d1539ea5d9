#pragma once

// Doubles for the manager's seams: an in-memory player data with a user
// tracker, an application host that records what it is asked, and a clock
// the test moves.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/data/sync/SyncSeams.h"

namespace SyncTest {

class MemoryPlayerData : public Tavo::ISyncPlayerData {
public:
    struct File {
        Tavo::PlayerDataCache::Counters counters;
        std::string appleUserId;
        std::vector<Tavo::PlayerRecord> records;
        Tavo::SyncDailyChallengeState daily;
    };

    std::string currentUser = kDefaultUserId;
    File live;
    // As the cache: set by a load, whatever it found.
    bool loaded = false;
    // Saved files by user id.
    std::map<std::string, File> files;
    std::vector<std::string> saves;  // the user id of every save
    std::vector<std::string> loads;
    std::vector<std::string> deleted;  // the user id of every file deleted
    int reloads = 0;
    bool medalsCleared = false;
    bool loggedIn = false;
    bool appleSignedIn = false;
    bool freshCatalog = true;
    // The rare-gem menu groups a test gives the player data (none by default).
    const Tavo::RareGemCatalogue* rareGemMenus = nullptr;

    std::string GetCurrentUserId() const override { return currentUser; }
    void SetCurrentUserId(const std::string& userId) override { currentUser = userId; }
    bool Load(const std::string& userId) override
    {
        loads.push_back(userId);
        currentUser = userId;
        loaded = true;
        auto found = files.find(userId);
        if (found == files.end()) {
            live = File{};
            return false;
        }
        live = found->second;
        return true;
    }
    bool IsLoaded() const override { return loaded; }
    bool Save() override
    {
        saves.push_back(currentUser);
        files[currentUser] = live;
        return true;
    }
    void DeleteSavedFile(const std::string& userId) override
    {
        deleted.push_back(userId);
        files.erase(userId);
    }
    void ReloadUsersAndSpins() override { ++reloads; }
    Tavo::PlayerDataCache::Counters& Counters() override { return live.counters; }
    std::string GetAppleUserId() const override { return live.appleUserId; }
    void SetAppleUserId(const std::string& id) override { live.appleUserId = id; }
    bool HasFreshCatalogData() const override { return freshCatalog; }
    const Tavo::RareGemCatalogue* GetRareGemMenus() const override { return rareGemMenus; }
    Tavo::SyncDailyChallengeState GetDailyChallengeState() const override { return live.daily; }
    void SetDailyChallengeState(const Tavo::SyncDailyChallengeState& state) override { live.daily = state; }
    void ClearMedalsSeen() override { medalsCleared = true; }
    void KeepOnlyCurrentRecord() override
    {
        std::vector<Tavo::PlayerRecord> kept;
        for (const auto& record : live.records) {
            if (record.mId == currentUser || record.mId == kPlaceholderRecordId) {
                kept.push_back(record);
            }
        }
        live.records = kept;
    }
    Tavo::PlayerRecord* CurrentRecord() override
    {
        for (auto& record : live.records) {
            if (record.mId == currentUser) {
                return &record;
            }
        }
        return nullptr;
    }
    Tavo::PlayerRecord& FindOrCreateCurrentRecord() override
    {
        if (Tavo::PlayerRecord* record = CurrentRecord()) {
            return *record;
        }
        live.records.push_back({});
        live.records.back().mId = currentUser;
        return live.records.back();
    }
    std::vector<Tavo::PlayerRecord*> AllRecords() override
    {
        std::vector<Tavo::PlayerRecord*> all;
        for (auto& record : live.records) {
            all.push_back(&record);
        }
        return all;
    }
    bool PlayerIsLoggedIn() const override { return loggedIn; }
    bool PlayerIsAppleSignIn() const override { return appleSignedIn; }
};

class RecordingSession : public Tavo::IFacebookDriver {
public:
    std::string userId = "fb-7";
    std::string token;
    bool limited = false;
    std::string nonce;
    std::vector<std::string> noncesGiven;
    int state = 0;
    int closes = 0;
    std::vector<std::string> setup;  // "fields:..." and "init:..." in the order they came
    Tavo::ISocialSessionListener* listener = nullptr;

    void Initialize(const std::string& appId) override { setup.push_back("init:" + appId); }
    void SetFieldList(const std::string& fields) override { setup.push_back("fields:" + fields); }
    std::string GetUserId() const override { return userId; }
    std::string GetAccessToken() const override { return token; }
    bool IsLimitedLogin() const override { return limited; }
    std::string GetLimitedLoginNonce() const override { return nonce; }
    void SetLimitedLoginNonce(const std::string& value) override { noncesGiven.push_back(value); }
    void OpenSession() override {}
    int32_t GetSessionState() const override { return state; }
    void CloseSession() override { ++closes; }
    void SetSessionStateListener(Tavo::ISocialSessionListener* given) override { listener = given; }
    // The platform reports a new session state.
    void ChangeState(int newState)
    {
        state = newState;
        if (listener) {
            listener->OnSocialSessionStateChanged(newState);
        }
    }
};

class RecordingHost : public Tavo::ISyncAppHost {
public:
    int64_t now = 1767225600;
    uint64_t micros = 1000000;
    int32_t gameState = 0;
    bool network = true;
    bool ageRestricted = false;
    bool consentReady = true;
    int upgradeState = 1;
    std::string corvaneId;
    std::string secondaryId;
    std::string trackingStatus;
    int32_t refreshCooldown = 0;
    bool finisherSwitch = false;
    bool featuresToUnlock = true;
    std::vector<std::string> secondaryIdsSet;

    std::map<std::string, std::string> registry;
    std::map<std::string, int32_t> registryInts;
    std::map<std::string, std::string> keychain;
    std::map<std::string, std::string> crashValues;
    std::map<std::string, bool> profileFlags;
    std::vector<std::string> breadcrumbs;
    std::vector<Tavo::SyncPopup> popups;
    std::vector<bool> deletionOutcomes;  // true: cancelled
    std::vector<std::string> noNetworkMessages;
    std::vector<Tavo::SyncReport> reports;
    std::vector<std::pair<std::string, std::string>> forcedUpdates;
    std::vector<int> loginErrorKinds;
    std::vector<std::string> calls;  // named hooks in the order they ran
    std::vector<bool> metricsSwitches, crashCollectionSwitches;
    int authDialogs = 0;
    int sessionExpiredDialogs = 0;
    int64_t deltas[4] = {};
    std::vector<int32_t> gameStates;
    RecordingSession* session = nullptr;  // handed out once by CreateFacebookDriver

    bool hasNotificationManager = true;
    std::function<void()> notificationSetupHandler;
    void SetNotificationSetupHandler(std::function<void()> handler) override
    {
        notificationSetupHandler = std::move(handler);
    }
    void PrepareTournamentController() override { calls.push_back("TournamentController"); }
    bool AddPushRegistrationListener() override
    {
        if (hasNotificationManager) {
            calls.push_back("PushListener");
        }
        return hasNotificationManager;
    }
    int64_t UnixNow() const override { return now; }
    uint64_t MonotonicMicros() const override { return micros; }
    int32_t GetGameState() const override { return gameState; }
    void SetGameState(int32_t state) override
    {
        gameState = state;
        gameStates.push_back(state);
    }
    bool IsAgeRestricted(bool) override { return ageRestricted; }
    bool IsNetworkAvailable() const override { return network; }
    void ShowNoNetworkPopup(const std::string& message) override { noNetworkMessages.push_back(message); }
    void ShowPopup(const Tavo::SyncPopup& popup) override { popups.push_back(popup); }
    bool HasFeaturesToUnlock() const override { return featuresToUnlock; }
    void ShowAccountDeletionOutcome(bool cancelled) override { deletionOutcomes.push_back(cancelled); }
    void ShowAuthenticationDialog() override { ++authDialogs; }
    void ShowLoginErrorDialog(int kind) override { loginErrorKinds.push_back(kind); }
    void ShowSessionExpiredDialog() override { ++sessionExpiredDialogs; }
    void ShowFullScreenLoader() override { calls.push_back("ShowLoader"); }
    void HideFullScreenLoader() override { calls.push_back("HideLoader"); }
    int32_t GetRefreshCooldown() const override { return refreshCooldown; }
    void SetRefreshCooldown(int32_t steps) override { refreshCooldown = steps; }
    void ShowForcedUpdate(const std::string& message, const std::string& url) override
    {
        forcedUpdates.emplace_back(message, url);
    }
    std::string GetCorvaneId() const override { return corvaneId; }
    std::string GetSecondaryId() const override { return secondaryId; }
    void SetSecondaryId(const std::string& id) override
    {
        secondaryId = id;
        secondaryIdsSet.push_back(id);
    }
    bool IsConsentWrapperReady() const override { return consentReady; }
    std::string GetTrackingStatusName() const override { return trackingStatus; }
    int GetUpgradeState() const override { return upgradeState; }
    void SetRegistryString(const std::string& key, const std::string& value) override { registry[key] = value; }
    void SetRegistryInt(const std::string& key, int32_t value) override { registryInts[key] = value; }
    std::string KeychainValue(const std::string& key) const override
    {
        auto found = keychain.find(key);
        return found == keychain.end() ? std::string() : found->second;
    }
    void SetKeychainValue(const std::string& key, const std::string& value) override { keychain[key] = value; }
    void SetCrashReportValue(const std::string& key, const std::string& value) override { crashValues[key] = value; }
    void LeaveBreadcrumb(const std::string& text) override { breadcrumbs.push_back(text); }
    void SubmitReport(const Tavo::SyncReport& report) override { reports.push_back(report); }
    int64_t GetUnreportedDelta(int type) const override { return deltas[type]; }
    void SetUnreportedDelta(int type, int64_t amount) override { deltas[type] = amount; }
    void SetProfileFlag(const std::string& name, bool value) override { profileFlags[name] = value; }
    bool GetProfileFlag(const std::string& name, bool fallback) const override
    {
        auto found = profileFlags.find(name);
        return found == profileFlags.end() ? fallback : found->second;
    }
    bool HasMetricsManager() const override { return true; }
    void SetMetricsEnabled(bool enabled) override { metricsSwitches.push_back(enabled); }
    void SetCrashCollectionEnabled(bool enabled) override { crashCollectionSwitches.push_back(enabled); }
    std::any CaptureProfileSetting() const override { return profileFlags; }
    void RestoreProfileSetting(const std::any& setting) override
    {
        if (auto* flags = std::any_cast<std::map<std::string, bool>>(&setting)) {
            profileFlags = *flags;
        }
    }
    void ReplaceWithOfflineOpponents() override { calls.push_back("OfflineOpponents"); }
    void RunWeeklyStep() override { calls.push_back("WeeklyStep"); }
    void NotifyTutorialPlayerChanged() override { calls.push_back("TutorialPlayerChanged"); }
    void ResetUserReportHighScore() override { calls.push_back("ResetReportedHighScore"); }
    void FetchProductList() override { calls.push_back("FetchProductList"); }
    void FetchQuestData() override { calls.push_back("FetchQuestData"); }
    void FetchSpinBoards() override { calls.push_back("FetchSpinBoards"); }
    void SettleSpinBoards() override { calls.push_back("SettleSpinBoards"); }
    bool IsFinisherSwitchOn() const override { return finisherSwitch; }
    std::unique_ptr<Tavo::IFacebookDriver> CreateFacebookDriver() override
    {
        if (!session) {
            return nullptr;
        }
        std::unique_ptr<Tavo::IFacebookDriver> handed(session);
        session = nullptr;
        return handed;
    }

    bool Called(const std::string& name) const { return std::count(calls.begin(), calls.end(), name) > 0; }
};

} // namespace SyncTest
