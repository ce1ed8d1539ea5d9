/*
 * Runs one page of the store: it finds the page's nodes in the scene, fills its scroll view with
 * product cells and keeps its sale banner current. Construction binds the nodes through
 * SetMembers; after that Update compares the scene's cart instance id with the one last used and
 * calls Refresh to rebuild the list when they differ. On other ticks it updates the banner and the
 * free cells. The scroll view holds the cells as children, while m_cells and m_freeCells are plain
 * pointers to them, so these lists must be emptied whenever the children are removed.
 */
#include "game/features/store/screens/StoreDialogTab.h"

#include <algorithm>
#include <cmath>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/ProductInfoGroup.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/StoreHost.h"
#include "game/features/store/screens/StoreDialogElement.h"
#include "game/features/store/screens/StoreScene.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// Added after each row, the last one included, both when the heights are summed and when the rows
// are placed; the two must agree or the rows drift from the container's size.
constexpr float kTabCellGap = 5.0f;
constexpr float kTabScrollSeconds = 0.1f;

struct TabNodeNames {
    const char* tabId;
    const char* pagePanel;
    const char* buttonLayer;
};

// Ties a tab id to the node names in the scene's layout. A tab whose id has no entry here is never
// bound.
const TabNodeNames kTabNodeNames[] = {{"currency1", "Panel_Chips", "Layer_Btn_Chips"},
                                      {"chest", "Panel_Chests", "Layer_Btn_Chests"},
                                      {"coins", "Panel_Coins", "Layer_Btn_Coins"},
                                      {"spins", "Panel_Spins", "Layer_Btn_Spins"}};

// The result points into the static table, so it stays valid and needs no release; an unknown id
// gives null.
const TabNodeNames* TabNamesOf(const std::string& tabId)
{
    for (const TabNodeNames& names : kTabNodeNames)
        if (tabId == names.tabId) return &names;
    return nullptr;
}

template <class T>
T* TabChild(const cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// Includes the Y scale, so scaled cells stack without gaps or overlaps; an absent node gives 0.
float TabScaledHeight(const cocos2d::Node* node)
{
    return node ? node->getContentSize().height * node->getScaleY() : 0.0f;
}

StoreController* TabStore()
{
    return StoreController::GetInstance();
}

}  // namespace

StoreDialogTab::StoreDialogTab(std::string tabId, StoreScene* scene, int index)
    : m_index(index), m_tabId(std::move(tabId)), m_scene(scene)
{
    SetMembers();
}

// Clearing the cell lists destroys no nodes, as they hold plain pointers. The two timelines were
// retained in SetMembers and need their release here.
StoreDialogTab::~StoreDialogTab()
{
    m_tabButton.reset();
    m_tutorialProduct.reset();
    m_activeGroup.reset();
    m_cells.clear();
    m_freeCells.clear();
    ReleaseTimeline(m_clockTimeline);
    ReleaseTimeline(m_loadingTimeline);
}

bool StoreDialogTab::HandleMessage(int32_t, void*)
{
    return true;
}

// Binds the page in stages: id and scene first, then the panel and its button, then the optional
// parts. The scroll view is not looked up until panel and button are found, which Refresh relies
// on.
void StoreDialogTab::SetMembers()
{
    const TabNodeNames* names = TabNamesOf(m_tabId);
    if (!names || !m_scene) return;
    m_pagePanel = TabChild<cocos2d::ui::Layout>(m_scene, names->pagePanel);
    if (auto* button = TabChild<cocos2d::ui::Button>(m_scene, names->buttonLayer)) {
        m_tabButton = std::make_unique<StoreTabButton>();
        m_tabButton->Init(button);
    }
    // A layout without the page or its button leaves the tab unbound: it shows nothing.
    if (!m_pagePanel || !m_tabButton) return;
    m_banner = TabChild<cocos2d::ui::Layout>(m_pagePanel, "HappyHour_BG");
    m_bannerText = TabChild<cocos2d::ui::Text>(m_banner, "Text_Store_0");
    m_closeButton = TabChild<cocos2d::ui::Button>(m_pagePanel, "Btn_Close");
    m_scrollView = TabChild<cocos2d::ui::ScrollView>(m_pagePanel, "ScrollView_Item");
    m_timerIcon = m_pagePanel->getChildByName("Layer_HappyHourTimerIcon");
    m_loader = m_pagePanel->getChildByName("Loader");
    m_scrim = TabChild<cocos2d::ui::ImageView>(m_pagePanel, "Panel_Scrim");
    // The offerwall row is looked up in the scene, not in the page. It serves as a hidden template
    // that Refresh clones.
    m_offerwallRow = TabChild<cocos2d::ui::Widget>(m_scene, "Offerwall_Element");
    if (m_offerwallRow) m_offerwallRow->setVisible(false);

    m_clockTimeline = CreateRetainedTimeline("Common/Layer_ClockTick.csb");
    m_loadingTimeline = CreateRetainedTimeline("Scene_Store/Layer_Loading.csb");
    // Until its first fill the page shows its scrim and the running loader.
    if (m_scrim) m_scrim->setVisible(true);
    if (m_loader) {
        m_loader->setVisible(true);
        PlayTimelineAnimation(m_loadingTimeline, m_loader, "animation_loading", true);
    }
    if (m_scrollView) m_scrollView->setPropagateTouchEvents(true);
    // The page's two cell templates give the cells their sizes.
    if (cocos2d::Node* featured = m_pagePanel->getChildByName("Layer_Feature_Item")) {
        // Hidden because it serves just as a measure: CreateItemElement sizes new featured cells
        // by it.
        featured->setVisible(false);
        m_featuredCellSize = featured->getContentSize();
    }
    if (cocos2d::Node* plain = m_pagePanel->getChildByName("Layer_Item")) {
        plain->setVisible(false);
        m_cellSize = plain->getContentSize();
    }
    if (m_bannerText) m_bannerText->setString("");
    if (m_banner) m_banner->setVisible(false);
    m_cells.clear();
    m_freeCells.clear();

    // Set on the template, from which the row cloned in Refresh takes its click listener.
    if (m_offerwallRow) m_offerwallRow->addClickEventListener([this](cocos2d::Ref*) { OnOfferwallTapped(); });
    if (m_closeButton) m_closeButton->addClickEventListener([this](cocos2d::Ref*) { m_scene->Close(); });
    const std::string tabId = m_tabId;
    if (cocos2d::ui::Widget* button = m_tabButton->GetWidget())
        button->addClickEventListener([this, tabId](cocos2d::Ref*) { m_scene->ShowTab(tabId); });
}

// The network is tested before the offerwall switch, so a player who is offline gets the notice in
// either case, while a disabled offerwall ends the tap with no more than the sound.
void StoreDialogTab::OnOfferwallTapped()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    FeatureServices& services = GetFeatureServices();
    if (!services.isNetworkReachable()) {
        ShowGenericNotice("NO NETWORK CONNECTION",
                          "Ads are only available when connected to the Internet.  Please check your network "
                          "connection and try again.");
        return;
    }
    if (!services.isOfferwallEnabled()) return;
    services.sendAdMetric("store", "clicked", "shards", 0);
    services.showOfferwall();
}

// Gives null when the layout cannot be created or its root is not a store cell; Refresh then
// leaves that product out. The featured cell derives from the ordinary one, so one return type
// covers both.
StoreDialogElement* StoreDialogTab::CreateItemElement(bool featured)
{
    CocosView* view = m_scene ? m_scene->GetOwnerView() : nullptr;
    const cocos2d::Size size = featured ? m_featuredCellSize : m_cellSize;
    return dynamic_cast<StoreDialogElement*>(CocosSceneUtils::CreateNodeSized(
        featured ? "Scene_Store/Layer_Feature_Item.csb" : "Scene_Store/Layer_Item.csb", view, size));
}

// Rebuilds the list for a new cart instance. The same id again returns at once, so repeated calls
// cost nothing and keep the scroll position.
void StoreDialogTab::Refresh(const std::string& cartInstanceId)
{
    if (cartInstanceId == m_cartInstanceId) return;
    // Stored before the checks below, so a page that cannot be filled yet is not tried again on
    // each tick but when the id next changes.
    m_cartInstanceId = cartInstanceId;
    StoreController* store = TabStore();
    // The scroll view is bound after the tab button has been found, so testing it also covers the
    // use of m_tabButton further down.
    if (!m_pagePanel || !m_scrollView || !store) return;
    m_scrollView->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    ProductCatalogue& catalogue = store->GetProductCatalogue();
    std::shared_ptr<ProductInfoGroup> group = catalogue.GetActiveGroup(m_tabId, store->GetHost().GetAppTime());
    // Without a group the page keeps what it showed (at first, the running loader).
    if (!group) return;
    // Matches the word anywhere in the group's name. A forced happy hour gets a text without a
    // countdown, the other one keeps the "[TIMER]" mark.
    if (group->GetName().find("HAPPYHOUR") != std::string::npos)
        group->SetDescription(group->IsForced() ? "It's happy hour!" : "Happy hour is on! Sale ends in [TIMER]");
    m_tabButton->SetNewTagVisible(catalogue.IsNewTagType(m_tabId));
    m_activeGroup = group;
    CocosView* view = m_scene->GetOwnerView();
    // Old cells are unloaded and taken off the view's list while they still exist; the removal
    // below can destroy them, and these pointers must not be used after it.
    for (StoreDialogElement* cell : m_cells) {
        cell->OnViewUnloaded();
        if (view) view->UnregisterLifeCycleNode(cell);
    }
    m_scrollView->removeAllChildrenWithCleanup(true);
    m_cells.clear();
    m_freeCells.clear();
    m_offerwallAdded = false;

    // These pointers are borrowed and used within this call alone; the cells get clones.
    std::vector<ProductInfo*> products = group->GetSortedProducts(1, true);
    float innerHeight = 0.0f;
    const float viewWidth = m_scrollView->getContentSize().width * m_scrollView->getScaleX();
    const float viewHeight = m_scrollView->getContentSize().height;
    if (m_bannerText) m_bannerText->setString(group->GetDescription());
    UpdateSaleTimer();

    m_tutorialProduct = catalogue.CloneFtueProduct(m_tabId);
    const bool tutorial = GetFeatureServices().isFreeChestTutorialCurrent.CallOr(false);
    // The tutorial product goes to the front, borrowed from m_tutorialProduct. Being first, it
    // also decides which label kind counts as featured below.
    if (tutorial && m_tutorialProduct) products.insert(products.begin(), m_tutorialProduct.get());

    cocos2d::ui::Widget* row = nullptr;
    if (!products.empty()) {
        const int firstKind = products.front() ? products.front()->GetLabelKind() : ProductInfo::kLabelOther;
        for (size_t i = 0; i < products.size(); ++i) {
            ProductInfo* product = products[i];
            // Runs before the filters, so the row appears even if the first product is skipped,
            // but not when the list is empty. A clone is added because the list's children are
            // removed on each rebuild; it copies the template's hidden state and so has to be
            // shown.
            if (i == 0 && m_tabId == "chest" && m_offerwallRow && GetFeatureServices().isOfferwallEnabled()) {
                row = m_offerwallRow->clone();
                m_scrollView->addChild(row);
                row->setVisible(true);
                m_offerwallAdded = true;
                innerHeight += TabScaledHeight(row) + kTabCellGap;
            }
            if (!product || !product->IsPurchasable() || product->IsSpecialsMossel()) continue;
            // During the tutorial the tutorial's product is the one free product let through, and
            // just at index 0. Outside it the rule turns round: that product is left out and other
            // free ones appear.
            if (product->IsFree()) {
                const bool isTutorialSku = m_tutorialProduct && product->GetSku() == m_tutorialProduct->GetSku();
                // The tutorial's chest put in front is shown once, not again where its group has it.
                if (isTutorialSku != tutorial || (isTutorialSku && i > 0)) continue;
            }
            const int kind = product->GetLabelKind();
            // Products that share the first one's label kind get the featured cell. kLabelOther
            // never counts as shared, so a list that starts with it has ordinary cells throughout.
            StoreDialogElement* cell = CreateItemElement(kind == firstKind && kind != ProductInfo::kLabelOther);
            if (!cell) continue;
            m_scrollView->addChild(cell);
            cell->SetProduct(product->Clone());
            m_cells.push_back(cell);
            // Kept apart so that the tick visits the free cells alone, whose state can change with
            // time.
            if (product->IsFree()) m_freeCells.push_back(cell);
            innerHeight += TabScaledHeight(cell) + kTabCellGap;
        }
    }
    const float summed = innerHeight;
    // The container is at least as high as the view, so a short list starts at the top and not at
    // the bottom. Three cells of 100 sum to 315; in a view of 400 the container is 400 and
    // bouncing is off, while five cells give 525 and turn it on.
    innerHeight = std::max(summed, viewHeight);
    m_scrollView->setBounceEnabled(summed >= viewHeight);
    if (!m_cells.empty()) {
        StoreDialogElement* first = m_cells.front();
        // Centres the column by the width of the first cell; the others start from the same left
        // edge.
        const float x0 = (viewWidth - first->getContentSize().width * first->getScaleX()) * 0.5f;
        // Y runs upwards, so placing starts at the container's height and works down. In a
        // container of 400, cells of 100 get their lower edges at 300, 195 and 90.
        float y = innerHeight;
        if (row) {
            const float h = TabScaledHeight(row);
            // Placed by its centre, unlike the cells below, whose anchor is moved to the lower
            // left corner and which are placed by that.
            row->setPosition(cocos2d::Vec2(row->getContentSize().width * 0.5f, y - h * 0.5f));
            y -= h + kTabCellGap;
        }
        for (StoreDialogElement* cell : m_cells) {
            const float h = TabScaledHeight(cell);
            cell->setAnchorPoint(cocos2d::Vec2(0, 0));
            cell->setPosition(cocos2d::Vec2(x0 + cell->getPositionX(), y - h));
            y -= h + kTabCellGap;
        }
    }
    m_scrollView->setInnerContainerSize(cocos2d::Size(m_pagePanel->getContentSize().width, innerHeight));
    // Has to follow the new container size, because the top depends on it.
    m_scrollView->jumpToTop();
    if (m_loader) {
        // The loader's animation loops, so it is stopped and not merely hidden.
        m_loader->stopAllActions();
        m_loader->setVisible(false);
    }
    if (m_scrim) m_scrim->setVisible(false);
    // Goes by the tab's index, not by its id, and comes last, when the cells are already in place
    // for whoever receives it.
    if (m_index == 1)
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(StoreMessages::kChestTabFilled, nullptr);
}

// Returns false on a tick that went to Refresh and true otherwise. A dt of 0 skips the cart check,
// which lets a caller update timers without causing a rebuild.
bool StoreDialogTab::Update(float dt)
{
    if (dt != 0.0f && m_scene && m_cartInstanceId != m_scene->GetCartInstanceId()) {
        Refresh(m_scene->GetCartInstanceId());
        return false;
    }
    UpdateSaleTimer();
    // This is how a waiting free product becomes open while the page is on screen.
    for (StoreDialogElement* cell : m_freeCells) cell->UpdateAdState();
    return true;
}

// Without a group the banner is emptied and hidden; with one the text is written anew on each
// call.
void StoreDialogTab::UpdateSaleTimer()
{
    if (!m_activeGroup) {
        if (m_bannerText) m_bannerText->setString("");
        if (m_banner && m_banner->isVisible()) {
            m_banner->setVisible(false);
            if (m_timerIcon) m_timerIcon->stopAllActions();
        }
        return;
    }
    const std::string text = SaleBannerText(*m_activeGroup);
    if (m_bannerText) m_bannerText->setString(text);
    // Acts just on the change from hidden to shown, as starting the ticking animation on each tick
    // would hold it at its first frames.
    if (!text.empty() && m_banner && !m_banner->isVisible()) {
        m_banner->setVisible(true);
        if (m_timerIcon) PlayTimelineAnimation(m_clockTimeline, m_timerIcon, "animation_TimerTicking", true);
    }
}

// Sends a message when the active sale is outside its window. A start time of 0 means there is no
// window to check, and forced groups are exempt.
void StoreDialogTab::CheckSaleWindow()
{
    StoreController* store = TabStore();
    if (!m_activeGroup || !store || m_activeGroup->GetStartTime() == 0 || m_activeGroup->IsForced()) return;
    const auto now = static_cast<int64_t>(std::floor(store->GetHost().GetAppTime()));
    // Time is cut to whole seconds first. For a window from 100 to 200, the values 101 to 200 are
    // inside, so 200.9 still counts, while 100 and 201 send the message.
    if (m_activeGroup->GetStartTime() < now && m_activeGroup->GetEndTime() >= now) return;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(StoreMessages::kSaleWindowOver, nullptr);
}

// With focus and a free product the page scrolls to the bottom; otherwise it returns to the top,
// except for the chest tab, which stays where it is. Timers are updated at once and do not wait
// for the next tick.
void StoreDialogTab::OnStoreShown(bool focus)
{
    const bool anyFree = std::any_of(m_cells.begin(), m_cells.end(), [](StoreDialogElement* cell) {
        return cell->GetProduct() && cell->GetProduct()->IsFree();
    });
    if (m_scrollView) {
        if (focus && anyFree) m_scrollView->scrollToBottom(kTabScrollSeconds, false);
        else if (m_tabId != "chest") m_scrollView->scrollToTop(kTabScrollSeconds, false);
    }
    UpdateSaleTimer();
    for (StoreDialogElement* cell : m_freeCells) cell->UpdateAdState();
}

// Searches from the end, so with several free cells it gives the lowest one on the page, and null
// if there is none.
StoreDialogElement* StoreDialogTab::GetLastFreeElement() const
{
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it)
        if ((*it)->GetProduct() && (*it)->GetProduct()->IsFree()) return *it;
    return nullptr;
}

// Compares SKUs because the cells hold clones, so their pointers never equal m_tutorialProduct.
// Null when there is no such product or its cell was filtered out.
StoreDialogElement* StoreDialogTab::FindTutorialProductElement() const
{
    if (!m_tutorialProduct) return nullptr;
    for (StoreDialogElement* cell : m_cells)
        if (cell->GetProduct() && cell->GetProduct()->GetSku() == m_tutorialProduct->GetSku()) return cell;
    return nullptr;
}

std::string StoreDialogTab::GetBannerText() const
{
    return m_bannerText ? m_bannerText->getString() : std::string();
}

bool StoreDialogTab::IsBannerShown() const
{
    return m_banner && m_banner->isVisible();
}

// True from binding until the first successful fill, since Refresh hides the loader at its end.
bool StoreDialogTab::IsLoaderShown() const
{
    return m_loader && m_loader->isVisible();
}

}  // namespace Tavo
