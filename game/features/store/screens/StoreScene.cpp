#include "game/features/store/screens/StoreScene.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/ProductInfoGroup.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/StoreEventTracker.h"
#include "game/features/store/StoreHost.h"
#include "game/features/store/screens/StoreDialogElement.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

constexpr float kCellGap = 5.0f;
const char* const kStoreTabIds[StoreScene::kTabCount] = {"currency1", "chest", "coins", "spins"};
const char* const kStoreTabButtons[StoreScene::kTabCount] = {"Layer_Btn_Chips", "Layer_Btn_Chests", "Layer_Btn_Coins",
                                                             "Layer_Btn_Spins"};
const int32_t kStoreMessages[] = {StoreMessages::kPurchaseStateChanged, StoreMessages::kPopupClosed,
                                  StoreMessages::kBuyProduct, StoreMessages::kWatchAdForProduct,
                                  StoreMessages::kAdEvent};
// The rewarded-ad type of the store's ad-funded products.
constexpr int kFreeStoreRewardType = 3;

template <class T>
T* SceneChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

}  // namespace

StoreScene::StoreScene() = default;
StoreScene::~StoreScene() = default;

std::string StoreScene::GetTabId(int index)
{
    return index >= 0 && index < kTabCount ? kStoreTabIds[index] : "";
}

void StoreScene::LoadMembers()
{
    SetBackKeyEnabled(true);
    if (StoreController* store = StoreController::GetInstance())
        m_tracker = std::make_unique<StoreEventTracker>(store->GetHost(), store->GetProductCatalogue(),
                                                        CurrencyManager::GetInstance(), "");
    m_list = SceneChild<cocos2d::ui::ScrollView>(this, "ScrollView_Items");
    m_close = SceneChild<cocos2d::ui::Button>(this, "Btn_Close");
    if (m_list) m_list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    if (m_close)
        m_close->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            if (StoreController* store = StoreController::GetInstance();
                !store || !store->GetPurchaseObserver().GetCurrentPurchase())
                Close();
        });
    for (int i = 0; i < kTabCount; ++i) {
        m_tabButtons[i] = SceneChild<cocos2d::ui::Button>(this, kStoreTabButtons[i]);
        if (m_tabButtons[i]) m_tabButtons[i]->addClickEventListener([this, i](cocos2d::Ref*) { SelectTab(i); });
    }
    m_currentIndex = kNoTab;
    SelectTab(0);
}

void StoreScene::OnViewUnloaded()
{
    ClearCells();
    m_tracker.reset();
    stopAllActions();
}

void StoreScene::AttachToScene()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    for (int32_t id : kStoreMessages)
        if (dispatcher && !dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
    schedule([this](float dt) { Update(dt); }, "StoreSceneUpdate");
    StoreController* store = StoreController::GetInstance();
    m_cartInstanceId = store ? FreshIdFromUuid(store->GetHost().CreateUuid()) : std::string();
    CocosView* view = GetOwnerView();
    const auto* opening = view ? CocosViewDataAs<StoreOpeningViewData>(view->userData) : nullptr;
    if (!opening) {
        FillCurrentTab();
        return;
    }
    ShowTab(opening->tab);
    if (m_tracker) {
        m_tracker->SetSource(opening->source);
        m_tracker->ReportEvent("STORE_OPENED", "");
    }
}

void StoreScene::DetachFromScene()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (int32_t id : kStoreMessages) dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
    unschedule("StoreSceneUpdate");
}

bool StoreScene::OnBackKey()
{
    StoreController* store = StoreController::GetInstance();
    if (!store || !store->GetPurchaseObserver().GetCurrentPurchase()) Close();
    return true;
}

void StoreScene::Close()
{
    if (m_tracker) m_tracker->ReportEvent("STORE_CLOSED", "");
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup("Store");
}

void StoreScene::ShowTab(const std::string& name)
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    const std::string tab = name.empty() ? GetTabId(0) : name;
    int index = 1;  // a name that is no tab opens the chest tab
    for (int i = 0; i < kTabCount; ++i)
        if (tab == kStoreTabIds[i]) index = i;
    if (index == m_currentIndex) FillCurrentTab();
    else SelectTab(index);
}

void StoreScene::SelectTab(int index)
{
    if (index == m_currentIndex || index < 0 || index >= kTabCount) return;
    const bool first = m_currentIndex == kNoTab;
    m_currentIndex = index;
    ScreenServiceCalls::PostSound("Play_tabs_switch");
    for (int i = 0; i < kTabCount; ++i)
        if (m_tabButtons[i]) m_tabButtons[i]->setEnabled(i != index);
    if (m_tracker) m_tracker->ReportTabShown(GetTabId(index));
    // At binding nothing is filled: the scene is not shown yet.
    if (!first || isRunning()) FillCurrentTab();
}

void StoreScene::ClearCells()
{
    CocosView* view = GetOwnerView();
    for (StoreDialogElement* cell : m_cells) {
        cell->OnViewUnloaded();
        if (view) view->UnregisterLifeCycleNode(cell);
    }
    m_cells.clear();
    if (m_list) m_list->removeAllChildrenWithCleanup(true);
}

void StoreScene::FillCurrentTab()
{
    ClearCells();
    StoreController* store = StoreController::GetInstance();
    CocosView* view = GetOwnerView();
    if (!store || !view || !m_list) return;
    auto group = store->GetProductCatalogue().GetActiveGroup(GetTabId(m_currentIndex), store->GetHost().GetAppTime());
    if (!group) return;
    const float width = m_list->getContentSize().width;
    float total = 0.0f;
    const std::vector<ProductInfo*> products = group->GetSortedProducts(1, true);
    // The products that share the first one's label (featured, popular, special, best deal)
    // get the featured cell.
    const int firstLabel = !products.empty() && products.front() ? products.front()->GetLabelKind() : -1;
    for (ProductInfo* product : products) {
        if (!product || !product->IsPurchasable()) continue;
        const bool featured = firstLabel >= ProductInfo::kLabelFeatured && firstLabel <= ProductInfo::kLabelBestDeal &&
                              product->GetLabelKind() == firstLabel;
        auto* cell = dynamic_cast<StoreDialogElement*>(CocosSceneUtils::CreateNodeSized(
            featured ? "Scene_Store/Layer_Feature_Item.csb" : "Scene_Store/Layer_Item.csb", view,
            cocos2d::Size(width, 150)));
        if (!cell) continue;
        cell->SetProduct(product->Clone());
        m_cells.push_back(cell);
        total += cell->getContentSize().height * cell->getScaleY() + kCellGap;
    }
    const float height = std::max(total, m_list->getContentSize().height);
    m_list->setInnerContainerSize(cocos2d::Size(width, height));
    float y = height;
    for (StoreDialogElement* cell : m_cells) {
        const float h = cell->getContentSize().height * cell->getScaleY();
        cell->setAnchorPoint(cocos2d::Vec2(0, 0));
        cell->setPosition(cocos2d::Vec2(0, y - h));
        m_list->addChild(cell);
        y -= h + kCellGap;
    }
    m_list->jumpToTop();
    if (FindTutorialProductElement())
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(StoreMessages::kTutorialProductShown, nullptr);
}

cocos2d::ui::Button* StoreScene::GetTabButton(const std::string& tabId) const
{
    for (int i = 0; i < kTabCount; ++i)
        if (GetTabId(i) == tabId) return m_tabButtons[i];
    return nullptr;
}

StoreDialogElement* StoreScene::FindTutorialProductElement() const
{
    if (GetTabId(m_currentIndex) != "chest") return nullptr;
    StoreController* store = StoreController::GetInstance();
    const std::string sku = store ? store->GetProductCatalogue().GetFtueFreeChestSku() : std::string();
    if (!sku.empty())
        if (StoreDialogElement* cell = FindCell(sku)) return cell;
    for (StoreDialogElement* cell : m_cells)
        if (cell->GetProduct() && cell->GetProduct()->IsFree()) return cell;
    return nullptr;
}

StoreDialogElement* StoreScene::FindCell(const std::string& sku) const
{
    for (StoreDialogElement* cell : m_cells)
        if (cell->GetProduct() && cell->GetProduct()->GetSku() == sku) return cell;
    return nullptr;
}

void StoreScene::Update(float dt)
{
    static float elapsed = 0.0f;  // one clock for every store scene
    elapsed += dt;
    if (elapsed < 1.0f) return;
    elapsed = 0.0f;
    for (StoreDialogElement* cell : m_cells) cell->UpdateAdState();
}

void StoreScene::ShowActionNotAllowed()
{
    ShowGenericNotice("Action Not Allowed", "Please complete onoging purchase to intiate new one.");
}

bool StoreScene::BuyOrClaimProduct(const ProductInfo& product)
{
    StoreController* store = StoreController::GetInstance();
    if (!store) return false;
    if (store->GetPurchaseObserver().GetCurrentPurchase()) {
        ShowActionNotAllowed();
        return false;
    }
    const bool free = product.IsFree();
    PurchaseInfo* purchase = store->PurchaseProduct(product.GetSku(), free ? PurchaseInfo::kClaim : PurchaseInfo::kCurrency,
                                                    nullptr, m_cartInstanceId, product.GetStoreSection() == "LTO");
    if (!purchase) return false;
    // The purchase may already have ended inside the call (refused at once): only a running one
    // blocks the next tap.
    if (!purchase->IsFinished()) store->GetPurchaseObserver().SetCurrentPurchase(purchase);
    if (m_tracker) m_tracker->ReportEvent(free ? "ITEM_CLAIM" : "ITEM_BUY", product.GetSku());
    return true;
}

bool StoreScene::WatchAdForProduct(const ProductInfo& product)
{
    StoreController* store = StoreController::GetInstance();
    if (!store) return false;
    if (store->GetPurchaseObserver().GetCurrentPurchase()) {
        ShowActionNotAllowed();
        return false;
    }
    if (PurchaseInfo* purchase = store->InitiateAdPurchase(product.GetSku(), m_cartInstanceId);
        purchase && !purchase->IsFinished())
        store->GetPurchaseObserver().SetCurrentPurchase(purchase);
    if (m_tracker) m_tracker->ReportEvent("ITEM_WATCH_AD", product.GetSku());
    return true;
}

void StoreScene::OnPurchaseFinished(PurchaseInfo& purchase)
{
    ProductInfo* product = purchase.GetProduct();
    if (!product || !product->IsFree()) return;
    StoreDialogElement* cell = FindCell(product->GetSku());
    auto* cellProduct = cell ? dynamic_cast<AdPurchasableProductInfo*>(cell->GetProduct()) : nullptr;
    if (!cellProduct) return;
    const int32_t kind = purchase.GetKind();
    if (purchase.IsRewarded() && kind == PurchaseInfo::kAdSource) cellProduct->OnAdWatched();
    else if (purchase.IsRewarded() && kind == PurchaseInfo::kClaim) cellProduct->OnClaimed();
    else if (kind == PurchaseInfo::kClaim)
        if (auto* bought = dynamic_cast<AdPurchasableProductInfo*>(product))
            cellProduct->SetLastClaimedTime(bought->GetLastClaimedTime());
    cell->Refresh();
}

bool StoreScene::HandleMessage(int32_t messageId, void* payload)
{
    StoreController* store = StoreController::GetInstance();
    switch (messageId) {
    case StoreMessages::kPurchaseStateChanged: {
        auto* purchase = static_cast<PurchaseInfo*>(payload);
        if (purchase && store && purchase->IsFinished() &&
            (store->GetPurchaseObserver().GetCurrentPurchase() == purchase ||
             store->GetPurchaseObserver().GetPreviousPurchase() == purchase))
            OnPurchaseFinished(*purchase);
        break;
    }
    case StoreMessages::kPopupClosed: {
        const std::string name = payload ? static_cast<const char*>(payload) : "";
        if ((name == "ChestInfo" || name == "StandaloneProductInfo") && m_tracker)
            m_tracker->ReportEvent("ITEM_POPUP_CLOSE", "");
        break;
    }
    case StoreMessages::kBuyProduct:
        if (payload) BuyOrClaimProduct(*static_cast<const ProductInfo*>(payload));
        break;
    case StoreMessages::kWatchAdForProduct:
        if (payload) WatchAdForProduct(*static_cast<const ProductInfo*>(payload));
        break;
    case StoreMessages::kAdEvent:
        // A rewarded ad's result: the watch metric of the ad-funded products when it was theirs.
        GetFeatureServices().adWatched(kFreeStoreRewardType, payload);
        break;
    default: break;
    }
    return true;
}

}  // namespace Tavo
