#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"
#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/push/QZDPPushService.h"
#include "sdk/torvin/push/TorvinPushSettings.h"

namespace QZ::Torvin {

class TorvinBaseCore;

// The push component: once the network works and the Corvane environment has the product id,
// sell id and device id, it builds the push client for the server the director names
// ("ens.url"); the game starts it for the player (enabled, or disabled with a reason), it
// registers the device, remembers the player's opt-in (reported to tracking on change) and
// tracks the notifications the application receives.
class TorvinPushKVLImpl : public TorvinComponent,
                          public TorvinLogSource,
                          public QZDPPushConnectionDelegate,
                          public TorvinApplicationLifecycleObserver {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.pushkvl";
    static constexpr const char* kSetupCompleteNotification = "torvin.pushkvl.componentSetupComplete";
    static constexpr const char* kTrackingLogEventNotification = "torvin.notification.tracking2.logEvent";
    static constexpr const char* kBirthDateNotification = "torvin.notification.ageCompliance.dobUpdate";
    static constexpr int64_t kNoBirthDate = INT32_MIN;
    // The application's state when a notification arrives.
    enum ApplicationState : int { kActive = 0, kInactive = 1, kBackground = 2 };

    TorvinPushKVLImpl(TorvinBaseCore* core, TorvinPushSettings settings);
    ~TorvinPushKVLImpl() override;
    static std::shared_ptr<TorvinPushKVLImpl> getComponent();

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "PNKVL"; }
    void setup() override;
    void restore() override;
    void cleanup() override;

    // Birth dates are seconds since 1970 (none: the one age compliance reported, else 1970).
    void startWithUserAlias(const std::string& alias, std::optional<int64_t> birthDate, bool sandbox,
                            QZDPPushConnectionDelegate* delegate);
    void startDisabledWithUserAlias(const std::string& alias, std::optional<int64_t> birthDate, int reason, bool sandbox,
                                    QZDPPushConnectionDelegate* delegate);
    void notifyPushNotificationDidRegister(const std::string& deviceToken);
    void notifyPushNotificationFailedToRegister(const std::string& error);
    void trackPNReceivedByApplication(int applicationState, const std::map<std::string, std::string>& userInfo);
    bool getRegistrationStatus() const;
    std::optional<std::string> getDisableStatus() const;
    bool hasService() const;

    // QZDPPushConnectionDelegate
    void receivedRegistrationData(const std::string& body, long statusCode) override;
    void connectionError(const TorvinError& error) override;
    void receivedEventTrackingResponse(const std::string& body, long statusCode) override;
    void receivedInAppNotificationResponse(const std::string& body, long statusCode) override;
    // TorvinApplicationLifecycleObserver
    void onPushNotificationReceivedWithUserInfo(const std::map<std::string, std::string>& userInfo) override;
    void onApplicationActive() override { mApplicationState = kActive; }
    void onApplicationInactive() override { mApplicationState = kInactive; }
    void onApplicationBackground() override { mApplicationState = kBackground; }
    void onApplicationForeground() override { mApplicationState = kInactive; }

    static std::optional<std::string> stateToString(int applicationState);
    static bool shouldSendTrackingState(const std::string& state, int flag);
    // "ensEvents" as a tracking flag: 3 when missing or out of 0..2, -1 (then 3) for a bad text.
    static int trackingFlag(const std::map<std::string, std::string>& userInfo);
    // The month of a date as "yyyy-MM" in the device's time zone.
    static std::string birthMonth(int64_t secondsSince1970);

private:
    void onNetworkStatusOK();
    void onComponentSetupCompleted();
    void start();
    int64_t getValidDOB(std::optional<int64_t> birthDate) const;
    // The running application's version for the registration; none when the core has none.
    std::optional<std::string> applicationVersion() const;
    void registerWithToken(std::optional<std::string> token, std::optional<std::string> error);

    TorvinBaseCore* mCore;
    TorvinPushSettings mSettings;
    mutable std::recursive_mutex mMutex;
    std::shared_ptr<QZDPPushService> mService;
    std::optional<QZDPPushConfig> mConfig;
    QZDPPushConnectionDelegate* mPushDelegate = nullptr;
    bool mRegistrationStatus = false;
    int64_t mBirthDateFromAgeCompliance = kNoBirthDate;
    std::optional<bool> mStoredDisabled;
    std::atomic<int> mApplicationState{kActive};
    bool mObservingNetwork = false;
    bool mObservingCorvane = false;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace QZ::Torvin
