#pragma once

// A product that costs nothing: the player claims it after its activation
// period has run out since the last claim, or watches rewarded ads for it (a
// limited number per day). The product list's groups create one for every
// record whose last cost is 0.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/data/PlayerDataCache.h"
#include "game/features/store/ProductInfo.h"

namespace Tavo {

class ProductCatalogue;

// What an ad-funded product asks of the player data and the ad system.
class IAdProductServices {
public:
    // The rewarded-ad type of the store's free item.
    static constexpr int32_t kFreeStoreAdType = 3;

    virtual ~IAdProductServices() = default;
    // The application clock, seconds.
    virtual double GetAppTime() const = 0;
    // Whether the current player's record shows a lifetime spend above 0.
    virtual bool IsCurrentPlayerSpender() const = 0;
    // The server's daily ad limit of the free store item for spenders or non-spenders.
    virtual int32_t GetFreeStoreAdLimit(bool spender) const = 0;
    // The saved claim record of a sku, if there is one.
    virtual std::optional<FreeProductClaim> FindFreeProductClaim(const std::string& sku) const = 0;
    // The saved claim record learns of a watched ad (count + 1) or a claim, at `now` (whole seconds).
    virtual void RecordAdWatched(const std::string& sku, int64_t now) = 0;
    virtual void RecordClaim(const std::string& sku, int64_t now) = 0;
    virtual bool IsAdFrequencyEnabled() const = 0;
    virtual bool IsRewardedAdAvailable(int32_t adType) const = 0;
    // The rewarded-ad watch record of the free store item: its count is set to
    // `adsWatched` and the type is marked pending (`canWatch`) or released,
    // which sends the ad-watch metric when the count has reached its cap.
    virtual void TrackAdWatchState(int32_t adType, int32_t adsWatched, bool canWatch) = 0;
};

class AdPurchasableProductInfo : public ProductInfo {
public:
    static constexpr int64_t kAdWindowSeconds = 86400;

    // The catalogue gives the free-chest defaults and the tutorial sku; may be null.
    explicit AdPurchasableProductInfo(const ProductCatalogue* catalogue = nullptr);

    // The process-wide services (null: a clock at 0, no ads, no saved claims).
    static void SetServices(IAdProductServices* services);
    static IAdProductServices* GetServices();

    bool Deserialize(const Node* record) override;
    std::unique_ptr<ProductInfo> Clone() const override;
    bool IsAvailable() const override;

    bool CanWatchAd();
    void OnAdWatched();
    void OnClaimed();

    int64_t GetLastClaimedTime() const { return m_lastClaimedTime; }
    void SetLastClaimedTime(int64_t time) { m_lastClaimedTime = time; }
    int64_t GetLastAdWatchedTime() const { return m_lastAdWatchedTime; }
    int32_t GetAdsWatched() const { return m_adsWatched; }
    int64_t GetActivationPeriod() const { return m_activationPeriod; }
    int32_t GetAdLimit() const { return m_adLimit; }
    int64_t GetNextAvailableTime() const { return m_lastClaimedTime + m_activationPeriod; }

private:
    static double Now();

    std::string m_ftueFreeChestSku;
    int64_t m_defaultActivationPeriod = 0;
    int64_t m_defaultLastClaimedTime = 0;

    int64_t m_lastClaimedTime = 0;
    int64_t m_lastAdWatchedTime = 0;
    int32_t m_adsWatched = 0;
    int64_t m_activationPeriod = 0;
    int32_t m_adLimit = 0;
};

}  // namespace Tavo
