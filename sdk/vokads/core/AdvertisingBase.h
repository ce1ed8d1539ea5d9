#pragma once
// The interface every advertising object of the SDK speaks (router, call queue, proxy, placement
// managers) and the optional callbacks by which results come back. Texts given as empty mean
// none; an "extra" is a JSON object or null.
#include "sdk/vokads/core/AdRecords.h"
#include "sdk/vokads/core/PrivacyStatus.h"

#include <memory>
#include <optional>
#include <string>

namespace vokads {

class AdvertisingDelegate {
public:
    virtual ~AdvertisingDelegate() = default;
    virtual void onPlacementEvent(const VokAdsPlacementEvent&) {}
    virtual void onRewardReceived(const VokAdsReward&) {}
    virtual void onCustomActionReceived(const VokAdsCustomAction&) {}
};

class AdvertisingBase {
public:
    virtual ~AdvertisingBase() = default;
    virtual bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra) = 0;
    virtual void load(const std::string& adType, const std::string& placement, const Json& extra) = 0;
    virtual void show(const std::string& adType, const std::string& placement, const Json& extra) = 0;
    virtual void onAdvertisementImpression(const std::string&, const std::string&, const Json&) {}
    virtual void onAdvertisementClick(const std::string&, const std::string&, const Json&) {}
    virtual void setUserIdentifier(const std::string&, const Json&) {}
    virtual void discard(const std::string&, const std::string&, const Json&) {}
    virtual void setCustomProperties(const Json&) {}
    virtual std::optional<VokAdsReward> getReward(const std::string&, const std::string&) { return std::nullopt; }
    virtual void internal_updateRewardList(const Json&) {}
    virtual void internal_updateAdsFrequency(const Json&) {}
    virtual void internal_setDuduData(const std::string&, const Json&) {}
    virtual void internal_onNewSession() {}
    // Cross-promotion placements of one ad type (interstitial and rewarded managers only).
    virtual void internal_updateCrossPromotion(const std::string&, const Json&, const Json&) {}
    virtual void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) = 0;
    virtual std::shared_ptr<AdvertisingDelegate> delegate() const = 0;
};

// The whole advertising object: the base, consent and cross-promotion.
class Advertising : public AdvertisingBase {
public:
    virtual void canCollectPersonalData(const PrivacyStatus& status) = 0;
};

// Hands the event to the delegate when there is one.
inline void notifyPlacementEvent(const std::shared_ptr<AdvertisingDelegate>& delegate, const VokAdsPlacementEvent& event)
{
    if (delegate)
        delegate->onPlacementEvent(event);
}

} // namespace vokads
