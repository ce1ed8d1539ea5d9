/*
 * Turns a load's loose JSON parameters into a typed channel request and forwards load, show and
 * discard to the one shared AnzuWrapper. Events travel the other way: the wrapper calls
 * readyToSendPlacementEvent, which passes them to the delegate stored here. The manager keeps no
 * channel state of its own. Its mutex covers the delegate pointer alone and is released before an
 * event is passed on.
 */
#include "sdk/vokads/nativeads/NativeAdManager.h"

#include "sdk/vokads/core/ConfigUtil.h"
#include "sdk/vokads/core/Helpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vokads {

namespace {

// The permission bits of the flags a load may name. The texture formats share bits 9 to 11 as
// a format code, so a configuration names one of them at most.
struct PermissionFlag {
    const char* key;
    std::int64_t bits;
};
// Two format flags set together would merge into another code: dxt1 (0x200) with pvrtc1 (0x800)
// gives 0xA00, which is etc2_rgb. rgba8888 adds no bits, so naming it equals naming no format.
constexpr PermissionFlag kFlags[] = {
    {"generated", 0x80}, {"has_fallback", 0x100}, {"rgba8888", 0x0},   {"dxt1", 0x200}, {"etc1", 0x600},
    {"pvrtc1", 0x800},   {"etc2_rgb", 0xA00},     {"astc", 0xC00},      {"mipmaps", 0x2000},
};
constexpr std::int64_t kVideo = 0x4;
constexpr std::int64_t kImage = 0x2;

std::int64_t integerOf(const Json& extra, const char* key)
{
    // A missing value, NaN or infinity ends as 0. The clamp comes before the cast because
    // converting a double outside the range of int64 is undefined; fractions are cut off, so 12.9
    // becomes 12.
    const double number = ConfigUtil::getNumber(extra, key, 0.0).value_or(0.0);
    constexpr double kLimit = 1.0e15;
    return std::isfinite(number) ? static_cast<std::int64_t>(std::clamp(number, -kLimit, kLimit)) : 0;
}

float floatOf(const Json& extra, const char* key)
{
    const double number = ConfigUtil::getNumber(extra, key, 0.0).value_or(0.0);
    // Lies just below the largest float (about 3.4e38), so the narrowing cast stays in range.
    constexpr double kLimit = 3.0e38;
    return std::isfinite(number) ? static_cast<float>(std::clamp(number, -kLimit, kLimit)) : 0.0f;
}

} // namespace

NativeChannelRequest nativeChannelRequest(const Json& extra)
{
    // Keys are matched without regard to case.
    const Json keys = ConfigUtil::changeAllKeysToLowerCase(extra);
    NativeChannelRequest request;
    request.width = integerOf(keys, "width");
    request.height = integerOf(keys, "height");
    request.shrinkToFit = ConfigUtil::getBoolean(keys, "shrinktofit", true);
    request.permissions = integerOf(keys, "permissions");
    // Video wins over image, and image is the default. The bits are added to the numeric
    // "permissions" value: {"Width": 512, "astc": true} ends with 0x2 | 0xC00 = 0xC02.
    if (ConfigUtil::getBoolean(keys, "video", false))
        request.permissions |= kVideo;
    else if (ConfigUtil::getBoolean(keys, "image", true))
        request.permissions |= kImage;
    for (const PermissionFlag& flag : kFlags)
        if (ConfigUtil::getBoolean(keys, flag.key, false))
            request.permissions |= flag.bits;
    return request;
}

std::shared_ptr<NativeAdManager> NativeAdManager::create()
{
    // weak_from_this in load needs an owning shared_ptr; make_shared cannot reach the private
    // constructor.
    return std::shared_ptr<NativeAdManager>(new NativeAdManager());
}

NativeAdManager::~NativeAdManager()
{
    AnzuWrapper::sharedInstance().shutdown();
}

void NativeAdManager::load(const std::string&, const std::string& placement, const Json& extra)
{
    AnzuWrapper& wrapper = AnzuWrapper::sharedInstance();
    // Registered on each load, before the parameters are checked, so even a rejected load leaves
    // this manager as the wrapper's delegate.
    wrapper.setDelegate(weak_from_this());
    if (!extra.is_object()) {
        adsLog(true, "[Anzu] Parameters for creating Channel missing");
        return;
    }
    const NativeChannelRequest request = nativeChannelRequest(extra);
    wrapper.createChannel(placement, request.width, request.height, request.permissions, request.shrinkToFit);
}

void NativeAdManager::show(const std::string&, const std::string& placement, const Json& extra)
{
    if (!extra.is_object()) {
        adsLog(true, "[Anzu] Parameters for Visibility Score missing");
        return;
    }
    const Json keys = ConfigUtil::changeAllKeysToLowerCase(extra);
    adsLog(AnzuWrapper::sharedInstance().isDebug(), "setting visibility score from Native Ads Manager");
    AnzuWrapper::sharedInstance().setVisibilityScore(placement, floatOf(keys, "screensum"), floatOf(keys, "planesum"),
                                                     floatOf(keys, "minangle"));
}

void NativeAdManager::discard(const std::string&, const std::string& identifier, const Json&)
{
    AnzuWrapper::sharedInstance().destroyChannel(identifier);
}

void NativeAdManager::setDelegate(std::weak_ptr<AdvertisingDelegate> delegate)
{
    std::lock_guard lock(mMutex);
    mDelegate = std::move(delegate);
}

std::shared_ptr<AdvertisingDelegate> NativeAdManager::delegate() const
{
    // The caller gets an owning pointer, or null once the delegate is gone, and uses it after the
    // lock is released.
    std::lock_guard lock(mMutex);
    return mDelegate.lock();
}

void NativeAdManager::readyToSendPlacementEvent(const VokAdsPlacementEvent& event)
{
    notifyPlacementEvent(delegate(), event);
}

} // namespace vokads
