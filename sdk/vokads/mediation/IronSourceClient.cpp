#include "sdk/vokads/mediation/IronSourceClient.h"

#include "sdk/vokads/core/Helpers.h"

namespace vokads {

namespace {

// The ad-quality service's codes for this mediation and for an ad whose type it is not told.
constexpr int kAdQualityMediationNetwork = 6;
constexpr int kAdQualityAdType = 4;

} // namespace

void setUserIdForAdQuality(IIronSourceClient& client, const std::optional<std::string>& userId)
{
    if (!userId || userId->empty())
        return;
    client.setAdQualityUserId(*userId);
    // The id itself stays out of the log.
    adsLog(true, "[VokAds][IronSource AdQuality] Setting UserId for IronSourceAdQuality.");
}

void sendImpressionDetailToAdQuality(IIronSourceClient& client, const Json& detail)
{
    AdQualityRevenue revenue;
    revenue.mediationNetworkCode = kAdQualityMediationNetwork;
    revenue.adTypeCode = kAdQualityAdType;
    if (detail.is_object()) {
        if (auto placement = detail.find("placement"); placement != detail.end() && placement->is_string())
            revenue.placement = placement->get<std::string>();
        if (auto value = detail.find("revenue"); value != detail.end() && value->is_number())
            revenue.revenue = value->get<double>();
    }
    client.sendAdQualityRevenue(revenue);
}

} // namespace vokads
