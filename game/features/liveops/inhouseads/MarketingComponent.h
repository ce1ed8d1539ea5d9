#pragma once

// What the in-house interstitial needs of the ad-serving component's marketing component: load
// an ad for a placement with targeting parameters, show the loaded one, and hand over the ad it
// holds. The component itself belongs to the ads layer; the application installs it.

#include <functional>
#include <memory>
#include <string>

#include "game/ads/serviceplatform/MarketingThrottle.h"
#include "game/net/AdvertTargeting.h"

namespace Vexlin::ServicePlatform {

class IAd {
public:
    virtual ~IAd() = default;
    using LoadCallback = std::function<void(bool success, const std::string& text)>;
    virtual void LoadAd(LoadCallback done) = 0;
    // What the ad-serving component hands to Show: told when the popup is up (shown), when the
    // player took the action (action), when the popup was made (made), and the result.
    struct ShowCallbacks {
        std::function<void()> shown;
        std::function<void()> action;
        std::function<void()> made;
        LoadCallback result;
    };
    virtual bool Show(const ShowCallbacks& /*callbacks*/) { return false; }
    // A wrapper that stands in for another ad answers the wrapped one.
    virtual IAd* GetWrappedAd() { return nullptr; }

    std::string adId;
    std::string secondId;
};

class MarketingComponent {
public:
    virtual ~MarketingComponent() = default;
    // kind 0 no uuid, 1 a 4xx reply, 2 a 5xx reply; code the reply's status or 0.
    using RequestFailure = std::function<void(int kind, int code)>;
    using LoadResult = std::function<void(bool success, const std::string& text)>;

    virtual void SetThrottle(std::shared_ptr<MosselThrottle> throttle) = 0;
    virtual void LoadAd(const std::string& placement, const std::string& uuid, const Tavo::AdvertTargetingParams& params,
                        LoadResult loaded, RequestFailure failed) = 0;
    virtual void ShowAd(std::function<void(bool actionTaken)> closed, std::function<void()> opened,
                        LoadResult shown) = 0;
    virtual IAd* GetCurrentAd() = 0;
    virtual void SetPlayerInfo(const std::string& /*playerId*/, bool /*flag*/) {}
    virtual void SetTargetedAdsOptOut(bool /*optOut*/) {}
    virtual void SetMarketingFlagA(bool /*flag*/) {}
    virtual void SetMarketingFlagB(bool /*flag*/) {}
};

}  // namespace Vexlin::ServicePlatform
