/*
 * Sends store purchases and reward claims to the game server and applies its answers. Purchase,
 * RetryPurchase and a completed rewarded ad all lead to SendInternalPurchaseRequest, which records
 * the purchase with the observer, keeps some kinds on the device and queues the network task.
 * OnInternalPurchaseResponse takes the reply: a success updates inventory, wallet and rewards,
 * anything else becomes a failure state on the purchase. The transaction id ties these steps
 * together, and a kept transaction is forgotten once it is answered or ended.
 */
#include "game/features/store/InternalPurchaseGateway.h"

#include <cmath>
#include <memory>

#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/InternalPurchaseTask.h"
#include "game/features/store/KeptClaims.h"
#include "game/features/store/KeptCurrencyPurchases.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/PurchaseRewardGranter.h"
#include "game/features/store/StoreHost.h"

namespace Tavo {

InternalPurchaseGateway::InternalPurchaseGateway(IStoreHost& host, ProductCatalogue& catalogue,
                                                 PurchaseObserver& observer, PurchaseRewardGranter& granter,
                                                 CurrencyManager& currencies)
    : m_host(host), m_catalogue(catalogue), m_observer(observer), m_granter(granter), m_currencies(currencies)
{
}

PurchaseInfo* InternalPurchaseGateway::SendInternalPurchaseRequest(ProductInfo* product,
                                                                   const std::string& transactionId, int32_t kind,
                                                                   const std::string& cartInstanceId,
                                                                   const std::string& featureId)
{
    // The purchase must exist first, because the kept record takes its cart instance id from it
    // and the task works on it. A null product is still sent, but nothing is kept for it.
    PurchaseInfo* purchase = m_observer.CreatePurchase(product, transactionId, kind, cartInstanceId, featureId);
    // A currency purchase is on the device with its transaction before it leaves.
    if (kind == PurchaseInfo::kCurrency && product != nullptr) {
        KeptCurrencyPurchases::GetInstance().Keep(
            {transactionId, product->GetSku(), purchase->cartInstanceId, featureId});
        m_host.SaveUserData();
    }
    // So is a reward claim: its answer may be lost, and it goes again under the same transaction.
    if (KeptClaims::IsKeptKind(kind) && product != nullptr) {
        KeptClaims::GetInstance().Keep({transactionId, kind, product->GetSku(), featureId});
        m_host.SaveUserData();
    }
    // Queued only after the saves above; the other way round, a request could leave with no trace
    // of its transaction on the device.
    m_host.AddTaskSequence("InternalPurchase",
                           std::make_unique<InternalPurchaseTask>(m_host.GetNetworkService(), m_host.GetUrlManager(),
                                                                  *this, *purchase));
    return purchase;
}

PurchaseInfo* InternalPurchaseGateway::Purchase(ProductInfo* product, int32_t kind, const std::string& cartInstanceId,
                                                const std::string& featureId)
{
    // A premium board purchase carries the host's current board id as its feature id, and the
    // caller's featureId is ignored.
    const bool premium = product != nullptr && product->GetProductType() == "premiumboard";
    return SendInternalPurchaseRequest(product, m_observer.NewFreshId(), kind, cartInstanceId,
                                       premium ? m_host.GetPremiumSpinBoardId() : featureId);
}

// Sends the recorded product, kind, cart and feature again under the same transaction id, where
// Purchase would draw a fresh one. An unknown id sends nothing and returns null.
PurchaseInfo* InternalPurchaseGateway::RetryPurchase(const std::string& transactionId)
{
    PurchaseInfo* purchase = m_observer.FindPurchaseByTransactionId(transactionId);
    if (purchase == nullptr)
        return nullptr;
    return SendInternalPurchaseRequest(purchase->GetProduct(), transactionId, purchase->GetKind(),
                                       purchase->cartInstanceId, purchase->GetFeatureId());
}

PurchaseInfo* InternalPurchaseGateway::InitiateADPurchaseForProduct(const std::string& sku,
                                                                    const std::string& cartInstanceId)
{
    ProductInfo* product = m_catalogue.FindProduct(sku);
    if (product == nullptr)
        return nullptr;
    // Created before the ad is shown, so the caller gets a purchase to follow at once. No request
    // goes to the server until the ad reports a reward.
    PurchaseInfo* purchase =
        m_observer.CreatePurchase(product, m_observer.NewFreshId(), PurchaseInfo::kAdSource, cartInstanceId, "");
    // The ad network may report more than once; only the first report counts.
    auto reported = std::make_shared<bool>(false);
    m_host.ShowRewardedAd(kAdPlacementStoreSku, product->GetProductType(),
                          [this, purchase, cartInstanceId, reported](bool rewarded) {
                              // The flag lives behind a shared pointer, so copies of this callback
                              // see the same value. The callback also holds this gateway and the
                              // purchase by plain pointer, so both must still exist when the ad
                              // reports.
                              if (*reported)
                                  return;
                              *reported = true;
                              // An ad that gave no reward and a purchase that could not be
                              // completed end the same way, as a failed purchase.
                              if (!rewarded || !CompleteAdPurchase(purchase, cartInstanceId))
                                  FailPurchase(purchase);
                          });
    return purchase;
}

bool InternalPurchaseGateway::CompleteAdPurchase(PurchaseInfo* purchase, const std::string& cartInstanceId)
{
    if (purchase == nullptr || purchase->GetProduct() == nullptr)
        return false;
    // The watched ad stands in for payment. The request below reuses the transaction id drawn
    // before the ad, so the ad and the claim belong to one transaction.
    purchase->SetState(PurchaseInfo::kPaymentComplete);
    SendInternalPurchaseRequest(purchase->GetProduct(), purchase->transactionId, PurchaseInfo::kAdSource,
                                cartInstanceId, "");
    return true;
}

// Drops only a kept currency purchase, and saves only when Forget returns true. A kept claim is
// not touched here; it stays until its answer arrives.
void InternalPurchaseGateway::EndTransaction(const PurchaseInfo& purchase)
{
    if (KeptCurrencyPurchases::GetInstance().Forget(purchase.transactionId))
        m_host.SaveUserData();
}

void InternalPurchaseGateway::FailPurchase(PurchaseInfo* purchase)
{
    // Reachability is read at the moment of failure, so an ad that fails while the device is
    // offline shows as a network problem.
    if (purchase != nullptr)
        purchase->SetState(m_host.IsNetworkReachable() ? PurchaseInfo::kFailed : PurchaseInfo::kNoNetwork);
}

// Reasons are compared exactly, including case. An empty or unknown reason falls through to the
// general failure.
int32_t InternalPurchaseGateway::StateOfRefusal(const std::string& reason)
{
    if (reason == "Insufficient balance")
        return PurchaseInfo::kInsufficientFunds;
    // The server's word for a product it does not sell, in either of the forms it uses.
    if (reason == "Invalid Currency" || reason == "Invalid product" || reason == "Invalid Product")
        return PurchaseInfo::kInvalidProduct;
    // Refused at the price shown: the purchase ends as one the player cannot make at that price,
    // with the price asked kept to tell.
    if (reason == kPriceChanged)
        return PurchaseInfo::kInsufficientFunds;
    // OnInternalPurchaseResponse also uses this state to decide whether to correct a free
    // product's timer.
    if (reason == "already claimed")
        return PurchaseInfo::kAlreadyClaimed;
    return PurchaseInfo::kFailed;
}

// Returns the price named in the reply, or -1 when there is no usable one. A price in another
// currency than the product's does not count, as the two amounts could not be compared.
int64_t InternalPurchaseGateway::AskedPrice(const StructuredData& reply, const ProductInfo* product)
{
    if (product == nullptr || reply.GetString("$.currencyType", "") != product->GetCurrencyType())
        return -1;
    const std::string text = reply.GetString("$.price", "");
    // Digits only, so signs, decimals and exponents are refused. The limit of 12 characters keeps
    // the number well inside 64 bits, so the conversion below cannot throw.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoll(text);
}

int64_t InternalPurchaseGateway::ChangedPrice(const StructuredData& reply, const ProductInfo* product) const
{
    const int64_t asked = AskedPrice(reply, product);
    // Also covers a null product, for which AskedPrice gives -1, so the product can be used below.
    if (asked < 0)
        return -1;
    const int32_t type = CurrencyAccount::GetCurrencyTypeFromString(product->GetCurrencyType());
    // The fraction is cut off because the asked price and the balance are whole numbers. With 100
    // shown and 120 asked, a balance of 110 returns 120, while a balance of 90 returns -1.
    const int64_t shown = static_cast<int64_t>(std::trunc(product->GetPrice()));
    // Short of the shown price too, the player is told so; only a balance that covers what was
    // shown but not what was asked means the price moved under the player.
    if (asked == shown || type < 0 || type >= CurrencyManager::kCurrencyCount || m_currencies.GetBalance(type) < shown)
        return -1;
    return asked;
}

void InternalPurchaseGateway::OnInternalPurchaseResponse(PurchaseInfo* purchase, const StructuredData* reply)
{
    // Without a reply nothing is known of the outcome, so the kept transaction must stay for
    // another try.
    if (purchase == nullptr || reply == nullptr)
        return;
    // Answered: what it charged and granted is applied below, and the save that forgets the
    // kept transaction holds it.
    KeptCurrencyPurchases::GetInstance().Forget(purchase->transactionId);
    // Remembered for the save at the end, because forgetting a claim changes what has to be on the
    // device.
    const bool claimAnswered = KeptClaims::GetInstance().Forget(purchase->transactionId);
    const std::string status = reply->GetString("$.status", "");
    ProductInfo* product = purchase->GetProduct();
    // The spelling with two l's is what the code matches here and again further down; both places
    // must stay the same.
    if (status == "successfull") {
        m_host.SetInventoryFromServer(reply->GetObject("$.inventory"));
        if (const auto* wallet = reply->GetObject("$.wallet")) {
            // Read before the wallet is applied, so that a wallet without a whole-number spins
            // member leaves the count at its earlier value.
            const int32_t spinsBefore = m_host.GetSpinCount();
            m_currencies.UpdateBalancesFromServerJson(wallet, "Server sync", "StoreInternalPurchase",
                                                      "Non-IAP Purchase", "", true);
            const auto* spins = wallet->FindMember("spins");
            m_host.SetPaidSpins(spins && spins->IsInt64() ? static_cast<int32_t>(spins->GetInt64Value())
                                                          : spinsBefore);
        }
        if (product != nullptr && product->GetProductType() == "premiumboard") {
            m_granter.GrantPremiumSpinBoard(*purchase, reply->GetObject("$.spinBoard"));
        } else {
            // Only spins bought with currency1 are reported as this flow. The check for an empty
            // reward list must come before front(), which needs at least one element.
            if (product != nullptr && product->GetCurrencyType() == "currency1" &&
                product->GetProductType() == "spins" && !product->GetRewardElements().empty())
                m_host.TrackSpinsFlow("Goldbar Purchase", product->GetSku(), "",
                                      static_cast<int64_t>(product->GetRewardElements().front()->GetGuaranteedAmount()));
            m_granter.GrantRewards(*purchase, reply->GetObject("$.rewards"));
        }
    } else {
        // A reason is read only for these two statuses. Any other status leaves it empty, and the
        // purchase ends as kFailed.
        const std::string reason = status == "error" || status == "failed" ? reply->GetString("$.reason", "") : "";
        // The server tells when the free product was last claimed, so its timer shows the truth.
        auto* free = dynamic_cast<AdPurchasableProductInfo*>(product);
        // Only a free product claimed outside a feature has its timer corrected. With a server
        // time of 1000 and an activation period of 3600 it is next available at 4600; without a
        // whole-number time in the reply, the claim counts from the current app time.
        if (StateOfRefusal(reason) == PurchaseInfo::kAlreadyClaimed && free != nullptr && free->IsFree() &&
            purchase->GetFeatureId().empty()) {
            const StructuredData::Node* root = reply->GetRoot();
            const StructuredData::Node* set = root != nullptr ? root->FindMember("freeChestLastSetTime") : nullptr;
            free->SetLastClaimedTime(set != nullptr && set->IsInt64()
                                         ? set->GetInt64Value()
                                         : static_cast<int64_t>(std::trunc(m_host.GetAppTime())));
        }
        // A refusal over the price keeps the asked price whatever the balance is. A plain
        // shortfall keeps it only if ChangedPrice finds that the balance covered the shown price.
        if (reason == kPriceChanged)
            purchase->changedPrice = AskedPrice(*reply, product);
        else if (StateOfRefusal(reason) == PurchaseInfo::kInsufficientFunds)
            purchase->changedPrice = ChangedPrice(*reply, product);
        // Set after changedPrice, so code that acts on the new state finds the price already in
        // place.
        purchase->SetState(StateOfRefusal(reason));
        // Only refused chests are reported, and by now the purchase holds its final state.
        if (product != nullptr && product->GetProductType() == "chest")
            m_observer.ReportPurchaseError(*purchase);
    }
    // Quest claims carry their own progress only when they failed.
    m_host.ReadSharedReplyParts(*reply, status != "successfull" || purchase->GetKind() != PurchaseInfo::kQuestClaim);
    // Comes last, so that this save holds the forgotten transaction together with everything the
    // reply changed. Saved earlier, a stop in between could lose a grant whose transaction is no
    // longer kept.
    if (purchase->GetKind() == PurchaseInfo::kCurrency || claimAnswered)
        m_host.SaveUserData();
}

}  // namespace Tavo
