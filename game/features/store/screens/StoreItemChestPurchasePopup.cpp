/*
 * Fills the chest form of the product popup with one node per reward and lays currencies and gems
 * out in rows over two containers. The base AttachToScene copies the product and calls the virtual
 * Refresh, which lands here. The nodes are built by the first Refresh that finds a product, an
 * owner view and a root panel, and later calls reuse them. The item lists hold plain node
 * pointers, so unloading empties them and clears m_itemsBuilt before the base drops the product.
 */
#include "game/features/store/screens/StoreItemChestPurchasePopup.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/RewardElement.h"
#include "game/features/store/screens/ProductBuyButton.h"
#include "game/features/store/screens/RewardItems.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// The node's content size times its own scale; a parent's scale is not counted. A null node gives
// 0 x 0, so without a template the items are spaced as points.
cocos2d::Size ChestScaledSize(const cocos2d::Node* node)
{
    if (!node) return cocos2d::Size(0, 0);
    return cocos2d::Size(node->getContentSize().width * node->getScaleX(),
                         node->getContentSize().height * node->getScaleY());
}

}  // namespace

// Example: 5 items of 100 x 80 over a 500 x 200 container at (0, 0). The first row takes 3 with
// gap (500 - 300) / 4 = 50, so x is 50, 200 and 350 at y 100. The other 2 share the span of 400
// with gap 200 / 3, so x is about 117 and 283 at y 20.
std::vector<cocos2d::Vec2> LayOutRewardRows(size_t count, const cocos2d::Size& item, const cocos2d::Vec2& origin,
                                            const cocos2d::Size& container)
{
    std::vector<cocos2d::Vec2> points;
    if (count == 0) return points;
    // Five or six items split 3 + 2 or 3 + 3 instead of 4 + 1 or 4 + 2; seven split 4 + 3.
    const size_t perRow = count == 5 || count == 6 ? 3 : 4;
    const float w = item.width, h = item.height;
    const float centre = origin.y + container.height / 2;
    const size_t first = std::min(perRow, count);
    // Clamped at 0: items wider than the container together stand edge to edge and run past its
    // right side.
    const float gap = std::max((container.width - static_cast<float>(first) * w) / static_cast<float>(first + 1), 0.0f);
    const float y = count <= perRow ? centre - h / 2 : centre;
    for (size_t i = 0; i < first; ++i) points.emplace_back(origin.x + gap + static_cast<float>(i) * (w + gap), y);
    if (count <= perRow) return points;
    // The rest go in one row under the first, spread over the width the first row takes; when
    // they are wider than that span they overlap.
    const size_t rest = count - perRow;
    const float span = static_cast<float>(perRow) * w + static_cast<float>(perRow - 1) * gap;
    // Not clamped, unlike the first gap. With 9 items of width 100 and a first gap of 0, five
    // share a span of 400, so the gap is -100 / 6 and the row starts about 17 left of the first
    // one.
    const float gap2 = (span - static_cast<float>(rest) * w) / static_cast<float>(rest + 1);
    const float x0 = points.front().x;
    for (size_t j = 0; j < rest; ++j) points.emplace_back(x0 + gap2 + static_cast<float>(j) * (w + gap2), y - h);
    return points;
}

StoreItemChestPurchasePopup::~StoreItemChestPurchasePopup()
{
    // Covers a popup destroyed without OnViewUnloaded, since the timeline is retained.
    ReleaseTimeline(m_timeline);
}

void StoreItemChestPurchasePopup::LoadMembers()
{
    StoreItemPurchasePopup::LoadMembers();
    ReleaseTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline("Scene_Store/Scene_ItemInfo.csb");
    m_currencyContainer = getChildByName("CurrencyRewardContainer");
    m_gemContainer = getChildByName("GemContainer");
    m_currencyTemplate = getChildByName("DummyCurrencyReward");
    m_gemTemplate = getChildByName("DummyRareGemReward");
    m_rootPanel = getChildByName("Panel_Root");
    if (m_currencyTemplate) m_currencyTemplate->setVisible(false);
    if (m_gemTemplate) m_gemTemplate->setVisible(false);
}

void StoreItemChestPurchasePopup::AttachToScene()
{
    StoreItemPurchasePopup::AttachToScene();
    ScreenServiceCalls::PostSound("Play_chest_select_popup");
}

void StoreItemChestPurchasePopup::OnViewUnloaded()
{
    m_currencyItems.clear();
    m_gemItems.clear();
    m_itemsBuilt = false;
    stopAllActions();
    ReleaseTimeline(m_timeline);
    StoreItemPurchasePopup::OnViewUnloaded();
}

void StoreItemChestPurchasePopup::BuildRewardItems()
{
    ProductInfo* product = GetProduct();
    CocosView* view = GetOwnerView();
    if (!product || !view || !m_rootPanel) return;
    // Set only after the checks above, so a Refresh that came too early leaves it false and the
    // next one tries again.
    m_itemsBuilt = true;
    std::vector<std::shared_ptr<RewardElement>> currencies, gems;
    for (const std::shared_ptr<RewardElement>& reward : product->GetRewardElements()) {
        if (!reward || reward->GetType().empty()) continue;
        if (reward->GetType() == "gem" && std::dynamic_pointer_cast<GemRewardElement>(reward)) gems.push_back(reward);
        else if (reward->GetType() != "gem") currencies.push_back(reward);
    }
    const auto build = [&](const std::vector<std::shared_ptr<RewardElement>>& rewards, const char* layout,
                           RewardItemList& into) {
        for (const std::shared_ptr<RewardElement>& reward : rewards)
            if (cocos2d::Node* node = CocosSceneUtils::CreateNode(layout, view)) {
                // LayOutRewardRows gives bottom-left points, so the anchor has to be the
                // bottom-left corner too.
                node->setAnchorPoint(cocos2d::Vec2(0, 0));
                m_rootPanel->addChild(node);
                into.emplace_back(reward, node);
            }
    };
    build(currencies, "Common/Layer_CurrencyReward.csb", m_currencyItems);
    build(gems, "Common/Layer_RareGemReward.csb", m_gemItems);
    // Chosen by the rewards found, not by the nodes created; a product with neither kind plays the
    // currency animation.
    PlayRewardAnimation(gems.empty() ? kCurrencies : currencies.empty() ? kGems : kBoth);
}

void StoreItemChestPurchasePopup::PlaceItems(const RewardItemList& items, const cocos2d::Node* container,
                                             const cocos2d::Node* itemTemplate)
{
    if (!container) return;
    const cocos2d::Vec2 origin = container->getPosition();
    const std::vector<cocos2d::Vec2> points =
        LayOutRewardRows(items.size(), ChestScaledSize(itemTemplate), origin, ChestScaledSize(container));
    for (size_t i = 0; i < items.size() && i < points.size(); ++i) items[i].second->setPosition(points[i]);
}

void StoreItemChestPurchasePopup::Refresh()
{
    StoreItemPurchasePopup::Refresh();
    if (!m_itemsBuilt) BuildRewardItems();
    for (const auto& [reward, node] : m_currencyItems)
        if (auto* item = dynamic_cast<CurrencyRewardUIItem*>(node)) {
            item->SetReward(reward->GetType(), reward->GetAmountRange().min, reward->GetAmountRange().max);
            item->PlayAnimation(0);
        }
    PlaceItems(m_currencyItems, m_currencyContainer, m_currencyTemplate);
    for (const auto& [reward, node] : m_gemItems) {
        auto* item = dynamic_cast<GemRewardUIItem*>(node);
        const auto* gem = dynamic_cast<const GemRewardElement*>(reward.get());
        if (item && gem)
            item->SetReward(gem->GetGemName(), static_cast<int32_t>(std::min<uint64_t>(gem->GetMaxAmount(), INT32_MAX)),
                            gem->IsExclusive());
    }
    PlaceItems(m_gemItems, m_gemContainer, m_gemTemplate);
}

cocos2d::Node* StoreItemChestPurchasePopup::GetTutorialElement(int32_t id) const
{
    if (id == 0) return dynamic_cast<cocos2d::ui::Button*>(getChildByName("ButtonClose"));
    if (id == 1) return dynamic_cast<cocos2d::ui::Widget*>(getChildByName("BuyButtonPanel"));
    return nullptr;
}

void StoreItemChestPurchasePopup::PlayRewardAnimation(int32_t kind)
{
    static const char* const kAnimations[] = {"animation_Currencies", "animation_Dudu", "animation_Both"};
    // The kind indexes kAnimations, whose order has to match RewardKinds.
    if (kind < 0 || kind > 2) return;
    PlayTimelineAnimation(m_timeline, this, kAnimations[kind], false);
}

}  // namespace Tavo
