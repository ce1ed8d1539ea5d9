/*
 * Ties the platform's notification manager, the player data, the reward manager and the game
 * server's grants into one object. The constructor registers two player-data sections, a launch
 * listener and a state-change delegate, and the destructor takes them back, since the other side
 * refers to this object. A launch notification is held until the main menu or game-over screen and
 * then passed to the rewards. Coins reach the balance only through a granted server reply, while
 * scheduling and the on/off choice go through the scheduler, which exists only when the platform
 * manager offers local notifications.
 */
#include "app/program/liveops/ProgramNotifications.h"

#include <chrono>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/NotificationManager.h"
#include "app/application/parts/AppMetrics.h"
#include "app/application/parts/PushNotificationRegistrationMetrics.h"
#include "app/application/parts/AppGameSeams.h"
#include "app/application/parts/GameStates.h"
#include "app/application/WinJXApp.h"
#include "app/program/liveops/ProgramLiveOpsParts.h"
#include "game/data/UserReport.h"
#include "game/features/store/CurrencyManager.h"
#include "game/net/requests/LiveOpsGrantTasks.h"
#include "game/data/CommonDataCache.h"
#include "game/features/liveops/targeting/DecisionManager.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/MenuSupport.h"

namespace Tavo {

namespace {

// Tells the metrics of a successful push registration (Linux has no push service, so on this
// platform it never hears one; the listener is there for a platform manager that does).
class ProgramPushRegistrationListener final : public NotificationListener {
public:
    explicit ProgramPushRegistrationListener(std::function<std::string()> userId) : mUserId(std::move(userId)) {}
    void OnPushRegistered() override
    {
        // The application is looked up when the registration arrives, not when the listener is
        // made; without it or its metrics manager the event is dropped.
        WinJXApp* app = WinJXApp::GetInstance();
        MetricsManager* metrics = app ? app->GetMetricsManager() : nullptr;
        if (!metrics)
            return;
        AppMetrics reports(*metrics);
        PushNotificationRegistrationMetrics(&reports, mUserId).OnPushRegistered();
    }

private:
    std::function<std::string()> mUserId;
};

// Builds the callbacks through which the rewards reach the program. It runs while the owner is
// still being constructed, so it captures the player pointer alone; a null player makes the save
// do nothing.
NotificationRewardHost ProgramRewardHost(PlayerDataCache* player)
{
    NotificationRewardHost host;
    host.save = [player] {
        if (player && !player->Save())
            ConnectionLog::LogInfo(__LINE__, "Notifications", "the notification rewards could not be saved");
    };
    // Wall-clock seconds since 1970 with a fraction, so the value can jump when the device's clock
    // is changed.
    host.now = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    host.sceneState = [] { return FeatureCalls::GameState(); };
    // At the main menu the popup waits until the menu is free (what a state change shows at once
    // goes with the popups the new screen closes); at the game-over screen it shows at once.
    host.showPopup = [](const std::string& title, const std::string& message,
                        std::function<void(const std::string&)> onClose) {
        MenuSupport::ShowConfirmation(
            title, message, "OK", "OK", "", "",
            [onClose = std::move(onClose)](std::string button) {
                if (onClose)
                    onClose(button);
            },
            FeatureCalls::GameState() == kStateMainMenu ? MenuSupport::PopupTiming::Queued
                                                        : MenuSupport::PopupTiming::Now);
    };
    // The popup's close asks the game server for the notification's coins under the grant's
    // transaction; only the wallet of a reply that grants them moves the balance.
    host.requestServerGrant = [](const KeptNotificationGrant& kept, std::function<void(bool answered)> answered) {
        WinJXApp* app = WinJXApp::GetInstance();
        if (!app) {
            ConnectionLog::LogInfo(__LINE__, "Notifications", "the notification reward could not be asked for");
            answered(false);
            return;
        }
        // The kept transaction id is sent as stored rather than a fresh one, so asking again for
        // the same kept grant repeats the same id.
        LiveOpsGrant grant{0, kept.coins, "", "LN Reward", kept.notification, kept.transactionId};
        QueueLiveOpsGrant(
            *app, grant,
            [answered = std::move(answered)](bool granted, bool heard, const StructuredData::Node* wallet) {
                // A grant without a wallet leaves the balance alone, because the new amount is
                // read from the wallet and not added up from the kept coins.
                if (granted && wallet) {
                    CurrencyManager::GetInstance().UpdateBalancesFromServerJson(wallet, "Server sync", "LN Reward", "",
                                                                                "", true);
                    ConnectionLog::LogInfo(__LINE__, "Notifications", "the server granted the notification's coins");
                } else {
                    ConnectionLog::LogInfo(__LINE__, "Notifications",
                                           heard ? "the server granted no notification reward"
                                                 : "the notification reward is kept until the server answers");
                }
                // Passes on whether the server answered, not whether it granted: a refusal
                // (granted false, heard true) gives answered(true), while no reply at all gives
                // answered(false).
                answered(heard);
            });
    };
    host.newTransactionId = [] { return UserReport::NewTransactionId(); };
    return host;
}

// The platform's word of the notification the program was started from.
class LaunchNotificationListener final : public NotificationListener {
public:
    explicit LaunchNotificationListener(std::function<void(const StructuredData*)> heard) : mHeard(std::move(heard)) {}
    void OnLaunchLocalNotification(const StructuredData* userInfo) override { mHeard(userInfo); }

private:
    std::function<void(const StructuredData*)> mHeard;
};

}  // namespace

// The reward host reads mSources.player, not the moved-from parameter. That relies on mSources
// being declared before mRewards, as members are initialized in declaration order.
ProgramNotifications::ProgramNotifications(Sources sources)
    : mSources(std::move(sources)), mRewards(ProgramRewardHost(mSources.player))
{
    // The cast gives null both when there is no manager and when it has no local notifications; in
    // the second case the listeners below are still added.
    mManager = dynamic_cast<ILocalNotificationManager*>(NotificationManager::GetInstance());
    if (mManager)
        mScheduler = std::make_unique<LocalNotificationScheduler>(*mManager, mSources.common, this);
    if (mSources.player) {
        mSources.player->AddSection(&mRewardSection);
        mSources.player->AddSection(&mKeptGrantsSection);
    }
    if (NotificationManager* manager = NotificationManager::GetInstance()) {
        // The userInfo is copied because it is used only at a later state change. A second launch
        // notification before then replaces the first.
        mLaunchListener = std::make_unique<LaunchNotificationListener>([this](const StructuredData* userInfo) {
            if (!userInfo)
                return;
            mLaunchUserInfo = std::make_unique<StructuredData>(*userInfo);
        });
        manager->AddListener(mLaunchListener.get());
    }
    if (WinJXApp* app = WinJXApp::GetInstance()) {
        app->mStateChangeEvent.Add(Delegate<const SceneState&>(this, &ProgramNotifications::OnSceneState));
        mStateListened = true;
    }
}

void ProgramNotifications::OnSceneState(const SceneState& state)
{
    // The player data has loaded once the main menu or the game-over screen comes: the start's
    // notification is looked up in its rewards then, and its popup shown.
    if (mLaunchUserInfo && (state.gameState == kStateMainMenu || state.gameState == kStateGameOver)) {
        // Moved out before use, so the member is already empty if the popup leads to another state
        // change, and the notification is handled once.
        const std::unique_ptr<StructuredData> userInfo = std::move(mLaunchUserInfo);
        mRewards.OnStartupLocalNotification(userInfo.get());
        ConnectionLog::LogInfo(__LINE__, "Notifications",
                               mRewards.GetPending().empty() ? "started from a notification without a reward"
                                                             : "started from a rewarded notification");
        // This state change ends here; the rewards hear of the following ones through
        // OnSceneStateChanged.
        return;
    }
    mRewards.OnSceneStateChanged(state.gameState);
}

// The player data must outlive this object, as its sections are removed through the stored
// pointer. The application and the manager are looked up again and skipped if gone.
ProgramNotifications::~ProgramNotifications()
{
    if (mSources.player) {
        mSources.player->RemoveSection(&mRewardSection);
        mSources.player->RemoveSection(&mKeptGrantsSection);
    }
    if (mStateListened)
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->mStateChangeEvent.Remove(Delegate<const SceneState&>(this, &ProgramNotifications::OnSceneState));
    if (NotificationManager* manager = NotificationManager::GetInstance()) {
        if (mPushListener)
            manager->RemoveListener(mPushListener.get());
        if (mLaunchListener)
            manager->RemoveListener(mLaunchListener.get());
    }
}

// Off unless the stored switch is present and true: no player data, a missing entry and a stored
// false all give false. Using find keeps the lookup from adding an entry.
bool ProgramNotifications::IsLocalNotesSwitchOn() const
{
    if (!mSources.player)
        return false;
    const auto found = mSources.player->mThrottles.find("enableLocalNotes");
    return found != mSources.player->mThrottles.end() && found->second;
}

void ProgramNotifications::CancelAllLocalNotifications()
{
    if (mScheduler)
        mScheduler->CancelAllLocalNotifications();
}

bool ProgramNotifications::AreLocalNotificationsEnabled() const
{
    return mScheduler && mScheduler->CanScheduleLocalNotifications();
}

void ProgramNotifications::ScheduleLocalNotification(const StructuredData::Node& definition)
{
    // A refused entry is only logged, so the caller can go on with the rest of its list.
    if (mScheduler && !mScheduler->ScheduleConfiguredLocalNotification(definition, 0))
        ConnectionLog::LogInfo(__LINE__, "Notifications", "a configured notification was not scheduled");
}

bool ProgramNotifications::EvaluateDecision(const StructuredData::Node& decision)
{
    // A condition the language refuses is false: the entry is not scheduled.
    DecisionManager condition;
    // Evaluated only after a successful parse, with a new DecisionManager for each entry so that
    // no condition carries over to the next.
    return condition.Parse(decision) && condition.Evaluate();
}

bool ProgramNotifications::SetNotificationsOn(bool on)
{
    if (!mScheduler || !mSources.common)
        return false;
    const bool before = mSources.common->mSendNotifications;
    // The choice is set before saving because the save writes the common data. If it fails, the
    // old value returns, so memory does not claim a choice that was not kept, and nothing is
    // applied.
    mSources.common->mSendNotifications = on;
    if (!mSources.saveCommon()) {
        mSources.common->mSendNotifications = before;
        return false;
    }
    ApplyNotificationSetting();
    return true;
}

bool ProgramNotifications::AreNotificationsOn() const
{
    // Needs both the platform's permission and the player's stored choice. Testing mScheduler
    // first also covers mManager, since the scheduler is made only when that pointer is set.
    return mScheduler && mManager->AreNotificationsEnabled() && mSources.common && mSources.common->mSendNotifications;
}

void ProgramNotifications::ApplyNotificationSetting()
{
    // Consent is read anew at each call, while the fetch is handed over as a callback for the
    // scheduler to run.
    if (mScheduler)
        mScheduler->ApplyNotificationSetting(mSources.consentRestricted(), [this] { mSources.fetch(); });
}

bool ProgramNotifications::AddPushRegistrationListener()
{
    NotificationManager* manager = NotificationManager::GetInstance();
    if (!manager)
        return false;
    // Repeated calls keep the one listener and still return true, so a registration is not
    // reported twice. The user id is read when asked for, and is empty without player data.
    if (!mPushListener) {
        PlayerDataCache* player = mSources.player;
        mPushListener = std::make_unique<ProgramPushRegistrationListener>(
            [player] { return player ? player->GetCurrentUserId() : std::string(); });
        manager->AddListener(mPushListener.get());
    }
    return true;
}

}  // namespace Tavo
