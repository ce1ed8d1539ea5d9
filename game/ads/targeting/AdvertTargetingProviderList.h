#pragma once
// The targeting parameters of every in-house ad request, gathered from all providers in a fixed
// order: each writes its keys into one map, and a later provider overwrites an earlier one's. The
// providers of the subsystems below and beside the ads come as the application has them; the
// order of the slots is the order they are asked in.
#include <functional>
#include <memory>
#include <vector>

#include "game/net/AdvertTargeting.h"

namespace Tavo {

// A provider that is a call (for sources whose own operation takes more than the map).
class CallTargetingProvider : public IAdvertTargetingProvider {
public:
    explicit CallTargetingProvider(std::function<void(AdvertTargetingParams&)> write) : mWrite(std::move(write)) {}
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override
    {
        if (mWrite)
            mWrite(params);
    }

private:
    std::function<void(AdvertTargetingParams&)> mWrite;
};

// The providers in the order they are asked; an empty slot is skipped.
struct AdvertTargetingSlots {
    IAdvertTargetingProvider* sessionData = nullptr;
    IAdvertTargetingProvider* commonData = nullptr;
    IAdvertTargetingProvider* lastMonetizationDate = nullptr;
    IAdvertTargetingProvider* buildNumber = nullptr;
    IAdvertTargetingProvider* screenResolution = nullptr;
    IAdvertTargetingProvider* deviceData = nullptr;
    IAdvertTargetingProvider* dailyChallengeUserState = nullptr;
    IAdvertTargetingProvider* score = nullptr;
    IAdvertTargetingProvider* playerData = nullptr;
    IAdvertTargetingProvider* location = nullptr;
    IAdvertTargetingProvider* videoAds = nullptr;
    IAdvertTargetingProvider* finisherAds = nullptr;
    IAdvertTargetingProvider* networkEngagement = nullptr;
    IAdvertTargetingProvider* targetedParams = nullptr;
    IAdvertTargetingProvider* store = nullptr;
    IAdvertTargetingProvider* currencies = nullptr;
    IAdvertTargetingProvider* gameMode = nullptr;
    IAdvertTargetingProvider* spinBoard = nullptr;
    IAdvertTargetingProvider* overrideParams = nullptr;  // the server's overrides: win over all above
    IAdvertTargetingProvider* sdkWrapper = nullptr;
    IAdvertTargetingProvider* rareGems = nullptr;
};

class AdvertTargetingProviderList {
public:
    AdvertTargetingProviderList() = default;
    // The slots' providers in their order; owned providers stay with the list.
    explicit AdvertTargetingProviderList(const AdvertTargetingSlots& slots,
                                         std::vector<std::shared_ptr<IAdvertTargetingProvider>> owned = {});

    // Appends the provider unless it is already listed.
    void AddProvider(IAdvertTargetingProvider* provider);
    // Every provider's entries, in list order.
    void CollectParams(AdvertTargetingParams& params) const;
    std::size_t Size() const { return mProviders.size(); }

private:
    std::vector<std::shared_ptr<IAdvertTargetingProvider>> mOwned;
    std::vector<IAdvertTargetingProvider*> mProviders;  // not owned unless in mOwned
};

} // namespace Tavo
