#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sdk/torvin/notifications/TorvinLocalNotifications.h"

namespace QZ::Torvin {

// The local-notification center on this shell: nothing pops up; the pending notifications and
// the badge are kept and written, as one JSON document, to a private file after each change.
class TorvinShellNotificationCenter : public TorvinLocalNotificationCenter {
public:
    // An empty path keeps them in memory only.
    explicit TorvinShellNotificationCenter(std::string recordFile);

    void add(const TorvinLocalNotificationRequest& request, std::function<void(std::optional<std::string> error)> completion) override;
    void removeAll() override;
    void remove(const std::string& identifier) override;
    void setBadgeCount(uint32_t count) override;
    uint32_t badgeCount() const override;
    std::vector<TorvinLocalNotificationRequest> pending() const;

private:
    // False when the record file could not be written.
    bool writeLocked();

    std::string mRecordFile;
    mutable std::mutex mMutex;
    std::vector<TorvinLocalNotificationRequest> mPending;
    uint32_t mBadge = 0;
};

} // namespace QZ::Torvin
