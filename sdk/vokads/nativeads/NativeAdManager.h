#pragma once
// The manager of the ad type "nativeAd": the router's load makes the placement's channel in the
// native-ad wrapper from the "extra" parameters (size, shrink-to-fit, permission flags), show
// hands the wrapper the placement's visibility score, discard destroys the channel. A native ad
// is always "loaded": its picture comes later, as the wrapper's events, which the manager passes
// to its delegate. Its end shuts the wrapper down.
#include "sdk/vokads/core/AdvertisingBase.h"
#include "sdk/vokads/nativeads/AnzuWrapper.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace vokads {

// A channel as the "extra" of a load asks for it (keys in any case).
struct NativeChannelRequest {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t permissions = 0;
    bool shrinkToFit = true;
};
NativeChannelRequest nativeChannelRequest(const Json& extra);

class NativeAdManager : public AdvertisingBase,
                        public AnzuDelegate,
                        public std::enable_shared_from_this<NativeAdManager> {
public:
    static std::shared_ptr<NativeAdManager> create();
    ~NativeAdManager() override;

    bool isLoaded(const std::string&, const std::string&, const Json&) override { return true; }
    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
    void discard(const std::string& adType, const std::string& identifier, const Json& extra) override;
    void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) override;
    std::shared_ptr<AdvertisingDelegate> delegate() const override;

    void readyToSendPlacementEvent(const VokAdsPlacementEvent& event) override;

private:
    NativeAdManager() = default;

    mutable std::mutex mMutex;
    std::weak_ptr<AdvertisingDelegate> mDelegate;
};

} // namespace vokads
