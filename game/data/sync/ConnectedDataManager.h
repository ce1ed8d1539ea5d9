#pragma once

// The one object through which the game talks to its game server: it owns the
// root task sequence every server sequence is appended to and runs it once
// per update step, holds the social-login and Apple sign-in state machines,
// starts the launch, resume, login, sign-in, sync and refresh sequences,
// switches the local player data between users, and relaunches the
// configuration fetch once per relaunch period while the app runs.

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/data/sync/ForcedUpdateUrl.h"
#include "game/data/sync/IConnectedDataManager.h"
#include "game/data/sync/SyncSeams.h"
#include "game/net/DataTask.h"
#include "game/net/NetworkServiceListener.h"

namespace Tavo {

class CommonDataCache;
class ConnectedDataTaskSequence;
class INetworkServiceManager;
class IHttpDriver;
class URLManager;

// Told when the social client's session state changes.
class ISocialSessionStateListener {
public:
    virtual ~ISocialSessionStateListener() = default;
    virtual void OnSessionStateChanged(IFacebookDriver* driver, int state) = 0;
};

class ConnectedDataManager : public ITaskListener,
                             public NetworkServiceListener,
                             public IRareGemPayoutTableProvider,
                             public IConnectedDataManager,
                             public QZ::Messaging::IHandler {
public:
    static constexpr const char* kRootName = "DEFAULT";
    static constexpr const char* kDefaultReadPermissions = "public_profile,user_friends,email";
    static constexpr int32_t kDefaultRelaunchPeriod = 1800;
    static constexpr int32_t kRefreshCooldownSteps = 30000;
    static constexpr int kScheduledTaskCount = 1;
    static constexpr uint64_t kRestoredNonceWaitMicros = 500000;

    struct Services {
        ISyncAppHost* host = nullptr;
        ISyncPlayerData* playerData = nullptr;
        CommonDataCache* commonData = nullptr;
        ISyncTaskFactory* tasks = nullptr;
        INetworkServiceManager* network = nullptr;
        std::shared_ptr<URLManager> urls;
        QZ::Messaging::Dispatcher* dispatcher = nullptr;
        IHttpDriver* http = nullptr;
    };

    explicit ConnectedDataManager(Services services);
    ~ConnectedDataManager() override;
    // The application's creator, once while it starts up: without a network service given, the
    // process-wide one when it exists, otherwise none.
    static std::unique_ptr<ConnectedDataManager> Create(Services services);
    INetworkServiceManager* GetNetworkService() const { return mNetwork; }
    ConnectedDataManager(const ConnectedDataManager&) = delete;
    ConnectedDataManager& operator=(const ConnectedDataManager&) = delete;

    // ---- life cycle --------------------------------------------------------------------
    void Init();
    void Update();
    void SetSyncEnabled(bool enabled) { mSyncEnabled = enabled; }
    bool IsSyncEnabled() const { return mSyncEnabled; }
    // Appends to the root; dropped (and destroyed) while syncing is off.
    void AddTaskSequence(std::unique_ptr<IDataTask> task);
    void AddTaskSequence(const std::string& name, std::unique_ptr<IDataTask> task);
    ConnectedDataTaskSequence* GetTaskContainer() const { return mTaskContainer.get(); }
    int32_t GetClientVersionCode() const;
    void StoreClientVersionCode();
    void RecreateSocialDrivers();
    void RefreshLastCorvaneId();
    IFacebookDriver* GetFacebookDriver() const { return mSocial.get(); }

    // ---- login and sign-in states --------------------------------------------------------
    ELoginState GetLoginState() const { return mLoginState; }
    EAppleSignInState GetAppleSignInState() const { return mAppleSignInState; }
    void LoginComplete();
    void LoginFailed(int errorKind, bool sessionExpired);
    void SetToLoggedInState();
    void SetToSignedInState();
    void SignInComplete();
    void AppleSignOut(bool resetMessageCenter, bool quiet);
    void CancelTasks(bool resetMessageCenter, bool keepSequences, bool keepUser);
    void SaveUserData(bool switchToDefaultUser);
    void ShowProfileChoicePopup(const std::string& title, const std::string& message, const std::string& primaryId,
                                const std::vector<std::string>& profileIds, const std::string& overwriteMode);
    void OnProfileChoice(const std::string& buttonName);
    void ClearAppleSignInState() { mAppleSignInState = EAppleSignInState::SIGNED_OUT; }
    void UpdateOfflineLevel();
    void StoreLastUser();
    void ClearLastUser();
    void SetProfileChoicePending(bool pending) { mProfileChoicePending = pending; }
    bool IsProfileChoicePending() const { return mProfileChoicePending; }

    // ---- launch, resume and configuration sequences -----------------------------------------
    void StartInitSyncSequence();
    void StartInitCoppaSequence();
    void StartIndependentFetchConfig(bool modalConfig, bool blockingConfig, ConnectedDataTaskSequence* parent,
                                     bool withUserReport, bool modalSequence);
    void StartDefaultLaunchSequence();
    // The launch's report alone, its configuration already in.
    void StartLaunchReport();
    void StartRelaunchSequence();
    void ResumeSession();
    void FlushPendingUserReports(bool modal, ConnectedDataTaskSequence* parent);
    void FetchMessageCenterConfig(ConnectedDataTaskSequence* parent);

    // ---- login, sign-in, sync, link and refresh sequences ---------------------------------
    void StartLoginSequence();
    void StartAppleSignInSequence(const std::string& appleUserId);
    void StartSyncProfilesSequence(const std::string& primaryId, const std::string& selectedId,
                                   const std::string& conflictedId);
    void StartAppleLinkSequence(const std::string& primaryId);
    void StartRefreshSequence();

    // ---- switching users --------------------------------------------------------------------
    void SetupForUser(std::string userId, bool keepLoadedState);

    // ---- task outcomes and the reply header ------------------------------------------------
    void OnTaskCompleted(const std::string& name) override;
    void OnTaskError(const std::string& name) override;
    void OnTaskCancelled(const std::string& name) override;
    int VXReadResponseHeader(const StructuredData& reply, const std::string& taskName);
    // The server's forced update: the message is shown, the address only when it
    // passed the check.
    void OnForcedUpdate(const std::string& message, const std::string& appUrl);
    void ShowWelcomePopup(const std::string& message);
    // The hosts a forced-update address may point at (a setting; see DefaultUpdateHosts).
    void SetUpdateHosts(std::vector<std::string> hosts) { mUpdateHosts = std::move(hosts); }
    bool IsAuthDialogPending() const { return mAuthDialogPending; }
    void SetAuthDialogPending() { mAuthDialogPending = true; }

    // ---- feature request sequences ---------------------------------------------------------
    void StartFetchScrapbookSequence(std::any requestData, ITaskListener* listener, const std::string& listenerName);
    void StartFetchTourLeaderboardSequence(const std::string& userId, const std::string& tournamentId, bool modal,
                                           ITaskListener* listener);
    void StartFetchReplaySequence(const std::string& replayUserId, const std::string& tournamentId, bool modal,
                                  ITaskListener* listener, const std::string& listenerName);
    void StartRegisterUsernameSequence(const std::string& userName);
    void FetchBoostConfig(bool modal, ConnectedDataTaskSequence* parent);
    void StartUpgradeBoostSequence(const std::string& boostId);
    void StartUnlockBoostSequence(const std::string& boostId, bool bySkill);
    void ResetBoosts();
    void ResetHighScore();
    void StartDeleteMyAccountSequence();
    // The server confirmed the deletion: the sequence's end, which comes as a cancel, tells the
    // player the account is gone; a cancel without it says the deletion stopped.
    void OnAccountDeletionConfirmed() { mAccountDeletionConfirmed = true; }
    void StartOfferwallRewardSequence();
    void ClaimSpinBoardReward(std::any claim);
    void TrackDailySpinAdReward(const std::string& spinBalanceBoardId);
    void TrackFreeCoinsAdReward();
    void StartInviteFriendsPostSequence();
    void StartRareGemShare(const std::vector<std::string>& texts);
    void FetchLocalNotifications(bool modal, ConnectedDataTaskSequence* parent);
    void FetchFinisherConfig(bool modal, ConnectedDataTaskSequence* parent);
    void FetchCharacterConfig(bool modal, bool blocking, ConnectedDataTaskSequence* parent);
    void ClearMessageCenterMessages(int32_t tabId, std::any requestData);
    void AddUserReportTask(ConnectedDataTaskSequence* sequence);
    void StartUpdateLegalTrackersSequence(int32_t consentKind, ConnectedDataTaskSequence* parent);

    // ---- configuration follow-ups, weekly reset and sync schedule ---------------------------
    bool HandleMessage(int32_t messageId, void* payload) override;
    void OnClientConfigReceived();
    void ApplyCachedConfigs();
    void ApplyWeeklyReset(const StructuredData& reply);
    // The weekly period from its epoch (seconds since 1970) and length (seconds): when the
    // device clock is in a later period than the last one known, the per-user weekly values are
    // cleared (ResetUserTransientState).
    void ResetTransientStateIfDue(int64_t epoch, int32_t length);
    void ResetUserTransientState();
    struct WeekWindow {
        int32_t index = 0;
        int32_t start = 0;
        int32_t end = 0;
    };
    WeekWindow GetCurrentWeekWindow() const;
    int32_t GetTaskScheduleSyncDelay(int schedule) const;
    void SetTaskScheduleSyncDelay(int schedule, int32_t seconds);
    // Entry 0 from "$.syncDelay" (text or number) when the reply has it.
    void ApplySyncDelay(const StructuredData& reply);
    // The dynamic gems' content version ("$.drgVersion"); a new one posts kServerClientVersionChanged.
    void SetServerClientVersion(int32_t version);
    int32_t GetServerClientVersion() const { return mServerClientVersion; }
    void ReadNamedEntry(const StructuredData::Node& entry);
    // The feed entry named exactly so; null when none.
    const StructuredData::Node* FindFeed(const std::string& name) const;
    // The server message named exactly so (its ".text" is what the game shows or sends); null when
    // none. The friend invite takes its text from the server message "FriendInvite", not from a
    // feed entry of that name.
    const StructuredData::Node* FindServerMessage(const std::string& name) const;
    struct ScheduleLevel {
        std::string name = "zirorOvor";
        int32_t coinsPerRedGem = 100;
        int32_t fixedShards = 1;
    };
    void SetCachedConfigsApplied() { mCachedConfigsApplied = true; }
    bool AreCachedConfigsApplied() const { return mCachedConfigsApplied; }
    bool IsConfigFailed() const { return mConfigFailed; }
    void SetLegalTrackersPending(bool pending) { mLegalTrackersPending = pending; }
    int32_t GetNextRelaunchTime() const { return mNextRelaunchTime; }
    int32_t GetRelaunchPeriod() const { return mSchedule[0]; }

    // ---- small services -------------------------------------------------------------------
    void ShowFullScreenLoader(int32_t nextState);
    void HideFullScreenLoader();
    bool IsUserReportPending() const;
    bool IsClientConfigQueued() const;
    bool IsMessageCenterConfigQueued() const;
    void ReportTutorialEvent(int32_t type, int32_t parameter);
    void ReportSamplingData();
    void ApplyStatsSetting();
    std::string GetClientVersionString() const;
    static std::string FormatDebugTime(int64_t time);
    void ResetCommonData();
    void OnAppGotFocus();
    void OnAppLostFocus();
    std::string GetReadPermissions() const;
    void SetReadPermissions(const std::string& permissions) { mReadPermissions = permissions; }
    void AddSessionStateListener(ISocialSessionStateListener* listener);
    void RemoveSessionStateListener(ISocialSessionStateListener* listener);
    void NotifySessionStateListeners(IFacebookDriver* driver, int state);

    // ---- the interface ----------------------------------------------------------------------
    DailyChallenge* GetDailyChallenge() override;
    bool IsDailyChallengeActive() const override;
    const RareGemMenuGroup* GetRareGemPayoutTable() const override;
    ISyncPlayerData* GetPlayerDataCache() override { return mPlayerData; }
    bool IsResumePending() const override { return mLoginState == ELoginState::RESUME_PENDING; }
    bool IsLoginPending() const override { return mLoginState == ELoginState::LOGIN_PENDING; }
    void ReportDailyChallengeMetrics(bool withRareGem, bool rareGemNotUsed) override;
    std::shared_ptr<URLManager> GetURLManager() const override { return mUrls; }
    void RegisterPoke(const std::shared_ptr<const void>& poke) override;
    void RegisterRivalStatus(const std::shared_ptr<const void>& rival, int32_t flag) override;
    int32_t GetMaxPokesPerDay() const override { return mMaxPokesPerDay; }
    int32_t GetMaxRivals() const override { return mMaxRivals; }
    void SetMaxPokesPerDay(int32_t limit) override { mMaxPokesPerDay = limit; }
    void SetMaxRivals(int32_t limit) override { mMaxRivals = limit; }

    // ---- values other subsystems read or set ---------------------------------------------------
    // A configuration with the player block has arrived in this run (a signed-in player, or a
    // guest whose data the server keeps): a user report then goes on its own, without a
    // configuration fetch before it. Not saved: every start fetches the configuration first.
    bool mHasUserConfig = false;
    bool mOldSecondaryIdPending = false;
    // Whether the identity platform's id went with the last message-center list request (set
    // only while the server keeps a guest's data).
    bool mSecondaryIdPresent = false;
    bool mSyncingOnLaunch = true;
    bool mOfferwallEnabled = false;
    int32_t mClientId = -1;
    int64_t mContentTimestamp = 0;
    // The configuration's player known to the server (an identity id or a real user) and its
    // featured gems, in reply order.
    bool mServerPlayer = false;
    std::vector<std::string> mFeaturedGems;
    bool mSilentSignIn = false;

private:
    // A new sequence with flags and, when named, the manager as its listener.
    std::unique_ptr<ConnectedDataTaskSequence> NewSequence(const std::string& name, const std::string& listenerName,
                                                           bool blocking, bool modal);
    // Adds a task of the kind (flags set) to the sequence; false when the factory has none.
    bool AddTask(ConnectedDataTaskSequence& sequence, SyncTask kind, bool blocking, bool modal,
                 const SyncTaskArgs& args = {}, ITaskListener* listener = nullptr,
                 const std::string& listenerName = {});
    std::unique_ptr<IDataTask> MakeTask(SyncTask kind, bool blocking, bool modal, const SyncTaskArgs& args = {});
    // Adds to the parent, else appends as a one-task sequence named so.
    void AddToParentOrOwn(ConnectedDataTaskSequence* parent, const std::string& name, std::unique_ptr<IDataTask> task);
    void LogBroken(const char* category, int line, const char* expression) const;
    // The current user id as the one text of a task's arguments.
    SyncTaskArgs UserArgs() const;
    void SocialResume();
    void AppleResume();
    void StartFallbackConfigFetch();
    void OnSignInSequenceEnded(bool completed);
    void OnLinkSequenceEnded(bool completed);
    void SendMessageNow(int32_t id);
    void PostMessage(int32_t id);
    int64_t Now() const { return mHost->UnixNow(); }

    ISyncAppHost* mHost;
    ISyncPlayerData* mPlayerData;
    CommonDataCache* mCommonData;
    ISyncTaskFactory* mTasks;
    INetworkServiceManager* mNetwork;
    std::shared_ptr<URLManager> mUrls;
    QZ::Messaging::Dispatcher* mDispatcher;
    IHttpDriver* mHttp;
    // Hands the driver's session-state changes to the manager's listeners.
    class SessionStateForwarder final : public ISocialSessionListener {
    public:
        explicit SessionStateForwarder(ConnectedDataManager& manager) : mManager(manager) {}
        void OnSocialSessionStateChanged(int32_t state) override;

    private:
        ConnectedDataManager& mManager;
    };
    SessionStateForwarder mSessionForwarder{*this};
    std::unique_ptr<IFacebookDriver> mSocial;
    std::unique_ptr<ConnectedDataTaskSequence> mTaskContainer;

    bool mSyncEnabled = false;
    bool mProfileChoicePending = false;
    ELoginState mLoginState = ELoginState::LOGGED_OUT;
    EAppleSignInState mAppleSignInState = EAppleSignInState::SIGNED_OUT;
    std::string mPrimaryChoiceId;
    std::string mCurrentProfileId;
    std::string mConflictProfileId;
    std::string mLastCorvaneId;
    std::string mReadPermissions = kDefaultReadPermissions;
    bool mAuthDialogPending = false;
    // Entry 0 is the relaunch period.
    std::array<int32_t, kScheduledTaskCount> mSchedule{kDefaultRelaunchPeriod};
    int32_t mNextRelaunchTime = 0;
    int32_t mServerClientVersion = -1;
    bool mConfigFailed = false;
    // A configuration sent beside the login, for the install's id (what the login asks the server
    // to confirm): whether its reply is still due, came or failed, and whether the launch's report
    // waits for it.
    enum class ConfigBesideLogin { None, Waiting, Answered, Failed };
    ConfigBesideLogin mConfigBesideLogin = ConfigBesideLogin::None;
    std::string mConfigBesideLoginId;
    bool mReportAfterConfig = false;
    bool mCachedConfigsApplied = false;
    bool mLegalTrackersPending = false;
    bool mLoaderShown = false;
    int32_t mLoaderNextState = 0;
    int32_t mMaxPokesPerDay = 0;
    int32_t mMaxRivals = 0;
    std::vector<ISocialSessionStateListener*> mSessionStateListeners;
    // A resume with a restored nonce waits without blocking the loop: Update runs
    // it once this monotonic time has passed (0: none waiting).
    uint64_t mDeferredResumeAt = 0;
    // Set while the destructor cancels the root: outcomes are no longer acted on.
    bool mShuttingDown = false;
    bool mAccountDeletionConfirmed = false;
    std::vector<std::string> mUpdateHosts = DefaultUpdateHosts();
};

}  // namespace Tavo
