#pragma once

#include <map>
#include <string>
#include <vector>

#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"

namespace QZ::Torvin::Base {

// A portable-core component that follows the application's life cycle.
class ApplicationLifeCycleObserver {
public:
    virtual ~ApplicationLifeCycleObserver() = default;
    virtual void onApplicationLaunch(const std::map<std::string, std::string>&) {}
    virtual void onApplicationBackground() {}
    virtual void onApplicationForeground(const std::map<std::string, std::string>&) {}
    virtual void onApplicationTerminate() {}
    virtual void onApplicationOpenedByUrl(const std::string&) {}
    virtual void onPushNotificationReceived(const std::map<std::string, std::string>&) {}
    virtual bool handleApplicationOpenedByUrl(const std::string&) { return false; }
};

// The life-cycle component's observer that hands the events to portable-core observers. Launch
// options (the life cycle's own keys, which every observer reads) become {"mode": "url"} when
// the application was opened with a URL, or {"mode": "pn", "pushId", "pnType"} when a
// notification opened it (its payload's "pushId" and "pnType"); a push received while running
// reaches the observers only when it resumed the application.
class ApplicationLifeCycleBridge : public TorvinApplicationLifecycleObserver {
public:

    // The one bridge; the first call registers it with the life-cycle component given.
    static ApplicationLifeCycleBridge& getInstance(TorvinApplicationLifeCycleImpl* lifeCycle);
    void addObserver(ApplicationLifeCycleObserver* observer);
    void removeObserver(ApplicationLifeCycleObserver* observer);

    static std::map<std::string, std::string> launchOptionsMap(const TorvinLaunchOptions& options);

    void onApplicationLaunchWithOptions(const TorvinLaunchOptions& options) override;
    void onApplicationForeground() override;
    void onApplicationBackground() override;
    void onApplicationTerminate() override;
    void onApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication) override;
    bool handleApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication) override;
    void onPushNotificationReceivedWithUserInfo(const std::map<std::string, std::string>& userInfo) override;

private:
    std::vector<ApplicationLifeCycleObserver*> mObservers;
};

} // namespace QZ::Torvin::Base
