#pragma once

// Coin rewards of server-configured local notifications: the reward table, the grant cycle
// (120 days unless the configuration says otherwise) and the one reward that waits for the
// main menu or the game-over screen. Stored with the player data.
//
// The coins are not credited here: the closed popup asks the game server for the grant, and
// only the wallet of its reply changes the balance.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

struct NotificationReward {
    int32_t maxGrant = 0;
    int32_t grantsConsumed = 0;
    int32_t grantAmount = 0;
    bool configured = false;
};

struct NotificationRewardHost {
    Tavo::Seam<void()> save{"NotificationRewardHost::save"};             // the player data
    Tavo::Seam<double()> now{"NotificationRewardHost::now"};             // seconds since the epoch
    Tavo::Seam<int()> sceneState{"NotificationRewardHost::sceneState"};  // 6 main menu, 10 game over
    // A generic popup with one "OK" button; the callback receives the clicked button's name.
    Tavo::Seam<void(const std::string& title, const std::string& message,
                    std::function<void(const std::string& button)> onClose)>
        showPopup{"NotificationRewardHost::showPopup"};
    Tavo::Seam<void(const std::string& notificationId, int32_t coins)> requestServerGrant{
        "NotificationRewardHost::requestServerGrant"};
};

class NotificationRewardManager {
public:
    static constexpr int32_t kDefaultGrantResetDays = 120;

    explicit NotificationRewardManager(NotificationRewardHost host);
    virtual ~NotificationRewardManager() = default;

    // The local-notification reply ("$.LNConfig").
    void ApplyConfig(const StructuredData& reply);
    bool CanGrant(const std::string& notificationId) const;
    // The userInfo of the notification that opened the app, or null.
    void OnStartupLocalNotification(const StructuredData* userInfo);
    void OnSceneStateChanged(int state);

    // Members "GrantCycleStartData", "PendingNotificationReward", "NotificationRewards" of the
    // open object being built / of the loaded root.
    void Serialize(StructuredData& out) const;
    void Deserialize(const StructuredData::Node* root);

    const std::map<std::string, NotificationReward>& GetRewards() const { return mRewards; }
    int32_t GetGrantResetIn() const { return mGrantResetIn; }
    int64_t GetGrantCycleStart() const { return mGrantCycleStart; }
    const std::string& GetPending() const { return mPending; }

private:
    void ShowRewardPopup();
    void OnRewardPopupClosed();
    void Save() const;
    int64_t Now() const;

    NotificationRewardHost mHost;
    std::map<std::string, NotificationReward> mRewards;
    int32_t mGrantResetIn = kDefaultGrantResetDays;
    int64_t mGrantCycleStart = -1;
    std::string mPending;
};

}  // namespace Tavo
