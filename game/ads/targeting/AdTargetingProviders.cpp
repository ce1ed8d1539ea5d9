/*
 * Providers that write string entries into the caller's map, replacing what is already there under
 * the same key. Their values come from injected callables, the data cache or parameters set
 * earlier, and are read anew for each request.
 */
#include "game/ads/targeting/AdTargetingProviders.h"

#include <ctime>

#include "game/data/CommonDataCache.h"

namespace Tavo {

DeviceAdvertData& DeviceAdvertData::GetInstance()
{
    static DeviceAdvertData instance;
    return instance;
}

void DeviceAdvertData::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    // An unset source writes an empty string, so the key is present either way.
    params["uuid"] = mDeviceId ? mDeviceId() : std::string();
    params["VtrKruspUserID"] = mUserId ? mUserId() : std::string();
    params["enableDevAds"] = "false";
}

SupersonicVideoAdTracker::SupersonicVideoAdTracker(const CommonDataCache* data, std::function<bool()> rewardedReady,
                                                   std::function<std::int64_t()> now)
    : mData(data), mRewardedReady(std::move(rewardedReady)), mNow(std::move(now))
{
}

void SupersonicVideoAdTracker::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    params["SupersonicVideoAd"] = mRewardedReady && mRewardedReady() ? "1" : "0";
    const std::int64_t now = mNow ? mNow() : static_cast<std::int64_t>(std::time(nullptr));
    // Without a data cache the result is -1, the same value as when no video ad ever finished.
    params["HoursSinceLastVideoAd"] = std::to_string(mData ? mData->GetHoursSinceLastVideoAd(now) : -1);
}

TargetedAdParamProvider& TargetedAdParamProvider::GetInstance()
{
    static TargetedAdParamProvider instance;
    return instance;
}

void TargetedAdParamProvider::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    for (const auto& [name, value] : mParams)
        params[name] = value;
}

} // namespace Tavo
