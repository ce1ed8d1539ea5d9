#pragma once
// What the placement managers on a mediation client share in reporting: the delegate (the router)
// they report to and the placement events they send it, each naming the manager's ad type and its
// mediation.
#include "sdk/vokads/core/AdvertisingBase.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace vokads {

class PlacementEventReporter : public AdvertisingBase {
public:
    void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) override;
    std::shared_ptr<AdvertisingDelegate> delegate() const override;

protected:
    PlacementEventReporter(std::string adType, std::string mediation);
    VokAdsPlacementEvent event(const std::string& placement, const char* status) const;
    void send(VokAdsPlacementEvent event);
    void sendError(const std::string& placement, const char* status, std::int64_t code, const std::string& message);

private:
    const std::string mEventAdType;
    const std::string mEventMediation;
    mutable std::mutex mDelegateMutex;
    std::weak_ptr<AdvertisingDelegate> mDelegate;
};

} // namespace vokads
