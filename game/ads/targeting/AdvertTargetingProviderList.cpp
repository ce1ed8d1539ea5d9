/*
 * Flattens the slots into one list of distinct providers, which then write in turn into a shared
 * map. The list calls raw pointers, so a provider that is not in mOwned must outlive it.
 */
#include "game/ads/targeting/AdvertTargetingProviderList.h"

#include <algorithm>

namespace Tavo {

AdvertTargetingProviderList::AdvertTargetingProviderList(const AdvertTargetingSlots& slots,
                                                         std::vector<std::shared_ptr<IAdvertTargetingProvider>> owned)
    : mOwned(std::move(owned))
{
    // Ownership alone does not enlist a provider: one in mOwned is asked only if a slot or
    // AddProvider names it too.
    for (IAdvertTargetingProvider* provider :
         {slots.sessionData, slots.commonData, slots.lastMonetizationDate, slots.buildNumber, slots.screenResolution,
          slots.deviceData, slots.dailyChallengeUserState, slots.score, slots.playerData, slots.location,
          slots.videoAds, slots.finisherAds, slots.networkEngagement, slots.targetedParams, slots.store,
          slots.currencies, slots.gameMode, slots.spinBoard, slots.overrideParams, slots.sdkWrapper, slots.rareGems})
        AddProvider(provider);
}

void AdvertTargetingProviderList::AddProvider(IAdvertTargetingProvider* provider)
{
    // A repeated provider keeps its first place: A, B, A becomes A, B, so B wins a key both write.
    if (provider != nullptr && std::find(mProviders.begin(), mProviders.end(), provider) == mProviders.end())
        mProviders.push_back(provider);
}

void AdvertTargetingProviderList::CollectParams(AdvertTargetingParams& params) const
{
    for (IAdvertTargetingProvider* provider : mProviders)
        provider->GetAdvertTargetingParams(params);
}

} // namespace Tavo
