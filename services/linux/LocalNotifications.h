#pragma once

// Local notifications on the Linux shell: nothing pops up; every scheduled
// record is kept in order and the whole list is written, as a JSON array with
// one compact record per line, to a private file after each change, where
// tests and anyone curious can read what the game asked for.

#include <string>
#include <vector>

#include "game/data/PlatformServices.h"

namespace Tavo {

class LinuxLocalNotifications : public ILocalNotificationManager {
public:
    // An empty path keeps the records in memory only.
    explicit LinuxLocalNotifications(std::string recordFile);

    bool AreNotificationsEnabled() const override { return mEnabled; }
    void ScheduleLocalNotification(const StructuredData& record) override;
    void CancelAllLocalNotifications() override;
    void EnablePush(bool disabledForm) override { mPushDisabledForm = disabledForm; }

    // The player's choice in the device settings (on unless turned off).
    void SetNotificationsEnabled(bool enabled) { mEnabled = enabled; }
    bool IsPushInDisabledForm() const { return mPushDisabledForm; }
    // Compact JSON of each scheduled record, oldest first.
    const std::vector<std::string>& GetScheduled() const { return mScheduled; }
    // False when the last write of the record file failed (with the program's background writer:
    // when the record's previous write failed, see SavePrivateFile).
    bool LastWriteSucceeded() const { return mLastWriteOk; }

private:
    void WriteRecordFile();

    std::string mRecordFile;
    std::vector<std::string> mScheduled;
    bool mEnabled = true;
    bool mPushDisabledForm = false;
    bool mLastWriteOk = true;
};

}  // namespace Tavo
