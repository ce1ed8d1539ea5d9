#pragma once

// The local notifications the game server configures, as this program keeps them: the
// configuration request's host (its cache in the documents folder, the "enableLocalNotes"
// switch), the scheduler over the platform's notification manager (on Linux its record file:
// nothing pops up), the entries' targeting conditions, the notification rewards' table (kept with
// the player data), the player's notifications choice and the push-registration metrics listener.
// A start from a rewarded notification (the platform hands its userInfo to the listener) greets
// the player at the main menu or the game-over screen; the coins come from the game server's
// grant, never from the client alone.

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "game/data/LocalNotificationScheduler.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/liveops/messagecenter/NotificationRewardManager.h"
#include "game/net/requests/CachedConfigTasks.h"

namespace Tavo {

class CommonDataCache;
class NotificationListener;
struct SceneState;

class ProgramNotifications final : public ILocalNotificationHost, public INotificationTargeting {
public:
    struct Sources {
        std::string documentsFolder;
        PlayerDataCache* player = nullptr;
        CommonDataCache* common = nullptr;
        // Saves the common data (the player's "sendNotifications" choice lives there).
        Seam<bool()> saveCommon{"ProgramNotifications::Sources::saveCommon"};
        // Queues the configuration request (the connected-data manager's own sequence).
        Seam<void()> fetch{"ProgramNotifications::Sources::fetch"};
        // The consent wrapper's restriction: the push component then registers disabled.
        Seam<bool()> consentRestricted{"ProgramNotifications::Sources::consentRestricted"};
    };

    // Without the platform's notification manager nothing is scheduled, and the settings offer no
    // switch.
    explicit ProgramNotifications(Sources sources);
    ~ProgramNotifications() override;

    bool HasManager() const { return mScheduler != nullptr; }
    // The player's choice: kept in the common data, then the server's list is fetched and
    // scheduled, or everything scheduled is cancelled. False when it could not be kept.
    bool SetNotificationsOn(bool on);
    bool AreNotificationsOn() const;
    // Applies the stored choice (the application's call at the consent step and after a change).
    void ApplyNotificationSetting();
    // The push-registration metrics listener on the platform's manager (removed with this object).
    bool AddPushRegistrationListener();
    NotificationRewardManager& Rewards() { return mRewards; }

    // ILocalNotificationHost
    std::string DocumentsFolder() const override { return mSources.documentsFolder; }
    bool IsLocalNotesSwitchOn() const override;
    void CancelAllLocalNotifications() override;
    bool AreLocalNotificationsEnabled() const override;
    void ReadGrantConfig(const StructuredData& document) override { mRewards.ApplyConfig(document); }
    void ScheduleLocalNotification(const StructuredData::Node& definition) override;

    // INotificationTargeting
    bool EvaluateDecision(const StructuredData::Node& decision) override;
    bool HasRewardRecord(const std::string& id) override { return mRewards.GetRewards().count(id) != 0; }

private:
    // The rewards' table as a section of the player data file (its kept grants are another).
    class RewardSection final : public IUserDataSection {
    public:
        explicit RewardSection(NotificationRewardManager& rewards) : mRewards(rewards) {}
        void ResetSection() override { mRewards.Deserialize(nullptr); }
        void WriteSection(StructuredData& document) const override { mRewards.Serialize(document); }
        void ReadSection(const StructuredData::Node& root) override { mRewards.Deserialize(&root); }

    private:
        NotificationRewardManager& mRewards;
    };

    Sources mSources;
    ILocalNotificationManager* mManager = nullptr;
    std::unique_ptr<LocalNotificationScheduler> mScheduler;
    NotificationRewardManager mRewards;
    RewardSection mRewardSection{mRewards};
    // The rewards' grants on their way to the server, a section of their own.
    KeptNotificationGrantsSection mKeptGrantsSection{mRewards.KeptGrants()};
    std::unique_ptr<NotificationListener> mPushListener;
    // Hears the notification the program was started from and the application's state changes.
    std::unique_ptr<NotificationListener> mLaunchListener;
    void OnSceneState(const SceneState& state);
    // The userInfo of the start's notification, kept until the player data has loaded.
    std::unique_ptr<StructuredData> mLaunchUserInfo;
    bool mStateListened = false;
};

}  // namespace Tavo
