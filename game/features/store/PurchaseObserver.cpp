/*
 * Owns the list of purchases, matches the platform store's answers to them and sends the purchase
 * events and reports. A payment is matched by platform transaction id, then, as a failure is, by
 * tag and by product; an answer that matches nothing becomes a pending record. After a receipt
 * check the flow controller calls OnTransactionValidated, whose report takes its quantity from the
 * rewards on the purchase, so these have to be added before. Purchases are held by unique_ptr, so
 * pointers handed out stay valid while the list grows.
 */
#include "game/features/store/PurchaseObserver.h"

#include <cstdlib>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/curves/GameConstants.h"
#include "TavoAppFramework/core/hashing/SHA1.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/StoreHost.h"

namespace Tavo {

namespace {

constexpr int32_t kEventPurchaseError = 3717;
constexpr int32_t kEventPurchase = 3649;
constexpr int32_t kEventPurchaseRewards = 3650;
constexpr int32_t kEventAdChestReward = 3730;
constexpr int32_t kEventPremiumBoard = 4125;

// False also without a product, which lets callers use GetProduct() right after this check.
bool IsRealMoney(const PurchaseInfo& purchase)
{
    return purchase.GetProduct() != nullptr && purchase.GetProduct()->GetCurrencyType() == "iap";
}

std::string ObserverCount(uint64_t value)
{
    return FormatString("%lld", static_cast<long long>(value));
}

}  // namespace

PurchaseObserver::PurchaseObserver(IStoreHost& host, CurrencyManager& currencies)
    : m_host(host), m_currencies(currencies)
{
}

PurchaseObserver::~PurchaseObserver() = default;

std::string PurchaseObserver::NewFreshId()
{
    return FreshIdFromUuid(m_host.CreateUuid());
}

// A transaction id that is already listed returns the existing purchase: product, kind and feature
// id are then ignored and its state is kept. The cart id is replaced in both cases, with a fresh
// one when none is given.
PurchaseInfo* PurchaseObserver::CreatePurchase(ProductInfo* product, const std::string& transactionId, int32_t kind,
                                               const std::string& cartInstanceId, const std::string& featureId)
{
    PurchaseInfo* purchase = FindPurchaseByTransactionId(transactionId);
    if (purchase == nullptr) {
        m_purchases.push_back(std::make_unique<PurchaseInfo>(product, transactionId, kind, featureId));
        purchase = m_purchases.back().get();
        // The purchase is listed before it starts, so whoever handles the state message can
        // already find it by its transaction id; its cart id is not set until after that.
        purchase->SetState(PurchaseInfo::kStarted);
    }
    purchase->cartInstanceId = cartInstanceId.empty() ? NewFreshId() : cartInstanceId;
    m_lastTransactionId = purchase->transactionId;
    return purchase;
}

PurchaseInfo* PurchaseObserver::AddPurchase(std::unique_ptr<PurchaseInfo> purchase)
{
    if (!purchase)
        return nullptr;
    for (const auto& listed : m_purchases) {
        if (listed.get() == purchase.get())
            return listed.get();
    }
    m_purchases.push_back(std::move(purchase));
    return m_purchases.back().get();
}

// Only one step back is kept: setting A, then B, then null leaves B as the previous purchase and
// none as the current one.
void PurchaseObserver::SetCurrentPurchase(PurchaseInfo* purchase)
{
    m_previous = m_current;
    m_current = purchase;
}

PurchaseInfo* PurchaseObserver::FindPurchaseByTransactionId(const std::string& transactionId) const
{
    for (const auto& purchase : m_purchases) {
        if (purchase->transactionId == transactionId)
            return purchase.get();
    }
    return nullptr;
}

PurchaseInfo* PurchaseObserver::FindPurchaseByPlatformTransactionId(const std::string& platformTransactionId) const
{
    // Purchases without a payment hold an empty id, so an empty search would otherwise return the
    // first unpaid one.
    if (platformTransactionId.empty())
        return nullptr;
    for (const auto& purchase : m_purchases) {
        if (purchase->platformTransactionId == platformTransactionId)
            return purchase.get();
    }
    return nullptr;
}

// Finds the purchase a store answer belongs to, by tag first and then by product. Only real-money
// purchases that hold no platform transaction id yet are taken, so one payment cannot overwrite
// another's id and receipt.
PurchaseInfo* PurchaseObserver::FindStorePurchase(const std::string& tag, const std::string& storeProductId) const
{
    if (!tag.empty()) {
        // A purchase that already holds a payment takes no second one: that
        // payment becomes a record of its own and is credited on its own.
        PurchaseInfo* tagged = FindPurchaseByTransactionId(tag);
        if (tagged != nullptr && IsRealMoney(*tagged) && tagged->platformTransactionId.empty())
            return tagged;
    }
    // Reached for an empty tag and for a tag that did not qualify. With two open purchases of the
    // same product, the one added first takes the answer.
    for (const auto& purchase : m_purchases) {
        if (IsRealMoney(*purchase) && purchase->platformTransactionId.empty() && !purchase->IsFinished() &&
            purchase->GetProduct()->GetStoreProductId() == storeProductId)
            return purchase.get();
    }
    return nullptr;
}

// Gives the purchase that now holds the payment, or null when the payment was only put on the
// pending list; the flow controller starts the receipt check only for a purchase.
PurchaseInfo* PurchaseObserver::OnStorePurchaseSucceeded(const std::string& storeProductId, const std::string& tag,
                                                         const std::string& platformTransactionId,
                                                         const std::string& receipt)
{
    // A store delivers an unfinished transaction again (after a restart or a
    // failed validation): it stays with the purchase that already holds it.
    PurchaseInfo* purchase = FindPurchaseByPlatformTransactionId(platformTransactionId);
    if (purchase == nullptr)
        purchase = FindStorePurchase(tag, storeProductId);
    if (purchase == nullptr) {
        // State 3 goes into the record, so a purchase built from it starts out as paid.
        m_pendingRecords.push_back({storeProductId, platformTransactionId, receipt, PurchaseInfo::kPaymentComplete});
        return nullptr;
    }
    purchase->platformTransactionId = platformTransactionId;
    purchase->receipt = receipt;
    // Refused without effect when the purchase already finished, for example in 12 or 14. The id
    // and receipt set above stay, so the check can still find it and a move to 16 remains
    // possible.
    purchase->SetState(PurchaseInfo::kPaymentComplete);
    // A payment adopted for a product the catalogue no longer lists has none.
    const ProductInfo* product = purchase->GetProduct();
    if (product != nullptr && product->GetProductType() == "spins" && !product->GetRewardElements().empty())
        m_host.TrackSpinsFlow("MTX", product->GetSku(), "",
                              static_cast<int64_t>(product->GetRewardElements().front()->GetGuaranteedAmount()));
    return purchase;
}

int32_t PurchaseObserver::StateOfFailure(int32_t failureType)
{
    switch (failureType) {
    case kPaymentCancelled: return PurchaseInfo::kCancelled;
    case kPaymentNotAllowed: return PurchaseInfo::kNotAuthorized;
    case kPaymentServiceUnavailable: return PurchaseInfo::kServiceUnavailable;
    case kPaymentDeferred: return PurchaseInfo::kDeferred;
    case kPaymentInvalidProduct: return PurchaseInfo::kInvalidProduct;
    case kPaymentNoNetwork: return PurchaseInfo::kNoNetwork;
    default: return PurchaseInfo::kFailed;
    }
}

void PurchaseObserver::OnStorePurchaseFailed(const std::string& storeProductId, const std::string& tag,
                                             int32_t failureType)
{
    const int32_t state = StateOfFailure(failureType);
    PurchaseInfo* purchase = FindStorePurchase(tag, storeProductId);
    if (purchase == nullptr) {
        // A failure that matches no purchase is kept too, with an empty transaction id and
        // receipt, and sends no error event.
        m_pendingRecords.push_back({storeProductId, std::string(), std::string(), state});
        return;
    }
    // The state comes first because the error event reads its text from the purchase:
    // kPaymentNoNetwork gives state 8 and so "No Internet".
    purchase->SetState(state);
    ReportPurchaseError(*purchase);
}

// State 14 leaves the platform id and receipt in place, so the same payment delivered again finds
// this purchase. A purchase already in 15 or 16 stays as it is.
void PurchaseObserver::OnValidationFailed(const std::string& platformTransactionId)
{
    if (PurchaseInfo* purchase = FindPurchaseByPlatformTransactionId(platformTransactionId))
        purchase->SetState(PurchaseInfo::kValidationFailed);
}

void PurchaseObserver::OnTransactionValidated(const std::string& platformTransactionId)
{
    if (PurchaseInfo* purchase = FindPurchaseByPlatformTransactionId(platformTransactionId))
        SendPurchaseReport(*purchase);
}

// Looks the type up as a currency key and gives its internal name; a type that is no such key
// passes unchanged.
std::string PurchaseObserver::ReportedProductType(const std::string& productType)
{
    const auto& names = CurrencyNamesByKey();
    const auto it = names.find(productType);
    return it == names.end() ? productType : it->second.internalName;
}

// Name and balance alternate in one comma-separated line: two currencies a and b holding 100 and 5
// give "a,100,b,5". The order is that of the currency numbers from 0.
std::string PurchaseObserver::WalletText(const CurrencyManager& currencies)
{
    std::string text;
    for (int32_t type = 0; type < CurrencyManager::kCurrencyCount; ++type) {
        if (type > 0)
            text += ',';
        text += ReportedProductType(CurrencyManager::GetCurrencyString(type)) + "," +
                FormatString("%lld", static_cast<long long>(currencies.GetBalance(type)));
    }
    return text;
}

// Sends nothing without a product or while tracking is not allowed. The event's values carry no
// names, so their order must be kept. The amount is what the purchase was credited so far, which
// is 0 when the payment failed before any grant.
void PurchaseObserver::ReportPurchaseError(const PurchaseInfo& purchase)
{
    const ProductInfo* product = purchase.GetProduct();
    if (product == nullptr || !m_host.IsTrackingAllowed())
        return;
    m_host.TrackCustomEvent(
        kEventPurchaseError,
        {ReportedProductType(product->GetProductType()), product->GetSku(),
         ObserverCount(purchase.GetRewardAmount(product->GetProductType())),
         FormatString("%lf", static_cast<double>(product->GetUsdPrice())),
         PurchaseInfo::StateReportText(purchase.GetState()), WalletText(m_currencies),
         FormatString("%lld", static_cast<long long>(m_currencies.GetBalance(0))), m_host.GetDeviceId(),
         m_host.GetUserId(), SHA1HexOfString(purchase.platformTransactionId)});
}

void PurchaseObserver::SendPurchaseReport(const PurchaseInfo& purchase)
{
    const ProductInfo* product = purchase.GetProduct();
    if (product == nullptr)
        return;
    // The quantity is what was granted, not what the product offers, and counts only rewards of
    // the product's own type: a purchase that ended without rewards reports 0.
    const uint64_t quantity = purchase.GetRewardAmount(product->GetProductType());
    const std::string type = ReportedProductType(product->GetProductType());
    // The host adds the environment, XP, purchase count and country it owns.
    m_host.SubmitPurchaseReport({
        {"SNSUserID", m_host.GetUserId()},
        {"SessionID", m_host.GetSessionId()},
        {"DeviceID", m_host.GetDeviceId()},
        {"SKU", FormatString("%lld", std::strtoll(product->GetSku().c_str(), nullptr, 10))},
        {"SKUType", type},
        {"CartInstanceID", purchase.cartInstanceId},
        {"MetricsType", "Ecomm"},
        {"ProductName", "VantrelleKrusp"},
        {"Channel", "AppleAppStore"},
        {"PlatformName", "iOS"},
        {"Quantity", ObserverCount(quantity)},
        {"DollarAmount", FormatString("%lf", static_cast<double>(product->GetUsdPrice()))},
    });
    // The purchase's tracking goes like every other event: only while the player allows it. The
    // tracking is not switched on around it for a player who switched it off, which would send
    // the purchase against the player's own setting.
    m_host.TrackCustomEvent(kEventPurchase,
                            {type, product->GetSku(), ObserverCount(quantity),
                             FormatString("%f", static_cast<double>(product->GetUsdPrice())),
                             FormatString("%f", static_cast<double>(product->GetFullUsdPrice())),
                             FormatString("%lf", m_host.GetLifetimeSpend()), purchase.GetSource(), m_host.GetDeviceId(), m_host.GetUserId(), m_host.GetSessionId()});
}

void PurchaseObserver::ReportPurchaseRewards(const PurchaseInfo& purchase)
{
    const ProductInfo* product = purchase.GetProduct();
    if (product == nullptr || !m_host.IsTrackingAllowed())
        return;
    // Real-money products report their dollar price, others the price in their own currency; the
    // currency type sent last tells which it was.
    const double price = product->GetCurrencyType() == "iap" ? product->GetUsdPrice() : product->GetPrice();
    m_host.TrackCustomEvent(kEventPurchaseRewards,
                            {product->GetTitle(), ObserverCount(purchase.GetRewardAmount("coins")),
                             ObserverCount(purchase.GetRewardAmount("gem")),
                             ObserverCount(purchase.GetRewardAmount("currency3")),
                             ObserverCount(purchase.GetRewardAmount("currency2")),
                             ObserverCount(purchase.GetRewardAmount("currency1")), FormatString("%lf", price),
                             m_host.GetDeviceId(), m_host.GetUserId(), product->GetCurrencyType()});
    if (purchase.GetKind() == PurchaseInfo::kAdSource)
        m_host.TrackCustomEvent(kEventAdChestReward,
                                {"MysteryChest", "", "MysteryChest", "1 MysteryChest", "Video Completed",
                                 FormatString("%lf", m_host.GetLifetimeSpend()), "DefaultRewardedVideo", m_host.GetDeviceId(), m_host.GetUserId(),
                                 m_host.GetSessionId()});
}

void PurchaseObserver::ReportPremiumBoardPurchase(const PurchaseInfo& purchase)
{
    const ProductInfo* product = purchase.GetProduct();
    if (product == nullptr)
        return;
    const auto rewards = product->GetRewardElements();
    const int32_t reward = rewards.empty() ? 0 : static_cast<int32_t>(rewards.front()->GetGuaranteedAmount());
    std::string channel = "GoldBars";
    double price = product->GetPrice();
    // Free is tested before the currency type, so a free product is reported as "FTUE" at price 0
    // even if its currency type is "iap".
    if (product->IsFree()) {
        channel = "FTUE";
        price = 0.0;
    } else if (product->GetCurrencyType() == "iap") {
        channel = "Purchase";
        price = product->GetUsdPrice();
    }
    // The reward and the current spin count share one value: a reward of 50 at 120 spins gives
    // "50-120". A product without reward elements sends 0 as its reward, here and in the spins
    // flow below.
    m_host.TrackCustomEvent(kEventPremiumBoard,
                            {purchase.GetFeatureId(), channel, FormatString("%lf", price),
                             FormatString("%lf", m_host.GetAppTime()), "",
                             FormatString("%d-%d", reward, m_host.GetSpinCount()), "", m_host.GetDeviceId(),
                             m_host.GetUserId(), m_host.GetSessionId()});
    m_host.TrackSpinsFlow("MTX", product->GetSku(), "Premium SpinBoard Purchased", reward);
}

}  // namespace Tavo
