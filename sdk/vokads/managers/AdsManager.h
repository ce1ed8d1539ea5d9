#pragma once
// The generic base of a request-based placement manager: each ad in flight or ready is one
// AdsRequest kept under its ad unit, loads and shows go through the placement mapping, and the
// shared operations turn outcomes into placement events for the delegate. A manager built on it
// supplies `loadAdUnitID`, which starts the load of an ad unit and returns its request. The
// mediated and offerwall managers keep their own request state and do not derive from it.
#include "sdk/vokads/core/AdvertisingBase.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vokads {

class AdsManager;

// The network's ad object behind a request: all the base asks of it is whether it is ready.
class NetworkAd {
public:
    virtual ~NetworkAd() = default;
    virtual bool isReady() const = 0;
};

// One outstanding ad of a placement, kept by its manager until it is shown or dropped.
class AdsRequest {
public:
    AdsRequest(std::weak_ptr<AdsManager> manager, std::string placement, std::shared_ptr<NetworkAd> ad);
    virtual ~AdsRequest() = default;

    bool isReady() const;
    // True when the given object is this request's very ad (identity, not equality).
    bool isSameAd(const NetworkAd* ad) const { return ad && ad == mAd.get(); }
    // Presents the ad on the view the manager's getter returns (none on this platform's tests).
    virtual void show(void* view) = 0;

    const std::string& placement() const { return mPlacement; }
    std::shared_ptr<AdsManager> manager() const { return mManager.lock(); }
    const std::shared_ptr<NetworkAd>& ad() const { return mAd; }

protected:
    void setAd(std::shared_ptr<NetworkAd> ad) { mAd = std::move(ad); }

private:
    std::weak_ptr<AdsManager> mManager;
    std::string mPlacement;
    std::shared_ptr<NetworkAd> mAd;
};

class AdsManager : public AdvertisingBase, public std::enable_shared_from_this<AdsManager> {
public:
    ~AdsManager() override = default;

    // The shared forms: an event with these fields (and the impression map as its extra when
    // given), or one carrying the SDK's error of `errorState` and `message`.
    static void sendPlacementEvent(const std::string& status, const std::string& placement,
                                   const std::shared_ptr<AdvertisingDelegate>& delegate,
                                   const std::string& advertisementType, const std::string& mediationNetwork,
                                   const Json& impression = nullptr);
    static void sendPlacementError(const std::string& status, const std::string& message, const std::string& placement,
                                   const std::shared_ptr<AdvertisingDelegate>& delegate,
                                   const std::string& advertisementType, std::int64_t errorState,
                                   const std::string& mediationNetwork);
    // The mapping's ad unit of the placement, else the default; empty for none.
    static std::string placementToAdUnitID(const std::string& placement, const Json& placementMapping,
                                           const std::string& defaultAdUnitID);

    // The same, filled from this manager's own fields.
    void sendPlacementEvent(const std::string& status, const std::string& placement, const Json& impression = nullptr);
    void sendPlacementError(const std::string& status, const std::string& message, const std::string& placement,
                            std::int64_t errorState);

    // Starts loading when the placement has an ad unit and stores the new request under it
    // (replacing an earlier one); false when nothing was started.
    bool tryLoad(const std::string& adType, const std::string& placement, const Json& extra);
    // A ready ad answers "loadFinished" at once; a started load "loadStarted".
    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra) override;
    // On the main thread: the ready request is shown, else "showStarted" with "Not loaded".
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
    void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) override;
    std::shared_ptr<AdvertisingDelegate> delegate() const override;

    void insertRequest(const std::string& adUnit, std::shared_ptr<AdsRequest> request);
    std::shared_ptr<AdsRequest> getRequest(const std::string& adUnit) const;
    std::map<std::string, std::shared_ptr<AdsRequest>> getAllRequests() const;
    void removeAllRequests();
    // Removes every entry whose request holds this very ad (two ad units may share one).
    void removeRequest(const NetworkAd* ad);

    bool debugMode() const { return mDebugMode; }
    const std::string& mediationNetwork() const { return mMediationNetwork; }
    const std::string& advertisementType() const { return mAdvertisementType; }
    void setAdvertisementType(std::string type) { mAdvertisementType = std::move(type); }
    void setPlacementMapping(Json mapping) { mPlacementMapping = mapping.is_object() ? std::move(mapping) : Json::object(); }
    void setDefaultAdUnit(std::string adUnit) { mDefaultAdUnit = std::move(adUnit); }
    void setViewGetter(std::function<void*()> getter) { mViewGetter = std::move(getter); }

protected:
    AdsManager(bool debugMode, std::string mediationNetwork);
    // Starts loading the ad of an ad unit; none when it cannot start.
    virtual std::shared_ptr<AdsRequest> loadAdUnitID(const std::string& adUnit, const std::string& placement,
                                                     const Json& extra) = 0;

private:
    std::string adUnitOf(const std::string& placement) const;

    bool mDebugMode = false;
    std::string mMediationNetwork;
    std::string mAdvertisementType;
    Json mPlacementMapping = Json::object();
    std::string mDefaultAdUnit;
    std::function<void*()> mViewGetter;
    mutable std::mutex mMutex;
    std::map<std::string, std::shared_ptr<AdsRequest>> mRequests;
    std::weak_ptr<AdvertisingDelegate> mDelegate;
};

} // namespace vokads
