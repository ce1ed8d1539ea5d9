#pragma once

#include <map>
#include <memory>
#include <string>

namespace QZ::Torvin {
class TorvinTracking;
}

// What code outside the SDK's native layer (the game, the portable core) may ask of the Corvane
// environment and of tracking. Each call looks its component up anew and answers a neutral value
// when it is missing; nothing is kept between calls.
namespace QZ::Torvin::Bridge {

std::string getCorvaneId();
std::string getSellId();
std::string getMirathClientId();
std::string getServerUrlWithKey(const std::string& key);
bool isDataAvailable();

// None, with a line on the system log, when tracking is not registered.
std::shared_ptr<TorvinTracking> getTrackingComponent();
void logEvent(const std::string& eventType, const std::map<std::string, std::string>& parameters);
bool isTrackingEnabled();
void setTrackingEnabled(bool enabled);
void addCustomSessionValue(const std::string& key, const std::string& value);

} // namespace QZ::Torvin::Bridge
