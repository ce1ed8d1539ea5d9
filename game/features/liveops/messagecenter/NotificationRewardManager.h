#pragma once

// Coin rewards of server-configured local notifications: the reward table, the grant cycle
// (120 days unless the configuration says otherwise) and the one reward that waits for the
// main menu or the game-over screen. Stored with the player data.
//
// The coins are not credited here: the closed popup asks the game server for the grant, and
// only the wallet of its reply changes the balance. The grant is kept, with its transaction id,
// in the player data from before it leaves until the server has answered it: one whose answer
// was lost (a cut connection, a quit, a crash) goes again under its own id when the main menu or
// the game-over screen next comes, and the server grants an id once.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/liveops/messagecenter/KeptNotificationGrants.h"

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
    // Asks the server for the kept grant; `answered` runs once with true when the server's reply
    // came (granted or refused), false when none did.
    Tavo::Seam<void(const KeptNotificationGrant& grant, std::function<void(bool answered)> answered)>
        requestServerGrant{"NotificationRewardHost::requestServerGrant"};
    // A new transaction id (32 hexadecimal digits).
    Tavo::Seam<std::string()> newTransactionId{"NotificationRewardHost::newTransactionId"};
};

class NotificationRewardManager {
public:
    static constexpr int32_t kDefaultGrantResetDays = 120;
    // The most grants kept at once; more is not a player's doing.
    static constexpr size_t kMostKeptGrants = KeptNotificationGrants::kMostKept;

    explicit NotificationRewardManager(NotificationRewardHost host);
    virtual ~NotificationRewardManager() = default;

    // The local-notification reply ("$.LNConfig").
    void ApplyConfig(const StructuredData& reply);
    bool CanGrant(const std::string& notificationId) const;
    // The userInfo of the notification that opened the app, or null.
    void OnStartupLocalNotification(const StructuredData* userInfo);
    void OnSceneStateChanged(int state);

    // Members "GrantCycleStartData", "PendingNotificationReward" and "NotificationRewards" of the
    // open object being built / of the loaded root. The kept grants are a section of their own
    // (KeptGrants()).
    void Serialize(StructuredData& out) const;
    void Deserialize(const StructuredData::Node* root);

    const std::map<std::string, NotificationReward>& GetRewards() const { return mRewards; }
    int32_t GetGrantResetIn() const { return mGrantResetIn; }
    int64_t GetGrantCycleStart() const { return mGrantCycleStart; }
    const std::string& GetPending() const { return mPending; }
    const std::vector<KeptNotificationGrant>& GetKeptGrants() const { return mKept.Records(); }
    // The grants on their way to the server, for the player data's section of them.
    KeptNotificationGrants& KeptGrants() { return mKept; }

private:
    void ShowRewardPopup();
    void OnRewardPopupClosed();
    void Save() const;
    int64_t Now() const;
    // Sends each kept grant that is not on its way already.
    void SendKeptGrants();
    void OnGrantAnswered(const std::string& transactionId, bool answered);

    NotificationRewardHost mHost;
    std::map<std::string, NotificationReward> mRewards;
    int32_t mGrantResetIn = kDefaultGrantResetDays;
    int64_t mGrantCycleStart = -1;
    std::string mPending;
    KeptNotificationGrants mKept;
    std::vector<std::string> mInFlight;
    // Answers that come after the manager has gone find it gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace Tavo
