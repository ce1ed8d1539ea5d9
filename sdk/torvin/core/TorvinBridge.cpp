#include "sdk/torvin/core/TorvinBridge.h"

#include <cstdio>

#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/tracking/TorvinTracking.h"

namespace QZ::Torvin::Bridge {

namespace {

std::string EnvironmentText(std::optional<std::string> (TorvinCorvaneEnvironmentImpl::*read)())
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    return environment ? ((*environment).*read)().value_or(std::string()) : std::string();
}

} // namespace

std::string getCorvaneId()
{
    return EnvironmentText(&TorvinCorvaneEnvironmentImpl::getCorvaneId);
}

std::string getSellId()
{
    return EnvironmentText(&TorvinCorvaneEnvironmentImpl::getSellId);
}

std::string getMirathClientId()
{
    return EnvironmentText(&TorvinCorvaneEnvironmentImpl::getMirathClientId);
}

std::string getServerUrlWithKey(const std::string& key)
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    return environment ? environment->getServerUrlWithKey(key).value_or(std::string()) : std::string();
}

bool isDataAvailable()
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    return environment && environment->isDataAvailable();
}

std::shared_ptr<TorvinTracking> getTrackingComponent()
{
    std::shared_ptr<TorvinTracking> tracking = TorvinTracking::getComponent();
    if (!tracking)
        std::fprintf(stderr, "Unable to get the TorvinTracking component - has it been loaded?\n");
    return tracking;
}

void logEvent(const std::string& eventType, const std::map<std::string, std::string>& parameters)
{
    std::shared_ptr<TorvinTracking> tracking = getTrackingComponent();
    if (!tracking)
        return;
    Json::Value converted(Json::objectValue);
    for (const auto& [key, value] : parameters)
        converted[key] = value;
    tracking->logEvent(eventType, converted);
}

bool isTrackingEnabled()
{
    std::shared_ptr<TorvinTracking> tracking = getTrackingComponent();
    return tracking && tracking->enable();
}

void setTrackingEnabled(bool enabled)
{
    if (std::shared_ptr<TorvinTracking> tracking = getTrackingComponent())
        tracking->setEnable(enabled);
}

void addCustomSessionValue(const std::string& key, const std::string& value)
{
    if (std::shared_ptr<TorvinTracking> tracking = getTrackingComponent())
        tracking->addCustomSessionValue(value, key);
}

} // namespace QZ::Torvin::Bridge
