#pragma once
// Which configured ad network served the ad that is starting to show, for the "servedByAdNetwork"
// member of "advertisementShown": the last show-started notice's adapter name, matched against
// the configured network names.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vokads {

class VokAdsShowTracker {
public:
    explicit VokAdsShowTracker(std::vector<std::string> adNetworkNames);
    ~VokAdsShowTracker();
    VokAdsShowTracker(const VokAdsShowTracker&) = delete;
    VokAdsShowTracker& operator=(const VokAdsShowTracker&) = delete;

    // The first configured name the adapter name contains (without case), as configured; else
    // "moPub" for a banner or interstitial custom event, "facebook" for "GADFB"; else none.
    std::optional<std::string> adNetworkForClassName(const std::string& className) const;
    // The network of the last notice, and forgets it.
    std::optional<std::string> getShownAdNetworkAndReset();

private:
    void onShowStartedNotification(const std::string& className);

    std::vector<std::string> mAdNetworkNames;
    std::mutex mMutex;
    std::optional<std::string> mShownAdNetwork;
    int mObserver = 0;
};

} // namespace vokads
