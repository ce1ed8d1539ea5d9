/*
 * Links the platform payment driver, the purchase list in the observer, the reward granter and the
 * host. A purchase goes out through StartPurchase, its payment comes back in OnPurchaseSucceeded,
 * and ValidateReceipt queues a task that answers through the IReceiptValidationHost methods. The
 * grant or refusal of an order has to come before OnReceiptValidated, which settles a purchase
 * still without its rewards as failed for good. The collaborators are held by reference and must
 * outlive the controller.
 */
#include "game/features/store/PurchaseFlowController.h"

#include <memory>

#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/PurchaseRewardGranter.h"
#include "game/features/store/StoreHost.h"

namespace Tavo {

// The pending product id starts from the one the host remembers, so a validation that ends before
// any StartPurchase call still has a product id to fall back on.
PurchaseFlowController::PurchaseFlowController(IPurchaseDriver& driver, IStoreHost& host, ProductCatalogue& catalogue,
                                               PurchaseObserver& observer, PurchaseRewardGranter& granter,
                                               CurrencyManager& currencies)
    : m_driver(driver),
      m_host(host),
      m_catalogue(catalogue),
      m_observer(observer),
      m_granter(granter),
      m_currencies(currencies),
      m_pendingStoreProductId(host.GetRecentlyPurchasedSku())
{
    m_driver.SetPaymentMonitor(this);
}

PurchaseFlowController::~PurchaseFlowController()
{
    // The driver was given a plain pointer to this object; without the reset it could call into a
    // destroyed monitor.
    m_driver.SetPaymentMonitor(nullptr);
}

void PurchaseFlowController::StartPurchase(PurchaseInfo& purchase)
{
    const std::string storeProductId = purchase.GetProduct() ? purchase.GetProduct()->GetStoreProductId() : "";
    if (!m_host.IsNetworkReachable()) {
        m_observer.OnStorePurchaseFailed(storeProductId, purchase.transactionId, kPaymentNoNetwork);
        return;
    }
    // Stored before the driver is called, so that an answer given during the call already finds
    // the id in place. The transaction id goes along because the observer looks up an answer's tag
    // as a transaction id.
    m_pendingStoreProductId = storeProductId;
    m_host.SetRecentlyPurchasedSku(storeProductId);
    m_driver.Purchase(storeProductId, purchase.transactionId);
}

bool PurchaseFlowController::ValidateReceipt(const std::string& platformTransactionId, const std::string& receipt)
{
    PurchaseInfo* purchase = m_observer.FindPurchaseByPlatformTransactionId(platformTransactionId);
    if (purchase == nullptr)
        return false;
    // The board id has to be set before the task is built, since the task takes the feature id as
    // a constructor argument.
    if (purchase->GetProduct() && purchase->GetProduct()->GetProductType() == "premiumboard")
        purchase->SetFeatureId(m_host.GetPremiumSpinBoardId());
    // The task answers through *this, so the controller has to stay alive until the queued check
    // has ended.
    m_host.AddTaskSequence("ValidateReceipt",
                           std::make_unique<VXValidateReceiptTask>(m_host.GetNetworkService(), m_host.GetUrlManager(),
                                                                   *this, platformTransactionId, receipt,
                                                                   purchase->GetFeatureId()));
    return true;
}

void PurchaseFlowController::OnPurchaseSucceeded(IPurchaseDriver& driver, const std::string& productId,
                                                 const std::string& tag, const std::string& platformTransactionId,
                                                 const std::string& receipt)
{
    (void)driver;
    // The purchase holds the receipt first so that the check finds it; the
    // request itself leaves on a later frame.
    if (m_observer.OnStorePurchaseSucceeded(productId, tag, platformTransactionId, receipt) != nullptr)
        ValidateReceipt(platformTransactionId, receipt);
}

void PurchaseFlowController::OnPurchaseFailed(IPurchaseDriver& driver, const std::string& productId,
                                              const std::string& tag, int32_t failureType)
{
    (void)driver;
    m_observer.OnStorePurchaseFailed(productId, tag, failureType);
}

void PurchaseFlowController::OnPurchaseDeferred(IPurchaseDriver& driver, const std::string& productId,
                                                const std::string& tag)
{
    (void)driver;
    // A deferred payment is handled as a failure and puts the purchase in state 12, which counts
    // as finished. SetState still allows the move from 12 to 16, so a later approval can be
    // credited.
    m_observer.OnStorePurchaseFailed(productId, tag, kPaymentDeferred);
}

void PurchaseFlowController::SetInventoryFromServer(const StructuredData::Node* inventory)
{
    m_host.SetInventoryFromServer(inventory);
}

void PurchaseFlowController::UpdateWalletFromServer(const StructuredData::Node& wallet)
{
    m_currencies.UpdateBalancesFromServerJson(&wallet, "Server sync", "IAP Purchase", "", "", true);
}

int32_t PurchaseFlowController::CurrentPaidSpins() const
{
    return m_host.GetSpinCount();
}

void PurchaseFlowController::SetPaidSpins(int32_t spins)
{
    m_host.SetPaidSpins(spins);
}

// An order id may be either the platform's transaction id or the game's own; the platform's is
// tried first. An unknown id gives null, and the callers below then change nothing.
PurchaseInfo* PurchaseFlowController::PurchaseOfOrder(const std::string& orderId) const
{
    PurchaseInfo* purchase = m_observer.FindPurchaseByPlatformTransactionId(orderId);
    return purchase != nullptr ? purchase : m_observer.FindPurchaseByTransactionId(orderId);
}

IReceiptValidationHost::PurchaseRecord PurchaseFlowController::FindPurchase(const std::string& orderId) const
{
    PurchaseRecord record;
    if (const PurchaseInfo* purchase = PurchaseOfOrder(orderId)) {
        record.found = true;
        // A known order can lack a product, so found and hasProduct are told apart and the type
        // stays empty without one.
        record.hasProduct = purchase->GetProduct() != nullptr;
        record.productType = record.hasProduct ? purchase->GetProduct()->GetProductType() : std::string();
    }
    return record;
}

void PurchaseFlowController::GrantSpinBoard(const std::string& orderId, const StructuredData::Node& spinBoard)
{
    if (PurchaseInfo* purchase = PurchaseOfOrder(orderId))
        m_granter.GrantPremiumSpinBoard(*purchase, &spinBoard);
}

bool PurchaseFlowController::GrantRewards(const std::string& orderId, const StructuredData::Node& rewards)
{
    PurchaseInfo* purchase = PurchaseOfOrder(orderId);
    return purchase != nullptr && m_granter.GrantRewards(*purchase, &rewards);
}

void PurchaseFlowController::TrackChestPurchase(const std::string& orderId)
{
    if (const PurchaseInfo* purchase = PurchaseOfOrder(orderId))
        m_observer.ReportPurchaseRewards(*purchase);
}

void PurchaseFlowController::RefuseOrder(const std::string& orderId, const std::string& reason)
{
    // A product the server does not sell is told as such; any other refusal is left to end as
    // not credited when the validation completes.
    if (reason != "Invalid Product")
        return;
    // State 10 is what OnReceiptValidated later reads to skip the spend, the revenue and the
    // reward-failed state.
    if (PurchaseInfo* purchase = PurchaseOfOrder(orderId))
        purchase->SetState(PurchaseInfo::kInvalidProduct);
}

// FinishTransaction comes before the purchase is looked up, so a validated transaction is closed
// even when no purchase holds it.
void PurchaseFlowController::OnReceiptValidated(const std::string& platformTransactionId,
                                                const std::string& corvaneId)
{
    m_host.StampLastPurchaseTime(corvaneId);
    // The server holds the purchase now: the store may forget it.
    m_driver.FinishTransaction(platformTransactionId);

    PurchaseInfo* purchase = m_observer.FindPurchaseByPlatformTransactionId(platformTransactionId);
    // Spend and revenue belong to the product of this transaction; the
    // remembered product id only stands in for a purchase without one.
    const ProductInfo* product = purchase != nullptr ? purchase->GetProduct() : nullptr;
    if (product == nullptr) {
        if (m_pendingStoreProductId.empty())
            m_pendingStoreProductId = m_host.GetRecentlyPurchasedSku();
        product = m_catalogue.FindProduct(m_pendingStoreProductId);
    }
    // A product the server refused was not sold: it is no spend and no revenue.
    const bool refused = purchase != nullptr && purchase->GetState() == PurchaseInfo::kInvalidProduct;
    if (product != nullptr && !refused) {
        m_host.RecordPurchase(product->GetUsdPrice());
        m_host.ReportRevenue(product->GetStoreProductId(), product->GetUsdPrice());
    }
    if (purchase == nullptr)
        return;
    // An answer that credited nothing for this transaction (a premium board
    // without its board, no entry for it) ends the purchase instead of
    // leaving it waiting for a reply that already came; a product the server
    // refused keeps being told as refused.
    if (refused)
        return;
    // For example, a purchase still in state 3 moves to 15 here, and a grant that arrived
    // afterwards could no longer move it to 16.
    if (!purchase->IsRewarded())
        purchase->SetState(PurchaseInfo::kRewardFailed);
    // Called once the state is settled. The observer builds its report from the rewards credited
    // by now, and a purchase that ended in 15 is reported too.
    m_observer.OnTransactionValidated(platformTransactionId);
}

void PurchaseFlowController::OnReceiptValidationFailed(const std::string& platformTransactionId)
{
    m_observer.OnValidationFailed(platformTransactionId);
}

void PurchaseFlowController::ReadSharedReplyParts(const StructuredData& reply)
{
    m_host.ReadSharedReplyParts(reply, true);
}

}  // namespace Tavo
