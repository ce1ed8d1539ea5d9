#include "sdk/torvin/core/ApplicationLifeCycleBridge.h"

#include <algorithm>
#include <optional>

#include <json/value.h>

#include "sdk/torvin/base/TorvinUtility.h"

namespace QZ::Torvin::Base {

ApplicationLifeCycleBridge& ApplicationLifeCycleBridge::getInstance(TorvinApplicationLifeCycleImpl* lifeCycle)
{
    static ApplicationLifeCycleBridge* bridge = [lifeCycle] {
        auto* made = new ApplicationLifeCycleBridge();
        if (lifeCycle)
            lifeCycle->registerApplicationLifecycleObserver(made);
        return made;
    }();
    return *bridge;
}

void ApplicationLifeCycleBridge::addObserver(ApplicationLifeCycleObserver* observer)
{
    if (observer && std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end())
        mObservers.push_back(observer);
}

void ApplicationLifeCycleBridge::removeObserver(ApplicationLifeCycleObserver* observer)
{
    std::erase(mObservers, observer);
}

std::map<std::string, std::string> ApplicationLifeCycleBridge::launchOptionsMap(const TorvinLaunchOptions& options)
{
    std::map<std::string, std::string> map;
    if (options.count(kTorvinLaunchUrlKey)) {
        map["mode"] = "url";
    } else if (auto push = options.find(kTorvinLaunchRemoteNotificationKey); push != options.end()) {
        map["mode"] = "pn";
        // The payload's ids are read as texts; an id of another type counts as none.
        const std::optional<Json::Value> payload = TorvinUtility::convertJSONStringToObject(push->second);
        if (payload && payload->isObject() && (*payload)["pushId"].isString()) {
            map["pushId"] = (*payload)["pushId"].asString();
            const Json::Value& type = (*payload)["pnType"];
            map["pnType"] = type.isString() ? type.asString() : std::string();
        }
    }
    return map;
}

// The list is read by position: an observer added during a fan-out is reached in it.
void ApplicationLifeCycleBridge::onApplicationLaunchWithOptions(const TorvinLaunchOptions& options)
{
    const std::map<std::string, std::string> map = launchOptionsMap(options);
    for (std::size_t i = 0; i < mObservers.size(); ++i)
        mObservers[i]->onApplicationLaunch(map);
}

void ApplicationLifeCycleBridge::onApplicationForeground()
{
    for (std::size_t i = 0; i < mObservers.size(); ++i)
        mObservers[i]->onApplicationForeground({});
}

void ApplicationLifeCycleBridge::onApplicationBackground()
{
    for (std::size_t i = 0; i < mObservers.size(); ++i)
        mObservers[i]->onApplicationBackground();
}

void ApplicationLifeCycleBridge::onApplicationTerminate()
{
    for (std::size_t i = 0; i < mObservers.size(); ++i)
        mObservers[i]->onApplicationTerminate();
}

void ApplicationLifeCycleBridge::onApplicationOpenedByUrl(const std::string& url, const std::string&)
{
    for (std::size_t i = 0; i < mObservers.size(); ++i)
        mObservers[i]->onApplicationOpenedByUrl(url);
}

bool ApplicationLifeCycleBridge::handleApplicationOpenedByUrl(const std::string& url, const std::string&)
{
    for (std::size_t i = 0; i < mObservers.size(); ++i)
        if (mObservers[i]->handleApplicationOpenedByUrl(url))
            return true;
    return false;
}

void ApplicationLifeCycleBridge::onPushNotificationReceivedWithUserInfo(const std::map<std::string, std::string>& userInfo)
{
    auto resumed = userInfo.find("app.resume.pn");
    if (resumed == userInfo.end() || resumed->second != "TRUE")
        return;
    std::map<std::string, std::string> map;
    for (const auto& [key, value] : userInfo)
        if (!key.empty() && !value.empty())
            map[key] = value;
    for (std::size_t i = 0; i < mObservers.size(); ++i)
        mObservers[i]->onPushNotificationReceived(map);
}

} // namespace QZ::Torvin::Base
