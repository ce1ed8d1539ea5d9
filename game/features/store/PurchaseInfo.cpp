/*
 * Keeps a purchase's rewards merged, guards its state and derives its request data and report
 * texts. After construction the state changes only through SetState, which checks the move, stores
 * it, sends the message, runs the callback and last counts the use of a free product. The purchase
 * owns its reward elements, and each points back to it. The product is a plain pointer that may be
 * null.
 */
#include "game/features/store/PurchaseInfo.h"

#include <algorithm>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/net/requests/RequestChecksums.h"
#include "game/net/requests/SignedRequests.h"

namespace Tavo {

bool RewardElementPostPurchase::Equals(const RewardElementPostPurchase& other) const
{
    return m_type == other.m_type;
}

GemRewardElementPostPurchase::GemRewardElementPostPurchase(PurchaseInfo* owner, std::string gemName, uint64_t amount)
    : RewardElementPostPurchase("gem", amount), m_gemName(std::move(gemName))
{
    SetOwner(owner);
}

bool GemRewardElementPostPurchase::Equals(const RewardElementPostPurchase& other) const
{
    const auto* gem = dynamic_cast<const GemRewardElementPostPurchase*>(&other);
    return gem != nullptr && GetType() == other.GetType() && gem->m_gemName == m_gemName;
}

PurchaseInfo::PurchaseInfo(ProductInfo* product, std::string transactionId_, int32_t kind, std::string featureId)
    : transactionId(std::move(transactionId_)), m_kind(kind), m_product(product), m_featureId(std::move(featureId))
{
}

// Takes the record's state directly, so neither message nor callback announces it. The transaction
// id and the cart id come from two separate freshId calls, and the product is null when the
// catalogue does not list the record's product id.
PurchaseInfo::PurchaseInfo(const PendingPurchaseRecord& record, ProductCatalogue& catalogue,
                           const std::function<std::string()>& freshId)
    : transactionId(freshId()),
      platformTransactionId(record.platformTransactionId),
      receipt(record.receipt),
      cartInstanceId(freshId()),
      m_state(record.state),
      m_previousState(record.state),
      m_kind(kCurrency),
      m_product(catalogue.FindProduct(record.productId))
{
}

PurchaseInfo::~PurchaseInfo() = default;

// Adding 100 coins and then 50 coins leaves one element of 150; the second element is destroyed
// once its amount is taken over. Null is ignored.
void PurchaseInfo::AddReward(std::unique_ptr<RewardElementPostPurchase> element)
{
    if (!element)
        return;
    for (auto& existing : m_rewards) {
        if (existing->Equals(*element)) {
            existing->AddAmount(element->GetAmount());
            return;
        }
    }
    element->SetOwner(this);
    m_rewards.push_back(std::move(element));
}

std::vector<RewardElementPostPurchase*> PurchaseInfo::GetRewards() const
{
    std::vector<RewardElementPostPurchase*> out;
    for (const auto& element : m_rewards)
        out.push_back(element.get());
    return out;
}

// Gems of different names are separate elements but share the type "gem", so 2 of one and 3 of
// another give 5. A type that was not granted gives 0.
uint64_t PurchaseInfo::GetRewardAmount(const std::string& type) const
{
    uint64_t sum = 0;
    for (const auto& element : m_rewards) {
        if (element->GetType() == type)
            sum += element->GetAmount();
    }
    return sum;
}

bool PurchaseInfo::SetState(int32_t state)
{
    if (state == m_state)
        return true;
    // Once the rewards are decided the purchase is over; a failed purchase
    // comes back only when the player retries it, so a late or repeated
    // platform answer can never reopen it.
    if (m_state == kRewardFailed || m_state == kRewarded)
        return false;
    // From 14, a move to 3 is refused while a move to 2 or 16 is accepted, so a payment whose
    // check failed can still be credited later.
    if (IsFinished() && state <= kUnused && state != kRetrying)
        return false;
    m_previousState = m_state;
    m_state = state;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(kMessageStateChanged, this);
    if (m_callback) {
        // The callback may replace itself while it runs.
        StateCallback callback = m_callback;
        callback(this);
    }
    // Runs after the message and the callback, so neither may destroy the purchase. Since 16 is
    // final, the use is counted at most once.
    if (state == kRewarded)
        RecordFreeProductUse();
    return true;
}

void PurchaseInfo::RecordFreeProductUse()
{
    auto* product = dynamic_cast<AdPurchasableProductInfo*>(m_product);
    if (product == nullptr || !product->IsFree())
        return;
    IAdProductServices* services = AdPurchasableProductInfo::GetServices();
    if (m_kind == kAdSource) {
        // The product is updated first because the saved record takes its time from the product.
        product->OnAdWatched();
        if (services != nullptr)
            services->RecordAdWatched(product->GetSku(), product->GetLastAdWatchedTime());
    } else if (m_kind == kClaim) {
        product->OnClaimed();
        if (services != nullptr)
            services->RecordClaim(product->GetSku(), product->GetLastClaimedTime());
    }
}

std::string PurchaseInfo::StateReportText(int32_t state)
{
    static const char* const kTexts[] = {"Payment Complete", nullptr, "Purchase Canceled", "Insufficient Funds",
                                         "Already Claimed", "No Internet", "Not Authorized", "SKU Invalid",
                                         "Service Unavailable", "Pending", "Payment Failed", "Validation Failed",
                                         "Reward Failed", "Reward Suceeded"};
    // The table starts at state 3: state 8 reads entry 5, "No Internet". State 4 has a null entry
    // and states 0 to 2 lie before the table, so these give the generic text.
    if (state >= kPaymentComplete && state <= kRewarded && kTexts[state - kPaymentComplete] != nullptr)
        return kTexts[state - kPaymentComplete];
    return "Generic Error";
}

std::string PurchaseInfo::GetRequestName() const
{
    return InternalPurchaseRequestType(m_kind);
}

std::string PurchaseInfo::GetRequestChecksum(const std::string& salt17) const
{
    return InternalPurchaseChecksum(m_product != nullptr, transactionId, m_product ? m_product->GetSku() : "",
                                    m_featureId, salt17);
}

std::string FreshIdFromUuid(const std::string& uuid)
{
    std::string out;
    out.reserve(32);
    for (char c : uuid) {
        if (c != '-')
            out.push_back(c);
    }
    return UppercaseString(out);
}

}  // namespace Tavo
