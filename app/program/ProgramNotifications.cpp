/*
 * Joins the player's notification choice, the notification rewards and the push registration
 * report to the platform's notification manager. The scheduler is made only if the manager's
 * singleton also handles local notifications; without it the scheduling calls do nothing and the
 * on/off questions answer false. The player's choice lives in the common data and reaches the
 * scheduler through ApplyNotificationSetting. The reward section is lent to the player data, and
 * the push listener to the manager, for this object's lifetime, so the destructor takes both back.
 */
#include "app/program/ProgramNotifications.h"

#include <chrono>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/NotificationManager.h"
#include "app/application/AppMetrics.h"
#include "app/application/PushNotificationRegistrationMetrics.h"
#include "app/application/WinJXApp.h"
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
        // The application and its metrics are looked up at each call, so the listener may be
        // registered before they exist; a registration heard without metrics goes unreported.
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

// The callbacks hold the bare player pointer, so the player data must outlive the rewards that use
// this host. A null player makes the save a silent no-op, while a refused save is only logged.
NotificationRewardHost ProgramRewardHost(PlayerDataCache* player)
{
    NotificationRewardHost host;
    host.save = [player] {
        if (player && !player->Save())
            ConnectionLog::LogInfo(__LINE__, "Notifications", "the notification rewards could not be saved");
    };
    // Wall-clock seconds with their fraction, so 1500 ms after the clock's epoch reads 1.5; the
    // value jumps when the device's clock is changed.
    host.now = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    host.sceneState = [] { return FeatureCalls::GameState(); };
    host.showPopup = [](const std::string& title, const std::string& message,
                        std::function<void(const std::string&)> onClose) {
        // The pressed button's name is passed on to onClose, which may be empty.
        MenuSupport::ShowConfirmation(title, message, "OK", "OK", "", "",
                                      [onClose = std::move(onClose)](std::string button) {
                                          if (onClose)
                                              onClose(button);
                                      });
    };
    return host;
}

}  // namespace

// The rewards' host is built from mSources, since the parameter has been moved from by then;
// mSources must therefore stay declared before mRewards in the class.
ProgramNotifications::ProgramNotifications(Sources sources)
    : mSources(std::move(sources)), mRewards(ProgramRewardHost(mSources.player))
{
    mManager = dynamic_cast<ILocalNotificationManager*>(NotificationManager::GetInstance());
    if (mManager)
        mScheduler = std::make_unique<LocalNotificationScheduler>(*mManager, mSources.common, this);
    if (mSources.player)
        mSources.player->AddSection(&mRewardSection);
}

ProgramNotifications::~ProgramNotifications()
{
    if (mSources.player)
        mSources.player->RemoveSection(&mRewardSection);
    // The manager holds a bare pointer to the listener, so it must be removed before the member is
    // freed. Nothing was added if no listener was ever made.
    if (mPushListener)
        if (NotificationManager* manager = NotificationManager::GetInstance())
            manager->RemoveListener(mPushListener.get());
}

bool ProgramNotifications::IsLocalNotesSwitchOn() const
{
    if (!mSources.player)
        return false;
    // A switch missing from the throttles counts as off.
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
    // Only a definition the scheduler turns down is logged; having no scheduler is passed over
    // silently.
    if (mScheduler && !mScheduler->ScheduleConfiguredLocalNotification(definition, 0))
        ConnectionLog::LogInfo(__LINE__, "Notifications", "a configured notification was not scheduled");
}

bool ProgramNotifications::EvaluateDecision(const StructuredData::Node& decision)
{
    // A condition the language refuses is false: the entry is not scheduled.
    DecisionManager condition;
    return condition.Parse(decision) && condition.Evaluate();
}

bool ProgramNotifications::SetNotificationsOn(bool on)
{
    if (!mScheduler || !mSources.common)
        return false;
    // The old value is kept so that a failed save puts it back: the setting in memory then still
    // matches the stored one, and the scheduler never hears of the change. Without a save callback
    // the new value stands and is applied.
    const bool before = mSources.common->mSendNotifications;
    mSources.common->mSendNotifications = on;
    if (mSources.saveCommon && !mSources.saveCommon()) {
        mSources.common->mSendNotifications = before;
        return false;
    }
    ApplyNotificationSetting();
    return true;
}

bool ProgramNotifications::AreNotificationsOn() const
{
    // The manager needs no null check of its own: a scheduler exists only where the manager was
    // found. Both the platform's permission and the player's own choice must say yes.
    return mScheduler && mManager->AreNotificationsEnabled() && mSources.common && mSources.common->mSendNotifications;
}

void ProgramNotifications::ApplyNotificationSetting()
{
    // With no consentRestricted callback the player counts as unrestricted.
    if (mScheduler)
        mScheduler->ApplyNotificationSetting(mSources.consentRestricted && mSources.consentRestricted(), mSources.fetch);
}

bool ProgramNotifications::AddPushRegistrationListener()
{
    NotificationManager* manager = NotificationManager::GetInstance();
    if (!manager)
        return false;
    // The listener is made and added once; later calls find it and still answer true, so a
    // registration is not reported twice.
    if (!mPushListener) {
        // The lambda takes the player pointer rather than this object, and asks for the user id
        // only when a registration is reported.
        PlayerDataCache* player = mSources.player;
        mPushListener = std::make_unique<ProgramPushRegistrationListener>(
            [player] { return player ? player->GetCurrentUserId() : std::string(); });
        manager->AddListener(mPushListener.get());
    }
    return true;
}

}  // namespace Tavo
