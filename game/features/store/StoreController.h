#pragma once

// The store's front door. Screens, live-ops, tournaments, quests and the main
// menu ask it to open the store, fetch the product list, buy a product or
// claim a reward; it picks the road (platform store or game server), shows
// the loader and the popups, and keeps the catalogue, the purchase observer,
// the reward granter, the internal purchase gateway and the purchase flow
// together.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/net/AdvertTargeting.h"
#include "game/net/requests/VXGetProductListTask.h"

namespace Tavo {

class CurrencyManager;
class IPurchaseDriver;
class IStoreHost;
class IStoreRequests;
class InternalPurchaseGateway;
class PurchaseFlowController;
class PurchaseObserver;
class PurchaseRewardGranter;

class StoreController : public QZ::Messaging::IHandler, public IAdvertTargetingProvider, public IProductListHost {
public:
    static constexpr int32_t kMessageMainMenuShown = 70;
    static constexpr int32_t kMessageCatalogueState = 71;

    // `requests` may be null: the product list then comes from the game
    // server through the host's network service (never without one).
    StoreController(IStoreHost& host, IPurchaseDriver& driver, IStoreRequests* requests,
                    CurrencyManager& currencies);
    ~StoreController() override;

    // The application's instance; null until one is installed.
    static StoreController* GetInstance();
    static void SetInstance(StoreController* controller);

    IStoreHost& GetHost() { return m_host; }
    ProductCatalogue& GetProductCatalogue() { return *m_catalogue; }
    PurchaseObserver& GetPurchaseObserver() { return *m_observer; }
    PurchaseRewardGranter& GetRewardGranter() { return *m_granter; }
    PurchaseFlowController& GetPurchaseFlow() { return *m_flow; }

    bool FetchProductList();
    void OnProductListReceived(const std::string& reply);
    // The product-list request's side: the reply becomes the catalogue.
    void OnProductListReceived(const StructuredData& reply) override;
    void OnProductListFailed() override;
    ProductListTargeting Targeting() const override;
    int64_t Now() const override;
    bool IsStoreReady() const;
    void OpenStore(const std::string& tab, const std::string& source, bool flag);
    void OpenLtoStore(const std::string& source) { OpenStore("LTO", source, false); }
    void ShowStandaloneProductInfo(const ProductInfo& product);

    PurchaseInfo* PurchaseProduct(const std::string& sku, int32_t kind, PurchaseInfo::StateCallback callback,
                                  const std::string& cartInstanceId, bool limitedTime);
    PurchaseInfo* InitiateAdPurchase(const std::string& sku, const std::string& cartInstanceId);
    PurchaseInfo* ClaimRewardProduct(ProductInfo* product, PurchaseInfo::StateCallback callback,
                                     const std::string& featureId);
    PurchaseInfo* ClaimEasterEggReward(ProductInfo* product, PurchaseInfo::StateCallback callback,
                                       const std::string& featureId);
    PurchaseInfo* ClaimQuestReward(ProductInfo* product, PurchaseInfo::StateCallback callback,
                                   const std::string& quest, int32_t number);
    bool ShowPurchaseResult(const std::string& transactionId);
    bool RetryPurchase(PurchaseInfo* purchase);
    // Finds the purchase by its transaction id first; false when none has it.
    bool RetryPurchaseById(const std::string& transactionId);
    bool IsPurchaseInProgress() const;
    // Takes the oldest payment that came while no purchase waited for it (one a restart left
    // unfinished): shows its result when it has one, or has its receipt confirmed. Nothing while
    // the catalogue is not loaded or a purchase is current; the main menu calls it as it updates.
    void ProcessNextCompletedPurchase() { ProcessPendingPayment(); }
    ProductCatalogue::GroupPtr GetTopPriorityActiveGroup();
    ProductCatalogue::GroupPtr GetLtoGroup() const { return m_catalogue->GetLtoGroup(); }
    void SetGroupForced(const std::string& text, bool forced) { m_catalogue->SetGroupForced(text, forced); }
    bool IsGroupForced(const std::string& text) const { return m_catalogue->IsGroupForced(text); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    PurchaseInfo* Claim(ProductInfo* product, int32_t kind, PurchaseInfo::StateCallback callback,
                        const std::string& featureId);
    void OnPurchaseStateChanged(PurchaseInfo& purchase);
    void ReleaseLoader(const PurchaseInfo& purchase);
    void OnCatalogueStateChanged(int32_t state);
    // Opening the store once the visit is counted; the catalogue's load calls it again.
    void ShowOrLoadStore(const std::string& tab, const std::string& source, bool flag);
    void ProcessPendingPayment();
    void ResendKeptPurchase();

    IStoreHost& m_host;
    IStoreRequests* m_requests;
    std::unique_ptr<ProductCatalogue> m_catalogue;
    std::unique_ptr<PurchaseObserver> m_observer;
    std::unique_ptr<PurchaseRewardGranter> m_granter;
    std::unique_ptr<InternalPurchaseGateway> m_gateway;
    std::unique_ptr<PurchaseFlowController> m_flow;
    // A store opening waiting behind the loader for the catalogue.
    bool m_openingStore = false;
    std::string m_openingTab;
    std::string m_openingSource;
    // The purchases under way that showed the loader (the observer keeps every purchase for the
    // run, so these stay valid); the loader goes once none is left.
    std::set<const PurchaseInfo*> m_loaderHolders;
};

}  // namespace Tavo
