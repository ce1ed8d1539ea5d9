#pragma once
// The game's business events as reports of the in-house metrics service: one operation per event
// kind, each building one report of a fixed type, version "1.0", through the metrics manager.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class MetricsManager;

struct MetricsEventBase {
    std::string environment;
    std::string userId;
};

struct CurrencyMetricsEvent : MetricsEventBase {
    std::string source, subtype, subtype2, event;
    std::int64_t amount = 0;
    std::int64_t balance = 0;
};

struct DailyChallengePayout {
    std::string type;
    std::int32_t amount = 0;
};

struct DailyChallengeMetricsEvent : MetricsEventBase {
    std::string sessionId, challengeId;
    std::int64_t score = 0;
    std::vector<DailyChallengePayout> payouts;
    std::int32_t stars = 0;
    std::int32_t attempt = 0;
    bool rareGemUsed = false;
    std::uint8_t rareGem = 0;
};

struct RareGemMetricsEvent : MetricsEventBase {
    std::string sessionId, gemOffered, gemSource;
    std::int32_t streak = 0;
    bool harvested = false;
    std::int32_t transactionCount = 0;
    std::int32_t gemPurchasePrice = 0;
    std::int64_t totalXP = 0;
};

struct CartMetricsEvent : MetricsEventBase {
    std::string sessionId, cartInstanceId, entrySource, cartType;
    std::int32_t numTransactions = 0;
    std::int32_t skuPurchased = 0;
    bool purchaseSuccessful = false;
};

struct InventoryMetricsEvent : MetricsEventBase {
    std::string sessionId, source, sourceType, itemType, itemSubtype, slotType;
    std::int32_t quantity = 0;
    std::int32_t enteredInventory = 0;
    bool maxedSlot = false;
    std::int32_t totalFreeItems = 0, totalPaidItems = 0, totalFreeSubtype = 0, totalPaidSubtype = 0;
    std::int32_t totalItems = 0, totalSubtype = 0;
};

// The in-house ad event.
struct MosselMetricsEvent {
    std::string testGroup, clientVersion, metricsVersion, samplingProb, environment, userId, sessionId, segment,
        interstitialId, adId, eventType;
    std::int32_t gamesPlayed = 0, transactions = 0, daysSinceInstall = 0;
};

struct GiftBoxMetricsEvent {
    std::int32_t currentTier = 0;
    std::string rewardType, rewardName;
    std::int32_t payoutQuantity = 0, basePrice = 0;
};

// What the wrapper reads from the game for the events it fills itself; an empty entry reads as
// empty or 0.
struct MetricsWrapperContext {
    Tavo::Seam<std::string()> environmentLabel{"MetricsWrapperContext::environmentLabel"};
    Tavo::Seam<std::string()> userId{"MetricsWrapperContext::userId"};
    Tavo::Seam<std::string()> sessionId{"MetricsWrapperContext::sessionId"};
    Tavo::Seam<std::int32_t()> gamesPlayed{"MetricsWrapperContext::gamesPlayed"};
    Tavo::Seam<std::int32_t()> purchaseCount{"MetricsWrapperContext::purchaseCount"};
    Tavo::Seam<std::int64_t()> installTime{"MetricsWrapperContext::installTime"};  // seconds since 1970
    Tavo::Seam<std::int64_t()> now{"MetricsWrapperContext::now"};                  // seconds since 1970
    Tavo::Seam<std::string()> currentMosselAdId{"MetricsWrapperContext::currentMosselAdId"};
};

// A value the game supplies through a context entry, or the fallback when the entry is empty.
template <typename T>
T ReadContext(const std::function<T()>& source, T fallback = T())
{
    return source ? source() : fallback;
}
// A value read through a context's seam: unset, it reports itself and answers the fallback.
template <typename T>
T ReadContext(const Seam<T()>& source, T fallback = T())
{
    return source.CallOr(std::move(fallback));
}

// "Monetizer" for a player with at least one purchase.
const char* MetricsSegment(std::int64_t purchaseCount);

class IMetricsWrapper {
public:
    virtual ~IMetricsWrapper() = default;
    virtual void SendCurrencyEvent(const CurrencyMetricsEvent& e) = 0;
    virtual void SendDailyChallengeEvent(const DailyChallengeMetricsEvent& e) = 0;
    virtual void SendRareGemEvent(const RareGemMetricsEvent& e) = 0;
    virtual void SendCartEvent(const CartMetricsEvent& e) = 0;
    virtual void SendInventoryEvent(const InventoryMetricsEvent& e) = 0;
    virtual void SendMosselEvent(const MosselMetricsEvent& e) = 0;
    virtual void SendMosselAdEvent(const std::string& eventType) = 0;
    virtual void SendMosselEventFor(const std::string& eventType, const std::string& adId) = 0;
    virtual void SendGiftBoxEvent(const GiftBoxMetricsEvent& e) = 0;
};

class MetricsWrapper : public IMetricsWrapper {
public:
    MetricsWrapper(MetricsManager& metrics, MetricsWrapperContext context)
        : mMetrics(metrics), mContext(std::move(context))
    {
    }

    void SendCurrencyEvent(const CurrencyMetricsEvent& e) override;
    void SendDailyChallengeEvent(const DailyChallengeMetricsEvent& e) override;
    void SendRareGemEvent(const RareGemMetricsEvent& e) override;
    void SendCartEvent(const CartMetricsEvent& e) override;
    void SendInventoryEvent(const InventoryMetricsEvent& e) override;
    void SendMosselEvent(const MosselMetricsEvent& e) override;
    void SendMosselAdEvent(const std::string& eventType) override;
    void SendMosselEventFor(const std::string& eventType, const std::string& adId) override;
    void SendGiftBoxEvent(const GiftBoxMetricsEvent& e) override;

    // The in-house ad event record as SendMosselEventFor fills it.
    MosselMetricsEvent MakeMosselEvent(const std::string& eventType, const std::string& adId) const;

private:
    MetricsManager& mMetrics;
    MetricsWrapperContext mContext;
};

} // namespace Tavo
