#include "app/program/round/ProgramDailyChallenge.h"
#include "app/program/accounts/ProgramConnectedData.h"
#include "app/program/store/ProgramCurrencies.h"
#include "app/program/analytics/ProgramTracking.h"

#include <filesystem>
#include <algorithm>
#include <any>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/app/NotificationManager.h"
#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/app/NetworkReachability.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/core/UnwiredReport.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "app/program/liveops/ProgramLeaderboards.h"
#include "app/program/liveops/ProgramLiveOpsParts.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/SharedReplyParts.h"
#include "game/features/spinboard/records/KeptAdSpinRewards.h"
#include "game/features/store/KeptClaims.h"
#include "game/features/store/KeptCurrencyPurchases.h"
#include "game/features/store/KeptFreeCoinAdReports.h"
#include "game/features/store/LastMonetizationDateSection.h"
#include "game/screens/common/ToasterManager.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "game/net/requests/MessageCenterTasks.h"
#include "game/ads/targeting/AdTargetingProviders.h"
#include "app/application/parts/DeviceIdentity.h"
#include "game/features/liveops/inhouseads/AdTargetingProviders.h"
#include "game/features/liveops/inhouseads/MarketingPlatform.h"
#include "game/features/liveops/inhouseads/VexlinInterstitial.h"
#include "app/application/parts/UpdateDialogManager.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/WinJXApp.h"
#include "game/ads/metrics/MetricsWrapper.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/data/CommonDataCache.h"
#include "game/data/LocaleProvider.h"
#include "game/data/PlayerAttributes.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/SessionData.h"
#include "game/data/UserReport.h"
#include "game/data/UserTracker.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/data/sync/PlayerDataCacheAdapter.h"
#include "game/data/sync/SyncAdapters.h"
#include "game/data/sync/SyncTaskFactory.h"
#include "game/features/boosts/BoostServices.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/controller/SpinBoardUpgrades.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/net/AccountDeletionTask.h"
#include "game/net/AdvertTargeting.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestParams.h"
#include "game/net/ServerTimeTask.h"
#include "game/net/TaskSequence.h"
#include "game/net/URLManager.h"
#include "game/net/UsageConsent.h"
#include "game/features/meta/AchievementEntry.h"
#include "game/features/meta/GameProfileSection.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/net/requests/AccountTasks.h"
#include "game/net/requests/GiftTasks.h"
#include "game/net/requests/ClientConfigHost.h"
#include "game/net/requests/GiftTasks.h"
#include "game/net/requests/VXGetClientConfigTask.h"
#include "game/net/requests/VXTrackAdRewardTask.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/menus/MenuSupport.h"
#include "game/screens/net/LoginDialogs.h"
#include "platform/linux/files/KeychainItem.h"
#include "platform/linux/shell/LinuxSystem.h"
#include "app/program/round/ProgramFinishers.h"
#include "app/program/base/ProgramSettingsHooks.h"
#include "app/program/accounts/ProgramSocialLogin.h"
#include "app/application/parts/WeeklyLeaderboardHost.h"
#include "game/net/requests/SocialTasks.h"
#include "game/net/requests/TourDataTasks.h"
#include "game/features/tournaments/TourReplay.h"
#include "services/linux/SocialDriver.h"
#include "app/program/liveops/ProgramNotifications.h"
#include "app/program/accounts/ProgramIdentity.h"
#include "app/program/accounts/ServicesProofStore.h"
#include "app/program/ads/ProgramFreeCoinAdReports.h"
#include "app/program/round/ProgramUserReport.h"

namespace Tavo {

namespace {

// The player data's double-coins ad counter of spenders.
constexpr size_t kDoubleCoinsSpenderCounter = 8;
// The keychain item that holds the connected-data manager's own secrets (a login's nonce).
constexpr const char* kSyncKeychainItem = "VtrKruspSyncKeys";

// The server clock is the application's clock: every time-dependent feature reads it, and the
// server's replies set it. Before the application exists, the device clock.
double ProgramServerClock()
{
    WinJXApp* app = WinJXApp::GetInstance();
    return app != nullptr ? app->GetAppClock() : static_cast<double>(std::time(nullptr));
}
void SetProgramServerClock(double seconds)
{
    if (WinJXApp* app = WinJXApp::GetInstance())
        app->SetAppClock(seconds);
}

// The request environment under the manager's: identity, build and device.
class ProgramEnvironment final : public IRequestEnvironment {
public:
    ProgramEnvironment(const ProgramIdentity& identity, const ServicesProofStore& proofs, std::string clientVersion,
                       PlayerDataCache& player)
        : mIdentity(identity), mProofs(proofs), mClientVersion(std::move(clientVersion)), mPlayer(player)
    {
    }
    // The user tracker's answers: a social login is a current record of a real user; an Apple
    // sign-in is the current user's being the Apple id the player data keeps.
    bool PlayerIsLoggedIn() const override { return UserTracker(mPlayer).PlayerIsLoggedIn(); }
    std::string GetUserId() const override { return mPlayer.GetCurrentUserId(); }
    bool IsLimitedLogin() const override { return limitedLogin(); }
    // The social session's token, sent in the bodies of a logged-in player's requests.
    std::string GetAccessToken() const override { return accessToken ? accessToken() : std::string(); }
    // The social driver of this platform issues tokens without an end: the requests say "expires 0".
    int64_t GetAccessTokenExpiry() const override { return 0; }
    bool PlayerIsAppleSignIn() const override { return UserTracker(mPlayer).PlayerIsAppleSignIn(); }
    std::string GetAppleId() const override { return UserTracker(mPlayer).GetAppleId(); }
    // Whether the social session is a limited login (its requests carry no token).
    Tavo::Seam<bool()> limitedLogin{"ProgramEnvironment::limitedLogin"};
    std::string GetCorvaneId() const override { return mIdentity.Get(); }
    std::string GetSecondaryId() const override { return mIdentity.Synthetic(); }
    void SetSecondaryId(const std::string& id) override { mIdentity.Set(id); }
    bool HoldsServicesProof(const std::string& playerId) const override { return !mProofs.Get(playerId).empty(); }
    std::string ServicesProofKey() const override { return mProofs.InstallKey(); }
    std::string ServicesProof(const std::string& playerId) const override { return mProofs.Get(playerId); }
    void KeepServicesProof(const std::string& playerId, const std::string& proof) override
    {
        mProofs.Keep(playerId, proof);
    }
    std::string GetClientVersionString() const override { return mClientVersion; }
    int GetClientBuild() const override { return std::atoi(mClientVersion.c_str()); }
    std::string GetHardwareModel() const override { return Tavo::GetHardwareModel(); }
    std::string GetOsVersion() const override { return "Linux"; }
    std::function<std::string()> accessToken;
    // The manager's environment above this one answers the login state, the authentication
    // dialog, the expired session and the server's forced update itself; one reaching this far
    // was not acted on.
    int GetLoginState() const override
    {
        ReportUnwired("ProgramEnvironment::GetLoginState");
        return 0;
    }
    void RequestAuthentication() override { ReportUnwired("ProgramEnvironment::RequestAuthentication"); }
    void OnSessionExpired() override { ReportUnwired("ProgramEnvironment::OnSessionExpired"); }
    void ShowForcedUpdate(const std::string&, const std::string&) override
    {
        ReportUnwired("ProgramEnvironment::ShowForcedUpdate");
    }
    // The request tasks' steps (sent, answered, failed) go to the crash reporter's keys, so that
    // a crash report tells which request was under way.
    void SetCrashReportValue(const std::string& key, const std::string& value) override
    {
        Tavo::SetCrashReportValue(key, value, false);
    }

private:
    const ProgramIdentity& mIdentity;
    const ServicesProofStore& mProofs;
    std::string mClientVersion;
    PlayerDataCache& mPlayer;
};

// The consent flow's end as the application has handled it: its message on the way is not enough,
// the age is handed over only then (a run without the SDKs has no such flow).
bool ConsentFlowHandled(const std::function<bool()>& consentFlowOver)
{
    if (!consentFlowOver || !consentFlowOver())
        return false;
    const ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    return !wrapper.IsInitialised() || wrapper.IsAgeGateDone();
}

// The application as the manager sees it on this program.
class ProgramSyncHost final : public ISyncAppHost {
public:
    ProgramSyncHost(const ProgramIdentity& identity, GameProfileSetting& profile, int32_t versionCode,
                    std::function<void()> fetchProductList, std::string keychainFolder)
        : mIdentity(identity), mProfile(profile), mVersionCode(versionCode), mFetchProductList(std::move(fetchProductList)),
          mKeychainFolder(std::move(keychainFolder))
    {
    }
    // The relaunch step starts the clock again from the device's, until the server's next reply.
    void SetAppClock(int64_t unixNow) override { SetProgramServerClock(static_cast<double>(unixNow)); }
    // The refresh's cooldown is the application's, counted down by its updates.
    int32_t GetRefreshCooldown() const override
    {
        const WinJXApp* app = WinJXApp::GetInstance();
        return app != nullptr ? app->GetRefreshCooldown() : 0;
    }
    void SetRefreshCooldown(int32_t steps) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SetRefreshCooldown(steps);
    }
    void SetRegistryInt(const std::string& key, int32_t value) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->RegistryWriteInt(key, value);
    }
    // The manager's secrets live in the app's private keychain folder, never in the registry.
    std::string KeychainValue(const std::string& key) const override
    {
        KeychainItem item(mKeychainFolder, kSyncKeychainItem);
        return item.IsValid() ? item.GetValue(key) : std::string();
    }
    void SetKeychainValue(const std::string& key, const std::string& value) override
    {
        KeychainItem item(mKeychainFolder, kSyncKeychainItem);
        if (item.IsValid())
            item.SetValue(key, value);
    }
    // A breadcrumb goes with the crash reports, which the support log holds: only the step's name,
    // never the player ids the manager puts after it in brackets.
    void LeaveBreadcrumb(const std::string& text) override
    {
        AddCrashReportLog(text.substr(0, text.find('(')).c_str());
    }
    // Linux has no social network client: its stand-in signs in against the game server's social
    // accounts (made by the program; without one the manager's own driver never logs in).
    std::unique_ptr<IFacebookDriver> CreateFacebookDriver() override
    {
        return makeSocialDriver ? makeSocialDriver() : nullptr;
    }
    std::function<std::unique_ptr<IFacebookDriver>()> makeSocialDriver;
    // A switch of the player (the identity the server confirmed, a login) carries the profile
    // settings over to the player it loads.
    std::any CaptureProfileSetting() const override { return std::any(mProfile); }
    void RestoreProfileSetting(const std::any& setting) override
    {
        if (const auto* carried = std::any_cast<GameProfileSetting>(&setting)) {
            mProfile = *carried;
            mProfile.Deserialize(nullptr);  // announces the settings
        }
    }
    // A social login's start loads the round's resource groups, as entering a round does.
    void LoadGameResourceGroups() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->LoadGameResourceGroups();
    }
    // A login's end drops the currency panel's amounts still counting up (every currency's, or
    // the coins' only): the wallet the server gives replaces them.
    void ClearPendingCurrencyDisplay(bool allTypes) override
    {
        CurrencyManager& wallet = CurrencyManager::GetInstance();
        if (allTypes)
            wallet.ClearAllPendingAmounts();
        else
            wallet.ClearPendingAmount(0);
    }
    // The effective app-tracking status, by the application's name for it: a kept social session
    // resumes only where tracking is not denied.
    std::string GetTrackingStatusName() const override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        return app ? app->GetTrackingAuthorizationStatusName() : WinJXApp::GetStatusNameForTracking(0);
    }
    // The metrics manager's sampling number, which the sampling report names.
    double GetSamplingNumber() const override
    {
        const WinJXApp* app = WinJXApp::GetInstance();
        const MetricsManager* metrics = app ? app->GetMetricsManager() : nullptr;
        return metrics ? metrics->GetSamplingKey() : 0.0;
    }
    // A player signing in from the device's own (default) player takes on the tutorial's progress
    // that player saved.
    void NotifyTutorialPlayerChanged() override
    {
        if (FTUEManager* tutorial = FTUEManager::GetInstance())
            tutorial->MergeFlags(1);
    }
    // The switched-to player's volumes become the sound's levels.
    void ApplyProfileVolumes() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->ApplySoundSettings();
    }
    void SetProfileFlag(const std::string& name, bool value) override { mProfile.SetFlag(name, value); }
    bool GetProfileFlag(const std::string& name, bool fallback) const override
    {
        // Setting a flag to its own value changes nothing and tells whether the profile holds it.
        const bool value = mProfile.GetFlag(name);
        return mProfile.SetFlag(name, value) ? value : fallback;
    }
    void FetchProductList() override
    {
        if (mFetchProductList)
            mFetchProductList();
    }
    // The application's screen state (a log-out in the loadout goes back to the main menu, one
    // during a round waits for its end).
    int32_t GetGameState() const override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        return app != nullptr ? app->GetGameState() : 0;
    }
    // The changes the server has not been told of live with the accounts; a switch to the
    // default user carries them over.
    int64_t GetUnreportedDelta(int type) const override { return CurrencyManager::GetInstance().GetCurrencyDelta(type); }
    void SetUnreportedDelta(int type, int64_t amount) override
    {
        CurrencyManager::GetInstance().SetCurrencyDelta(type, amount);
    }
    // A player who leaves takes their inbox's unread marks with them.
    void ResetMessageCenterUnread() override
    {
        MessageCenterManager* center = GetRunningMessageCenter();
        if (MessageCenterConfig* config = center != nullptr ? center->GetConfig() : nullptr)
            config->ResetForSignOut();
    }
    std::string GetCorvaneId() const override { return mIdentity.Get(); }
    std::string GetSecondaryId() const override { return mIdentity.Synthetic(); }
    void SetSecondaryId(const std::string& id) override
    {
        if (!id.empty())
            mIdentity.Set(id);
    }
    int32_t GetBundleVersionNumber() const override { return mVersionCode; }
    int32_t GetAppVersionCode() const override { return mVersionCode; }
    std::string GetDeviceId() const override { return GetRequestDeviceId(); }
    bool IsFinisherSwitchOn() const override { return ProgramFinishers::Get().IsFinisherSwitchOn(); }
    // The manager's reports go out as the application's metrics reports.
    bool HasMetricsManager() const override { return Metrics() != nullptr; }
    void SetMetricsEnabled(bool enabled) override
    {
        if (MetricsManager* metrics = Metrics())
            metrics->SetEnabled(enabled);
    }
    void SetCrashCollectionEnabled(bool enabled) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SetCrashReportingEnabled(enabled);
    }
    void SubmitReport(const SyncReport& report) override
    {
        MetricsManager* metrics = Metrics();
        if (!metrics)
            return;
        // Not kept (not sampled in, or metrics off): nothing to fill.
        if ((report.mAlwaysSampled ? metrics->CreateUnsampledReport(report.mType, report.mVersion)
                                   : metrics->CreateReport(report.mType, report.mVersion)) == nullptr)
            return;
        for (const auto& [key, value] : report.mFields)
            metrics->AddReportString(key, value);
        metrics->SubmitReport();
    }
    std::string GetSessionId() const override { return SessionData::GetInstance().GetSessionId(); }
    // The tournament feature is the application's: made at the data layer's start-up, asked for
    // the server's switch and refreshed after each client configuration.
    void PrepareTournamentController() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->PrepareTournamentController();
    }
    bool AreTournamentsEnabled() const override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        return app != nullptr && app->AreTournamentsEnabled();
    }
    void RefreshTournaments() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->RefreshTournaments();
    }
    // The weekly leaderboard of a player without a social login: the application's offline
    // opponents around the player, and a new week's best reported from nothing.
    void ReplaceWithOfflineOpponents() override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        if (app != nullptr && player != nullptr)
            PlaceAmongOfflineOpponents(*app, *player);
    }
    void RunWeeklyStep() override { ReplaceWithOfflineOpponents(); }
    // Each launch sequence fetches a new configuration, whose catalogue names the content groups.
    void ClearQueuedContentRequests() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->ClearQueuedContentRequests();
    }
    void ResetUserReportHighScore() override
    {
        if (player != nullptr)
            SetProgramReportHighScore(*player, 0);
    }
    // The age gate's answer: an under-age player gets no social login or sign-in, and is told so.
    bool IsAgeRestricted(bool loginVariant) override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        return app != nullptr && app->CheckAgeRestriction(false, loginVariant);
    }
    // A sign-in that resumes sends the play session's start report the start-up held back.
    void SendSessionStartReport() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SendSessionStartReport();
    }
    // The consent reports to the game server wait until the consent flow is over, and the
    // configuration waits for the age gate unless this holds: over means the application has
    // handled the flow's end (the age handed over then), not only that its message is on its way.
    bool IsConsentWrapperReady() const override
    {
        return ConsentFlowHandled(consentFlowOver);
    }
    bool RegistryBool(const std::string& key, bool fallback) const override
    {
        bool value = fallback;
        WinJXApp* app = WinJXApp::GetInstance();
        return app != nullptr && app->RegistryReadBool(key, value) ? value : fallback;
    }
    void SetRegistryString(const std::string& key, const std::string& value) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->RegistryWriteString(key, value);
    }
    // The sequence names the crash reports carry (no id among them).
    void SetCrashReportValue(const std::string& key, const std::string& value) override
    {
        Tavo::SetCrashReportValue(key, value, false);
    }
    // The account deletion's outcome popup; its data says whether the deletion was cancelled.
    void ShowAccountDeletionOutcome(bool cancelled) override
    {
        if (CocosSceneManager* scenes = CocosSceneManager::GetInstance())
            scenes->ShowPopup("PostDeletionPopup", std::make_shared<CocosFlagData>(cancelled));
    }
    // The login's failures and the server's or the social network's end of the session, each
    // through the generic popup; the ways back start a new social login.
    void ShowLoginErrorDialog(int kind) override
    {
        std::make_shared<LoginErrorNotificationDialog>(kind, [] { OpenSupportPage(); })->Show();
    }
    // Both are shown when the main menu is next free, not over the screen the resume failed
    // under: the manager asks for the authentication once a round is left, which is while the
    // screens change to the main menu, and a popup shown then would go with the scene it was
    // shown over.
    void ShowSessionExpiredDialog() override
    {
        std::make_shared<SessionExpireDialog>([this] { StartLogin(); })->ShowPending();
    }
    void ShowAuthenticationDialog() override
    {
        std::make_shared<AuthenticateNotificationDialog>([this] { StartLogin(); })->ShowPending();
    }
    void ShowNoNetworkPopup(const std::string& message) override
    {
        ShowNoNetworkConnectionPopup(NarrowToWideString(message));
    }
    // The failed account deletion lets the delete button be tapped again.
    void ClearTapFlag() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SetTapFlag(false);
    }
    void SetGameState(int32_t state) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SetGameState(state);
    }
    void ShowFullScreenLoader() override { FullScreenNetworkLoader::GetInstance()->Show(false, 0, nullptr); }
    void HideFullScreenLoader() override { FullScreenNetworkLoader::GetInstance()->Hide(); }
    bool HasFeaturesToUnlock() const override
    {
        for (const char* flag : {FtueKey::kHarvestAndInventory, FtueKey::kDailySpin, FtueKey::kDailyChallenge,
                                 FtueKey::kEvents, FtueKey::kTournaments, FtueKey::kQuestBoard})
            if (!FeatureCalls::ProfileFlag(flag))
                return true;
        return false;
    }
    void ShowPopup(const SyncPopup& popup) override
    {
        // A popup the manager gives no button gets an OK, so the player can close it.
        const bool buttons = !popup.mPositiveLabel.empty() || !popup.mNegativeLabel.empty();
        MenuSupport::ShowConfirmation(popup.mTitle, popup.mMessage, buttons ? popup.mPositiveLabel : "OK",
                                      buttons ? popup.mPositiveName : "OK", popup.mNegativeLabel,
                                      popup.mNegativeName, popup.mOnClick);
    }
    void DescribeDailyChallenge(DailyChallengeMetricsRecord& record) const override
    {
        if (const ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance())
            challenge->DescribeResult(record);
    }
    // The daily challenge is the program's one of the process; the manager hands it out as its
    // own, and a daily-challenge round is one while that challenge is active.
    DailyChallenge* GetDailyChallenge() override
    {
        ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance();
        return challenge != nullptr ? &challenge->GetDailyChallenge() : nullptr;
    }
    bool IsDailyChallengeActive() const override
    {
        const ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance();
        return challenge != nullptr && challenge->IsRunning();
    }
    // The configurations fell back to their caches: the spin-board catalogue counts as loaded
    // when it holds a board from earlier, else as failed (announced only when that changes).
    void SettleSpinBoards() override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        if (SpinBoardFeature* spinBoard = app ? app->GetSpinBoardFeature() : nullptr)
            spinBoard->GetController().GetCatalogue().SetLoadedFromCache();
    }
    // The platform's notification services fire their start once, before this program makes the
    // manager (the application starts the first sync itself): a handler runs when they start again.
    void SetNotificationSetupHandler(std::function<void()> handler) override
    {
        NotificationManager* manager = NotificationManager::GetInstance();
        if (manager && mSetupHandler)
            manager->mServicesReady.Remove(Delegate0(this, &ProgramSyncHost::OnNotificationServicesReady));
        mSetupHandler = std::move(handler);
        if (manager && mSetupHandler)
            manager->mServicesReady.Add(Delegate0(this, &ProgramSyncHost::OnNotificationServicesReady));
    }
    void OnNotificationServicesReady()
    {
        if (mSetupHandler)
            mSetupHandler();
    }
    // The features' data after each client configuration: the quests and the spin-board catalogue.
    void FetchQuestData() override
    {
        if (VKQFeature* quests = VKQFeature::GetInstance())
            quests->FetchAfterConfiguration();
    }
    void FetchSpinBoards() override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        if (SpinBoardFeature* spinBoard = app ? app->GetSpinBoardFeature() : nullptr)
            spinBoard->FetchBoardsAfterConfiguration();
    }
    bool AddPushRegistrationListener() override
    {
        return notifications != nullptr && notifications->AddPushRegistrationListener();
    }
    // The server says this client must be upgraded: the forced prompt shows, and the application
    // keeps the answer so that the main menu shows it again whenever the player closes it.
    void ShowForcedUpdate(const std::string& message, const std::string& checkedUrl) override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        if (!app)
            return;
        const bool shown = app->IsForcedUpdate();
        app->SetForcedUpdateInfo(true, checkedUrl, message);
        // Every request of the start-up may answer so: one prompt at a time.
        if (!shown)
            UpdateDialogManager::GetInstance().ShowForcedUpdate(NarrowToWideString(message), checkedUrl);
    }

private:
    static MetricsManager* Metrics()
    {
        WinJXApp* app = WinJXApp::GetInstance();
        return app != nullptr ? app->GetMetricsManager() : nullptr;
    }

    const ProgramIdentity& mIdentity;
    GameProfileSetting& mProfile;
    int32_t mVersionCode;
    std::function<void()> mFetchProductList;
    std::string mKeychainFolder;

    std::function<void()> mSetupHandler;

    void StartLogin()
    {
        if (manager != nullptr)
            manager->StartLoginSequence();
        else
            ReportUnwired("ProgramSyncHost::manager");
    }
    // The login page refused: the support page says how to allow it.
    static void OpenSupportPage()
    {
        const std::string address = ProgramLinks::ForThisRun().Resolve("support");
        WinJXApp* app = WinJXApp::GetInstance();
        if (app != nullptr && !address.empty())
            app->OpenURL(address, false);
    }

public:
    std::function<bool()> consentFlowOver;
    // The player data the weekly hooks change.
    PlayerDataCache* player = nullptr;
    // The manager the dialogs' new logins start on (set while it exists).
    ConnectedDataManager* manager = nullptr;
    ProgramNotifications* notifications = nullptr;
};

// The application's part of the account's deletion: the registry erased, the player records back
// to the default user and the local account wiped. The network and data layers' custom events
// go to the game's tracking, which sends them only while tracking is allowed.
class ProgramAccountServices final : public INetAppServices {
public:
    ProgramAccountServices(PlayerDataCache& player, std::function<void()> wipeAccount)
        : mPlayer(player), mWipeAccount(std::move(wipeAccount))
    {
    }
    // The server time request's reply sets the server clock; its deletion event reads it.
    double GetCurrentServerTime() const override { return ProgramServerClock(); }
    void SetCurrentServerTime(double seconds) override { SetProgramServerClock(seconds); }
    void TrackCustomEvent(int eventId, const std::vector<std::pair<int, std::string>>& slots) override
    {
        TrackCustomSlots(eventId, slots);
    }
    void ResetRegistry() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->ResetRegistryAfterAccountDeletion();
    }
    void RegistryWriteString(const std::string& key, const std::string& value) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->RegistryWriteString(key, value);
    }
    void ResetPlayerRecordsToDefaultUser() override { mPlayer.ResetToDefaults(); }
    void DeleteLocalUserData() override { mWipeAccount(); }
    // The account's deletion waits under the full-screen network loader, which takes the taps.
    void ShowFullScreenLoader(const std::string& text) override
    {
        ConnectionLog::LogInfo(__LINE__, "Net", "loader shown for " + text);
        FullScreenNetworkLoader::GetInstance()->Show(false, 0, nullptr);
    }
    void HideFullScreenLoader() override { FullScreenNetworkLoader::GetInstance()->Hide(); }
    void SetTapFlag(bool flag) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SetTapFlag(flag);
    }
    std::string GetSessionId() const override { return SessionData::GetInstance().GetSessionId(); }
    std::string GetSellId() const override { return Tavo::GetSellId(); }
    // The configuration request waits for the age gate, so that it sends the answers the player
    // gives at this start (a minor's flags, the birth month). The gate's answer is handed over
    // when the application has handled the consent flow's end (the date of birth set then); a run
    // without the SDKs asks no age, so there is nothing to wait for.
    bool IsAgeGateAnswered() const override
    {
        return ConsentFlowHandled(consentFlowOver);
    }
    std::function<bool()> consentFlowOver;

private:
    PlayerDataCache& mPlayer;
    std::function<void()> mWipeAccount;
};

// What the client configuration request needs of the program.
class ProgramConfigHost final : public IClientConfigHost {
public:
    ProgramConfigHost(const ProgramIdentity& identity, const ServicesProofStore& proofs, PlayerDataCache& player,
                      CommonDataCache& common, std::string documents,
                      std::function<bool(const std::string&, std::string&)> readPackFile)
        : mIdentity(identity), mProofs(proofs), mPlayer(player), mCommon(common), mDocuments(std::move(documents)),
          mReadPackFile(std::move(readPackFile))
    {
    }
    bool ReadShippedMenus(std::string& text) const override
    {
        return mReadPackFile && mReadPackFile("default_menus.json", text);
    }
    // The manager the configuration's own values go to (none before it is made).
    void SetManager(ConnectedDataManager* manager) { mManager = manager; }

    // ---- the request's parameters ----
    std::string AdvertisingId() const override
    {
        const IAppPlatformServices* platform = Platform();
        return platform ? const_cast<IAppPlatformServices*>(platform)->GetAdvertisingIdentifier() : std::string();
    }
    std::string VendorId() const override
    {
        const IAppPlatformServices* platform = Platform();
        return platform ? const_cast<IAppPlatformServices*>(platform)->GetIdentifierForVendor() : std::string();
    }
    // The age gate's answers: a player under age is a minor for marketing and for the social
    // features alike (this program has no override of the latter). The birth date goes only into
    // the request's body, never into its address or a log.
    bool IsMinorForSocialFeatures() const override { return ZubSDKWrapper::GetInstance().IsUnderAge(); }
    bool IsMinorForMarketing() const override { return ZubSDKWrapper::GetInstance().IsUnderAge(); }
    int64_t DateOfBirthSeconds() const override { return ZubSDKWrapper::GetInstance().GetUserDobInSeconds(); }
    bool HoldsServicesProof() const override { return !mProofs.Get(mIdentity.Get()).empty(); }
    std::string ServicesProofKey() const override { return mProofs.InstallKey(); }
    void KeepServicesProof(const std::string& playerId, const std::string& proof) override
    {
        mProofs.Keep(playerId, proof);
    }
    int32_t GamesPlayed() const override { return mPlayer.mCounters.mGamesPlayed; }
    void SetGamesPlayed(int32_t games) override { mPlayer.mCounters.mGamesPlayed = games; }

    // ---- the player's sign-in state ----
    bool PlayerIsLoggedIn() const override { return mManager && mManager->GetLoginState() == ELoginState::LOGGED_IN; }
    bool PlayerIsAppleSignIn() const override
    {
        return mManager && mManager->GetAppleSignInState() == EAppleSignInState::SIGNED_IN;
    }

    // ---- the restored player ----
    void OfferAppleHighScore(int64_t score) override
    {
        mPlayer.mCounters.mAppleHighScore = std::max(mPlayer.mCounters.mAppleHighScore, score);
    }
    void OfferOfflineHighScore(int64_t score) override
    {
        mPlayer.mCounters.mOfflineHighScore = std::max(mPlayer.mCounters.mOfflineHighScore, score);
    }
    std::vector<MedalCount> MedalList() const override
    {
        std::vector<MedalCount> medals;
        if (const PlayerRecord* record = UserTracker(mPlayer).GetCurrentUser())
            for (const PlayerRecord::MedalEntry& medal : record->mMedals)
                medals.push_back({medal.mId, medal.mCount});
        return medals;
    }
    void SetMedalList(const std::vector<MedalCount>& medals) override
    {
        PlayerRecord* record = UserTracker(mPlayer).GetCurrentUser();
        if (record == nullptr)
            return;
        record->mMedals.clear();
        for (const MedalCount& medal : medals)
            record->mMedals.push_back({medal.id, medal.count});
    }

    // ---- the manager's values: content versions, sync period, lists ----
    void SetDynamicGemVersion(int32_t version) override
    {
        if (mManager)
            mManager->SetServerClientVersion(version);
    }
    void SetContentTimestamp(int64_t timestamp) override
    {
        if (mManager)
            mManager->mContentTimestamp = timestamp;
    }
    // The relaunch period; one of zero or less would relaunch on every step, so it is kept out.
    int32_t CurrentSyncDelay() const override { return mManager ? mManager->GetTaskScheduleSyncDelay(0) : 0; }
    void SetSyncDelay(int32_t seconds) override
    {
        if (mManager && seconds > 0)
            mManager->SetTaskScheduleSyncDelay(0, seconds);
    }
    void ClearFeeds() override { mCommon.mFeeds = StructuredData(StructuredData::kEmptyArray); }
    void AddFeed(const ReplyNode& feed) override { AppendToList(mCommon.mFeeds, feed); }
    void ClearFeaturedGems() override
    {
        if (mManager)
            mManager->mFeaturedGems.clear();
    }
    void AddFeaturedGem(const std::string& gem) override
    {
        if (mManager)
            mManager->mFeaturedGems.push_back(gem);
    }
    // The boost menu's entries are the common data's, merged by the manager (latest start first).
    void ClearBoostMenu() override { mCommon.ClearBoostMenus(); }
    void AddBoostMenuEntry(const ReplyNode& entry) override
    {
        if (mManager)
            mManager->ReadNamedEntry(entry);
    }
    void SetSpinReportFlag(bool firstConnect) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SetSpinReportFlag(firstConnect);
    }
    // A player the server knows: the tutorial's progress is reported to it from now on.
    void MarkServerPlayer() override
    {
        if (mManager)
            mManager->mServerPlayer = true;
        if (FTUEManager* tutorial = FTUEManager::GetInstance())
            tutorial->EnableFlagSync();
    }
    // The social network's read permissions the server asks for; an empty text keeps the ones
    // the manager starts with (a login that asks for nothing would get no friends either).
    void SetAppPermissions(const std::string& permissions) override
    {
        if (mManager && !permissions.empty())
            mManager->SetReadPermissions(permissions);
    }
    // The application's content-ready flag, which the events entry that asks for complete content
    // waits on: each configuration request clears it, the content agent's finished updates raise
    // it again.
    void SetEventsOfferFlag(bool offered) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SetContentReadyFlag(offered);
    }

    // ---- the legal trackers ----
    // A usage share the server does not know yet is sent to it once the consent is ready.
    void SetUsageShareUnknown(bool unknown) override
    {
        if (mManager)
            mManager->SetLegalTrackersPending(unknown);
    }
    int32_t UsageSharingConsent() const override
    {
        return ZubSDKWrapper::GetInstance().IsConsentEnabled(kConsentUsageSharing) ? 1 : 0;
    }
    // The server's record may withdraw the usage sharing; it never gives it for a player who
    // has not answered the consent on this device, nor against the refusal he gave here (consent
    // is never assumed): the configuration that follows the consent's end may carry the server's
    // default before it has heard of the answer.
    void SetUsageSharingConsent(bool enabled) override
    {
        ZubSDKWrapper& consent = ZubSDKWrapper::GetInstance();
        if (enabled == consent.IsConsentEnabled(kConsentUsageSharing))
            return;
        if (!enabled || (consentFlowOver && consentFlowOver() && UsageConsent::IsGiven()))
            consent.SetConsent(kConsentUsageSharing, enabled, false, false);
    }
    std::function<bool()> consentFlowOver;

    // ---- spend, purchases and the tournament ban ----
    void SetLifetimeSpent(double spent) override
    {
        if (PlayerRecord* record = UserTracker(mPlayer).GetCurrentUser())
            record->mLifeTimeSpent = static_cast<float>(spent);
    }
    // A value the reply leaves out keeps the current one; the spend is kept at single precision.
    void ApplySpendAndPurchases(std::optional<double> spent, std::optional<int64_t> purchases, bool tournamentBan) override
    {
        if (PlayerRecord* record = UserTracker(mPlayer).GetCurrentUser())
            record->mLifeTimeSpent = static_cast<float>(spent.value_or(record->mLifeTimeSpent));
        if (purchases)
            mPlayer.mCounters.mNumPurchases = static_cast<int32_t>(*purchases);
        mPlayer.mTournamentBan = tournamentBan;
    }
    // The quest's secret treasure: the product the mascot's page gives, and whether it was claimed.
    void SetEasterEgg(const std::string& sku, bool claimed) override
    {
        if (VKQFeature* quests = VKQFeature::GetInstance())
            quests->GetController().SetEasterEgg(sku, claimed);
    }

    // ---- the player block ----
    void SetNoWalletFlag() override { mPlayer.mNoWallet = true; }
    // The server's totals become the balances at once: a count running in the panel while the
    // start's screens come up kept the spin board from opening on a SPIN tapped meanwhile.
    void UpdateBalancesFromServer(const StructuredData& reply) override
    {
        CurrencyManager::GetInstance().UpdateBalancesFromServerJson(reply.Find("$"), "Server sync", "ClientConfig", "",
                                                                    "", false);
    }
    void SetXp(int64_t xp) override
    {
        if (PlayerRecord* record = UserTracker(mPlayer).GetCurrentUser()) {
            record->mXP = xp + mPlayer.GetUserReport().GetXPEarned();  // and what it has not heard of yet
            ConnectionLog::LogInfo(__LINE__, "Config", "the server's experience is " + std::to_string(xp));
        }
    }
    bool FirstSpinFlagSet() const override { return mPlayer.mFirstSpin; }
    void SetFirstSpinFlags(bool firstSpin) override
    {
        mPlayer.mFirstSpin = firstSpin;
        mPlayer.mFirstSpinSecond = firstSpin;
    }
    void SetFreeCoinAdsWatched(int32_t count) override { mPlayer.SetFreeCoinAdsWatched(count); }
    // The weekly period's epoch and length; a new week clears the player's weekly values.
    void ResetTransientStateIfDue(int64_t epoch, int32_t length) override
    {
        if (mManager)
            mManager->ResetTransientStateIfDue(epoch, length);
    }
    void ReadBoostsV2(const ReplyNode* levels) override
    {
        if (levels == nullptr)
            return;
        StructuredData reply;
        reply.BeginObject();
        reply.AddValue("boostsV2", levels);
        reply.EndObject();
        mPlayer.ReadBoostsV2(reply);
    }
    // The count the next user report sends as "call_id".
    void SetUserReportCount(int32_t count) override { mPlayer.GetUserReport().SetCallId(count); }
    void MarkUserConfigReceived() override
    {
        if (mManager)
            mManager->mHasUserConfig = true;
    }
    // The welcome bonus's message (the coins themselves come with the wallet). A player logged in
    // with the social network has the bonus reported with the coins it brings, beside the balance
    // counting the coins not yet reported.
    void ShowCoinBonus(int32_t coins, const std::wstring& message) override
    {
        if (!mManager)
            return;
        mManager->ShowWelcomePopup(WideToNarrowString(message));
        MetricsWrapper* metrics = SystemGofer().GetMetrics();
        // The player's record says whether he is logged in with the social network: the bonus of
        // a login comes with its configuration while the login itself is still under way.
        if (!metrics || !UserTracker(mPlayer).PlayerIsLoggedIn())
            return;
        CurrencyMetricsEvent report;
        const std::shared_ptr<URLManager> urls = mManager->GetURLManager();
        report.environment = urls ? urls->GetEnvironmentLabel() : std::string();
        report.userId = mPlayer.GetCurrentUserId();
        report.source = "FBConnect";
        report.event = "FBConnect";
        report.amount = coins;
        const CurrencyManager& wallet = CurrencyManager::GetInstance();
        report.balance = wallet.GetBalance(0) + wallet.GetCurrencyDelta(0);
        metrics->SendCurrencyEvent(report);
    }
    // The id the server gives this client; the support log names it, so a player's report can be
    // matched with the server's records.
    void SetClientId(int32_t id) override
    {
        if (mManager)
            mManager->mClientId = id;
        ConnectionLog::LogInfo(__LINE__, "Config", "the client id is " + std::to_string(id));
    }

    // The server's switch of the offerwall ("$.isOfferwallEnabled"), as the last configuration gave it.
    void SetOfferwallEnabled(bool enabled) override
    {
        mOfferwallEnabled = enabled;
        if (mManager)
            mManager->mOfferwallEnabled = enabled;
    }
    bool IsOfferwallEnabled() const { return mOfferwallEnabled; }
    // The daily poke limit of the message store's "poke" entry, as the last configuration gave it.
    void SetPokeLimit(int32_t limit) override
    {
        mPokeLimit = std::max(limit, 0);
        ConnectionLog::LogInfo(__LINE__, "Config",
                               "the daily poke limit is " + std::to_string(mPokeLimit));
    }
    int32_t PokeLimit() const { return mPokeLimit; }
    // The server's named texts (the friend invite's, say) are the device's: the common data keeps them.
    void SetServerMessages(const std::vector<const ReplyNode*>& messages) override
    {
        StructuredData list;
        list.BeginArray();
        for (const ReplyNode* message : messages)
            list.AddValue(nullptr, message);
        list.EndArray();
        mCommon.mServerMessages = std::move(list);
    }
    // The server's switches ("$.throttles") are kept with the player data.
    void SetSwitches(const std::map<std::string, bool>& switches) override { mPlayer.mThrottles = switches; }
    // The message store's daily rival limit, which the weekly leaderboard applies.
    void SetRivalLimit(int32_t limit) override { rivalLimit = limit; }
    int32_t rivalLimit = 0;
    // The configuration's refresh time (0: none) marks the player data's catalogue fresh: a login
    // completes only with it.
    void SetCatalogRefreshTime(int64_t refreshTime) override
    {
        mPlayer.SetCatalogLifetime(static_cast<int32_t>(std::clamp<int64_t>(refreshTime, 0, INT32_MAX)));
    }
    // The server's daily limits of rewarded ads ("$.adFrequency"), kept with the player data; a
    // negative limit allows none.
    void SetAdFrequency(const AdFrequency& limits) override
    {
        using Placement = PlayerDataCache::AdPlacement;
        const auto count = [](int32_t limit) { return static_cast<uint32_t>(std::max(limit, 0)); };
        const auto set = [this, &count](Placement placement, const AdLimitPair& pair) {
            mPlayer.SetAdLimits(placement, count(pair.spender), count(pair.nonSpender));
        };
        set(Placement::DailyChallenge, limits.dailyChallenge);
        set(Placement::DailySpin, limits.dailySpin);
        set(Placement::FreeCoins, limits.freeCoins);
        set(Placement::FreeStore, limits.freeStore);
        mPlayer.SetDoubleCoinsAdLimits(count(limits.doubleCoins.spender), limits.doubleCoins.rewardCapSpender,
                                       count(limits.doubleCoins.nonSpender), limits.doubleCoins.rewardCapNonSpender);
    }
    // The server's in-house ad targeting: its targeted parameters and its overrides.
    void SetTargetedAdParam(const std::string& name, const std::string& value) override
    {
        TargetedAdParamProvider::GetInstance().SetParam(name, value);
    }
    void SetOverrideAdParam(const std::string& name, const std::string& value) override
    {
        OverrideMosselParamProvider::GetInstance().SetParam(name, value);
    }
    // The server's cross-promoted games: whether each is installed goes with the ad targeting.
    void AddCrossPromotionApp(const std::string& name, const std::string& scheme) override
    {
        NetworkEngagementAdvertData::GetInstance().AddApp(name, scheme);
    }
    // A day after the first double-coins ad of a period, the spender's allowance starts again.
    double CurrentServerTime() const override { return ProgramServerClock(); }
    // The configuration's "currentServerTime" sets the server clock.
    void SetCurrentServerTime(double seconds) override { SetProgramServerClock(seconds); }
    double DoubleCoinsAdWatchedStartTime() const override { return mPlayer.mCounters.mDoubleCoinsAdWatchedStartTime; }
    void ResetDoubleCoinsSpenderWatch() override
    {
        mPlayer.mCounters.mAdsWatched[kDoubleCoinsSpenderCounter] = 0;
        mPlayer.mCounters.mDoubleCoinsAdWatchedStartTime = 0;
    }
    // The server's targeting values are kept with the player data; then the player is described
    // to the SDKs again.
    void SetVorlakiParameters(const VorlakiParameters& p) override
    {
        PlayerAttributeReporter::ApplyTargetingParameters(mPlayer, p.facebookConnected, p.lastSku,
                                                          p.daySinceLastPurchase, p.arps, p.daySinceLastOpen);
        if (mAttributes)
            mAttributes->ReportPlayerAttributes();
    }
    void SetAttributeReporter(PlayerAttributeReporter* reporter) { mAttributes = reporter; }
    std::string CachedCorvaneId() const override { return mIdentity.Get(); }
    // What the server keeps of the player comes back to the player's record: a reinstalled
    // player gets the name the server knows (an empty one keeps the record's), the best score
    // when it is higher, the rare gem and the boosts last played.
    bool HasCurrentPlayerRecord() const override { return UserTracker(mPlayer).GetCurrentUser() != nullptr; }
    void RestoreRecord(const RestoredPlayer& restored) override
    {
        PlayerRecord* record = UserTracker(mPlayer).GetCurrentUser();
        if (record == nullptr)
            return;
        record->mHighScore = std::max(record->mHighScore, restored.highScore);
        if (!restored.userName.empty())
            record->mName = restored.userName;
        record->mRareGemUsed = restored.rareGemUsed;
        record->mBoosts.clear();
        for (const BoostUse& boost : restored.boostsUsed)
            record->mBoosts.push_back({boost.name, boost.level});
    }
    std::string DocumentsFolder() const override { return mDocuments; }
    // The tutorial asks for the server's copy of its flags while a flow is left, and takes the
    // reply's flows and flags; a player the server knows has its flags synchronised.
    bool NeedsTutorial() const override
    {
        FTUEManager* tutorial = FTUEManager::GetInstance();
        return tutorial && tutorial->HasIncompleteFlows();
    }
    void ReadTutorialFlows(const ReplyNode* ftue, const ReplyNode* ftueV2) override
    {
        FTUEManager* tutorial = FTUEManager::GetInstance();
        if (!tutorial) return;
        tutorial->ParseServerFtueData(ftue, ftueV2);
        if (!mIdentity.Get().empty() || mPlayer.GetCurrentUserId() != PlayerDataCache::kDefaultUserId)
            tutorial->EnableFlagSync();
    }
    void PostMessage(int messageId) override
    {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(messageId);
    }
    int64_t DeviceClock() const override { return static_cast<int64_t>(std::time(nullptr)); }
    // While the request is on its way the item box reads a failed download as being tried again.
    void SetRequestInFlight(bool inFlight) override { mInFlight = inFlight; }
    bool IsRequestInFlight() const { return mInFlight; }
    // A configuration that arrived starts the content check afresh: a failed one is forgotten,
    // and a new player's first check, held until now, starts.
    void ClearFailedContentState() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance()) {
            app->ClearFailedContentState();
            app->StartHeldContentCheck();
        }
    }
    std::string CurrentUserId() const override { return mPlayer.GetCurrentUserId(); }
    void SavePlayerData() override { mPlayer.Save(); }
    void ClearRareGemMenu() override { mPlayer.mRareGemMenus.Clear(); }
    void AddRareGemMenuGroup(const ReplyNode& group) override { mPlayer.mRareGemMenus.AddMenuGroupFromServer(&group); }
    // The content trackers check the catalogue's downloadable gems again; a reply's catalogue
    // also tells the content downloader which gems the player needs.
    void DropPendingRareGemGroups(bool publish) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->RefreshRareGemGroups(publish);
    }
    void SetInventoryFromServer(const ReplyNode* inventory) override
    {
        ApplyConfigServerInventory(mPlayer, inventory, ProgramServerClock());
    }
    // The player's spins ("$.dailySpin") belong to the spin board's balance.
    void LoadSpinBalance(const ReplyNode* node) override
    {
        if (SpinBoardController* spinBoard = SpinBoardController::GetInstance())
            spinBoard->GetSpinBalance().LoadBalance(node);
    }
    // Today's ad spins per board ("$.adCapData.dailySpin"); a missing record clears it.
    void LoadSpinAdCap(const ReplyNode* node) override
    {
        if (SpinBoardController* spinBoard = SpinBoardController::GetInstance())
            spinBoard->GetSpinBalance().LoadAdSpinCount(node);
    }
    // The server's feature switches of the last configuration (a switch it did not send is off).
    bool IsServerSwitchOn(const std::string& name) const override
    {
        auto found = mPlayer.mThrottles.find(name);
        return found != mPlayer.mThrottles.end() && found->second;
    }
    // The message center's switch and tabs go to the running live operations.
    void SetMessageCenterEnabled(bool enabled) override
    {
        if (MessageCenterManager* center = GetRunningMessageCenter())
            center->SetEnabled(enabled);
    }
    void ReadMessageConfigs(const ReplyNode* configs) override
    {
        if (MessageCenterManager* center = GetRunningMessageCenter())
            center->ApplyConfig(configs);
    }
    // The feature promotions (".featurePromo") go to the running live operations.
    void ReadFeaturePromotions(const StructuredData& reply) override { ApplyLiveOpsClientConfig(reply); }
    // What the configuration says of the events pages (".webEvents") goes to the events view.
    void ReadEventsPage(const StructuredData& reply) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            if (EventsWebView* events = app->GetEventsWebView())
                events->ParseAvailability(reply);
    }
    // The toasters' priorities and queue sizes (".toasterConfig"): without them every server
    // toaster is dropped.
    void ReadToasters(const StructuredData& reply) override { ToasterManager::GetInstance()->ReadToasterConfig(&reply); }
    void ApplyDailyChallengeConfig(const StructuredData* reply) override
    {
        if (ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance())
            challenge->LoadConfigs(reply);
    }
    void SetDailyChallengeProhibitedReason(const std::string& reason) override
    {
        if (ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance())
            challenge->SetProhibitedReason(reason);
    }
    // The score achievements (the shipped menus' list, then each reply's) are the medal table the
    // round's bookkeeping awards medals from.
    void ReplaceAchievements(const ReplyNode* achievements) override
    {
        mCommon.mMedalTable.clear();
        for (const AchievementEntry& entry : AchievementEntry::ReadList(achievements))
            mCommon.mMedalTable.push_back({entry.id, entry.name, entry.scoreMinimum, entry.scoreMaximum});
        ConnectionLog::LogInfo(__LINE__, "Config",
                               "the medal table holds " + std::to_string(mCommon.mMedalTable.size()) + " medals");
    }

private:
    static const IAppPlatformServices* Platform()
    {
        const WinJXApp* app = WinJXApp::GetInstance();
        return app ? app->GetServices().platform : nullptr;
    }
    // Lists of the common data are whole trees: an entry is added by writing the list anew.
    static void AppendToList(StructuredData& list, const ReplyNode& entry)
    {
        StructuredData grown;
        grown.BeginArray();
        if (const ReplyNode* root = list.Find("$"))
            for (const ReplyNode* e = root->ChildrenBegin(); e != root->ChildrenEnd(); e = e->Next())
                grown.AddValue(nullptr, e);
        grown.AddValue(nullptr, &entry);
        grown.EndArray();
        list = std::move(grown);
    }

    const ProgramIdentity& mIdentity;
    const ServicesProofStore& mProofs;
    PlayerDataCache& mPlayer;
    CommonDataCache& mCommon;
    std::string mDocuments;
    std::function<bool(const std::string&, std::string&)> mReadPackFile;
    PlayerAttributeReporter* mAttributes = nullptr;
    ConnectedDataManager* mManager = nullptr;
    bool mInFlight = false;
    bool mOfferwallEnabled = false;
    int32_t mPokeLimit = 0;
};

// The SDK wrapper's user id and profile writes, as the player-attribute reporter describes the
// player (the wrapper drops both until it has started).
class ProgramSdkAttributes final : public IConsentSdkAttributes {
public:
    void SetUserId(const std::string& id) override { ZubSDKWrapper::GetInstance().setUserID(id); }
    void SetPlayerAttribute(const std::string& name, const std::string& value, const std::string& type,
                            const std::string&) override
    {
        ZubSDKWrapper::GetInstance().UpsertProfileValue(name, value, type);
    }
};

// The operating system as the attributes name it: its name and release.
std::string ProgramOsVersion()
{
    return GetOperatingSystemVersion();
}

// The message-list and clear requests of the message center, answered into the running live
// operations.
class ProgramMessageCenterHost final : public IMessageCenterHost {
public:
    ProgramMessageCenterHost(const ProgramIdentity& identity, PlayerDataCache& player)
        : mIdentity(identity), mPlayer(player)
    {
    }
    // The manager whose secondary-id-present flag the list request sets (none before it is made).
    void SetManager(ConnectedDataManager* manager) { mManager = manager; }
    bool IsServerSwitchOn(const std::string& name) const override
    {
        auto found = mPlayer.mThrottles.find(name);
        return found != mPlayer.mThrottles.end() && found->second;
    }
    std::string CachedCorvaneId() const override { return mIdentity.Get(); }
    void SetSecondaryIdPresent(bool present) override
    {
        if (mManager)
            mManager->mSecondaryIdPresent = present;
    }
    void PostMessage(int messageId) override
    {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(messageId);
    }
    void ReadMessageLists(const StructuredData& reply) override
    {
        MessageCenterManager* center = GetRunningMessageCenter();
        if (center == nullptr || center->GetConfig() == nullptr)
            return;
        center->GetConfig()->ParseMessages(reply);
        center->Refresh();
    }
    std::vector<std::string> MessageIdsOfTab(int32_t tab) override
    {
        std::vector<std::string> ids;
        MessageCenterManager* center = GetRunningMessageCenter();
        const MessageCenterConfig* config = center ? center->GetConfig() : nullptr;
        for (int32_t row = 0; config && row < config->GetMessageCount(tab); ++row)
            if (const IMessageCenterMsg* message = config->GetMessage(tab, row))
                ids.push_back(message->GetMessageId());
        return ids;
    }
    void OnClearMessagesSucceeded(const StructuredData& reply) override
    {
        if (MessageCenterManager* center = GetRunningMessageCenter())
            center->OnClearSucceeded(reply);
    }
    void OnClearMessagesFailed() override
    {
        if (MessageCenterManager* center = GetRunningMessageCenter())
            center->OnClearFailed();
    }

private:
    const ProgramIdentity& mIdentity;
    PlayerDataCache& mPlayer;
    ConnectedDataManager* mManager = nullptr;
};

} // namespace

std::string NewProgramInstallId()
{
    return NewProgramTransactionId();
}

std::vector<PlatformProductRecord> ProgramStoreCatalogue()
{
    const std::string prefix = ProductInfo::GetStoreIdPrefix();
    return {{prefix + ".coins.small", L"Pile of coins", L"1000 coins", L"$0.99", 0.99f},
            {prefix + ".coins.large", L"Chest of coins", L"6000 coins", L"$4.99", 4.99f},
            {prefix + ".goldbars.bag", L"Bag of gold bars", L"50 gold bars", L"$1.99", 1.99f},
            // The limited-time offer of the local game server's catalogue.
            {prefix + ".coins.lto", L"Vault of coins", L"9000 coins", L"$2.99", 2.99f},
            // A finisher sold in the store for the round it is offered in (product 101).
            {prefix + ".finishers.101", L"Gem Blaster", L"A finisher for this round", L"$0.99", 0.99f}};
}

namespace {

// What the server's count of watched rewarded ads changes: the free-coins count on the player
// (and the kept free-coins report the server answered), and, for a daily-spin ad the manager
// reported, the spin board's ad cap, its metrics and its result popup (the spin board's own
// reports answer into the spin board directly).
class ProgramAdRewardHost : public IAdRewardHost {
public:
    explicit ProgramAdRewardHost(PlayerDataCache& player) : mPlayer(player) {}
    void LoadSpinAdCap(const StructuredData::Node& usage) override
    {
        if (IAdRewardHost* spinBoard = SpinBoard("LoadSpinAdCap"))
            spinBoard->LoadSpinAdCap(usage);
    }
    void SetFreeCoinAdsWatched(int32_t count) override { mPlayer.SetFreeCoinAdsWatched(count); }
    void TrackAdCapError(const std::string& boardId) override
    {
        if (IAdRewardHost* spinBoard = SpinBoard("TrackAdCapError"))
            spinBoard->TrackAdCapError(boardId);
    }
    void TrackFreeSpinEarned() override
    {
        if (IAdRewardHost* spinBoard = SpinBoard("TrackFreeSpinEarned"))
            spinBoard->TrackFreeSpinEarned();
    }
    void ShowAdSpinResult(bool success) override
    {
        if (IAdRewardHost* spinBoard = SpinBoard("ShowAdSpinResult"))
            spinBoard->ShowAdSpinResult(success);
    }
    void PostMessage(int messageId) override
    {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(messageId);
    }
    void OnAdRewardAnswered(const std::string& transactionId) override
    {
        if (freeCoinReports != nullptr && freeCoinReports->OnAnswered(transactionId))
            return;
        if (IAdRewardHost* spinBoard = SpinBoard("OnAdRewardAnswered"))
            spinBoard->OnAdRewardAnswered(transactionId);
    }

    // The free-coins reports while the requests run.
    ProgramFreeCoinAdReports* freeCoinReports = nullptr;

private:
    // The spin board feature, once the application has made it; a daily-spin ad's outcome that
    // comes before it has no owner and says so in the support log.
    static IAdRewardHost* SpinBoard(const char* operation)
    {
        WinJXApp* app = WinJXApp::GetInstance();
        if (SpinBoardFeature* spinBoard = app ? app->GetSpinBoardFeature() : nullptr)
            return spinBoard;
        ConnectionLog::LogInfo(__LINE__, "Ads", std::string("no spin board for the ad reward's ") + operation);
        return nullptr;
    }

    PlayerDataCache& mPlayer;
};

} // namespace

// What the user report asks of the program: whether the tutorial's flags differ from the
// server's copy, in which case the player data's copies take the profile's flags and go with the
// report.
class ProgramUserReportHost final : public IUserReportHost {
public:
    explicit ProgramUserReportHost(PlayerDataCache& player) : mPlayer(player) {}
    bool HasUnsentTutorialFlags() const override
    {
        FTUEManager* tutorial = FTUEManager::GetInstance();
        if (!tutorial || !tutorial->NeedsFlagSync()) return false;
        mPlayer.mTutorialFlags = tutorial->Host().GetProfileString(FtueKey::kFlags);
        mPlayer.mTutorialNewUser = tutorial->Host().GetProfileBool(FtueKey::kIsNewUser, true);
        return true;
    }
    // After the player's first connect the report also tells the spins and the games played.
    bool IsSpinReportFlagSet() const override
    {
        const WinJXApp* app = WinJXApp::GetInstance();
        return app != nullptr && app->GetSpinReportFlag();
    }
    // The spins every spin display shows: the paid balance and those granted on the device.
    int64_t GetSpinCount() const override
    {
        const SpinBoardController* spinBoard = SpinBoardController::GetInstance();
        return spinBoard != nullptr ? spinBoard->GetSpinBalance().Get().GetSpinTotal() : 0;
    }
    // The player's standing on the current daily challenge: its best stars and, once attempted,
    // its id, so that the server keeps the stars for the player's other devices.
    DailyChallengeStanding GetDailyChallengeStanding() const override
    {
        DailyChallengeStanding standing;
        DailyChallengeUserState user(mPlayer);
        standing.mChallengeId = user.GetCurrentChallengeGuid();
        if (ProgramDailyChallenge::GetInstance() == nullptr || standing.mChallengeId.empty())
            return {};
        standing.mBestStars = user.GetMaxStarCats(standing.mChallengeId);
        standing.mAttempts = user.GetAttemptsMade(standing.mChallengeId);
        return standing;
    }
    // The last round's replay file: the report's best-score and tournament replays are its tree.
    ILastGameReplay* GetLastGameReplay() override
    {
        TourFeature* tournaments = TourFeature::GetInstance();
        return tournaments != nullptr ? &tournaments->GetReplayFile() : nullptr;
    }
    // The report after an account's deletion says so once.
    bool TakeAccountDeletedFlag() override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        bool deleted = false;
        if (app == nullptr || !app->RegistryReadBool("AccountDeletedInLastSession", deleted) || !deleted)
            return false;
        app->RegistryWriteBool("AccountDeletedInLastSession", false);
        return true;
    }

private:
    PlayerDataCache& mPlayer;
};

// What the wallet request applies: the balances, the rare-gem inventory, the quest progress and
// the boosts' progress the server keeps for the player.
class ProgramWalletHost final : public IWalletHost {
public:
    explicit ProgramWalletHost(PlayerDataCache& player) : mPlayer(player) {}
    bool IsThrottleEnabled(const std::string& name) const override
    {
        const auto found = mPlayer.mThrottles.find(name);
        return found != mPlayer.mThrottles.end() && found->second;
    }
    void UpdateBalancesFromServer(const StructuredData& reply, const std::string& reason) override
    {
        CurrencyManager::GetInstance().UpdateBalancesFromServerJson(reply.GetRoot(), reason, "WalletSync", "", "",
                                                                    false);
    }
    void SetInventoryFromServer(const StructuredData::Node* inventory) override
    {
        ApplyProgramServerInventory(mPlayer, inventory);
    }
    void ReadProgress(const StructuredData& reply) override
    {
        VKQFeature::ReadReplyProgress(reply);
        if (reply.Find("$.user_boostsV2_progress")) {
            mPlayer.ReadBoostsV2Progress(reply);
            if (!mPlayer.Save())
                ConnectionLog::LogInfo(__LINE__, "Wallet", "the player data could not be saved");
        }
    }

private:
    PlayerDataCache& mPlayer;
};

// Hands the social driver's states, as the manager hears them, to the login task's host.
class SocialSessionForwarder final : public ISocialSessionStateListener {
public:
    SocialSessionForwarder(ConnectedDataManager& manager, ProgramSocialLogin& login) : mManager(manager), mLogin(login)
    {
        mManager.AddSessionStateListener(this);
    }
    ~SocialSessionForwarder() override { mManager.RemoveSessionStateListener(this); }
    SocialSessionForwarder(const SocialSessionForwarder&) = delete;
    SocialSessionForwarder& operator=(const SocialSessionForwarder&) = delete;
    void OnSessionStateChanged(IFacebookDriver* driver, int state) override
    {
        (void)driver;
        mLogin.OnSessionStateChanged(state);
    }

private:
    ConnectedDataManager& mManager;
    ProgramSocialLogin& mLogin;
};

// The weekly leaderboard's fetches of another player's statistics and weekly replay: each waits, by
// its task name, for its sequence's outcome, and a replay that arrives lands in that player's
// record of the weekly leaderboard (looked up by id: the record may have gone meanwhile).
class WeeklyFetches final : public ITaskListener, public ITourDataHost {
public:
    explicit WeeklyFetches(PlayerDataCache& player) : mPlayer(player) {}

    void Await(const std::string& name, std::function<void(bool)> done) { mWaiting.emplace_back(name, std::move(done)); }

    void OnTaskCompleted(const std::string& name) override { Finish(name, true); }
    void OnTaskError(const std::string& name) override { Finish(name, false); }
    void OnTaskCancelled(const std::string& name) override { Finish(name, false); }

    // A replay the reader refuses is not kept: the record keeps its header alone, which no
    // replay plays from.
    void OnReplayDataReceived(const std::string& replayUserId, const std::string& tourId,
                              const StructuredData::Node* replayData) override
    {
        TourReplay replay;
        std::string error;
        if (!tourId.empty() || !TourReplay::ReadTree(replayData, replay, error)) {
            ConnectionLog::LogInfo(__LINE__, "Leaderboards", "a weekly replay was refused: " + error);
            return;
        }
        if (PlayerRecord* record = UserTracker(mPlayer).FindUser(replayUserId))
            record->SetReplayData(replayData);
    }
    // The weekly replay request asks for no tournament leaderboard.
    void OnTourLeaderboardReceived(const std::string&, const std::string&, const StructuredData::Node*) override {}
    void SetTourLeaderboardFetchFailed(const std::string&, const std::string&) override {}

private:
    void Finish(const std::string& name, bool ok)
    {
        for (auto it = mWaiting.begin(); it != mWaiting.end(); ++it) {
            if (it->first != name)
                continue;
            std::function<void(bool)> done = std::move(it->second);
            mWaiting.erase(it);
            if (done)
                done(ok);
            return;
        }
    }

    PlayerDataCache& mPlayer;
    std::vector<std::pair<std::string, std::function<void(bool)>>> mWaiting;
};

struct ProgramConnectedData::Parts {
    explicit Parts(const Settings& settings)
        : files(*settings.files), player(&files),
          common(&files, CommonDataCache::AppVersion{std::atoi(settings.clientVersion.c_str()),
                                                     settings.productVersion.empty() ? settings.clientVersion
                                                                                     : settings.productVersion}),
          profileSection(profile), adapter(player), identity(settings.keychainFolder, settings.syntheticId),
          proofs(settings.keychainFolder), environment(identity, proofs, settings.clientVersion, player),
          host(identity, profile, std::atoi(settings.clientVersion.c_str()), settings.fetchProductList,
               settings.keychainFolder),
          configHost(identity, proofs, player, common, settings.documentsFolder, settings.readPackFile),
          messageCenterHost(identity, player), adRewardHost(player),
          reports(
              player, [this] { return identity.Get(); }, [this] { return identity.Synthetic(); },
              [this] { return manager && manager->mSyncingOnLaunch; }),
          attributes(player, sdkAttributes, AttributeSources(settings))
    {
        configHost.SetAttributeReporter(&attributes);
        host.consentFlowOver = settings.consentFlowOver;
        configHost.consentFlowOver = settings.consentFlowOver;
        host.player = &player;
        player.GetUserReport().SetHost(&reportHost);
        player.AddSection(&profileSection);
        player.AddSection(&monetizationSection);
        player.AddSection(&keptPurchasesSection);
        player.AddSection(&keptClaimsSection);
        player.AddSection(&keptAdSpinsSection);
        player.AddSection(&keptFreeCoinAdsSection);
    }

    PlayerAttributeReporter::Sources AttributeSources(const Settings& settings)
    {
        PlayerAttributeReporter::Sources sources;
        // The confirmed id, else the synthetic id: read once.
        sources.playerIdentityId = [this] { return identity.Get(); };
        sources.attributeSources = [this, version = settings.clientVersion] {
            PlayerAttributeSources values;
            values.mDaysSinceInstall = common.GetDaysSinceInstall(static_cast<int64_t>(std::time(nullptr)));
            const LocaleProvider& locale = LocaleProvider::GetInstance();
            std::string country = locale.GetCarrierCountry();
            std::transform(country.begin(), country.end(), country.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            values.mCountryCode = country.empty() || country == "UNKNOWN" ? locale.GetCountry() : country;
            values.mAppVersion = version;
            values.mOsVersion = ProgramOsVersion();
            for (int32_t type = 0; type < 4; ++type)
                values.mBalances[static_cast<size_t>(type)] = CurrencyManager::GetInstance().GetBalance(type);
            return values;
        };
        return sources;
    }
    ~Parts() { player.GetUserReport().SetHost(nullptr); }

    IFileDriver& files;
    PlayerDataCache player;
    // The accounts hold the balances the player data saves and the user report's deltas.
    ProgramCurrencies currencies{player, CurrencyManager::GetInstance()};
    ProgramUserReportHost reportHost{player};
    CommonDataCache common;
    // The player's profile settings, saved and loaded with the player data.
    GameProfileSetting profile;
    GameProfileSection profileSection;
    // The last purchase's date, for the ads' targeting.
    LastMonetizationDateSection monetizationSection{LastMonetizationDateProvider::GetInstance()};
    // The currency purchases sent and not yet answered.
    KeptCurrencyPurchasesSection keptPurchasesSection{KeptCurrencyPurchases::GetInstance()};
    // The reward claims sent and not yet answered.
    KeptClaimsSection keptClaimsSection{KeptClaims::GetInstance()};
    // The ad spins reported and not yet answered.
    KeptAdSpinRewardsSection keptAdSpinsSection{KeptAdSpinRewards::GetInstance()};
    // The free-coins videos reported and not yet answered.
    KeptFreeCoinAdReportsSection keptFreeCoinAdsSection{KeptFreeCoinAdReports::GetInstance()};
    PlayerDataCacheAdapter adapter;
    ProgramIdentity identity;
    // The secrets that prove the device's players to the central services.
    ServicesProofStore proofs;
    ProgramEnvironment environment;
    ProgramSyncHost host;
    ProgramConfigHost configHost;
    ProgramMessageCenterHost messageCenterHost;
    ProgramAdRewardHost adRewardHost;
    std::unique_ptr<ProgramFreeCoinAdReports> freeCoinReports;
    ProgramWalletHost walletHost{player};
    // What the weekly leaderboard's fetches report to; it outlives the manager's tasks.
    WeeklyFetches weeklyFetches{player};
    std::unique_ptr<ConnectedDataManager> manager;
    // The login task's host, which outlives the manager's tasks, and what tells it the driver's
    // states (it goes before the manager).
    std::unique_ptr<ProgramSocialLogin> socialLogin;
    std::unique_ptr<SocialSessionForwarder> socialSessions;
    // The social host of the sequences' leaderboard requests (they end before it).
    std::unique_ptr<WeeklyLeaderboardHost> loginLeaderboard;
    ProgramUserReports reports;
    std::unique_ptr<SyncTaskFactory> factory;
    // The server's local notifications, their rewards and the player's notifications choice.
    std::unique_ptr<ProgramNotifications> notifications;
    std::unique_ptr<ManagerRequestEnvironment> managerEnvironment;
    // The application services of the network and data layers: the tracking, the account's deletion.
    std::unique_ptr<ProgramAccountServices> accountServices;
    std::unique_ptr<ManagerNetAppServices> managerServices;
    std::unique_ptr<BoostNetHost> boostHost;
    std::unique_ptr<ConnectedBoostRequests> boostRequests;
    ProgramSdkAttributes sdkAttributes;
    PlayerAttributeReporter attributes;
};

ProgramConnectedData::ProgramConnectedData(Settings settings)
    : mSettings(std::move(settings)), mLoopbackPort(GetLoopbackServerPortSetting())
{
    mUrls = std::make_shared<URLManager>(mSettings.registryWrite);
    if (mLoopbackPort != 0)
        mUrls->SetLoopbackEnvironment(mLoopbackPort);
    mParts = std::make_unique<Parts>(mSettings);
}

ProgramConnectedData::~ProgramConnectedData()
{
    Shutdown();
}

std::string ProgramConnectedData::GetSdkUserId() const
{
    // The synthetic id once: it names a player without a confirmed id, and is the secondary id.
    const std::string synthetic = mParts->identity.Synthetic();
    const std::string confirmed = mParts->identity.Confirmed();
    return MakeSdkUserId(mParts->player, confirmed.empty() ? synthetic : confirmed, synthetic);
}

bool ProgramConnectedData::IsSocialLoginResuming() const
{
    // Before its session opens, the stand-in's token is the kept session's, the launch's cue.
    const LinuxSocialDriver* social = GetSocialDriver();
    return social != nullptr && social->GetSessionState() != kSocialSessionOpen && !social->GetAccessToken().empty();
}

std::string ProgramConnectedData::GetSocialSessionToken() const
{
    return mParts ? mParts->environment.GetAccessToken() : std::string();
}

std::string ProgramConnectedData::GetServicesProof(const std::string& userId) const
{
    if (!mParts)
        return std::string();
    // The services name a player without a login, or one signed in with the platform's account,
    // by the game server's id after a prefix; the secret is kept under that id.
    std::string id = userId;
    for (const char* prefix : {"S_", "A_"})
        if (id.rfind(prefix, 0) == 0)
            id = id.substr(2);
    return mParts->proofs.Get(id);
}

SdkPlayerIdentity::Values ProgramConnectedData::ReadSdkIdentity() const
{
    SdkPlayerIdentity::Values values;
    values.userId = GetSdkUserId();
    // The account service's requests carry the social login's session: the player's central-
    // services id names that login ("FB_" and the social id) while it is open.
    values.session = GetSocialSessionToken();
    values.proof = values.userId.rfind("FB_", 0) == 0 ? values.session : GetServicesProof(values.userId);
    return values;
}

std::string ProgramConnectedData::GetSdkIdentityStamp() const
{
    if (!mParts) {
        mSdkStampMadeFrom.reset();
        mSdkStamp.clear();
        return std::string();
    }
    // The player data alone decides the id's kind and, for a login, the id; the stored id comes
    // in only for a player without one, and is followed by its writes.
    const UserTracker tracker(mParts->player);
    SdkStampSources sources{tracker.GetUserId(),           tracker.PlayerIsLoggedIn(),
                            tracker.PlayerIsAppleSignIn(), mParts->identity.Writes(),
                            mParts->proofs.Writes(),       mParts->environment.GetAccessToken()};
    if (mSdkStampMadeFrom == sources)
        return mSdkStamp;
    mSdkStamp = MakeSdkUserId(mParts->player, std::string(), std::string()) + '\n' +
                std::to_string(sources.identityWrites) + '\n' + std::to_string(sources.proofWrites) + '\n' +
                sources.session;
    mSdkStampMadeFrom = std::move(sources);
    return mSdkStamp;
}

int32_t ProgramConnectedData::GetPokeLimit() const
{
    return mParts ? mParts->configHost.PokeLimit() : 0;
}

bool ProgramConnectedData::IsOfferwallEnabled() const
{
    return mParts->configHost.IsOfferwallEnabled();
}

PlayerDataCache* ProgramConnectedData::GetPlayerData() const
{
    return mParts ? &mParts->player : nullptr;
}

CommonDataCache* ProgramConnectedData::GetCommonData() const
{
    return mParts ? &mParts->common : nullptr;
}

GameProfileSetting* ProgramConnectedData::GetProfile() const
{
    return mParts ? &mParts->profile : nullptr;
}

IDailyChallenge* ProgramConnectedData::GetDailyChallenge(int32_t which)
{
    (void)which;
    return ProgramDailyChallenge::GetInstance();
}

std::string ProgramConnectedData::GetMetricsServerUrl() const
{
    return mLoopbackPort != 0 ? mUrls->GetHostRootUrl() + "metrics/batch" : std::string();
}

void ProgramConnectedData::StartLocale()
{
    // The country goes with the store's product list and the ads' targeting, which the sync
    // started after this asks for; the EU list ships with the resources, a copy in the
    // documents folder standing in for it when the packs lack it.
    LocaleProvider& locale = LocaleProvider::GetInstance();
    locale.SetSources(
        mSettings.deviceLocale,
        [readPackFile = mSettings.readPackFile,
         documents = mSettings.documentsFolder](const std::string& name) -> std::optional<std::string> {
            std::string text;
            if (readPackFile.Wired() && readPackFile(name, text))
                return text;
            std::ifstream in(std::filesystem::path(documents) / name, std::ios::binary);
            if (!in)
                return std::nullopt;
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        },
        [](const char* category, const std::string& text) { ConnectionLog::LogWarning(0, category, text); });
    // No consent component here reports a country: the device's own decides.
    locale.SetDeviceLocale(std::string());
}

void ProgramConnectedData::Init()
{
    if (!mParts || mParts->manager)
        return;
    // The application made the process-wide network service in the step before.
    INetworkServiceManager* network = &NetworkServiceManager::GetInstance();
    SyncTaskFactory::Hosts hosts;
    hosts.clientConfig = &mParts->configHost;
    hosts.messageCenter = &mParts->messageCenterHost;
    hosts.adRewards = &mParts->adRewardHost;
    ProgramFinishers::Get().SetDocumentsFolder(mSettings.documentsFolder);
    StartLocale();
    hosts.finishers = &ProgramFinishers::Get();
    StartNotifications();
    hosts.notifications = mParts->notifications.get();
    mParts->factory = std::make_unique<SyncTaskFactory>(network, mUrls, hosts);
    for (SyncTask kind : {SyncTask::SendUserReport, SyncTask::SendDefaultUserReport}) {
        mParts->factory->SetCreator(kind, [this, network](const SyncTaskArgs&) {
            return mParts->reports.MakeTask(network, mUrls);
        });
    }
    mParts->factory->SetCreator(SyncTask::DeleteAccount, [this, network](const SyncTaskArgs&) {
        return std::make_unique<VXDeleteMyAccount>(network, mUrls);
    });
    mParts->factory->SetCreator(SyncTask::UpdateLegalTrackers, [this, network](const SyncTaskArgs& args) {
        return std::make_unique<VXUpdateLegalTrackers>(network, mUrls, args.mArgument, &IsConsentGiven);
    });
    // The nickname's verdict goes to the popup that sent it, as the result code itself.
    mParts->factory->SetCreator(SyncTask::SetProfileName, [this, network](const SyncTaskArgs& args) {
        return std::make_unique<VXSetUserProfileName>(
            network, mUrls, args.mTexts.empty() ? std::string() : args.mTexts.front(),
            [](int messageId, int32_t resultCode) {
                if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
                    dispatcher->Send(messageId, reinterpret_cast<void*>(static_cast<intptr_t>(resultCode)));
            });
    });
    mParts->factory->SetCreator(SyncTask::RareGemShare, [this, network](const SyncTaskArgs& args) {
        return std::make_unique<VXRareGemShareTask>(network, mUrls, mShareGem, args.mTexts);
    });
    // The social login: the stand-in driver signs in against the game server's social accounts,
    // keeping its session in the private keychain folder.
    mParts->host.makeSocialDriver = [this]() -> std::unique_ptr<IFacebookDriver> {
        if (!mSettings.http)
            return nullptr;
        auto driver = std::make_unique<LinuxSocialDriver>();
        LinuxSocialDriver::Server server;
        server.http = mSettings.http;
        server.serverUrl = [urls = mUrls] { return urls->GetServerUrl(); };
        server.deviceId = [] { return GetRequestDeviceId(); };
        server.sessionFile = (std::filesystem::path(mSettings.keychainFolder) / "social-session").string();
        server.accountFile = (std::filesystem::path(mSettings.keychainFolder) / "social-account").string();
        // A fresh sign-in goes through the login page where the in-app browser can show it.
        server.signInPage = [this](const std::string& url, const std::string& redirect,
                                   LinuxSocialDriver::Server::PageDone done) {
            return mSettings.socialSignInPage(url, redirect, std::move(done));
        };
        server.keepActiveUser = [this](const std::string& meJson) { mSettings.keepActiveSocialUser(meJson); };
        driver->UseServer(std::move(server));
        return driver;
    };
    // The login sequence's leaderboard: the player's own record and the friends' rows, with the
    // session's friends.
    WeeklyLeaderboardHost::Services leaderboard;
    leaderboard.network = network;
    leaderboard.urls = mUrls;
    leaderboard.playerData = [this] { return &mParts->player; };
    leaderboard.friendsJson = [this] {
        const LinuxSocialDriver* social = GetSocialDriver();
        return social != nullptr && social->HasFriendsList() ? social->GetFriendsJson() : std::string("[]");
    };
    leaderboard.friendCount = [this] {
        const LinuxSocialDriver* social = GetSocialDriver();
        return social != nullptr && social->HasFriendsList() ? social->GetFriendCount() : 0;
    };
    mParts->loginLeaderboard = std::make_unique<WeeklyLeaderboardHost>(std::move(leaderboard));
    mParts->environment.limitedLogin = [this] { return IsLimitedSocialLogin(); };
    mParts->environment.accessToken = [this] {
        const LinuxSocialDriver* social = GetSocialDriver();
        return social != nullptr && social->GetSessionState() == kSocialSessionOpen ? social->GetAccessToken()
                                                                                    : std::string();
    };
    mParts->factory->SetCreator(SyncTask::Leaderboard, [this, network](const SyncTaskArgs&) {
        return std::make_unique<VXGetLeaderboardTask>(network, mUrls, *mParts->loginLeaderboard);
    });
    mParts->factory->SetCreator(SyncTask::SocialAuthorize, [this](const SyncTaskArgs& args) -> std::unique_ptr<IDataTask> {
        return mParts->socialLogin ? mParts->socialLogin->MakeAuthorizeTask(args.mArgument) : nullptr;
    });
    // The rival flag of a weekly leaderboard record (a copy of it travels with the request); its
    // answer sets the record's flag in the player data.
    mParts->factory->SetCreator(SyncTask::RegisterRivalStatus,
                                [this, network](const SyncTaskArgs& args) -> std::unique_ptr<IDataTask> {
        const auto* record = std::any_cast<std::shared_ptr<const void>>(&args.mRecord);
        const auto* rival = record && *record ? static_cast<const PlayerRecord*>(record->get()) : nullptr;
        if (rival == nullptr)
            return nullptr;
        return std::make_unique<VXRegisterRivalStatusTask>(network, mUrls, *mParts->loginLeaderboard, rival->mId,
                                                           args.mArgument != 0);
    });
    // The weekly leaderboard's statistics of a player (the id travels with the request) and a
    // player's weekly replay (no tournament: the weekly leaderboard's record takes it).
    mParts->factory->SetCreator(SyncTask::Scrapbooks, [this, network](const SyncTaskArgs& args) -> std::unique_ptr<IDataTask> {
        const auto* owner = std::any_cast<std::string>(&args.mRecord);
        if (owner == nullptr || owner->empty())
            return nullptr;
        return std::make_unique<VXGetScrapbooksTask>(network, mUrls, *mParts->loginLeaderboard, *owner);
    });
    mParts->factory->SetCreator(SyncTask::ReplayData, [this, network](const SyncTaskArgs& args) -> std::unique_ptr<IDataTask> {
        if (args.mTexts.size() != 2 || args.mTexts[0].empty())
            return nullptr;
        return std::make_unique<VXGetReplayDataTask>(network, mUrls, mParts->weeklyFetches, args.mTexts[0], args.mTexts[1]);
    });
    mParts->factory->SetCreator(SyncTask::InviteFriends, [this](const SyncTaskArgs&) -> std::unique_ptr<IDataTask> {
        return mParts->socialLogin ? mParts->socialLogin->MakeInviteTask() : nullptr;
    });
    ConnectedDataManager::Services services;
    services.host = &mParts->host;
    services.playerData = &mParts->adapter;
    services.commonData = &mParts->common;
    services.tasks = mParts->factory.get();
    services.urls = mUrls;
    services.dispatcher = QZ::Messaging::GetDispatcher();
    services.http = mSettings.http;
    // Its network service is the process-wide one made above.
    mParts->manager = ConnectedDataManager::Create(services);
    ConnectedDataManager& manager = *mParts->manager;
    mParts->configHost.SetManager(&manager);
    mParts->messageCenterHost.SetManager(&manager);
    mParts->host.manager = &manager;
    mParts->freeCoinReports = std::make_unique<ProgramFreeCoinAdReports>(
        mParts->player, mParts->adRewardHost, network, mUrls, [this](std::unique_ptr<IDataTask> task) {
            if (!mParts || !mParts->manager)
                return false;
            mParts->manager->AddTaskSequence("VXTrackAdRewardTask", std::move(task));
            return true;
        });
    mParts->adRewardHost.freeCoinReports = mParts->freeCoinReports.get();
    ProgramSocialLogin::Hooks login;
    login.openSession = [this, &manager](const std::string& permissions) {
        if (LinuxSocialDriver* social = SocialDriver())
            social->SetLoginPermissions(permissions);
        if (IFacebookDriver* driver = manager.GetFacebookDriver())
            driver->OpenSession();
    };
    login.readPermissions = [&manager] { return manager.GetReadPermissions(); };
    login.sessionState = [&manager] {
        IFacebookDriver* driver = manager.GetFacebookDriver();
        return driver ? driver->GetSessionState() : int32_t{kSocialSessionClosed};
    };
    login.userId = [&manager] {
        IFacebookDriver* driver = manager.GetFacebookDriver();
        return driver ? driver->GetUserId() : std::string();
    };
    login.setLastSocialId = [this](const std::string& id) { mParts->common.mLastLoggedInSocialId = id; };
    login.setupForUser = [&manager](const std::string& id, bool resuming) { manager.SetupForUser(id, resuming); };
    login.reportSamplingData = [&manager] { manager.ReportSamplingData(); };
    login.appleSignInState = [&manager] { return static_cast<int>(manager.GetAppleSignInState()); };
    login.sendSessionStartReport = [] {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SendSessionStartReport();
    };
    login.sendGameRequest = [this](const std::string& kind, const std::string& title, const std::string& message,
                                   const std::string& recipients, ProgramSocialLogin::Hooks::GameRequestDone done) {
        LinuxSocialDriver* social = SocialDriver();
        return social != nullptr && social->SendGameRequest({kind, title, message, recipients}, std::move(done));
    };
    login.serverMessage = [&manager](const std::string& name) -> std::optional<std::string> {
        const StructuredData::Node* message = manager.FindServerMessage(name);
        const std::string text = message ? message->GetString(".text", "") : "";
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    };
    login.metrics = [] {
        WinJXApp* app = WinJXApp::GetInstance();
        return app ? app->GetMetricsManager() : nullptr;
    };
    login.sessionId = [] { return SessionData::GetInstance().GetSessionId(); };
    login.trackedUserId = [this] { return mParts->player.GetCurrentUserId(); };
    login.gameState = [] {
        WinJXApp* app = WinJXApp::GetInstance();
        return app ? app->GetGameState() : 0;
    };
    login.unreadMessages = [] {
        WinJXApp* app = WinJXApp::GetInstance();
        return app ? app->GetUnreadMessageCount() : 0;
    };
    login.trackCustomEvent = [](int eventId, const std::vector<std::pair<int, std::string>>& values) {
        TrackCustomSlots(eventId, values);
    };
    mParts->socialLogin = std::make_unique<ProgramSocialLogin>(std::move(login));
    mParts->socialSessions = std::make_unique<SocialSessionForwarder>(manager, *mParts->socialLogin);
    // A forced update's store address is taken only on the store's own hosts.
    mParts->manager->SetUpdateHosts(UpdateDialogManager::GetInstance().GetStoreHosts());
    mParts->managerEnvironment = std::make_unique<ManagerRequestEnvironment>(*mParts->manager, &mParts->environment);
    // The server confirmed the deletion: the install's ids go with the player's data, and the
    // usage gate follows the profile the data is back to (no answer).
    mParts->accountServices = std::make_unique<ProgramAccountServices>(mParts->player, [this] {
        mParts->identity.Set(std::string());
        mSettings.renewIdentity();
        DeleteLocalUserData();
        mAccountDeleted = true;
        ApplyStatsSetting();
    });
    mParts->accountServices->consentFlowOver = mSettings.consentFlowOver;
    mParts->managerServices = std::make_unique<ManagerNetAppServices>(*mParts->manager, mParts->accountServices.get());
    SetRequestEnvironment(mParts->managerEnvironment.get());
    SetNetAppServices(mParts->managerServices.get());
    mParts->manager->Init();
}

void ProgramConnectedData::Update()
{
    if (mParts && mParts->manager)
        mParts->manager->Update();
    // The manager turns the usage gate itself where the player it switches to keeps the answer
    // (at start-up the player the server confirms, whose profile a consenting player's answer was
    // saved with): the owner hears of it before the pump runs the SDKs, which start with it.
    const bool given = UsageConsent::IsGiven();
    if (given && !mToldUsageGiven)
        mSettings.usageConsentGiven();
    mToldUsageGiven = given;
    mSettings.pump();
}

void ProgramConnectedData::ResumeSequences()
{
    if (mParts && mParts->manager)
        mParts->manager->ResumeSession();
}

void ProgramConnectedData::StartSequence(const std::string& name)
{
    if (!mParts || !mParts->manager)
        return;
    if (name == "INIT_SYNC_SEQ") {
        mParts->manager->SetSyncEnabled(true);
        mParts->manager->StartInitSyncSequence();
    } else if (name == "INIT_COPPA_SEQ") {
        mParts->manager->StartInitCoppaSequence();
    } else if (name == "FLUSH_USER_REPORTS") {
        mParts->manager->FlushPendingUserReports(true, nullptr);
    } else if (name == "FETCH_CONFIG") {
        // A new client configuration on its own (its reply leads to a new content check).
        mParts->manager->StartIndependentFetchConfig(false, true, nullptr, false, true);
    } else if (name == "FETCH_CONFIG_AND_REPORT") {
        // The same, the player's pending report sent after it (the tournament lobby's REFRESH: the
        // scores in it move the standings the lobby shows next).
        mParts->manager->StartIndependentFetchConfig(false, true, nullptr, true, true);
    } else if (name == "SEND_ROUND_REPORT") {
        // After a round the report goes in the background: the results screen stays usable.
        mParts->manager->FlushPendingUserReports(false, nullptr);
    } else if (name == "RESET_BOOSTS") {
        // The developers' resets of what the server keeps, by its own requests.
        mParts->manager->ResetBoosts();
    } else if (name == "RESET_HIGH_SCORE") {
        mParts->manager->ResetHighScore();
    } else if (name == "WEEKLY_RESET") {
        mParts->manager->ResetUserTransientState();
    } else {
        // A name no sequence answers to would start nothing without a word.
        ConnectionLog::LogWarning(__LINE__, "Sync", "no sequence is named " + name);
    }
}

void ProgramConnectedData::StartSocialLogin()
{
    if (mParts && mParts->manager)
        mParts->manager->StartLoginSequence();
}

void ProgramConnectedData::LogOut()
{
    if (mParts && mParts->manager && IsPlayerLoggedIn())
        mParts->manager->CancelTasks(true, false, false);
}

int32_t ProgramConnectedData::GetRivalLimit() const
{
    return mParts ? mParts->configHost.rivalLimit : 0;
}

const LinuxSocialDriver* ProgramConnectedData::GetSocialDriver() const
{
    return mParts && mParts->manager ? dynamic_cast<const LinuxSocialDriver*>(mParts->manager->GetFacebookDriver())
                                     : nullptr;
}

LinuxSocialDriver* ProgramConnectedData::SocialDriver()
{
    return mParts && mParts->manager ? dynamic_cast<LinuxSocialDriver*>(mParts->manager->GetFacebookDriver())
                                     : nullptr;
}

bool ProgramConnectedData::RegisterRivalStatus(const PlayerRecord& player, bool flag)
{
    if (!mParts || !mParts->manager)
        return false;
    mParts->manager->RegisterRivalStatus(std::make_shared<const PlayerRecord>(player), flag ? 1 : 0);
    return true;
}

bool ProgramConnectedData::StartLeaderboardFetch(const std::string& task, const std::string& playerId,
                                                 std::function<void(bool)> done)
{
    if (!mParts || !mParts->manager || playerId.empty())
        return false;
    if (task == "FetchStats") {
        // Another player's statistics go only to a player logged in with the social network.
        if (!IsPlayerLoggedIn())
            return false;
        mParts->weeklyFetches.Await(task, std::move(done));
        mParts->manager->StartFetchScrapbookSequence(playerId, &mParts->weeklyFetches, task);
        return true;
    }
    if (task == "FetchReplay") {
        mParts->weeklyFetches.Await(task, std::move(done));
        mParts->manager->StartFetchReplaySequence(playerId, std::string(), true, &mParts->weeklyFetches, task);
        return true;
    }
    return false;
}

bool ProgramConnectedData::StartInviteFriends()
{
    if (!mParts || !mParts->manager)
        return false;
    mParts->manager->StartInviteFriendsPostSequence();
    return true;
}

bool ProgramConnectedData::IsLimitedSocialLogin() const
{
    const LinuxSocialDriver* social = GetSocialDriver();
    return social != nullptr && social->IsLimitedLogin();
}

// A score post is a request nobody waits for: only whether it went out counts.
bool ProgramConnectedData::PostScore(const std::string& title, const std::string& message)
{
    LinuxSocialDriver* social = SocialDriver();
    const bool sent = social != nullptr && social->SendGameRequest({"PostScore", title, message, ""},
                                                                    [](bool posted, const std::string&) {
        ConnectionLog::LogInfo(__LINE__, "Social", posted ? "the score was posted" : "the score post failed");
    });
    return sent;
}

void ProgramConnectedData::OnRareGemGiftReceived()
{
    if (!mParts || !mParts->manager)
        return;
    mParts->player.GetUserReport().SetRareGemGift(true);
    mParts->manager->StartRefreshSequence();
}

void ProgramConnectedData::TrackFreeCoinsAdReward()
{
    if (mParts && mParts->freeCoinReports)
        mParts->freeCoinReports->Report();
}

void ProgramConnectedData::AddTaskSequence(const std::string& sequenceName, const std::string& taskName,
                                           const std::string& argument)
{
    if (!mParts || !mParts->manager)
        return;
    if (taskName == "VXGetCurrentServerTimeTask") {
        mParts->manager->AddTaskSequence(
            sequenceName, std::make_unique<VXGetCurrentServerTimeTask>(&NetworkServiceManager::GetInstance(), mUrls));
    } else if (taskName == "VXValidateGift") {
        // A gift link's id, redeemed by the game server; its answer raises the gift's dialog.
        if (!mGiftHost) {
            ReportUnwired("ProgramConnectedData::giftHost");
            return;
        }
        auto gift = std::make_unique<VXValidateGift>(&NetworkServiceManager::GetInstance(), mUrls, *mGiftHost, argument);
        gift->SetBlocking(false);
        gift->SetModal(false);
        mParts->manager->AddTaskSequence(sequenceName, std::move(gift));
    }
}

bool ProgramConnectedData::AddRequestTask(const std::string& sequenceName, std::unique_ptr<IDataTask>& task)
{
    if (!mParts || !mParts->manager || !task)
        return false;
    mParts->manager->AddTaskSequence(sequenceName, std::move(task));
    return true;
}

void ProgramConnectedData::ApplyStatsSetting()
{
    if (mParts && mParts->manager)
        mParts->manager->ApplyStatsSetting();
    mToldUsageGiven = UsageConsent::IsGiven();
    if (mToldUsageGiven)
        mSettings.usageConsentGiven();
}

void ProgramConnectedData::ApplyUsageSharing(bool enabled)
{
    if (!mParts)
        return;
    if (GameProfileSetting* profile = GetProfile()) {
        profile->SetFlag(kProfileUsageSharing, enabled);
        profile->SetFlag(kProfileUsageSharingAnswered, true);
    }
    SaveUserData(false);
    ApplyStatsSetting();
    SetTrackingEnabled(enabled);
}

bool ProgramConnectedData::StartRegisterUserName(const std::string& name)
{
    if (!mParts || !mParts->manager)
        return false;
    mParts->manager->StartRegisterUsernameSequence(name);
    return true;
}

void ProgramConnectedData::QueueWalletSync(bool updateQuestProgress)
{
    if (!mParts || !mParts->manager)
        return;
    auto wallet = std::make_unique<VXGetUserWallet>(&NetworkServiceManager::GetInstance(), mUrls, mParts->walletHost);
    wallet->SetUpdateQuestProgress(updateQuestProgress);
    wallet->SetBlocking(false);
    wallet->SetModal(false);
    // The sequence holds the game until the wallet is back, with the busy dialog.
    auto sequence = std::make_unique<ConnectedDataTaskSequence>("WALLET_SYNC");
    sequence->SetBlocking(true);
    sequence->SetModal(true);
    sequence->AddTask(wallet.release());
    mParts->manager->AddTaskSequence(std::unique_ptr<IDataTask>(std::move(sequence)));
}

void ProgramConnectedData::ReportDailyChallengeResult(bool withRareGem, bool rareGemBanked)
{
    if (mParts && mParts->manager)
        mParts->manager->ReportDailyChallengeMetrics(withRareGem, rareGemBanked);
}

void ProgramConnectedData::ReportTutorialEvent(int32_t type, int32_t parameter)
{
    if (mParts && mParts->manager)
        mParts->manager->ReportTutorialEvent(type, parameter);
}

void ProgramConnectedData::ApplyStoredMenuConfig()
{
    if (!mParts)
        return;
    // The request task only reads its caches here; it is never sent.
    VXGetClientConfigTask task(&NetworkServiceManager::GetInstance(), mUrls, mParts->configHost);
    task.ApplyCachedMenus();
}

void ProgramConnectedData::StartSession(const std::string& userId)
{
    SessionData::GetInstance().StartSession(userId);
}

void ProgramConnectedData::StartRareGemShare(const std::string& gem, const std::vector<std::string>& friendIds)
{
    if (!mParts || !mParts->manager)
        return;
    mShareGem = gem;
    mParts->manager->StartRareGemShare(friendIds);
}

void ProgramConnectedData::SaveUserData(bool switchToDefaultUser)
{
    if (mParts && mParts->manager)
        mParts->manager->SaveUserData(switchToDefaultUser);
}

void ProgramConnectedData::LoadUserData(const std::string& id, bool appleUser)
{
    if (!mParts)
        return;
    mParts->player.Load(id);
    if (appleUser)
        mParts->player.mAppleUserId = id;
}

void ProgramConnectedData::DeleteLocalUserData()
{
    if (!mParts)
        return;
    // Every file of the account goes; until the next report has told the server, no file found is used.
    mParts->player.DeleteAccountData();
    if (WinJXApp* app = WinJXApp::GetInstance())
        app->RegistryWriteBool("AccountDeletedInLastSession", true);
}

void ProgramConnectedData::StartDeleteMyAccount()
{
    if (mParts && mParts->manager)
        mParts->manager->StartDeleteMyAccountSequence();
}

void ProgramConnectedData::SetOptedOutFromTargeting(bool optedOut)
{
    if (!mParts)
        return;
    for (PlayerRecord& record : mParts->player.mRecords)
        if (record.mId == mParts->player.GetCurrentUserId())
            record.mOptedOutFromTargeting = optedOut;
}

bool ProgramConnectedData::IsConsentGiven(int32_t kind)
{
    if (kind == kConsentUsageSharing)
        return UsageConsent::IsGiven();
    const ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    return wrapper.IsInitialised() && wrapper.IsConsentEnabled(kind);
}

void ProgramConnectedData::SetupForUser(const std::string& id, bool flag)
{
    if (mParts && mParts->manager) {
        mParts->manager->SetupForUser(id, flag);
        mUserSetUp = true;
    }
}

std::string ProgramConnectedData::GetPendingLaunchUrl() const
{
    return mParts ? mParts->player.mCounters.mPendingUrl : std::string();
}

void ProgramConnectedData::SetPendingLaunchUrl(const std::string& url)
{
    if (!mParts || mParts->player.mCounters.mPendingUrl == url)
        return;
    // Before the player's data is loaded the link waits in memory; the load keeps it unless the
    // player's file already holds an earlier one.
    mParts->player.mCounters.mPendingUrl = url;
    if (mUserSetUp && !mParts->player.Save())
        ConnectionLog::LogInfo(__LINE__, "ConnectedData", "the pending link could not be saved");
}

void ProgramConnectedData::OnFocusGained()
{
    if (mParts && mParts->manager)
        mParts->manager->OnAppGotFocus();
}

void ProgramConnectedData::OnFocusLost()
{
    if (mParts && mParts->manager)
        mParts->manager->OnAppLostFocus();
}

void ProgramConnectedData::RecordClientVersionCode()
{
    if (mParts && mParts->manager)
        mParts->manager->StoreClientVersionCode();
}

int32_t ProgramConnectedData::GetClientVersionCode() const
{
    return mParts && mParts->manager ? mParts->manager->GetClientVersionCode() : 0;
}

std::string ProgramConnectedData::GetServerUrl() const
{
    return mUrls->GetServerUrl();
}

std::string ProgramConnectedData::GetWebPagesUrl() const
{
    return mUrls->GetHostRootUrl();
}

std::string ProgramConnectedData::TakeLastSocialId()
{
    if (!mParts)
        return {};
    std::string id;
    id.swap(mParts->common.mLastLoggedInSocialId);
    return id;
}

std::string ProgramConnectedData::TakeLastAppleId()
{
    if (!mParts)
        return {};
    std::string id;
    id.swap(mParts->common.mLastSignedInAppleId);
    return id;
}

bool ProgramConnectedData::IsResumingLogin() const
{
    return mParts && mParts->manager && mParts->manager->IsResumePending();
}

bool ProgramConnectedData::IsLoginPending() const
{
    return mParts && mParts->manager && mParts->manager->IsLoginPending();
}

bool ProgramConnectedData::IsPlayerLoggedIn() const
{
    return mParts && mParts->manager && mParts->manager->GetLoginState() == ELoginState::LOGGED_IN;
}

bool ProgramConnectedData::IsAppleSignedIn() const
{
    return mParts && mParts->manager && mParts->manager->GetAppleSignInState() == EAppleSignInState::SIGNED_IN;
}

std::string ProgramConnectedData::GetUserId() const
{
    return mParts ? mParts->player.GetCurrentUserId() : std::string();
}

std::string ProgramConnectedData::GetAppleId() const
{
    return mParts ? mParts->environment.GetAppleId() : std::string();
}

bool ProgramConnectedData::IsLimitedLogin() const
{
    return mParts && mParts->environment.IsLimitedLogin();
}

std::string ProgramConnectedData::GetAccessToken() const
{
    return mParts ? mParts->environment.GetAccessToken() : std::string();
}

std::string ProgramConnectedData::GetDeviceId() const
{
    return GetRequestDeviceId();
}

bool ProgramConnectedData::IsFeatureUnlocked(const std::string& step) const
{
    // The rare-gem offers are open; any other step is unlocked once the player's tutorial flow of
    // that name is done.
    if (step == "RareGemOfferA" || step == "RareGemOfferB")
        return true;
    const FeatureServices& features = GetFeatureServices();
    return features.isTutorialFlowCompleted(step);
}

bool ProgramConnectedData::ReleaseCachedConfigs()
{
    ConnectedDataManager* manager = mParts ? mParts->manager.get() : nullptr;
    if (manager == nullptr || !manager->IsConfigFailed() || manager->AreCachedConfigsApplied())
        return false;
    manager->SetCachedConfigsApplied();
    return true;
}

void ProgramConnectedData::UpdateOfflineLevel()
{
    if (ConnectedDataManager* manager = mParts ? mParts->manager.get() : nullptr)
        manager->UpdateOfflineLevel();
}

// The task waits in its sequence until it is sent, and stays there until its reply is read.
bool ProgramConnectedData::IsClientConfigQueued() const
{
    return mParts && ((mParts->manager && mParts->manager->IsClientConfigQueued()) || mParts->configHost.IsRequestInFlight());
}

bool ProgramConnectedData::IsMessageCenterListQueued() const
{
    return mParts && mParts->manager && mParts->manager->IsMessageCenterConfigQueued();
}

void ProgramConnectedData::FetchMessageCenterLists()
{
    if (mParts && mParts->manager)
        mParts->manager->FetchMessageCenterConfig(nullptr);
}

void ProgramConnectedData::ClearMessageCenterTab(int32_t tab)
{
    if (mParts && mParts->manager)
        mParts->manager->ClearMessageCenterMessages(tab, {});
    else if (MessageCenterManager* center = GetRunningMessageCenter())
        center->OnClearFailed();
}

bool ProgramConnectedData::HasPendingUserReport() const
{
    return mParts && mParts->manager && mParts->manager->IsUserReportPending();
}

void ProgramConnectedData::ClearUserReportFlag()
{
    if (mParts && mParts->manager)
        mParts->manager->mSyncingOnLaunch = false;
}

void ProgramConnectedData::StartUpdateLegalTrackers(int32_t reason)
{
    if (mParts && mParts->manager)
        mParts->manager->StartUpdateLegalTrackersSequence(reason, nullptr);
}

IBoostRequests* ProgramConnectedData::AttachBoosts(BoostManager& boosts)
{
    if (!mParts || !mParts->manager || !mParts->factory)
        return nullptr;
    INetworkServiceManager* network = &NetworkServiceManager::GetInstance();
    BoostNetHost::Identity identity;
    identity.corvaneId = [this] { return mParts->identity.Get(); };
    identity.vendorId = [] { return GetRequestDeviceId(); };
    identity.advertisingId = [] {
        const WinJXApp* app = WinJXApp::GetInstance();
        IAppPlatformServices* platform = app ? app->GetServices().platform : nullptr;
        return platform ? platform->GetAdvertisingIdentifier() : std::string();
    };
    identity.gamesPlayed = [this] { return mParts->player.mCounters.mGamesPlayed; };
    identity.sharedReplyParts = [](const StructuredData& reply) { ReadQuestProgressAndToasters(reply); };
    mParts->boostHost = std::make_unique<BoostNetHost>(boosts, std::move(identity));
    RegisterBoostTasks(*mParts->factory, network, mUrls, *mParts->boostHost, boosts);
    IHttpDriver* http = mSettings.http;
    mParts->boostRequests = std::make_unique<ConnectedBoostRequests>(
        *mParts->manager, network, mUrls, *mParts->boostHost, [http] { return http && http->IsNetworkAvailable(); });
    return mParts->boostRequests.get();
}

void ProgramConnectedData::OnTerminate()
{
    if (mParts && mParts->manager)
        mParts->manager->SaveUserData(false);
}

void ProgramConnectedData::Shutdown()
{
    if (!mParts || !mParts->manager)
        return;
    SetNetAppServices(nullptr);
    SetRequestEnvironment(nullptr);
    GetFeatureServices().setNotificationsOn = nullptr;
    GetFeatureServices().areNotificationsOn = nullptr;
    mParts->managerServices.reset();
    mParts->accountServices.reset();
    mParts->managerEnvironment.reset();
    mParts->socialSessions.reset();
    mParts->configHost.SetManager(nullptr);
    mParts->messageCenterHost.SetManager(nullptr);
    mParts->host.manager = nullptr;
    mParts->manager.reset();
    ConnectedDataTaskSequence::DeleteFinishedTasks();
    mParts->adRewardHost.freeCoinReports = nullptr;
    mParts->freeCoinReports.reset();
    mParts->socialLogin.reset();
    mParts->loginLeaderboard.reset();
    mParts->boostRequests.reset();
    mParts->factory.reset();
    mParts->boostHost.reset();
    mParts->host.notifications = nullptr;
    mParts->notifications.reset();
}

void ProgramConnectedData::StartNotifications()
{
    ProgramNotifications::Sources sources;
    sources.documentsFolder = mSettings.documentsFolder;
    sources.player = &mParts->player;
    sources.common = &mParts->common;
    sources.saveCommon = [this] { return mParts->common.Save(GetClientVersionCode()); };
    sources.fetch = [this] {
        if (mParts->manager)
            mParts->manager->FetchLocalNotifications(false, nullptr);
    };
    sources.consentRestricted = [] { return ZubSDKWrapper::GetInstance().IsAgeRestricted(); };
    mParts->notifications = std::make_unique<ProgramNotifications>(std::move(sources));
    mParts->host.notifications = mParts->notifications.get();
    // The settings' switch, where the platform keeps notifications at all.
    if (mParts->notifications->HasManager()) {
        ProgramNotifications* notifications = mParts->notifications.get();
        GetFeatureServices().setNotificationsOn = [notifications](bool on) {
            if (!notifications->SetNotificationsOn(on))
                ConnectionLog::LogInfo(__LINE__, "Notifications", "the notifications choice could not be kept");
        };
        GetFeatureServices().areNotificationsOn = [notifications] { return notifications->AreNotificationsOn(); };
    }
}

void ProgramConnectedData::RefreshAdSettings()
{
    const ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    const bool targeted = wrapper.IsConsentEnabled(kConsentThirdPartyTargetedAds) && !wrapper.IsChildDirected();
    if (VexlinInterstitial* interstitial = GetVexlinInterstitial())
        interstitial->SetTargetedAdsOptOut(!targeted);
}

void ProgramConnectedData::ApplyNotificationSetting()
{
    if (mParts && mParts->notifications)
        mParts->notifications->ApplyNotificationSetting();
}

} // namespace Tavo
