#pragma once
// The ad-targeting providers of the ads layer: the device and user ids, the rewarded-video state,
// and the server-sent targeted parameters.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "game/net/AdvertTargeting.h"

namespace Tavo {

class CommonDataCache;

// "uuid" (the metrics manager's device id), "VtrKruspUserID" (the current user id, or the
// secondary id while the current one is the default user's) and "enableDevAds" "false".
class DeviceAdvertData : public IAdvertTargetingProvider {
public:
    static DeviceAdvertData& GetInstance();
    void SetSources(std::function<std::string()> deviceId, std::function<std::string()> userId)
    {
        mDeviceId = std::move(deviceId);
        mUserId = std::move(userId);
    }
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    std::function<std::string()> mDeviceId;
    std::function<std::string()> mUserId;
};

// "SupersonicVideoAd": "1" while a rewarded video is ready, else "0"; "HoursSinceLastVideoAd":
// whole hours since the last finished video ad, -1 when none ever finished.
class SupersonicVideoAdTracker : public IAdvertTargetingProvider {
public:
    // rewardedReady: the ad controller's answer for the default rewarded video.
    SupersonicVideoAdTracker(const CommonDataCache* data, std::function<bool()> rewardedReady,
                             std::function<std::int64_t()> now);
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    const CommonDataCache* mData;
    std::function<bool()> mRewardedReady;
    std::function<std::int64_t()> mNow;
};

// The client configuration's "$.targetedMosselParam" members, each request's entries in key
// order; a name a later configuration omits keeps its value.
class TargetedAdParamProvider : public IAdvertTargetingProvider {
public:
    static TargetedAdParamProvider& GetInstance();
    void SetParam(const std::string& name, const std::string& value) { mParams[name] = value; }
    const AdvertTargetingParams& GetParams() const { return mParams; }
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    AdvertTargetingParams mParams;
};

} // namespace Tavo
