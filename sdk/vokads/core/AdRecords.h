#pragma once
// The records that travel through the ads SDK: placement events, rewards, custom actions,
// resolved placements and native-ad textures, with their dictionary forms; the error value the
// SDK reports failures with; and the ad-type, status and key names shared by every part.
#include "sdk/vokcentralservices/core/JsonText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vokads {

using Json = vokcentralservices::Json;

namespace AdType {
inline constexpr const char* kInterstitial = "interstitial";
inline constexpr const char* kRewardedInterstitial = "rewardedInterstitial";
inline constexpr const char* kOfferWall = "offerWall";
inline constexpr const char* kBanner = "banner";
inline constexpr const char* kNativeAd = "nativeAd";
} // namespace AdType

namespace Status {
inline constexpr const char* kLoadStarted = "loadStarted";
inline constexpr const char* kLoadFinished = "loadFinished";
inline constexpr const char* kShowBlocked = "showBlocked";
inline constexpr const char* kShowStarted = "showStarted";
inline constexpr const char* kShowFinished = "showFinished";
inline constexpr const char* kShowAttempt = "showAttempt";
inline constexpr const char* kClicked = "clicked";
inline constexpr const char* kRevenueReport = "singularAdRevenueReport";
inline constexpr const char* kContentUpdated = "contentUpdated";
} // namespace Status

inline constexpr const char* kFrequencyRefreshRequired = "frequencyRefreshRequired";
inline constexpr const char* kServedByAdNetwork = "servedByAdNetwork";
inline constexpr const char* kAdNetwork = "adNetwork";
inline constexpr const char* kPublisherRevenue = "publisher_revenue";
inline constexpr const char* kErrorCode = "errorCode";
inline constexpr const char* kSuppressionRulePlugin = "suppressionRule";
inline constexpr const char* kErrorDomain = "csdk.vokads";
inline constexpr const char* kNetworkDisabledDomain = "[vokads]";
// The SDK's version, announced on the bus.
inline constexpr const char* kVersion = "7.4.1-77a7a4d";

// An error as the SDK reports it: domain, code, the localized description and the user info
// (an object, or null when there is none).
struct AdError {
    std::string domain;
    std::int64_t code = 0;
    std::string message;
    Json userInfo;
};

// The picture of a native ad.
struct TextureInfo {
    std::shared_ptr<std::vector<std::uint8_t>> pixelData;
    std::string imageFilePath;
    std::int64_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    double aspectRatio = 0;
    double textureType = 0;
    // Hands the receiver the address of the pixel bytes; may be empty.
    std::function<void(const std::function<void(const std::uint8_t*)>&)> getPixelData;
};

struct VokAdsPlacementEvent {
    std::string advertisementType;
    std::string placement;
    std::string status;
    std::optional<AdError> error;
    Json extra;                     // an object, or null for none
    std::string mediationNetwork;   // empty for none
    std::shared_ptr<TextureInfo> textureInfo;
};

struct VokAdsReward {
    std::string identifier;
    std::string placement;
    std::string advertisementType;
    std::string item;
    std::int64_t amount = 0;
    std::string mediationNetwork;
};

struct VokAdsCustomAction {
    std::string action;
    Json extra;
};

// Where a placement name came from: "APP", "SDK (vorlaki)", "SDK (client)", "DEFAULT" or empty.
struct PlacementInfo {
    std::string source;
    std::string name;
};

AdError makeError(std::int64_t code, const std::string& message);
AdError makeErrorWithUserInfo(std::int64_t code, const Json& userInfo);
// The error of a call on a switched-off ad network (domain "[vokads]", code 7).
AdError networkDisabledError(const char* operation);

VokAdsPlacementEvent makePlacementEvent(const std::string& adType, const std::string& placement, const std::string& status,
                                  const std::string& mediationNetwork);

// Dictionary forms; a field that is none is left out.
Json errorToDictionary(const std::optional<AdError>& error);
Json toDictionary(const VokAdsPlacementEvent& event);
Json toDictionary(const VokAdsReward& reward);
Json toDictionary(const VokAdsCustomAction& action);
Json toDictionary(const PlacementInfo& info);
Json toDictionary(const TextureInfo& texture);

} // namespace vokads
