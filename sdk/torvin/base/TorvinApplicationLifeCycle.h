#pragma once

#include <map>
#include <string>
#include <vector>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace Tavo {
class IAppDriver;
}

namespace QZ::Torvin {

using TorvinLaunchOptions = std::map<std::string, std::string>;

// The launch options' keys, the same for every observer: the link that opened the application,
// and the notification that did, as its user information in a JSON object text.
inline constexpr const char* kTorvinLaunchUrlKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr const char* kTorvinLaunchRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

// Hears what happens to the application; every operation is optional.
class TorvinApplicationLifecycleObserver {
public:
    virtual ~TorvinApplicationLifecycleObserver() = default;
    virtual void onApplicationLaunchWithOptions(const TorvinLaunchOptions&) {}
    virtual void onApplicationTerminate() {}
    virtual void onApplicationForeground() {}
    virtual void onApplicationBackground() {}
    virtual void onApplicationActive() {}
    virtual void onApplicationInactive() {}
    virtual void onApplicationOpenedByUrl(const std::string&, const std::string&) {}
    // True when the observer handled the URL.
    virtual bool handleApplicationOpenedByUrl(const std::string&, const std::string&) { return false; }
    virtual void onPushNotificationReceivedWithUserInfo(const std::map<std::string, std::string>&) {}
};

// The application life-cycle component: drives the core (set-up at launch, suspend and resume,
// teardown at termination) and fans every event out to its observers. On this platform the
// shell hands it the events: launch and termination by the notify calls, background,
// foreground, active and inactive also through the app driver's listener lists once attached.
// Main thread only.
class TorvinApplicationLifeCycleImpl : public TorvinComponent, public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.applicationlifecycle";

    explicit TorvinApplicationLifeCycleImpl(TorvinApplicationLifecycleObserver* core);
    ~TorvinApplicationLifeCycleImpl() override;

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "AppLifecycle"; }
    void setup() override;
    void teardown() override;

    void registerApplicationLifecycleObserver(TorvinApplicationLifecycleObserver* observer);
    // Removes every occurrence.
    void unregisterApplicationLifecycleObserver(TorvinApplicationLifecycleObserver* observer);

    // Whether the shell's events reach the SDK (the app driver's lists and the notify calls
    // made by attachToAppDriver's owner alike).
    void useOSNotification(bool use);
    bool isUsingOSNotification() const { return mUseOSNotification; }
    // Subscribes to the driver's background, foreground, active and inactive lists.
    void attachToAppDriver(Tavo::IAppDriver* driver);

    void notifyApplicationLaunch(const TorvinLaunchOptions& options);
    void notifyApplicationTerminate();
    void notifyApplicationForeground();
    void notifyApplicationBackground();
    void notifyApplicationActive();
    void notifyApplicationInactive();
    bool notifyApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication);
    // Adds "app.resume.pn": "TRUE" when the application isn't active, else "FALSE".
    void notifyPushNotificationReceived(bool applicationActive, const std::map<std::string, std::string>& userInfo);

    // The app driver's listener entry points.
    void onDriverBackground() { if (mUseOSNotification) notifyApplicationBackground(); }
    void onDriverForeground() { if (mUseOSNotification) notifyApplicationForeground(); }
    void onDriverActive() { if (mUseOSNotification) notifyApplicationActive(); }
    void onDriverInactive() { if (mUseOSNotification) notifyApplicationInactive(); }

private:
    void detachFromAppDriver();

    TorvinApplicationLifecycleObserver* mCore;
    std::vector<TorvinApplicationLifecycleObserver*> mObservers;
    bool mUseOSNotification = true;
    Tavo::IAppDriver* mDriver = nullptr;
};

} // namespace QZ::Torvin
