#include "app/program/ProgramTracking.h"

#include "game/net/UsageConsent.h"
#include "sdk/torvin/core/TorvinBridge.h"

namespace Tavo {

std::string ProgramTrackingBridge::getCorvaneId() { return QZ::Torvin::Bridge::getCorvaneId(); }

std::string ProgramTrackingBridge::getSellId() { return QZ::Torvin::Bridge::getSellId(); }

// The SDK keeps its switch from run to run; the player's usage-sharing consent is asked as well,
// so a switch left on by an earlier answer sends nothing the current answer does not allow.
bool ProgramTrackingBridge::isTrackingEnabled()
{
    return UsageConsent::IsGiven() && QZ::Torvin::Bridge::isTrackingEnabled();
}

void ProgramTrackingBridge::setTrackingEnabled(bool enabled)
{
    QZ::Torvin::Bridge::setTrackingEnabled(enabled && UsageConsent::IsGiven());
}

void ProgramTrackingBridge::logEvent(const std::string& eventType, const std::map<std::string, std::string>& values)
{
    QZ::Torvin::Bridge::logEvent(eventType, values);
}

void ProgramTrackingBridge::addCustomSessionValue(const std::string& key, const std::string& value)
{
    QZ::Torvin::Bridge::addCustomSessionValue(key, value);
}

} // namespace Tavo
