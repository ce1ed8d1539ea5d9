#include "app/program/ProgramTracking.h"

#include "sdk/torvin/core/TorvinBridge.h"

namespace Tavo {

std::string ProgramTrackingBridge::getCorvaneId() { return QZ::Torvin::Bridge::getCorvaneId(); }

std::string ProgramTrackingBridge::getSellId() { return QZ::Torvin::Bridge::getSellId(); }

bool ProgramTrackingBridge::isTrackingEnabled() { return QZ::Torvin::Bridge::isTrackingEnabled(); }

void ProgramTrackingBridge::setTrackingEnabled(bool enabled) { QZ::Torvin::Bridge::setTrackingEnabled(enabled); }

void ProgramTrackingBridge::logEvent(const std::string& eventType, const std::map<std::string, std::string>& values)
{
    QZ::Torvin::Bridge::logEvent(eventType, values);
}

void ProgramTrackingBridge::addCustomSessionValue(const std::string& key, const std::string& value)
{
    QZ::Torvin::Bridge::addCustomSessionValue(key, value);
}

} // namespace Tavo
