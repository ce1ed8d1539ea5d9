#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/ads/tracking/CustomTracking.h"

namespace Tavo {

// The game's custom tracking in this program goes to the player-services SDK the program runs:
// its tracking component posts the events with its sessions, and its Corvane environment gives
// the ids that tell whether tracking may run at all. Each call looks the component up anew, so
// the bridge answers "none" after the SDK ended; before the SDK has launched (`sdkLaunched`
// false) it asks the SDK nothing, as the SDK takes any lookup then for a misuse, and answers
// "none" too.
class ProgramTrackingBridge final : public ITrackingBridge {
public:
    explicit ProgramTrackingBridge(std::function<bool()> sdkLaunched) { mSdkLaunched = std::move(sdkLaunched); }
    std::string getCorvaneId() override;
    std::string getSellId() override;
    bool isTrackingEnabled() override;
    void setTrackingEnabled(bool enabled) override;
    void logEvent(const std::string& eventType, const std::map<std::string, std::string>& values) override;
    void addCustomSessionValue(const std::string& key, const std::string& value) override;

private:
    bool SdkLaunched() const { return mSdkLaunched(); }
    Seam<bool()> mSdkLaunched{"ProgramTrackingBridge::sdkLaunched"};
};

} // namespace Tavo
