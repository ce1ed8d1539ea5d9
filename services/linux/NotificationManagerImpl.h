#pragma once

// The notification manager on the Linux shell. Nothing pops up on the desktop:
// each scheduled occurrence is kept with its fire time, and the list is written
// after every change, as a JSON array with one compact record per line, to a
// private file where tests and anyone curious can read what the game asked
// for. There is no push service: remote registration is only remembered, and
// the services count as started when the program says so (ServicesStarted).
// It also serves the player data's scheduler through ILocalNotificationManager.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/app/NotificationManager.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/data/PlatformServices.h"

namespace Tavo {

class NotificationManagerImpl : public NotificationManager, public ILocalNotificationManager {
public:
    // One scheduled occurrence.
    struct Scheduled {
        int64_t fireTime = 0;
        StructuredData notification;  // userInfo, alert texts, badge, sound
    };

    // An empty path keeps the list in memory only. `enabledSetting` reads the
    // player's "enabled_notification" choice (empty text: never made).
    NotificationManagerImpl(std::string recordFile, std::function<std::string()> enabledSetting);

    // NotificationManager (and the same operations of ILocalNotificationManager)
    bool AreNotificationsEnabled() const override;
    void ScheduleLocalNotification(const StructuredData& record) override;
    void CancelLocalNotification(const std::string& uid) override;
    void CancelLocalNotificationsFromSource(const std::string& source) override;
    void CancelAllLocalNotifications() override;
    void GetScheduledLocalNotifications(std::vector<StructuredData>& out) const override;
    void RegisterForRemoteNotifications() override;
    void UnregisterForRemoteNotifications() override { mRemoteRegistered = false; }
    void AddListener(NotificationListener* listener) override;
    void RemoveListener(NotificationListener* listener) override;
    int32_t GetScheduledCount() const override { return static_cast<int32_t>(mScheduled.size()); }
    void SetPushDisabled(bool disabled) override
    {
        mPushDisabled = disabled;
        mPushSettingKnown = true;
    }
    // ILocalNotificationManager
    void EnablePush(bool disabledForm) override { SetPushDisabled(disabledForm); }

    // ---- the shell's side --------------------------------------------------------
    // Fires mServicesReady the first time only.
    void ServicesStarted();
    // A notification the program was started from: its userInfo goes to every listener.
    void DeliverStartupRemoteNotification(const StructuredData& userInfo);
    void DeliverStartupLocalNotification(const StructuredData* userInfo);
    // The program was started from the notification `uid` (a desktop notification's launcher
    // passes its id): its userInfo is taken from the record file as the program's earlier run
    // wrote it, so a launch carries nothing the program did not schedule itself. Every listener,
    // also one added later, hears it once. False, and nothing delivered, when the record holds no
    // notification of that id. Call it before anything is scheduled (that rewrites the record).
    bool LaunchFromRecordedNotification(const std::string& uid);
    // The clock in seconds since 1970 (default: the system clock).
    void SetClock(std::function<int64_t()> clock) { mClock = std::move(clock); }

    const std::vector<Scheduled>& GetScheduled() const { return mScheduled; }
    int32_t GetBadgeNumber() const { return mBadge; }
    bool IsRemoteRegistered() const { return mRemoteRegistered; }
    int32_t GetRemoteRegistrationCount() const { return mRemoteRegistrations; }
    bool IsPushDisabled() const { return mPushDisabled; }
    // False until the program first applied the player's choice (until then push counts as
    // disabled, which is no choice of the player's to report).
    bool IsPushSettingKnown() const { return mPushSettingKnown; }
    // False when the last write of the record file failed (with the program's background writer:
    // when the record's previous write failed, see SavePrivateFile).
    bool LastWriteSucceeded() const { return mLastWriteOk; }

private:
    int64_t Now() const;
    void CancelWhere(const char* key, const std::string& value);
    void WriteRecordFile();

    std::string mRecordFile;
    std::function<std::string()> mEnabledSetting;
    std::function<int64_t()> mClock;
    std::vector<Scheduled> mScheduled;
    std::set<NotificationListener*> mListeners;
    int32_t mBadge = 0;
    bool mReadyFired = false;
    bool mPushDisabled = true;
    bool mPushSettingKnown = false;
    bool mRemoteRequested = false;
    bool mRemoteRegistered = false;
    int32_t mRemoteRegistrations = 0;
    bool mLastWriteOk = true;
    StructuredData mLaunchUserInfo;
    bool mLaunchedFromNotification = false;
};

} // namespace Tavo
