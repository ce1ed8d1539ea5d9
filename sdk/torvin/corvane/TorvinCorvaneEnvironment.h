#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/corvane/TorvinCorvaneSettings.h"
#include "sdk/torvin/corvane/TorvinEnvironmentDataContainer.h"

namespace QZ::Torvin {

class TorvinBaseCore;
class TorvinCorvaneEnvironmentUpdater;

// Where the Corvane servers are and who this device is to them: the record of the last director
// reply with the device id and the anonymous id. Restored at start, refreshed by the start-up
// sequence when older than five minutes, kept in the component's encrypted cache store (the
// director's reply holds the client secret), and announced through notifications.
class TorvinCorvaneEnvironmentImpl : public TorvinComponent, public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.environment.corvane";
    static constexpr const char* kRestoredNotification = "torvin.environment.notification.restored_from_persistent";
    static constexpr const char* kStartupRequestsStartedNotification = "torvin.environment.notification.startup_requests_started";
    static constexpr const char* kDataChangedNotification = "torvin.environment.notification.startup_environment_data_changed";
    static constexpr const char* kAppVersionCheckFinishedNotification = "torvin.environment.notification.app_version_check_finished";
    static constexpr const char* kStartupRequestsFinishedNotification = "torvin.environment.notification.startup_requests_finished";
    static constexpr const char* kStoredKey = "environmentData";
    static constexpr double kStaleSeconds = 300.0;
    static constexpr double kRateLimitSeconds = 60.0;

    TorvinCorvaneEnvironmentImpl(TorvinBaseCore* core, TorvinCorvaneSettings settings);
    ~TorvinCorvaneEnvironmentImpl() override;
    // The registered component, none when the core is not active.
    static std::shared_ptr<TorvinCorvaneEnvironmentImpl> getComponent();

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "CorvaneEnv"; }
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    // Readers that first give an update a chance to start (when there is no data).
    std::optional<std::string> getQZDeviceId();
    std::optional<std::string> getCorvaneId();
    std::optional<std::string> getSellId();
    std::optional<std::string> getProductId();
    std::optional<std::string> getQZHardwareId();
    std::optional<std::string> getKestromClientId();
    std::optional<std::string> getKestromClientSecret();
    std::optional<std::string> getMirathClientId();
    std::optional<std::string> getQovMdmAppKey();
    std::optional<TorvinError> setServerUrl(const std::string& key, const std::string& url);
    std::optional<std::string> getServerUrlWithKey(const std::string& key);
    bool isFeatureDisabled(const std::string& name);
    // Plain readers.
    int getLatestAppVersionCheckResult() const;
    int64_t getTrackingPostInterval() const;
    bool isDataAvailable() const;
    bool isUpdateInProgress() const;
    std::string getAnonymousUserToken() const { return std::string(); }

    // None when an update started; else 2006 with why not.
    std::optional<TorvinError> checkAndInitiateCorvaneEnvironmentUpdate();
    void startCorvaneEnvironmentUpdate();
    bool isInCorvaneEnvironmentUpdateRateLimitingPeriod() const;

private:
    void refreshIfStale();
    void onUpdateFinished(const std::shared_ptr<TorvinCorvaneEnvironmentUpdater>& updater, const std::optional<TorvinError>& error);
    void restoreEnvironmentDataFromPersistent();
    void saveEnvironmentDataToPersistent();
    void stopWaiting();
    // A reader that first gives an update a chance to start; the result's default without data.
    template <typename Result, typename Read>
    Result checkedRead(const char* name, Read read);

    TorvinBaseCore* mCore;
    TorvinCorvaneSettings mSettings;
    mutable std::recursive_mutex mMutex;
    std::optional<TorvinEnvironmentDataContainer> mData;
    std::optional<TorvinEnvironmentDataContainer> mPrevious;
    std::shared_ptr<TorvinCorvaneEnvironmentUpdater> mUpdater;
    std::optional<std::chrono::steady_clock::time_point> mRateLimitTrigger;
    bool mWaitingForNetwork = false;
};

} // namespace QZ::Torvin
