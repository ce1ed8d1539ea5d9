#pragma once

// The record of one purchase or reward claim while it runs and after it ends:
// the product, the ids the game server and the platform store know it by, the
// receipt, the rewards the server granted and a state every screen follows.
// Each state change is announced as message 72 with the purchase as payload.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class ProductInfo;
class ProductCatalogue;
class PurchaseInfo;

// A reward the server reported as bought, merged by type.
class RewardElementPostPurchase {
public:
    RewardElementPostPurchase(std::string type, uint64_t amount) : m_type(std::move(type)), m_amount(amount) {}
    virtual ~RewardElementPostPurchase() = default;
    virtual bool Equals(const RewardElementPostPurchase& other) const;

    const std::string& GetType() const { return m_type; }
    uint64_t GetAmount() const { return m_amount; }
    void AddAmount(uint64_t amount) { m_amount += amount; }
    PurchaseInfo* GetOwner() const { return m_owner; }
    void SetOwner(PurchaseInfo* owner) { m_owner = owner; }

private:
    PurchaseInfo* m_owner = nullptr;
    std::string m_type;
    uint64_t m_amount = 0;
};

// A rare gem granted; equal only to a gem element of the same gem.
class GemRewardElementPostPurchase : public RewardElementPostPurchase {
public:
    GemRewardElementPostPurchase(PurchaseInfo* owner, std::string gemName, uint64_t amount);
    bool Equals(const RewardElementPostPurchase& other) const override;
    const std::string& GetGemName() const { return m_gemName; }

private:
    std::string m_gemName;
};

// A platform payment that arrived with no purchase waiting for it.
struct PendingPurchaseRecord {
    std::string productId;
    std::string platformTransactionId;
    std::string receipt;
    int32_t state = 0;
};

class PurchaseInfo {
public:
    static constexpr int32_t kMessageStateChanged = 72;

    enum Kind : int32_t { kCurrency = 0, kAdSource = 1, kClaim = 2, kTournamentClaim = 3, kQuestClaim = 4,
                          kEasterEggClaim = 5 };
    enum State : int32_t { kCreated = 0, kStarted = 1, kRetrying = 2, kPaymentComplete = 3, kUnused = 4,
                           kCancelled = 5, kInsufficientFunds = 6, kAlreadyClaimed = 7, kNoNetwork = 8,
                           kNotAuthorized = 9, kInvalidProduct = 10, kServiceUnavailable = 11, kDeferred = 12,
                           kFailed = 13, kValidationFailed = 14, kRewardFailed = 15, kRewarded = 16 };

    using StateCallback = std::function<void(PurchaseInfo*)>;

    PurchaseInfo(ProductInfo* product, std::string transactionId, int32_t kind, std::string featureId);
    // Adopts a payment the platform store delivered while nothing waited for it.
    PurchaseInfo(const PendingPurchaseRecord& record, ProductCatalogue& catalogue,
                 const std::function<std::string()>& freshId);
    PurchaseInfo(const PurchaseInfo&) = delete;
    PurchaseInfo& operator=(const PurchaseInfo&) = delete;
    ~PurchaseInfo();

    void AddReward(std::unique_ptr<RewardElementPostPurchase> element);
    std::vector<RewardElementPostPurchase*> GetRewards() const;
    bool HasNoRewards() const { return m_rewards.empty(); }
    uint64_t GetRewardAmount(const std::string& type) const;

    // False when refused: a purchase whose rewards were decided (15 or 16)
    // never changes again, and a finished one goes back only through a retry
    // (2), never straight to started or payment complete. A repeated state
    // changes nothing and is not announced.
    bool SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    int32_t GetPreviousState() const { return m_previousState; }
    bool IsInProgress() const { return m_state >= kStarted && m_state <= kPaymentComplete; }
    bool IsFinished() const { return m_state > kUnused; }
    bool IsRewarded() const { return m_state == kRewarded; }
    // The text the purchase telemetry writes for a state.
    static std::string StateReportText(int32_t state);

    int32_t GetKind() const { return m_kind; }
    std::string GetRequestName() const;
    ProductInfo* GetProduct() const { return m_product; }
    const std::string& GetFeatureId() const { return m_featureId; }
    void SetFeatureId(const std::string& featureId) { m_featureId = featureId; }
    const std::string& GetSource() const { return m_source; }
    void SetSource(const std::string& source) { m_source = source; }
    // Empty without a product.
    std::string GetRequestChecksum(const std::string& salt17) const;
    void SetStateCallback(StateCallback callback) { m_callback = std::move(callback); }

    std::string transactionId;
    std::string platformTransactionId;
    std::string receipt;
    std::string cartInstanceId;
    // The price the server asked when it refused the purchase for a price other than the one
    // the player was shown (the catalogue changed since it was read); -1 otherwise.
    int64_t changedPrice = -1;
    // The request went out but no answer came (a cut connection, a timeout): the server may have
    // charged it. Sent again under its transaction, it is charged at most once.
    bool answerLost = false;

private:
    // A rewarded ad-funded product counts the watched ad (kind "adSource") or
    // the claim (kind "claim"), in the product and in the saved claim record.
    void RecordFreeProductUse();

    std::vector<std::unique_ptr<RewardElementPostPurchase>> m_rewards;
    int32_t m_state = kCreated;
    int32_t m_previousState = kCreated;
    int32_t m_kind = kCurrency;
    ProductInfo* m_product = nullptr;
    std::string m_featureId;
    std::string m_source = "Store";
    StateCallback m_callback;
};

// A UUID without its dashes, letters upper-cased: 32 characters of 0-9 and A-F.
std::string FreshIdFromUuid(const std::string& uuid);

}  // namespace Tavo
