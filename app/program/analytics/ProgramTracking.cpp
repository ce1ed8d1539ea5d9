#include "app/program/analytics/ProgramTracking.h"

#include "game/net/UsageConsent.h"
#include "sdk/torvin/core/TorvinBridge.h"

namespace Tavo {

std::string ProgramTrackingBridge::getCorvaneId()
{
    return SdkLaunched() ? QZ::Torvin::Bridge::getCorvaneId() : std::string();
}

std::string ProgramTrackingBridge::getSellId()
{
    return SdkLaunched() ? QZ::Torvin::Bridge::getSellId() : std::string();
}

// The SDK keeps its switch from run to run; the player's usage-sharing consent is asked as well,
// so a switch left on by an earlier answer sends nothing the current answer does not allow.
bool ProgramTrackingBridge::isTrackingEnabled()
{
    return UsageConsent::IsGiven() && SdkLaunched() && QZ::Torvin::Bridge::isTrackingEnabled();
}

void ProgramTrackingBridge::setTrackingEnabled(bool enabled)
{
    // Before the launch there is no tracking to switch: the launch switches it on itself.
    if (SdkLaunched())
        QZ::Torvin::Bridge::setTrackingEnabled(enabled && UsageConsent::IsGiven());
}

void ProgramTrackingBridge::logEvent(const std::string& eventType, const std::map<std::string, std::string>& values)
{
    if (SdkLaunched())
        QZ::Torvin::Bridge::logEvent(eventType, values);
}

void ProgramTrackingBridge::addCustomSessionValue(const std::string& key, const std::string& value)
{
    if (SdkLaunched())
        QZ::Torvin::Bridge::addCustomSessionValue(key, value);
}

} // namespace Tavo
