/*
 * Decides when a store product that is free or paid for by watching an ad can be claimed, and how
 * many ads may still be watched. Catalogue defaults are taken at construction, Deserialize
 * overlays them with the record and the stored claim, and the queries then compare those times
 * with the service clock. OnAdWatched and OnClaimed move the times forward. All instances share
 * one services pointer, which is not owned here and may be null.
 */
#include "game/features/store/AdPurchasableProductInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/features/store/ProductCatalogue.h"

namespace Tavo {

namespace {

IAdProductServices* g_adProductServices = nullptr;

// Limits the value to the nearest 32-bit bound: 3000000000 becomes 2147483647, where a plain cast
// would change it to an unrelated number.
int32_t ClampTo32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

AdPurchasableProductInfo::AdPurchasableProductInfo(const ProductCatalogue* catalogue)
{
    if (catalogue != nullptr) {
        m_ftueFreeChestSku = catalogue->GetFtueFreeChestSku();
        m_defaultActivationPeriod = catalogue->GetFreeChestDuration();
        m_defaultLastClaimedTime = catalogue->GetFreeChestLastSetTime();
    }
}

void AdPurchasableProductInfo::SetServices(IAdProductServices* services) { g_adProductServices = services; }
IAdProductServices* AdPurchasableProductInfo::GetServices() { return g_adProductServices; }

double AdPurchasableProductInfo::Now()
{
    // Without services the clock stands at 0.
    return g_adProductServices != nullptr ? g_adProductServices->GetAppTime() : 0.0;
}

bool AdPurchasableProductInfo::Deserialize(const Node* record)
{
    // The base part is read first, and if it fails none of the fields below are touched.
    if (record == nullptr || !ProductInfo::Deserialize(record))
        return false;
    m_activationPeriod = record->GetMemberInt64("activationPeriod", m_defaultActivationPeriod);
    // A product with no positive period cannot be bought, except for the first-time free chest,
    // which IsAvailable accepts whatever its period.
    if (m_activationPeriod <= 0 && GetSku() != m_ftueFreeChestSku)
        SetPurchasable(false);
    m_lastClaimedTime = record->GetMemberInt64("lastClaimedTime", m_defaultLastClaimedTime);
    int32_t defaultLimit = 0;
    if (g_adProductServices != nullptr)
        defaultLimit = g_adProductServices->GetFreeStoreAdLimit(g_adProductServices->IsCurrentPlayerSpender());
    // The service's limit is raised to at least 0 and counts only when the record has none of its
    // own.
    m_adLimit = ClampTo32(record->GetMemberInt64("adLimit", std::max(defaultLimit, 0)));
    if (g_adProductServices != nullptr) {
        if (const auto claim = g_adProductServices->FindFreeProductClaim(GetSku())) {
            m_lastAdWatchedTime = claim->mLastAdWatchedTime;
            m_adsWatched = claim->mAdsWatched;
        }
    }
    return true;
}

std::unique_ptr<ProductInfo> AdPurchasableProductInfo::Clone() const
{
    auto copy = std::make_unique<AdPurchasableProductInfo>(*this);
    copy->CloneRewardsFrom(*this);
    return copy;
}

// The comparison is strict: claimed at 1000 with a period of 600, the product is still unavailable
// at 1600 and becomes available just after.
bool AdPurchasableProductInfo::IsAvailable() const
{
    if (IsSpecialsMossel())
        return true;
    // Summed in floating point: a server time near the 64-bit limit must not wrap.
    if (Now() > static_cast<double>(m_lastClaimedTime) + static_cast<double>(m_activationPeriod))
        return true;
    return GetSku() == m_ftueFreeChestSku;
}

bool AdPurchasableProductInfo::CanWatchAd()
{
    // The window is measured from the last ad watched, not the first, so each further ad extends
    // it. The count drops to 0 only here, which is why this query is not const.
    if (Now() - static_cast<double>(m_lastAdWatchedTime) > static_cast<double>(kAdWindowSeconds))
        m_adsWatched = 0;
    bool result = false;
    if (g_adProductServices != nullptr) {
        result = g_adProductServices->IsAdFrequencyEnabled() &&
                 g_adProductServices->IsRewardedAdAvailable(IAdProductServices::kFreeStoreAdType) &&
                 m_adsWatched < m_adLimit;
        // Reported on each call, including refusals, so calling this has an effect beyond the
        // answer.
        g_adProductServices->TrackAdWatchState(IAdProductServices::kFreeStoreAdType, m_adsWatched, result);
    }
    return result;
}

void AdPurchasableProductInfo::OnAdWatched()
{
    // Stops at the maximum, since overflowing a signed integer is undefined.
    if (m_adsWatched < std::numeric_limits<int32_t>::max())
        ++m_adsWatched;
    m_lastAdWatchedTime = static_cast<int64_t>(std::trunc(Now()));
}

// Restarts the activation period from the current time, cut down to a whole number.
void AdPurchasableProductInfo::OnClaimed() { m_lastClaimedTime = static_cast<int64_t>(std::trunc(Now())); }

}  // namespace Tavo
