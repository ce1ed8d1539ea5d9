/*
 * Runs the limited-time store: a list of purchasable products under a banner with the sale's text.
 * LoadMembers resets the widgets and m_filled, the first AttachToScene after it calls Fill, and a
 * scheduled tick then refreshes the banner about once a second. Fill and the tick share m_group,
 * which supplies both products and banner text until the view is unloaded. The two timelines are
 * retained here and have to be given back through ReleaseTimelines.
 */
#include "game/features/store/screens/LTOStoreScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/ProductInfoGroup.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/StoreEventTracker.h"
#include "game/features/store/StoreHost.h"
#include "game/features/store/screens/StoreDialogElement.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

namespace {

constexpr float kLtoCellGap = 5.0f;

// One clock for every limited-time store of the process.
float g_ltoTimerElapsed = 0.0f;

constexpr const char* kSceneLayout = "Scene_Store/Scene_LTO.csb";
constexpr const char* kClockLayout = "Common/Layer_ClockTick.csb";

}  // namespace

LTOStoreScene::~LTOStoreScene()
{
    ReleaseTimelines();
}

void LTOStoreScene::ReleaseTimelines()
{
    // The icon may still be running the clock's action, so it is stopped before that timeline is
    // released.
    if (m_timerIcon && m_clockTimeline) m_timerIcon->stopAllActions();
    ReleaseTimeline(m_clockTimeline);
    ReleaseTimeline(m_sceneTimeline);
}

void LTOStoreScene::LoadMembers()
{
    // The back key stays with the scene manager, which closes the popup as it stands (no purchase
    // can be cut short: the key does nothing while one runs). Only the close button says
    // "LTO_CLOSED".
    SetBackKeyEnabled(false);
    StoreController* store = StoreController::GetInstance();
    // Without a store controller no tracker is made here, which is why later uses check m_tracker.
    if (store)
        m_tracker = std::make_unique<StoreEventTracker>(store->GetHost(), store->GetProductCatalogue(),
                                                        CurrencyManager::GetInstance(), "");
    m_banner = dynamic_cast<cocos2d::ui::Layout*>(getChildByName("SaleOfferBannerPanel"));
    m_bannerText = m_banner ? dynamic_cast<cocos2d::ui::Text*>(m_banner->getChildByName("SaleOfferBannerText")) : nullptr;
    // Falls back to a text placed directly under the scene when the banner panel or its own text
    // is absent.
    if (!m_bannerText) m_bannerText = dynamic_cast<cocos2d::ui::Text*>(getChildByName("SaleOfferBannerText"));
    m_close = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Btn_Close"));
    m_list = dynamic_cast<cocos2d::ui::ScrollView*>(getChildByName("ScrollView_Item"));
    m_templateCell = getChildByName("DummyLTOItem");
    m_timerIcon = m_banner ? m_banner->getChildByName("Layer_HappyHourTimerIcon") : nullptr;
    ReleaseTimelines();
    m_clockTimeline = CreateRetainedTimeline(kClockLayout);
    m_sceneTimeline = CreateRetainedTimeline(kSceneLayout);
    // The template itself is never shown; Fill only reads its size for the real cells.
    if (m_templateCell) m_templateCell->setVisible(false);
    if (m_bannerText) m_bannerText->setString("");
    // UpdateSaleTimer starts the clock only when it turns a hidden banner visible, so hiding it
    // here lets a reloaded view start the clock again.
    if (m_banner) m_banner->setVisible(false);
    m_timerTicking = false;
    m_cells.clear();
    if (m_close) m_close->addClickEventListener([this](cocos2d::Ref*) { Close(); });
    CocosView* view = GetOwnerView();
    const auto* opening = view ? CocosViewDataAs<StoreOpeningViewData>(view->userData) : nullptr;
    if (opening && m_tracker) {
        // The source is set before the event is sent, so that the report can carry it.
        m_tracker->SetSource(opening->source);
        m_tracker->ReportEvent("LTO_OPENED", "");
    }
    m_filled = false;
}

void LTOStoreScene::Fill()
{
    if (!m_list) return;
    m_list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    StoreController* store = StoreController::GetInstance();
    std::shared_ptr<ProductInfoGroup> group = store ? store->GetLtoGroup() : nullptr;
    // Returns before ClearCells, so a missing group leaves the present cells untouched.
    if (!group) return;
    m_group = group;
    ClearCells();
    std::vector<ProductInfo*> products;
    for (ProductInfo* product : group->GetSortedProducts(1, true))
        if (product && product->IsPurchasable()) products.push_back(product);
    const size_t n = products.size();
    // Three or more products scroll and use variant 2. One product uses variant 0; two, and also
    // none, use variant 1, with touch on the list turned off.
    if (n > 2) {
        PlayEntryAnimation(2);
        m_list->setTouchEnabled(true);
    } else {
        m_list->setTouchEnabled(false);
        PlayEntryAnimation(n == 1 ? 0 : 1);
    }
    const float width = getContentSize().width;
    const float viewWidth = m_list->getContentSize().width * m_list->getScaleX();
    const float viewHeight = m_list->getContentSize().height;
    if (m_bannerText) m_bannerText->setString(group->GetDescription());
    UpdateSaleTimer();
    CocosView* view = GetOwnerView();
    // The template gives the size asked for each cell; without one, a cell gets the list's scaled
    // width and a height of 150.
    const cocos2d::Size cellSize = m_templateCell ? m_templateCell->getContentSize() : cocos2d::Size(viewWidth, 150);
    float total = 0.0f;
    for (ProductInfo* product : products) {
        // The catalogue's own product: a purchase of it then carries the limited-time flag.
        product->SetStoreSection("LTO");
        auto* cell = dynamic_cast<StoreDialogElement*>(
            CocosSceneUtils::CreateNodeSized("Scene_Store/Layer_LTO_Item.csb", view, cellSize));
        // A cell that can't be created is skipped before its height is added, so it leaves no hole
        // in the list.
        if (!cell) continue;
        // The cell gets a clone, made after the section was set on the catalogue's product above.
        cell->SetProduct(product->Clone());
        m_cells.push_back(cell);
        // Each cell adds its scaled height and one gap: three cells of height 100 give 3 * 105 =
        // 315.
        total += cell->getContentSize().height * cell->getScaleY() + kLtoCellGap;
    }
    // A short list makes the list itself shorter.
    if (total < viewHeight) m_list->setContentSize(cocos2d::Size(width, total));
    if (!m_cells.empty()) {
        // Centres the column by the first cell's width: a view of 600 and a cell of 500 give a
        // left edge of 50.
        const float x0 = (viewWidth - m_cells.front()->getContentSize().width * m_cells.front()->getScaleX()) * 0.5f;
        // Y grows upwards, so placing starts at the total height and moves down to keep the first
        // product on top. With the total of 315, cells of height 100 land at 215, 110 and 5, and
        // the last gap stays at the bottom.
        float y = total;
        for (StoreDialogElement* cell : m_cells) {
            const float h = cell->getContentSize().height * cell->getScaleY();
            cell->setAnchorPoint(cocos2d::Vec2(0, 0));
            m_list->addChild(cell);
            cell->setPosition(cocos2d::Vec2(x0 + cell->getPositionX(), y - h));
            y -= h + kLtoCellGap;
        }
    }
    // The inner size has to be set before the jump, since the top position depends on it.
    m_list->setInnerContainerSize(cocos2d::Size(width, total));
    m_list->jumpToTop();
}

void LTOStoreScene::PlayEntryAnimation(int variant)
{
    static const char* const kEntryAnimations[] = {"animation_1Entry", "animation_2Entries", "animation_default"};
    // Keeps the index within the three names above; any other variant plays nothing.
    if (variant < 0 || variant > 2) return;
    PlayTimelineAnimation(m_sceneTimeline, this, kEntryAnimations[variant], true);
}

void LTOStoreScene::UpdateSaleTimer()
{
    // Without a group the text is emptied and hidden once; later ticks find it invisible and
    // merely keep the flag clear.
    if (!m_group) {
        if (m_bannerText && m_bannerText->isVisible()) {
            m_bannerText->setString("");
            m_bannerText->setVisible(false);
            if (m_timerIcon && m_clockTimeline) m_timerIcon->stopAllActions();
        }
        m_timerTicking = false;
        return;
    }
    const std::string text = SaleBannerText(*m_group);
    if (m_bannerText) m_bannerText->setString(text);
    // Acts only on the change from hidden to shown, so the refresh each second updates the text
    // without restarting the clock animation.
    if (!text.empty() && m_banner && !m_banner->isVisible()) {
        m_banner->setVisible(true);
        m_timerTicking = PlayTimelineAnimation(m_clockTimeline, m_timerIcon, "animation_TimerTicking", true);
    }
}

void LTOStoreScene::UpdateTick(float dt)
{
    g_ltoTimerElapsed += dt;
    // Steps of 0.4 s reach 0.4, 0.8 and 1.2, so the third one refreshes. The count then restarts
    // from 0 and the extra 0.2 is dropped.
    if (g_ltoTimerElapsed < 1.0f) return;
    UpdateSaleTimer();
    g_ltoTimerElapsed = 0.0f;
}

void LTOStoreScene::AttachToScene()
{
    // The list is filled once: the cells get their own activation only from a view that is
    // active, which it is from the first showing on.
    if (!m_filled) {
        // Set before Fill runs, so even a fill that finds no group isn't tried again until
        // LoadMembers clears the flag.
        m_filled = true;
        Fill();
    }
    StoreScene::AttachToScene();
    // DetachFromScene unschedules by this same key, so the two strings have to match.
    schedule([this](float dt) { UpdateTick(dt); }, "LTOStoreSceneTick");
    if (StoreController* store = StoreController::GetInstance()) store->GetHost().SetStoreNoticeFlag(true);
}

void LTOStoreScene::DetachFromScene()
{
    unschedule("LTOStoreSceneTick");
    StoreScene::DetachFromScene();
}

void LTOStoreScene::Close()
{
    // Reported before closing, which may unload the view.
    if (m_tracker) m_tracker->ReportEvent("LTO_CLOSED", "");
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup("LTOStore");
}

void LTOStoreScene::OnViewUnloaded()
{
    StoreScene::OnViewUnloaded();
    ReleaseTimelines();
    // Once the group is dropped, UpdateSaleTimer takes its branch for no group.
    m_group.reset();
    m_timerTicking = false;
}

std::string LTOStoreScene::GetBannerText() const
{
    return m_bannerText ? m_bannerText->getString() : std::string();
}

bool LTOStoreScene::IsBannerShown() const
{
    return m_banner && m_banner->isVisible();
}

}  // namespace Tavo
