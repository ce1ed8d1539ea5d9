#pragma once

// The program's connected data: the URL manager (the local game server's
// loopback environment when TAVO_LOOPBACK_SERVER_PORT is set, else live), the
// player data and common data on disk, and the connected-data manager with its
// request tasks, made when the application's start-up reaches them and ended
// before the application's network service goes. The application drives it
// through its connected-data seam.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application/parts/AppGameSeams.h"
#include "app/program/ads/SdkPlayerIdentity.h"
#include "game/data/sync/ContentState.h"
#include "game/features/store/StoreSeams.h"
#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class IDeviceLocale;
class IFileDriver;
class IHttpDriver;
class CommonDataCache;
class GameProfileSetting;
class PlayerDataCache;
class PlayerRecord;
class URLManager;
class IGiftHost;
class LinuxSocialDriver;

// A new id for this install: 32 random hexadecimal digits.
std::string NewProgramInstallId();
// What the stand-in store sells: the coin packs of the local game server's default catalogue.
std::vector<PlatformProductRecord> ProgramStoreCatalogue();

class ProgramConnectedData final : public IConnectedData {
public:
    struct Settings {
        // The app folders the player data lives in.
        std::string documentsFolder;
        std::string cachesFolder;
        std::string appSupportFolder;
        std::string keychainFolder;
        // The build number sent with every request.
        std::string clientVersion = "1";
        // The application's own version text (the shell's display version), which the common
        // data stores once what is new in it was shown; empty: the build number.
        std::string productVersion;
        IHttpDriver* http = nullptr;
        // The process's file driver, whose folders are the ones above; it outlives the data.
        IFileDriver* files = nullptr;
        // Where the device is (its locale and carrier), for the process's locale provider; it
        // outlives the data. None: a device that reports nothing.
        const IDeviceLocale* deviceLocale = nullptr;
        // Writes a registry value (the URL manager keeps its environment there).
        Tavo::Seam<void(const std::string& key, const std::string& value)> registryWrite{
            "ProgramConnectedData::Settings::registryWrite"};
        // The application's synthetic id (made once, kept in the keychain).
        Tavo::Seam<std::string()> syntheticId{"ProgramConnectedData::Settings::syntheticId"};
        // Runs once per update step after the manager (the stand-in store's answers).
        Tavo::Seam<void()> pump{"ProgramConnectedData::Settings::pump"};
        // Asks the store for its product list (after each client configuration).
        Tavo::Seam<void()> fetchProductList{"ProgramConnectedData::Settings::fetchProductList"};
        // The text of a file the resource packs ship ("default_menus.json"); false when absent.
        Tavo::Seam<bool(const std::string& path, std::string& text)> readPackFile{
            "ProgramConnectedData::Settings::readPackFile"};
        // The stats setting found the player's usage sharing given (each time it does), or an
        // update found the gate turned to given without it (once each time it turns).
        Tavo::Seam<void()> usageConsentGiven{"ProgramConnectedData::Settings::usageConsentGiven"};
        // Whether the consent flow is over (answered, or ended with nothing given): the consent
        // reports to the game server wait for it.
        Tavo::Seam<bool()> consentFlowOver{"ProgramConnectedData::Settings::consentFlowOver"};
        // The account was deleted: the install gets a new synthetic id, so that nothing sent
        // afterwards names the deleted player.
        Tavo::Seam<void()> renewIdentity{"ProgramConnectedData::Settings::renewIdentity"};
        // Shows the social network's login page until it goes to an address containing
        // `redirect`, which `done` then hears once (none: the player closed the page); false when
        // no page can be shown, and `done` is never called.
        Tavo::Seam<bool(const std::string& url, const std::string& redirect,
                        std::function<void(const std::optional<std::string>&)> done)>
            socialSignInPage{"ProgramConnectedData::Settings::socialSignInPage"};
        // Keeps the social network's active user (the profile's JSON text) among the user
        // defaults; an empty text removes it.
        Tavo::Seam<void(const std::string& meJson)> keepActiveSocialUser{
            "ProgramConnectedData::Settings::keepActiveSocialUser"};
    };

    explicit ProgramConnectedData(Settings settings);
    ~ProgramConnectedData() override;

    std::shared_ptr<URLManager> GetUrls() const { return mUrls; }
    // Made at construction; the store reads it.
    PlayerDataCache* GetPlayerData() const;
    CommonDataCache* GetCommonData() const;
    // The player's profile settings, a section of the player data (saved with it, restored by its load).
    GameProfileSetting* GetProfile() const override;
    // The program's daily challenge, for the application's daily-challenge entry point.
    IDailyChallenge* GetDailyChallenge(int32_t which) override;
    // "<host root>metrics/batch" on the loopback environment; empty on live.
    std::string GetMetricsServerUrl() const;
    bool IsLoopback() const { return mLoopbackPort != 0; }

    // ---- the application's seam ----------------------------------------------------
    void Init() override;
    void Update() override;
    void ResumeSequences() override;
    void StartSequence(const std::string& name) override;
    // A watched free-coins ad told to the game server (which counts it).
    void TrackFreeCoinsAdReward();
    // A validated gift brought a rare gem: the next user report says so, and the refresh
    // sequence sends it and fetches the leaderboard again.
    void OnRareGemGiftReceived();
    void AddTaskSequence(const std::string& sequenceName, const std::string& taskName,
                         const std::string& argument) override;
    bool AddRequestTask(const std::string& sequenceName, std::unique_ptr<IDataTask>& task) override;
    void SaveUserData(bool switchToDefaultUser) override;
    void LoadUserData(const std::string& id, bool appleUser) override;
    void DeleteLocalUserData() override;
    void SetupForUser(const std::string& id, bool flag) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void RecordClientVersionCode() override;
    int32_t GetClientVersionCode() const override;
    std::string GetClientVersionString() const override { return mSettings.clientVersion; }
    std::string GetServerUrl() const override;
    std::string GetWebPagesUrl() const override;
    std::string TakeLastSocialId() override;
    std::string TakeLastAppleId() override;
    bool IsResumingLogin() const override;
    bool IsLoginPending() const override;
    bool IsPlayerLoggedIn() const override;
    bool IsAppleSignedIn() const override;
    std::string GetUserId() const override;
    // As the requests name the player: the Apple id the player data keeps, whether the social
    // session is a limited login, and its token.
    std::string GetAppleId() const override;
    bool IsLimitedLogin() const override;
    std::string GetAccessToken() const override;
    std::string GetDeviceId() const override;
    // The link the program was opened with and has not acted on yet, kept in the player's data so
    // that one postponed (a login on its way) or not reached (the program ended before the main
    // menu was free) is still acted on at the next start.
    std::string GetPendingLaunchUrl() const override;
    void SetPendingLaunchUrl(const std::string& url) override;
    bool IsFeatureUnlocked(const std::string& step) const override;
    bool HasPendingUserReport() const override;
    bool IsClientConfigQueued() const override;
    bool IsMessageCenterListQueued() const override;
    void FetchMessageCenterLists() override;
    void ClearMessageCenterTab(int32_t tab) override;
    // A round has started: the reports from now on are no longer the launch's sync.
    void ClearUserReportFlag() override;
    // The social session kept from the last run is still to be opened again: the launch resumes it.
    bool IsSocialLoginResuming() const override;
    int32_t GetAverageDownloadSpeed() const override { return DownloadSpeedMeter::GetInstance().GetAverage(); }
    void ResetDownloadSpeed() override { DownloadSpeedMeter::GetInstance().ResetAverage(); }
    // The player's stored notifications choice: the server's list fetched and scheduled, or
    // everything scheduled cancelled.
    void ApplyNotificationSetting() override;
    // The player's "ThirdPartyTargetedAds" answer reaches the in-house interstitial, which asks for
    // untargeted ads of a player who refused it (or is not known to be an adult).
    void RefreshAdSettings() override;
    void StartUpdateLegalTrackers(int32_t reason) override;
    void QueueWalletSync(bool updateQuestProgress) override;
    bool StartRegisterUserName(const std::string& name) override;
    bool StartLeaderboardFetch(const std::string& task, const std::string& playerId,
                               std::function<void(bool)> done) override;
    int32_t GetPokeLimit() const override;
    IBoostRequests* AttachBoosts(BoostManager& boosts) override;
    void OnTerminate() override;
    void Shutdown() override;
    void ApplyStatsSetting() override;
    void ApplyStoredMenuConfig() override;
    void StartSession(const std::string& userId) override;
    // The id the SDKs know the player by: "S_" and the player-identity id for a player without a
    // login, else the login's id with its prefix.
    std::string GetSdkUserId() const;
    // The open social session's token (empty without one): never logged or put in an address.
    std::string GetSocialSessionToken() const;
    // The secret the game server gave this device to prove the player the SDKs name `userId` (the
    // SDK user id) to the central services (empty when there is none yet): never logged or put in
    // an address. It takes the id its caller read, which reading again would cost the identity's
    // files and the keychain a second time.
    std::string GetServicesProof(const std::string& userId) const;
    // What the SDKs' hooks are handed (the copy SdkPlayerIdentity keeps): the SDK user id, the
    // social session and the services proof, the identity's files and the keychain read once.
    SdkPlayerIdentity::Values ReadSdkIdentity() const;
    // What the SDK user id, the social session and the services proof follow, read from memory
    // alone: the login the player data names, the counts of the stored id's and the secrets'
    // writes, and the session. The three change only when this does. Holds the session: never logged.
    // Asked each frame: it is kept here and made again only when one of those moved.
    std::string GetSdkIdentityStamp() const;
    // The server's switch of the offerwall in its last configuration.
    bool IsOfferwallEnabled() const;
    // The player's answer on usage sharing: kept in the profile (answered, and "sendstats") and
    // saved; the usage consent follows it, and with it the metrics, the crash collection and the
    // player-services tracking.
    void ApplyUsageSharing(bool enabled);
    // The player confirmed the account's deletion: the deletion request goes to the game server,
    // whose answer the outcome popup tells ("PostDeletionPopup", or "Oops!" on failure).
    void StartDeleteMyAccount();
    // Whether the server confirmed an account's deletion in this run: the player services' files
    // of that account go too as the program ends.
    bool AccountDeletedThisRun() const { return mAccountDeleted; }
    // The current player's record opted out of targeting, or no longer.
    void SetOptedOutFromTargeting(bool optedOut);
    // The player's consent of a kind now (0 usage sharing, 1 the game's own targeted ads, 2 other
    // companies' ads), as the game server is told it.
    static bool IsConsentGiven(int32_t kind);
    // A daily-challenge result, sent as the manager's daily-challenge metrics report.
    void ReportDailyChallengeResult(bool withRareGem, bool rareGemBanked);
    // A tutorial event, sent as the manager's tutorial metrics report (parameter -1: none).
    void ReportTutorialEvent(int32_t type, int32_t parameter);
    // What the gift validation's answer raises (the gift's dialogs); not owned, null: none.
    void SetGiftHost(IGiftHost* host) { mGiftHost = host; }
    // Queues the share of a rare gem with these friends (the game server's share request).
    void StartRareGemShare(const std::string& gem, const std::vector<std::string>& friendIds);

    // The social login (the login sequence: the stand-in's sign-in, then the player's data).
    void StartSocialLogin();
    // The player logs out of the social network: the session ends here and on the server, and
    // the player goes on as the default user.
    void LogOut();
    // Once per process, on the main menu after the client configuration failed: the manager is
    // let apply the cached configurations at the message the menu then sends; true when let now.
    bool ReleaseCachedConfigs();
    // After a round: the manager's offline level (nothing before the manager is made).
    void UpdateOfflineLevel();
    // The daily rival limit of the last client configuration (0 before one).
    int32_t GetRivalLimit() const;
    // The social driver with the session's friends; null before the manager is made.
    const LinuxSocialDriver* GetSocialDriver() const;
    // Queues the rival flag of that player (the weekly leaderboard's rival request; its answer
    // posts 51, then 52 or 53); false without the manager.
    bool RegisterRivalStatus(const PlayerRecord& player, bool flag);
    // Queues the invite of the session's friends (the request dialog, a blocking sequence);
    // false without the manager.
    bool StartInviteFriends();
    // Whether the social session is a limited login (no invites then).
    bool IsLimitedSocialLogin() const;
    // Posts the round's score as the social session's request; false when nothing went out.
    bool PostScore(const std::string& title, const std::string& message);

private:
    struct Parts;
    void StartNotifications();
    // Fills the process's locale provider from the device and the shipped EU list.
    void StartLocale();
    LinuxSocialDriver* SocialDriver();

    Settings mSettings;
    int mLoopbackPort = 0;
    std::shared_ptr<URLManager> mUrls;
    std::unique_ptr<Parts> mParts;
    // The player's data has been loaded: only then may a change of the pending link be saved (a
    // save before would write the defaults over the player's file).
    bool mUserSetUp = false;
    // The gem of the share request queued last.
    std::string mShareGem;
    IGiftHost* mGiftHost = nullptr;
    bool mAccountDeleted = false;
    // The usage gate stood given when the owner was last told so.
    bool mToldUsageGiven = false;
    // What the SDK identity's stamp was last made from, and the stamp.
    struct SdkStampSources {
        std::string userId;
        bool loggedIn = false;
        bool appleSignIn = false;
        uint64_t identityWrites = 0;
        uint64_t proofWrites = 0;
        std::string session;
        bool operator==(const SdkStampSources&) const = default;
    };
    mutable std::optional<SdkStampSources> mSdkStampMadeFrom;
    mutable std::string mSdkStamp;
};

} // namespace Tavo
