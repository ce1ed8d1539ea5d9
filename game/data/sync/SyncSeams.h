#pragma once

// What the connected-data manager needs from the rest of the game, each behind
// a narrow interface: the social client session, the player's data as the
// manager switches and resets it, the application object, and the factory of
// the server request tasks its sequences hold. The application wires the real
// owners in; tests wire doubles. A partial application host is valid: each
// operation it does not provide is a seam, whose default reports
// "unwired: ISyncAppHost::<operation>" once and answers failure (false, zero,
// empty, null, or the fallback given).

#include <any>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/UnwiredReport.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlatformServices.h"
#include "game/data/PlayerDataCache.h"
#include "game/net/DataTask.h"
#include "game/net/IdentityUpgradeTask.h"

namespace Tavo {

class DailyChallenge;
class RareGemCatalogue;

// What a daily-challenge metrics report is built from.
struct DailyChallengeMetricsRecord {
    struct Payout {
        std::string mType;
        int32_t mAmount = 0;
    };
    std::string mEnvironment;
    std::string mUserId;
    std::string mSessionId;
    std::string mChallengeId;
    int64_t mScore = 0;
    Payout mPayouts[3];
    int32_t mStarsEarned = 0;
    int32_t mAttemptNumber = 0;
    bool mHasRareGem = false;
    bool mRareGemUsed = false;
};

// The two login state machines share the numbering: 0 out, 1 pending, 2 in,
// 3 resume pending.
enum class ELoginState : int32_t { LOGGED_OUT = 0, LOGIN_PENDING = 1, LOGGED_IN = 2, RESUME_PENDING = 3 };
enum class EAppleSignInState : int32_t { SIGNED_OUT = 0, SIGNIN_PENDING = 1, SIGNED_IN = 2, RESUME_PENDING = 3 };

// Numbered messages the manager sends, posts or handles.
namespace SyncMessage {
inline constexpr int32_t kWeeklyReset = 24;
inline constexpr int32_t kConfigReceived = 29;
inline constexpr int32_t kConfigFailed = 30;
inline constexpr int32_t kSocialLoginEntered = 42;
inline constexpr int32_t kLogoutDone = 44;
inline constexpr int32_t kAppleSignInEntered = 45;
inline constexpr int32_t kAppleSignOutDone = 47;
inline constexpr int32_t kCheatCurrencyGranted = 84;
inline constexpr int32_t kContentStateSet = 98;
inline constexpr int32_t kRareGemShareQueued = 101;
inline constexpr int32_t kServerClientVersionChanged = 105;
}  // namespace SyncMessage

// Game states the manager looks at.
namespace SyncGameState {
inline constexpr int32_t kMainMenu = 6;
inline constexpr int32_t kBoosts = 7;
inline constexpr int32_t kRound = 8;
}  // namespace SyncGameState

// The daily-challenge values that survive a user switch.
struct SyncDailyChallengeState {
    int64_t mScore = 0;
    std::map<std::string, DailyChallengeAccomplishment> mAccomplishments;
    std::string mChallengeId;
    int64_t mLastPlayed = -1;
    bool operator==(const SyncDailyChallengeState&) const = default;
};

// The player data cache and the user tracker as the manager uses them.
class ISyncPlayerData {
public:
    static constexpr const char* kDefaultUserId = PlayerDataCache::kDefaultUserId;
    static constexpr const char* kPlaceholderRecordId = "FBLOGIN";

    virtual ~ISyncPlayerData() = default;

    virtual std::string GetCurrentUserId() const = 0;
    virtual void SetCurrentUserId(const std::string& userId) = 0;
    // Makes userId current and loads its file; false when there is no usable file.
    virtual bool Load(const std::string& userId) = 0;
    // Whether the memory holds the current user's data (loaded, or started afresh by a load).
    virtual bool IsLoaded() const = 0;
    virtual bool Save() = 0;
    // Deletes another user's saved file (the loaded data is untouched).
    virtual void DeleteSavedFile(const std::string& userId) = 0;
    virtual void ReloadUsersAndSpins() = 0;
    virtual PlayerDataCache::Counters& Counters() = 0;
    virtual std::string GetAppleUserId() const = 0;
    virtual void SetAppleUserId(const std::string& appleUserId) = 0;
    virtual bool HasFreshCatalogData() const = 0;
    virtual SyncDailyChallengeState GetDailyChallengeState() const = 0;
    virtual void SetDailyChallengeState(const SyncDailyChallengeState& state) = 0;
    virtual void ClearMedalsSeen() = 0;

    // Records: all but the current one are dropped (the placeholder stays).
    virtual void KeepOnlyCurrentRecord() = 0;
    // Null when the current user has no record.
    virtual PlayerRecord* CurrentRecord() = 0;
    virtual PlayerRecord& FindOrCreateCurrentRecord() = 0;
    virtual std::vector<PlayerRecord*> AllRecords() = 0;
    // The rare-gem menu groups the player data keeps; null when it keeps none.
    virtual const RareGemCatalogue* GetRareGemMenus() const = 0;

    // The user tracker's answers.
    virtual bool PlayerIsLoggedIn() const = 0;
    virtual bool PlayerIsAppleSignIn() const = 0;
};

// A generic popup: title, message, buttons (names are what the click action hears).
struct SyncPopup {
    std::string mTitle;
    std::string mMessage;
    std::string mPositiveLabel;
    std::string mPositiveName;
    std::string mNegativeLabel;
    std::string mNegativeName;
    std::function<void(const std::string& buttonName)> mOnClick;
    std::string mView = "GenericPopup";
};

// A metrics report: its members in the order they are added.
struct SyncReport {
    std::string mType;
    std::string mVersion;
    bool mAlwaysSampled = false;
    std::vector<std::pair<std::string, std::string>> mFields;
    void Add(const std::string& key, const std::string& value) { mFields.emplace_back(key, value); }
    // The value of the first field with this key; empty when absent.
    std::string Find(const std::string& key) const;
    bool Has(const std::string& key) const;
};

// The application object as the manager sees it.
class ISyncAppHost {
public:
    virtual ~ISyncAppHost() = default;

    // ---- clocks ---------------------------------------------------------------------
    // The clocks, the network check (reachable: a request finds out otherwise) and the
    // upgrade state have real defaults; they are not seams.
    virtual int64_t UnixNow() const { return static_cast<int64_t>(std::time(nullptr)); }
    // A monotonic clock in microseconds, for waits that must not block the loop.
    virtual uint64_t MonotonicMicros() const { return MonotonicMicroseconds(); }
    virtual void SetAppClock(int64_t /*unixNow*/) { ReportUnwired("ISyncAppHost::SetAppClock"); }

    // ---- start-up ---------------------------------------------------------------------
    // The notification manager's one-off setup-complete event (the player-identity
    // platform is set up or restored): the handler runs when it fires. An empty
    // handler removes an earlier one.
    virtual void SetNotificationSetupHandler(std::function<void()> /*handler*/)
    {
        ReportUnwired("ISyncAppHost::SetNotificationSetupHandler");
    }
    // Makes sure the tournament controller exists and follows the network status.
    virtual void PrepareTournamentController() { ReportUnwired("ISyncAppHost::PrepareTournamentController"); }
    // Adds the push-registration metrics listener to the notification manager (which
    // then owns it); false when the application has no notification manager.
    virtual bool AddPushRegistrationListener()
    {
        ReportUnwired("ISyncAppHost::AddPushRegistrationListener");
        return false;
    }

    // ---- game state and screens -------------------------------------------------------
    virtual int32_t GetGameState() const { ReportUnwired("ISyncAppHost::GetGameState"); return 0; }
    virtual void SetGameState(int32_t /*state*/) { ReportUnwired("ISyncAppHost::SetGameState"); }
    // allTypes: every currency's pending display amount, else only coins.
    virtual void ClearPendingCurrencyDisplay(bool /*allTypes*/)
    {
        ReportUnwired("ISyncAppHost::ClearPendingCurrencyDisplay");
    }
    // True when the feature is blocked for the player's age; the host shows its popup.
    virtual bool IsAgeRestricted(bool /*loginVariant*/)
    {
        ReportUnwired("ISyncAppHost::IsAgeRestricted");
        return false;
    }
    virtual bool IsNetworkAvailable() const { return true; }
    virtual void ShowNoNetworkPopup(const std::string& /*message*/)
    {
        ReportUnwired("ISyncAppHost::ShowNoNetworkPopup");
    }
    virtual void ShowPopup(const SyncPopup& /*popup*/) { ReportUnwired("ISyncAppHost::ShowPopup"); }
    // Whether a feature the player opens by playing is still locked: the welcome after a login
    // promises new features only then.
    virtual bool HasFeaturesToUnlock() const
    {
        ReportUnwired("ISyncAppHost::HasFeaturesToUnlock");
        return true;
    }
    // The account deletion's sequence ended: done, or cancelled before the server had deleted
    // anything. The popup tells which; the player is never told "deleted" for a cancel.
    virtual void ShowAccountDeletionOutcome(bool /*cancelled*/)
    {
        ReportUnwired("ISyncAppHost::ShowAccountDeletionOutcome");
    }
    virtual void ShowAuthenticationDialog() { ReportUnwired("ISyncAppHost::ShowAuthenticationDialog"); }
    virtual void ShowLoginErrorDialog(int /*kind*/) { ReportUnwired("ISyncAppHost::ShowLoginErrorDialog"); }
    virtual void ShowSessionExpiredDialog() { ReportUnwired("ISyncAppHost::ShowSessionExpiredDialog"); }
    virtual void ShowFullScreenLoader() { ReportUnwired("ISyncAppHost::ShowFullScreenLoader"); }
    virtual void HideFullScreenLoader() { ReportUnwired("ISyncAppHost::HideFullScreenLoader"); }
    virtual void ClearTapFlag() { ReportUnwired("ISyncAppHost::ClearTapFlag"); }
    virtual void LoadGameResourceGroups() { ReportUnwired("ISyncAppHost::LoadGameResourceGroups"); }
    virtual int32_t GetRefreshCooldown() const { ReportUnwired("ISyncAppHost::GetRefreshCooldown"); return 0; }
    virtual void SetRefreshCooldown(int32_t /*steps*/) { ReportUnwired("ISyncAppHost::SetRefreshCooldown"); }
    // The forced-update popup with a message and an address that passed the check
    // (empty when none did); the host also stores both.
    virtual void ShowForcedUpdate(const std::string& /*message*/, const std::string& /*checkedUrl*/)
    {
        ReportUnwired("ISyncAppHost::ShowForcedUpdate");
    }

    // ---- identity, build and consent ----------------------------------------------------
    virtual std::string GetCorvaneId() const { ReportUnwired("ISyncAppHost::GetCorvaneId"); return {}; }
    virtual std::string GetSecondaryId() const { ReportUnwired("ISyncAppHost::GetSecondaryId"); return {}; }
    virtual void SetSecondaryId(const std::string& /*id*/) { ReportUnwired("ISyncAppHost::SetSecondaryId"); }
    virtual bool IsConsentWrapperReady() const { ReportUnwired("ISyncAppHost::IsConsentWrapperReady"); return false; }
    virtual std::string GetTrackingStatusName() const
    {
        ReportUnwired("ISyncAppHost::GetTrackingStatusName");
        return {};
    }
    // The bundle's version number.
    virtual int32_t GetBundleVersionNumber() const { ReportUnwired("ISyncAppHost::GetBundleVersionNumber"); return 0; }
    // The application driver's version code, sent with every request.
    virtual int32_t GetAppVersionCode() const { ReportUnwired("ISyncAppHost::GetAppVersionCode"); return 0; }
    // The identity upgrade's process-wide state (0 none, 1 succeeded, 2 failed).
    virtual int GetUpgradeState() const { return VXUpgradeCorvane::GetUpgradeState(); }

    // ---- registry values and keychain items ---------------------------------------------
    virtual void SetRegistryString(const std::string& /*key*/, const std::string& /*value*/)
    {
        ReportUnwired("ISyncAppHost::SetRegistryString");
    }
    virtual void SetRegistryInt(const std::string& /*key*/, int32_t /*value*/)
    {
        ReportUnwired("ISyncAppHost::SetRegistryInt");
    }
    virtual bool RegistryBool(const std::string& /*key*/, bool fallback) const
    {
        ReportUnwired("ISyncAppHost::RegistryBool");
        return fallback;
    }
    // Secrets live with the keychain items, never in the registry.
    virtual std::string KeychainValue(const std::string& /*key*/) const
    {
        ReportUnwired("ISyncAppHost::KeychainValue");
        return {};
    }
    virtual void SetKeychainValue(const std::string& /*key*/, const std::string& /*value*/)
    {
        ReportUnwired("ISyncAppHost::SetKeychainValue");
    }

    // ---- crash reports and metrics -------------------------------------------------------
    virtual void SetCrashReportValue(const std::string& /*key*/, const std::string& /*value*/)
    {
        ReportUnwired("ISyncAppHost::SetCrashReportValue");
    }
    virtual void LeaveBreadcrumb(const std::string& /*text*/) { ReportUnwired("ISyncAppHost::LeaveBreadcrumb"); }
    virtual void SubmitReport(const SyncReport& /*report*/) { ReportUnwired("ISyncAppHost::SubmitReport"); }
    virtual std::string GetDeviceId() const { ReportUnwired("ISyncAppHost::GetDeviceId"); return {}; }
    virtual double GetSamplingNumber() const { ReportUnwired("ISyncAppHost::GetSamplingNumber"); return 0.0; }
    virtual bool HasMetricsManager() const { ReportUnwired("ISyncAppHost::HasMetricsManager"); return false; }
    virtual void SetMetricsEnabled(bool /*enabled*/) { ReportUnwired("ISyncAppHost::SetMetricsEnabled"); }
    // The crash reporter's collection of keys, events and logs (which name the player).
    virtual void SetCrashCollectionEnabled(bool /*enabled*/)
    {
        ReportUnwired("ISyncAppHost::SetCrashCollectionEnabled");
    }

    // ---- currencies ------------------------------------------------------------------------
    virtual int64_t GetUnreportedDelta(int /*type*/) const
    {
        ReportUnwired("ISyncAppHost::GetUnreportedDelta");
        return 0;
    }
    virtual void SetUnreportedDelta(int /*type*/, int64_t /*amount*/)
    {
        ReportUnwired("ISyncAppHost::SetUnreportedDelta");
    }

    // ---- the player's profile and the features around it ----------------------------------
    virtual void SetProfileFlag(const std::string& /*name*/, bool /*value*/)
    {
        ReportUnwired("ISyncAppHost::SetProfileFlag");
    }
    virtual bool GetProfileFlag(const std::string& /*name*/, bool fallback) const
    {
        ReportUnwired("ISyncAppHost::GetProfileFlag");
        return fallback;
    }
    virtual std::any CaptureProfileSetting() const { ReportUnwired("ISyncAppHost::CaptureProfileSetting"); return {}; }
    virtual void RestoreProfileSetting(const std::any& /*setting*/)
    {
        ReportUnwired("ISyncAppHost::RestoreProfileSetting");
    }
    virtual void ApplyProfileVolumes() { ReportUnwired("ISyncAppHost::ApplyProfileVolumes"); }
    virtual void ReplaceWithOfflineOpponents() { ReportUnwired("ISyncAppHost::ReplaceWithOfflineOpponents"); }
    virtual void RunWeeklyStep() { ReportUnwired("ISyncAppHost::RunWeeklyStep"); }
    virtual void NotifyTutorialPlayerChanged() { ReportUnwired("ISyncAppHost::NotifyTutorialPlayerChanged"); }
    virtual void ResetMessageCenterUnread() { ReportUnwired("ISyncAppHost::ResetMessageCenterUnread"); }
    virtual void ResetUserReportHighScore() { ReportUnwired("ISyncAppHost::ResetUserReportHighScore"); }
    virtual void ClearQueuedContentRequests() { ReportUnwired("ISyncAppHost::ClearQueuedContentRequests"); }
    virtual void SendSessionStartReport() { ReportUnwired("ISyncAppHost::SendSessionStartReport"); }

    // ---- follow-ups of a client configuration ----------------------------------------------
    virtual bool AreTournamentsEnabled() const { ReportUnwired("ISyncAppHost::AreTournamentsEnabled"); return false; }
    virtual void RefreshTournaments() { ReportUnwired("ISyncAppHost::RefreshTournaments"); }
    virtual void FetchProductList() { ReportUnwired("ISyncAppHost::FetchProductList"); }
    virtual void FetchQuestData() { ReportUnwired("ISyncAppHost::FetchQuestData"); }
    virtual void FetchSpinBoards() { ReportUnwired("ISyncAppHost::FetchSpinBoards"); }
    virtual bool IsFinisherSwitchOn() const { ReportUnwired("ISyncAppHost::IsFinisherSwitchOn"); return false; }
    virtual void SettleSpinBoards() { ReportUnwired("ISyncAppHost::SettleSpinBoards"); }

    // ---- daily challenge and rare gems ----------------------------------------------------
    virtual DailyChallenge* GetDailyChallenge() { ReportUnwired("ISyncAppHost::GetDailyChallenge"); return nullptr; }
    virtual bool IsDailyChallengeActive() const { ReportUnwired("ISyncAppHost::IsDailyChallengeActive"); return false; }
    // Fills the payouts, stars and attempts of the current challenge.
    virtual void DescribeDailyChallenge(DailyChallengeMetricsRecord& /*record*/) const
    {
        ReportUnwired("ISyncAppHost::DescribeDailyChallenge");
    }
    virtual std::string GetSessionId() const { ReportUnwired("ISyncAppHost::GetSessionId"); return {}; }

    // ---- the social client ----------------------------------------------------------------
    // A new social driver, not yet initialised (null: the platform has none; the
    // manager then uses one that is never logged in).
    virtual std::unique_ptr<IFacebookDriver> CreateFacebookDriver()
    {
        ReportUnwired("ISyncAppHost::CreateFacebookDriver");
        return nullptr;
    }
};

// Which server task a sequence child is. The factory builds the task of a kind.
enum class SyncTask : int {
    UpgradeCorvane,
    AgeCompliance,
    ClientConfig,
    MessageCenterConfig,
    SendUserReport,
    SendDefaultUserReport,
    Leaderboard,
    SocialAuthorize,        // argument: mode 0 login, 1 resume
    AppleAuthorize,         // argument: mode 0 authorise, 1 check the stored credential
    ValidateAppleSignIn,    // text: Apple user id; argument: resuming
    SyncProfiles,           // texts: primary, selected, conflicted, current-profile id
    CreateAppleLink,        // text: primary id
    Scrapbooks,
    TourLeaderboard,        // texts: user id, tournament id
    ReplayData,             // texts: replay user id, tournament id
    SetProfileName,         // text: user name
    RegisterPoke,
    RegisterRivalStatus,    // argument: flag
    BoostConfig,
    ManageBoost,            // text: boost id, unlock kind ("" upgrade, "skill", "cost")
    ResetBoosts,
    ResetHighScore,
    DeleteAccount,
    OfferwallReward,
    SpinBoardFtue,          // text: board id
    ClaimSpinBoardReward,
    TrackAdReward,          // texts: board id, placement
    RareGemShare,           // texts: the list
    LocalNotifications,
    FinisherConfig,
    CharacterConfig,
    ClearMessageCenter,     // argument: tab
    UpdateLegalTrackers,    // argument: consent kind
    InviteFriends,
};

// The debug name of the task of a kind, as sequences look it up.
const char* SyncTaskDebugName(SyncTask kind);

struct SyncTaskArgs {
    std::vector<std::string> mTexts;
    int32_t mArgument = 0;
    // Records handed through unchanged (poke, rival, claim, request data).
    std::any mRecord;
};

// Builds the request tasks. Null means the task is not available in this build;
// the manager then leaves it out of the sequence and reports it as
// "unwired: SyncTaskFactory::<task's debug name>".
class ISyncTaskFactory {
public:
    virtual ~ISyncTaskFactory() = default;
    virtual std::unique_ptr<IDataTask> Create(SyncTask kind, const SyncTaskArgs& args) = 0;
    // Applies the stored reply of a cached configuration without sending; false
    // when the kind has no cached reply.
    virtual bool ApplyCachedReply(SyncTask kind) = 0;
};

}  // namespace Tavo
