/*
 * Takes a product from the spin board to a started purchase, and opens the spin board once a
 * premium board's rewards are granted. BeginPurchase checks the spin cap, then StartPurchase
 * either sends the buy message at once or shows a view for the product first. This handler
 * receives the buy message itself and starts the purchase through the controller's services. Its
 * subscription to that message lasts from StartPurchase until a buy message has been acted on.
 */
#include "game/features/spinboard/controller/SpinBoardPurchases.h"

#include "TavoAppFramework/core/FormatString.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/RewardElement.h"

namespace Tavo {

namespace {

constexpr int32_t kPurchaseRewardsGranted = 16;

}  // namespace

SpinBoardPurchaseHandler::SpinBoardPurchaseHandler(SpinBoardController& controller) : m_controller(controller)
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Subscribe(this, SpinBoardMessages::kPurchaseStateChanged);
}

SpinBoardPurchaseHandler::~SpinBoardPurchaseHandler()
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
}

void SpinBoardPurchaseHandler::BeginPurchase(std::unique_ptr<ProductInfo> product)
{
    if (!product) return;
    // The handler owns the product from here on, and the reference used below points into it. It
    // stays held when the cap stops the purchase.
    m_currentProduct = std::move(product);
    const ProductInfo& current = *m_currentProduct;
    const std::string type = current.GetProductType();
    if (type == "spins" || type == "premiumboard") {
        const auto rewards = current.GetRewardElements();
        // Only the first reward element is measured against the cap, and a product without one
        // skips the check. A total that lands exactly on kSpinCap still passes.
        if (!rewards.empty() && rewards.front()) {
            const int64_t amount = static_cast<int64_t>(rewards.front()->GetMinAmount());
            if (m_controller.GetSpinBalance().Get().GetSpinTotal() + amount > kSpinCap) {
                m_controller.GetServices().showPopup(
                    {"SPINS MAXED OUT",
                     FormatString("Number of spins in your possession cannot exceed %d.", kSpinCap),
                     {},
                     false});
                return;
            }
        }
    }
    StartPurchase(current);
}

void SpinBoardPurchaseHandler::StartPurchase(const ProductInfo& product)
{
    auto* dispatcher = QZ::Messaging::GetDispatcher();
    // Has to come before the send below, or this handler would miss its own buy message. The check
    // avoids a second subscription when an earlier product was shown but not bought.
    if (dispatcher && !dispatcher->IsSubscribed(this, SpinBoardMessages::kBuyProduct))
        dispatcher->Subscribe(this, SpinBoardMessages::kBuyProduct);
    const SpinBoardServices& services = m_controller.GetServices();
    if (product.GetCurrencyType() == "iap" || product.IsFree()) {
        // The copy is destroyed when this block returns, so a receiver must not keep the payload
        // pointer.
        std::unique_ptr<ProductInfo> copy = product.Clone();
        SpinBoardMessages::Send(SpinBoardMessages::kBuyProduct, copy.get());
        return;
    }
    if (product.GetProductType() == "premiumboard") {
        services.showView("PremiumBoardPurchasePopup", std::shared_ptr<ProductInfo>(product.Clone()));
    } else
        services.showStandaloneProductInfo(product);
}

bool SpinBoardPurchaseHandler::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == SpinBoardMessages::kPurchaseStateChanged && payload != nullptr) {
        const auto* purchase = static_cast<const PurchaseInfo*>(payload);
        // Other products can reach the same state, so the type is checked too; only a premium
        // board opens the spin board.
        if (purchase->GetState() == kPurchaseRewardsGranted && purchase->GetProduct() &&
            purchase->GetProduct()->GetProductType() == "premiumboard")
            SpinBoardMessages::Send(SpinBoardMessages::kOpenSpinBoard);
    } else if (messageId == SpinBoardMessages::kBuyProduct && payload != nullptr) {
        const SpinBoardServices& services = m_controller.GetServices();
        const bool storeQueued = services.isViewQueued("Store") || services.isViewQueued("LTOStore");
        // While a store view is queued, the message is left alone and the subscription stays for a
        // later one. Otherwise the subscription ends after one attempt, whether or not the
        // purchase started, and the next StartPurchase renews it.
        if (!storeQueued) {
            BuyProduct(*static_cast<const ProductInfo*>(payload));
            if (auto* dispatcher = QZ::Messaging::GetDispatcher())
                dispatcher->Unsubscribe(this, SpinBoardMessages::kBuyProduct, QZ::Messaging::Dispatcher::kAnyPriority);
        }
    }
    return true;
}

bool SpinBoardPurchaseHandler::BuyProduct(const ProductInfo& product)
{
    const SpinBoardServices& services = m_controller.GetServices();
    // One purchase runs at a time: replacing the current one here would lose track of it.
    if (services.currentPurchase() != nullptr) {
        services.showPopup({"Action Not Allowed", "Purchase Overlap", {{"OK", ""}}, false});
        return false;
    }
    // Null comes back when no purchase function is set or when it started nothing; the current
    // purchase is then left unset.
    PurchaseInfo* purchase = services.purchaseProduct.CallOr(nullptr, product.GetSku(), product.IsFree() ? 2 : 0);
    if (purchase == nullptr) return false;
    services.setCurrentPurchase(purchase);
    purchase->SetSource("SpinBoard");
    return true;
}

bool ExecutePremiumBoardPurchase(SpinBoardController& controller)
{
    const auto board = controller.FindHighestPriorityBoard(kSpinBoardPremium, false);
    const SpinBoardServices& services = controller.GetServices();
    ProductInfo* product =
        board && !board->premiumBoardSku.empty() ? services.findProduct(board->premiumBoardSku) : nullptr;
    // A null product covers three cases: no premium board, a board without a SKU, and a SKU that
    // finds nothing. Past this check the board is known to exist, so it is used below without a
    // test of its own.
    if (product == nullptr) {
        services.logWarning("Execute", "InterstitialActionPremBoardPurchase :: failed to execute action");
        return false;
    }
    // Set before the purchase begins, so the balance already names the chosen board when the
    // purchase messages arrive.
    controller.GetSpinBalance().Get().SetPremiumBoardId(board->spinBoardId);
    controller.GetPurchaseHandler().BeginPurchase(product->Clone());
    return true;
}

} // namespace Tavo
