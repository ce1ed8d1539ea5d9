/*
 * Runs the store popup: four product pages with their tab buttons, and the purchases started from
 * them. Each showing gets a fresh cart instance id in StartShowing, and handing that id to a
 * page's Refresh is what makes it refill. Page view events lead to SelectTab, which keeps the
 * current page, its button and the tracker in step. Taps in cells and popups arrive as messages,
 * start a purchase through StoreController, and a later state message updates the free product's
 * cell. The purchase observer's current purchase blocks a second one and the back key.
 */
#include "game/features/store/screens/StoreScene.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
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
#include "game/features/store/screens/StoreDialogTab.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// The position here is the page index in the page view, and kStoreHelpButtons follows the same
// order, so the two arrays must be changed together.
const char* const kStoreTabIds[StoreScene::kTabCount] = {"currency1", "chest", "coins", "spins"};
const char* const kStoreHelpButtons[StoreScene::kTabCount] = {"Btn_Help_GoldBars", "Btn_Help_Chests",
                                                              "Btn_Help_Coins", "Btn_Help_Spins"};
// Both StartShowing and DetachFromScene walk this list, so an id added here is subscribed and
// unsubscribed alike.
const int32_t kStoreMessages[] = {StoreMessages::kPurchaseStateChanged, StoreMessages::kPopupClosed,
                                  StoreMessages::kBuyProduct,           StoreMessages::kWatchAdForProduct,
                                  StoreMessages::kPopupShown,           StoreMessages::kAdEvent};
// The rewarded-ad type of the store's ad-funded products.
constexpr int kFreeStoreRewardType = 3;
// The web-image groups of the store's pictures (products, chests, gold bars, coins, spins).
constexpr int kStoreImageGroups[] = {4, 5, 6, 7, 8};

// One clock for every store scene of the process: the pages tick once a second of it.
float g_storeTickElapsed = 0.0f;

// Null for a null parent, a missing child or a child of another type; callers check the result
// before use.
template <class T>
T* SceneChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// GetCells returns a reference, so its empty result needs an object that outlives the call.
const std::vector<StoreDialogElement*> kNoStoreCells;

}  // namespace

StoreScene::StoreScene() = default;
StoreScene::~StoreScene() = default;

std::string StoreScene::GetTabId(int index)
{
    // An index out of range gives "", which is no key in m_tabs, so FindTab then returns null.
    return index >= 0 && index < kTabCount ? kStoreTabIds[index] : "";
}

void StoreScene::LoadMembers()
{
    SetBackKeyEnabled(true);
    if (StoreController* store = StoreController::GetInstance())
        m_tracker = std::make_unique<StoreEventTracker>(store->GetHost(), store->GetProductCatalogue(),
                                                        CurrencyManager::GetInstance(), "");
    m_storeTimeline = CreateRetainedTimeline("Scene_Store/Scene_Store.csb");
    m_itemsPages = SceneChild<cocos2d::ui::PageView>(this, "PageView_Items");
    m_buttonPages = SceneChild<cocos2d::ui::PageView>(this, "PageView_Buttons");
    for (int i = 0; i < kTabCount; ++i) m_helpButtons[i] = SceneChild<cocos2d::ui::Button>(this, kStoreHelpButtons[i]);
    for (int i = 0; i < kTabCount; ++i) m_tabs[kStoreTabIds[i]] = std::make_unique<StoreDialogTab>(kStoreTabIds[i], this, i);
    m_currentTab = m_tabs[GetTabId(0)].get();
    // With kNoTab as the current index, SelectTab(0) does not return early as a repeat, and it
    // selects the button even though m_currentTab already is that page.
    m_currentIndex = kNoTab;
    SelectTab(0);
    m_pageWidth = m_itemsPages ? m_itemsPages->getContentSize().width : 0.0f;
    const float x0 = m_itemsPages ? m_itemsPages->getInnerContainerPosition().x : 0.0f;
    // Gives each button the scroll distance at which its page is in view. With x0 = 0 and a page
    // width of 600, the button of page 2 gets 1200.
    for (auto& [id, tab] : m_tabs)
        if (StoreTabButton* button = tab->GetTabButton())
            button->SetPagePosition(x0 + static_cast<float>(tab->GetIndex()) * m_pageWidth);
    if (m_itemsPages)
        m_itemsPages->addEventListener([this](cocos2d::Ref*, cocos2d::ui::PageView::EventType) {
            // The inner container moves to negative x as the pages scroll, so the absolute value
            // is the distance to compare with the buttons' page positions.
            const float scrolled = std::fabs(m_itemsPages->getInnerContainerPosition().x);
            for (auto& [id, tab] : m_tabs)
                if (StoreTabButton* button = tab->GetTabButton()) button->ScaleByDistance(scrolled, m_pageWidth);
            // Runs on each page view event; SelectTab ignores the call while the page index stays
            // the same.
            SelectTab(static_cast<int>(m_itemsPages->getCurrentPageIndex()));
        });
    for (int i = 0; i < kTabCount; ++i)
        if (m_helpButtons[i]) {
            // Index 3 is "spins", the one page with its own help popup.
            const char* popup = i == 3 ? "SpinBoardHowToPlay" : "HowToPlay";
            m_helpButtons[i]->addClickEventListener([this, popup](cocos2d::Ref*) { OnHelpTapped(popup); });
        }
}

void StoreScene::OnHelpTapped(const char* popup)
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    // The pages stay hidden while the help popup is up. HandleMessage shows them again when
    // "HowToPlay" or "SpinBoardHowToPlay" closes, so a new help popup name has to be added there
    // too.
    SetPagesVisible(false);
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ShowPopup(popup);
}

void StoreScene::SetPagesVisible(bool visible)
{
    if (m_itemsPages) m_itemsPages->setVisible(visible);
    if (m_buttonPages) m_buttonPages->setVisible(visible);
}

void StoreScene::OnViewUnloaded()
{
    ClearCells();
    m_tabs.clear();
    // m_currentTab points into m_tabs without owning, so it must not outlive the clear above.
    m_currentTab = nullptr;
    m_tracker.reset();
    ReleaseTimeline(m_storeTimeline);
    stopAllActions();
    for (int group : kStoreImageGroups) KruspImageCache::RemoveGroup(group);
}

void StoreScene::StartShowing()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    for (int32_t id : kStoreMessages)
        if (dispatcher && !dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
    schedule([this](float dt) { Update(dt); }, "StoreSceneUpdate");
    StoreController* store = StoreController::GetInstance();
    // Must be set before a page is refreshed for this showing, because pages compare it with the
    // id they were last filled for. Without a controller it is empty.
    m_cartInstanceId = store ? FreshIdFromUuid(store->GetHost().CreateUuid()) : std::string();
}

void StoreScene::AttachToScene()
{
    StartShowing();
    CocosView* view = GetOwnerView();
    const auto* opening = view ? CocosViewDataAs<StoreOpeningViewData>(view->userData) : nullptr;
    // Without opening data the scene still listens and ticks, but turns to no page and reports no
    // opening.
    if (!opening) return;
    // Filled before ShowTab scrolls to it. ShowTab refreshes the same page again, which changes
    // nothing because the id is the same.
    if (StoreDialogTab* tab = FindTab(opening->tab)) tab->Refresh(m_cartInstanceId);
    ShowTab(opening->tab);
    // Only the page named by the opening data can get the focus. An empty name shows the first
    // page but equals no id, so no page is focused.
    for (auto& [id, tab] : m_tabs) tab->OnStoreShown(opening->focusFree && id == opening->tab);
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
    // The store stays open while a purchase is running; the key counts as handled either way.
    if (!store || !store->GetPurchaseObserver().GetCurrentPurchase()) Close();
    return true;
}

void StoreScene::Close()
{
    if (m_tracker) m_tracker->ReportEvent("STORE_CLOSED", "");
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup("Store");
}

StoreDialogTab* StoreScene::FindTab(const std::string& tabId) const
{
    // Uses find because operator[] would insert a null page for an unknown id, and the loops over
    // m_tabs dereference each entry.
    const auto it = m_tabs.find(tabId);
    return it == m_tabs.end() ? nullptr : it->second.get();
}

// Scrolls to the page and leaves the selection to the page view's listener. An empty name becomes
// "currency1" and goes to index 0, "coins" goes to 2, and an unknown name refreshes nothing and
// goes to 1.
void StoreScene::ShowTab(const std::string& name)
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    const std::string tab = name.empty() ? GetTabId(0) : name;
    if (StoreDialogTab* found = FindTab(tab)) found->Refresh(m_cartInstanceId);
    int index = 1;  // a name that is no tab shows the chest page
    for (int i = 0; i < kTabCount; ++i)
        if (tab == kStoreTabIds[i]) index = i;
    if (m_itemsPages) m_itemsPages->scrollToItem(index);
}

// Makes a page current: fills it for this showing, moves the highlight to its button and reports
// it. An index without a page still becomes the current index and leaves the buttons unselected.
void StoreScene::SelectTab(int index)
{
    if (index == m_currentIndex) return;
    const int previous = m_currentIndex;
    m_currentIndex = index;
    ScreenServiceCalls::PostSound("Play_tabs_switch");
    for (auto& [id, tab] : m_tabs)
        if (StoreTabButton* button = tab->GetTabButton()) button->Unselect();
    StoreDialogTab* found = FindTab(GetTabId(index));
    if (!found) return;
    found->Refresh(m_cartInstanceId);
    // On the first selection LoadMembers has already set m_currentTab to this page, so kNoTab is
    // what lets the button be selected and the page reported.
    if (found != m_currentTab || previous == kNoTab) {
        m_currentTab = found;
        if (StoreTabButton* button = found->GetTabButton()) button->Select();
        if (m_tracker) m_tracker->ReportTabShown(found->GetTabId());
    }
}

// Drops the store's own cells, which are separate from those the pages hold. They are unloaded and
// unregistered from the view first, because removing the list's children may free them and leave
// m_cells and the view with dead pointers.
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

const std::vector<StoreDialogElement*>& StoreScene::GetCells() const
{
    // With pages present the cells are those of the current page; m_cells counts only for a store
    // without pages.
    if (m_tabs.empty()) return m_cells;
    return m_currentTab ? m_currentTab->GetCells() : kNoStoreCells;
}

cocos2d::ui::Button* StoreScene::GetTabButton(const std::string& tabId) const
{
    StoreDialogTab* tab = FindTab(tabId);
    StoreTabButton* button = tab ? tab->GetTabButton() : nullptr;
    return button ? dynamic_cast<cocos2d::ui::Button*>(button->GetWidget()) : nullptr;
}

StoreDialogElement* StoreScene::FindTutorialProductElement() const
{
    StoreDialogTab* chest = FindTab("chest");
    return chest ? chest->FindTutorialProductElement() : nullptr;
}

// Finds the cell that shows this free product. Without pages the last cell with its SKU wins; with
// pages only the last free cell of the product type's page is looked at. The final SKU comparison
// rejects that cell when it shows another product.
StoreDialogElement* StoreScene::FindFreeCellFor(const ProductInfo& product) const
{
    StoreDialogElement* cell = nullptr;
    if (m_tabs.empty()) {
        for (StoreDialogElement* candidate : m_cells)
            if (candidate->GetProduct() && candidate->GetProduct()->GetSku() == product.GetSku()) cell = candidate;
    } else if (StoreDialogTab* tab = FindTab(product.GetProductType())) {
        cell = tab->GetLastFreeElement();
    }
    return cell && cell->GetProduct() && cell->GetProduct()->GetSku() == product.GetSku() ? cell : nullptr;
}

void StoreScene::Update(float dt)
{
    g_storeTickElapsed += dt;
    // Checked on every call, so the end of a sale need not wait for the one-second tick below.
    if (m_currentTab) m_currentTab->CheckSaleWindow();
    // With a dt of 0.25 the fourth call reaches 1.0 and ticks. The reset to 0 below drops any
    // excess, so ticks are at least a second apart.
    if (g_storeTickElapsed < 1.0f) return;
    for (auto& [id, tab] : m_tabs)
        if (!tab->Update(dt)) break;
    // A store without pages ticks its own free cells.
    for (StoreDialogElement* cell : m_cells) cell->UpdateAdState();
    g_storeTickElapsed = 0.0f;
}

void StoreScene::ShowActionNotAllowed()
{
    ShowGenericNotice("Action Not Allowed", "Please complete onoging purchase to intiate new one.");
}

// True means a purchase was started, even one refused at once. It is false without a controller,
// while another purchase runs, or when PurchaseProduct returns null.
bool StoreScene::BuyOrClaimProduct(const ProductInfo& product)
{
    StoreController* store = StoreController::GetInstance();
    if (!store) return false;
    if (store->GetPurchaseObserver().GetCurrentPurchase()) {
        ShowActionNotAllowed();
        return false;
    }
    const bool free = product.IsFree();
    // A free product is claimed rather than paid for with currency.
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
    // Reported, with true returned, even when InitiateAdPurchase gave no purchase;
    // BuyOrClaimProduct returns false in that case.
    if (m_tracker) m_tracker->ReportEvent("ITEM_WATCH_AD", product.GetSku());
    return true;
}

// Brings a free product's cell up to date. The purchase and the cell may hold different product
// objects, so the change is made on the cell's own. A rewarded ad counts as watched and a rewarded
// claim as claimed, an unrewarded claim copies the last claimed time, and an unrewarded ad only
// redraws the cell.
void StoreScene::OnPurchaseFinished(PurchaseInfo& purchase)
{
    ProductInfo* product = purchase.GetProduct();
    if (!product || !product->IsFree()) return;
    StoreDialogElement* cell = FindFreeCellFor(*product);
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
        // The observer may already have moved the finished purchase from current to previous when
        // the message comes, so either place counts. Other purchases are ignored.
        if (purchase && store && purchase->IsFinished() &&
            (store->GetPurchaseObserver().GetCurrentPurchase() == purchase ||
             store->GetPurchaseObserver().GetPreviousPurchase() == purchase))
            OnPurchaseFinished(*purchase);
        break;
    }
    case StoreMessages::kPopupShown: {
        const std::string name = payload ? static_cast<const char*>(payload) : "";
        // Scales the current button for the present scroll position, since no page event need have
        // come before the store is shown.
        if (name == "Store" && m_currentTab && m_itemsPages)
            if (StoreTabButton* button = m_currentTab->GetTabButton())
                button->ScaleByDistance(std::fabs(m_itemsPages->getInnerContainerPosition().x), m_pageWidth);
        break;
    }
    case StoreMessages::kPopupClosed: {
        const std::string name = payload ? static_cast<const char*>(payload) : "";
        if ((name == "ChestInfo" || name == "StandaloneProductInfo") && m_tracker)
            m_tracker->ReportEvent("ITEM_POPUP_CLOSE", "");
        if (name == "ChestOpeningSequence" && store) {
            // The tutorial's free chest opened: the store it was bought in has done its part.
            const PurchaseInfo* previous = store->GetPurchaseObserver().GetPreviousPurchase();
            const ProductInfo* bought = previous ? previous->GetProduct() : nullptr;
            if (bought && bought->GetSku() == store->GetProductCatalogue().GetFtueFreeChestSku()) Close();
        }
        if (name == "HowToPlay" || name == "SpinBoardHowToPlay") SetPagesVisible(true);
        break;
    }
    case StoreMessages::kBuyProduct:
        // The payload is cast unchecked, so senders of this message and of the watch-ad one must
        // pass a ProductInfo; null is ignored.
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
